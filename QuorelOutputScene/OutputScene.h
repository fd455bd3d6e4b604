#pragma once

#include "Scene/Scene.h"

#include <atomic>
#include <cstdint>

namespace Quorel {
template <typename T>
class ApiArray;
struct ApiRenderImage;
} // namespace Quorel

/// The output side of one render delegate's scene: builds the renderer's node
/// graph from the scene description it derives from.
class OutputScene final : public Scene {
public:
    /// Joins the renderer session, which makes this the active scene (the
    /// previously active one waits underneath until this one leaves). When the
    /// renderer cannot be started the scene stays outside the session.
    OutputScene();
    /// Leaves the renderer session first, so that no renderer callback reaches
    /// the scene while it goes; then deletes its render passes and the removed
    /// items while the whole object still exists, so that items' destructors
    /// may still reach the output side.
    ~OutputScene();

    // ---- renderer session ----------------------------------------------------

    /// Marks the scene active (true) or inactive, and makes its next render
    /// update start rendering anew. Called by the session, under its lock.
    void RenderActivate(bool active) override;

    /// Whether the scene has started rendering since it was last activated.
    bool IsRendering() override { return m_isRendering.load(); }

    /// Takes a batch of delivered images on the renderer's threads, through
    /// the session's image callback. Nothing while the scene is inactive.
    /// Otherwise, under the scene mutex, counts the delivery and raises the
    /// received update level to the highest level among the images.
    void DisplayImages(const Quorel::ApiArray<Quorel::ApiRenderImage>& images);

    /// Number of deliveries taken while active.
    uint64_t GetUpdate() override { return m_imageUpdateCount.load(); }

    /// Highest update level among the delivered images.
    uint64_t ImageUpdateLevel() const { return m_imageUpdateLevel.load(); }

    /// The renderer's latest update level: written by the session's update
    /// callback on the renderer's threads, read by the render update, which
    /// compares it with `ImageUpdateLevel` to tell when a delivered image shows
    /// the latest change.
    void SetRendererUpdateLevel(uint64_t level) { m_rendererUpdateLevel.store(level); }
    uint64_t RendererUpdateLevel() const { return m_rendererUpdateLevel.load(); }

    /// Asks the session to show or hide the SDK main window. False, doing
    /// nothing, when `show` is the state last asked for; otherwise stores it and
    /// returns the session's answer. While the window is asked for, each render
    /// update runs the window's dispatch loop.
    bool ShowQuorelWindow(bool show);

    /// The state of the SDK main window last asked for (and not closed since).
    bool QuorelWindowShown() const { return m_showQuorelWindow.load(); }

    /// The user closed the SDK main window: clears this scene's window flags,
    /// so that the next request opens it again. Called by the session on any
    /// thread.
    void QuorelWindowClosed();

private:
    // Set by the render update once rendering runs; cleared by RenderActivate
    // (host threads, under the session lock).
    std::atomic<bool> m_isRendering{false};
    // Written by image delivery on the renderer's threads (under the scene
    // mutex); read by the render update.
    std::atomic<uint64_t> m_imageUpdateCount{0};
    std::atomic<uint64_t> m_imageUpdateLevel{0};
    // Written by the session's update callback; read by the render update.
    std::atomic<uint64_t> m_rendererUpdateLevel{0};
    // Written by ShowQuorelWindow (host render thread) and by the window's
    // close callback (any thread).
    std::atomic<bool> m_showQuorelWindow{false};
};
