#pragma once

// The host's render buffer: pixel memory of the requested size and format
// that the output scene's pixel conversion writes into directly (no copy),
// and that the host reads through Map.
//
// Lifetime of the memory. The output scene holds a pass buffer per binding
// that points into this memory, keyed by this buffer's address. Before the
// memory is reallocated or released, every pass buffer writing into it is
// detached (`OutputScene::DeletePassBuffer`, under the scene mutex, which the
// deliveries hold while they write), so no renderer thread writes into freed
// memory. The renderer object binds the buffer again at its next frame.

#include "pxr/pxr.h"
#include "pxr/imaging/hd/renderBuffer.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class OutputScene;

PXR_NAMESPACE_OPEN_SCOPE

/// A render buffer in host memory.
///
/// Threads: the host's sync threads allocate and release it; the render
/// thread binds it and sets its pass and converged flag; the renderer's
/// threads write its pixels through the output scene; any host thread polls
/// `IsConverged` and reads through `Map`. The mutex guards the size, format
/// and extent of the memory; it is taken before the scene mutex.
class HdQuorelRenderBuffer final : public HdRenderBuffer {
public:
    /// The pass index of a buffer no render pass writes into.
    static constexpr unsigned int kNoPass = ~0u;

    /// Empty: no memory, invalid format, not converged, no pass.
    explicit HdQuorelRenderBuffer(const SdfPath& id);
    /// Detaches what still writes into the memory (a buffer destroyed without
    /// being finalized).
    ~HdQuorelRenderBuffer() override;

    /// A changed description counts one scene change, takes the output scene
    /// from the render param and reallocates as the host's descriptor says.
    /// Nothing without a scene delegate.
    void Sync(HdSceneDelegate* sceneDelegate, HdRenderParam* renderParam, HdDirtyBits* dirtyBits) override;
    /// Counts one scene change and releases the memory.
    void Finalize(HdRenderParam* renderParam) override;

    /// Sizes the memory for `dimensions` (depth 1 only) of `format`, filled
    /// with -1 for Int32, -1.0 for Float32 and zeros otherwise. The same
    /// size, format and sampling again keep the memory and its pixels (the
    /// requested size is recorded either way). A depth other than 1 is
    /// refused with a warning, keeping the old allocation.
    bool Allocate(const GfVec3i& dimensions, HdFormat format, bool multiSampled) override;

    /// The allocated values.
    unsigned int GetWidth() const override;
    unsigned int GetHeight() const override;
    /// Always 1.
    unsigned int GetDepth() const override;
    HdFormat GetFormat() const override;
    bool IsMultiSampled() const override;

    /// The live pixel memory the renderer writes into (null when none);
    /// nothing is copied and nothing waits for a delivery in progress.
    void* Map() override;
    /// Nothing: the memory is always readable.
    void Unmap() override;
    /// Always false.
    bool IsMapped() const override;
    /// Nothing: the renderer delivers resolved images.
    void Resolve() override;

    /// Whether the renderer will refine the pixels no further.
    bool IsConverged() const override;
    void SetConverged(bool converged);

    /// Fills every pixel with the first `count` values, one per component
    /// (0 beyond them), converted to the component format; all-zero values
    /// zero every byte. Takes no lock: callers hold the buffer still.
    void Clear(size_t count, const float* values);
    void Clear(size_t count, const int* values);

    /// The AOV name and 1-based index of the render pass writing into the
    /// buffer (empty and `kNoPass` when none).
    void SetPass(const std::string& name, unsigned int index);
    std::string GetPassName() const;
    unsigned int GetPassIndex() const;

    /// The output scene whose passes may write into the buffer: taken from
    /// the render param when the description syncs, and set by the renderer
    /// object before it binds the buffer, so that a buffer the host sized
    /// itself is detached from that scene too.
    void SetOutputScene(OutputScene* scene);

    /// The size the last accepted `Allocate` asked for, also when it kept the
    /// memory.
    void GetRequestedSize(unsigned int& width, unsigned int& height) const;
    /// Raised each time the memory is reallocated or released: a binding
    /// made before no longer writes into it.
    uint64_t AllocationCount() const { return _allocationCount.load(); }

protected:
    /// Detaches the pass buffers and empties the buffer.
    void _Deallocate() override;

private:
    // Stops every delivery into the memory and forgets the pass. Called with
    // the mutex held.
    void _DetachLocked();
    template <class T>
    void _Fill(size_t count, const T* values);

    OutputScene* _outputScene = nullptr;
    unsigned int _requestedWidth = 0;
    unsigned int _requestedHeight = 0;
    unsigned int _width = 0;
    unsigned int _height = 0;
    HdFormat _format = HdFormatInvalid;
    bool _multiSampled = false;
    unsigned int _pixelSize = 0;
    size_t _bufferSize = 0;
    unsigned int _componentCount = 0;
    HdFormat _componentFormat = HdFormatInvalid;
    unsigned int _componentSize = 0;
    std::string _passName;
    unsigned int _passIndex = kNoPass;
    mutable std::mutex _mutex;
    std::vector<uint8_t> _pixels;
    std::atomic<bool> _converged{false};
    std::atomic<uint64_t> _allocationCount{0};
};

PXR_NAMESPACE_CLOSE_SCOPE
