// The instancer through the test host, as its prototypes see it: instance
// matrices per sample time (factor order, indices, nesting, motion samples,
// bad and removed primvars) and per-prototype instance colours and data.

#include "HydraDelegate/HdQuorelInstancer.h"

#include "HydraDelegate/GeometryPrimTest.h"
#include "QuorelOutputScene/OutputScene.h"

#include "pxr/base/gf/quatf.h"
#include "pxr/base/gf/quath.h"
#include "pxr/base/gf/rotation.h"
#include "pxr/base/gf/vec2f.h"
#include "pxr/base/gf/vec4f.h"
#include "pxr/base/tf/errorMark.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// The tests build an instancer at this path, let prototypes sync under it and read what each
// prototype received: matrices by sample and instance, colours and data. Some call the instancer
// directly to see the raw result.
const SdfPath kInstancer("/World/instancer");
const SdfPath kProto("/World/proto");

// Gf matrices act on row vectors, so in the products below the leftmost factor applies first:
// Scale * Translate scales a point, then moves it.
GfMatrix4d Translate(double x, double y, double z)
{
    return GfMatrix4d(1.0).SetTranslate(GfVec3d(x, y, z));
}

GfMatrix4d Scale(double x, double y, double z)
{
    return GfMatrix4d(1.0).SetScale(GfVec3d(x, y, z));
}

GfMatrix4d RotateZ(double degrees)
{
    return GfMatrix4d(1.0).SetRotate(GfRotation(GfVec3d(0, 0, 1), degrees));
}

// A quarter turn about +Z.
const GfQuatf kQuarterZ(float(std::sqrt(0.5)), 0.0f, 0.0f, float(std::sqrt(0.5)));

::testing::AssertionResult Near(const GfMatrix4d& actual, const GfMatrix4d& expected)
{
    // The tolerance leaves room for translations and quaternions that arrive as floats while the
    // matrices are doubles.
    if (GfIsClose(actual, expected, 1e-6))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " is not " << expected;
}

const HdDirtyBits kPrimvars = HdChangeTracker::DirtyPrimvar;

// Builds one instancer with its prototypes before each test. Derived fixtures change the layout by
// overriding Prototypes() and ParentId(), and add their own primvars after calling this SetUp().
class HdQuorelInstancerTest : public GeometryPrimTest {
protected:
    void SetUp() override
    {
        GeometryPrimTest::SetUp();
        // Prototypes() and ParentId() are virtual and are called here rather than in a
        // constructor, where the overrides of derived fixtures would not yet be reached.
        for (const SdfPath& prototype : Prototypes())
            AddPrim(prototype);
        Scene().AddInstancer(kInstancer, Prototypes(), ParentId());
    }
    virtual SdfPathVector Prototypes() const { return {kProto}; }
    virtual SdfPath ParentId() const { return SdfPath(); }

    // Sends the value with instance interpolation, meaning one entry for each slot that the
    // instance indices can pick.
    void SetInstancePrimvar(const TfToken& name, const VtValue& value, const SdfPath& id = kInstancer,
                            const TfToken& role = HdPrimvarRoleTokens->none)
    {
        Scene().SetPrimvar(id, name, HdInterpolationInstance, value, role);
    }
    void SetTranslations(const VtVec3fArray& translations, const SdfPath& id = kInstancer)
    {
        SetInstancePrimvar(HdInstancerTokens->instanceTranslations, VtValue(translations), id);
    }
    /// Marks the instancer's primvars dirty and runs a frame.
    void SyncInstancer(HdDirtyBits bits = kPrimvars, const SdfPath& id = kInstancer)
    {
        // Values set on the scene reach an instancer that has already synced only if the matching
        // bits are marked, so an edit to the transform or the indices needs its own bits here
        // instead of the default.
        Scene().MarkDirty(id, bits);
        SyncPrims();
    }
    // The cast is unchecked: the instancer must exist in the index, and the test below is what
    // confirms its type.
    HdQuorelInstancer& Instancer(const SdfPath& id = kInstancer)
    {
        return *static_cast<HdQuorelInstancer*>(Index().GetInstancer(id));
    }
    TestGeometryPrim& Proto() { return Prim(kProto); }
};

} // namespace

TEST_F(HdQuorelInstancerTest, TheDelegateMakesOurInstancer)
{
    SyncPrims();
    EXPECT_NE(dynamic_cast<HdQuorelInstancer*>(Index().GetInstancer(kInstancer)), nullptr);
}

// An index past the end drops the translation, not the instance. With two translations and indices
// {2, 0}, both instances exist: the first has only the instancer's placement, the second is moved
// by (1, 0, 0) and then placed.
TEST_F(HdQuorelInstancerTest, IndicesPickTranslationsAndLeaveOutThoseBeyondTheArray)
{
    const GfMatrix4d placement = Translate(0, 0, 5);
    Scene().SetTransform(kInstancer, placement);
    SetTranslations({GfVec3f(1, 0, 0), GfVec3f(2, 0, 0)});
    Scene().SetInstanceIndices(kInstancer, kProto, VtIntArray{2, 0});
    SyncPrims();

    const TestGeometryPrim& proto = Proto();
    ASSERT_EQ(proto.transforms.count, 1u);
    ASSERT_EQ(proto.numInstances, 2u);
    EXPECT_TRUE(Near(proto.Matrix(0, 0), placement));
    EXPECT_TRUE(Near(proto.Matrix(0, 1), Translate(1, 0, 0) * placement));
}

// The placement and the second instance's own transform are each products whose factors do not
// commute, so a wrong order shows. For that instance the origin goes to (0, 0, 1) by its own
// transform, (0, 0, 2) by the scale, stays there under the quarter turn, then moves to (1, 0, 2)
// and (1, 0, 7), and the 30 degree turn brings it to about (0.87, 0.5, 7).
TEST_F(HdQuorelInstancerTest, FactorsApplyAsInstanceTransformScaleRotationTranslationInstancer)
{
    const GfMatrix4d placement = Translate(0, 0, 5) * RotateZ(30);
    const GfMatrix4d own = Translate(0, 0, 1) * Scale(1, 3, 1);
    Scene().SetTransform(kInstancer, placement);
    SetTranslations({GfVec3f(1, 0, 0), GfVec3f(1, 0, 0)});
    SetInstancePrimvar(HdInstancerTokens->instanceScales, VtValue(VtVec3fArray{GfVec3f(2), GfVec3f(2)}));
    // Rotations are sent here as half quaternions; the next test sends floats. Both types must be
    // accepted.
    SetInstancePrimvar(HdInstancerTokens->instanceRotations, VtValue(VtQuathArray{GfQuath(1), GfQuath(kQuarterZ)}));
    SetInstancePrimvar(HdInstancerTokens->instanceTransforms, VtValue(VtMatrix4dArray{GfMatrix4d(1), own}));
    Scene().SetInstanceIndices(kInstancer, kProto, VtIntArray{0, 1});
    SyncPrims();

    const TestGeometryPrim& proto = Proto();
    ASSERT_EQ(proto.numInstances, 2u);
    // Scaling applies before translating: the translation stays 1.
    EXPECT_TRUE(Near(proto.Matrix(0, 0), Scale(2, 2, 2) * Translate(1, 0, 0) * placement));
    EXPECT_TRUE(Near(proto.Matrix(0, 1), own * Scale(2, 2, 2) * RotateZ(90) * Translate(1, 0, 0) * placement));
}

TEST_F(HdQuorelInstancerTest, FloatQuaternionsRotate)
{
    SetInstancePrimvar(HdInstancerTokens->instanceRotations, VtValue(VtQuatfArray{kQuarterZ}));
    Scene().SetInstanceIndices(kInstancer, kProto, VtIntArray{0});
    // Created before the sync, so that a complaint about the quaternion type would be caught.
    WarningRecorder warnings;
    SyncPrims();
    EXPECT_TRUE(warnings.Take().empty());
    ASSERT_EQ(Proto().numInstances, 1u);
    EXPECT_TRUE(Near(Proto().Matrix(0, 0), RotateZ(90)));
}

// Scales must be float triples. A plain float array brings one warning and counts as no scale at
// all, while the translation still applies, so one bad primvar does not cost the instance its
// place.
TEST_F(HdQuorelInstancerTest, APrimvarOfAnotherTypeWarnsAndLeavesItsFactorOut)
{
    SetTranslations({GfVec3f(1, 0, 0)});
    SetInstancePrimvar(HdInstancerTokens->instanceScales, VtValue(VtFloatArray{2.0f}));
    Scene().SetInstanceIndices(kInstancer, kProto, VtIntArray{0});
    WarningRecorder warnings;
    SyncPrims();
    EXPECT_EQ(warnings.Take(), std::vector<std::string>{"</World/instancer> scale did not have expected type vec3f[]"});
    ASSERT_EQ(Proto().numInstances, 1u);
    EXPECT_TRUE(Near(Proto().Matrix(0, 0), Translate(1, 0, 0)));
}

// Values from an earlier sync must not linger. The scale goes first, then the translation; the
// index alone still makes one instance, which ends up at the identity.
TEST_F(HdQuorelInstancerTest, ARemovedTransformPrimvarNoLongerActs)
{
    SetTranslations({GfVec3f(1, 0, 0)});
    SetInstancePrimvar(HdInstancerTokens->instanceScales, VtValue(VtVec3fArray{GfVec3f(2)}));
    Scene().SetInstanceIndices(kInstancer, kProto, VtIntArray{0});
    SyncPrims();
    ASSERT_TRUE(Near(Proto().Matrix(0, 0), Scale(2, 2, 2) * Translate(1, 0, 0)));

    Scene().RemovePrimvar(kInstancer, HdInstancerTokens->instanceScales);
    SyncInstancer();
    EXPECT_TRUE(Near(Proto().Matrix(0, 0), Translate(1, 0, 0)));

    Scene().RemovePrimvar(kInstancer, HdInstancerTokens->instanceTranslations);
    SyncInstancer();
    EXPECT_TRUE(Near(Proto().Matrix(0, 0), GfMatrix4d(1)));
}

// Each source, transform or primvar, can have its own sample times, and the result takes those of
// the source with the most samples. Here three translation samples win over an unsampled
// transform.
TEST_F(HdQuorelInstancerTest, TheSourceWithTheMostSamplesGivesTheTimes)
{
    Scene().SetInstanceIndices(kInstancer, kProto, VtIntArray{0});
    SetTranslations({GfVec3f(0)});
    Scene().SetPrimvarSamples(kInstancer, HdInstancerTokens->instanceTranslations,
                              {{-0.25f, 0.0f, 0.25f},
                               {VtValue(VtVec3fArray{GfVec3f(-1, 0, 0)}), VtValue(VtVec3fArray{GfVec3f(0)}),
                                VtValue(VtVec3fArray{GfVec3f(1, 0, 0)})}});
    SyncPrims();
    const TestGeometryPrim& proto = Proto();
    ASSERT_EQ(proto.transforms.count, 3u);
    // Only the first count entries of the times are compared, since those are the ones in use.
    EXPECT_EQ(std::vector<float>(proto.transforms.times.begin(), proto.transforms.times.begin() + 3),
              (std::vector<float>{-0.25f, 0.0f, 0.25f}));
    EXPECT_TRUE(Near(proto.Matrix(0, 0), Translate(-1, 0, 0)));
    EXPECT_TRUE(Near(proto.Matrix(2, 0), Translate(1, 0, 0)));

    // On a tie the instancer transform, which comes first, gives the times.
    Scene().SetTransformSamples(kInstancer, {-0.25f, 0.25f}, {GfMatrix4d(1), Translate(0, 4, 0)});
    Scene().SetPrimvarSamples(kInstancer, HdInstancerTokens->instanceTranslations,
                              {{-0.1f, 0.1f},
                               {VtValue(VtVec3fArray{GfVec3f(-1, 0, 0)}), VtValue(VtVec3fArray{GfVec3f(1, 0, 0)})}});
    // Both the transform and the translations were edited, so both bits are needed.
    SyncInstancer(kPrimvars | HdChangeTracker::DirtyTransform);
    ASSERT_EQ(proto.transforms.count, 2u);
    EXPECT_EQ(proto.transforms.times[0], -0.25f);
    EXPECT_EQ(proto.transforms.times[1], 0.25f);
    // Translations are sampled at -0.1 and 0.1 but asked for at -0.25 and 0.25. Outside their
    // range the end samples hold, so x stays at -1 and 1 and is not extrapolated to -2.5 and 2.5.
    EXPECT_TRUE(Near(proto.Matrix(0, 0), Translate(-1, 0, 0)));
    EXPECT_TRUE(Near(proto.Matrix(1, 0), Translate(1, 4, 0)));
}

// Blending needs a partner for each entry, which three opening and five closing translations
// cannot give. The nearer sample is then used whole, with no Tf error raised.
TEST_F(HdQuorelInstancerTest, NeighbouringSamplesOfDifferentLengthsAreNotBlended)
{
    // Two instances are born within the shutter.
    const VtVec3fArray open{GfVec3f(0), GfVec3f(1, 0, 0), GfVec3f(2, 0, 0)};
    const VtVec3fArray close{GfVec3f(0, 1, 0), GfVec3f(1, 1, 0), GfVec3f(2, 1, 0), GfVec3f(3, 1, 0),
                             GfVec3f(4, 1, 0)};
    SetTranslations(open);
    Scene().SetPrimvarSamples(kInstancer, HdInstancerTokens->instanceTranslations,
                              {{-0.25f, 0.25f}, {VtValue(open), VtValue(close)}});
    // Three identity samples move nothing but give the times, and so force an evaluation at 0.1,
    // between the two translation samples.
    Scene().SetTransformSamples(kInstancer, {-0.25f, 0.1f, 0.25f}, {GfMatrix4d(1), GfMatrix4d(1), GfMatrix4d(1)});
    Scene().SetInstanceIndices(kInstancer, kProto, VtIntArray{0, 1, 2, 3, 4});
    TfErrorMark mark;
    SyncPrims();
    EXPECT_TRUE(mark.IsClean());

    const TestGeometryPrim& proto = Proto();
    ASSERT_EQ(proto.transforms.count, 3u);
    // All samples must hold the same five instances, even where the translation array is shorter.
    for (size_t s = 0; s < 3; ++s)
        ASSERT_EQ(proto.transforms.values[s].size(), 5u);
    // At the open time the newborn are not yet placed; at 0.1 the nearer,
    // closing sample counts.
    EXPECT_TRUE(Near(proto.Matrix(0, 2), Translate(2, 0, 0)));
    EXPECT_TRUE(Near(proto.Matrix(0, 4), GfMatrix4d(1)));
    // The time 0.1 is 0.35 from the opening sample and 0.15 from the closing one, so y is 1. A
    // blend would have given 0.7.
    EXPECT_TRUE(Near(proto.Matrix(1, 2), Translate(2, 1, 0)));
    EXPECT_TRUE(Near(proto.Matrix(1, 4), Translate(4, 1, 0)));
}

// Two cases: a prototype without indices gets no instances and no colours, and a result array that
// is already filled is fully replaced.
TEST_F(HdQuorelInstancerTest, AStaleResultIsEmptiedAndNoIndicesMeanNoInstances)
{
    SetTranslations({GfVec3f(1, 0, 0)});
    SyncPrims();
    EXPECT_EQ(Proto().numInstances, 0u);
    EXPECT_FALSE(Proto().colorsLent);

    // Starts with four samples, the last holding seven matrices, to stand for an array used
    // before. The call must cut it down to one sample with one matrix.
    HdTimeSampleArray<VtMatrix4dArray, 6> result;
    result.Resize(4);
    result.values[3] = VtMatrix4dArray(7);
    Scene().SetInstanceIndices(kInstancer, kProto, VtIntArray{0});
    // Called directly with no sync in between, so the new index must take effect at the time of
    // the call.
    Instancer().SampleInstanceTransforms(kProto, result);
    ASSERT_EQ(result.count, 1u);
    ASSERT_EQ(result.values[0].size(), 1u);
    EXPECT_TRUE(Near(result.values[0][0], Translate(1, 0, 0)));
}

namespace {

const SdfPath kParent("/World/parent");

// Puts the instancer under a parent: three child instances along x, two parent translations along
// y and a parent transform that lifts by 100 in z. The axes are separate, so each result shows
// which level placed it. The parent's indices are left for each test to set.
class HdQuorelNestedInstancer : public HdQuorelInstancerTest {
protected:
    SdfPath ParentId() const override { return kParent; }
    void SetUp() override
    {
        HdQuorelInstancerTest::SetUp();
        Scene().AddInstancer(kParent, {kInstancer});
        SetTranslations({GfVec3f(1, 0, 0), GfVec3f(2, 0, 0), GfVec3f(3, 0, 0)});
        Scene().SetInstanceIndices(kInstancer, kProto, VtIntArray{0, 1, 2});
        SetTranslations({GfVec3f(0, 10, 0), GfVec3f(0, 20, 0)}, kParent);
        Scene().SetTransform(kParent, Translate(0, 0, 100));
    }
};

} // namespace

// Instances are ordered by parent first: index = parent * 3 + child. Parent 1 with child 2 is
// index 5, at (3, 20, 100). Colours and data are laid out in the same order, so the two must
// change together.
TEST_F(HdQuorelNestedInstancer, ChildInstancesStayTogetherUnderEachParentInstance)
{
    Scene().SetInstanceIndices(kParent, kInstancer, VtIntArray{0, 1});
    SyncPrims();
    const TestGeometryPrim& proto = Proto();
    ASSERT_EQ(proto.numInstances, 6u);
    for (size_t j = 0; j < 2; ++j)
        for (size_t k = 0; k < 3; ++k)
            EXPECT_TRUE(Near(proto.Matrix(0, j * 3 + k), Translate(double(k + 1), 10.0 * double(j + 1), 100)))
                << "parent " << j << ", child " << k;
}

// The child still has three indices of its own, but three instances times zero parent placements
// is none, and then no colours are lent either.
TEST_F(HdQuorelNestedInstancer, AParentThatPlacesTheChildNowhereLeavesNoInstances)
{
    Scene().SetInstanceIndices(kParent, kInstancer, VtIntArray());
    SyncPrims();
    EXPECT_EQ(Proto().numInstances, 0u);
    EXPECT_FALSE(Proto().colorsLent);
}

// The child has three colours for six instances. The list repeats for the second parent instance,
// so entry 3 is red again and entry 5 blue, in step with the matrix order tested above. The
// primvar is sent without a colour role and is still taken as colours.
TEST_F(HdQuorelNestedInstancer, ChildColoursRepeatPerParentInstance)
{
    Scene().SetInstanceIndices(kParent, kInstancer, VtIntArray{0, 1});
    SetInstancePrimvar(HdTokens->displayColor,
                       VtValue(VtVec3fArray{GfVec3f(1, 0, 0), GfVec3f(0, 1, 0), GfVec3f(0, 0, 1)}));
    SyncPrims();
    const auto& colors = Proto().instanceColors.colors;
    ASSERT_EQ(colors.size(), 6u);
    EXPECT_EQ(colors[0], QuorelVec::Vec3<float>(1, 0, 0));
    EXPECT_EQ(colors[2], QuorelVec::Vec3<float>(0, 0, 1));
    EXPECT_EQ(colors[3], QuorelVec::Vec3<float>(1, 0, 0));
    EXPECT_EQ(colors[5], QuorelVec::Vec3<float>(0, 0, 1));
}

// -- Instance colours and data ----------------------------------------------------

namespace {

const SdfPath kOther("/World/other");

using Vec3 = QuorelVec::Vec3<float>;

// Copies the lent view into a plain vector, so a whole list can be compared at once.
std::vector<Vec3> Colors(const TestGeometryPrim& prim)
{
    const auto& view = prim.instanceColors.colors;
    return std::vector<Vec3>(view.begin(), view.end());
}

// Two prototypes share one instancer with four slots: the first takes slots 0 and 2, the second 1
// and 3. The instance arrays cover all four slots, and each prototype must receive only its own
// two entries.
class HdQuorelInstanceColors : public HdQuorelInstancerTest {
protected:
    SdfPathVector Prototypes() const override { return {kProto, kOther}; }
    void SetUp() override
    {
        HdQuorelInstancerTest::SetUp();
        // Prototype indices [0, 1, 0, 1].
        Scene().SetInstanceIndices(kInstancer, kProto, VtIntArray{0, 2});
        Scene().SetInstanceIndices(kInstancer, kOther, VtIntArray{1, 3});
        SetTranslations({GfVec3f(0), GfVec3f(1, 0, 0), GfVec3f(2, 0, 0), GfVec3f(3, 0, 0)});
    }
    void SetColors(const VtVec3fArray& colors)
    {
        SetInstancePrimvar(HdTokens->displayColor, VtValue(colors), kInstancer, HdPrimvarRoleTokens->color);
    }
};

const VtVec3fArray kRgbw{GfVec3f(1, 0, 0), GfVec3f(0, 1, 0), GfVec3f(0, 0, 1), GfVec3f(1, 1, 1)};

} // namespace

// From red, green, blue and white, slots 0 and 2 give red and blue, and slots 1 and 3 give green
// and white.
TEST_F(HdQuorelInstanceColors, EachPrototypeGetsItsInstancesColours)
{
    SetColors(kRgbw);
    SyncPrims();
    EXPECT_TRUE(Proto().colorsLent);
    EXPECT_EQ(Colors(Proto()), (std::vector<Vec3>{Vec3(1, 0, 0), Vec3(0, 0, 1)}));
    EXPECT_EQ(Colors(Prim(kOther)), (std::vector<Vec3>{Vec3(0, 1, 0), Vec3(1, 1, 1)}));

    // The colours are also data under their own name, and so are the
    // instance-rate float triples among the transform primvars.
    const SceneBaseVector* data = Proto().Data("displayColor");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->size(), 2u);
    // The pointers must be equal: the colour list and the data of the same name share one array
    // instead of being gathered twice.
    EXPECT_EQ(static_cast<const SceneHashVector<Vec3>*>(data)->data(), Proto().instanceColors.colors.data());
    EXPECT_NE(Proto().Data(HdInstancerTokens->instanceTranslations.GetString()), nullptr);
}

// Float, two-, three- and four-component arrays are gathered as data, while tokens are not. Names
// beginning with "quorel:" are left out, and the colon matters, since "quorelmask" is kept. Data
// alone is enough for colorsLent to be true, even with no colours.
TEST_F(HdQuorelInstanceColors, DataOfEveryFloatWidthIsGatheredAndQuorelKeysAreNot)
{
    SetInstancePrimvar(TfToken("weight"), VtValue(VtFloatArray{0, 1, 2, 3}));
    SetInstancePrimvar(TfToken("offset"), VtValue(VtVec2fArray{GfVec2f(0), GfVec2f(1), GfVec2f(2), GfVec2f(3)}));
    SetInstancePrimvar(TfToken("tint"), VtValue(VtVec4fArray{GfVec4f(0), GfVec4f(1), GfVec4f(2), GfVec4f(3)}));
    SetInstancePrimvar(TfToken("quorel:mask"), VtValue(VtFloatArray{0, 1, 2, 3}));
    SetInstancePrimvar(TfToken("quorelmask"), VtValue(VtFloatArray{0, 1, 2, 3}));
    SetInstancePrimvar(TfToken("names"), VtValue(VtTokenArray(4)));
    SyncPrims();

    const TestGeometryPrim& other = Prim(kOther);
    EXPECT_TRUE(other.colorsLent);
    const auto* weight = static_cast<const SceneHashVector<float>*>(other.Data("weight"));
    ASSERT_NE(weight, nullptr);
    // The second prototype has slots 1 and 3, hence {1, 3}. Likewise its second offset comes from
    // slot 3 and its first tint from slot 1.
    EXPECT_EQ(std::vector<float>(weight->begin(), weight->end()), (std::vector<float>{1, 3}));
    const auto* offset = static_cast<const SceneHashVector<QuorelVec::Vec2<float>>*>(other.Data("offset"));
    ASSERT_NE(offset, nullptr);
    EXPECT_EQ((*offset)[1], QuorelVec::Vec2<float>(3, 3));
    const auto* tint = static_cast<const SceneHashVector<QuorelVec::Vec4<float>>*>(other.Data("tint"));
    ASSERT_NE(tint, nullptr);
    EXPECT_EQ((*tint)[0], QuorelVec::Vec4<float>(1, 1, 1, 1));
    EXPECT_NE(other.Data("quorelmask"), nullptr);
    EXPECT_EQ(other.Data("quorel:mask"), nullptr);
    EXPECT_EQ(other.Data("names"), nullptr);
    EXPECT_TRUE(other.instanceColors.colors.empty());
}

// An array must reach the highest index a prototype uses. Slots {0, 2} need 3 entries and {1, 3}
// need 4, so two colours fit neither prototype, although slot 0 or 1 alone would be covered.
// Nothing is lent in part.
TEST_F(HdQuorelInstanceColors, ColoursThatDoNotFitWarnAndAreNotLent)
{
    WarningRecorder warnings;
    SetColors({GfVec3f(1, 0, 0), GfVec3f(0, 1, 0)});
    SyncPrims();
    EXPECT_TRUE(Colors(Proto()).empty());
    EXPECT_EQ(Proto().Data("displayColor"), nullptr);
    std::vector<std::string> seen = warnings.Take();
    // Prototypes may sync on different threads, so the order of the warnings is not fixed and they
    // are sorted before comparing. Each prototype warns twice, once for the colours and once for
    // the data.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "</World/other> instance primvar 'colors' size (2) did not match expected (4)",
                        "</World/other> instance primvar displayColor size (2) did not match expected (4)",
                        "</World/proto> instance primvar 'colors' size (2) did not match expected (3)",
                        "</World/proto> instance primvar displayColor size (2) did not match expected (3)"}));

    // The same name now arrives with constant interpolation, which is not a value for each
    // instance, so it is refused as well.
    Scene().SetPrimvar(kInstancer, HdTokens->displayColor, HdInterpolationConstant, VtValue(VtVec3fArray{GfVec3f(1)}),
                       HdPrimvarRoleTokens->color);
    SyncInstancer();
    seen = warnings.Take();
    EXPECT_NE(std::find(seen.begin(), seen.end(),
                        "</World/proto> instance primvar 'colors' type (VtArray<GfVec3f>) did not match expected "
                        "<VtVec3fArray>"),
              seen.end());
    EXPECT_TRUE(Colors(Proto()).empty());
}

// Changed() tells a prototype whether its colours or data differ from the last sync, which decides
// if it needs a refill. A move must update the matrices while Changed() stays false, and the
// colours must still be lent.
TEST_F(HdQuorelInstanceColors, AColourEditMarksThePrototypesChangedAndAMoveDoesNot)
{
    SetColors(kRgbw);
    SyncPrims();
    EXPECT_TRUE(Proto().gathered.Changed());

    Scene().SetTransform(kInstancer, Translate(0, 1, 0));
    SyncInstancer(HdChangeTracker::DirtyTransform);
    // The prototype's second instance is slot 2, at (2, 0, 0), moved by the instancer's (0, 1, 0).
    EXPECT_TRUE(Near(Proto().Matrix(0, 1), Translate(2, 1, 0)));
    EXPECT_FALSE(Proto().gathered.Changed());
    EXPECT_TRUE(Proto().colorsLent);

    // A primvar sent again unchanged changes nothing either.
    SetColors(kRgbw);
    SyncInstancer();
    EXPECT_FALSE(Proto().gathered.Changed());

    SetColors({GfVec3f(1, 0, 0), GfVec3f(0, 1, 0), GfVec3f(0.5f), GfVec3f(1, 1, 1)});
    SyncInstancer();
    EXPECT_TRUE(Proto().gathered.Changed());
    // Only slot 2 got another colour, and the second prototype uses slots 1 and 3. It is marked
    // changed all the same, because the whole primvar is compared and not each prototype's share.
    EXPECT_TRUE(Prim(kOther).gathered.Changed());
    EXPECT_EQ(Colors(Proto())[1], Vec3(0.5f, 0.5f, 0.5f));

    // New indices for one prototype change what it lends.
    Scene().SetInstanceIndices(kInstancer, kProto, VtIntArray{2, 0});
    // The colours stay as they were and only the order of the slots is new. Slot 2, now grey,
    // comes first.
    SyncInstancer(HdChangeTracker::DirtyInstanceIndex);
    EXPECT_TRUE(Proto().gathered.Changed());
    EXPECT_EQ(Colors(Proto())[0], Vec3(0.5f, 0.5f, 0.5f));
}

// All prototypes read the one instancer at the same time. Positions and colours both carry the
// prototype's number in x, so an entry taken from a neighbour is seen at once.
TEST_F(HdQuorelInstanceColors, PrototypesSyncingAtOnceGetTheirOwnInstances)
{
    // More prototypes than sync threads, each with two instances of its own.
    constexpr int kPrototypes = 64;
    SdfPathVector prototypes;
    VtVec3fArray translations;
    VtVec3fArray colors;
    for (int p = 0; p < kPrototypes; ++p) {
        prototypes.emplace_back("/World/many" + std::to_string(p));
        AddPrim(prototypes.back());
        for (int i = 0; i < 2; ++i) {
            translations.push_back(GfVec3f(float(p), float(i), 0));
            colors.push_back(GfVec3f(float(p), float(i), 1));
        }
    }
    const SdfPath many("/World/manyInstancer");
    Scene().AddInstancer(many, prototypes);
    // The two slots are given in reverse, so results that ignored the indices would fail.
    // Prototype 3 has slots 7 and 6, which puts its first instance at (3, 1, 0).
    for (int p = 0; p < kPrototypes; ++p)
        Scene().SetInstanceIndices(many, prototypes[p], VtIntArray{2 * p + 1, 2 * p});
    SetTranslations(translations, many);
    SetInstancePrimvar(HdTokens->displayColor, VtValue(colors), many, HdPrimvarRoleTokens->color);
    SyncPrims();

    for (int p = 0; p < kPrototypes; ++p) {
        const TestGeometryPrim& prim = Prim(prototypes[p]);
        ASSERT_EQ(prim.numInstances, 2u);
        EXPECT_TRUE(Near(prim.Matrix(0, 0), Translate(p, 1, 0)));
        EXPECT_EQ(Colors(prim), (std::vector<Vec3>{Vec3(float(p), 1, 1), Vec3(float(p), 0, 1)}));
    }
}

// The translations have one sample, and the velocities carry them to the two times of the
// transform samples. Times count in frames and velocities in units a second, so the offset is
// velocity * time / rate; at a rate of 24 that would be 0.25 either way.
TEST_F(HdQuorelInstancerTest, VelocitiesMoveTranslationsOverTheSampleTimes)
{
    Scene().SetTransformSamples(kInstancer, {-0.25f, 0.25f}, {GfMatrix4d(1), GfMatrix4d(1)});
    SetTranslations({GfVec3f(1, 0, 0)});
    SetInstancePrimvar(HdTokens->velocities, VtValue(VtVec3fArray{GfVec3f(24, 0, 0)}));
    Scene().SetInstanceIndices(kInstancer, kProto, VtIntArray{0});
    SyncPrims();

    const int changes = SceneChanges();
    HdTimeSampleArray<VtMatrix4dArray, 6> result;
    Instancer().CalculateInstanceMatrices(kProto, result);
    // A direct call to CalculateInstanceMatrices() must count as exactly one change of the output
    // scene, measured from after the sync.
    EXPECT_EQ(SceneChanges(), changes + 1);
    ASSERT_EQ(result.count, 2u);
    // 24 units a second over a quarter frame at the output scene's rate.
    const OutputScene* scene = static_cast<HdQuorelRenderParam*>(m_delegate->GetRenderParam())->GetOutputScene();
    const double step = 24.0 * 0.25 / scene->TimeFPS();
    EXPECT_TRUE(Near(result.values[0][0], Translate(1 - step, 0, 0)));
    EXPECT_TRUE(Near(result.values[1][0], Translate(1 + step, 0, 0)));
}
