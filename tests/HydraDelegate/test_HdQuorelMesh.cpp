// The mesh prim through the test host: what reaches its output mesh item
// (settings, borrowed arrays, colours, slots, instances, visibility), when a
// Sync refills the item and when it leaves the arrays alone.

#include "HydraDelegate/HdQuorelMesh.h"

#include "HydraDelegate/GeometryPrimTest.h"
#include "HydraDelegate/HdQuorelMaterial.h"
#include "QuorelOutputScene/OutputScene.h"
#include "QuorelOutputScene/OutputSceneMesh.h"
#include "support/HydraTestHost/TestWholeScene.h"

#include "pxr/base/gf/vec2f.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Vec3 = QuorelVec::Vec3<float>;

// The mesh that SetUp() adds, and the path the accessors below default to.
const SdfPath kMesh("/World/mesh");
const SdfPath kInstancer("/World/instancer");
constexpr HdDirtyBits kDisplayStyle = HdChangeTracker::DirtyDisplayStyle;
constexpr HdDirtyBits kTopology = HdChangeTracker::DirtyTopology;
constexpr HdDirtyBits kPoints = HdChangeTracker::DirtyPoints;
constexpr HdDirtyBits kPrimvar = HdChangeTracker::DirtyPrimvar;

/// `faces` triangles over `faces` + 2 points of a strip.
HdMeshTopology Strip(int faces, const TfToken& scheme = PxOsdOpenSubdivTokens->none,
                     const TfToken& orientation = HdTokens->rightHanded)
{
    // Each triangle starts one point after the one before it: Strip(2) has counts {3, 3} and
    // indices {0, 1, 2, 1, 2, 3}, so 6 corners over 4 points. Many of the expected sizes in the
    // tests come from these three numbers: 2 faces, 4 points, 6 corners.
    VtIntArray counts(faces, 3);
    VtIntArray indices;
    for (int f = 0; f < faces; ++f) {
        indices.push_back(f);
        indices.push_back(f + 1);
        indices.push_back(f + 2);
    }
    return HdMeshTopology(scheme, orientation, counts, indices);
}

// Points go up in pairs, x from i / 2 and y from i % 2: four of them are (0, 0), (0, 1), (1, 0)
// and (1, 1), all at height z. Tests use z as a mark that tells which array an item took its
// points from.
VtVec3fArray StripPoints(int count, float z = 0)
{
    VtVec3fArray points(count);
    for (int i = 0; i < count; ++i)
        points[i] = GfVec3f(float(i / 2), float(i % 2), z);
    return points;
}

// An empty token stands for a rule that was not authored, which gives the default and no warning,
// unlike a token with an unknown name.
PxOsdSubdivTags Tags(const TfToken& vertexRule, const TfToken& faceVaryingRule, const TfToken& triangleRule = TfToken(),
                     const TfToken& creaseMethod = TfToken())
{
    PxOsdSubdivTags tags;
    tags.SetVertexInterpolationRule(vertexRule);
    tags.SetFaceVaryingInterpolationRule(faceVaryingRule);
    tags.SetTriangleSubdivision(triangleRule);
    tags.SetCreaseMethod(creaseMethod);
    return tags;
}

/// The x translation of `matrix`.
float TranslationX(const SceneMatrix& matrix)
{
    // The item's matrix holds its translation in the last column, row 0 for x, whereas a
    // GfMatrix4d holds it in the last row.
    QuorelVec::Matrix<float> f;
    matrix.MatrixF(f);
    return f[0][3];
}

HdDisplayStyle RefineLevel(int level)
{
    HdDisplayStyle style;
    style.refineLevel = level;
    return style;
}

// Fixture of all the tests here. The usual course is to edit the host's scene, sync, and compare
// the item; after the first sync an edit also needs its dirty bits.
class HdQuorelMeshTest : public GeometryPrimTest {
protected:
    HdQuorelMeshTest() { m_testMeshes = false; }

    void SetUp() override
    {
        GeometryPrimTest::SetUp();
        // Added but not synced, so that a test can still set topology, tags or primvars that its
        // first sync will see.
        Scene().AddMesh(kMesh, Strip(2), StripPoints(4));
    }

    HdQuorelMesh& Mesh(const SdfPath& id = kMesh)
    {
        // The index hands out prims as const, and the tests need the item behind them to be
        // mutable. The cast is unchecked: `id` has to name a mesh that is in the index.
        return const_cast<HdQuorelMesh&>(*static_cast<const HdQuorelMesh*>(Index().GetRprim(id)));
    }
    // Dereferences the prim's item, so call it after the sync that files it.
    OutputSceneMesh& Item(const SdfPath& id = kMesh) { return *Mesh(id).OutputMesh(); }
    OutputScene& Output() { return *static_cast<HdQuorelRenderParam*>(m_delegate->GetRenderParam())->GetOutputScene(); }

    /// Marks `bits` on the mesh and syncs a frame.
    void Resync(HdDirtyBits bits, const SdfPath& id = kMesh)
    {
        // Hydra syncs a prim again only when it is marked, and the bits tell it what to pull. Some
        // tests pass fewer bits on purpose to see that one kind of change is enough, or that
        // another kind leaves arrays alone.
        Scene().MarkDirty(id, bits);
        SyncPrims();
    }
    void SetPrimvar(const TfToken& name, HdInterpolation interpolation, const VtValue& value,
                    const TfToken& role = HdPrimvarRoleTokens->none)
    {
        // Changes the host's value alone. A mesh that has synced before sees it at the next
        // Resync() with the matching bit.
        Scene().SetPrimvar(kMesh, name, interpolation, value, role);
    }

    /// The warnings since the last look: `warning` alone, or none for "".
    void ExpectWarning(const std::string& warning)
    {
        // Take() hands over what has gathered since the last look, so a second call judges later
        // warnings only.
        const std::vector<std::string> warnings = m_warnings.Take();
        // The streamed front() is evaluated only when the expectation fails, that is when there is
        // a first warning to print.
        if (warning.empty())
            EXPECT_TRUE(warnings.empty()) << warnings.front();
        else
            EXPECT_EQ(warnings, std::vector<std::string>{warning});
    }

    WarningRecorder m_warnings;
};

} // namespace

TEST_F(HdQuorelMeshTest, TheFirstSyncFilesAnItemLendingTheHostsArrays)
{
    // The count is read and the flag cleared right before the sync, so that what is seen
    // afterwards comes from this sync alone. One new mesh makes for exactly one change.
    const int changes = SceneChanges();
    Output().sceneChanged.store(false);
    SyncPrims();
    EXPECT_EQ(SceneChanges(), changes + 1);
    EXPECT_TRUE(Output().sceneChanged.load());

    ASSERT_NE(Mesh().OutputMesh(), nullptr);
    OutputSceneMesh& item = Item();
    EXPECT_EQ(item.Path(), "/World/mesh");
    EXPECT_EQ(item.Name(), "mesh");
    EXPECT_EQ(item.PrimId(), Mesh().GetPrimId());
    EXPECT_TRUE(item.Active());
    EXPECT_TRUE(item.Visible());

    // Borrowed, not copied: the views point into the host's arrays.
    const HdMeshTopology topology = Scene().GetMeshTopology(kMesh);
    // Compares addresses, not contents. cdata() matters: data() on a mutable VtArray that shares
    // its buffer would first make a copy and give another address.
    EXPECT_EQ(item.vertexIndices.data(), topology.GetFaceVertexIndices().cdata());
    EXPECT_EQ(item.vertexCounts.data(), topology.GetFaceVertexCounts().cdata());
    EXPECT_EQ(item.vertexIndices.size(), 6u);
    const VtVec3fArray points = Scene().Get(kMesh, HdTokens->points).Get<VtVec3fArray>();
    // Host points and item positions have different element types over the same memory, so the
    // addresses are compared as void pointers.
    EXPECT_EQ(static_cast<const void*>(item.positions.data()), static_cast<const void*>(points.cdata()));
    EXPECT_EQ(item.positions.size(), 4u);
    // The largest corner of the four strip points (0, 0), (0, 1), (1, 0) and (1, 1) at height 0.
    EXPECT_EQ(item.extentMax, Vec3(1, 1, 0));

    // One slot, the mesh's own grey material; no per-face indices.
    ASSERT_EQ(item.materials.size(), 1u);
    EXPECT_NE(item.materials[0], nullptr);
    EXPECT_TRUE(item.materialIndices.empty());
    // The grey a mesh gets without a display colour; later tests look for it again when a colour
    // is rejected or removed.
    EXPECT_EQ(item.color, Vec3(0.18f, 0.18f, 0.18f));
    EXPECT_TRUE(m_warnings.Take().empty());
}

namespace {

struct RefineCase {
    const char* name;
    int refineLevel;
    int storedLevel;
};

class HdQuorelMeshRefineLevel : public HdQuorelMeshTest, public testing::WithParamInterface<RefineCase> {};

} // namespace

// Levels 0 to 4 are stored as they are. A level outside that range is not clamped but stored as 0:
// 5 gives 0 and not 4, and -1 gives 0.
TEST_P(HdQuorelMeshRefineLevel, StoresTheDisplayRefineLevelUpToFour)
{
    Scene().SetDisplayStyle(kMesh, RefineLevel(GetParam().refineLevel));
    SyncPrims();
    EXPECT_EQ(Item().settings.subdivisionLevel, GetParam().storedLevel);
}

// The last argument takes the suffix of each test from the row, so names have to be unique and
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Levels, HdQuorelMeshRefineLevel,
                         testing::Values(RefineCase{"Two", 2, 2}, RefineCase{"Four", 4, 4},
                                         RefineCase{"FiveIsTooFine", 5, 0}, RefineCase{"NegativeIsNone", -1, 0}),
                         [](const testing::TestParamInfo<RefineCase>& info) { return std::string(info.param.name); });

namespace {

// A row gives the scheme and triangle rule a host may send, the number stored for them and the one
// warning expected.
struct SchemeCase {
    const char* name;
    TfToken scheme;
    TfToken triangleRule;
    int stored;
    std::string warning; // or none
};

class HdQuorelMeshScheme : public HdQuorelMeshTest, public testing::WithParamInterface<SchemeCase> {};

} // namespace

TEST_P(HdQuorelMeshScheme, StoresTheSchemeWithItsTriangleRule)
{
    const SchemeCase& c = GetParam();
    // Some refinement is needed here. At level 0 the item's scheme is 0 whatever the host sends,
    // and the rows could not be told apart.
    Scene().SetDisplayStyle(kMesh, RefineLevel(1));
    Scene().SetSubdivTags(kMesh, Tags(TfToken(), TfToken(), c.triangleRule));
    Scene().SetMeshTopology(kMesh, Strip(2, c.scheme));
    SyncPrims();
    EXPECT_EQ(Item().settings.subdivisionScheme, c.stored);
    ExpectWarning(c.warning);
}

// The stored numbers are 0 for none, 1 for Catmull-Clark, 2 for Loop and 3 for bilinear. The
// smooth triangle rule turns Catmull-Clark's 1 into 4. An unknown scheme falls back to 0, while an
// unknown triangle rule keeps the scheme's own number.
INSTANTIATE_TEST_SUITE_P(
    Schemes, HdQuorelMeshScheme,
    testing::Values(
        SchemeCase{"CatmullClark", PxOsdOpenSubdivTokens->catmullClark, TfToken(), 1, ""},
        SchemeCase{"CatmullClarkSmoothTriangles", PxOsdOpenSubdivTokens->catmullClark, PxOsdOpenSubdivTokens->smooth,
                   4, ""},
        SchemeCase{"CatmullClarkTriangles", PxOsdOpenSubdivTokens->catmullClark, PxOsdOpenSubdivTokens->catmullClark,
                   1, ""},
        SchemeCase{"Loop", PxOsdOpenSubdivTokens->loop, TfToken(), 2, ""},
        SchemeCase{"Bilinear", PxOsdOpenSubdivTokens->bilinear, TfToken(), 3, ""},
        SchemeCase{"None", PxOsdOpenSubdivTokens->none, TfToken(), 0, ""},
        SchemeCase{"UnknownScheme", TfToken("butterfly"), TfToken(), 0, "Invalid Refinement Scheme Token: butterfly"},
        SchemeCase{"UnknownTriangleRule", PxOsdOpenSubdivTokens->catmullClark, TfToken("sharp"), 1,
                   "Invalid TriangleSubdivisionRule Token: sharp"},
        // The triangle rule is read whatever the scheme.
        SchemeCase{"UnknownTriangleRuleWithoutScheme", PxOsdOpenSubdivTokens->none, TfToken("sharp"), 0,
                   "Invalid TriangleSubdivisionRule Token: sharp"}),
    [](const testing::TestParamInfo<SchemeCase>& info) { return std::string(info.param.name); });

namespace {

// A row pairs the two interpolation rules with the numbers stored for them. propagateCorners comes
// from the face-varying rule as well.
struct RuleCase {
    const char* name;
    TfToken vertexRule;
    TfToken faceVaryingRule;
    int boundary;
    int faceVarying;
    bool propagateCorners;
    std::string warning; // or none
};

class HdQuorelMeshRules : public HdQuorelMeshTest, public testing::WithParamInterface<RuleCase> {};

} // namespace

TEST_P(HdQuorelMeshRules, StoreTheBoundaryAndFaceVaryingInterpolation)
{
    const RuleCase& c = GetParam();
    // As for the schemes, the rules reach the item only when the mesh is refined.
    Scene().SetDisplayStyle(kMesh, RefineLevel(2));
    Scene().SetSubdivTags(kMesh, Tags(c.vertexRule, c.faceVaryingRule));
    Scene().SetMeshTopology(kMesh, Strip(2, PxOsdOpenSubdivTokens->catmullClark));
    SyncPrims();
    const SceneGeometrySettings& settings = Item().settings;
    EXPECT_EQ(settings.boundaryInterpolation, c.boundary);
    EXPECT_EQ(settings.faceVaryingBoundaryInterpolation, c.faceVarying);
    EXPECT_EQ(settings.propagateCorners, c.propagateCorners);
    ExpectWarning(c.warning);
}

// Without a boundary rule the stored number is 3, the same as for edgeAndCorner, but an unknown
// one falls back to 1. For the face-varying rule both cases give 3. cornersPlus1 and cornersPlus2
// share the number 3 and differ in propagateCorners alone, so a reader of the settings needs both
// fields.
INSTANTIATE_TEST_SUITE_P(
    Rules, HdQuorelMeshRules,
    testing::Values(
        RuleCase{"Defaults", TfToken(), TfToken(), 3, 3, false, ""},
        RuleCase{"NoBoundary", PxOsdOpenSubdivTokens->none, PxOsdOpenSubdivTokens->all, 1, 1, false, ""},
        RuleCase{"EdgeOnly", PxOsdOpenSubdivTokens->edgeOnly, PxOsdOpenSubdivTokens->none, 2, 2, false, ""},
        RuleCase{"EdgeAndCorner", PxOsdOpenSubdivTokens->edgeAndCorner, PxOsdOpenSubdivTokens->cornersOnly, 3, 5,
                 false, ""},
        RuleCase{"CornersPlusOne", TfToken(), PxOsdOpenSubdivTokens->cornersPlus1, 3, 3, false, ""},
        RuleCase{"CornersPlusTwo", TfToken(), PxOsdOpenSubdivTokens->cornersPlus2, 3, 3, true, ""},
        RuleCase{"Boundaries", TfToken(), PxOsdOpenSubdivTokens->boundaries, 3, 4, false, ""},
        RuleCase{"UnknownBoundary", TfToken("soft"), TfToken(), 1, 3, false, "Invalid InterpolateBoundary Token: soft"},
        RuleCase{"UnknownFaceVarying", TfToken(), TfToken("soft"), 3, 3, false,
                 "Invalid FaceVaryingLinearInterpolation Token: soft"}),
    [](const testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

TEST_F(HdQuorelMeshTest, CreasesAndCornersReachOnlyASubdividedItem)
{
    // The crease method "sideways" does not exist; it is there to show when the tags are judged.
    PxOsdSubdivTags tags = Tags(PxOsdOpenSubdivTokens->edgeOnly, TfToken(), TfToken(), TfToken("sideways"));
    // One crease runs over points 0, 1 and 2, with a length of 3 and a single weight for the whole
    // of it. Point 3 is a corner with a weight of its own.
    tags.SetCreaseIndices(VtIntArray{0, 1, 2});
    tags.SetCreaseLengths(VtIntArray{3});
    tags.SetCreaseWeights(VtFloatArray{2.0f});
    tags.SetCornerIndices(VtIntArray{3});
    tags.SetCornerWeights(VtFloatArray{4.0f});
    Scene().SetSubdivTags(kMesh, tags);
    Scene().SetMeshTopology(kMesh, Strip(2, PxOsdOpenSubdivTokens->catmullClark));

    // Level 0 (the display default): no subdivision, whatever the tags say.
    SyncPrims();
    const OutputSceneMesh& flat = Item();
    EXPECT_EQ(flat.settings.subdivisionScheme, 0);
    EXPECT_EQ(flat.settings.boundaryInterpolation, 0);
    EXPECT_EQ(flat.settings.faceVaryingBoundaryInterpolation, 0);
    EXPECT_TRUE(flat.creaseIndices.empty());
    EXPECT_TRUE(flat.creaseLengths.empty());
    EXPECT_TRUE(flat.creaseWeights.empty());
    EXPECT_TRUE(flat.cornerIndices.empty());
    EXPECT_TRUE(flat.cornerWeights.empty());
    // The store keeps the mesh's own values for the next refill.
    EXPECT_EQ(Mesh().Primvars().Settings().subdivisionScheme, 1);
    // The unknown crease method draws no warning as long as the mesh is not subdivided.
    EXPECT_TRUE(m_warnings.Take().empty());

    Scene().SetDisplayStyle(kMesh, RefineLevel(2));
    // The display style bit alone brings the scheme, the rules and the creases to the item; the
    // topology is not marked again.
    Resync(kDisplayStyle);
    const OutputSceneMesh& smooth = Item();
    // The scheme is now the 1 that the store held all along.
    EXPECT_EQ(smooth.settings.subdivisionScheme, 1);
    EXPECT_EQ(smooth.settings.boundaryInterpolation, 2);
    // Lent from the tags as the host gave them.
    EXPECT_EQ(smooth.creaseIndices.data(), tags.GetCreaseIndices().cdata());
    EXPECT_EQ(smooth.creaseLengths.size(), 1u);
    EXPECT_EQ(smooth.creaseWeights[0], 2.0f);
    EXPECT_EQ(smooth.cornerIndices[0], 3);
    EXPECT_EQ(smooth.cornerWeights[0], 4.0f);
    // Scene-index emulation forwards no crease method.
    for (const std::string& warning : m_warnings.Take())
        EXPECT_EQ(warning, "Invalid CreaseMethod Token: sideways");
}

TEST_F(HdQuorelMeshTest, ATopologyChangeAloneRefillsTheItem)
{
    SyncPrims();
    // Kept in a local so that its arrays live on and their addresses can be compared with the
    // item's.
    const HdMeshTopology bigger = Strip(3);
    Scene().SetMeshTopology(kMesh, bigger);
    Resync(kTopology);
    const OutputSceneMesh& item = Item();
    EXPECT_EQ(item.vertexIndices.data(), bigger.GetFaceVertexIndices().cdata());
    // Three triangles have 3 * 3 corners and three counts.
    EXPECT_EQ(item.vertexIndices.size(), 9u);
    EXPECT_EQ(item.vertexCounts.size(), 3u);
    // Left-handed topologies flip the winding the store derives.
    EXPECT_EQ(item.settings.windingOrder, 1);
    Scene().SetMeshTopology(kMesh, Strip(3, PxOsdOpenSubdivTokens->none, PxOsdOpenSubdivTokens->leftHanded));
    // Three strip triangles use five points, one more than SetUp() gave the mesh, so new points go
    // with the topology and both bits are marked.
    SetPrimvar(HdTokens->points, HdInterpolationVertex, VtValue(StripPoints(5)), HdPrimvarRoleTokens->point);
    Resync(kTopology | kPoints);
    // Right-handed is stored as 1 and left-handed as 2.
    EXPECT_EQ(Item().settings.windingOrder, 2);
    EXPECT_EQ(Item().positions.size(), 5u);
}

TEST_F(HdQuorelMeshTest, AnUnchangedPrimvarKeepsItsArrayAndAChangedOneIsLentAnew)
{
    SetPrimvar(HdTokens->normals, HdInterpolationVertex, VtValue(VtVec3fArray(4, GfVec3f(0, 0, 1))),
               HdPrimvarRoleTokens->normal);
    SyncPrims();
    // The address is kept for later: the values would be equal after a copy too, the address would
    // not.
    const Vec3* normals = Item().normals.data();
    // The mesh's own material serves as a marker below. It stays the same object while the item is
    // left alone and is another one once the item has been refilled.
    OutputSceneMaterial* const slot = Item().materials[0];

    // A transform edit refills nothing.
    Scene().SetTransform(kMesh, GfMatrix4d(1.0).SetTranslate(GfVec3d(1, 2, 3)));
    Resync(HdChangeTracker::DirtyTransform);
    EXPECT_EQ(Item().materials[0], slot);
    // The transform still arrives, although nothing else was refilled.
    EXPECT_EQ(TranslationX(Item().transform.matrices[0]), 1.0f);

    // New points: the old array is gone once the host and the store let go of
    // it, so the item must already point at the new one (a stale view would
    // read freed memory here).
    SetPrimvar(HdTokens->points, HdInterpolationVertex, VtValue(StripPoints(4, 7.0f)), HdPrimvarRoleTokens->point);
    Resync(kPoints);
    const OutputSceneMesh& item = Item();
    ASSERT_EQ(item.positions.size(), 4u);
    // Height 7 occurs in the new points only, so this value cannot come from the old array.
    EXPECT_EQ(item.positions[3], Vec3(1, 1, 7));
    // Only the points were marked, so the normals keep the very array they were lent at first.
    EXPECT_EQ(item.normals.data(), normals);
    // The slot did change, which shows that the item was refilled and that the equal normals are
    // not just the result of a skipped sync.
    EXPECT_NE(item.materials[0], slot);
}

TEST_F(HdQuorelMeshTest, ASlotTakesTheMaterialItsMaterialPrimBuilt)
{
    const SdfPath red("/World/looks/red");
    // The material prim is added and bound before the first sync, so mesh and material come up in
    // the same pass.
    Scene().AddMaterial(red, TestWholeScene::PreviewSurface(GfVec3f(1, 0, 0)));
    Scene().SetMaterialId(kMesh, red);
    SyncPrims();
    const auto* prim = dynamic_cast<const HdQuorelMaterial*>(Index().GetSprim(HdPrimTypeTokens->material, red));
    ASSERT_NE(prim, nullptr);
    ASSERT_NE(prim->GetOutputMaterial(), nullptr);
    ASSERT_EQ(Item().materials.size(), 1u);
    // The slot holds the prim's own output material, not a copy of it.
    EXPECT_EQ(Item().materials[0], prim->GetOutputMaterial());

    // A binding without a material prim falls back to the mesh's default.
    Scene().SetMaterialId(kMesh, SdfPath("/World/looks/none"));
    Resync(HdChangeTracker::DirtyMaterialId);
    ASSERT_EQ(Item().materials.size(), 1u);
    EXPECT_NE(Item().materials[0], prim->GetOutputMaterial());
    // The slot count stays at one. A missing material prim changes who fills the slot, not how
    // many slots there are.
    EXPECT_EQ(Item().materials[0], Item().GetDefaultMaterial());
}

TEST_F(HdQuorelMeshTest, PointsSampledOverTheShutterGiveOpenAndClosePositions)
{
    // Heights 1, 2 and 3 tell the samples apart. The first and the last sample are lent and the
    // middle one is not used.
    const VtVec3fArray open = StripPoints(4, 1), middle = StripPoints(4, 2), close = StripPoints(4, 3);
    Scene().SetPrimvarSamples(kMesh, HdTokens->points,
                              {{-0.25f, 0.0f, 0.25f}, {VtValue(open), VtValue(middle), VtValue(close)}});
    SyncPrims();
    // The locals share their buffers with the host's samples, so equal addresses show that the
    // samples are lent without a copy.
    EXPECT_EQ(static_cast<const void*>(Item().positions.data()), static_cast<const void*>(open.cdata()));
    EXPECT_EQ(static_cast<const void*>(Item().closePositions.data()), static_cast<const void*>(close.cdata()));
    EXPECT_EQ(Item().closePositions.size(), 4u);

    // A close sample of another size: the authored value alone, with a
    // warning naming the size that did not fit.
    Scene().SetPrimvarSamples(kMesh, HdTokens->points,
                              {{-0.25f, 0.0f, 0.25f}, {VtValue(open), VtValue(middle), VtValue(StripPoints(3))}});
    // Height 9 is in none of the samples, so finding it in the item proves that the authored value
    // was used and not the open sample, which would have fitted.
    SetPrimvar(HdTokens->points, HdInterpolationVertex, VtValue(StripPoints(4, 9)), HdPrimvarRoleTokens->point);
    Resync(kPoints);
    EXPECT_EQ(Item().positions[1], Vec3(0, 1, 9));
    EXPECT_TRUE(Item().closePositions.empty());
    EXPECT_EQ(m_warnings.Take(),
              std::vector<std::string>{"</World/mesh> primvar 'points' size (3) did not match expected (4)"});

    // Motion blur off: the samples are not asked for.
    Scene().SetPrimvarSamples(kMesh, HdTokens->points, {{-0.25f, 0.25f}, {VtValue(open), VtValue(close)}});
    // One sample per shutter means no motion blur. The samples set above would fit, at heights 1
    // and 3, but the item has to show the authored height 5.
    Output().SetMotionBlurSamples(1);
    SetPrimvar(HdTokens->points, HdInterpolationVertex, VtValue(StripPoints(4, 5)), HdPrimvarRoleTokens->point);
    Resync(kPoints);
    EXPECT_EQ(Item().positions[1], Vec3(0, 1, 5));
    EXPECT_TRUE(Item().closePositions.empty());
}

TEST_F(HdQuorelMeshTest, PointsBeyondTheTopologyAreLeftOutWithTheirVertexPrimvars)
{
    // Five points, of which the two triangles use four.
    SetPrimvar(HdTokens->points, HdInterpolationVertex, VtValue(StripPoints(5)), HdPrimvarRoleTokens->point);
    // The normals and colours are as long as the host's five points. They are cut to the four
    // points in use along with them and raise no warning. Five normals on a mesh of four points
    // are rejected instead, as a later test shows.
    SetPrimvar(HdTokens->normals, HdInterpolationVertex, VtValue(VtVec3fArray(5, GfVec3f(0, 0, 1))),
               HdPrimvarRoleTokens->normal);
    SetPrimvar(HdTokens->displayColor, HdInterpolationVertex, VtValue(VtVec3fArray(5, GfVec3f(1, 0, 0))),
               HdPrimvarRoleTokens->color);
    SyncPrims();
    EXPECT_EQ(Item().positions.size(), 4u);
    EXPECT_EQ(Item().normals.size(), 4u);
    EXPECT_EQ(Item().colors.size(), 4u);
    EXPECT_TRUE(m_warnings.Take().empty());
}

namespace {

// A row gives a display colour as the host may author it, how many elements the item is lent with
// which interpolation number, and the constant colour the item ends up with.
struct ColorCase {
    const char* name;
    HdInterpolation interpolation;
    VtValue value;
    size_t lent;
    int lentInterpolation;
    Vec3 color;
    std::string warning; // or none
};

class HdQuorelMeshColors : public HdQuorelMeshTest, public testing::WithParamInterface<ColorCase> {};

// Defined ahead of the rows that use it, as objects in one file are initialised in the order they
// are written.
const GfVec3f kRed(1, 0, 0);

} // namespace

TEST_P(HdQuorelMeshColors, LendTheDisplayColourOrMakeItConstant)
{
    const ColorCase& c = GetParam();
    SetPrimvar(HdTokens->displayColor, c.interpolation, c.value, HdPrimvarRoleTokens->color);
    SyncPrims();
    const OutputSceneMesh& item = Item();
    // A rejected colour leaves an empty array with interpolation 0, so the size is what tells it
    // from a constant colour.
    EXPECT_EQ(item.colors.size(), c.lent);
    EXPECT_EQ(item.colors.Interpolation(), static_cast<unsigned long long>(c.lentInterpolation));
    EXPECT_EQ(item.color, c.color);
    ExpectWarning(c.warning);

    // Deleting the colour makes the mesh grey again.
    Scene().RemovePrimvar(kMesh, HdTokens->displayColor);
    // The store has to drop the colour it held: a primvar that has vanished from the host's list
    // must not live on in the item.
    Resync(kPrimvar);
    EXPECT_TRUE(Item().colors.empty());
    EXPECT_EQ(Item().color, Vec3(0.18f, 0.18f, 0.18f));
}

// The sizes follow from the two-triangle strip: 2 per face, 4 per point, 6 per corner. The
// interpolation numbers are 0 for constant, 1 for uniform, 3 for vertex and 4 for face-varying. A
// constant colour is both lent, as one element, and written to the item's colour; the others leave
// that colour grey.
INSTANTIATE_TEST_SUITE_P(
    Colors, HdQuorelMeshColors,
    testing::Values(
        ColorCase{"OneElement", HdInterpolationConstant, VtValue(VtVec3fArray{kRed}), 1, 0, Vec3(1, 0, 0), ""},
        ColorCase{"OnePerFace", HdInterpolationUniform, VtValue(VtVec3fArray{kRed, kRed}), 2, 1,
                  Vec3(0.18f, 0.18f, 0.18f), ""},
        ColorCase{"OnePerPoint", HdInterpolationVertex, VtValue(VtVec3fArray(4, kRed)), 4, 3,
                  Vec3(0.18f, 0.18f, 0.18f), ""},
        ColorCase{"OnePerCorner", HdInterpolationFaceVarying, VtValue(VtVec3fArray(6, kRed)), 6, 4,
                  Vec3(0.18f, 0.18f, 0.18f), ""},
        ColorCase{"SingleValue", HdInterpolationConstant, VtValue(kRed), 1, 0, Vec3(1, 0, 0), ""},
        ColorCase{"WrongSize", HdInterpolationVertex, VtValue(VtVec3fArray(3, kRed)), 0, 0, Vec3(0.18f, 0.18f, 0.18f),
                  "</World/mesh> primvar 'colors' size (3) did not match expected (2)"},
        ColorCase{"WrongType", HdInterpolationConstant, VtValue(VtFloatArray{1.0f}), 0, 0, Vec3(0.18f, 0.18f, 0.18f),
                  "</World/mesh> primvar 'colors' type (VtArray<float>) did not match expected <VtVec3fArray>"}),
    [](const testing::TestParamInfo<ColorCase>& info) { return std::string(info.param.name); });

TEST_F(HdQuorelMeshTest, NormalsUVsAndDataOfBadSizeOrTypeAreLeftOutWithAWarning)
{
    // Five normals match nothing on this mesh, which has 2 faces, 4 points and 6 corners.
    SetPrimvar(HdTokens->normals, HdInterpolationVertex, VtValue(VtVec3fArray(5)), HdPrimvarRoleTokens->normal);
    SetPrimvar(TfToken("st"), HdInterpolationFaceVarying, VtValue(VtVec2fArray(6)));
    SetPrimvar(TfToken("weight"), HdInterpolationVertex, VtValue(VtFloatArray(4, 0.5f)));
    SetPrimvar(TfToken("wrong"), HdInterpolationVertex, VtValue(VtVec3fArray(7)));
    SetPrimvar(TfToken("ids"), HdInterpolationVertex, VtValue(VtIntArray(4)));
    SyncPrims();
    const OutputSceneMesh& item = Item();
    EXPECT_TRUE(item.normals.empty());
    // The "st" primvar ends up as the item's UVs and not among the extra primvars.
    EXPECT_EQ(item.uvs.size(), 6u);
    EXPECT_EQ(item.uvs.Interpolation(), 4u);
    // Of the three data primvars "weight" alone has a type and a size that fit.
    ASSERT_EQ(item.extraPrimvars.size(), 1u);
    EXPECT_EQ(item.extraPrimvars[0]->Name(), "weight");
    EXPECT_EQ(item.extraPrimvars[0]->size(), 4u);
    // The vector is compared as a whole, so the order of the warnings counts. Data primvars are
    // all called 'data' in them: the int array is "ids" and the one of size 7 is "wrong".
    EXPECT_EQ(m_warnings.Take(),
              (std::vector<std::string>{
                  "</World/mesh> primvar 'normals' size (5) did not match expected (6)",
                  "</World/mesh> primvar 'data' type (VtArray<int>) did not match expected <VtVec3fArray> or "
                  "<VtFloatArray>",
                  "</World/mesh> primvar 'data' size (7) did not match expected (4)"}));
}

namespace {

// Scene-index emulation (a real OpenUSD's, which has this adapter) passes a
// scene delegate's subsets on only as child prims, which a scene delegate
// cannot make: the subset cases run on the stand-in alone.
#if __has_include("pxr/imaging/hd/sceneIndexAdapterSceneDelegate.h")
#define SKIP_WITHOUT_TOPOLOGY_SUBSETS() GTEST_SKIP() << "subsets in a scene delegate's topology do not reach prims"
#else
// An empty statement, so that the use takes a semicolon in both variants. The other variant
// returns from the function it stands in, so it has to be written in the test body itself, before
// anything else.
#define SKIP_WITHOUT_TOPOLOGY_SUBSETS() (void)0
#endif

// No material prim exists at its material path: its slot takes the default.
HdGeomSubset Subset(const char* name, VtIntArray faces)
{
    // The id lies below the mesh's path, and the material path takes the same name under
    // /World/looks.
    HdGeomSubset subset;
    subset.type = HdGeomSubset::TypeFaceSet;
    subset.id = SdfPath(std::string("/World/mesh/") + name);
    subset.materialId = SdfPath(std::string("/World/looks/") + name);
    subset.indices = faces;
    return subset;
}

} // namespace

TEST_F(HdQuorelMeshTest, SubsetsGiveFacesTheirFirstSlotAndTheRestAFallback)
{
    SKIP_WITHOUT_TOPOLOGY_SUBSETS();
    HdMeshTopology topology = Strip(10);
    // Face 7 is in both subsets and goes to the first one, slot 0. Face 1 gets slot 0 and face 8
    // slot 1. The seven faces left over share slot 2, the fallback, which makes three slots for
    // two subsets.
    topology.SetGeomSubsets({Subset("a", {1, 7}), Subset("b", {7, 8})});
    Scene().SetMeshTopology(kMesh, topology);
    // Ten strip triangles use twelve points.
    SetPrimvar(HdTokens->points, HdInterpolationVertex, VtValue(StripPoints(12)), HdPrimvarRoleTokens->point);
    SyncPrims();
    const OutputSceneMesh& item = Item();
    ASSERT_EQ(item.materials.size(), 3u);
    const std::vector<int> slots(item.materialIndices.begin(), item.materialIndices.end());
    EXPECT_EQ(slots, (std::vector<int>{2, 0, 2, 2, 2, 2, 2, 0, 1, 2}));

    // Same face count, other subsets, all faces claimed: assigned afresh,
    // and no fallback slot.
    HdMeshTopology refilled = Strip(10);
    // Face 1 is claimed twice again and stays with "c". All ten faces have a subset, so two slots
    // are enough.
    refilled.SetGeomSubsets({Subset("c", {0, 1, 2, 3, 4}), Subset("d", {5, 6, 7, 8, 9, 1})});
    Scene().SetMeshTopology(kMesh, refilled);
    Resync(kTopology);
    EXPECT_EQ(Item().materials.size(), 2u);
    const std::vector<int> again(Item().materialIndices.begin(), Item().materialIndices.end());
    EXPECT_EQ(again, (std::vector<int>{0, 0, 0, 0, 0, 1, 1, 1, 1, 1}));
}

TEST_F(HdQuorelMeshTest, ASubsetFaceOutsideTheMeshIsSkipped)
{
    SKIP_WITHOUT_TOPOLOGY_SUBSETS();
    HdMeshTopology topology = Strip(2);
    // Face 0 is the only valid one. Face 2 is one past the end of a two-face mesh and -1 is below
    // it. Face 1 is claimed by nobody, so it takes the fallback slot 1.
    topology.SetGeomSubsets({Subset("a", {0, 2, -1})});
    Scene().SetMeshTopology(kMesh, topology);
    SyncPrims();
    const std::vector<int> slots(Item().materialIndices.begin(), Item().materialIndices.end());
    EXPECT_EQ(slots, (std::vector<int>{0, 1}));
    EXPECT_EQ(Item().materials.size(), 2u);
}

TEST_F(HdQuorelMeshTest, AMeshWithoutFacesGetsNoSlot)
{
    Scene().SetMeshTopology(kMesh, HdMeshTopology(PxOsdOpenSubdivTokens->none, HdTokens->rightHanded, VtIntArray(),
                                                  VtIntArray()));
    SetPrimvar(HdTokens->points, HdInterpolationVertex, VtValue(VtVec3fArray()), HdPrimvarRoleTokens->point);
    SyncPrims();
    // Not even the mesh's own default material takes a slot, as there is no face to use it.
    EXPECT_TRUE(Item().materials.empty());
    EXPECT_TRUE(Item().positions.empty());
}

namespace {

// A row combines the host's visibility with a render tag and says whether the item shows.
struct VisibilityCase {
    const char* name;
    bool visible;
    TfToken renderTag;
    bool shown;
};

class HdQuorelMeshVisibility : public HdQuorelMeshTest, public testing::WithParamInterface<VisibilityCase> {};

} // namespace

TEST_P(HdQuorelMeshVisibility, ShowsAVisibleMeshNotTaggedHidden)
{
    const VisibilityCase& c = GetParam();
    // Synced once beforehand, so the two settings arrive as changes to an item that already
    // exists.
    SyncPrims();
    Scene().SetVisible(kMesh, c.visible);
    Scene().SetRenderTag(kMesh, c.renderTag);
    Resync(HdChangeTracker::DirtyVisibility | HdChangeTracker::DirtyRenderTag);
    EXPECT_EQ(Item().Visible(), c.shown);
}

// An item is shown when the host calls it visible and the tag is not "hidden". The guide tag does
// not hide it.
INSTANTIATE_TEST_SUITE_P(
    Visibility, HdQuorelMeshVisibility,
    testing::Values(VisibilityCase{"Visible", true, HdRenderTagTokens->geometry, true},
                    VisibilityCase{"Invisible", false, HdRenderTagTokens->geometry, false},
                    VisibilityCase{"Hidden", true, HdRenderTagTokens->hidden, false},
                    VisibilityCase{"Guide", true, HdRenderTagTokens->guide, true}),
    [](const testing::TestParamInfo<VisibilityCase>& info) { return std::string(info.param.name); });

TEST_F(HdQuorelMeshTest, InstancesPlaceTheItemAndNoneHideIt)
{
    Scene().AddInstancer(kInstancer, {kMesh});
    Scene().SetPrimvar(kInstancer, HdInstancerTokens->instanceTranslations, HdInterpolationInstance,
                       VtValue(VtVec3fArray{GfVec3f(1, 0, 0), GfVec3f(2, 0, 0)}));
    Scene().SetPrimvar(kInstancer, HdTokens->displayColor, HdInterpolationInstance,
                       VtValue(VtVec3fArray{GfVec3f(1, 0, 0), GfVec3f(0, 1, 0)}), HdPrimvarRoleTokens->color);
    // The indices pick from the instancer's arrays in their own order: instance 0 takes entry 1,
    // at x = 2 and green, and instance 1 takes entry 0, at x = 1 and red.
    Scene().SetInstanceIndices(kInstancer, kMesh, VtIntArray{1, 0});
    SyncPrims();
    const OutputSceneMesh& item = Item();
    ASSERT_EQ(item.NumInstances(), 2u);
    EXPECT_EQ(TranslationX(item.instances[0].matrices[0]), 2.0f);
    EXPECT_EQ(TranslationX(item.instances[1].matrices[0]), 1.0f);
    ASSERT_EQ(item.instanceColors.colors.size(), 2u);
    EXPECT_EQ(item.instanceColors.colors[0], Vec3(0, 1, 0));
    EXPECT_TRUE(item.Visible());

    // An edit of the instancer's colours alone reaches the item.
    Scene().SetPrimvar(kInstancer, HdTokens->displayColor, HdInterpolationInstance,
                       VtValue(VtVec3fArray{GfVec3f(0, 0, 1), GfVec3f(1, 1, 1)}), HdPrimvarRoleTokens->color);
    // The instancer is marked here, not the mesh. The mesh has to notice a change in an instancer
    // it depends on.
    Scene().MarkDirty(kInstancer, HdChangeTracker::DirtyPrimvar);
    SyncPrims();
    // Instance 0 still reads entry 1, which is now white.
    EXPECT_EQ(Item().instanceColors.colors[0], Vec3(1, 1, 1));

    // No instance of this prototype: hidden.
    Scene().SetInstanceIndices(kInstancer, kMesh, VtIntArray());
    Scene().MarkDirty(kInstancer, HdChangeTracker::DirtyInstanceIndex);
    SyncPrims();
    EXPECT_EQ(Item().NumInstances(), 0u);
    // Visibility depends on the instance count too: the host still calls the mesh visible.
    EXPECT_FALSE(Item().Visible());
}

TEST_F(HdQuorelMeshTest, RemovingThePrimReleasesItsItem)
{
    SyncPrims();
    // Taken before the removal, since the prim that leads to the item is gone afterwards.
    const OutputSceneMesh* item = Mesh().OutputMesh();
    ASSERT_TRUE(item->Active());
    Scene().Remove(kMesh);
    // Released, not deleted: the scene deletes it at its next update.
    EXPECT_FALSE(item->Active());
    // A released item lets go of its materials at once, without waiting for its own deletion.
    EXPECT_TRUE(item->materials.empty());
}

TEST_F(HdQuorelMeshTest, EqualMeshesShareOneRepresentative)
{
    const SdfPath other("/World/other");
    // Both meshes get the same points array, while the topologies are separate arrays with equal
    // contents.
    Scene().AddMesh(other, Strip(2), Scene().Get(kMesh, HdTokens->points).Get<VtVec3fArray>());
    // The other mesh stands 5 units away. Where a mesh is placed does not keep it from sharing a
    // representative.
    Scene().SetTransform(other, GfMatrix4d(1.0).SetTranslate(GfVec3d(5, 0, 0)));
    SyncPrims();
    EXPECT_EQ(SceneItem::ReferenceItem(&Item()), SceneItem::ReferenceItem(&Item(other)));

    // Moving points part them.
    Scene().SetPrimvar(other, HdTokens->points, HdInterpolationVertex, VtValue(StripPoints(4, 1)),
                       HdPrimvarRoleTokens->point);
    // Only the other mesh is marked, and that is enough to take it out of the group.
    Resync(kPoints, other);
    EXPECT_NE(SceneItem::ReferenceItem(&Item()), SceneItem::ReferenceItem(&Item(other)));
}

TEST_F(HdQuorelMeshTest, NewTransformSampleTimesRefileTheItem)
{
    // Filed after the first, so it joins the first's group as a member.
    SyncPrims();
    const SdfPath other("/World/other");
    Scene().AddMesh(other, Strip(2), Scene().Get(kMesh, HdTokens->points).Get<VtVec3fArray>());
    SyncPrims();
    ASSERT_EQ(SceneItem::ReferenceItem(&Item()), SceneItem::ReferenceItem(&Item(other)));

    // A moving transform is sampled at other times than a still one: the
    // meshes can no longer share one placement's time samples.
    Scene().SetTransformSamples(other, {-0.25f, 0.25f},
                                {GfMatrix4d(1.0), GfMatrix4d(1.0).SetTranslate(GfVec3d(1, 0, 0))});
    Resync(HdChangeTracker::DirtyTransform, other);
    EXPECT_EQ(Item(other).transform.times.size(), 2u);
    EXPECT_NE(SceneItem::ReferenceItem(&Item()), SceneItem::ReferenceItem(&Item(other)));
}

// Hydra syncs rprims on up to eight threads at once.
TEST_F(HdQuorelMeshTest, AThousandPrototypesOfOneInstancerSyncAtOnce)
{
    // Enough prototypes for many of them to sync at the same moment, all reading the one
    // instancer.
    constexpr int kPrototypes = 1000;
    SdfPathVector prototypes;
    VtVec3fArray translations;
    for (int p = 0; p < kPrototypes; ++p) {
        prototypes.emplace_back("/World/proto" + std::to_string(p));
        Scene().AddMesh(prototypes.back(), Strip(2), StripPoints(4));
        // Prototype p owns entries 2 * p and 2 * p + 1, both at x = p. For p = 7 these are entries
        // 14 and 15 at x = 7.
        translations.push_back(GfVec3f(float(p), 0, 0));
        translations.push_back(GfVec3f(float(p), 1, 0));
    }
    Scene().AddInstancer(kInstancer, prototypes);
    Scene().SetPrimvar(kInstancer, HdInstancerTokens->instanceTranslations, HdInterpolationInstance,
                       VtValue(translations));
    for (int p = 0; p < kPrototypes; ++p)
        Scene().SetInstanceIndices(kInstancer, prototypes[p], VtIntArray{2 * p + 1, 2 * p});
    SyncPrims();
    // Again, every prototype refilling at once.
    for (const SdfPath& prototype : prototypes)
        Scene().MarkDirty(prototype, HdChangeTracker::DirtyPrimvar | HdChangeTracker::DirtyMaterialId);
    SyncPrims();

    for (int p = 0; p < kPrototypes; ++p) {
        const OutputSceneMesh& item = Item(prototypes[p]);
        ASSERT_EQ(item.NumInstances(), 2u);
        // A transform mixed up with another prototype's would show a different x.
        EXPECT_EQ(TranslationX(item.instances[0].matrices[0]), float(p));
        EXPECT_TRUE(item.Visible());
        // Own instances: no mesh shares another's placement.
        EXPECT_EQ(SceneItem::ReferenceItem(const_cast<OutputSceneMesh*>(&item)), &item);
    }
}

TEST_F(HdQuorelMeshTest, MeshesRemakeTheirDefaultMaterialsWhileOthersFile)
{
    // Large enough for the remaking and the filing of materials to overlap in the second sync.
    constexpr int kMeshes = 400;
    std::vector<SdfPath> older, newer;
    for (int m = 0; m < kMeshes; ++m) {
        older.emplace_back("/World/old" + std::to_string(m));
        Scene().AddMesh(older.back(), Strip(2), StripPoints(4));
    }
    SyncPrims();

    // Half the meshes turn red and remake their materials while as many new
    // grey ones file theirs.
    for (const SdfPath& id : older) {
        // One constant colour per mesh, all of them equal, so the red meshes can still form one
        // group.
        Scene().SetPrimvar(id, HdTokens->displayColor, HdInterpolationConstant, VtValue(VtVec3fArray{kRed}),
                           HdPrimvarRoleTokens->color);
        Scene().MarkDirty(id, HdChangeTracker::DirtyPrimvar);
    }
    for (int m = 0; m < kMeshes; ++m) {
        newer.emplace_back("/World/new" + std::to_string(m));
        Scene().AddMesh(newer.back(), Strip(2), StripPoints(4));
    }
    // Runs both kinds of work in one pass: the older meshes refill and the newer ones sync for the
    // first time.
    SyncPrims();
    // As the update pass starts: meshes whose materials changed group since
    // they filed file again.
    Output().MaterialRegistry()->RefileItems();
    // Comes after the materials have been refiled: a mesh is grouped by the groups of its
    // materials, which have to be settled first.
    Output().MeshRegistry()->RefileItems();

    // The first mesh of each colour gives the representative that the rest of its colour is held
    // against.
    const SceneItem* red = SceneItem::ReferenceItem(&Item(older[0]));
    const SceneItem* grey = SceneItem::ReferenceItem(&Item(newer[0]));
    EXPECT_NE(red, grey);
    for (int m = 0; m < kMeshes; ++m) {
        // The red meshes were filed as grey ones at first. If one of them had kept its old place,
        // it would have another representative here.
        EXPECT_EQ(SceneItem::ReferenceItem(&Item(older[m])), red);
        EXPECT_EQ(Item(older[m]).color, Vec3(1, 0, 0));
        EXPECT_EQ(SceneItem::ReferenceItem(&Item(newer[m])), grey);
        ASSERT_EQ(Item(newer[m]).materials.size(), 1u);
    }
}
