/*
 * Keeps a render target's pixels in one byte vector and guards every change of its shape with a
 * mutex. Allocation and release both go through the same detach step first, which cuts the output
 * scene's pass buffers loose, forgets the pass and raises the allocation count; only then is the
 * vector touched. The converged flag and the allocation count are atomics, so they are read
 * without the mutex. Clearing takes no lock, which lets allocation fill new memory while already
 * holding it.
 */
#include "HydraDelegate/HdQuorelRenderBuffer.h"

#include "HydraDelegate/HdQuorelRenderParam.h"
#include "QuorelOutputScene/OutputScene.h"

#include "pxr/base/gf/half.h"
#include "pxr/base/tf/diagnostic.h"
#include "pxr/base/tf/enum.h"

#include <algorithm>
#include <cstring>

PXR_NAMESPACE_OPEN_SCOPE

namespace {

// One component of `value` in `format`; false for the formats left as they
// are (the packed depth-stencil format; Hydra gives 16-bit integer formats
// no size, so no buffer of them has memory).
bool StoreComponent(uint8_t* out, HdFormat format, double value)
{
    switch (format) {
    // Normalised values are truncated within their range.
    case HdFormatUNorm8:
        // Truncation rather than rounding: 0.5 gives 127.5 and is stored as 127; only 1.0 and
        // above reach 255.
        out[0] = static_cast<uint8_t>(std::clamp(value, 0.0, 1.0) * 255.0);
        return true;
    case HdFormatSNorm8:
        // The range is symmetric: -1.0 becomes -127, so -128 is never written, and -0.5 gives
        // -63.5, stored as -63. The outer cast only keeps the bit pattern in an unsigned byte.
        out[0] = static_cast<uint8_t>(static_cast<int8_t>(std::clamp(value, -1.0, 1.0) * 127.0));
        return true;
    case HdFormatFloat16: {
        const uint16_t bits = GfHalf(static_cast<float>(value)).bits();
        // Copied bytewise because `out` is a plain byte pointer with no promised alignment for
        // wider types.
        std::memcpy(out, &bits, sizeof bits);
        return true;
    }
    case HdFormatFloat32: {
        const float f = static_cast<float>(value);
        std::memcpy(out, &f, sizeof f);
        return true;
    }
    case HdFormatInt32: {
        const int32_t i = static_cast<int32_t>(value);
        std::memcpy(out, &i, sizeof i);
        return true;
    }
    default:
        return false;
    }
}

} // namespace

HdQuorelRenderBuffer::HdQuorelRenderBuffer(const SdfPath& id) : HdRenderBuffer(id) {}

HdQuorelRenderBuffer::~HdQuorelRenderBuffer()
{
    std::lock_guard<std::mutex> lock(_mutex);
    _DetachLocked();
}

void HdQuorelRenderBuffer::Sync(HdSceneDelegate* sceneDelegate, HdRenderParam* renderParam, HdDirtyBits* dirtyBits)
{
    if (!TF_VERIFY(sceneDelegate != nullptr))
        return;
    // The scene has to be set before the base Sync, which reallocates through `Allocate`: the
    // detach there goes to whichever scene is stored at that moment. `SetOutputScene` has released
    // the mutex again by then, as `Allocate` locks it itself and it is not recursive.
    if ((*dirtyBits & DirtyDescription) && renderParam != nullptr)
        SetOutputScene(static_cast<HdQuorelRenderParam*>(renderParam)->CountSceneChange());
    HdRenderBuffer::Sync(sceneDelegate, renderParam, dirtyBits);
}

void HdQuorelRenderBuffer::Finalize(HdRenderParam* renderParam)
{
    if (renderParam != nullptr)
        static_cast<HdQuorelRenderParam*>(renderParam)->CountSceneChange();
    HdRenderBuffer::Finalize(renderParam);
}

bool HdQuorelRenderBuffer::Allocate(const GfVec3i& dimensions, HdFormat format, bool multiSampled)
{
    if (dimensions[2] != 1) {
        TF_WARN("Render buffer allocated with dims <%d, %d, %d> and format %s; depth must be 1!", dimensions[0],
                dimensions[1], dimensions[2], TfEnum::GetName(format).c_str());
        return false;
    }
    // Checked before the casts below, where -1 would turn into 4294967295. Both refusals come
    // before any member is written, so the requested size stays as it was too.
    if (dimensions[0] < 0 || dimensions[1] < 0) {
        TF_WARN("<%s> render buffer allocated with negative dims <%d, %d>", GetId().GetText(), dimensions[0],
                dimensions[1]);
        return false;
    }
    const auto width = static_cast<unsigned int>(dimensions[0]);
    const auto height = static_cast<unsigned int>(dimensions[1]);

    std::lock_guard<std::mutex> lock(_mutex);
    _requestedWidth = width;
    _requestedHeight = height;
    // This early exit skips the detach, so existing bindings, the pass, the converged flag and the
    // allocation count all survive a repeated request.
    if (width == _width && height == _height && format == _format && multiSampled == _multiSampled)
        return true;

    // Must precede the `assign` below, which may move the storage that bound pass buffers still
    // point into.
    _DetachLocked();
    _width = width;
    _height = height;
    _format = format;
    _multiSampled = multiSampled;
    _pixelSize = static_cast<unsigned int>(HdDataSizeOfFormat(format));
    // Widening the first factor makes the whole product `size_t`: 16 bytes by 20000 by 20000 is
    // 6.4 billion, beyond 32 bits. A format without a size gives 0 bytes and thus an empty vector.
    _bufferSize = size_t(_pixelSize) * width * height;
    _componentFormat = HdGetComponentFormat(format);
    _componentSize = static_cast<unsigned int>(HdDataSizeOfFormat(_componentFormat));
    _componentCount = static_cast<unsigned int>(HdGetComponentCount(format));
    _pixels.assign(_bufferSize, 0);
    // Only the single-component formats match here; a Float32Vec3 buffer keeps the zeros from
    // `assign`. The fill reads the pixel and component sizes, so those are set first.
    if (format == HdFormatInt32) {
        const int minusOne = -1;
        Clear(1, &minusOne);
    } else if (format == HdFormatFloat32) {
        const float minusOne = -1.0f;
        Clear(1, &minusOne);
    }
    // New memory holds no image yet.
    _converged.store(false);
    return true;
}

void HdQuorelRenderBuffer::_Deallocate()
{
    TF_VERIFY(!IsMapped());
    std::lock_guard<std::mutex> lock(_mutex);
    _DetachLocked();
    _requestedWidth = _requestedHeight = 0;
    _width = _height = 0;
    _pixelSize = 0;
    _bufferSize = 0;
    _componentCount = 0;
    _componentSize = 0;
    _format = HdFormatInvalid;
    _componentFormat = HdFormatInvalid;
    _multiSampled = false;
    // Swapping with an empty vector gives the storage back, whereas `clear` would keep its
    // capacity.
    std::vector<uint8_t>().swap(_pixels);
    _converged.store(false);
}

// Leaves `_outputScene` set, so a later detach, at the latest the destructor's, still reaches the
// scene. The count rises even when no scene is set.
void HdQuorelRenderBuffer::_DetachLocked()
{
    // Also while empty: a binding keyed by this buffer may still exist.
    if (_outputScene != nullptr)
        _outputScene->DeletePassBuffer(this);
    _passName.clear();
    _passIndex = kNoPass;
    _allocationCount.fetch_add(1);
}

unsigned int HdQuorelRenderBuffer::GetWidth() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _width;
}

unsigned int HdQuorelRenderBuffer::GetHeight() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _height;
}

unsigned int HdQuorelRenderBuffer::GetDepth() const
{
    return 1;
}

HdFormat HdQuorelRenderBuffer::GetFormat() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _format;
}

bool HdQuorelRenderBuffer::IsMultiSampled() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _multiSampled;
}

void* HdQuorelRenderBuffer::Map()
{
    std::lock_guard<std::mutex> lock(_mutex);
    // The lock covers only this lookup. The returned pointer holds until the next reallocation or
    // release, and mapping does not hold either of them back.
    return _pixels.empty() ? nullptr : _pixels.data();
}

void HdQuorelRenderBuffer::Unmap() {}

bool HdQuorelRenderBuffer::IsMapped() const
{
    return false;
}

void HdQuorelRenderBuffer::Resolve() {}

bool HdQuorelRenderBuffer::IsConverged() const
{
    return _converged.load();
}

void HdQuorelRenderBuffer::SetConverged(bool converged)
{
    _converged.store(converged);
}

void HdQuorelRenderBuffer::Clear(size_t count, const float* values)
{
    _Fill(count, values);
}

void HdQuorelRenderBuffer::Clear(size_t count, const int* values)
{
    _Fill(count, values);
}

template <class T>
void HdQuorelRenderBuffer::_Fill(size_t count, const T* values)
{
    if (_pixels.empty())
        return;
    // Also true for a `count` of 0, where `values` is never read. This path bypasses the component
    // conversion, so it works for formats that `StoreComponent` declines.
    if (std::all_of(values, values + count, [](T v) { return v == T(0); })) {
        std::memset(_pixels.data(), 0, _pixels.size());
        return;
    }
    // One pixel, then doubled copies of it across the memory.
    std::vector<uint8_t> pixel(_pixelSize, 0);
    for (unsigned int k = 0; k < _componentCount && (k + 1) * _componentSize <= _pixelSize; ++k) {
        const double value = k < count ? double(values[k]) : 0.0;
        // The pixel is built aside first, so a declined format returns with the buffer's memory
        // unchanged.
        if (!StoreComponent(pixel.data() + size_t(k) * _componentSize, _componentFormat, value))
            return;
    }
    std::memcpy(_pixels.data(), pixel.data(), std::min(pixel.size(), _pixels.size()));
    // With 4-byte pixels and 20 bytes in all, the copies are 4, 8 and then the remaining 4 bytes.
    // No copy is longer than the filled part, so source and target never overlap. The memory being
    // non-empty implies a pixel size above 0, without which the doubling would not advance.
    for (size_t filled = pixel.size(); filled < _pixels.size(); filled *= 2)
        std::memcpy(_pixels.data() + filled, _pixels.data(), std::min(filled, _pixels.size() - filled));
}

void HdQuorelRenderBuffer::SetPass(const std::string& name, unsigned int index)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _passName = name;
    _passIndex = index;
}

std::string HdQuorelRenderBuffer::GetPassName() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _passName;
}

unsigned int HdQuorelRenderBuffer::GetPassIndex() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _passIndex;
}

void HdQuorelRenderBuffer::SetOutputScene(OutputScene* scene)
{
    std::lock_guard<std::mutex> lock(_mutex);
    // Stored without ownership; the scene must stay valid for as long as this buffer may still
    // detach from it.
    _outputScene = scene;
}

void HdQuorelRenderBuffer::GetRequestedSize(unsigned int& width, unsigned int& height) const
{
    // One lock for both values, so the pair always comes from the same request.
    std::lock_guard<std::mutex> lock(_mutex);
    width = _requestedWidth;
    height = _requestedHeight;
}

PXR_NAMESPACE_CLOSE_SCOPE
