#pragma once

// The output scene: the scene description of one render delegate together with
// everything on the renderer's side of it.
//
// The commit gate
// ---------------
// Every changed frame rebuilds the renderer's node graph, but the changes are
// sent (`ApiChangeManager::update`) only when the renderer has shown that it
// caught up with the last commit: its statistics' change level moved on since
// then, or the newest delivered image carries the change level the renderer
// last reported. Committing on every host change instead would restart the
// renderer faster than it can show anything while the host drags an object;
// waiting for a fixed time would either stall a fast renderer or flood a slow
// one. The gate costs a statistics read per frame, and a change waits only
// until the renderer has shown the one before it. An interactive render
// starts at a reduced resolution and switches to full resolution, with a
// commit, at the first gate pass that finds nothing pending.
//
// Threads. The host's render thread runs the update, the gate, completion, the
// pass-table changes and the time queries. The renderer's threads deliver
// images (`DisplayImages`, under the scene mutex) and report their update level
// (`SetRendererUpdateLevel`, without a lock), both through the session. The
// values that cross between them are atomics, so the gate reads them unlocked.

#include "QuorelOutputScene/OutputSceneBufferFormat.h"
#include "QuorelOutputScene/OutputSceneNodeSettings.h"
#include "QuorelOutputScene/OutputSceneRenderTarget.h"
#include "Scene/Scene.h"
#include "Scene/SceneMatrix.h"

#include "Quorel/ApiImageTypes.h"
#include "Quorel/ApiRenderEngine.h"
#include "Quorel/ApiTypes.h"
#include "Quorel/QuorelEnums.h"
#include "Quorel/QuorelVec.h"

#include <atomic>
#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Quorel {
class ApiGeometryExporter;
class ApiNode;
class ApiSceneExporter;
} // namespace Quorel

/// The output side of one render delegate's scene: joins the renderer session,
/// builds the renderer's node graph from the scene description it derives
/// from, gates the commits of progressive rendering and takes the delivered
/// images.
class OutputScene final : public Scene {
public:
    /// Image export driven by the render settings ("quorel:global:" keys).
    struct ExportImageSettings {
        bool renderToMPlay = false;
        bool renderStats = false;
        bool finalStats = false;
        bool overwriteMPlay = false;
        bool mplayGamma = true;
        bool saveOnAbort = false;
        bool pauseBetween = false;
        bool colorSpaceAutomatic = false;
        int intermediateColorSpace = 2;
        Quorel::NamedColorSpace colorSpace = Quorel::NAMED_COLOR_SPACE_LINEAR_SRGB;
        std::string ocioColorSpace;
        std::string ocioLook;
        bool forceTonemap = false;
        bool premultipliedAlpha = false;
        bool imageEnable = false;
        bool exportViewportImages = false;
        bool createFolders = false;
        std::string output;
        Quorel::ImageSaveFormat fileFormat = Quorel::IMAGE_SAVE_FORMAT_EXR_16;
        bool deepImage = false;
        Quorel::ExrCompressionType exrCompression = Quorel::EXR_COMPRESSION_ZIP;
        bool layeredEXR = false;
        bool deep = false;
        std::string deepFile;
        bool async = false;
        bool saveNoisy = false;
        bool shortLayerNames = false;
        bool renderLayer = false;
        int activeLayerId = 1;
        bool layerInvert = false;
        int layerMode = 0;
    };

    /// Scene export, driven by the render settings or by the debug folder.
    /// Owns the exporters an animation keeps open, and releases them (while
    /// the SDK is started) when it goes; hence not copyable.
    struct ExportSceneSettings {
        ExportSceneSettings() = default;
        ~ExportSceneSettings();
        ExportSceneSettings(ExportSceneSettings const&) = delete;
        ExportSceneSettings& operator=(ExportSceneSettings const&) = delete;

        Quorel::ApiSceneExporter* sceneExporter = nullptr;
        Quorel::ApiGeometryExporter* geometryExporter = nullptr;
        std::string baseFileName;
        int exportMode = 1; ///< 1 packed scene, anything else geometry archive
        bool exportScene = false;
        bool exportViewportScenes = false;
        bool createFolders = false;
        bool exportWithoutRender = false;
        bool legacyOneFramePerSecond = false;
    };

    /// Shutter open and close in frame time, the frame duration and a fourth
    /// value the renderer's time spans carry, fixed at 1.
    struct FrameTimeSpan {
        float shutterOpen = 0.25f;
        float shutterClose = 0.75f;
        float frameDuration = 1.0f;
        float unit = 1.0f;
    };

    /// Joins the renderer session (`InitQuorel`), which makes this the active
    /// scene (the previously active one waits underneath until this one
    /// leaves). When the renderer cannot be started the scene stays outside the
    /// session and inert.
    OutputScene();
    /// Leaves the session first, so that no renderer callback reaches the
    /// scene while it goes; then deletes its render passes and the removed
    /// items while the whole object still exists, so that items' destructors
    /// may still reach the output side.
    ~OutputScene();

    // ---- renderer session ----------------------------------------------------

    /// Joins the renderer session: finds the debug folder under the home
    /// folder (waiting while its wait file exists), copies the settings
    /// folder, starts the scene in the session, counts the render devices and
    /// sets the project's time settings. True when the scene is started
    /// afterwards; a started scene returns true at once.
    bool InitQuorel();
    /// Leaves the session when started. On return no renderer callback is
    /// inside the scene or will enter it.
    void FinishQuorel();
    /// Whether the scene has joined the session.
    bool Started() const { return m_started; }

    /// Marks the scene active (true) or inactive, and makes its next changed
    /// frame start a new render. Called by the session, under its lock.
    void RenderActivate(bool active) override;
    /// Pauses (true) or resumes the renderer; nothing when the state is
    /// unchanged, or the scene or the SDK is not started.
    void PauseRendering(bool pause) override;
    /// Whether a render is in progress: from the changed frame that starts it
    /// until its completion or the next activation change.
    bool IsRendering() override { return m_isRendering.load(); }
    /// Number of image batches delivered while active.
    uint64_t GetUpdate() override { return m_imageUpdateCount.load(); }
    /// Seconds since the scene joined the session (the real-time clock).
    /// Inline: image delivery reads it for every batch.
    double RenderTime() override
    {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        return double(now.tv_sec - m_startTime.tv_sec) + double(now.tv_nsec - m_startTime.tv_nsec) * 1e-9;
    }
    /// Ends an animation: finishes and releases the open exporters of the user
    /// scene export.
    void RenderTerminate() override;
    /// Polled by the render pass each frame: true once, when the render in
    /// progress has finished at the renderer's latest change level at full
    /// resolution, or at once when nothing is committed (no render-capable
    /// device, export without rendering); then runs the frame's exports.
    /// Refreshes the camera's sample count. False without a camera or unless
    /// started and rendering.
    bool RenderCompleted() override;
    /// The frame's update, on the host's render thread. With `changed`, brings
    /// the scene description and the render target up to date and starts or
    /// continues rendering; then the commit gate decides whether changes are
    /// sent. Nothing without a camera, or unless the scene and the SDK are
    /// started.
    void RenderUpdate(bool changed) override;

    // ---- the renderer's reports ----------------------------------------------

    /// Takes a batch of delivered images on a renderer thread, through the
    /// session's image callback; the pixels are valid for the call only.
    /// Nothing while the scene is inactive. Otherwise, under the scene mutex,
    /// hands every image with pixels to the pass of its render pass id
    /// (images of other ids are skipped), counts the batch (also an empty
    /// one) and raises the image update level to the highest level among the
    /// images handed on.
    void DisplayImages(const Quorel::ApiArray<Quorel::ApiRenderImage>& images);

    /// Highest change level among the delivered images handed to a pass.
    uint64_t ImageUpdateLevel() const { return m_imageUpdateLevel.load(); }

    /// The renderer's latest update level: written by the session's update
    /// callback on the renderer's threads, read by the commit gate.
    void SetRendererUpdateLevel(uint64_t level) { m_rendererUpdateLevel.store(level); }
    uint64_t RendererUpdateLevel() const { return m_rendererUpdateLevel.load(); }

    // ---- pass table ----------------------------------------------------------
    // A pass's index is its position in `renderPasses`, counted from 1. The
    // changes and the locked lookups take the scene mutex; they run on the
    // host's render thread.

    /// Binds the buffer `name` (`width` x `height` pixels of `format`, owned
    /// by the caller, whose address or handle is `key`; without one, the
    /// pixel memory's address is the key) to the pass of render
    /// pass id `id`, creating that pass (of the given size, pin, AOV node type
    /// and sub-type) when the id has none. A key already bound to that pass
    /// is re-pointed; any other key gets a buffer of its own, so one AOV may
    /// fill several host buffers. True when a pass was created; false when
    /// the buffer joined an existing pass, and for an empty name or a negative
    /// id (then `pass` is null). `pass` receives the pass.
    bool AddRenderPass(OutputSceneRenderPass*& pass, void* pixels, uint32_t width, uint32_t height,
                       OutputSceneBufferFormat format, std::string const& name, Quorel::RenderPassId id,
                       Quorel::PinId pin, Quorel::NodeType nodeType, int subType, void const* key = nullptr);
    /// Zeroes the render target's AOV count (while started), then deletes every
    /// pass and empties the tables.
    void ClearRenderPasses();
    /// Copies the id list and the camera's projection for the pixel
    /// conversion and resets every pass's sample pair; called when a render
    /// starts or continues.
    void StartRenderPasses();
    /// Zeroes every buffer of every pass.
    void EraseRenderPasses();
    /// Removes every buffer of the owner `key` from every pass: on return no
    /// delivery writes into that owner's memory, and other owners' buffers are
    /// untouched. A pass left without buffers stays in the list, but its
    /// non-zero render pass id no longer reaches it, so that the next
    /// `AddRenderPass` of that id makes a fresh pass. Nothing for a null key.
    void DeletePassBuffer(void const* key);
    /// A text is a buffer name, never a key (it would convert to one silently).
    void DeletePassBuffer(char const*) = delete;
    /// Whether some pass has a buffer of the owner `key`.
    bool HasPassBuffer(void const* key);

    /// Lookups without the lock, for callers that no pass-table change can
    /// run beside (the update, and image delivery under the scene mutex).
    OutputSceneRenderPass* GetRenderPass(Quorel::RenderPassId id)
    {
        const auto slot = static_cast<size_t>(id);
        return id >= 0 && slot < m_passIndex.size() ? PassAt(m_passIndex[slot]) : nullptr;
    }
    OutputSceneRenderPass* GetRenderPass(std::string const& name);
    /// Lookups under the scene mutex.
    OutputSceneRenderPass* FindRenderPass(std::string const& name);
    OutputSceneRenderPass* GetRenderPass(size_t index);

    /// The prim ids of the last render start, indexed by id-pass value - 1;
    /// read under the scene mutex.
    std::vector<int32_t> const& IdSnapshot() const { return m_idSnapshot; }
    /// The camera's projection at the last render start, for the depth
    /// conversion; null when the scene had no camera. Read under the scene
    /// mutex: the image threads never reach the camera itself, which the
    /// render thread may replace or purge meanwhile.
    SceneMatrix const* ProjectionSnapshot() const
    {
        return m_hasProjectionSnapshot ? &m_projectionSnapshot : nullptr;
    }

    // ---- renderer windows ------------------------------------------------------
    // Each stores the state last asked for; asking for that state again does
    // nothing and returns false. Otherwise the session's operation of the
    // same window runs with `show`, and its result is returned.

    /// The SDK main window; while it is asked for, each render update runs the
    /// window's dispatch loop.
    bool ShowQuorelWindow(bool show);
    bool ShowQuorelLog(bool show);
    bool ShowQuorelDeviceSettings(bool show);
    bool ShowQuorelNetRendering(bool show);
    bool ShowFinalNetRendering(bool show);

    /// The state of the SDK main window last asked for (and not closed since).
    bool QuorelWindowShown() const { return m_showQuorelWindow.load(); }

    /// The user closed the SDK main window: clears this scene's window flags,
    /// so that the next request opens it again. Called by the session on any
    /// thread.
    void QuorelWindowClosed();

    // ---- settings ----------------------------------------------------------------

    /// Hands `gib` GiB of host memory to the renderer for scene data (values
    /// below 1: none). False, doing nothing, when the value is unchanged or the
    /// scene or SDK is not started.
    bool SetOutOfCoreSize(int gib);
    int OutOfCoreSize() const { return m_outOfCoreSize; }

    /// Store a changed value and return whether it changed. A changed
    /// environment raises `environmentChanged`.
    bool SetKernel(Quorel::NodeType kernel);
    bool SetBackgroundEnvironment(Quorel::NodeType environment);
    bool SetBackgroundColor(QuorelVec::Vec3<float> color);
    Quorel::NodeType Kernel() const { return m_kernel; }
    Quorel::NodeType BackgroundEnvironment() const { return m_environment; }
    QuorelVec::Vec3<float> BackgroundColor() const { return m_backgroundColor; }

    /// Whether the settings file's keys gave the render target a value
    /// (written by the settings intake, read by the render-target build).
    bool GlobalSettings() const { return m_globalSettings; }
    void SetGlobalSettings(bool present) { m_globalSettings = present; }
    /// Whether the last render-target build cleared the host's headlight.
    bool HeadlightCleared() const { return m_headlightCleared; }
    void SetHeadlightCleared(bool cleared) { m_headlightCleared = cleared; }

    /// The settings folder beside the plug-in library, copied at the start;
    /// empty when there is none.
    std::string const& QuorelSettingsFolder() const { return m_settingsFolder; }

    /// The export records. The settings intake fills the user records.
    ExportImageSettings& UserImageExport() { return m_userImageExport; }
    ExportSceneSettings& UserSceneExport() { return m_userSceneExport; }
    /// The debug folder's one-time export of the node graph.
    ExportSceneSettings& AutomaticSceneExport() { return m_automaticSceneExport; }

    /// Render devices counted when the scene started (1 each before).
    int DeviceCount() const { return m_deviceCount; }
    int SupportedDeviceCount() const { return m_supportedDeviceCount; }
    int RenderDeviceCount() const { return m_renderDeviceCount; }

    /// Whether the render in progress sends its changes to the renderer.
    bool CommitEnabled() const { return m_commitEnabled; }

    OutputSceneRenderTarget& RenderTarget() { return m_renderTarget; }

    /// The render-target settings the settings intake handed over; null
    /// before the first. While they report a change, every changed frame
    /// counts as a scene change. Host render thread.
    OutputSceneNodeSettings* RenderTargetSettings() const { return m_renderTargetSettings.get(); }
    /// Installs `settings` (null: none) and deletes the tree it replaces.
    void SetRenderTargetSettings(std::unique_ptr<OutputSceneNodeSettings> settings)
    {
        m_renderTargetSettings = std::move(settings);
    }

    // ---- time ----------------------------------------------------------------------
    // What the output items send with animated values.

    /// The frame rate for final renders with motion blur (unless the legacy
    /// timing of one frame per second is asked for); otherwise 1.
    float TimeFPS() const;
    /// 1 / `TimeFPS()`.
    float TimeFrame() const;
    /// The camera's shutter in frame time (0.5 is the frame's middle).
    float TimeShutterOpen() const;
    float TimeShutterClose() const;
    FrameTimeSpan const& TimeSpan() const { return m_timeSpan; }
    /// The renderer's sampling of animated values over one frame.
    Quorel::ApiTimeSampling const& TimeSampling() const { return m_timeSampling; }
    /// The sample times inside one frame.
    SceneTimeSamples const& FrameTimeSamples() const { return m_frameTimeSamples; }
    /// Brings the time span, the frame's sample times and the time sampling up
    /// to the frame rate, the camera's shutter and the motion-blur sample
    /// count. Returns whether anything changed.
    bool UpdateFrameTimeSamples();

    // ---- lookups -------------------------------------------------------------------

    /// The texture node of a node-tree material built for the prototype at
    /// path `name`; null for an empty name and while no such material exists.
    Quorel::ApiNode* FindMaterialTextureNode(std::string const& name);
    /// A texture node for `name`: a node-tree material's first, else the image
    /// node (the alpha image node with `alpha`) of the first scene texture
    /// whose path holds `name`, ignoring case, that is of the expected image
    /// type; else the first other match (a float image preferred). Null when
    /// nothing matches, and unless the scene and the SDK are started.
    Quorel::ApiNode* FindTextureNode(std::string const& name, bool alpha);

    // ---- export ----------------------------------------------------------------------
    // Host render thread, from completion, termination and the render start.
    // Failures print one line naming the path and never stop rendering;
    // nothing happens unless the scene and the SDK are started.

    /// The exports of a completed frame: hands the intermediate colour-space
    /// choice to the application preferences, saves the user image export
    /// (while changes are committed), then exports the scene of a final
    /// render or dumps the node graph of an interactive one. The result is
    /// that of the scene export or dump.
    bool ExportFrameComplete();
    /// Finishes the open scene exporter of the user scene export and releases
    /// it and the open geometry exporter.
    void ExportAnimationComplete();
    /// Saves the render passes as `settings` ask (of every render, or of final
    /// renders only): a deep file, and the output as a deep EXR, one layered
    /// EXR or one file per pass, with "QUOREL_LAYER" and "QUOREL_PASS" in the
    /// paths filled in. The result of the last save attempted; false when none
    /// was. With `async` the renderer writes the files after the call, which
    /// then only tells whether it took the request.
    bool ExportImage(ExportImageSettings& settings);
    /// Adds this frame to the scene export of a final render: a packed or
    /// native scene file (export mode 1) or a geometry archive, whose exporter
    /// the record keeps open until `ExportAnimationComplete`. True when the
    /// frame was exported.
    bool ExportScene(ExportSceneSettings& settings);
    /// Writes the node graph to the record's packed or native scene file, if
    /// it asks for viewport scenes; never while the record holds an open scene
    /// exporter (false). True without a render target, writing nothing.
    bool ExportQPAK(ExportSceneSettings& settings);

private:
    // The steps of the update: a changed frame's rebuild (true when it starts
    // a new render), the gate (true when changes are to be sent), the render
    // start and the commit.
    bool UpdateChangedFrame();
    bool GatePasses();
    void StartRendering(Quorel::ApiNode* renderTarget);
    void Commit();
    void ClearUpdateFlags();
    uint64_t StatisticsChangeLevel();
    // The pass id list as the saves take it, each pass named by the SDK's
    // record: its display name for PNG files, its (short) layer name for EXR.
    std::vector<Quorel::RenderPassExport> RenderPassExports(bool exr, bool shortLayerNames) const;
    bool ExportGeometry(ExportSceneSettings& settings, std::string const& file, float frame);
    // The pass at a 1-based index, or null; no lock.
    OutputSceneRenderPass* PassAt(uint64_t index) const
    {
        return index == 0 || index > renderPasses.size() ? nullptr : renderPasses[index - 1];
    }

    SceneTimeSamples m_frameTimeSamples;
    Quorel::ApiTimeSampling m_timeSampling{1.0, 1.0, Quorel::ANIMATION_TYPE_LOOP};
    FrameTimeSpan m_timeSpan;
    ExportImageSettings m_userImageExport;
    ExportSceneSettings m_automaticSceneExport;
    ExportSceneSettings m_userSceneExport;

    // The pass table, guarded by the scene mutex: buffer name and render pass
    // id (the direct index of m_passIndex) to 1-based pass index (0: none),
    // the ids in creation order, and the id list and projection copied at the
    // render start.
    std::map<std::string, uint64_t> m_passNames;
    std::vector<uint64_t> m_passIndex;
    std::vector<Quorel::RenderPassId> m_passIds;
    std::vector<int32_t> m_idSnapshot;
    SceneMatrix m_projectionSnapshot;
    bool m_hasProjectionSnapshot = false;

    // Written by InitQuorel under the scene mutex, which image delivery holds
    // when it reads the time.
    timespec m_startTime{};
    Quorel::RenderResultStatistics m_renderStatistics;
    OutputSceneRenderTarget m_renderTarget{this};
    std::unique_ptr<OutputSceneNodeSettings> m_renderTargetSettings;
    std::string m_debugFolder;
    std::string m_settingsFolder;

    // The commit gate (host render thread).
    uint64_t m_committedStatisticsLevel = 0;
    bool m_updatePending = false;
    // Written by the session's update callback; read by the gate.
    std::atomic<uint64_t> m_rendererUpdateLevel{0};
    // Written by image delivery on the renderer's threads (under the scene
    // mutex); read by the gate and the render pass.
    std::atomic<uint64_t> m_imageUpdateLevel{0};
    std::atomic<uint64_t> m_imageUpdateCount{0};

    Quorel::NodeType m_kernel = Quorel::NT_KERN_PATHTRACING;
    Quorel::NodeType m_environment = Quorel::NT_ENV_DAYLIGHT;
    QuorelVec::Vec3<float> m_backgroundColor{1.0f, 1.0f, 1.0f};
    int m_deviceCount = 0;
    int m_supportedDeviceCount = 0;
    int m_renderDeviceCount = 0;
    int m_outOfCoreSize = 0;
    bool m_globalSettings = false;
    bool m_headlightCleared = false;
    bool m_started = false;
    // Written by ShowQuorelWindow (host render thread) and by the window's
    // close callback (any thread).
    std::atomic<bool> m_showQuorelWindow{false};
    bool m_showQuorelLog = false;
    bool m_showQuorelDeviceSettings = false;
    bool m_showQuorelNetRendering = false;
    bool m_showFinalNetRendering = false;
    bool m_commitEnabled = true;
    bool m_reducedResolution = false;
    bool m_paused = false;
    // Set by the update that starts a render; cleared by completion and by
    // RenderActivate (host threads, under the session lock).
    std::atomic<bool> m_isRendering{false};
    bool m_completed = false;
};
