#pragma once

// Render passes and the buffers their images are written into.
//
// A pass stands for one renderer pass whose images the host wants; each of
// its buffers is one destination: pixel memory owned by somebody else (a host
// render buffer), with its format, size and name. The output scene creates
// passes and buffers, converts every delivered image into them and reaches
// both only under the scene mutex; these classes take no lock of their own.

#include "QuorelOutputScene/OutputSceneBufferFormat.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class OutputScene;

/// One destination of a pass's images. Rows follow one another without gaps:
/// row y starts at pixels + y x BytesPerPixel() x Width().
class SceneRenderPassBuffer {
public:
    /// Stores the arguments; the pixel memory stays the caller's and must hold
    /// at least SizeInBytes() bytes.
    SceneRenderPassBuffer(OutputScene* scene, unsigned char* pixels, OutputSceneBufferFormat format,
                          unsigned int width, unsigned int height, bool flip, std::string const& name);
    /// Virtual because passes own their buffers through this base while the
    /// output scene creates them as its own class.
    virtual ~SceneRenderPassBuffer() = default;

    SceneRenderPassBuffer(SceneRenderPassBuffer const&) = delete;
    SceneRenderPassBuffer& operator=(SceneRenderPassBuffer const&) = delete;

    /// Bytes per pixel of a format; 0 for a format without an entry.
    static unsigned int BytesPerPixel(OutputSceneBufferFormat format);

    /// Points the buffer at new memory of the given format and size. The bytes
    /// per pixel follow the new format, so later writes never use the size of
    /// an earlier, larger one.
    void Repoint(unsigned char* pixels, OutputSceneBufferFormat format, unsigned int width, unsigned int height,
                 bool flip);

    /// Sets every byte of the buffer to zero; nothing without memory.
    void ErasePixels();
    /// Fills every row with a ramp from black at the left edge to white at the
    /// right (formats 3, 12 to 15 and 24; others are left alone), to check the
    /// handling of linear and sRGB values.
    void TestSRGB();

    OutputScene* Scene() const { return m_scene; }
    std::string const& Name() const { return m_name; }
    OutputSceneBufferFormat Format() const { return m_format; }
    unsigned char* Pixels() const { return m_pixels; }
    unsigned int BytesPerPixel() const { return m_bytesPerPixel; }
    unsigned int Width() const { return m_width; }
    unsigned int Height() const { return m_height; }
    /// Whether delivered images are written with their last row first.
    bool Flip() const { return m_flip; }
    /// Bytes per pixel x width x height, without 32-bit overflow.
    size_t SizeInBytes() const { return size_t(m_bytesPerPixel) * m_width * m_height; }

private:
    OutputScene* m_scene;
    std::string m_name;
    OutputSceneBufferFormat m_format;
    unsigned char* m_pixels;
    unsigned int m_bytesPerPixel;
    unsigned int m_width;
    unsigned int m_height;
    bool m_flip;
};

/// One renderer pass and the buffers it feeds, owned by the pass.
class SceneRenderPass {
public:
    /// A pass of the given size without buffers; `index` is its number in the
    /// output scene's pass table (counted from 1).
    SceneRenderPass(OutputScene* scene, unsigned long index, unsigned int width, unsigned int height);
    /// Deletes every buffer.
    ~SceneRenderPass();

    SceneRenderPass(SceneRenderPass const&) = delete;
    SceneRenderPass& operator=(SceneRenderPass const&) = delete;

    /// Zeroes every buffer's pixels, then raises the update counter (also
    /// without buffers).
    void ErasePixels();
    /// Resets both image statistics; called when rendering starts.
    void StartRenderPass();

    /// Re-points the buffer of that name, or creates and appends one. Either
    /// way the buffer gets the pass's size and is returned.
    SceneRenderPassBuffer* SetPassBuffer(OutputScene* scene, unsigned char* pixels, OutputSceneBufferFormat format,
                                         bool flip, std::string const& name);
    /// Deletes the first buffer of that name, keeping the others' order.
    /// Returns true exactly when the pass has no buffers afterwards.
    bool DeleteRenderPassBuffer(std::string const& name);

    std::vector<SceneRenderPassBuffer*> const& Buffers() const { return m_buffers; }
    OutputScene* Scene() const { return m_scene; }
    unsigned long Index() const { return m_index; }
    unsigned int Width() const { return m_width; }
    unsigned int Height() const { return m_height; }

    /// Two values the output scene copies from each delivered image of the
    /// pass size; their meaning is the output scene's.
    unsigned int ImageStatistic(int which) const { return m_imageStatistics[which & 1]; }
    /// Set for every delivered image, hence inline.
    void SetImageStatistics(unsigned int first, unsigned int second)
    {
        m_imageStatistics[0] = first;
        m_imageStatistics[1] = second;
    }

    /// Raised each time the pixels of all buffers changed.
    unsigned int UpdateCounter() const { return m_updateCounter.load(std::memory_order_acquire); }
    /// Callers hold the scene mutex, so no two raises overlap: a plain store
    /// publishes the new value without a read-modify-write per image.
    void RaiseUpdateCounter()
    {
        m_updateCounter.store(m_updateCounter.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    }
    /// The update counter value the host has taken over.
    unsigned int DisplayedCounter() const { return m_displayedCounter.load(std::memory_order_acquire); }
    void SetDisplayedCounter(unsigned int value) { m_displayedCounter.store(value, std::memory_order_release); }

protected:
    /// Re-points and returns the buffer of that name, or null when there is none.
    SceneRenderPassBuffer* Repoint(unsigned char* pixels, OutputSceneBufferFormat format, bool flip,
                                   std::string const& name);
    /// Takes ownership of `buffer` and appends it.
    SceneRenderPassBuffer* Append(SceneRenderPassBuffer* buffer);
    /// Deletes `buffer`, one of this pass's, keeping the others' order.
    void Remove(SceneRenderPassBuffer* buffer);

private:
    std::vector<SceneRenderPassBuffer*> m_buffers; ///< may hold null entries
    OutputScene* m_scene;
    unsigned long m_index;
    unsigned int m_imageStatistics[2] = {0, 0};
    unsigned int m_width;
    unsigned int m_height;
    // The update counter is written by the output scene only, under the
    // scene mutex (render thread, image threads); the displayed counter by
    // the Hydra render pass. Both are read without that mutex, hence atomic.
    std::atomic<unsigned int> m_updateCounter{0};
    std::atomic<unsigned int> m_displayedCounter{0};
};
