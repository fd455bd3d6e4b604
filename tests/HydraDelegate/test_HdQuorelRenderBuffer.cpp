// Render buffers: what allocation and clearing leave in the memory, and that
// a bound buffer's memory is written only while it is bound: reallocating or
// releasing it detaches every pass buffer writing into it, and the next
// frame binds it again.

#include "HydraFrameTest.h"

#include "QuorelOutputScene/OutputSceneRenderPass.h"

#include "pxr/base/gf/half.h"

#include <gmock/gmock.h>

#include <cstring>

namespace {

using testing::Each;

// Copies the whole pixel memory out as raw bytes, so formats of different types compare in one
// way. The size covers one slice, width times height times the bytes of a pixel, and the cast to
// size_t comes first so that the product is computed at that width. Unallocated memory maps to
// null and gives an empty vector.
std::vector<uint8_t> Bytes(HdQuorelRenderBuffer& buffer)
{
    const size_t size = size_t(buffer.GetWidth()) * buffer.GetHeight() * HdDataSizeOfFormat(buffer.GetFormat());
    const auto* pixels = static_cast<const uint8_t*>(buffer.Map());
    return pixels ? std::vector<uint8_t>(pixels, pixels + size) : std::vector<uint8_t>();
}

// Lays out expected values as they stand in memory, in the machine's own byte order, so they can
// be compared with what Bytes returns. T is deduced from the list and sets the bytes per value: a
// float literal gives four, the bits of a GfHalf give two.
template <class T>
std::vector<uint8_t> BytesOf(std::initializer_list<T> values)
{
    std::vector<uint8_t> bytes(values.size() * sizeof(T));
    std::memcpy(bytes.data(), values.begin(), bytes.size());
    return bytes;
}

// ---- the buffer on its own ---------------------------------------------------------

TEST(HdQuorelRenderBuffer, AllocationFillsTheMemoryByFormat)
{
    // One format and the bytes a single pixel must hold straight after allocation. One-component
    // floats and integers start at -1, the vector formats listed here at zero.
    struct Case {
        const char* name;
        HdFormat format;
        std::vector<uint8_t> pixel;
    };
    const Case cases[] = {
        {"Float32", HdFormatFloat32, BytesOf({-1.0f})},
        {"Int32", HdFormatInt32, BytesOf({-1})},
        {"Float32Vec4", HdFormatFloat32Vec4, std::vector<uint8_t>(16, 0)},
        {"UNorm8Vec4", HdFormatUNorm8Vec4, std::vector<uint8_t>(4, 0)},
        {"Int32Vec2", HdFormatInt32Vec2, std::vector<uint8_t>(8, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HdQuorelRenderBuffer buffer(SdfPath("/b"));
        // Multisampling is requested here only so that the flag can be read back below.
        ASSERT_TRUE(buffer.Allocate(GfVec3i(3, 2, 1), c.format, true));
        EXPECT_EQ(buffer.GetWidth(), 3u);
        EXPECT_EQ(buffer.GetHeight(), 2u);
        EXPECT_EQ(buffer.GetDepth(), 1u);
        EXPECT_EQ(buffer.GetFormat(), c.format);
        EXPECT_TRUE(buffer.IsMultiSampled());
        EXPECT_FALSE(buffer.IsConverged());
        std::vector<uint8_t> expected;
        // A 3 x 2 buffer has six pixels, so the expected pixel is repeated six times: 24 bytes for
        // Float32, 96 for Float32Vec4.
        for (int i = 0; i < 6; ++i)
            expected.insert(expected.end(), c.pixel.begin(), c.pixel.end());
        EXPECT_EQ(Bytes(buffer), expected);
    }
}

// Clear takes a count and an array of components and writes the converted pixel over the whole
// buffer. The count may be smaller than the number of components in the format.
TEST(HdQuorelRenderBuffer, ClearingConvertsEachComponentToItsFormat)
{
    struct Case {
        const char* name;
        HdFormat format;
        std::vector<float> values;
        std::vector<uint8_t> pixel;
    };
    // Normalized formats scale and then cut towards zero: 0.5 * 255 = 127.5 gives 127, 0.25 * 255
    // = 63.75 gives 63, and -0.5 * 127 = -63.5 gives -63. The two Float32UInt8 rows differ only in
    // their values: 7.0 leaves the pixel as it was, while zeros wipe all eight bytes.
    const Case cases[] = {
        {"unsigned bytes are truncated", HdFormatUNorm8Vec4, {0.5f, 1.0f, 0.0f, 0.25f}, {127, 255, 0, 63}},
        {"signed bytes", HdFormatSNorm8Vec2, {-0.5f, 1.0f}, {uint8_t(-63), 127}},
        {"halves", HdFormatFloat16Vec2, {1.0f, 0.5f}, BytesOf({GfHalf(1.0f).bits(), GfHalf(0.5f).bits()})},
        {"missing components are zero", HdFormatFloat32Vec3, {1.0f, 2.0f}, BytesOf({1.0f, 2.0f, 0.0f})},
        {"integers are truncated", HdFormatInt32, {3.7f}, BytesOf({3})},
        {"depth-stencil values are left", HdFormatFloat32UInt8, {7.0f}, std::vector<uint8_t>(8, 0x5a)},
        {"all zeros clear every byte", HdFormatFloat32UInt8, {0.0f, 0.0f}, std::vector<uint8_t>(8, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HdQuorelRenderBuffer buffer(SdfPath("/b"));
        ASSERT_TRUE(buffer.Allocate(GfVec3i(5, 1, 1), c.format, false));
        // The pattern makes untouched bytes visible. Without it, a component that Clear skipped
        // could still hold the zero from allocation and pass for a cleared one.
        std::memset(buffer.Map(), 0x5a, HdDataSizeOfFormat(c.format) * 5);
        buffer.Clear(c.values.size(), c.values.data());
        std::vector<uint8_t> expected;
        for (int i = 0; i < 5; ++i)
            expected.insert(expected.end(), c.pixel.begin(), c.pixel.end());
        EXPECT_EQ(Bytes(buffer), expected);
    }
    // Clearing also accepts integers, which become the buffer's floats by value, not by bit
    // pattern: 2 and -3 turn into 2.0 and -3.0 in both pixels.
    HdQuorelRenderBuffer ints(SdfPath("/b"));
    ASSERT_TRUE(ints.Allocate(GfVec3i(2, 1, 1), HdFormatFloat32Vec2, false));
    const int values[] = {2, -3};
    ints.Clear(2, values);
    EXPECT_EQ(Bytes(ints), BytesOf({2.0f, -3.0f, 2.0f, -3.0f}));
}

TEST(HdQuorelRenderBuffer, AllocationKeepsTheMemoryUnlessTheDescriptionChanges)
{
    HdQuorelRenderBuffer buffer(SdfPath("/b"));
    EXPECT_EQ(buffer.Map(), nullptr) << "never allocated";
    // The Map call just above returned null, and such a call must not leave the buffer counted as
    // mapped.
    EXPECT_FALSE(buffer.IsMapped());
    EXPECT_EQ(buffer.GetPassIndex(), HdQuorelRenderBuffer::kNoPass);

    ASSERT_TRUE(buffer.Allocate(GfVec3i(4, 4, 1), HdFormatFloat32Vec4, false));
    void* memory = buffer.Map();
    // Allocation fills this format with zeros, so a pattern of 0x11 over all 256 bytes shows
    // whether a later call touched the pixels.
    std::memset(memory, 0x11, 4 * 4 * 16);
    const uint64_t allocations = buffer.AllocationCount();
    EXPECT_TRUE(buffer.Allocate(GfVec3i(4, 4, 1), HdFormatFloat32Vec4, false));
    EXPECT_EQ(buffer.Map(), memory);
    EXPECT_THAT(Bytes(buffer), Each(0x11)) << "the same description keeps the pixels";
    EXPECT_EQ(buffer.AllocationCount(), allocations);

    // Each entry breaks one rule: the depth must be 1, and no dimension may be negative. Exactly
    // one warning is expected for each.
    const struct {
        GfVec3i dimensions;
        const char* warning;
    } refused[] = {
        {GfVec3i(8, 8, 2), "Render buffer allocated with dims <8, 8, 2> and format HdFormatFloat32; depth must be 1!"},
        {GfVec3i(-8, 8, 1), "</b> render buffer allocated with negative dims <-8, 8>"},
    };
    for (const auto& c : refused) {
        WarningRecorder recorder;
        EXPECT_FALSE(buffer.Allocate(c.dimensions, HdFormatFloat32, false));
        EXPECT_THAT(recorder.Take(), testing::ElementsAre(c.warning));
        // The refusal has to come before the old memory or description is given up: width and
        // pixels are still those of the 4 x 4 buffer.
        EXPECT_EQ(buffer.GetWidth(), 4u) << "a refused allocation keeps the old one";
        EXPECT_THAT(Bytes(buffer), Each(0x11));
    }
    // The requested size also stays at 4, so the refused width of 8 was not recorded.
    unsigned int width = 0, height = 0;
    buffer.GetRequestedSize(width, height);
    EXPECT_EQ(width, 4u);

    // The sampling flag is part of the description, so changing it alone allocates anew and the
    // pattern gives way to the zero fill. The counter is checked rather than the address, since an
    // allocator may hand out the same address again.
    EXPECT_TRUE(buffer.Allocate(GfVec3i(4, 4, 1), HdFormatFloat32Vec4, true)) << "only the sampling differs";
    EXPECT_THAT(Bytes(buffer), Each(0));
    EXPECT_GT(buffer.AllocationCount(), allocations);
}

// ---- bound buffers ----------------------------------------------------------------------

class HdQuorelBoundBuffers : public HydraFrameTest {
protected:
    /// The pass buffers writing into `id`'s memory, over every pass.
    std::vector<OutputSceneRenderPassBuffer*> PassBuffers(const SdfPath& id)
    {
        // Each pass adds at most one entry, so the size of the result is the number of passes that
        // write into the buffer, not the number of its bindings.
        std::vector<OutputSceneRenderPassBuffer*> found;
        for (OutputSceneRenderPass* pass : Output().renderPasses)
            if (OutputSceneRenderPassBuffer* buffer = pass->FindPassBuffer(Buffer(id)))
                found.push_back(buffer);
        return found;
    }

    // Changes only the scene's descriptor and marks it dirty. The buffer itself reallocates when
    // the prims are next synced, through SyncPrims or RunFrame.
    void Reallocate(const SdfPath& id, HdFormat format, int width = kWidth, int height = kHeight)
    {
        Scene().SetRenderBufferDescriptor(id, HdRenderBufferDescriptor(GfVec3i(width, height, 1), format, false));
        Scene().MarkDirty(id, HdRenderBuffer::DirtyDescription);
    }

    // The image has the default frame size whatever the size of the buffers bound to the pass.
    static void DeliverBeauty()
    {
        const Quorel::Testing::OwnedImage image =
            Quorel::Testing::makeImage(Quorel::IMAGE_TYPE_RGBA32F, kWidth, kHeight, Quorel::RENDER_PASS_BEAUTY);
        Quorel::Testing::deliverImages({image.record()});
    }
};

TEST_F(HdQuorelBoundBuffers, TwoBuffersOfOneAovBothFill)
{
    const SdfPath first = Bind(HdAovTokens->color, HdFormatFloat32Vec4, "first");
    const SdfPath second = Bind(HdAovTokens->color, HdFormatFloat32Vec4, "second");
    RunFrame();
    DeliverBeauty();
    const std::vector<float> filled = Read<float>(first);
    // A new Float32Vec4 buffer is all zeros, so anything else must have come from the delivery.
    EXPECT_NE(filled, std::vector<float>(filled.size(), 0.0f));
    EXPECT_EQ(Read<float>(second), filled);
    EXPECT_EQ(Buffer(first)->GetPassIndex(), Buffer(second)->GetPassIndex());
}

// Three bindings of one buffer lead to two pass buffers, because "color" and "C" share the beauty
// pass. Both have to let go when the memory changes.
TEST_F(HdQuorelBoundBuffers, OneBufferBoundTwiceIsDetachedFromEveryPassWhenItIsReallocated)
{
    const SdfPath color = Bind(HdAovTokens->color, HdFormatFloat32Vec4, "color");
    m_runner->AddAovBinding(TfToken("C"), color);
    m_runner->AddAovBinding(TfToken("diffuse"), color);
    RunFrame();
    EXPECT_EQ(PassBuffers(color).size(), 2u) << "one pass buffer in the beauty pass, one in the diffuse pass";

    Reallocate(color, HdFormatFloat32Vec4, kWidth / 2, kHeight / 2);
    // Syncing without a whole frame stops between the reallocation and the rebinding, the moment
    // at which a delivery must find nothing to write into.
    SyncPrims();
    EXPECT_TRUE(PassBuffers(color).empty()) << "nothing writes into the old memory";
    DeliverBeauty();
    // The zeros are the fill of the new allocation: the image delivered while detached did not
    // reach it.
    EXPECT_THAT(Read<float>(color), Each(0.0f));

    RunFrame();
    EXPECT_EQ(PassBuffers(color).size(), 2u);
    DeliverBeauty();
    // The buffer keeps its halved size, a quarter of the pixels with four floats each, and the
    // full-size image still fills it.
    EXPECT_NE(Read<float>(color), std::vector<float>(size_t(kWidth / 2) * (kHeight / 2) * 4, 0.0f));
}

// The host's bindings stay the same; only the buffer's format changes.
TEST_F(HdQuorelBoundBuffers, AReallocatedBufferIsBoundAgainAtTheNextFrame)
{
    BindViewerBuffers();
    const SdfPath extra = Bind(HdAovTokens->color, HdFormatFloat32Vec4, "extra");
    RunFrame();
    Reallocate(extra, HdFormatUNorm8Vec4);
    RunFrame();
    const std::vector<OutputSceneRenderPassBuffer*> bound = PassBuffers(extra);
    ASSERT_EQ(bound.size(), 1u);
    // The pass buffer must follow both the new format and the new address. One left over from the
    // first frame would still describe four floats per pixel in the old memory.
    EXPECT_EQ(bound[0]->Format(), OutputSceneBufferFormatUNorm8Vec4);
    EXPECT_EQ(bound[0]->Pixels(), Buffer(extra)->Map());
    EXPECT_NE(Buffer(extra)->GetPassIndex(), HdQuorelRenderBuffer::kNoPass);
}

// Unbinding leaves the depth buffer in the scene, so it can still be asked for its pass. Its name
// and index must be reset, or it would go on naming a pass that no longer writes into it.
TEST_F(HdQuorelBoundBuffers, ARebindForgetsThePassOfBuffersNoLongerBound)
{
    BindViewerBuffers();
    RunFrame();
    EXPECT_EQ(Buffer(m_depth)->GetPassName(), "depth");
    const unsigned int depthPass = Buffer(m_depth)->GetPassIndex();
    EXPECT_NE(depthPass, HdQuorelRenderBuffer::kNoPass);

    m_runner->ClearAovBindings();
    m_runner->AddAovBinding(HdAovTokens->color, m_color);
    RunFrame();
    EXPECT_EQ(Buffer(m_depth)->GetPassName(), "");
    EXPECT_EQ(Buffer(m_depth)->GetPassIndex(), HdQuorelRenderBuffer::kNoPass);
    EXPECT_TRUE(PassBuffers(m_depth).empty());
    EXPECT_EQ(Buffer(m_color)->GetPassName(), "color");
    EXPECT_EQ(Buffer(m_color)->GetPassIndex(), 1u);
}

// The renderer delivers on its own threads all along while the host
// reformats, resizes, releases and adds bound buffers; the sanitizer builds
// report a delivery into memory that was reallocated or released.
TEST_F(HdQuorelBoundBuffers, BuffersChangeAndGoWhileTheRendererDeliversIntoThem)
{
    // Set before the first frame, so that deliveries already run when the buffers start to change.
    Quorel::Testing::setEngineMode(Quorel::Testing::EngineMode::Running);
    BindViewerBuffers();
    const SdfPath extra = Bind(HdAovTokens->color, HdFormatFloat32Vec4, "extra");
    RunFrame();
    int width = kWidth;
    // Forty rounds make ten cycles of four steps. The last, round 39, is a case 3, so the loop
    // ends with all four buffers present and bound.
    for (int round = 0; round < 40; ++round) {
        switch (round % 4) {
        case 0:
            Reallocate(extra, HdFormatUNorm8Vec4, width);
            break;
        case 1: // every buffer at a new size
            // Rounds 1, 5, 9 and so on up to 37 give a different width each time, so this step is
            // a real reallocation in every cycle. It also returns the extra buffer to four floats,
            // which makes the format change of case 0 real again.
            width = kWidth + round;
            for (const auto& [id, format] : {std::pair(m_color, HdFormatFloat32Vec4), std::pair(m_depth, HdFormatFloat32),
                                             std::pair(m_primId, HdFormatInt32), std::pair(extra, HdFormatFloat32Vec4)})
                Reallocate(id, format, width);
            break;
        case 2:
            // The bindings are rebuilt without the removed buffer, so the next frame does not ask
            // for a prim that is gone.
            Scene().Remove(m_primId);
            m_runner->ClearAovBindings();
            m_runner->AddAovBinding(HdAovTokens->color, m_color);
            m_runner->AddAovBinding(HdAovTokens->depth, m_depth);
            m_runner->AddAovBinding(HdAovTokens->color, extra);
            break;
        case 3:
            // The buffer comes back under its old name at the current width, and m_primId is valid
            // again for the next cycle.
            AddBuffer("primId", HdFormatInt32, width);
            m_runner->AddAovBinding(HdAovTokens->primId, m_primId);
            break;
        }
        // A frame after every step syncs the change and binds the buffers again while deliveries
        // go on.
        RunFrame();
    }
    ExpectTheRenderConvergesOnTheScene();
}

} // namespace
