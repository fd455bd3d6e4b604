/*
 * Checks how the scene keeps its render passes: a list by position, a lookup by pass id, and the
 * host buffers each pass writes into. Bind adds a buffer under a host key and Deliver plays the
 * renderer, handing over images that update the pass of their id. The tests follow a pass through
 * binding, joining, deleting, clearing and starting, and check which images count. The last one
 * runs deliveries on several threads against changes to the table.
 */
#include "OutputSceneTest.h"

#include "Quorel/ApiProjectManager.h"
#include "Quorel/TestingEngine.h"

#include <gmock/gmock.h>

#include <atomic>
#include <thread>

using testing::StartsWith;

namespace {

using Quorel::RENDER_PASS_BEAUTY;
using Quorel::RENDER_PASS_OBJECT_ID;
using Quorel::RENDER_PASS_Z_DEPTH;

// A started scene without passes.
class OutputScenePassTable : public OutputSceneTest {
protected:
    void SetUp() override
    {
        OutputSceneTest::SetUp();
        m_scene = std::make_unique<OutputScene>();
    }

    OutputScene& Scene() { return *m_scene; }

    /// Names of the buffers of `pass`, in order.
    static std::vector<std::string> BufferNames(OutputSceneRenderPass const* pass)
    {
        std::vector<std::string> names;
        for (SceneRenderPassBuffer const* buffer : pass->Buffers())
            names.push_back(buffer->Name());
        return names;
    }
};

TEST_F(OutputScenePassTable, PassesAreFoundByPositionIdAndBufferName)
{
    OutputSceneRenderPass* color = nullptr;
    OutputSceneRenderPass* depth = nullptr;
    ASSERT_TRUE(Bind("color", RENDER_PASS_BEAUTY, 8, 6, &color));
    ASSERT_TRUE(Bind("depth", RENDER_PASS_Z_DEPTH, 8, 6, &depth));
    // Positions count from one, so position 0 finds nothing, just like the one past the last pass.
    EXPECT_EQ(color->Index(), 1u);
    EXPECT_EQ(depth->Index(), 2u);
    EXPECT_EQ(depth->PassId(), RENDER_PASS_Z_DEPTH);
    EXPECT_EQ(Scene().RenderWidth(), 8u);
    EXPECT_EQ(Scene().RenderHeight(), 6u);

    // The size_t casts pick the lookup by position; a RenderPassId argument picks the one by id.
    EXPECT_EQ(Scene().GetRenderPass(size_t(0)), nullptr);
    EXPECT_EQ(Scene().GetRenderPass(size_t(1)), color);
    EXPECT_EQ(Scene().GetRenderPass(size_t(2)), depth);
    EXPECT_EQ(Scene().GetRenderPass(size_t(3)), nullptr);
    EXPECT_EQ(Scene().GetRenderPass(RENDER_PASS_Z_DEPTH), depth);
    EXPECT_EQ(Scene().GetRenderPass(RENDER_PASS_OBJECT_ID), nullptr) << "beyond the table";
    EXPECT_EQ(Scene().GetRenderPass(static_cast<Quorel::RenderPassId>(7)), nullptr) << "inside, unbound";
    EXPECT_EQ(Scene().GetRenderPass(std::string("depth")), depth);
    EXPECT_EQ(Scene().FindRenderPass("color"), color);
    EXPECT_EQ(Scene().FindRenderPass("Color"), nullptr) << "names match exactly";
}

TEST_F(OutputScenePassTable, ABufferWithoutANameOrAValidIdIsNotBound)
{
    // A non-null marker that is never followed: finding null afterwards proves that the failed
    // call wrote to the pointer.
    OutputSceneRenderPass* pass = reinterpret_cast<OutputSceneRenderPass*>(1);
    float pixels[16] = {};
    EXPECT_FALSE(Scene().AddRenderPass(pass, pixels, 2, 2, kFloat32Vec4, "", RENDER_PASS_BEAUTY, Quorel::P_UNKNOWN,
                                       Quorel::NT_UNKNOWN, -1, pixels));
    EXPECT_EQ(pass, nullptr);
    // Captured from here on, so the output checked belongs to the call with the id -1 alone.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(Scene().AddRenderPass(pass, pixels, 2, 2, kFloat32Vec4, "color",
                                       static_cast<Quorel::RenderPassId>(-1), Quorel::P_UNKNOWN, Quorel::NT_UNKNOWN,
                                       -1, pixels));
    EXPECT_THAT(testing::internal::GetCapturedStdout(),
                StartsWith("error : OutputScene::AddRenderPass: render pass id -1 of \"color\""));
    EXPECT_EQ(pass, nullptr);
    EXPECT_TRUE(Scene().renderPasses.empty());
}

TEST_F(OutputScenePassTable, ASecondBufferOfAnIdJoinsItsPass)
{
    int hostColor = 0;
    OutputSceneRenderPass* first = nullptr;
    OutputSceneRenderPass* second = nullptr;
    ASSERT_TRUE(Bind("color", RENDER_PASS_BEAUTY, 4, 4, &first, &hostColor));
    // Lowered by hand, because the first binding counts as a change; it must stay down when a
    // buffer merely joins.
    Scene().passesChanged = false;
    // Bind returns true only when a new pass is made. Joining returns false but still hands out
    // the pass, so false alone does not mean failure.
    EXPECT_FALSE(Bind("C", RENDER_PASS_BEAUTY, 4, 4, &second));
    EXPECT_EQ(second, first);
    EXPECT_FALSE(Scene().passesChanged.load());
    EXPECT_EQ(BufferNames(first), (std::vector<std::string>{"color", "C"}));
    // The host key decides which buffer is meant, not the name. This call finds the first buffer
    // through &hostColor, the count stays at two, and that buffer keeps the name "color".
    EXPECT_FALSE(Bind("C", RENDER_PASS_BEAUTY, 4, 4, nullptr, &hostColor))
        << "rebinding a host buffer re-points its pass buffer";
    EXPECT_EQ(first->Buffers().size(), 2u);
    // No key is given, so the buffer's memory is the key. It is a new one, and a third buffer
    // appears although the name is already in use.
    EXPECT_FALSE(Bind("color", RENDER_PASS_BEAUTY, 4, 4)) << "a second host buffer of an AOV gets its own";
    EXPECT_EQ(BufferNames(first), (std::vector<std::string>{"color", "C", "color"}));

    OutputSceneRenderPass* depth = nullptr;
    EXPECT_TRUE(Bind("depth", RENDER_PASS_Z_DEPTH, 4, 4, &depth));
    EXPECT_EQ(depth->Index(), 2u);
    EXPECT_TRUE(Scene().passesChanged.load());
    // A pass is found by the name of any of its buffers, here the second.
    EXPECT_EQ(Scene().FindRenderPass("C"), first);
}

TEST_F(OutputScenePassTable, AfterClearingEveryBufferFindsThePassOfItsOwnId)
{
    Bind("color", RENDER_PASS_BEAUTY);
    Bind("depth", RENDER_PASS_Z_DEPTH);
    Bind("id", RENDER_PASS_OBJECT_ID);
    Scene().passesChanged = false;
    Scene().ClearRenderPasses();
    EXPECT_TRUE(Scene().passesChanged.load());
    EXPECT_TRUE(Scene().renderPasses.empty());
    EXPECT_EQ(Scene().FindRenderPass("color"), nullptr);

    OutputSceneRenderPass* depth = nullptr;
    OutputSceneRenderPass* color = nullptr;
    // Bound in the opposite order to the first time, so a position left over from before the
    // clearing would lead to the wrong pass.
    Bind("depth", RENDER_PASS_Z_DEPTH, 4, 4, &depth);
    Bind("color", RENDER_PASS_BEAUTY, 4, 4, &color);
    EXPECT_EQ(depth->Index(), 1u);
    EXPECT_EQ(color->Index(), 2u);
    EXPECT_EQ(Scene().GetRenderPass(RENDER_PASS_Z_DEPTH), depth);
    EXPECT_EQ(Scene().GetRenderPass(RENDER_PASS_BEAUTY), color);
    EXPECT_EQ(BufferNames(depth), std::vector<std::string>{"depth"});
    EXPECT_EQ(Scene().GetRenderPass(RENDER_PASS_OBJECT_ID), nullptr);

    Deliver(3, RENDER_PASS_Z_DEPTH);
    Deliver(4, RENDER_PASS_BEAUTY);
    // Delivered with the highest level, so it would show up as 9 if it were counted. The batch
    // itself still counts, which makes three updates.
    Deliver(9, RENDER_PASS_OBJECT_ID);
    EXPECT_EQ(depth->UpdateCounter(), 1u);
    EXPECT_EQ(color->UpdateCounter(), 1u);
    EXPECT_EQ(Scene().GetUpdate(), 3u);
    EXPECT_EQ(Scene().ImageUpdateLevel(), 4u) << "the unbound pass's image is skipped";
}

TEST_F(OutputScenePassTable, APassLeftWithoutBuffersIsReplacedByTheNextBindingOfItsId)
{
    // Only the addresses matter, as host keys; `unbound` is never bound to a pass.
    int hostColor = 0, hostDepth = 0, hostZ = 0, unbound = 0;
    OutputSceneRenderPass* old = nullptr;
    OutputSceneRenderPass* color = nullptr;
    Bind("color", RENDER_PASS_BEAUTY, 4, 4, &color, &hostColor);
    Bind("depth", RENDER_PASS_Z_DEPTH, 4, 4, &old, &hostDepth);
    Bind("Z", RENDER_PASS_Z_DEPTH, 4, 4, nullptr, &hostZ);

    Scene().DeletePassBuffer(&hostDepth);
    // Neither null nor an unknown key may detach anything, as the next checks show.
    Scene().DeletePassBuffer(static_cast<void const*>(nullptr));
    Scene().DeletePassBuffer(&unbound);
    EXPECT_EQ(Scene().GetRenderPass(RENDER_PASS_Z_DEPTH), old) << "one buffer is left";
    EXPECT_EQ(BufferNames(old), std::vector<std::string>{"Z"});
    EXPECT_FALSE(Scene().HasPassBuffer(&hostDepth));
    EXPECT_TRUE(Scene().HasPassBuffer(&hostZ));
    // Losing its last buffer takes the pass out of the lookup by id but not out of the list, so
    // the positions of the other passes do not shift.
    Scene().DeletePassBuffer(&hostZ);
    EXPECT_EQ(Scene().GetRenderPass(RENDER_PASS_Z_DEPTH), nullptr);
    EXPECT_EQ(Scene().GetRenderPass(size_t(2)), old) << "the pass stays in the list";

    OutputSceneRenderPass* fresh = nullptr;
    EXPECT_TRUE(Bind("depth", RENDER_PASS_Z_DEPTH, 4, 4, &fresh, &hostDepth));
    EXPECT_NE(fresh, old);
    // The old pass still holds position 2, so its replacement comes third.
    EXPECT_EQ(fresh->Index(), 3u);
    EXPECT_EQ(Scene().FindRenderPass("depth"), fresh);
    Deliver(1, RENDER_PASS_Z_DEPTH);
    EXPECT_EQ(fresh->UpdateCounter(), 1u);
    // Images go through the id lookup, so the emptied pass no longer receives them.
    EXPECT_EQ(old->UpdateCounter(), 0u);

    // The beauty pass (id 0) is kept and reused.
    Scene().DeletePassBuffer(&hostColor);
    EXPECT_TRUE(color->Buffers().empty());
    EXPECT_EQ(Scene().GetRenderPass(RENDER_PASS_BEAUTY), color);
    OutputSceneRenderPass* again = nullptr;
    // False, because the buffer joins the pass that was kept, unlike the depth binding above.
    EXPECT_FALSE(Bind("color", RENDER_PASS_BEAUTY, 4, 4, &again, &hostColor));
    EXPECT_EQ(again, color);
}

// One host buffer bound to two AOVs writes from two passes; deleting it
// detaches both and leaves every other host buffer bound.
TEST_F(OutputScenePassTable, DeletingAHostBufferDetachesEveryPassBufferWritingIntoIt)
{
    int shared = 0, other = 0;
    OutputSceneRenderPass* color = nullptr;
    OutputSceneRenderPass* depth = nullptr;
    Bind("color", RENDER_PASS_BEAUTY, 4, 4, &color, &shared);
    // A second buffer keeps the beauty pass reachable once the shared one is gone; the depth pass
    // has none and drops out.
    Bind("color", RENDER_PASS_BEAUTY, 4, 4, nullptr, &other);
    Bind("depth", RENDER_PASS_Z_DEPTH, 4, 4, &depth, &shared);
    ASSERT_NE(color, depth);

    Scene().DeletePassBuffer(&shared);
    EXPECT_EQ(color->FindPassBuffer(&shared), nullptr);
    EXPECT_EQ(depth->FindPassBuffer(&shared), nullptr);
    EXPECT_NE(color->FindPassBuffer(&other), nullptr);
    EXPECT_FALSE(Scene().HasPassBuffer(&shared));
    EXPECT_EQ(Scene().GetRenderPass(RENDER_PASS_BEAUTY), color);
    EXPECT_EQ(Scene().GetRenderPass(RENDER_PASS_Z_DEPTH), nullptr) << "the emptied pass is no longer reached";

    Bind("spare", RENDER_PASS_BEAUTY); // without a key: its memory is the key
    const void* memory = Memory("spare");
    EXPECT_NE(color->FindPassBuffer(memory), nullptr);
    Scene().DeletePassBuffer(memory);
    EXPECT_EQ(color->FindPassBuffer(memory), nullptr);
    EXPECT_NE(color->FindPassBuffer(&other), nullptr);
}

TEST_F(OutputScenePassTable, StartingCopiesThePrimIdsAndResetsTheSamplePairs)
{
    OutputSceneRenderPass* pass = nullptr;
    Bind("color", RENDER_PASS_BEAUTY, 2, 2, &pass);
    // Gives the pair non-zero values first, otherwise the zeros after starting would prove
    // nothing.
    Deliver(1);
    EXPECT_EQ(pass->ImageStatistic(0), 16u);
    EXPECT_EQ(pass->ImageStatistic(1), 1u);

    // Filled by hand in place of a scene build. Starting takes the ids over in their order.
    Scene().builtPrimIds = {5, 7, 11};
    Scene().StartRenderPasses();
    EXPECT_EQ(Scene().IdSnapshot(), (std::vector<int32_t>{5, 7, 11}));
    EXPECT_EQ(pass->ImageStatistic(0), 0u);
    EXPECT_EQ(pass->ImageStatistic(1), 0u);
}

TEST_F(OutputScenePassTable, ErasingZeroesEveryBuffer)
{
    OutputSceneRenderPass* pass = nullptr;
    Bind("color", RENDER_PASS_BEAUTY, 2, 2, &pass);
    Bind("depth", RENDER_PASS_Z_DEPTH, 2, 2);
    SceneRenderPassBuffer const* buffer = pass->Buffers().front();
    // A non-zero pattern over the whole buffer, so any byte left alone by the erasing shows up.
    std::fill_n(buffer->Pixels(), buffer->SizeInBytes(), 0x5a);
    Scene().EraseRenderPasses();
    EXPECT_TRUE(std::all_of(buffer->Pixels(), buffer->Pixels() + buffer->SizeInBytes(),
                            [](unsigned char b) { return b == 0; }));
    // No image was delivered: erasing itself counts as an update of the pass.
    EXPECT_EQ(pass->UpdateCounter(), 1u);
}

TEST_F(OutputScenePassTable, ClearingZeroesTheRenderTargetsAovCount)
{
    // The camera and the update come first because the test needs a render target with a passes
    // group connected to it.
    Scene().SetCamera(new OutputSceneCamera(&Scene()));
    Bind("color", RENDER_PASS_BEAUTY);
    Scene().RenderUpdate(true);
    Quorel::ApiNode* target = Scene().RenderTarget().TargetNode();
    ASSERT_NE(target, nullptr);
    Quorel::ApiNode* group = target->connectedNode(Quorel::P_RENDER_PASSES);
    ASSERT_NE(group, nullptr);
    // Set by hand to a non-zero value, so the zero read later can only come from the clearing. The
    // count is read without another RenderUpdate, so it has to drop at once.
    ASSERT_TRUE(group->set(Quorel::A_AOV_COUNT, 2, true));

    Scene().ClearRenderPasses();
    const auto count = Quorel::Testing::attribute(group, Quorel::A_AOV_COUNT);
    ASSERT_TRUE(count.has_value());
    EXPECT_EQ(count->get<int>(), 0);
}

// ---- delivery -----------------------------------------------------------------------

TEST_F(OutputScenePassTable, DeliveryHandsOnlyImagesOfBoundPassesWithPixels)
{
    OutputSceneRenderPass* color = nullptr;
    OutputSceneRenderPass* depth = nullptr;
    Bind("color", RENDER_PASS_BEAUTY, 4, 4, &color);
    Bind("depth", RENDER_PASS_Z_DEPTH, 4, 4, &depth);

    using Quorel::Testing::makeImage;
    // The images to be dropped carry the highest levels, 99 and 98. If one slipped through, the
    // final level would be above 6.
    const Quorel::Testing::OwnedImage images[] = {
        makeImage(Quorel::IMAGE_TYPE_RGBA32F, 4, 4, RENDER_PASS_OBJECT_ID, 9, 16, 99), // unbound id
        makeImage(Quorel::IMAGE_TYPE_RGBA32F, 4, 4, static_cast<Quorel::RenderPassId>(-4), 9, 16, 98),
        makeImage(Quorel::IMAGE_TYPE_RGBA32F, 2, 2, RENDER_PASS_BEAUTY, 3, 16, 5),  // another size
        makeImage(Quorel::IMAGE_TYPE_R32F, 4, 4, RENDER_PASS_Z_DEPTH, 4, 32, 6),    // the pass's size
    };
    std::vector<Quorel::ApiRenderImage> batch;
    for (auto const& image : images)
        batch.push_back(image.record());
    // A copy of the valid depth image that lacks only its pixels, with level 50 to give it away if
    // it were counted.
    Quorel::ApiRenderImage withoutPixels = images[3].record();
    withoutPixels.pixels = nullptr;
    withoutPixels.changeLevel = 50;
    batch.push_back(withoutPixels);

    Quorel::Testing::deliverImages(batch);
    // One update each: the beauty image counts despite its other size, and the depth image without
    // pixels adds nothing.
    EXPECT_EQ(color->UpdateCounter(), 1u);
    EXPECT_EQ(depth->UpdateCounter(), 1u);
    EXPECT_EQ(color->ImageStatistic(0), 0u) << "only an image of the pass's size gives the sample pair";
    EXPECT_EQ(depth->ImageStatistic(0), 32u);
    EXPECT_EQ(depth->ImageStatistic(1), 4u);
    // The highest level among the accepted images, 5 and 6.
    EXPECT_EQ(Scene().ImageUpdateLevel(), 6u);
    EXPECT_EQ(Scene().GetUpdate(), 1u);
    const double first = Scene().lastImageTime;

    Quorel::Testing::deliverImages({});
    EXPECT_EQ(Scene().GetUpdate(), 2u) << "an empty batch counts";
    EXPECT_EQ(Scene().ImageUpdateLevel(), 6u) << "the level never drops";
    EXPECT_GE(Scene().lastImageTime, first);
    // The interval is the time between the last two batches, and an empty batch ends one too.
    EXPECT_EQ(Scene().imageInterval, Scene().lastImageTime - first);
}

// Renderer threads deliver without pause while the host rebinds, deletes and
// clears passes. The sanitizer builds report a delivery that touches a pass
// or table while it changes.
TEST_F(OutputScenePassTable, DeliveryRacingPassTableChanges)
{
    std::atomic<bool> done{false};
    std::vector<std::thread> renderers;
    for (int t = 0; t < 3; ++t) {
        // `t` is captured by value because the loop goes on changing it, `done` by reference so
        // that the threads see it being set.
        renderers.emplace_back([&done, t] {
            const Quorel::RenderPassId ids[] = {RENDER_PASS_BEAUTY, RENDER_PASS_Z_DEPTH, RENDER_PASS_OBJECT_ID};
            for (uint64_t level = 1; !done.load(); ++level)
                Deliver(level, ids[(level + t) % 3]);
        });
    }
    // Until the renderers have delivered a fair number of batches meanwhile.
    const int depthKey = 0;
    // Both conditions must be met: at least 200 rounds of changes and at least 300 delivered
    // batches, however the threads are scheduled.
    for (int round = 0; round < 200 || Scene().GetUpdate() < 300; ++round) {
        Bind("color", RENDER_PASS_BEAUTY);
        Bind("depth", RENDER_PASS_Z_DEPTH, 4, 4, nullptr, &depthKey);
        Bind("id", RENDER_PASS_OBJECT_ID);
        Scene().StartRenderPasses();
        Scene().DeletePassBuffer(&depthKey);
        Scene().EraseRenderPasses();
        // Clearing every other round varies what the bindings meet. Round 1 starts from the table
        // emptied by round 0, while round 2 finds the passes of round 1: beauty is joined, and
        // depth, which lost its only buffer, is made anew.
        if (round % 2 == 0)
            Scene().ClearRenderPasses();
    }
    // Must come before the joins, as the renderer loops end only on this flag.
    done = true;
    for (std::thread& renderer : renderers)
        renderer.join();
    EXPECT_GE(Scene().GetUpdate(), 300u);
}

} // namespace
