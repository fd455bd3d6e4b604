// The whole scene through the renderer stand-in's ray caster: every kind it
// draws shows in the buffers, and each edit of the table, followed by frames
// to convergence, shows in the buffers as that change and nothing else.

#include "WholeSceneTest.h"

#include "pxr/imaging/hd/changeTracker.h"
#include "pxr/imaging/hd/material.h"

#include <functional>
#include <string>

namespace {

using W = TestWholeScene;

TEST_F(WholeSceneTest, EveryKindTheCasterDrawsShows)
{
    Converge();
    const Frame frame = Read();
    ASSERT_EQ(frame.primId.size(), size_t(kWidth * kHeight));
    const std::set<int32_t> ids = frame.Ids();
    for (const SdfPath& drawn : {W::quad, W::subdivided, W::subsets, W::instancedCube, W::curves, W::points})
        EXPECT_EQ(ids.count(Id(drawn)), 1u) << drawn;
    // The copies share one representative and show its id.
    EXPECT_EQ(ids.count(Id(W::copyA)) + ids.count(Id(W::copyB)), 1u);
    const GfVec3f red = frame.MeanColor(Id(W::quad));
    EXPECT_GT(red[0], 2.0f * red[2]) << "the quad in its red material";
    for (float depth : frame.depth)
        EXPECT_LE(depth, 1.0f);
}

class EditTable;

/// One row: an edit of the converged scene, then what the buffers show.
struct EditRow {
    const char* name;
    std::function<void(EditTable&)> edit;
    /// Checks the frames before and after; returns the prim ids the edit
    /// may change pixels of (every other pixel must stay as it was).
    std::function<std::set<int32_t>(EditTable&, const Frame& before, const Frame& after)> check;
    /// Whether the edit resizes the buffers (the pixels are not compared).
    bool resizes = false;
};

class EditTable : public WholeSceneTest, public testing::WithParamInterface<EditRow> {
public:
    // The rows reach the fixture's helpers through these.
    using WholeSceneTest::Converge;
    using WholeSceneTest::Id;
    using WholeSceneTest::MeshNodes;
    using WholeSceneTest::Scene;
    using SessionTest::Commits;
    HdQuorelRenderDelegate& Delegate() { return *m_delegate; }
    TestFrameRunner& Runner() { return *m_runner; }
    size_t meshNodesBefore = 0;
};

/// Pixels of prims other than `involved` keep their prim id and depth.
void ExpectNothingElseChanged(const Frame& before, const Frame& after, const std::set<int32_t>& involved)
{
    ASSERT_EQ(before.primId.size(), after.primId.size());
    int changed = 0;
    for (size_t i = 0; i < before.primId.size(); ++i) {
        if (involved.count(before.primId[i]) || involved.count(after.primId[i]))
            continue;
        if (before.primId[i] != after.primId[i] || before.depth[i] != after.depth[i])
            ++changed;
    }
    EXPECT_EQ(changed, 0) << "pixels of prims the edit did not touch";
}

TEST_P(EditTable, ShowsTheChangeAndNothingElse)
{
    Converge();
    const Frame before = Read();
    meshNodesBefore = MeshNodes();
    GetParam().edit(*this);
    Converge();
    const Frame after = Read();
    const std::set<int32_t> involved = GetParam().check(*this, before, after);
    if (!GetParam().resizes)
        ExpectNothingElseChanged(before, after, involved);
}

void Dirty(EditTable& t, const SdfPath& id, HdDirtyBits bits) { t.Scene().MarkDirty(id, bits); }

const EditRow kRows[] = {
    {"MoveAMesh",
     [](EditTable& t) {
         t.Scene().SetTransform(W::quad, W::Translation(0, -0.9, 0));
         Dirty(t, W::quad, HdChangeTracker::DirtyTransform);
     },
     [](EditTable& t, const Frame& before, const Frame& after) -> std::set<int32_t> {
         const int32_t quad = t.Id(W::quad);
         EXPECT_EQ(after.PixelsOf(quad).size(), before.PixelsOf(quad).size());
         // 0.9 units down; Hydra's buffers start with the bottom row.
         EXPECT_LT(after.Centre(quad)[1], before.Centre(quad)[1] - 3.0f);
         EXPECT_NEAR(after.Centre(quad)[0], before.Centre(quad)[0], 0.5f);
         return {quad};
     }},
    {"ChangeItsMaterialsColour",
     [](EditTable& t) {
         t.Scene().SetMaterialResource(W::red, W::PreviewSurface(GfVec3f(0.1f, 0.8f, 0.1f)));
         Dirty(t, W::red, HdMaterial::DirtyResource);
     },
     [](EditTable& t, const Frame& before, const Frame& after) -> std::set<int32_t> {
         const int32_t quad = t.Id(W::quad), a = t.Id(W::copyA), b = t.Id(W::copyB);
         EXPECT_EQ(after.PixelsOf(quad), before.PixelsOf(quad));
         EXPECT_GT(before.MeanColor(quad)[0], 2.0f * before.MeanColor(quad)[1]);
         EXPECT_GT(after.MeanColor(quad)[1], 2.0f * after.MeanColor(quad)[0]) << "green now";
         // The copies bind the same material and follow it, drawn once where
         // they were; their group may have handed the representative's role
         // (and the id they show) from one to the other.
         const auto copies = [&](const Frame& f) { return f.PixelsOf(f.PixelsOf(a).empty() ? b : a); };
         EXPECT_TRUE(after.PixelsOf(a).empty() || after.PixelsOf(b).empty());
         EXPECT_EQ(copies(after), copies(before));
         const int32_t shown = after.PixelsOf(a).empty() ? b : a;
         EXPECT_GT(after.MeanColor(shown)[1], 2.0f * after.MeanColor(shown)[0]);
         EXPECT_EQ(after.depth, before.depth);
         return {a, b};
     }},
    {"SwapItsMaterial",
     [](EditTable& t) {
         t.Scene().SetMaterialId(W::quad, W::blue);
         Dirty(t, W::quad, HdChangeTracker::DirtyMaterialId);
     },
     [](EditTable& t, const Frame& before, const Frame& after) -> std::set<int32_t> {
         const int32_t quad = t.Id(W::quad);
         EXPECT_EQ(after.PixelsOf(quad), before.PixelsOf(quad));
         EXPECT_GT(after.MeanColor(quad)[2], 2.0f * after.MeanColor(quad)[0]) << "blue now";
         EXPECT_EQ(after.primId, before.primId);
         return {};
     }},
    {"HideOneInstance",
     [](EditTable& t) {
         t.Scene().SetInstanceIndices(W::innerInstancer, W::instancedCube, VtIntArray{0});
         Dirty(t, W::innerInstancer, HdChangeTracker::DirtyInstanceIndex);
     },
     [](EditTable& t, const Frame& before, const Frame& after) -> std::set<int32_t> {
         const int32_t cube = t.Id(W::instancedCube);
         // Two of four instances left (seen in perspective, not quite half).
         EXPECT_NEAR(double(after.PixelsOf(cube).size()), before.PixelsOf(cube).size() / 2.0,
                     before.PixelsOf(cube).size() * 0.05);
         return {cube};
     }},
    {"HideAndShowOneInstance",
     [](EditTable& t) {
         t.Scene().SetInstanceIndices(W::innerInstancer, W::instancedCube, VtIntArray{0});
         Dirty(t, W::innerInstancer, HdChangeTracker::DirtyInstanceIndex);
         t.Converge();
         t.Scene().SetInstanceIndices(W::innerInstancer, W::instancedCube, VtIntArray{0, 1});
         Dirty(t, W::innerInstancer, HdChangeTracker::DirtyInstanceIndex);
     },
     [](EditTable&, const Frame& before, const Frame& after) -> std::set<int32_t> {
         EXPECT_EQ(after.primId, before.primId);
         EXPECT_EQ(after.depth, before.depth);
         return {};
     }},
    {"RemoveAPrim",
     [](EditTable& t) { t.Scene().Remove(W::points); },
     [](EditTable&, const Frame& before, const Frame& after) -> std::set<int32_t> {
         // The removed prim's id is no longer in the index: compare by the
         // ids drawn before.
         std::set<int32_t> gone;
         for (int32_t id : before.Ids())
             if (after.Ids().count(id) == 0)
                 gone.insert(id);
         EXPECT_EQ(gone.size(), 1u) << "the points, and nothing else, are gone";
         for (int32_t id : gone)
             EXPECT_TRUE(after.PixelsOf(id).empty());
         return gone;
     }},
    {"AddAThirdCopyOfTheSharedMesh",
     [](EditTable& t) {
         const SdfPath copyC("/World/copyC");
         t.Scene().AddMesh(copyC, W::CubeTopology(), W::CubePoints(0.7f));
         t.Scene().SetTransform(copyC, W::Translation(3.1, -1.8, 0));
         t.Scene().SetMaterialId(copyC, W::red);
     },
     [](EditTable& t, const Frame& before, const Frame& after) -> std::set<int32_t> {
         const int32_t shared = before.PixelsOf(t.Id(W::copyA)).empty() ? t.Id(W::copyB) : t.Id(W::copyA);
         // It joins the group: drawn with the group's id, by no new mesh node.
         EXPECT_NEAR(double(after.PixelsOf(shared).size()), before.PixelsOf(shared).size() * 1.5,
                     before.PixelsOf(shared).size() * 0.05);
         EXPECT_EQ(t.MeshNodes(), t.meshNodesBefore);
         const int32_t third = t.Id(SdfPath("/World/copyC"));
         EXPECT_TRUE(third == shared || after.PixelsOf(third).empty());
         return {shared};
     }},
    {"EditOneCopySoItLeavesTheGroup",
     [](EditTable& t) {
         t.Scene().SetPrimvar(W::copyB, HdTokens->points, HdInterpolationVertex, VtValue(W::CubePoints(0.6f)),
                              HdPrimvarRoleTokens->point);
         Dirty(t, W::copyB, HdChangeTracker::DirtyPoints);
     },
     [](EditTable& t, const Frame& before, const Frame& after) -> std::set<int32_t> {
         const int32_t a = t.Id(W::copyA), b = t.Id(W::copyB);
         const int32_t shared = before.PixelsOf(a).empty() ? b : a;
         EXPECT_TRUE(before.PixelsOf(a).empty() || before.PixelsOf(b).empty()) << "one id for both before";
         // Both drawn, each with its own content and id; a mesh node more.
         EXPECT_FALSE(after.PixelsOf(a).empty());
         EXPECT_FALSE(after.PixelsOf(b).empty());
         EXPECT_LT(after.PixelsOf(b).size(), after.PixelsOf(a).size()) << "copy B is smaller";
         EXPECT_LT(after.Centre(a)[0], after.Centre(b)[0]) << "A left of B";
         EXPECT_EQ(t.MeshNodes(), t.meshNodesBefore + 1);
         return {a, b, shared};
     }},
    {"ChangeOneRenderSettingAndSendItAgain",
     [](EditTable& t) {
         Quorel::Testing::clearGraphJournal();
         t.Delegate().SetRenderSetting(WholeSceneTest::kMaxSamples, VtValue(6));
         t.Runner().RunFrame();
         EXPECT_EQ(EditTable::Commits(), 1) << "one restart";
         t.Converge();
         Quorel::Testing::clearGraphJournal();
         t.Delegate().SetRenderSetting(WholeSceneTest::kMaxSamples, VtValue(6));
         t.Runner().RunFrame();
         EXPECT_EQ(EditTable::Commits(), 0) << "the same settings again: no restart";
         EXPECT_TRUE(t.Runner().IsConverged());
     },
     [](EditTable&, const Frame& before, const Frame& after) -> std::set<int32_t> {
         EXPECT_EQ(after.primId, before.primId);
         return {};
     }},
    {"ResizeTheBuffersWhileRendering",
     [](EditTable& t) {
         // A change starts a render; the buffers shrink before it finishes.
         t.Scene().SetTransform(W::quad, W::Translation(0, 0, 0));
         Dirty(t, W::quad, HdChangeTracker::DirtyTransform);
         t.Runner().RunFrame();
         for (const W::Buffer& buffer : W::Buffers()) {
             t.Scene().SetRenderBufferDescriptor(buffer.id,
                                                 HdRenderBufferDescriptor(GfVec3i(64, 48, 1), buffer.format, false));
             Dirty(t, buffer.id, HdRenderBuffer::DirtyDescription);
         }
         t.Runner().SetViewport(GfVec4d(0, 0, 64, 48));
     },
     [](EditTable& t, const Frame& before, const Frame& after) -> std::set<int32_t> {
         EXPECT_EQ(after.width, 64);
         EXPECT_EQ(after.height, 48);
         EXPECT_EQ(after.primId.size(), size_t(64 * 48));
         EXPECT_EQ(after.Ids(), before.Ids()) << "the same prims, smaller";
         EXPECT_LT(after.PixelsOf(t.Id(W::quad)).size(), before.PixelsOf(t.Id(W::quad)).size());
         return {};
     },
     true},
    {"SwitchTheCamera",
     [](EditTable& t) { t.Runner().SetCamera(W::sideCamera); },
     [](EditTable& t, const Frame& before, const Frame& after) -> std::set<int32_t> {
         const int32_t quad = t.Id(W::quad);
         // Closer and one unit to the left: the quad shows larger, further right.
         EXPECT_GT(after.PixelsOf(quad).size(), before.PixelsOf(quad).size());
         EXPECT_GT(after.Centre(quad)[0], before.Centre(quad)[0]);
         for (int32_t id : after.Ids())
             EXPECT_EQ(before.Ids().count(id), 1u) << "only prims that were drawn";
         std::set<int32_t> all = before.Ids();
         all.insert(-1);
         return all;
     }},
};

INSTANTIATE_TEST_SUITE_P(Edits, EditTable, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<EditRow>& info) { return std::string(info.param.name); });

} // namespace
