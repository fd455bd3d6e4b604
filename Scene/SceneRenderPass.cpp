/*
 * Keeps the destinations of a renderer pass's images: a pass owns a list of named buffers, and
 * each buffer describes pixel memory that it writes to but never frees. SetPassBuffer is the way
 * in: it looks a name up and either re-points the buffer found or appends a new one, so setting
 * the same name again adds no second entry. Sizes come from the pass, bytes per pixel from a table
 * indexed by format number. Erasing runs through the buffers and then raises the update counter.
 */
#include "Scene/SceneRenderPass.h"

#include <algorithm>
#include <cstring>

namespace {

// Bytes per pixel by format number: the host's 28 formats, then the id and
// depth passes (28 to 32) and one trailing entry of five bytes.
constexpr unsigned char kBytesPerPixel[34] = {1, 2, 3, 4, 1, 2, 3, 4,      // 0-7
                                              4, 8, 12, 16, 4, 8, 12, 16,  // 8-15
                                              4, 8, 12, 16, 4, 8, 12, 16,  // 16-23
                                              4, 8, 12, 16,                // 24-27
                                              4, 4, 4, 4, 4, 5};           // 28-33

// Writes `copies` equal floats and, when opaque, a 1.0 after them, so the pixel needs 4 x (copies
// + 1) bytes: 16 for three copies with alpha. memcpy is used because a byte pointer need not be
// aligned for float.
void StoreFloats(unsigned char* pixel, float value, int copies, bool opaque)
{
    for (int i = 0; i < copies; ++i) std::memcpy(pixel + 4 * i, &value, 4);
    if (opaque) {
        const float one = 1.0f;
        std::memcpy(pixel + 4 * copies, &one, 4);
    }
}

} // namespace

// ---------------------------------------------------------------------------
// SceneRenderPassBuffer

SceneRenderPassBuffer::SceneRenderPassBuffer(OutputScene* scene, unsigned char* pixels, OutputSceneBufferFormat format,
                                             unsigned int width, unsigned int height, bool flip,
                                             std::string const& name)
    : m_scene(scene), m_name(name), m_format(format), m_pixels(pixels), m_bytesPerPixel(BytesPerPixel(format)),
      m_width(width), m_height(height), m_flip(flip)
{
}

unsigned int SceneRenderPassBuffer::BytesPerPixel(OutputSceneBufferFormat format)
{
    const int32_t n = format;
    // The signed range test comes before the lookup, so negative and too large numbers give 0,
    // which also makes SizeInBytes() 0.
    return n >= 0 && n < int32_t(sizeof kBytesPerPixel) ? kBytesPerPixel[n] : 0;
}

void SceneRenderPassBuffer::Repoint(unsigned char* pixels, OutputSceneBufferFormat format, unsigned int width,
                                    unsigned int height, bool flip)
{
    m_pixels = pixels;
    m_format = format;
    // Must follow the format, because SizeInBytes() and the row offsets are computed from this
    // stored value.
    m_bytesPerPixel = BytesPerPixel(format);
    m_width = width;
    m_height = height;
    m_flip = flip;
}

void SceneRenderPassBuffer::ErasePixels()
{
    if (m_pixels) std::memset(m_pixels, 0, SizeInBytes());
}

void SceneRenderPassBuffer::TestSRGB()
{
    if (!m_pixels || m_height == 0 || m_width == 0) return;
    const int32_t format = m_format;
    // These six formats are exactly the cases of the switch below; a format added to one must be
    // added to the other.
    if (format != 3 && format != 12 && format != 13 && format != 14 && format != 15 && format != 24) return;
    // A single column is the left edge: black.
    const float step = m_width > 1 ? 1.0f / float(m_width - 1) : 0.0f;
    const size_t rowBytes = size_t(m_bytesPerPixel) * m_width;
    for (unsigned int y = 0; y < m_height; ++y) {
        unsigned char* row = m_pixels + y * rowBytes;
        for (unsigned int x = 0; x < m_width; ++x) {
            unsigned char* pixel = row + size_t(x) * m_bytesPerPixel;
            const float t = float(x) * step;
            switch (format) {
            case 3: {
                // Adding 0.5 rounds to nearest: with width 5, x = 2 gives t = 0.5, then 127.5 +
                // 0.5 = 128.
                const auto v = static_cast<unsigned char>(static_cast<int>(t * 255.0f + 0.5f));
                pixel[0] = pixel[1] = pixel[2] = v;
                pixel[3] = 255;
                break;
            }
            case 12: StoreFloats(pixel, t, 1, false); break;
            case 13: StoreFloats(pixel, t, 1, true); break;
            case 14: StoreFloats(pixel, t, 3, false); break;
            case 15: StoreFloats(pixel, t, 3, true); break;
            case 24: {
                // Integer ramp over the 32-bit range, widened to 64 bits so the shift keeps all
                // bits. As x is below the width, the quotient always fits: width 4, x = 1 gives
                // 0x40000000.
                const auto v = static_cast<uint32_t>((uint64_t(x) << 32) / m_width);
                std::memcpy(pixel, &v, 4);
                break;
            }
            }
        }
    }
}

// ---------------------------------------------------------------------------
// SceneRenderPass

SceneRenderPass::SceneRenderPass(OutputScene* scene, unsigned long index, unsigned int width, unsigned int height)
    : m_scene(scene), m_index(index), m_width(width), m_height(height)
{
}

SceneRenderPass::~SceneRenderPass()
{
    // Null entries need no test here, since deleting null does nothing.
    for (SceneRenderPassBuffer* buffer : m_buffers) delete buffer;
}

void SceneRenderPass::ErasePixels()
{
    for (SceneRenderPassBuffer* buffer : m_buffers)
        if (buffer) buffer->ErasePixels();
    RaiseUpdateCounter();
}

void SceneRenderPass::StartRenderPass()
{
    SetImageStatistics(0, 0);
}

SceneRenderPassBuffer* SceneRenderPass::Repoint(unsigned char* pixels, OutputSceneBufferFormat format, bool flip,
                                                std::string const& name)
{
    for (SceneRenderPassBuffer* buffer : m_buffers)
        if (buffer && buffer->Name() == name) {
            // The buffer object, its name and its scene stay, so pointers to it remain valid; only
            // memory, format, size and flip change.
            buffer->Repoint(pixels, format, m_width, m_height, flip);
            return buffer;
        }
    return nullptr;
}

SceneRenderPassBuffer* SceneRenderPass::Append(SceneRenderPassBuffer* buffer)
{
    m_buffers.push_back(buffer);
    return buffer;
}

SceneRenderPassBuffer* SceneRenderPass::SetPassBuffer(OutputScene* scene, unsigned char* pixels,
                                                      OutputSceneBufferFormat format, bool flip,
                                                      std::string const& name)
{
    // When the name is found, `scene` goes unused.
    if (SceneRenderPassBuffer* found = Repoint(pixels, format, flip, name)) return found;
    return Append(new SceneRenderPassBuffer(scene, pixels, format, m_width, m_height, flip, name));
}

void SceneRenderPass::Remove(SceneRenderPassBuffer* buffer)
{
    const auto found = std::find(m_buffers.begin(), m_buffers.end(), buffer);
    // A pointer that is not in the list is left undeleted, as this pass does not own it.
    if (found == m_buffers.end()) return;
    m_buffers.erase(found);
    delete buffer;
}

bool SceneRenderPass::DeleteRenderPassBuffer(std::string const& name)
{
    const auto found = std::find_if(m_buffers.begin(), m_buffers.end(),
                                    [&](SceneRenderPassBuffer* b) { return b && b->Name() == name; });
    // The pointer is passed by value, so it survives the erase inside Remove. A null entry left in
    // the list still counts as a buffer for the result.
    if (found != m_buffers.end()) Remove(*found);
    return m_buffers.empty();
}
