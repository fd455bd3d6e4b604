/*
 * Checks how a render pass turns a delivered image into the bytes of the buffers bound to it. The
 * first tests call a pass directly: they bind marked memory, hand over an image and compare the
 * result with expectations computed here on their own. The delivery tests go through a scene and
 * the testing engine, which also brings in the prim-id list and the camera projection, so those
 * must be set before images are delivered. The last test builds the AOV nodes of a render target
 * from the scene's passes. Buffers are identified by an owner pointer, for which most tests simply
 * use the address of the pixel memory.
 */
#include "NodeGraphTest.h"
#include "OutputSceneTest.h"

#include "Quorel/TestingEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using Quorel::ImageType;
using Quorel::IMAGE_TYPE_R32F;
using Quorel::IMAGE_TYPE_RG32F;
using Quorel::IMAGE_TYPE_RGBA32F;
using Quorel::IMAGE_TYPE_RGBA8;

// The unchanged-buffer test fills its source image with 0x11, so a copy that should not happen
// shows up against this marker.
constexpr unsigned char kUntouched = 0xAB;
constexpr size_t kGuardBytes = 64;
// This is 1/255 rounded to seven digits. Converted() is compared bit for bit, so its expectation
// has to use this same product; dividing by 255 could differ in the last bit of the float.
constexpr float kByteToFloat = 0.003921569f;

// Lets the case tables hold plain format numbers. The cast does no checking, so a wrong number in
// a table goes straight to the code under test.
OutputSceneBufferFormat Format(int n)
{
    return static_cast<OutputSceneBufferFormat>(n);
}

// Size of one pixel on the source side, needed to step through the image. It is independent of the
// destination format: an RG32F pixel takes 8 bytes here even when 4 bytes of it end up in the
// buffer. The 8-bit RGBA type falls under the default.
size_t ImagePixelBytes(ImageType type)
{
    switch (type) {
    case IMAGE_TYPE_RGBA32F: return 16;
    case IMAGE_TYPE_R32F: return 4;
    case IMAGE_TYPE_RG32F: return 8;
    default: return 4;
    }
}

/// Destination memory of `width` x `height` pixels of `bytesPerPixel`,
/// filled with a marker and followed by guard bytes that no conversion may
/// reach.
struct GuardedBuffer {
    // `bytes` is sized from `size`, which works because `size` is declared first and so
    // initialised first. A 4 x 3 buffer at 16 bytes per pixel gives size 192 and 256 bytes in all.
    GuardedBuffer(uint32_t width, uint32_t height, uint32_t bytesPerPixel)
        : size(size_t(width) * height * bytesPerPixel), bytes(size + kGuardBytes, kUntouched)
    {
    }
    unsigned char* Pixels() { return bytes.data(); }
    // Starts at `size`, the first byte after the last pixel, so it says nothing about the pixels
    // themselves.
    bool GuardIntact() const
    {
        for (size_t i = size; i < bytes.size(); ++i)
            if (bytes[i] != kUntouched) return false;
        return true;
    }
    // Covers the pixels and the guard together, so a test that expects no write at all needs just
    // this one check.
    bool Untouched() const
    {
        for (unsigned char b : bytes)
            if (b != kUntouched) return false;
        return true;
    }

    // Pixel bytes without the guard. Keep it declared above `bytes`, whose initialiser reads it.
    size_t size;
    std::vector<unsigned char> bytes;
};

/// The source column (or row) a destination column reads: a smaller image
/// repeats its pixels evenly, a larger one gives its first ones.
uint32_t SourceIndex(uint32_t destination, uint32_t image, uint32_t buffer)
{
    // Five columns into twelve give 0 0 0 1 1 2 2 2 3 3 4 4: column 5 reads 5 * 5 / 12 = 2. The
    // product is taken in 64 bits so that large sizes cannot overflow before the division. Width
    // and height are mapped separately, so an image may be repeated in one direction and cut in
    // the other.
    return image < buffer ? uint32_t(uint64_t(destination) * image / buffer) : destination;
}

/// The destination bytes one source pixel converts into, for the layouts
/// that convert without noise or lookups.
std::vector<unsigned char> Converted(int format, ImageType type, unsigned char const* source)
{
    // For layouts where the destination is the leading bytes of the source pixel, so further
    // channels are simply dropped.
    const auto prefix = [source](size_t n) { return std::vector<unsigned char>(source, source + n); };
    // Expands the leading 8-bit channels to floats; memcpy puts each float's bytes into the vector
    // without an alignment or aliasing problem.
    const auto floats = [source](int channels) {
        std::vector<unsigned char> out(size_t(channels) * 4);
        for (int c = 0; c < channels; ++c) {
            const float f = float(source[c]) * kByteToFloat;
            std::memcpy(out.data() + 4 * c, &f, 4);
        }
        return out;
    };
    // The same destination can need two rules. Format 14 from 8-bit RGBA becomes three computed
    // floats, while from float RGBA it is the first 12 of the 16 source bytes, alpha left out.
    // Format 12 takes 4 bytes, which for a float pair is its first float.
    switch (format) {
    case 3: return prefix(4);
    case 12: return prefix(4);
    case 13: return prefix(8);
    case 14: return type == IMAGE_TYPE_RGBA8 ? floats(3) : prefix(12);
    case 15: return type == IMAGE_TYPE_RGBA8 ? floats(4) : prefix(16);
    }
    // A table row with a format not handled above fails with this message; the empty vector then
    // also differs from the written pixel, so such a row cannot pass by accident.
    ADD_FAILURE() << "no expectation for format " << format;
    return {};
}

// One row of the conversion table. The image and buffer sizes are independent, and `flip` refers
// to the buffer: its first row then shows the bottom of the part of the image that is used for
// scaling or cutting.
struct ConversionCase {
    const char* name;
    int format;
    ImageType type;
    uint32_t imageWidth, imageHeight;
    uint32_t width, height;
    bool flip;
};

TEST(OutputSceneRenderPassConversion, EveryDestinationPixelReadsItsSourcePixel)
{
    // The rows combine equal, smaller and larger images with both flip settings, then go through
    // the layouts. Uneven ratios such as 5 x 3 into 12 x 7 matter because a repeat count rounded
    // to a whole number would pass the even cases and fail there.
    const ConversionCase cases[] = {
        {"float RGBA of the buffer's size: whole rows", 15, IMAGE_TYPE_RGBA32F, 8, 4, 8, 4, false},
        {"float RGBA of the buffer's size, flipped", 15, IMAGE_TYPE_RGBA32F, 8, 4, 8, 4, true},
        {"float RGBA enlarged by an uneven ratio", 15, IMAGE_TYPE_RGBA32F, 5, 3, 12, 7, false},
        {"float RGBA enlarged by an uneven ratio, flipped", 15, IMAGE_TYPE_RGBA32F, 5, 3, 12, 7, true},
        {"a larger image gives its top-left part", 15, IMAGE_TYPE_RGBA32F, 9, 7, 4, 3, false},
        {"a larger image gives its bottom-left part flipped", 15, IMAGE_TYPE_RGBA32F, 9, 7, 4, 3, true},
        {"wider and lower than the buffer", 15, IMAGE_TYPE_RGBA32F, 9, 2, 4, 5, true},
        {"480 x 270 into 1920 x 1080: 4 x 4 blocks, flipped", 3, IMAGE_TYPE_RGBA8, 480, 270, 1920, 1080, true},
        {"8-bit RGBA into UNorm8Vec4", 3, IMAGE_TYPE_RGBA8, 4, 3, 4, 3, false},
        {"8-bit RGBA into float RGBA", 15, IMAGE_TYPE_RGBA8, 3, 2, 6, 4, false},
        {"8-bit RGBA into float RGB", 14, IMAGE_TYPE_RGBA8, 3, 2, 3, 2, true},
        {"float RGBA into float RGB", 14, IMAGE_TYPE_RGBA32F, 4, 3, 4, 3, false},
        {"one float into Float32", 12, IMAGE_TYPE_R32F, 4, 3, 4, 3, true},
        {"a float pair's first into Float32", 12, IMAGE_TYPE_RG32F, 4, 3, 8, 6, false},
        {"a float pair into Float32Vec2", 13, IMAGE_TYPE_RG32F, 4, 3, 4, 3, true},
    };
    for (ConversionCase const& c : cases) {
        SCOPED_TRACE(c.name);
        const Quorel::Testing::OwnedImage image =
            Quorel::Testing::makeImage(c.type, c.imageWidth, c.imageHeight, Quorel::RENDER_PASS_BEAUTY);
        const uint32_t bytesPerPixel = SceneRenderPassBuffer::BytesPerPixel(Format(c.format));
        GuardedBuffer memory(c.width, c.height, bytesPerPixel);
        OutputSceneRenderPass pass(nullptr, 1, c.width, c.height, Quorel::RENDER_PASS_BEAUTY, Quorel::P_UNKNOWN,
                                   Quorel::NT_UNKNOWN, -1);
        // The last argument is the owner key under which the pass files the buffer; the pixel
        // address serves because it is unique to this case.
        pass.SetPassBuffer(nullptr, memory.Pixels(), Format(c.format), c.width, c.height, c.flip, "out",
                           memory.Pixels());
        pass.UpdatePixels(image.pixels.data(), c.imageWidth, c.imageHeight, c.type);

        const size_t sourceBytes = ImagePixelBytes(c.type);
        // Stops after three wrong pixels. The 1920 x 1080 case has over two million, and a broken
        // conversion would otherwise report each of them.
        int mismatches = 0;
        for (uint32_t y = 0; y < c.height && mismatches < 3; ++y) {
            const uint32_t row = SourceIndex(y, c.imageHeight, c.height);
            // The flip is applied after scaling, and counts from the bottom of the whole image.
            // With 9 x 2 into 4 x 5, buffer rows 0 to 4 map to 0 0 0 1 1 and then to image rows 1
            // 1 1 0 0. With 9 x 7 into 4 x 3, they map to image rows 6, 5 and 4, the bottom part.
            const uint32_t imageRow = c.flip ? c.imageHeight - 1 - row : row;
            for (uint32_t x = 0; x < c.width && mismatches < 3; ++x) {
                // The source offset steps by the image's width and pixel size, the destination
                // offset below by the buffer's. Mixing the two would still work for equal sizes
                // and layouts.
                unsigned char const* source =
                    image.pixels.data() + (size_t(imageRow) * c.imageWidth + SourceIndex(x, c.imageWidth, c.width)) *
                                              sourceBytes;
                unsigned char const* written = memory.Pixels() + (size_t(y) * c.width + x) * bytesPerPixel;
                const std::vector<unsigned char> bytes(written, written + bytesPerPixel);
                if (Converted(c.format, c.type, source) != bytes) {
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
                    ++mismatches;
                }
            }
        }
        EXPECT_TRUE(memory.GuardIntact());
        EXPECT_EQ(pass.UpdateCounter(), 1u);
    }
}

// The size defaults let most rows name just a format and a type; the two rows with an empty image
// override them.
struct UnchangedCase {
    const char* name;
    int format;
    ImageType type;
    uint32_t imageWidth = 4, imageHeight = 3;
};

TEST(OutputSceneRenderPassConversion, FormatsAndImagesWithoutAConversionKeepTheBuffer)
{
    // Three reasons for doing nothing are mixed here: a destination format that takes no colour, a
    // source type that does not fit the format, and an image with no columns or no rows.
    const UnchangedCase cases[] = {
        {"Int32 (24)", 24, IMAGE_TYPE_RGBA32F},
        {"instance ids (29)", 29, IMAGE_TYPE_RGBA8},
        {"element ids (30)", 30, IMAGE_TYPE_RGBA8},
        {"8-bit RGBA into Float32", 12, IMAGE_TYPE_RGBA8},
        {"one float into float RGBA", 15, IMAGE_TYPE_R32F},
        {"image type 1", 15, Quorel::IMAGE_TYPE_RGBA8_B},
        {"image type 4", 15, Quorel::IMAGE_TYPE_RGBA8_C},
        {"image type 7", 15, static_cast<ImageType>(7)},
        {"an image without columns", 15, IMAGE_TYPE_RGBA32F, 0, 3},
        {"an image without rows", 15, IMAGE_TYPE_RGBA32F, 4, 0},
        {"the five-byte format (33)", 33, IMAGE_TYPE_RGBA32F},
    };
    for (UnchangedCase const& c : cases) {
        SCOPED_TRACE(c.name);
        // Room for the largest source image, whatever its type claims.
        const std::vector<unsigned char> image(size_t(4) * 3 * 16, 0x11);
        const uint32_t bytesPerPixel = SceneRenderPassBuffer::BytesPerPixel(Format(c.format));
        GuardedBuffer memory(4, 3, bytesPerPixel);
        OutputSceneRenderPass pass(nullptr, 1, 4, 3, Quorel::RENDER_PASS_BEAUTY, Quorel::P_UNKNOWN,
                                   Quorel::NT_UNKNOWN, -1);
        pass.SetPassBuffer(nullptr, memory.Pixels(), Format(c.format), 4, 3, false, "out", memory.Pixels());
        pass.UpdatePixels(image.data(), c.imageWidth, c.imageHeight, c.type);
        // The image is all 0x11, so even a single copied byte would break the marker.
        EXPECT_TRUE(memory.Untouched());
        EXPECT_EQ(pass.UpdateCounter(), 1u) << "every delivered image counts";
    }

    OutputSceneRenderPass pass(nullptr, 1, 4, 3, Quorel::RENDER_PASS_BEAUTY, Quorel::P_UNKNOWN, Quorel::NT_UNKNOWN,
                               -1);
    // A buffer may be bound without memory. There is no expectation for this part: it passes when
    // the update below returns normally.
    pass.SetPassBuffer(nullptr, nullptr, Format(15), 4, 3, false, "no memory", nullptr);
    const Quorel::Testing::OwnedImage image =
        Quorel::Testing::makeImage(IMAGE_TYPE_RGBA32F, 4, 3, Quorel::RENDER_PASS_BEAUTY);
    pass.UpdatePixels(image.pixels.data(), 4, 3, IMAGE_TYPE_RGBA32F);
}

TEST(OutputSceneRenderPassConversion, FloatColourIntoBytesIsDitheredByPosition)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Pixels 0 and 3 hold the same colour, so a difference between their results can come only
    // from where they lie in the buffer.
    const std::vector<float> rgba = {
        0.5f, 0.5f, 0.5f, 1.0f,  // pixel 0
        0.5f, 0.5f, 0.5f, 0.0f,  // transparent
        2.0f, -1.0f, nan, 1.0f,  // beyond the range, and no number
        0.5f, 0.5f, 0.5f, 1.0f,  // pixel 3
        0.5f, 0.5f, 0.5f, nan,   // alpha no number
    };
    GuardedBuffer memory(5, 1, 4);
    OutputSceneRenderPass pass(nullptr, 1, 5, 1, Quorel::RENDER_PASS_BEAUTY, Quorel::P_UNKNOWN, Quorel::NT_UNKNOWN,
                               -1);
    pass.SetPassBuffer(nullptr, memory.Pixels(), Format(3), 5, 1, false, "out", memory.Pixels());
    pass.UpdatePixels(reinterpret_cast<unsigned char const*>(rgba.data()), 5, 1, IMAGE_TYPE_RGBA32F);

    const auto pixel = [&](int i) {
        unsigned char const* p = memory.Pixels() + 4 * i;
        return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    // 0.5 * 255 is 127.5, and the dither decides which way it goes: up to 128 here at x = 0, down
    // to 127 for the same colour at x = 3.
    EXPECT_EQ(pixel(0), (std::vector<int>{128, 128, 128, 255}));
    // An alpha of 0 clears the colour too, although the source still has 0.5 in it.
    EXPECT_EQ(pixel(1), (std::vector<int>{0, 0, 0, 0}));
    // 2.0 is limited to 255, while -1.0 and NaN become 0. The exact values show that the dither
    // does not push a limited channel past either end.
    EXPECT_EQ(pixel(2), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(pixel(3), (std::vector<int>{127, 127, 127, 255}));
    // NaN in alpha is treated like an alpha of 0, so the whole pixel is cleared.
    EXPECT_EQ(pixel(4), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_TRUE(memory.GuardIntact());

    // A repeated row is dithered where it lands, as a row of its own is.
    const std::vector<float> greys(16 * 4 * 4, 0.3f); // 16 x 4 pixels
    std::vector<unsigned char> enlarged(16 * 4 * 4), whole(16 * 4 * 4);
    OutputSceneRenderPass rows(nullptr, 1, 16, 4, Quorel::RENDER_PASS_BEAUTY, Quorel::P_UNKNOWN, Quorel::NT_UNKNOWN,
                               -1);
    // Both bindings use &rows as their key, so the second one re-points the same buffer. The
    // second image therefore goes to `whole` alone and leaves `enlarged` as the first image made
    // it.
    rows.SetPassBuffer(nullptr, enlarged.data(), Format(3), 16, 4, false, "enlarged", &rows);
    // Declares a 16 x 1 image, so the first 64 floats of `greys` are its whole content and the
    // pass repeats that row four times.
    rows.UpdatePixels(reinterpret_cast<unsigned char const*>(greys.data()), 16, 1, IMAGE_TYPE_RGBA32F);
    rows.SetPassBuffer(nullptr, whole.data(), Format(3), 16, 4, false, "enlarged", &rows);
    rows.UpdatePixels(reinterpret_cast<unsigned char const*>(greys.data()), 16, 4, IMAGE_TYPE_RGBA32F);
    EXPECT_EQ(enlarged, whole);
    // Compares the first two rows, 16 pixels or 64 bytes each. If they were equal, the check above
    // would also pass with a pattern that ignores the row, or with no dither at all.
    EXPECT_NE(std::vector<unsigned char>(whole.begin(), whole.begin() + 64),
              std::vector<unsigned char>(whole.begin() + 64, whole.begin() + 128));
}

TEST(OutputSceneRenderPass, BuffersAreTheirOwnersAndTakeTheSizeOfTheirMemory)
{
    OutputSceneRenderPass pass(nullptr, 1, 100, 100, Quorel::RENDER_PASS_BEAUTY, Quorel::P_UNKNOWN,
                               Quorel::NT_UNKNOWN, -1);
    // Nothing but the addresses of these two is used, as owner keys.
    int owner = 0, other = 0;
    std::vector<unsigned char> a(100 * 100 * 16), b(50 * 50 * 4);
    OutputSceneRenderPassBuffer* buffer =
        pass.SetPassBuffer(nullptr, a.data(), Format(15), 100, 100, false, "color", &owner);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->Key(), &owner);
    // The key decides, not the name: the same pointer comes back with new memory, format, size and
    // flip, but it keeps the name it was first given, as the checks below show.
    EXPECT_EQ(pass.SetPassBuffer(nullptr, b.data(), Format(31), 50, 50, true, "C", &owner), buffer)
        << "the same owner under another name re-points its buffer";
    EXPECT_EQ(pass.Buffers().size(), 1u);
    EXPECT_EQ(buffer->Name(), "color");
    EXPECT_EQ(buffer->Pixels(), b.data());
    EXPECT_EQ(buffer->Format(), Format(31));
    EXPECT_EQ(buffer->BytesPerPixel(), 4u);
    EXPECT_EQ(buffer->Width(), 50u);
    EXPECT_EQ(buffer->Height(), 50u);
    EXPECT_TRUE(buffer->Flip());

    // Same name and format as the first binding but a different key, so a second buffer is added
    // beside the first.
    OutputSceneRenderPassBuffer* second =
        pass.SetPassBuffer(nullptr, a.data(), Format(15), 100, 100, false, "color", &other);
    EXPECT_NE(second, buffer) << "another owner of the same AOV gets its own buffer";
    EXPECT_EQ(pass.Buffers().size(), 2u);
    EXPECT_EQ(pass.FindPassBuffer(&other), second);

    // The result does not tell whether something was deleted. It is false while the pass still has
    // another buffer, false again for an owner that is not bound, and true once the last buffer
    // has gone.
    EXPECT_FALSE(pass.DeleteRenderPassBuffer(&owner));
    EXPECT_EQ(pass.FindPassBuffer(&owner), nullptr);
    EXPECT_EQ(pass.FindPassBuffer(&other), second) << "only the owner's buffer goes";
    EXPECT_FALSE(pass.DeleteRenderPassBuffer(&owner)) << "an unbound owner changes nothing";
    EXPECT_TRUE(pass.DeleteRenderPassBuffer(&other));
}

// ---- through the output scene: delivery, ids and depth ------------------------------

class OutputSceneDelivery : public OutputSceneTest {
protected:
    void SetUp() override
    {
        OutputSceneTest::SetUp();
        // The scene has to exist before the camera, which takes a pointer to it.
        m_scene = std::make_unique<OutputScene>();
        m_camera = new OutputSceneCamera(m_scene.get()); // owned by the camera registry
        m_scene->SetCamera(m_camera);
    }

    /// Binds `memory` as buffer `name` of pass `id`.
    OutputSceneRenderPass* BindMemory(GuardedBuffer& memory, std::string const& name, Quorel::RenderPassId id,
                                      int format, uint32_t width, uint32_t height)
    {
        // AddRenderPass returns the pass through this reference. Binding a second buffer to the
        // same pass id yields the same pass, which the two-buffer test relies on. No flip is
        // passed, as the scene's buffers are flipped.
        OutputSceneRenderPass* pass = nullptr;
        m_scene->AddRenderPass(pass, memory.Pixels(), width, height, Format(format), name, id, Quorel::P_UNKNOWN,
                               Quorel::NT_UNKNOWN, -1, memory.Pixels());
        return pass;
    }

    /// Delivers one image of `values` (channels per pixel by `type`).
    static void DeliverFloats(Quorel::RenderPassId id, ImageType type, uint32_t width, uint32_t height,
                              std::vector<float> const& values)
    {
        // `values` must hold width * height * channels floats for the given type; nothing here
        // checks it. The image reaches passes by `id`, so the function needs no scene.
        Quorel::Testing::OwnedImage image;
        image.image = {type, width, height, nullptr, id, 1, 16, 1};
        image.pixels.resize(values.size() * 4);
        std::memcpy(image.pixels.data(), values.data(), image.pixels.size());
        Quorel::Testing::deliverImages({image.record()});
    }

    static std::vector<int32_t> Ints(GuardedBuffer& memory, size_t count)
    {
        // Copies the bytes out rather than casting the pointer, as the memory is a plain byte
        // array. `count` must stay within the buffer.
        std::vector<int32_t> out(count);
        std::memcpy(out.data(), memory.Pixels(), count * 4);
        return out;
    }
    static std::vector<float> Floats(GuardedBuffer& memory, size_t count)
    {
        std::vector<float> out(count);
        std::memcpy(out.data(), memory.Pixels(), count * 4);
        return out;
    }

    // Not owned here, so the fixture must not delete it.
    OutputSceneCamera* m_camera = nullptr;
};

TEST_F(OutputSceneDelivery, TwoBuffersOfOnePassEachGetAWholeImage)
{
    // The image will be 100 x 100, so the small buffer gets a 50 x 50 part of it, not a
    // scaled-down picture.
    GuardedBuffer large(100, 100, 16), small(50, 50, 16);
    OutputSceneRenderPass* pass = BindMemory(large, "color", Quorel::RENDER_PASS_BEAUTY, 15, 100, 100);
    EXPECT_EQ(BindMemory(small, "preview", Quorel::RENDER_PASS_BEAUTY, 15, 50, 50), pass);
    const Quorel::Testing::OwnedImage image =
        Quorel::Testing::makeImage(IMAGE_TYPE_RGBA32F, 100, 100, Quorel::RENDER_PASS_BEAUTY);
    Quorel::Testing::deliverImages({image.record()});

    // The scene's buffers are flipped: buffer row y is image row 99 - y.
    const auto imagePixel = [&](uint32_t x, uint32_t y) { return image.pixels.data() + (size_t(y) * 100 + x) * 16; };
    EXPECT_EQ(std::memcmp(large.Pixels() + (size_t(99) * 100 + 99) * 16, imagePixel(99, 0), 16), 0);
    EXPECT_EQ(std::memcmp(small.Pixels(), imagePixel(0, 99), 16), 0);
    // Buffer pixel (49, 49) comes from image row 99 - 49 = 50. The buffer offset steps by 50
    // pixels a row and the image offset by 100, so using one row length for both would fail here.
    EXPECT_EQ(std::memcmp(small.Pixels() + (size_t(49) * 50 + 49) * 16, imagePixel(49, 50), 16), 0)
        << "the smaller buffer's last pixel holds the image, with its own row length";
    EXPECT_TRUE(large.GuardIntact());
    EXPECT_TRUE(small.GuardIntact());
    // The counter goes by delivered images: one image written to two buffers still counts once.
    EXPECT_EQ(pass->UpdateCounter(), 1u);
}

TEST_F(OutputSceneDelivery, ColourCodedIdsBecomeThePrimIdsOfTheSnapshot)
{
    // Set before StartRenderPasses and before any image, since the expected ids come from the list
    // as it stood then. Indexes count from 1: index 1 is 101 and index 8 is 108, while 0 stands
    // for no object.
    m_scene->builtPrimIds = {101, 102, 103, 104, 105, 106, 107, 108};
    m_scene->StartRenderPasses();
    GuardedBuffer bytes(6, 1, 4), floats(4, 1, 4);
    BindMemory(bytes, "primId", Quorel::RENDER_PASS_OBJECT_ID, 28, 6, 1);
    // The pass id is just a free slot for a second image. Format 28 is what asks for prim ids,
    // here from float colour instead of bytes.
    BindMemory(floats, "primIdFloat", Quorel::RENDER_PASS_Z_DEPTH, 28, 4, 1);

    Quorel::Testing::OwnedImage image;
    image.image = {IMAGE_TYPE_RGBA8, 6, 1, nullptr, Quorel::RENDER_PASS_OBJECT_ID, 1, 16, 1};
    image.pixels = {128, 0, 0, 255,  0, 128, 0, 255,  64, 0, 0, 255,
                    0,   0, 0, 255,  0, 64,  0, 255,  255, 255, 255, 255};
    Quorel::Testing::deliverImages({image.record()});
    EXPECT_EQ(Ints(bytes, 6), (std::vector<int32_t>{101, 102, 108, -1, -1, -1}))
        << "r 128 is index 1, g 128 index 2, r 64 index 8; black and indexes beyond the snapshot give -1";

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 128 / 255 must come back as exactly 128 to give index 1 and so 101. In the third pixel the
    // NaN red counts as 0 and green 128 gives index 2, so 102. The second pixel's 3.0 becomes 255,
    // whose index lies past the eight ids, and the last pixel is black.
    DeliverFloats(Quorel::RENDER_PASS_Z_DEPTH, IMAGE_TYPE_RGBA32F, 4, 1,
                  {128 / 255.0f, 0, 0, 1,  3.0f, 0, 0, 1,  nan, 128 / 255.0f, 0, 1,  -2.0f, 0, 0, 1});
    EXPECT_EQ(Ints(floats, 4), (std::vector<int32_t>{101, -1, 102, -1}))
        << "channels above 1 read as 255, NaN and negatives as 0";
    EXPECT_TRUE(bytes.GuardIntact());
    EXPECT_TRUE(floats.GuardIntact());
}

TEST_F(OutputSceneDelivery, DepthIsTheProjectionsClipDepthFromZeroAtNearToOneAtFar)
{
    // A perspective projection with near 1 and far 100, as the host makes it
    // (row vectors: z and w in the third and fourth columns).
    constexpr double n = 1.0, f = 100.0;
    SceneMatrix projection;
    // At distance d this matrix gives a clip depth of (101 d - 200) / (99 d): -1 at d = 1, 1/99 at
    // d = 2 and 1 at d = 100. Format 31 stores that mapped from -1..1 to 0..1.
    projection(2, 2) = -(f + n) / (f - n);
    projection(2, 3) = -1.0;
    projection(3, 2) = -2.0 * f * n / (f - n);
    projection(3, 3) = 0.0;
    m_camera->SetProjection(projection);
    m_scene->StartRenderPasses();

    GuardedBuffer depth(9, 1, 4), pair(2, 1, 4), cameraDepth(1, 1, 4);
    BindMemory(depth, "depth", Quorel::RENDER_PASS_Z_DEPTH, 31, 9, 1);
    BindMemory(pair, "depthPair", Quorel::RENDER_PASS_OBJECT_ID, 31, 2, 1);
    BindMemory(cameraDepth, "cameraDepth", Quorel::RENDER_PASS_BEAUTY, 32, 1, 1);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The renderer's Z depth is the distance over its Z-depth maximum, 5.
    DeliverFloats(Quorel::RENDER_PASS_Z_DEPTH, IMAGE_TYPE_R32F, 9, 1,
                  {0.2f, 20, 0.4f, 0, -0.6f, nan, inf, 30, 19.998f});
    // The 7s are decoys: read as distances they would change both results.
    DeliverFloats(Quorel::RENDER_PASS_OBJECT_ID, IMAGE_TYPE_RG32F, 2, 1, {0.4f, 7, 0, 7});
    DeliverFloats(Quorel::RENDER_PASS_BEAUTY, IMAGE_TYPE_R32F, 1, 1, {2});

    const std::vector<float> d = Floats(depth, 9);
    EXPECT_NEAR(d[0], 0.0f, 1e-6f) << "near";
    EXPECT_EQ(d[1], 1.0f) << "far";
    // At twice the near distance clip z is 1/99.
    EXPECT_NEAR(d[2], (1.0f / 99.0f + 1.0f) / 2.0f, 1e-6f);
    for (int i : {3, 4, 5, 6, 7}) EXPECT_EQ(d[i], 1.0f) << "a miss, pixel " << i;
    // 99.99 lies just inside the far plane and must stay below 1, so a hit there can still be told
    // from a miss.
    EXPECT_GT(d[8], 0.99f);
    EXPECT_LT(d[8], 1.0f);
    EXPECT_EQ(Floats(pair, 2)[1], 1.0f) << "the pair's first float is the distance";
    EXPECT_NEAR(Floats(pair, 2)[0], d[2], 1e-7f);
    // Format 32 differs twice from format 31: the delivered 2 is already the distance, with no
    // factor of 5, and the result is the clip depth 1/99 itself, not moved into 0..1.
    EXPECT_NEAR(Floats(cameraDepth, 1)[0], 1.0f / 99.0f, 1e-6f);
    EXPECT_TRUE(depth.GuardIntact());
}

TEST_F(OutputSceneDelivery, AMissAtAFarClipAMillionTimesTheNearOneIsFar)
{
    // The hosts' default clipping range, 1 to 1e6.
    constexpr double n = 1.0, f = 1e6;
    SceneMatrix projection;
    projection(2, 2) = -(f + n) / (f - n);
    projection(2, 3) = -1.0;
    projection(3, 2) = -2.0 * f * n / (f - n);
    projection(3, 3) = 0.0;
    m_camera->SetProjection(projection);
    m_scene->StartRenderPasses();

    GuardedBuffer depth(3, 1, 4);
    BindMemory(depth, "depth", Quorel::RENDER_PASS_Z_DEPTH, 31, 3, 1);
    // The distances are 1e6, 1 and 1e5. The last has a depth of about 0.99999, so rounding values
    // near the far plane up to 1 would break the check on d[2].
    DeliverFloats(Quorel::RENDER_PASS_Z_DEPTH, IMAGE_TYPE_R32F, 3, 1, {2e5f, 0.2f, 2e4f});
    const std::vector<float> d = Floats(depth, 3);
    EXPECT_EQ(d[0], 1.0f) << "the renderer's miss, at the far clip (over the Z-depth maximum)";
    EXPECT_NEAR(d[1], 0.0f, 1e-6f);
    EXPECT_GT(d[2], 0.99f);
    EXPECT_LT(d[2], 1.0f);

    // A Z-depth maximum of the pass's own scales the renderer's values.
    const float maximum = 10.0f;
    // The setting is added after the pass was started and applies to the next delivery without
    // another StartRenderPasses.
    m_scene->GetRenderPass(Quorel::RENDER_PASS_Z_DEPTH)->NodeSettings().AddNodeSetting("P_Z_DEPTH_MAX", Quorel::AT_FLOAT,
                                                                                        &maximum, 1);
    // With a maximum of 10, 1e5 is the far distance 1e6 and 0.1 the near distance 1. With 5 the
    // first would be 5e5, which stays just below 1.
    DeliverFloats(Quorel::RENDER_PASS_Z_DEPTH, IMAGE_TYPE_R32F, 3, 1, {1e5f, 0.1f, 0.0f});
    EXPECT_EQ(Floats(depth, 3)[0], 1.0f);
    EXPECT_NEAR(Floats(depth, 3)[1], 0.0f, 1e-6f);
}

// ---- AOV nodes -------------------------------------------------------------------------

class OutputSceneRenderPassAov : public NodeGraphTest {};

TEST_F(OutputSceneRenderPassAov, PassesWithoutAnAovNodeLeaveTheirPinToTheNext)
{
    OutputScene scene;
    OutputSceneRenderPass* pass = nullptr;
    std::vector<unsigned char> memory(4 * 4 * 16);
    // `pass` is captured by reference and overwritten by each call, so the returned pointer has to
    // be kept, as `matte` is, when that pass is needed later.
    const auto bind = [&](char const* name, Quorel::RenderPassId id, Quorel::NodeType type, int subType) {
        scene.AddRenderPass(pass, memory.data(), 4, 4, Format(15), name, id, Quorel::P_UNKNOWN, type, subType,
                            memory.data());
        return pass;
    };
    bind("diffuse", static_cast<Quorel::RenderPassId>(1), Quorel::NT_AOV_DIFFUSE, -1);
    bind("color", Quorel::RENDER_PASS_BEAUTY, Quorel::NT_UNKNOWN, -1);
    OutputSceneRenderPass* matte = bind("matte", static_cast<Quorel::RenderPassId>(2), Quorel::NT_AOV_CRYPTOMATTE, 4);
    const bool off = false;
    // Added before the build, because BuildRenderPasses carries the pass's settings over to its
    // AOV node.
    matte->NodeSettings().AddNodeSetting("P_ENABLED", Quorel::AT_BOOL, &off, 1);

    Quorel::ApiNode* target = Make(Quorel::NT_RENDERTARGET);
    Quorel::ApiNode* group = target->connectedNode(Quorel::P_RENDER_PASSES);
    ASSERT_NE(group, nullptr);
    scene.RenderTarget().BuildRenderPasses(Graph(), target, false);

    EXPECT_EQ(Quorel::Testing::attribute(group, Quorel::A_AOV_COUNT)->get<int>(), 2);
    // The AOV pins follow the group's static pins. The colour pass has no AOV type and takes none,
    // so the matte, bound third, sits at first + 1 and the count is 2.
    const uint32_t first = group->staticPinCount();
    ASSERT_EQ(group->pinCount(), first + 2);
    EXPECT_EQ(group->connectedNodeIx(first)->type(), Quorel::NT_AOV_DIFFUSE);
    Quorel::ApiNode const* matteNode = group->connectedNodeIx(first + 1);
    ASSERT_NE(matteNode, nullptr);
    EXPECT_EQ(matteNode->type(), Quorel::NT_AOV_CRYPTOMATTE);
    EXPECT_EQ(Quorel::Testing::pinValue(matteNode, Quorel::P_SUB_TYPE)->get<int>(), 4);
    EXPECT_EQ(Quorel::Testing::pinValue(matteNode, Quorel::P_ENABLED)->get<bool>(), false) << "the pass's settings";
    // The diffuse pass was bound with sub-type -1, which means that no such value is written,
    // unlike the matte's 4.
    EXPECT_FALSE(Quorel::Testing::pinValue(group->connectedNodeIx(first), Quorel::P_SUB_TYPE).has_value());
    target->destroy();
}

} // namespace
