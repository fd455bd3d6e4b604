// Points through the test host: one particles item per prim, its positions,
// widths and colours by size and type, its refills and its clean bits.

#include "HydraDelegate/HdQuorelMaterial.h"
#include "HydraDelegate/HydraPrimTest.h"
#include "QuorelOutputScene/OutputSceneParticles.h"
#include "support/HydraTestHost/TestWholeScene.h"

#include "pxr/base/gf/vec3d.h"

#include <gtest/gtest.h>

namespace {

const SdfPath kPoints("/World/points");

// Each test starts with a prim of 1000 points described to the scene, and SetUp makes no sync of
// its own. A test therefore adds its primvars first, then calls SyncPrims, and only then reads the
// item through Particles().
class HdQuorelPointsTest : public HydraPrimTest {
protected:
    void SetUp() override
    {
        HydraPrimTest::SetUp();
        Scene().AddPoints(kPoints, Line(1000));
    }

    // Looks the item up in the registry on each call, so comparing the result with an earlier
    // pointer shows whether a sync kept the item or put another in its place.
    OutputSceneParticles* Particles() { return OnlyItem<OutputSceneParticles>(Output().ParticlesRegistry()); }

    // The tests call this before their first SyncPrims, so it sets no dirty bit. Edits to a prim
    // that has already synced are paired with a MarkDirty call, as in the material test below.
    void SetPrimvar(const TfToken& name, const VtValue& value, HdInterpolation interpolation = HdInterpolationVertex,
                    const TfToken& role = HdPrimvarRoleTokens->none)
    {
        Scene().SetPrimvar(kPoints, name, interpolation, value, role);
    }
};

struct AttributeCase {
    const char* name;
    TfToken primvar;
    VtValue value;
    // Elements expected after the sync. 0 means the whole array was dropped, not cut or padded to
    // fit.
    size_t kept;
    const char* warning; // empty for none
    // GoogleTest finds this friend by argument-dependent lookup and prints the name instead of the
    // raw bytes of the struct.
    friend void PrintTo(const AttributeCase& c, std::ostream* os) { *os << c.name; }
};

class HdQuorelPointsAttributes : public HdQuorelPointsTest, public testing::WithParamInterface<AttributeCase> {};

TEST_P(HdQuorelPointsAttributes, KeepOnlyFittingSizes)
{
    const AttributeCase& c = GetParam();
    // The primvar decides both the role that is sent and the array that is counted: displayColor
    // fills colors, anything else in the table fills widths.
    const bool color = c.primvar == HdTokens->displayColor;
    SetPrimvar(c.primvar, c.value, HdInterpolationVertex,
               color ? HdPrimvarRoleTokens->color : HdPrimvarRoleTokens->none);
    SyncPrims();

    OutputSceneParticles* particles = Particles();
    ASSERT_NE(particles, nullptr);
    // A rejected width or colour array must not take the positions with it.
    EXPECT_EQ(particles->positions.size(), 1000u);
    EXPECT_EQ(color ? particles->colors.size() : particles->widths.size(), c.kept);
    const std::vector<std::string> warnings = Warnings();
    // front() is evaluated only when the expectation fails, which means there is at least one
    // warning to show.
    if (*c.warning == '\0')
        EXPECT_TRUE(warnings.empty()) << warnings.front();
    else
        EXPECT_TRUE(Contains(warnings, c.warning)) << c.warning;
}

// With 1000 points an array fits with 1 or 1000 elements. 999 widths or 5 colours are dropped to 0
// and warned about, while a bare float counts as an array of one. The names become test names, so
// they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Rows, HdQuorelPointsAttributes,
    testing::Values(
        AttributeCase{"OneWidthForAll", HdTokens->widths, VtValue(VtFloatArray(1, 0.5f)), 1, ""},
        AttributeCase{"WidthPerPoint", HdTokens->widths, VtValue(VtFloatArray(1000, 0.5f)), 1000, ""},
        AttributeCase{"WidthsOfAnotherCount", HdTokens->widths, VtValue(VtFloatArray(999, 0.5f)), 0,
                      "</World/points> primvar 'widths' size (999) did not match expected (1000)"},
        AttributeCase{"SingleFloatWidth", HdTokens->widths, VtValue(0.25f), 1, ""},
        AttributeCase{"OneColourForAll", HdTokens->displayColor, VtValue(VtVec3fArray(1, GfVec3f(1, 0, 0))), 1, ""},
        AttributeCase{"ColoursOfAnotherCount", HdTokens->displayColor, VtValue(VtVec3fArray(5, GfVec3f(1))), 0,
                      "</World/points> primvar 'displayColor' size (5) did not match expected (1000)"}),
    [](const testing::TestParamInfo<AttributeCase>& info) { return std::string(info.param.name); });

TEST_F(HdQuorelPointsTest, DoublePrecisionPointsGiveNoParticles)
{
    // Replaces the float points from SetUp with as many double ones, so only the element type is
    // wrong. They are not converted.
    VtVec3dArray points(1000, GfVec3d(1));
    SetPrimvar(HdTokens->points, VtValue(points), HdInterpolationVertex, HdPrimvarRoleTokens->point);
    // These would fit the 1000 points of SetUp. With the points rejected the expected count is 0,
    // so the widths are rejected too and a second warning follows.
    SetPrimvar(HdTokens->widths, VtValue(VtFloatArray(1000, 0.5f)));
    SyncPrims();

    OutputSceneParticles* particles = Particles();
    ASSERT_NE(particles, nullptr);
    EXPECT_TRUE(particles->positions.empty());
    // Without points only single widths fit.
    EXPECT_TRUE(particles->widths.empty());
    const std::vector<std::string> warnings = Warnings();
    EXPECT_TRUE(Contains(warnings, "primvar 'points' type (VtArray<GfVec3d>) did not match expected <VtVec3fArray>"));
    EXPECT_TRUE(Contains(warnings, "primvar 'widths' size (1000) did not match expected (0)"));
}

TEST_F(HdQuorelPointsTest, PositionsComeFromThePointsPrimvar)
{
    // Sorts before "points" and has the point role, as a rest position does.
    SetPrimvar(TfToken("orig"), VtValue(Line(3)), HdInterpolationVertex, HdPrimvarRoleTokens->point);
    SyncPrims();

    OutputSceneParticles* particles = Particles();
    ASSERT_NE(particles, nullptr);
    // "orig" has 3 entries and "points" has 1000, so the count alone tells which of them was read.
    EXPECT_EQ(particles->positions.size(), 1000u);
}

TEST_F(HdQuorelPointsTest, EndsSyncCleanAndStaysUnsyncedWithoutEdits)
{
    SyncPrims();
    EXPECT_EQ(DirtyBits(kPoints), HdChangeTracker::Clean);
    // Read after the first sync, so that only changes made by the second one could alter the
    // comparison.
    const int changes = SceneChanges();
    SyncPrims();
    EXPECT_EQ(SceneChanges(), changes);
}

TEST_F(HdQuorelPointsTest, MaterialAndTransformEditsKeepTheItem)
{
    SyncPrims();
    OutputSceneParticles* particles = Particles();
    ASSERT_NE(particles, nullptr);

    // No prim exists at this path yet. The binding must resolve to a null material without
    // disturbing the item or its positions.
    Scene().SetMaterialId(kPoints, SdfPath("/World/material"));
    Scene().MarkDirty(kPoints, HdChangeTracker::DirtyMaterialId);
    SyncPrims();
    EXPECT_EQ(Particles(), particles);
    EXPECT_EQ(particles->positions.size(), 1000u);
    EXPECT_EQ(particles->material, nullptr) << "no material prim there";

    // Bound to a material prim: the points take the material it built.
    const SdfPath red("/World/looks/red");
    Scene().AddMaterial(red, TestWholeScene::PreviewSurface(GfVec3f(1, 0, 0)));
    Scene().SetMaterialId(kPoints, red);
    Scene().MarkDirty(kPoints, HdChangeTracker::DirtyMaterialId);
    SyncPrims();
    const auto* prim = dynamic_cast<const HdQuorelMaterial*>(Index().GetSprim(HdPrimTypeTokens->material, red));
    ASSERT_NE(prim, nullptr);
    EXPECT_NE(prim->GetOutputMaterial(), nullptr);
    // The item holds the very pointer the material prim hands out, not an equal material of its
    // own.
    EXPECT_EQ(Particles()->material, prim->GetOutputMaterial());

    const GfMatrix4d moved = GfMatrix4d(1.0).SetTranslate(GfVec3d(0, 2, 0));
    Scene().SetTransform(kPoints, moved);
    Scene().MarkDirty(kPoints, HdChangeTracker::DirtyTransform);
    SyncPrims();
    EXPECT_EQ(Particles(), particles);
    // Gf matrices keep the translation in the last row, so element (3, 1) is the y offset of 2 set
    // above.
    EXPECT_EQ(particles->transform.matrices.at(0)(3, 1), 2.0);
}

TEST_F(HdQuorelPointsTest, RemovingTheBoundMaterialPrimKeepsTheParticles)
{
    const SdfPath red("/World/looks/red");
    Scene().AddMaterial(red, TestWholeScene::PreviewSurface(GfVec3f(1, 0, 0)));
    Scene().SetMaterialId(kPoints, red);
    SyncPrims();
    OutputSceneParticles* particles = Particles();
    ASSERT_NE(particles, nullptr);
    ASSERT_NE(particles->material, nullptr);

    // The test marks nothing dirty on the points here. The removal alone has to lead to the
    // pointer being cleared, or the item would go on naming a material that is gone.
    Scene().Remove(red);
    SyncPrims();
    EXPECT_EQ(Particles(), particles);
    EXPECT_EQ(particles->positions.size(), 1000u);
    EXPECT_EQ(particles->material, nullptr) << "a removed material clears the pointer to it";
}

TEST_F(HdQuorelPointsTest, InstancerPlacesOrHides)
{
    const SdfPath instancer("/World/instancer");
    Scene().AddInstancer(instancer, {kPoints});
    Scene().SetPrimvar(instancer, HdInstancerTokens->instanceTranslations, HdInterpolationInstance,
                       VtValue(VtVec3fArray{GfVec3f(1, 0, 0), GfVec3f(2, 0, 0)}));
    // Both indices refer to this one prototype, and each picks one of the two translations, which
    // makes two instances.
    Scene().SetInstanceIndices(instancer, kPoints, VtIntArray{0, 1});
    SyncPrims();
    OutputSceneParticles* particles = Particles();
    ASSERT_NE(particles, nullptr);
    EXPECT_EQ(particles->NumInstances(), 2u);
    EXPECT_TRUE(particles->Visible());

    // No indices for the prototype: nothing to draw.
    Scene().SetInstanceIndices(instancer, kPoints, VtIntArray());
    // The bit is set on the instancer and not on the points, so the change has to reach the
    // prototype through its instancer. The item stays in place and is only hidden.
    Scene().MarkDirty(instancer, HdChangeTracker::DirtyInstanceIndex);
    SyncPrims();
    EXPECT_FALSE(particles->Visible());
}

TEST_F(HdQuorelPointsTest, PointsReachTheRendererAsOneScatteredSphere)
{
    SetPrimvar(HdTokens->widths, VtValue(VtFloatArray(1, 0.5f)));
    SyncPrims();
    OutputSceneParticles* particles = Particles();
    ASSERT_NE(particles, nullptr);

    particles->BuildParticles(Graph(), true);
    ASSERT_NE(particles->SphereNode(), nullptr);
    const auto transforms = Quorel::Testing::attribute(particles->ParticleScatterNode(), Quorel::A_TRANSFORMS);
    ASSERT_TRUE(transforms);
    EXPECT_EQ(transforms->count, 1000u);
    // Radius half the width, at the point.
    EXPECT_EQ(transforms->get<QuorelVec::Matrix<float>>(999)[0][0], 0.25f);
    // Here the translation sits in the last column, unlike in the Gf matrix above: [0][3] is the x
    // of the last point, 999. The scale at [0][0] is 0.5 / 2 = 0.25, taken from the one width
    // shared by all points.
    EXPECT_EQ(transforms->get<QuorelVec::Matrix<float>>(999)[0][3], 999.0f);
}

TEST_F(HdQuorelPointsTest, ReleasesItsItemWhenRemoved)
{
    SyncPrims();
    ASSERT_NE(Particles(), nullptr);
    // No sync follows, so the item must be released by the removal itself, and exactly once.
    Scene().Remove(kPoints);
    EXPECT_TRUE(Items<OutputSceneParticles>(Output().ParticlesRegistry()).empty());
    EXPECT_EQ(Output().ParticlesRegistry()->NumRemoved(), 1u);
}

} // namespace
