// Basis curves as hair through the test host: the curve kind and wrap, the
// widths, colours and data primvars it lends, and the refills that topology
// and instance-colour edits cause.

#include "HydraDelegate/HdQuorelMaterial.h"
#include "HydraDelegate/HydraPrimTest.h"
#include "QuorelOutputScene/OutputSceneCamera.h"
#include "QuorelOutputScene/OutputSceneMaterial.h"
#include "QuorelOutputScene/OutputSceneMesh.h"
#include "support/HydraTestHost/TestWholeScene.h"

#include "pxr/imaging/hd/basisCurvesTopology.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The tests here work on one curves prim at this path. They describe it through Scene(), run
// SyncPrims(), then read back the single OutputSceneHair that the sync filed in the mesh registry.
const SdfPath kHair("/World/hair");

// The default counts make two curves of four vertices, eight in all, which matches the eight
// points AddHair() gives by default. A test that changes one of the two has to change the other,
// unless it wants the mismatch.
HdBasisCurvesTopology Curves(const TfToken& type, const TfToken& basis, const TfToken& wrap,
                             const VtIntArray& counts = VtIntArray{4, 4})
{
    return HdBasisCurvesTopology(type, basis, wrap, counts, VtIntArray());
}

// Holds the steps the hair tests share. The prim has to be added before primvars are set on it,
// and Hair() finds an item only after SyncPrims().
class HdQuorelHairTest : public HydraPrimTest {
protected:
    void AddHair(const HdBasisCurvesTopology& topology, size_t points = 8)
    {
        Scene().AddBasisCurves(kHair, topology, Line(points));
    }
    // Interpolation defaults to vertex, so a caller with constant or per-curve values must say so,
    // unless the mismatch is what it tests.
    void SetPrimvar(const TfToken& name, const VtValue& value, const TfToken& role = HdPrimvarRoleTokens->none,
                    HdInterpolation interpolation = HdInterpolationVertex)
    {
        Scene().SetPrimvar(kHair, name, interpolation, value, role);
    }
    // The item lives in the mesh registry, not in one of its own. Callers check for null before
    // use.
    OutputSceneHair* Hair() { return OnlyItem<OutputSceneHair>(Output().MeshRegistry()); }
};

// One row of the table below: the topology tokens that go in, and the curve kind, loop flag,
// warning and error that must come out.
struct KindCase {
    const char* name;
    TfToken type;
    TfToken basis;
    TfToken wrap;
    SceneCurveType kind;
    bool loop;
    const char* warning; // empty for none
    bool codingError;
    friend void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }
};

class HdQuorelHairKinds : public HdQuorelHairTest, public testing::WithParamInterface<KindCase> {};

// Checks each row on its own prim. Warnings and coding errors travel by separate channels, so both
// are compared, and a row that expects neither fails if one appears.
TEST_P(HdQuorelHairKinds, FollowTypeBasisAndWrap)
{
    const KindCase& c = GetParam();
    AddHair(Curves(c.type, c.basis, c.wrap));
    // Hydra's own complaint about the topology, as it is made.
    Warnings();
    // Set after AddHair(), so only errors raised during the sync count.
    TfErrorMark errors;
    SyncPrims();

    OutputSceneHair* hair = Hair();
    ASSERT_NE(hair, nullptr);
    EXPECT_EQ(hair->curveType, c.kind);
    EXPECT_EQ(hair->loop, c.loop);
    const std::vector<std::string> warnings = Warnings();
    // The message is only streamed when the check fails, which means the list has an entry, so
    // front() is never called on an empty vector.
    if (*c.warning == '\0')
        EXPECT_TRUE(warnings.empty()) << warnings.front();
    else
        EXPECT_EQ(warnings, std::vector<std::string>{c.warning});
    // Compared as booleans, so a missing error fails just as an unexpected one does.
    EXPECT_EQ(!errors.IsClean(), c.codingError);
    errors.Clear();
}

// A token that Hydra knows neither as a curve type nor as a basis; one row uses it as each.
const TfToken kTwisted("twisted");

// Linear curves give kind 1 whatever the basis, and so does an unknown type. Cubic curves take
// their kind from the basis, where power and an unknown basis both fall back to 2, the kind of the
// cubic basis. Only periodic wrap sets the loop flag; pinned wrap raises a coding error and yields
// the same open B-spline kind 3 as nonperiodic.
INSTANTIATE_TEST_SUITE_P(
    Rows, HdQuorelHairKinds,
    testing::Values(
        KindCase{"CubicCubic", HdTokens->cubic, HdTokens->cubic, HdTokens->nonperiodic, 2, false, "", false},
        KindCase{"BSpline", HdTokens->cubic, HdTokens->bspline, HdTokens->nonperiodic, 3, false, "", false},
        KindCase{"Bezier", HdTokens->cubic, HdTokens->bezier, HdTokens->nonperiodic, 4, false, "", false},
        KindCase{"CatmullRom", HdTokens->cubic, HdTokens->catmullRom, HdTokens->nonperiodic, 5, false, "", false},
        KindCase{"Hermite", HdTokens->cubic, HdTokens->hermite, HdTokens->nonperiodic, 6, false,
                 "Hermite basis is deprecated: '/World/hair'", false},
        KindCase{"Power", HdTokens->cubic, HdTokens->power, HdTokens->nonperiodic, 2, false,
                 "Power basis is deprecated: '/World/hair'", false},
        KindCase{"UnknownBasis", HdTokens->cubic, kTwisted, HdTokens->nonperiodic, 2, false, "", true},
        KindCase{"LinearAnyBasis", HdTokens->linear, HdTokens->bspline, HdTokens->nonperiodic, 1, false, "", false},
        KindCase{"UnknownTypeIsLinear", kTwisted, HdTokens->bspline, HdTokens->nonperiodic, 1, false, "", false},
        KindCase{"Periodic", HdTokens->linear, HdTokens->bspline, HdTokens->periodic, 1, true, "", false},
        KindCase{"Pinned", HdTokens->cubic, HdTokens->bspline, HdTokens->pinned, 3, false, "", true}),
    [](const testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

// A float primvar as it is sent, with the interpolation value the lent widths must report. The
// size of the lent array must equal count.
struct WidthCase {
    const char* name;
    TfToken primvar;
    TfToken role;
    size_t count;
    unsigned long long interpolation;
    friend void PrintTo(const WidthCase& c, std::ostream* os) { *os << c.name; }
};

class HdQuorelHairWidths : public HdQuorelHairTest, public testing::WithParamInterface<WidthCase> {};

// The primvar is always sent with vertex interpolation, even in the row with a single value. That
// row still has to come out as interpolation 0 and without a size warning, so one value for eight
// points is accepted as a width for the whole hair.
TEST_P(HdQuorelHairWidths, LendFittingArrays)
{
    const WidthCase& c = GetParam();
    AddHair(Curves(HdTokens->linear, HdTokens->bspline, HdTokens->nonperiodic));
    SetPrimvar(c.primvar, VtValue(VtFloatArray(c.count, 0.1f)), c.role);
    SyncPrims();

    OutputSceneHair* hair = Hair();
    ASSERT_NE(hair, nullptr);
    EXPECT_EQ(hair->widths.size(), c.count);
    EXPECT_EQ(hair->widths.Interpolation(), c.interpolation);
    EXPECT_TRUE(Warnings().empty());
    // Widths are never sent again as data.
    EXPECT_EQ(hair->extraPrimvars.Find("widths"), nullptr);
}

// The last row shows that the name is not decisive: a float array called "thickness" whose role is
// normal becomes the widths too, with the same interpolation 3 as eight values under the usual
// name.
INSTANTIATE_TEST_SUITE_P(
    Rows, HdQuorelHairWidths,
    testing::Values(WidthCase{"OneForAll", HdTokens->widths, HdPrimvarRoleTokens->none, 1, 0},
                    WidthCase{"OnePerPoint", HdTokens->widths, HdPrimvarRoleTokens->none, 8, 3},
                    WidthCase{"NormalRoleFloats", TfToken("thickness"), HdPrimvarRoleTokens->normal, 8, 3}),
    [](const testing::TestParamInfo<WidthCase>& info) { return std::string(info.param.name); });

// Three sizes are in play: eight points, two curves and two colours. The colours are uniform,
// which for curves means one per curve, so two fit the counts {4, 4}.
TEST_F(HdQuorelHairTest, LendsColoursAndDataWithoutCopies)
{
    AddHair(Curves(HdTokens->linear, HdTokens->bspline, HdTokens->nonperiodic));
    const VtFloatArray temperature(8, 300.0f);
    SetPrimvar(TfToken("temperature"), VtValue(temperature));
    SetPrimvar(HdTokens->displayColor, VtValue(VtVec3fArray(2, GfVec3f(1, 0, 0))), HdPrimvarRoleTokens->color,
               HdInterpolationUniform);
    SyncPrims();

    OutputSceneHair* hair = Hair();
    ASSERT_NE(hair, nullptr);
    EXPECT_EQ(hair->positions.size(), 8u);
    EXPECT_EQ(hair->vertexCounts.size(), 2u);
    EXPECT_EQ(hair->colors.size(), 2u);
    // Find() returns a base type, so the cast also checks that the values are kept as plain
    // floats; another element type would give null.
    const auto* data = dynamic_cast<const SceneHashVector<float>*>(hair->extraPrimvars.Find("temperature"));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->size(), 8u);
    EXPECT_EQ((*data)[0], 300.0f);
}

// A single constant colour has to arrive twice, as the hair's own colour and as a list of one.
// Once the primvar is gone both must be reset, or the old red would stay on the item that is
// reused.
TEST_F(HdQuorelHairTest, OneColourIsTheHairsColourUntilRemoved)
{
    AddHair(Curves(HdTokens->linear, HdTokens->bspline, HdTokens->nonperiodic));
    SetPrimvar(HdTokens->displayColor, VtValue(VtVec3fArray(1, GfVec3f(1, 0, 0))), HdPrimvarRoleTokens->color,
               HdInterpolationConstant);
    SyncPrims();
    OutputSceneHair* hair = Hair();
    ASSERT_NE(hair, nullptr);
    EXPECT_EQ(hair->color, SceneMesh::Vec3(1, 0, 0));
    EXPECT_EQ(hair->colors.size(), 1u);

    Scene().RemovePrimvar(kHair, HdTokens->displayColor);
    // A sync visits only prims with dirty bits, so the removal is announced before the next
    // SyncPrims().
    Scene().MarkDirty(kHair, HdChangeTracker::DirtyPrimvar);
    SyncPrims();
    // Without a display colour the hair goes back to a grey of 0.18.
    EXPECT_EQ(hair->color, SceneMesh::Vec3(0.18f, 0.18f, 0.18f));
    EXPECT_TRUE(hair->colors.empty());
}

// The counts {4, 4} ask for eight points and five are given. The item is still created, but its
// positions stay empty, so the curve counts never index past the end of a short array.
TEST_F(HdQuorelHairTest, PointsOfAnotherCountAreLeftOut)
{
    AddHair(Curves(HdTokens->linear, HdTokens->bspline, HdTokens->nonperiodic), 5);
    SyncPrims();

    OutputSceneHair* hair = Hair();
    ASSERT_NE(hair, nullptr);
    EXPECT_TRUE(hair->positions.empty());
    EXPECT_TRUE(Contains(Warnings(), "</World/hair> primvar 'points' size (5) did not match expected (8)"));
}

// Three curves of 2, 2 and 4 vertices still need eight points. Only the topology is marked dirty,
// yet the refilled item must have its positions as well, and it must be the same object, because
// others may hold its pointer.
TEST_F(HdQuorelHairTest, TopologyEditRefillsTheSameItem)
{
    AddHair(Curves(HdTokens->linear, HdTokens->bspline, HdTokens->nonperiodic));
    SyncPrims();
    OutputSceneHair* hair = Hair();
    ASSERT_NE(hair, nullptr);
    EXPECT_EQ(hair->vertexCounts.size(), 2u);

    Scene().SetBasisCurvesTopology(
        kHair, Curves(HdTokens->linear, HdTokens->bspline, HdTokens->nonperiodic, VtIntArray{2, 2, 4}));
    Scene().MarkDirty(kHair, HdChangeTracker::DirtyTopology);
    SyncPrims();
    EXPECT_EQ(Hair(), hair);
    EXPECT_EQ(hair->vertexCounts.size(), 3u);
    EXPECT_EQ(hair->positions.size(), 8u);
}

// The test marks only the instancer dirty after the colour edit, not the hair. The hair must still
// notice that its instance colours changed, refill the same item and leave it dirty for the next
// build.
TEST_F(HdQuorelHairTest, InstanceColourEditRefillsTheHair)
{
    AddHair(Curves(HdTokens->linear, HdTokens->bspline, HdTokens->nonperiodic));
    const SdfPath instancer("/World/instancer");
    Scene().AddInstancer(instancer, {kHair});
    const auto setColors = [&](const GfVec3f& color) {
        Scene().SetPrimvar(instancer, HdTokens->displayColor, HdInterpolationInstance,
                           VtValue(VtVec3fArray{color, color}), HdPrimvarRoleTokens->color);
    };
    Scene().SetPrimvar(instancer, HdInstancerTokens->instanceTranslations, HdInterpolationInstance,
                       VtValue(VtVec3fArray{GfVec3f(1, 0, 0), GfVec3f(2, 0, 0)}));
    setColors(GfVec3f(1, 0, 0));
    // Indices 0 and 1 pick both entries of the instance arrays, which makes two instances.
    Scene().SetInstanceIndices(instancer, kHair, VtIntArray{0, 1});
    SyncPrims();

    OutputSceneHair* hair = Hair();
    ASSERT_NE(hair, nullptr);
    EXPECT_EQ(hair->NumInstances(), 2u);
    EXPECT_EQ(hair->instanceColors.colors.size(), 2u);
    // As the output layer does once it has built the item.
    hair->Dirty();

    setColors(GfVec3f(0, 1, 0));
    Scene().MarkDirty(instancer, HdChangeTracker::DirtyPrimvar);
    SyncPrims();
    EXPECT_EQ(Hair(), hair);
    EXPECT_TRUE(hair->CheckDirty());
    ASSERT_EQ(hair->instanceColors.colors.size(), 2u);
    EXPECT_EQ(hair->instanceColors.colors[0], SceneMesh::Vec3(0, 1, 0));
    // A colour edit refills the whole item, so the points must still be there although they were
    // not sent again.
    EXPECT_EQ(hair->positions.size(), 8u);
}

// The first sample, at -0.25, becomes the positions and the last, at 0.25, the close positions.
// Only the closing points are raised to y = 1, so swapped samples would fail the last two checks.
TEST_F(HdQuorelHairTest, MotionSamplesLendOpenAndClosePoints)
{
    AddHair(Curves(HdTokens->linear, HdTokens->bspline, HdTokens->nonperiodic));
    VtVec3fArray close = Line(8);
    for (GfVec3f& p : close)
        p[1] = 1.0f;
    Scene().SetPrimvarSamples(kHair, HdTokens->points, {{-0.25f, 0.25f}, {VtValue(Line(8)), VtValue(close)}});
    SyncPrims();

    OutputSceneHair* hair = Hair();
    ASSERT_NE(hair, nullptr);
    ASSERT_EQ(hair->closePositions.size(), 8u);
    EXPECT_EQ(hair->closePositions[0].y, 1.0f);
    EXPECT_EQ(hair->positions[0].y, 0.0f);
}

// Goes one step further than the other tests, from the output item to the renderer's node graph,
// and reads the attributes of the node.
TEST_F(HdQuorelHairTest, HairReachesTheRendererAsHairOfAMeshNode)
{
    AddHair(Curves(HdTokens->linear, HdTokens->bspline, HdTokens->nonperiodic));
    SetPrimvar(HdTokens->widths, VtValue(VtFloatArray(1, 0.02f)), HdPrimvarRoleTokens->none,
               HdInterpolationConstant);
    SyncPrims();
    Output().SetCamera(new OutputSceneCamera(&Output())); // owned by the camera registry
    Output().RenderUpdate(true);

    std::vector<const Quorel::ApiNode*> meshes;
    // Root nodes of other types, and nodes no longer live, are left out, so exactly one mesh node
    // must remain.
    for (const Quorel::ApiNode* node : Quorel::Testing::rootGraphNodes())
        if (Quorel::Testing::isLive(node) && node->type() == Quorel::NT_GEO_MESH)
            meshes.push_back(node);
    ASSERT_EQ(meshes.size(), 1u);
    const Quorel::ApiNode* node = meshes[0];
    const auto counts = Quorel::Testing::attribute(node, Quorel::A_VERTICES_PER_HAIR);
    ASSERT_TRUE(counts);
    ASSERT_EQ(counts->count, 2u);
    EXPECT_EQ(counts->get<int>(0), 4);
    const auto widths = Quorel::Testing::attribute(node, Quorel::A_HAIR_THICKNESS);
    ASSERT_TRUE(widths);
    // The single constant width is spread over the points: one value goes in, eight come out, and
    // the last must be 0.02 too.
    ASSERT_EQ(widths->count, 8u);
    EXPECT_EQ(widths->get<float>(7), 0.02f);
}

// After a sync the prim has no dirty bits left, so a second sync with no edits must not touch the
// output scene; otherwise an idle frame would count as a change.
TEST_F(HdQuorelHairTest, EndsSyncClean)
{
    AddHair(Curves(HdTokens->linear, HdTokens->bspline, HdTokens->nonperiodic));
    SyncPrims();
    EXPECT_EQ(DirtyBits(kHair), HdChangeTracker::Clean);
    const int changes = SceneChanges();
    SyncPrims();
    EXPECT_EQ(SceneChanges(), changes);
}

} // namespace

// Instance colours are put on a material, so instanced hair gets one of its own rather than
// altering the one shared by all users of the binding. That private material must be made once,
// kept over each refill and removed together with the hair.
TEST_F(HdQuorelHairTest, InstancedHairKeepsOnePrivateMaterialOverItsRefills)
{
    AddHair(Curves(HdTokens->linear, HdTokens->bspline, HdTokens->nonperiodic));
    const SdfPath red("/World/looks/red");
    Scene().AddMaterial(red, TestWholeScene::PreviewSurface(GfVec3f(1, 0, 0)));
    Scene().SetMaterialId(kHair, red);
    const SdfPath instancer("/World/instancer");
    Scene().AddInstancer(instancer, {kHair});
    Scene().SetPrimvar(instancer, HdInstancerTokens->instanceTranslations, HdInterpolationInstance,
                       VtValue(VtVec3fArray{GfVec3f(1, 0, 0), GfVec3f(2, 0, 0)}));
    // Each call changes the colours and marks the instancer, so the next sync has a real edit to
    // handle.
    const auto setColors = [&](float green) {
        Scene().SetPrimvar(instancer, HdTokens->displayColor, HdInterpolationInstance,
                           VtValue(VtVec3fArray{GfVec3f(1, green, 0), GfVec3f(0, green, 1)}),
                           HdPrimvarRoleTokens->color);
        Scene().MarkDirty(instancer, HdChangeTracker::DirtyPrimvar);
    };
    setColors(0.0f);
    Scene().SetInstanceIndices(instancer, kHair, VtIntArray{0, 1});
    SyncPrims();

    const auto* prim = dynamic_cast<const HdQuorelMaterial*>(Index().GetSprim(HdPrimTypeTokens->material, red));
    ASSERT_NE(prim, nullptr);
    ASSERT_NE(prim->GetOutputMaterial(), nullptr);
    OutputSceneHair* hair = Hair();
    ASSERT_NE(hair, nullptr);
    ASSERT_EQ(hair->materials.size(), 1u);
    OutputSceneMaterial* own = hair->materials[0];
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, prim->GetOutputMaterial()) << "the shared material is never given instance colours";
    // Translated from the bound network, not the hair's default grey.
    const auto* surface = dynamic_cast<const OutputSceneUSDPreviewSurfaceMaterial*>(own);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->parameters.diffuseColor.x, 1.0f);
    // Counted after the first sync, when the private material already exists; any extra one made
    // by a refill would raise it.
    const size_t materials = Items<OutputSceneMaterial>(Output().MaterialRegistry()).size();

    // Green runs from 0.05 to 0.5, so no refill repeats the colours before it.
    for (int refill = 1; refill <= 10; ++refill) {
        setColors(0.05f * float(refill));
        SyncPrims();
        ASSERT_EQ(hair->materials.size(), 1u);
        EXPECT_EQ(hair->materials[0], own) << "refill " << refill;
    }
    EXPECT_EQ(Items<OutputSceneMaterial>(Output().MaterialRegistry()).size(), materials);

    Scene().Remove(kHair);
    SyncPrims();
    // After the removal, own may point to a deleted object, so it is only compared as an address
    // and never read. The shared material belongs to the material prim, which is still in the
    // scene, and must remain exactly once.
    const std::vector<OutputSceneMaterial*> left = Items<OutputSceneMaterial>(Output().MaterialRegistry());
    EXPECT_EQ(std::count(left.begin(), left.end(), own), 0);
    EXPECT_EQ(std::count(left.begin(), left.end(), prim->GetOutputMaterial()), 1);
}
