// Conformance of Hydra's values that render delegates depend on: dirty
// bits, formats, token texts, render settings, change tracking, AOV
// bindings, material networks and time-sample resampling.

#include "support/HydraTestHost/TestRenderDelegate.h"

#include "pxr/imaging/hd/aov.h"
#include "pxr/imaging/hd/camera.h"
#include "pxr/imaging/hd/changeTracker.h"
#include "pxr/imaging/hd/field.h"
#include "pxr/imaging/hd/light.h"
#include "pxr/imaging/hd/material.h"
#include "pxr/imaging/hd/renderBuffer.h"
#include "pxr/imaging/hd/timeSampleArray.h"
#include "pxr/imaging/hd/tokens.h"
#include "pxr/imaging/hd/types.h"
#include "pxr/base/gf/matrix4d.h"
#include "pxr/base/gf/matrix4f.h"
#include "pxr/base/gf/quatd.h"
#include "pxr/base/gf/quatf.h"
#include "pxr/base/gf/vec3f.h"
#include "pxr/base/gf/vec3h.h"
#include "pxr/base/tf/enum.h"
#include "pxr/base/tf/errorMark.h"
#include "pxr/base/vt/array.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

// Checks the numbers, texts and small value types of Hydra that a render delegate compiles against
// or compares with. Most tests walk a local table of cases and stream the case's name, number or
// input into the assertion, so a failure points at its row. The tests of the render delegate and
// change tracker are sequences instead: each step relies on the state the steps before it left. No
// object is shared between tests, so they can run in any order. Where a call is expected to post
// an error, a TfErrorMark is set just before it and cleared afterwards, which keeps the expected
// error from being reported.
PXR_NAMESPACE_USING_DIRECTIVE

namespace {

// One row of the dirty bit table. Both sides are plain HdDirtyBits, so enumerators from the
// tracker, camera, light, material, render buffer and field enums can share a single table
// although they are unrelated types.
struct BitCase {
    const char* name;
    HdDirtyBits value;
    HdDirtyBits expected;
};

} // namespace

// The expected values are written as shifts and not taken from other Hydra constants, so a
// renumbered bit can't move both sides of a comparison at once.
TEST(HdDirtyBits, HaveHydrasValues)
{
    // Bit positions have meaning only together with the kind of prim: DirtyTransform is bit 9 for
    // an rprim but bit 0 for a camera, light or field. The tracker's AllDirty is every bit but
    // Varying, and AllSceneDirtyBits is bits 0 to 22. The decimal masks are sums of the rows above
    // them: 15 is camera bits 0 to 3, 12 is material bits 2 and 3 (4 + 8), and 65567 is light bits
    // 0 to 4 (31) plus bit 16 (65536).
    const BitCase cases[] = {
        {"InitRepr", HdChangeTracker::InitRepr, 1u << 0},
        {"Varying", HdChangeTracker::Varying, 1u << 1},
        {"AllDirty", HdChangeTracker::AllDirty, ~(1u << 1)},
        {"DirtyPrimID", HdChangeTracker::DirtyPrimID, 1u << 2},
        {"DirtyExtent", HdChangeTracker::DirtyExtent, 1u << 3},
        {"DirtyDisplayStyle", HdChangeTracker::DirtyDisplayStyle, 1u << 4},
        {"DirtyPoints", HdChangeTracker::DirtyPoints, 1u << 5},
        {"DirtyPrimvar", HdChangeTracker::DirtyPrimvar, 1u << 6},
        {"DirtyMaterialId", HdChangeTracker::DirtyMaterialId, 1u << 7},
        {"DirtyTopology", HdChangeTracker::DirtyTopology, 1u << 8},
        {"DirtyTransform", HdChangeTracker::DirtyTransform, 1u << 9},
        {"DirtyVisibility", HdChangeTracker::DirtyVisibility, 1u << 10},
        {"DirtyNormals", HdChangeTracker::DirtyNormals, 1u << 11},
        {"DirtyDoubleSided", HdChangeTracker::DirtyDoubleSided, 1u << 12},
        {"DirtyCullStyle", HdChangeTracker::DirtyCullStyle, 1u << 13},
        {"DirtySubdivTags", HdChangeTracker::DirtySubdivTags, 1u << 14},
        {"DirtyWidths", HdChangeTracker::DirtyWidths, 1u << 15},
        {"DirtyInstancer", HdChangeTracker::DirtyInstancer, 1u << 16},
        {"DirtyInstanceIndex", HdChangeTracker::DirtyInstanceIndex, 1u << 17},
        {"DirtyRepr", HdChangeTracker::DirtyRepr, 1u << 18},
        {"DirtyRenderTag", HdChangeTracker::DirtyRenderTag, 1u << 19},
        {"DirtyComputationPrimvarDesc", HdChangeTracker::DirtyComputationPrimvarDesc, 1u << 20},
        {"DirtyCategories", HdChangeTracker::DirtyCategories, 1u << 21},
        {"DirtyVolumeField", HdChangeTracker::DirtyVolumeField, 1u << 22},
        {"AllSceneDirtyBits", HdChangeTracker::AllSceneDirtyBits, (1u << 23) - 1},
        {"NewRepr", HdChangeTracker::NewRepr, 1u << 23},
        {"CustomBitsBegin", HdChangeTracker::CustomBitsBegin, 1u << 24},
        {"camera DirtyTransform", HdCamera::DirtyTransform, 1u << 0},
        {"camera DirtyParams", HdCamera::DirtyParams, 1u << 1},
        {"camera DirtyClipPlanes", HdCamera::DirtyClipPlanes, 1u << 2},
        {"camera DirtyWindowPolicy", HdCamera::DirtyWindowPolicy, 1u << 3},
        {"camera AllDirty", HdCamera::AllDirty, 15},
        {"light DirtyTransform", HdLight::DirtyTransform, 1u << 0},
        {"light DirtyParams", HdLight::DirtyParams, 1u << 1},
        {"light DirtyShadowParams", HdLight::DirtyShadowParams, 1u << 2},
        {"light DirtyCollection", HdLight::DirtyCollection, 1u << 3},
        {"light DirtyResource", HdLight::DirtyResource, 1u << 4},
        {"light DirtyInstancer", HdLight::DirtyInstancer, 1u << 16},
        {"light AllDirty", HdLight::AllDirty, 65567},
        {"material DirtyParams", HdMaterial::DirtyParams, 1u << 2},
        {"material DirtyResource", HdMaterial::DirtyResource, 1u << 3},
        {"material AllDirty", HdMaterial::AllDirty, 12},
        {"render buffer DirtyDescription", HdRenderBuffer::DirtyDescription, 1u << 0},
        {"field DirtyTransform", HdField::DirtyTransform, 1u << 0},
        {"field DirtyParams", HdField::DirtyParams, 1u << 1},
    };
    for (const BitCase& c : cases) {
        EXPECT_EQ(c.value, c.expected) << c.name;
    }
}

// The enumerators' numbers are tested as well as their properties, because code that stores a
// format as an integer or indexes a table by it depends on the order.
TEST(HdFormat, NumberingSizesAndComponents)
{
    // For formats that have a size, bytes is the size of one whole pixel: component size times
    // count. Float32Vec3 is 4 * 3 = 12 and Float16Vec4 is 2 * 4 = 8.
    struct Case {
        HdFormat format;
        int number;
        size_t bytes;
        HdFormat component;
        size_t count;
    };
    // The last row is the exception among the sized formats: Float32UInt8 takes 8 bytes but counts
    // as a single component that is its own component format, so it can't be split into a float
    // and an integer through these functions.
    const Case cases[] = {
        {HdFormatUNorm8, 0, 1, HdFormatUNorm8, 1},
        {HdFormatUNorm8Vec4, 3, 4, HdFormatUNorm8, 4},
        {HdFormatSNorm8Vec2, 5, 2, HdFormatSNorm8, 2},
        {HdFormatFloat16Vec4, 11, 8, HdFormatFloat16, 4},
        {HdFormatFloat32, 12, 4, HdFormatFloat32, 1},
        {HdFormatFloat32Vec3, 14, 12, HdFormatFloat32, 3},
        {HdFormatFloat32Vec4, 15, 16, HdFormatFloat32, 4},
        // Hydra gives the 16-bit integer formats no size and no component.
        {HdFormatInt16Vec3, 18, 0, HdFormatInvalid, 1},
        {HdFormatUInt16Vec4, 23, 0, HdFormatInvalid, 1},
        {HdFormatInt32, 24, 4, HdFormatInt32, 1},
        {HdFormatInt32Vec4, 27, 16, HdFormatInt32, 4},
        {HdFormatFloat32UInt8, 28, 8, HdFormatFloat32UInt8, 1},
    };
    for (const Case& c : cases) {
        // The cast lets the enumerator be compared with a plain int. The later checks stream this
        // number to identify the row.
        EXPECT_EQ(int(c.format), c.number);
        EXPECT_EQ(HdDataSizeOfFormat(c.format), c.bytes) << c.number;
        EXPECT_EQ(HdGetComponentFormat(c.format), c.component) << c.number;
        EXPECT_EQ(HdGetComponentCount(c.format), c.count) << c.number;
    }
    // HdFormatCount is one past the last format, number 28, so a table indexed by format needs 29
    // entries.
    EXPECT_EQ(int(HdFormatCount), 29);
    // The invalid format has size 0 but still one component. Code that multiplies by the component
    // count therefore gets no zero from it and has to test for the invalid format itself.
    EXPECT_EQ(HdDataSizeOfFormat(HdFormatInvalid), 0u);
    EXPECT_EQ(HdGetComponentCount(HdFormatInvalid), 1u);
}

// Follows a VtValue through the three steps an upload takes: its type and count, the bytes of one
// element, and a pointer to the data.
TEST(HdType, OfValuesAndTheirSizes)
{
    // The field bytes is the size of one element, not of the whole value. Five points give the
    // tuple {HdTypeFloatVec3, 5} with 12 bytes each, so the whole array is 5 * 12 = 60 bytes.
    struct Case {
        const char* name;
        VtValue value;
        HdTupleType tuple;
        size_t bytes;
    };
    // Several C++ types change shape on the way: a float quaternion is seen as a four-float vector
    // of 16 bytes, and a bool as 4 bytes although C++ usually stores it in one. A double matrix is
    // 16 * 8 = 128 bytes.
    const Case cases[] = {
        {"float", VtValue(1.0f), {HdTypeFloat, 1}, 4},
        {"points", VtValue(VtVec3fArray(5)), {HdTypeFloatVec3, 5}, 12},
        {"matrix array", VtValue(VtMatrix4dArray(2)), {HdTypeDoubleMat4, 2}, 128},
        {"quaternion", VtValue(GfQuatf(1.0f)), {HdTypeFloatVec4, 1}, 16},
        {"bool is 32 bits wide", VtValue(true), {HdTypeBool, 1}, 4},
        {"unsigned char", VtValue(static_cast<unsigned char>(1)), {HdTypeUInt8, 1}, 1},
    };
    for (const Case& c : cases) {
        const HdTupleType tuple = HdGetValueTupleType(c.value);
        EXPECT_EQ(tuple.type, c.tuple.type) << c.name;
        EXPECT_EQ(tuple.count, c.tuple.count) << c.name;
        EXPECT_EQ(HdDataSizeOfType(tuple.type), c.bytes) << c.name;
        // The pointer refers to data held by the value, so it must not be used after that value is
        // gone. Here it is only compared with null.
        EXPECT_NE(HdGetValueData(c.value), nullptr) << c.name;
    }
    // A string is a valid VtValue but has no Hydra type. Callers get HdTypeInvalid and a null
    // pointer, and should check the type before they read any data.
    const VtValue text(std::string("x"));
    EXPECT_EQ(HdGetValueTupleType(text).type, HdTypeInvalid);
    EXPECT_EQ(HdGetValueData(text), nullptr);
    EXPECT_EQ(HdGetComponentCount(HdTypeInvalid), 1u);
}

// TfEnum finds names only for enumerators that were registered with it, so these checks also cover
// the registration of one or two members of each enum.
TEST(HdEnumNames, AreTheEnumeratorsNames)
{
    EXPECT_EQ(TfEnum::GetName(HdFormatFloat32), "HdFormatFloat32");
    EXPECT_EQ(TfEnum::GetName(HdFormatInt32Vec4), "HdFormatInt32Vec4");
    EXPECT_EQ(TfEnum::GetName(HdTypeFloatVec3), "HdTypeFloatVec3");
    EXPECT_EQ(TfEnum::GetName(HdInterpolationFaceVarying), "HdInterpolationFaceVarying");
}

TEST(HdTokens, HaveHydrasTexts)
{
    // Tokens are matched by text when they come from scene data, so the text is the contract and
    // not the C++ member name. The two differ in places: textureFile is "texture:file", and
    // lensDistortionK1 is "lensDistortion:k1". The AOV prefixes primvars and lpe include their
    // trailing colon.
    const std::pair<TfToken, const char*> cases[] = {
        {HdInstancerTokens->instanceTransforms, "hydra:instanceTransforms"},
        {HdInstancerTokens->instanceRotations, "hydra:instanceRotations"},
        {HdInstancerTokens->instanceScales, "hydra:instanceScales"},
        {HdInstancerTokens->instanceTranslations, "hydra:instanceTranslations"},
        {HdAovTokens->primvars, "primvars:"},
        {HdAovTokens->lpe, "lpe:"},
        {HdAovTokens->color, "color"},
        {HdLightTokens->textureFile, "texture:file"},
        {HdLightTokens->shadowEnable, "shadow:enable"},
        {HdLightTokens->shapingConeAngle, "shaping:cone:angle"},
        {HdCameraTokens->windowPolicy, "windowPolicy"},
        {HdCameraTokens->lensDistortionK1, "lensDistortion:k1"},
        {HdFieldTokens->filePath, "filePath"},
        {HdPrimTypeTokens->material, "material"},
        {HdPrimTypeTokens->renderBuffer, "renderBuffer"},
        {HdRenderTagTokens->hidden, "hidden"},
        {HdPrimvarRoleTokens->none, ""},
        {HdMaterialTerminalTokens->surface, "surface"},
        {HdPerfTokens->numCompletedSamples, "numCompletedSamples"},
        {HdRenderSettingsTokens->convergedSamplesPerPixel, "convergedSamplesPerPixel"},
        {HdTokens->full, "full"},
    };
    for (const auto& c : cases) {
        // The token's text is compared, not the token, so the expected side stays a literal that
        // is independent of the token set.
        EXPECT_EQ(c.first.GetString(), c.second);
    }
}

// A delegate's users poll the version to learn whether settings changed, so it must move on a real
// change and stay still otherwise.
TEST(HdRenderDelegate, SettingsVersionStartsAtOneAndRisesOnEachChange)
{
    TestRenderDelegate delegate;
    EXPECT_EQ(delegate.GetRenderSettingsVersion(), 1u);
    const TfToken key("test:samples");
    delegate.SetRenderSetting(key, VtValue(8));
    EXPECT_EQ(delegate.GetRenderSettingsVersion(), 2u);
    // Setting the value that is already stored leaves the version at 2. Only the move from 8 to 9
    // raises it to 3.
    delegate.SetRenderSetting(key, VtValue(8));
    EXPECT_EQ(delegate.GetRenderSettingsVersion(), 2u);
    delegate.SetRenderSetting(key, VtValue(9));
    EXPECT_EQ(delegate.GetRenderSettingsVersion(), 3u);

    // Typed reads cast, and fall back when absent or not castable.
    EXPECT_EQ(delegate.GetRenderSetting<double>(key, 0.0), 9.0);
    // The stored int 9 is read as the double 9.0 above. Neither a missing key nor a failed cast
    // gives an error value of its own: the caller sees just the default it passed in, here 5 for
    // the absent key and 7 for the string.
    EXPECT_EQ(delegate.GetRenderSetting<int>(TfToken("absent"), 5), 5);
    delegate.SetRenderSetting(TfToken("name"), VtValue(std::string("x")));
    EXPECT_EQ(delegate.GetRenderSetting<int>(TfToken("name"), 7), 7);
}

// The values are read through TestRenderDelegate, so they are the base's defaults only as long as
// that class doesn't override the methods called here.
TEST(HdRenderDelegate, DefaultsOfTheBase)
{
    TestRenderDelegate delegate;
    EXPECT_FALSE(delegate.IsPauseSupported());
    EXPECT_FALSE(delegate.Pause());
    EXPECT_FALSE(delegate.IsStopSupported());
    EXPECT_EQ(delegate.GetMaterialBindingPurpose(), HdTokens->preview);
    // The default is a list with one default-constructed token, not an empty list, so a loop over
    // the contexts runs once.
    EXPECT_EQ(delegate.GetMaterialRenderContexts(), TfTokenVector{TfToken()});
    EXPECT_TRUE(delegate.GetRenderSettingsNamespaces().empty());
    EXPECT_FALSE(delegate.IsPrimvarFilteringNeeded());
    // An invalid format in the descriptor tells the caller that the delegate offers no default for
    // this AOV, even for color.
    EXPECT_EQ(delegate.GetDefaultAovDescriptor(HdAovTokens->color).format, HdFormatInvalid);
    EXPECT_FALSE(delegate.InvokeCommand(TfToken("anything")));
    EXPECT_NE(delegate.CreateRenderPassState(), nullptr);
}

// Walks one rprim through insertion, two markings, a partial clean and a full clean. The order
// matters, since each check reads the bits left by the previous step.
TEST(HdChangeTracker, BitsAccumulateAndCleanKeepsOnlyWhatIsGiven)
{
    HdChangeTracker tracker;
    const SdfPath id("/mesh");
    // Inserted with Clean so that the bits seen later come from the markings alone and not from an
    // initial dirty state.
    tracker.RprimInserted(id, HdChangeTracker::Clean);
    EXPECT_FALSE(tracker.IsRprimDirty(id));
    // The version is compared with this starting value and only for growth, so the test doesn't
    // depend on how far a single marking advances it.
    const unsigned before = tracker.GetSceneStateVersion();
    tracker.MarkRprimDirty(id, HdChangeTracker::DirtyPoints);
    tracker.MarkRprimDirty(id, HdChangeTracker::DirtyTransform);
    EXPECT_TRUE(tracker.IsTransformDirty(id));
    EXPECT_TRUE(tracker.IsPrimvarDirty(id, HdTokens->points));
    EXPECT_GT(tracker.GetSceneStateVersion(), before);
    // The second argument names the bits that stay dirty, not the bits to clear. Passing
    // DirtyTransform drops DirtyPoints and keeps the transform bit.
    tracker.MarkRprimClean(id, HdChangeTracker::DirtyTransform);
    // Varying is masked out because the tracker sets it by itself on a prim that gets dirty and
    // keeps it through a clean. It is not part of AllDirty, so it doesn't make the prim count as
    // dirty in the check after the full clean.
    EXPECT_EQ(tracker.GetRprimDirtyBits(id) & ~HdChangeTracker::Varying, HdChangeTracker::DirtyTransform);
    tracker.MarkRprimClean(id);
    EXPECT_FALSE(tracker.IsRprimDirty(id));
    // A path that was never inserted reads as Clean, so this result alone can't tell an unknown
    // prim from an up-to-date one.
    EXPECT_EQ(tracker.GetRprimDirtyBits(SdfPath("/unknown")), HdChangeTracker::Clean);
}

// Covers the static helpers, which work on a bare bit mask, and then the tracker, which widens
// what it is given.
TEST(HdChangeTracker, PrimvarNamesMapToTheirBits)
{
    const SdfPath id("/mesh");
    // Two columns are needed because marking and testing don't use the same bit for every name.
    // For velocities the mark sets DirtyPrimvar while the test reads DirtyPoints, so the bits from
    // marking velocities alone do not make IsPrimvarDirty true for velocities.
    struct Case {
        TfToken name;
        HdDirtyBits marked; // what MarkPrimvarDirty sets
        HdDirtyBits tested; // what IsPrimvarDirty reads
    };
    const Case cases[] = {
        {HdTokens->points, HdChangeTracker::DirtyPoints, HdChangeTracker::DirtyPoints},
        {HdTokens->normals, HdChangeTracker::DirtyNormals, HdChangeTracker::DirtyNormals},
        {HdTokens->widths, HdChangeTracker::DirtyWidths, HdChangeTracker::DirtyWidths},
        {TfToken("displayColor"), HdChangeTracker::DirtyPrimvar, HdChangeTracker::DirtyPrimvar},
        // Motion primvars are marked as primvars and read as the points.
        {HdTokens->velocities, HdChangeTracker::DirtyPrimvar, HdChangeTracker::DirtyPoints},
        {HdTokens->accelerations, HdChangeTracker::DirtyPrimvar, HdChangeTracker::DirtyPoints},
        {HdTokens->nonlinearSampleCount, HdChangeTracker::DirtyPrimvar, HdChangeTracker::DirtyPoints},
    };
    for (const Case& c : cases) {
        // Starts from Clean in each round, so the equality below shows that exactly one bit was
        // added and nothing else.
        HdDirtyBits bits = HdChangeTracker::Clean;
        HdChangeTracker::MarkPrimvarDirty(&bits, c.name);
        EXPECT_EQ(bits, c.marked) << c.name;
        EXPECT_TRUE(HdChangeTracker::IsPrimvarDirty(c.tested, id, c.name)) << c.name;
        // The complement has every bit set except the tested one, which shows that no other bit
        // influences the answer.
        EXPECT_FALSE(HdChangeTracker::IsPrimvarDirty(~c.tested, id, c.name)) << c.name;
        EXPECT_TRUE(HdChangeTracker::IsAnyPrimvarDirty(c.marked, id)) << c.name;
    }
    EXPECT_FALSE(HdChangeTracker::IsAnyPrimvarDirty(HdChangeTracker::DirtyTransform, id));

    // Marking a prim's primvars dirty marks its points, normals and widths too.
    HdChangeTracker tracker;
    // The widening belongs to the tracker's MarkRprimDirty. The static MarkPrimvarDirty above set
    // DirtyPrimvar alone for displayColor.
    tracker.RprimInserted(id, HdChangeTracker::Clean);
    tracker.MarkRprimDirty(id, HdChangeTracker::DirtyPrimvar);
    const HdDirtyBits all = HdChangeTracker::DirtyPrimvar | HdChangeTracker::DirtyPoints
        | HdChangeTracker::DirtyNormals | HdChangeTracker::DirtyWidths;
    // Masking with the four expected bits before comparing requires all of them and ignores
    // whatever else the tracker sets, such as Varying.
    EXPECT_EQ(tracker.GetRprimDirtyBits(id) & all, all);
}

// Builds the chain outer, inner, mesh and marks its top. The dependencies have to be registered
// before the marking, because the dirtiness is passed on along the links known at that moment.
TEST(HdChangeTracker, AnInstancerChangeDirtiesWhatItInstances)
{
    HdChangeTracker tracker;
    const SdfPath outer("/outer"), inner("/inner"), mesh("/mesh");
    tracker.InstancerInserted(outer, HdChangeTracker::Clean);
    tracker.InstancerInserted(inner, HdChangeTracker::Clean);
    tracker.RprimInserted(mesh, HdChangeTracker::Clean);
    tracker.AddInstancerInstancerDependency(outer, inner);
    tracker.AddInstancerRprimDependency(inner, mesh);

    // The change travels two levels. The inner instancer receives DirtyInstancer along with the
    // DirtyInstanceIndex that was marked, and the mesh below it receives DirtyInstancer.
    tracker.MarkInstancerDirty(outer, HdChangeTracker::DirtyInstanceIndex);
    EXPECT_TRUE(tracker.GetInstancerDirtyBits(inner) & HdChangeTracker::DirtyInstancer);
    EXPECT_TRUE(tracker.GetInstancerDirtyBits(inner) & HdChangeTracker::DirtyInstanceIndex);
    EXPECT_TRUE(tracker.GetRprimDirtyBits(mesh) & HdChangeTracker::DirtyInstancer);

    // Without this clean the mesh would still carry DirtyInstancer from the first marking, and the
    // final check would fail whether or not the link was removed. The instancers are cleaned too,
    // so the second marking starts from an unmarked chain.
    tracker.MarkRprimClean(mesh);
    tracker.MarkInstancerClean(inner);
    tracker.MarkInstancerClean(outer);
    tracker.RemoveInstancerRprimDependency(inner, mesh);
    tracker.MarkInstancerDirty(inner, HdChangeTracker::DirtyPrimvar);
    EXPECT_FALSE(tracker.IsRprimDirty(mesh));
}

// Starts from one filled binding and changes a single field per case, which catches a comparison
// that leaves a field out.
TEST(HdRenderPassAovBinding, EqualOnlyWhenEveryFieldIs)
{
    HdRenderPassAovBinding base;
    base.aovName = HdAovTokens->color;
    base.renderBufferId = SdfPath("/buffer");
    base.clearValue = VtValue(GfVec4f(0.0f));
    base.aovSettings[TfToken("k")] = VtValue(1);

    // The change is a plain function pointer. The lambdas below convert to it only because they
    // capture nothing.
    struct Case {
        const char* name;
        void (*change)(HdRenderPassAovBinding&);
    };
    // The renderBuffer case makes a pointer out of the binding's own address merely to get
    // something other than null. No buffer lives there, so the pointer may be compared but never
    // dereferenced.
    const Case cases[] = {
        {"aovName", [](HdRenderPassAovBinding& b) { b.aovName = HdAovTokens->depth; }},
        {"renderBuffer", [](HdRenderPassAovBinding& b) { b.renderBuffer = reinterpret_cast<HdRenderBuffer*>(&b); }},
        {"renderBufferId", [](HdRenderPassAovBinding& b) { b.renderBufferId = SdfPath("/other"); }},
        {"clearValue", [](HdRenderPassAovBinding& b) { b.clearValue = VtValue(GfVec4f(1.0f)); }},
        {"aovSettings", [](HdRenderPassAovBinding& b) { b.aovSettings[TfToken("k")] = VtValue(2); }},
    };
    EXPECT_TRUE(base == HdRenderPassAovBinding(base));
    for (const Case& c : cases) {
        // A fresh copy per case keeps the changes from piling up, so exactly one field differs
        // from base.
        HdRenderPassAovBinding changed = base;
        c.change(changed);
        EXPECT_FALSE(base == changed) << c.name;
        EXPECT_TRUE(base != changed) << c.name;
    }
}

// The prefix selects the flag and is cut from the name: "primvars:st" becomes "st" with isPrimvar
// set. If nothing follows the prefix, the text is kept whole and no flag is set.
TEST(HdParsedAovToken, SplitsTheNamespace)
{
    struct Case {
        const char* aov;
        const char* name;
        bool isPrimvar, isLpe, isShader;
    };
    const Case cases[] = {
        {"color", "color", false, false, false},
        {"primvars:st", "st", true, false, false},
        {"lpe:C.*L", "C.*L", false, true, false},
        {"shader:diffuse", "diffuse", false, false, true},
        // A namespace alone is a plain AOV.
        {"primvars:", "primvars:", false, false, false},
        {"lpe:", "lpe:", false, false, false},
        {"shader:", "shader:", false, false, false},
    };
    for (const Case& c : cases) {
        const HdParsedAovToken parsed{TfToken(c.aov)};
        EXPECT_EQ(parsed.name.GetString(), c.name) << c.aov;
        EXPECT_EQ(bool(parsed.isPrimvar), c.isPrimvar) << c.aov;
        EXPECT_EQ(bool(parsed.isLpe), c.isLpe) << c.aov;
        EXPECT_EQ(bool(parsed.isShader), c.isShader) << c.aov;
    }
}

// Converts the older form, one node list per terminal, into a single graph in which nodes are
// looked up by path and each node holds its own input connections.
TEST(HdMaterialNetwork2, JoinsTerminalNetworksIntoOneGraph)
{
    const SdfPath texture("/mat/texture"), surface("/mat/surface"), volume("/mat/volume");
    // The order of the nodes counts: the last one in a network becomes its terminal, so the
    // texture has to come before the surface it feeds.
    HdMaterialNetwork surfaceNet;
    surfaceNet.nodes = {{texture, TfToken("UsdUVTexture"), {{TfToken("file"), VtValue(std::string("a.png"))}}},
                        {surface, TfToken("UsdPreviewSurface"), {}}};
    // A relationship reads from source to target: the texture's rgb feeds the surface's
    // diffuseColor. The second one targets a path that has no node, to show that the conversion
    // drops it.
    surfaceNet.relationships = {{texture, TfToken("rgb"), surface, TfToken("diffuseColor")},
                                {texture, TfToken("rgb"), SdfPath("/mat/missing"), TfToken("x")}};
    HdMaterialNetwork volumeNet;
    volumeNet.nodes = {{volume, TfToken("Volume"), {}}};
    HdMaterialNetworkMap map;
    map.map[HdMaterialTerminalTokens->surface] = surfaceNet;
    map.map[HdMaterialTerminalTokens->volume] = volumeNet;

    bool isVolume = false;
    // The flag is an output that reports whether the map has a volume terminal. It starts out
    // false, so the true seen below was set by the conversion.
    const HdMaterialNetwork2 net = HdConvertToHdMaterialNetwork2(map, &isVolume);
    EXPECT_TRUE(isVolume);
    // Two nodes from the surface network and one from the volume network make three, so no node
    // was created for the missing target.
    ASSERT_EQ(net.nodes.size(), 3u);
    EXPECT_EQ(net.terminals.at(HdMaterialTerminalTokens->surface).upstreamNode, surface);
    EXPECT_EQ(net.terminals.at(HdMaterialTerminalTokens->volume).upstreamNode, volume);
    EXPECT_EQ(net.nodes.at(texture).parameters.at(TfToken("file")), VtValue(std::string("a.png")));
    // Connections are stored on the node that consumes them, under its input's name. The texture's
    // entry therefore has to be looked for on the surface.
    const auto& connections = net.nodes.at(surface).inputConnections.at(TfToken("diffuseColor"));
    ASSERT_EQ(connections.size(), 1u);
    EXPECT_EQ(connections[0].upstreamNode, texture);
    EXPECT_EQ(connections[0].upstreamOutputName, TfToken("rgb"));
}

// Sample times must be in ascending order. Outside their range the nearest end value is held, and
// there is no extrapolation.
TEST(HdResampleRawTimeSamples, ClampsMatchesAndBlends)
{
    const float times[] = {-1.0f, 0.0f, 1.0f};
    const float values[] = {10.0f, 20.0f, 40.0f};
    // Worked blends: -0.5 lies halfway between the samples 10 and 20 and gives 15, and 0.25 gives
    // 20 + 0.25 * (40 - 20) = 25. The times -1 and 0 hit a sample exactly, while -5 and 3 are
    // clamped to 10 and 40.
    const std::pair<float, float> cases[] = {{-5.0f, 10.0f}, {-1.0f, 10.0f}, {-0.5f, 15.0f},
                                             {0.0f, 20.0f},  {0.25f, 25.0f}, {3.0f, 40.0f}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(HdResampleRawTimeSamples(c.first, 3, times, values), c.second) << c.first;
    }
    TfErrorMark mark;
    // With a count of zero there is nothing to hold or blend, so the call posts an error and
    // returns a zero value. The arrays passed here are not read for a result.
    EXPECT_EQ(HdResampleRawTimeSamples(0.0f, 0, times, values), 0.0f);
    EXPECT_FALSE(mark.IsClean());
    mark.Clear();
}

// The parameter 0.5 is the midpoint, so a blended type gives the average and a held type gives its
// first value unchanged.
TEST(HdResampleNeighbors, BlendsWhatUsdInterpolatesLinearly)
{
    struct Case {
        const char* name;
        VtValue v0, v1, expected;
    };
    // First and second values are chosen so that the midpoint differs from both. A type that is
    // held can't be mistaken for one that is blended.
    const Case cases[] = {
        {"points", VtValue(VtVec3fArray{GfVec3f(0.0f)}), VtValue(VtVec3fArray{GfVec3f(2.0f)}),
         VtValue(VtVec3fArray{GfVec3f(1.0f)})},
        {"double", VtValue(1.0), VtValue(3.0), VtValue(2.0)},
        {"half vector", VtValue(GfVec3h(1.0f)), VtValue(GfVec3h(3.0f)), VtValue(GfVec3h(2.0f))},
        {"double matrix", VtValue(GfMatrix4d(1.0)), VtValue(GfMatrix4d(3.0)), VtValue(GfMatrix4d(2.0))},
        // Float matrices, strings and integers are held at the first value.
        {"float matrix", VtValue(GfMatrix4f(1.0f)), VtValue(GfMatrix4f(3.0f)), VtValue(GfMatrix4f(1.0f))},
        {"float matrix array", VtValue(VtMatrix4fArray{GfMatrix4f(1.0f)}),
         VtValue(VtMatrix4fArray{GfMatrix4f(3.0f)}), VtValue(VtMatrix4fArray{GfMatrix4f(1.0f)})},
        {"string", VtValue(std::string("a")), VtValue(std::string("b")), VtValue(std::string("a"))},
        {"int", VtValue(1), VtValue(3), VtValue(1)},
    };
    for (const Case& c : cases) {
        // Equality of VtValues includes the held type, so this also shows that the result keeps
        // the type of its inputs.
        EXPECT_EQ(HdResampleNeighbors(0.5f, c.v0, c.v1), c.expected) << c.name;
    }

    TfErrorMark mark;
    // A float and a double are not converted to a common type. The first value is returned as it
    // is, and an error is posted.
    EXPECT_EQ(HdResampleNeighbors(0.5f, VtValue(1.0f), VtValue(2.0)), VtValue(1.0f));
    EXPECT_FALSE(mark.IsClean()) << "mismatched types";
    mark.Clear();
}

// Uses no rotation and a half turn about x, two quaternions at right angles to each other, where
// spherical and linear blending give clearly different midpoints.
TEST(HdResampleNeighbors, OnlyFloatQuaternionsAreSlerped)
{
    const GfVec3d x(1.0, 0.0, 0.0);
    // Halfway along the arc is a quarter turn about x, with real part and x part both cos(45°) =
    // sqrt(0.5), about 0.707. A linear blend would give 0.5 for both.
    const GfQuatf f = HdResampleNeighbors(0.5f, GfQuatf(1.0f), GfQuatf(0.0f, GfVec3f(x)));
    EXPECT_NEAR(f.GetReal(), std::sqrt(0.5), 1e-6);
    EXPECT_NEAR(f.GetImaginary()[0], std::sqrt(0.5), 1e-6);
    // Half and double quaternions blend linearly, unnormalised.
    EXPECT_EQ(HdResampleNeighbors(0.5f, GfQuatd(1.0), GfQuatd(0.0, x)), GfQuatd(0.5, GfVec3d(0.5, 0.0, 0.0)));
    // The same blend through VtValue must agree with the typed call above. The result (0.5, 0.5)
    // has length of about 0.707, so callers that need a rotation have to normalise it.
    EXPECT_EQ(HdResampleNeighbors(0.5f, VtValue(GfQuatd(1.0)), VtValue(GfQuatd(0.0, x))),
              VtValue(GfQuatd(0.5, GfVec3d(0.5, 0.0, 0.0))));
}

// Follows samples from boxed VtValues into a typed array, with one usable sample and one of the
// wrong type.
TEST(HdTimeSampleArray, ResizeIsExactAndUnboxingTakesOnlyArraysOfTheType)
{
    HdTimeSampleArray<VtValue, 4> box;
    // Resize has to come before the entries are written, since times and values are indexed
    // directly. The template argument 4 is room reserved in the array, not its length, which is 2
    // here.
    box.Resize(2);
    EXPECT_EQ(box.times.size(), 2u);
    box.times[0] = 0.0f;
    box.times[1] = 1.0f;
    box.values[0] = VtValue(VtFloatArray{1.0f});
    box.values[1] = VtValue(VtDoubleArray{2.0});

    HdTimeSampleArray<VtFloatArray, 4> floats;
    // A false result doesn't mean that nothing happened. Count and times are taken over, the float
    // sample is copied, and the sample that didn't match is left as an empty array.
    EXPECT_FALSE(floats.UnboxFrom(box)) << "no cast from double arrays";
    // Stops the test here on a wrong count, because the checks that follow index the second
    // sample.
    ASSERT_EQ(floats.count, 2u);
    EXPECT_EQ(floats.values[0], VtFloatArray{1.0f});
    EXPECT_TRUE(floats.values[1].empty());
    EXPECT_EQ(floats.times[1], 1.0f);

    // The type matches this time, so the false result comes from the array being empty. Callers
    // can't tell the two causes apart by the return value.
    box.values[1] = VtValue(VtFloatArray());
    EXPECT_FALSE(floats.UnboxFrom(box)) << "an empty array is not taken";

    // A single value is never an array, so it is never taken.
    HdTimeSampleArray<VtValue, 4> scalars;
    scalars.Resize(1);
    scalars.values[0] = VtValue(1.5f);
    HdTimeSampleArray<float, 4> unboxed;
    EXPECT_FALSE(unboxed.UnboxFrom(scalars));
    // The count is still taken from the source, and the sample that wasn't taken reads as zero and
    // not as the source's 1.5.
    EXPECT_EQ(unboxed.count, 1u);
    EXPECT_EQ(unboxed.values[0], 0.0f);
}
