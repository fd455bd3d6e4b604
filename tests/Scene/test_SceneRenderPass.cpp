/*
 * Checks that render pass buffers clear and fill caller-owned pixel memory within its bounds, and
 * that a pass finds, repoints and deletes its buffers by name. Tests that watch for stray writes
 * wrap the memory in guard bytes holding a known pattern, run an erase or a ramp, and then look at
 * both the pixels and the guards. Formats are written as plain integers and cast, so that values
 * without a pixel size can be tried too. The ramp test runs once per row of a table that gives a
 * format, a width and the expected first components.
 */
#include "Scene/SceneRenderPass.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

OutputSceneBufferFormat Format(int n) { return static_cast<OutputSceneBufferFormat>(n); }

// Pixel memory with guard bytes on both sides, to catch writes outside it.
class GuardedPixels {
public:
    // The pixels start out as the guard pattern too, not as zero, so a test can count how many of
    // them were left unwritten.
    explicit GuardedPixels(size_t bytes) : m_bytes(bytes), m_memory(bytes + 2 * kGuard, kPattern) {}

    unsigned char* Pixels() { return m_memory.data() + kGuard; }
    bool GuardsIntact() const
    {
        // One loop checks both guards: for 32 pixel bytes, indices 0 to 63 in front and 96 to 159
        // behind.
        for (size_t i = 0; i < kGuard; ++i)
            if (m_memory[i] != kPattern || m_memory[kGuard + m_bytes + i] != kPattern) return false;
        return true;
    }
    size_t CountOf(unsigned char value) const
    {
        size_t n = 0;
        for (size_t i = 0; i < m_bytes; ++i) n += m_memory[kGuard + i] == value;
        return n;
    }

private:
    // A stray write shows up if it lands within this many bytes of the pixels; one further out
    // misses the guards.
    static constexpr size_t kGuard = 64;
    static constexpr unsigned char kPattern = 0xAB;
    size_t m_bytes;
    std::vector<unsigned char> m_memory;
};

float FloatAt(unsigned char const* p)
{
    // Copying the bytes avoids reading a float through a pointer into an unsigned char array.
    float f;
    std::memcpy(&f, p, 4);
    return f;
}

} // namespace

TEST(SceneRenderPassBuffer, BytesPerPixelTable)
{
    struct Row {
        int format;
        unsigned bytes;
    };
    // The first and last rows expect zero bytes for values that have no pixel size. Format 33
    // takes 5 bytes, so a pixel size is not necessarily a multiple of four.
    for (Row row : {Row{-1, 0}, Row{0, 1}, Row{2, 3}, Row{3, 4}, Row{7, 4}, Row{8, 4}, Row{11, 16}, Row{13, 8},
                    Row{15, 16}, Row{19, 16}, Row{22, 12}, Row{27, 16}, Row{28, 4}, Row{32, 4}, Row{33, 5},
                    Row{34, 0}})
        EXPECT_EQ(SceneRenderPassBuffer::BytesPerPixel(Format(row.format)), row.bytes) << "format " << row.format;
}

TEST(SceneRenderPassBuffer, EraseClearsExactlyTheBuffer)
{
    // 4 x 2 pixels of 16 bytes make the 128 bytes that the erase must cover exactly.
    GuardedPixels memory(128);
    SceneRenderPassBuffer buffer(nullptr, memory.Pixels(), Format(15), 4, 2, false, "color");
    EXPECT_EQ(buffer.BytesPerPixel(), 16u);
    EXPECT_EQ(buffer.SizeInBytes(), 128u);
    buffer.ErasePixels();
    EXPECT_EQ(memory.CountOf(0), 128u);
    EXPECT_TRUE(memory.GuardsIntact());

    // With zero bytes per pixel the size comes to zero, so the erase must leave all 16 bytes as
    // they were.
    GuardedPixels untouched(16);
    SceneRenderPassBuffer unknown(nullptr, untouched.Pixels(), Format(34), 4, 2, false, "x");
    unknown.ErasePixels();
    EXPECT_EQ(untouched.CountOf(0), 0u);

    // Null pixels with a valid format and size: both calls must return without writing, and the
    // test passes by getting through them.
    SceneRenderPassBuffer none(nullptr, nullptr, Format(15), 4, 2, false, "x");
    none.ErasePixels();
    none.TestSRGB();
}

TEST(SceneRenderPassBuffer, RepointingToASmallerFormatStaysInsideTheNewMemory)
{
    SceneRenderPass pass(nullptr, 1, 4, 2);
    GuardedPixels large(128);
    pass.SetPassBuffer(nullptr, large.Pixels(), Format(15), false, "color");

    // The same name now gets 4 x 2 x 4 = 32 bytes. If the buffer kept its old size of 128, the
    // erase would run on into the rear guard.
    GuardedPixels small(32);
    SceneRenderPassBuffer* buffer = pass.SetPassBuffer(nullptr, small.Pixels(), Format(3), true, "color");
    EXPECT_EQ(buffer->BytesPerPixel(), 4u);
    EXPECT_TRUE(buffer->Flip());
    pass.ErasePixels();
    EXPECT_EQ(small.CountOf(0), 32u);
    EXPECT_TRUE(small.GuardsIntact());
    buffer->TestSRGB();
    EXPECT_TRUE(small.GuardsIntact());
}

TEST(SceneRenderPassBuffer, SizeDoesNotOverflowThirtyTwoBits)
{
    // 65536 x 65536 is already 2 to the power 32, which a 32-bit product would turn into 0. The
    // pixels are null because the size alone is asked for.
    SceneRenderPassBuffer buffer(nullptr, nullptr, Format(15), 65536, 65536, false, "huge");
    EXPECT_EQ(buffer.SizeInBytes(), size_t(16) << 32);
}

struct RampCase {
    std::string name;
    int format;
    unsigned width;
    std::vector<float> firstRow; ///< per pixel: the first component, as written
};

// GoogleTest picks this up for the parameter type, so a failing case is shown by its name.
void PrintTo(RampCase const& c, std::ostream* os) { *os << c.name; }

class SceneRenderPassBufferRamp : public testing::TestWithParam<RampCase> {};

TEST_P(SceneRenderPassBufferRamp, EveryRowRunsFromBlackToWhite)
{
    const RampCase& c = GetParam();
    const unsigned height = 2;
    const unsigned bpp = SceneRenderPassBuffer::BytesPerPixel(Format(c.format));
    GuardedPixels memory(size_t(bpp) * c.width * height);
    SceneRenderPassBuffer buffer(nullptr, memory.Pixels(), Format(c.format), c.width, height, false, "ramp");
    buffer.TestSRGB();
    EXPECT_TRUE(memory.GuardsIntact());
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < c.width; ++x) {
            unsigned char const* pixel = memory.Pixels() + (size_t(y) * c.width + x) * bpp;
            switch (c.format) {
            // Four bytes per pixel: the ramp value goes into the colour bytes and the last byte
            // stays at full 255.
            case 3:
                EXPECT_EQ(pixel[0], c.firstRow[x]) << x;
                EXPECT_EQ(pixel[2], c.firstRow[x]) << x;
                EXPECT_EQ(pixel[3], 255) << x;
                break;
            // Both the 32-bit integer and the expected float convert to double without loss, so
            // the comparison is exact.
            case 24: {
                uint32_t v;
                std::memcpy(&v, pixel, 4);
                EXPECT_EQ(double(v), double(c.firstRow[x])) << x;
                break;
            }
            // The float formats share the first component. Format 13 holds a constant 1 in its
            // second float, 14 repeats the ramp value in its third, and 15 holds a constant 1 in
            // its fourth.
            default:
                EXPECT_EQ(FloatAt(pixel), c.firstRow[x]) << x;
                if (c.format == 13) {
                    EXPECT_EQ(FloatAt(pixel + 4), 1.0f);
                }
                if (c.format == 14) {
                    EXPECT_EQ(FloatAt(pixel + 8), c.firstRow[x]);
                }
                if (c.format == 15) {
                    EXPECT_EQ(FloatAt(pixel + 12), 1.0f);
                }
            }
        }
}

// With three columns the middle byte is 255 / 2 = 127.5, expected as 128. A single column must
// stay black, although its ramp has no second point to divide the range by.
INSTANTIATE_TEST_SUITE_P(Formats, SceneRenderPassBufferRamp,
                         testing::Values(RampCase{"Bytes", 3, 2, {0, 255}}, RampCase{"BytesThree", 3, 3, {0, 128, 255}},
                                         RampCase{"BytesSingleColumn", 3, 1, {0}},
                                         RampCase{"Float", 12, 3, {0, 0.5f, 1}},
                                         RampCase{"FloatSingleColumn", 12, 1, {0}},
                                         RampCase{"FloatPair", 13, 2, {0, 1}}, RampCase{"FloatTriple", 14, 2, {0, 1}},
                                         RampCase{"FloatQuad", 15, 2, {0, 1}},
                                         RampCase{"Integer", 24, 2, {0, 2147483648.0f}}),
                         [](auto const& info) { return info.param.name; });

TEST(SceneRenderPassBuffer, OtherFormatsAreNotWritten)
{
    // Every one of the 32 bytes must still hold the pattern after the ramp call.
    GuardedPixels memory(2 * 2 * 8);
    SceneRenderPassBuffer buffer(nullptr, memory.Pixels(), Format(9), 2, 2, false, "half");
    buffer.TestSRGB();
    EXPECT_EQ(memory.CountOf(0xAB), 32u);
}

TEST(SceneRenderPass, BuffersByName)
{
    SceneRenderPass pass(nullptr, 3, 4, 2);
    EXPECT_EQ(pass.Index(), 3u);
    // The result says whether the pass has no buffers left, not whether the name was found.
    EXPECT_TRUE(pass.DeleteRenderPassBuffer("none")) << "an empty pass stays empty";

    std::vector<unsigned char> a(128), b(128), c(128);
    SceneRenderPassBuffer* color = pass.SetPassBuffer(nullptr, a.data(), Format(15), false, "color");
    SceneRenderPassBuffer* depth = pass.SetPassBuffer(nullptr, b.data(), Format(31), false, "depth");
    EXPECT_EQ(color->Width(), 4u);
    EXPECT_EQ(color->Height(), 2u);
    // Setting a name again repoints the existing buffer instead of adding one, so a pointer held
    // by the caller remains good.
    EXPECT_EQ(pass.SetPassBuffer(nullptr, c.data(), Format(15), false, "color"), color);
    EXPECT_EQ(color->Pixels(), c.data());
    EXPECT_EQ(pass.Buffers().size(), 2u);

    // An unknown name changes nothing, and the answer is false because two buffers remain.
    EXPECT_FALSE(pass.DeleteRenderPassBuffer("other"));
    EXPECT_EQ(pass.Buffers().size(), 2u);
    EXPECT_FALSE(pass.DeleteRenderPassBuffer("color"));
    ASSERT_EQ(pass.Buffers().size(), 1u);
    EXPECT_EQ(pass.Buffers()[0], depth);
    EXPECT_TRUE(pass.DeleteRenderPassBuffer("depth"));
}

TEST(SceneRenderPass, CountersAndStatistics)
{
    SceneRenderPass pass(nullptr, 1, 2, 2);
    // Erasing a pass without buffers has to be harmless; the counter still stands at its starting
    // value of 1 afterwards.
    pass.ErasePixels();
    EXPECT_EQ(pass.UpdateCounter(), 1u);
    pass.RaiseUpdateCounter();
    EXPECT_EQ(pass.UpdateCounter(), 2u);
    pass.SetDisplayedCounter(2);
    EXPECT_EQ(pass.DisplayedCounter(), 2u);

    pass.SetImageStatistics(5, 7);
    EXPECT_EQ(pass.ImageStatistic(0), 5u);
    EXPECT_EQ(pass.ImageStatistic(1), 7u);
    // Starting a pass sets both statistics back to zero.
    pass.StartRenderPass();
    EXPECT_EQ(pass.ImageStatistic(0), 0u);
    EXPECT_EQ(pass.ImageStatistic(1), 0u);
}
