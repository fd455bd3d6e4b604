// The primvar store: filing and routing of sources, what a prim's Sync pulls
// and forgets, the object settings, the debugging dump and the samplers.

#include "HydraDelegate/HdQuorelPrimvars.h"

#include "HydraDelegate/GeometryPrimTest.h"

#include "pxr/imaging/hd/vtBufferSource.h"
#include "pxr/base/gf/vec2f.h"
#include "pxr/base/gf/vec3f.h"
#include "pxr/base/tf/errorMark.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Source = HdQuorelPrimvars::PrimvarSource;

const TfToken kDisplayColor("displayColor");

// Each call wraps the array it is given in a new source, so two calls with equal braces yield
// equal content at different addresses.
Source ColorSource(const VtVec3fArray& colors)
{
    return {kDisplayColor, HdPrimvarRoleTokens->color, VtValue(colors), HdInterpolationVertex};
}

// Gives the address of the array's storage, which VtArray copies share until one of them is
// written to. cdata() reads without detaching, so asking for the address doesn't change it. The
// source must hold a VtVec3fArray, because UncheckedGet doesn't test the type.
const void* ArrayData(const Source& source)
{
    return source.value.UncheckedGet<VtVec3fArray>().cdata();
}

} // namespace

TEST(HdQuorelPrimvarsTest, FilingAnEqualSourceAgainKeepsTheStoredArray)
{
    HdQuorelPrimvars store;
    EXPECT_TRUE(store.AddPrimvarSource(ColorSource({GfVec3f(1, 0, 0), GfVec3f(0, 1, 0)})));
    Source stored;
    ASSERT_TRUE(store.FindPrimvarSource(kDisplayColor, stored));
    // "stored" stays alive to the end of the test and keeps its storage in use. A match further
    // down therefore can't come from a freed block that was handed out again.
    const void* address = ArrayData(stored);

    // Equal content in storage of its own, as a host sends it again.
    EXPECT_FALSE(store.AddPrimvarSource(ColorSource({GfVec3f(1, 0, 0), GfVec3f(0, 1, 0)})));
    Source again;
    ASSERT_TRUE(store.FindPrimvarSource(kDisplayColor, again));
    EXPECT_EQ(ArrayData(again), address);
    // The colour map is looked at as well as the map of all sources, since both have to go on
    // sharing the first array.
    ASSERT_TRUE(store.FindColorPrimvarSource(kDisplayColor, again));
    EXPECT_EQ(ArrayData(again), address);

    // Other content under the same name returns true and must replace the entry in the colour map
    // too.
    EXPECT_TRUE(store.AddPrimvarSource(ColorSource({GfVec3f(0, 0, 1)})));
    ASSERT_TRUE(store.FindColorPrimvarSource(kDisplayColor, again));
    EXPECT_EQ(again.value.UncheckedGet<VtVec3fArray>()[0], GfVec3f(0, 0, 1));
}

namespace {

// The role maps a source can be filed in. None stands for a source that only the map of all
// sources holds, so that FindPrimvarSource alone finds it.
enum class RoleMap { None, Color, Vector, Normal, Point, Texture, Data };

struct RoutingCase {
    const char* label;
    const char* name;
    TfToken role;
    VtValue value;
    HdInterpolation interpolation;
    RoleMap expected;
};

// Declared in the same namespace as RoutingCase, because GoogleTest finds it by argument-dependent
// lookup. Without it a failing case would be printed as bytes.
void PrintTo(const RoutingCase& c, std::ostream* out)
{
    *out << c.label;
}

class HdQuorelPrimvarsRouting : public testing::TestWithParam<RoutingCase> {};

// The same two floats serve colours, points and texture coordinates alike. The routing cases thus
// show that the element type doesn't decide the map; role, name, interpolation and being an array
// do.
const VtFloatArray kFloats{1.0f, 2.0f};

} // namespace

TEST_P(HdQuorelPrimvarsRouting, FilesASourceInOneRoleMapAndInAll)
{
    const RoutingCase& c = GetParam();
    HdQuorelPrimvars store;
    const TfToken name(c.name);
    EXPECT_TRUE(store.AddPrimvarSource({name, c.role, c.value, c.interpolation}));

    Source found;
    EXPECT_TRUE(store.FindPrimvarSource(name, found));
    // Each lookup is compared with whether its map is the expected one. A case therefore also
    // fails when the source turns up in a second map, and a None case demands that all six miss.
    EXPECT_EQ(store.FindColorPrimvarSource(name, found), c.expected == RoleMap::Color);
    EXPECT_EQ(store.FindVectorPrimvarSource(name, found), c.expected == RoleMap::Vector);
    EXPECT_EQ(store.FindNormalPrimvarSource(name, found), c.expected == RoleMap::Normal);
    EXPECT_EQ(store.FindPointPrimvarSource(name, found), c.expected == RoleMap::Point);
    EXPECT_EQ(store.FindTexturePrimvarSource(name, found), c.expected == RoleMap::Texture);
    EXPECT_EQ(store.FindDataPrimvarSource(name, found), c.expected == RoleMap::Data);
}

// The role is looked at before the name: "normals" with the vector role is a vector, and "uv" with
// the point role is a point. Without a role, known names decide, whatever the interpolation:
// "map1" is a texture coordinate even when uniform. A name like "weight" that matches nothing
// counts as data only if it is an array with vertex or face-varying interpolation; a uniform array
// or a single float stays in the map of all sources alone.
INSTANTIATE_TEST_SUITE_P(
    Roles, HdQuorelPrimvarsRouting,
    testing::Values(
        RoutingCase{"DisplayColorWithoutRole", "displayColor", HdPrimvarRoleTokens->none, VtValue(kFloats),
                    HdInterpolationConstant, RoleMap::Color},
        RoutingCase{"ColorRole", "tint", HdPrimvarRoleTokens->color, VtValue(kFloats), HdInterpolationVertex,
                    RoleMap::Color},
        RoutingCase{"NormalsWithVectorRoleAreVectors", "normals", HdPrimvarRoleTokens->vector, VtValue(kFloats),
                    HdInterpolationVertex, RoleMap::Vector},
        RoutingCase{"NormalsWithoutRole", "normals", HdPrimvarRoleTokens->none, VtValue(kFloats),
                    HdInterpolationVertex, RoleMap::Normal},
        RoutingCase{"PointsWithoutRole", "points", HdPrimvarRoleTokens->none, VtValue(kFloats),
                    HdInterpolationVertex, RoleMap::Point},
        RoutingCase{"UvWithPointRoleIsAPoint", "uv", HdPrimvarRoleTokens->point, VtValue(kFloats),
                    HdInterpolationVertex, RoleMap::Point},
        RoutingCase{"TextureRole", "coords", HdPrimvarRoleTokens->textureCoordinate, VtValue(kFloats),
                    HdInterpolationFaceVarying, RoleMap::Texture},
        RoutingCase{"St", "st", HdPrimvarRoleTokens->none, VtValue(kFloats), HdInterpolationFaceVarying,
                    RoleMap::Texture},
        RoutingCase{"St0", "st0", HdPrimvarRoleTokens->none, VtValue(kFloats), HdInterpolationVertex,
                    RoleMap::Texture},
        RoutingCase{"TextureUv", "Texture_uv", HdPrimvarRoleTokens->none, VtValue(kFloats),
                    HdInterpolationVertex, RoleMap::Texture},
        RoutingCase{"Map1", "map1", HdPrimvarRoleTokens->none, VtValue(kFloats), HdInterpolationUniform,
                    RoleMap::Texture},
        RoutingCase{"UniformArrayOnlyInAll", "weight", HdPrimvarRoleTokens->none, VtValue(kFloats),
                    HdInterpolationUniform, RoleMap::None},
        RoutingCase{"VertexArrayIsData", "weight", HdPrimvarRoleTokens->none, VtValue(kFloats),
                    HdInterpolationVertex, RoleMap::Data},
        RoutingCase{"FaceVaryingArrayIsData", "weight", HdPrimvarRoleTokens->none, VtValue(kFloats),
                    HdInterpolationFaceVarying, RoleMap::Data},
        RoutingCase{"VertexScalarOnlyInAll", "weight", HdPrimvarRoleTokens->none, VtValue(1.0f),
                    HdInterpolationVertex, RoleMap::None}),
    [](const testing::TestParamInfo<RoutingCase>& info) { return std::string(info.param.label); });

TEST(HdQuorelPrimvarsTest, ASourceWhoseRoleMapChangesLeavesTheOldOne)
{
    HdQuorelPrimvars store;
    const TfToken name("tint");
    Source found;
    ASSERT_TRUE(store.AddPrimvarSource({name, HdPrimvarRoleTokens->color, VtValue(kFloats), HdInterpolationVertex}));
    // Name, value and interpolation are the same as before. The new role alone makes this a
    // change, so the call returns true and the entry moves.
    EXPECT_TRUE(store.AddPrimvarSource({name, HdPrimvarRoleTokens->normal, VtValue(kFloats), HdInterpolationVertex}));
    EXPECT_FALSE(store.FindColorPrimvarSource(name, found));
    // Asks for the first colour under whatever name. It fails because the old entry was removed
    // from the colour map, not merely hidden from a search by name.
    EXPECT_FALSE(store.ColorPrimvarSource(found));
    EXPECT_TRUE(store.FindNormalPrimvarSource(name, found));

    // An array that becomes a single value is no longer data.
    const TfToken weight("weight");
    ASSERT_TRUE(store.AddPrimvarSource({weight, TfToken(), VtValue(kFloats), HdInterpolationVertex}));
    // The single value must take the array's place in the map of all sources while leaving the
    // data map, which is empty from then on.
    EXPECT_TRUE(store.AddPrimvarSource({weight, TfToken(), VtValue(1.0f), HdInterpolationVertex}));
    std::vector<Source> data;
    EXPECT_FALSE(store.DataPrimvars(data));
    EXPECT_TRUE(store.FindPrimvarSource(weight, found));
}

TEST(HdQuorelPrimvarsTest, FirstMatchesAndListsWalkNamesInOrderAndPassOverEmptyArrays)
{
    HdQuorelPrimvars store;
    const TfToken color = HdPrimvarRoleTokens->color;
    // Added out of name order on purpose, so that a walk in the order of adding would give "c"
    // first.
    store.AddPrimvarSource({TfToken("c"), color, VtValue(VtVec3fArray{GfVec3f(0, 0, 1)}), HdInterpolationVertex});
    store.AddPrimvarSource({TfToken("a"), color, VtValue(VtVec3fArray()), HdInterpolationVertex});
    store.AddPrimvarSource({TfToken("b"), color, VtValue(VtVec3fArray{GfVec3f(0, 1, 0)}), HdInterpolationVertex});
    store.AddPrimvarSource({TfToken("aa"), color, VtValue(GfVec3f(1, 0, 0)), HdInterpolationConstant});
    Source first;
    // By name the colours are "a", "aa", "b" and "c". "a" is an empty array and "aa" a single
    // value rather than an array, so "b" is the first match.
    ASSERT_TRUE(store.ColorPrimvarSource(first));
    EXPECT_EQ(first.name, TfToken("b"));

    store.AddPrimvarSource({TfToken("z"), TfToken(), VtValue(kFloats), HdInterpolationVertex});
    store.AddPrimvarSource({TfToken("y"), TfToken(), VtValue(VtFloatArray()), HdInterpolationVertex});
    store.AddPrimvarSource({TfToken("x"), TfToken(), VtValue(kFloats), HdInterpolationFaceVarying});
    std::vector<Source> data;
    ASSERT_TRUE(store.DataPrimvars(data));
    // "y" is empty and is passed over. The other two come sorted by name although "z" was added
    // first, and vertex and face-varying data share one list.
    ASSERT_EQ(data.size(), 2u);
    EXPECT_EQ(data[0].name, TfToken("x"));
    EXPECT_EQ(data[1].name, TfToken("z"));

    std::vector<Source> all;
    ASSERT_TRUE(store.AllPrimvars(all));
    std::vector<std::string> names;
    for (const Source& source : all)
        names.push_back(source.name.GetString());
    // The full list leaves nothing out: the empty arrays "a" and "y" and the single value "aa" are
    // in it, again sorted by name.
    EXPECT_EQ(names, (std::vector<std::string>{"a", "aa", "b", "c", "x", "y", "z"}));

    HdQuorelPrimvars empty;
    EXPECT_FALSE(empty.ColorPrimvarSource(first));
    // "all" still holds the seven sources from above. On an empty store the call must return false
    // and also clear the list, so a caller can't go on with old entries.
    EXPECT_FALSE(empty.AllPrimvars(all));
    EXPECT_TRUE(all.empty());
}

TEST(HdQuorelPrimvarsTest, DumpPrintsEveryMapsEntries)
{
    HdQuorelPrimvars store;
    store.AddPrimvarSource(ColorSource({GfVec3f(1, 0, 0), GfVec3f(0, 1, 0)}));
    store.AddPrimvarSource({TfToken("names"), TfToken(), VtValue(VtTokenArray{TfToken("left")}),
                            HdInterpolationConstant});
    store.AddPrimvarSource({TfToken("quorel:object:maxsmoothangle"), TfToken(), VtValue(10.0f),
                            HdInterpolationConstant});
    // The dump is written to standard output, so it has to be captured before the call and fetched
    // after it.
    testing::internal::CaptureStdout();
    store.DumpPrimvars(SdfPath("/prim"));
    const std::string prefix = "Primvar: /prim  PrimvarType: ";
    // A source is printed once per map that holds it: displayColor first from the colour map, then
    // from the map of all sources. The other two are constant and have no role, so they appear
    // only in the latter, with the role shown as "Other". Arrays print their size, a token array
    // also its elements, and a single float its value with six decimals. An empty line ends the
    // dump.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              prefix + "_colorSourceMap  Name: displayColor  Role: color  Interpolation: HdInterpolationVertex"
                       "  Type: VtArray<GfVec3f>  Size: 2\n" +
                  prefix + "_primvarSourceMap  Name: displayColor  Role: color  Interpolation: "
                           "HdInterpolationVertex  Type: VtArray<GfVec3f>  Size: 2\n" +
                  prefix + "_primvarSourceMap  Name: names  Role: Other  Interpolation: HdInterpolationConstant"
                           "  Type: VtArray<TfToken>  Size: 1\n   TfToken 0: left\n" +
                  prefix + "_primvarSourceMap  Name: quorel:object:maxsmoothangle  Role: Other  Interpolation: "
                           "HdInterpolationConstant  Type: float  Value = 10.000000\n"
                           "\n");
}

// -- Through a prim's Sync ------------------------------------------------------

namespace {

const SdfPath kPrim("/World/prim");

// The prim has already been synced once when a test body starts. A test therefore sees the result
// of that first sync or makes a later, partial one, which must deal with what the store already
// holds.
class HdQuorelPrimvarsSync : public GeometryPrimTest {
protected:
    void SetUp() override
    {
        GeometryPrimTest::SetUp();
        AddPrim(kPrim);
        SyncPrims();
    }

    // Returns a reference into the prim itself, so a test can read the result of a sync and also
    // plant settings before the next one.
    HdQuorelPrimvars& Store() { return Prim(kPrim).primvars; }

    void SetAndSync(const TfToken& name, const VtValue& value, HdInterpolation interpolation = HdInterpolationConstant,
                    const TfToken& role = HdPrimvarRoleTokens->none)
    {
        Scene().SetPrimvar(kPrim, name, interpolation, value, role);
        // The scene edit alone isn't enough: a sync pulls primvars only for a prim whose primvar
        // bit is set.
        Scene().MarkDirty(kPrim, HdChangeTracker::DirtyPrimvar);
        SyncPrims();
    }
    // Nothing tells the store which name has gone. The sync has to notice that a primvar it holds
    // is no longer described.
    void RemoveAndSync(const TfToken& name)
    {
        Scene().RemovePrimvar(kPrim, name);
        Scene().MarkDirty(kPrim, HdChangeTracker::DirtyPrimvar);
        SyncPrims();
    }
};

} // namespace

TEST_F(HdQuorelPrimvarsSync, TheFirstSyncFilesTheDescribedPrimvars)
{
    // This is the flag left by the sync in SetUp; the test makes none of its own.
    EXPECT_TRUE(Prim(kPrim).primvarsChanged);
    Source points;
    ASSERT_TRUE(Store().PointPrimvarSource(points));
    EXPECT_EQ(points.name, HdTokens->points);
    EXPECT_EQ(points.interpolation, HdInterpolationVertex);
    // The three points are the ones AddPrim describes, filed as points with vertex interpolation.
    EXPECT_EQ(points.value.GetArraySize(), 3u);
}

TEST_F(HdQuorelPrimvarsSync, AnUnchangedPrimvarSentAgainKeepsItsStorage)
{
    SetAndSync(kDisplayColor, VtValue(VtVec3fArray{GfVec3f(1, 0, 0)}), HdInterpolationConstant,
               HdPrimvarRoleTokens->color);
    EXPECT_TRUE(Prim(kPrim).primvarsChanged);
    Source first;
    ASSERT_TRUE(Store().ColorPrimvarSource(first));

    SetAndSync(kDisplayColor, VtValue(VtVec3fArray{GfVec3f(1, 0, 0)}), HdInterpolationConstant,
               HdPrimvarRoleTokens->color);
    // The host sent an equal array in new storage. The flag describes the latest sync only, so it
    // must fall back to false here after being true above.
    EXPECT_FALSE(Prim(kPrim).primvarsChanged);
    Source again;
    ASSERT_TRUE(Store().ColorPrimvarSource(again));
    // "first" keeps the old storage alive, so equal addresses mean that the store kept its array
    // and dropped the new one.
    EXPECT_EQ(ArrayData(again), ArrayData(first));
}

TEST_F(HdQuorelPrimvarsSync, APrimvarNoLongerDescribedIsForgotten)
{
    SetAndSync(kDisplayColor, VtValue(VtVec3fArray{GfVec3f(1, 0, 0)}), HdInterpolationConstant,
               HdPrimvarRoleTokens->color);
    RemoveAndSync(kDisplayColor);
    // Losing a primvar counts as a change just as gaining one does, or whatever was built from the
    // colours would not be refreshed.
    EXPECT_TRUE(Prim(kPrim).primvarsChanged);
    Source found;
    EXPECT_FALSE(Store().ColorPrimvarSource(found));
    EXPECT_FALSE(Store().FindPrimvarSource(kDisplayColor, found));
    // Only the missing name may go. The points are still described and have to stay.
    EXPECT_TRUE(Store().FindPrimvarSource(HdTokens->points, found));
}

TEST_F(HdQuorelPrimvarsSync, ARoleChangedByTheHostMovesThePrimvar)
{
    const TfToken tint("tint");
    SetAndSync(tint, VtValue(VtVec3fArray{GfVec3f(1, 0, 0)}), HdInterpolationVertex, HdPrimvarRoleTokens->color);
    // The content is the same and only the role differs, so a comparison of values alone would
    // miss this edit.
    SetAndSync(tint, VtValue(VtVec3fArray{GfVec3f(1, 0, 0)}), HdInterpolationVertex, HdPrimvarRoleTokens->normal);
    EXPECT_TRUE(Prim(kPrim).primvarsChanged);
    Source found;
    EXPECT_FALSE(Store().FindColorPrimvarSource(tint, found));
    EXPECT_TRUE(Store().FindNormalPrimvarSource(tint, found));
}

TEST_F(HdQuorelPrimvarsSync, AComputedPrimvarIsFiledWithItsDescriptor)
{
    const SdfPath computation("/World/double");
    const HdTupleType floats{HdTypeFloat, 1};
    // The computation has one scene input, "base", no inputs from other computations, and one
    // float output, "doubled". The callback reads the input as a float, so the value set below
    // must be a float as well.
    Scene().AddExtComputation(computation, {TfToken("base")}, {}, {{TfToken("doubled"), floats}},
                              [](HdExtComputationContext* ctx) {
                                  const float base = ctx->GetInputValue(TfToken("base")).Get<float>();
                                  ctx->SetOutputValue(TfToken("doubled"), VtValue(VtFloatArray{base * 2.0f}));
                              });
    Scene().SetValue(computation, TfToken("base"), VtValue(3.0f));
    const TfToken name("doubled");
    // The descriptor ties the primvar to the computation's output. The names are equal here, but
    // the first is the primvar's and the last TfToken is the output's.
    Scene().AddComputedPrimvar(kPrim, HdExtComputationPrimvarDescriptor(name, HdInterpolationVertex,
                                                                        HdPrimvarRoleTokens->none, computation,
                                                                        TfToken("doubled"), floats));
    Scene().MarkDirty(kPrim, HdChangeTracker::DirtyPrimvar);
    SyncPrims();

    EXPECT_TRUE(Prim(kPrim).primvarsChanged);
    Source found;
    // The computed value is routed like an authored one: a vertex array without a role is data.
    // Its only element is 3 × 2 = 6.
    ASSERT_TRUE(Store().FindDataPrimvarSource(name, found));
    EXPECT_EQ(found.value, VtValue(VtFloatArray{6.0f}));
}

// -- Object settings ------------------------------------------------------------

namespace {

// One row of the settings table: the keys sent by the host, what the prim had stored before, and a
// check of the outcome. The check is a function because each row looks at other fields.
struct SettingsCase {
    const char* label;
    std::vector<std::pair<const char*, VtValue>> keys;
    // What the prim stores before the update, or nothing.
    std::function<void(SceneGeometrySettings&)> prim;
    std::function<void(const SceneGeometrySettings&)> check;
};

void PrintTo(const SettingsCase& c, std::ostream* out)
{
    *out << c.label;
}

class HdQuorelObjectSettings : public HdQuorelPrimvarsSync, public testing::WithParamInterface<SettingsCase> {};

// Sends one value under both the mesh and the volume key, since the two settings follow the same
// rule. The stored unit is the key's value plus one, held within 1 to 14: 0 gives 1, 5 gives 6, 13
// gives 14, and 99 also ends at 14.
SettingsCase ScaleUnit(const char* label, int value, int expected)
{
    return {label,
            {{"quorel:object:NT_GEO_MESH:A_GEOIMP_SCALE_UNIT", VtValue(value)},
             {"quorel:object:NT_GEO_VOLUME:A_GEOIMP_SCALE_UNIT", VtValue(value)}},
            nullptr,
            [expected](const SceneGeometrySettings& s) {
                // "expected" is captured by value because the check runs long after this function
                // has returned.
                EXPECT_EQ(s.scaleUnit, expected);
                EXPECT_EQ(s.volumeScaleUnit, expected);
            }};
}

} // namespace

TEST_P(HdQuorelObjectSettings, FollowTheKeys)
{
    const SettingsCase& c = GetParam();
    // For a row without keys this loop does nothing, and the sync below then shows the defaults.
    for (const auto& [key, value] : c.keys)
        Scene().SetPrimvar(kPrim, TfToken(key), HdInterpolationConstant, value);
    // Runs after the sync of SetUp and before the one below, so the update finds these values in
    // place as if the prim had set them. A null function tests as false and is skipped.
    if (c.prim)
        c.prim(Store().Settings());
    // Set even when there are no keys, so that the settings are worked out again and take in what
    // the prim stored above.
    Scene().MarkDirty(kPrim, HdChangeTracker::DirtyPrimvar);
    SyncPrims();
    c.check(Store().Settings());
}

// Out of range values are treated differently by setting. Angle and baking group are clamped, so
// 70000 becomes 65535, but layer id 256 falls back to 1 and seed 70000 to 0. Colour channels are
// scaled by 255, cut to 0 to 255 and truncated: 0.5 gives 127.5 and so 127. The light pass mask
// starts with its low 22 bits set; the two false keys clear 0x201 between them and the true key
// clears nothing. A key of another type, such as a double for a float, is ignored.
INSTANTIATE_TEST_SUITE_P(
    Keys, HdQuorelObjectSettings,
    testing::Values(
        SettingsCase{"Defaults", {}, nullptr,
                     [](const SceneGeometrySettings& s) {
                         // Without keys each field has its constructed value except the winding
                         // order, which the update resolves to 2, or to 1 if the prim has cleared
                         // windingFallback. A winding key takes precedence over that: 0 gives 1,
                         // and 1 gives 2 even with the fallback cleared.
                         SceneGeometrySettings expected;
                         expected.windingOrder = 2; // undecided, left-handed by default
                         EXPECT_EQ(s, expected);
                     }},
        ScaleUnit("ScaleUnitBelowOne", 0, 1), ScaleUnit("ScaleUnitFive", 5, 6), ScaleUnit("ScaleUnitTwelve", 12, 13),
        ScaleUnit("ScaleUnitThirteen", 13, 14), ScaleUnit("ScaleUnitLarge", 99, 14),
        SettingsCase{"SmoothAngleClamped",
                     {{"quorel:object:maxsmoothangle", VtValue(200.0f)},
                      {"quorel:object:hairrootthickness", VtValue(-0.5f)}},
                     nullptr,
                     [](const SceneGeometrySettings& s) {
                         // 200 lies above the upper limit and is cut to 180 instead of being
                         // refused.
                         EXPECT_EQ(s.maxSmoothAngle, 180.0f);
                         EXPECT_EQ(s.hairRootThickness, 0.5f);
                     }},
        SettingsCase{"AnotherTypeLeavesTheReset", {{"quorel:object:maxsmoothangle", VtValue(10.0)}}, nullptr,
                     [](const SceneGeometrySettings& s) { EXPECT_EQ(s.maxSmoothAngle, 45.0f); }},
        SettingsCase{"LevelIgnoredWithoutScheme", {{"quorel:object:subdivisionlevel", VtValue(3)}}, nullptr,
                     [](const SceneGeometrySettings& s) { EXPECT_EQ(s.subdivisionLevel, 0); }},
        SettingsCase{"LevelWithSchemeKey",
                     {{"quorel:object:subdivisionlevel", VtValue(3)},
                      {"quorel:object:subdivisionscheme", VtValue(1)}},
                     nullptr,
                     [](const SceneGeometrySettings& s) {
                         // A level counts only together with a scheme. Here the scheme arrives as
                         // a key in the same update; in the row above no scheme is set, and the
                         // level stays 0.
                         EXPECT_EQ(s.subdivisionScheme, 1);
                         EXPECT_EQ(s.subdivisionLevel, 3);
                     }},
        SettingsCase{"LevelWithThePrimsScheme", {{"quorel:object:subdivisionlevel", VtValue(9)}},
                     [](SceneGeometrySettings& s) { s.subdivisionScheme = 2; },
                     [](const SceneGeometrySettings& s) {
                         // The scheme may also be the one the prim stored itself, which no key
                         // overrides here. The level of 9 is cut to the upper limit of 6.
                         EXPECT_EQ(s.subdivisionScheme, 2);
                         EXPECT_EQ(s.subdivisionLevel, 6);
                     }},
        SettingsCase{"FaceVaryingBoundaryAlone",
                     {{"quorel:object:subdivisionscheme", VtValue(1)},
                      {"quorel:object:NT_GEO_MESH:A_SUBD_FVR_BOUND_INTERP", VtValue(1)}},
                     [](SceneGeometrySettings& s) { s.boundaryInterpolation = 1; },
                     [](const SceneGeometrySettings& s) {
                         // The key's 1 is stored as 2. The vertex boundary has a key of its own,
                         // which isn't sent, so the value stored by the prim survives.
                         EXPECT_EQ(s.faceVaryingBoundaryInterpolation, 2);
                         EXPECT_EQ(s.boundaryInterpolation, 1);
                     }},
        SettingsCase{"BoundaryFromAnIntArray",
                     {{"quorel:object:subdivisionscheme", VtValue(1)},
                      {"quorel:object:subdivisionboundaryinterpolation", VtValue(VtIntArray{0, 2})}},
                     nullptr, [](const SceneGeometrySettings& s) { EXPECT_EQ(s.boundaryInterpolation, 1); }},
        SettingsCase{"BoundaryFromAnEmptyArray",
                     {{"quorel:object:subdivisionscheme", VtValue(1)},
                      {"quorel:object:subdivisionboundaryinterpolation", VtValue(VtIntArray())}},
                     [](SceneGeometrySettings& s) { s.boundaryInterpolation = 1; },
                     [](const SceneGeometrySettings& s) { EXPECT_EQ(s.boundaryInterpolation, 3); }},
        SettingsCase{"SharpnessScaleOfAnotherType",
                     {{"quorel:object:subdivisionscheme", VtValue(1)},
                      {"quorel:object:NT_GEO_MESH:A_SUBD_FILE_SHARPNESS_SCALE", VtValue(2.0)}},
                     nullptr, [](const SceneGeometrySettings& s) { EXPECT_EQ(s.fileSharpnessScale, 10.0f); }},
        SettingsCase{"ComponentVelocityGrids",
                     {{"quorel:object:NT_GEO_VOLUME:A_VOLUME_VELOCITY_ID", VtValue(false)},
                      {"quorel:object:vectorvelocity", VtValue(std::string("vel"))},
                      {"quorel:object:NT_GEO_VOLUME:A_VOLUME_VELOCITY_ID_X", VtValue(std::string("vx"))},
                      {"quorel:object:NT_GEO_VOLUME:A_VOLUME_VELOCITY_ID_Z", VtValue(std::string("vz"))}},
                     nullptr,
                     [](const SceneGeometrySettings& s) {
                         // With the flag set to false the three component names are used and the
                         // vector name is dropped, although it was sent. No key names a y grid, so
                         // that one stays empty.
                         EXPECT_EQ(s.velocityGrid, "");
                         EXPECT_EQ(s.velocityGridX, "vx");
                         EXPECT_EQ(s.velocityGridY, "");
                         EXPECT_EQ(s.velocityGridZ, "vz");
                     }},
        SettingsCase{"VectorVelocityGrid",
                     {{"quorel:object:vectorvelocity", VtValue(std::string("vel"))},
                      {"quorel:object:NT_GEO_VOLUME:A_VOLUME_VELOCITY_ID_X", VtValue(std::string("vx"))}},
                     nullptr,
                     [](const SceneGeometrySettings& s) {
                         // Without the flag the vector name wins and the x component is dropped,
                         // so the two forms are not mixed.
                         EXPECT_EQ(s.velocityGrid, "vel");
                         EXPECT_EQ(s.velocityGridX, "");
                     }},
        SettingsCase{"ObjectColor", {{"quorel:object:color", VtValue(GfVec3f(1.5f, 0.5f, -1.0f))}}, nullptr,
                     [](const SceneGeometrySettings& s) { EXPECT_EQ(s.color, QuorelVec::Vec3<int>(255, 127, 0)); }},
        SettingsCase{"LightPassMaskBits",
                     {{"quorel:object:lightpassmask_s", VtValue(false)},
                      {"quorel:object:lightpassmask_8", VtValue(false)},
                      {"quorel:object:lightpassmask_e", VtValue(true)}},
                     nullptr,
                     [](const SceneGeometrySettings& s) { EXPECT_EQ(s.lightPassMask, 0x3FFFFF & ~0x201); }},
        SettingsCase{"LayerIdBelowRange", {{"quorel:object:renderlayerid", VtValue(0)}}, nullptr,
                     [](const SceneGeometrySettings& s) { EXPECT_EQ(s.renderLayerId, 1); }},
        SettingsCase{"LayerIdAboveRange", {{"quorel:object:renderlayerid", VtValue(256)}}, nullptr,
                     [](const SceneGeometrySettings& s) { EXPECT_EQ(s.renderLayerId, 1); }},
        SettingsCase{"LayerIdInRange", {{"quorel:object:renderlayerid", VtValue(255)}}, nullptr,
                     [](const SceneGeometrySettings& s) { EXPECT_EQ(s.renderLayerId, 255); }},
        SettingsCase{"SeedAboveRange", {{"quorel:object:randomcolorseed", VtValue(70000)}}, nullptr,
                     [](const SceneGeometrySettings& s) { EXPECT_EQ(s.randomColorSeed, 0); }},
        SettingsCase{"SeedBelowRange", {{"quorel:object:randomcolorseed", VtValue(-1)}}, nullptr,
                     [](const SceneGeometrySettings& s) { EXPECT_EQ(s.randomColorSeed, 0); }},
        SettingsCase{"BakingGroupClamped", {{"quorel:object:bakinggroupid", VtValue(70000)}}, nullptr,
                     [](const SceneGeometrySettings& s) { EXPECT_EQ(s.bakingGroupId, 65535); }},
        SettingsCase{"WindingOfARightHandedPrim", {}, [](SceneGeometrySettings& s) { s.windingFallback = false; },
                     [](const SceneGeometrySettings& s) { EXPECT_EQ(s.windingOrder, 1); }},
        SettingsCase{"WindingKeyBelowOne", {{"quorel:object:NT_GEO_MESH:A_OBJIMP_WINDING_ORDER", VtValue(0)}},
                     nullptr, [](const SceneGeometrySettings& s) { EXPECT_EQ(s.windingOrder, 1); }},
        SettingsCase{"WindingKeyOne", {{"quorel:object:NT_GEO_MESH:A_OBJIMP_WINDING_ORDER", VtValue(1)}},
                     [](SceneGeometrySettings& s) { s.windingFallback = false; },
                     [](const SceneGeometrySettings& s) { EXPECT_EQ(s.windingOrder, 2); }}),
    [](const testing::TestParamInfo<SettingsCase>& info) { return std::string(info.param.label); });

TEST_F(HdQuorelPrimvarsSync, AKeptSettingKeepsItsValueUntilItsKeyIsGone)
{
    const TfToken layer("quorel:object:renderlayerid");
    SetAndSync(layer, VtValue(5));
    EXPECT_EQ(Store().Settings().renderLayerId, 5);
    // The key is still there but holds a string, which isn't parsed. The setting keeps the 5 of
    // the earlier sync rather than going back to its default.
    SetAndSync(layer, VtValue(std::string("7")));
    EXPECT_EQ(Store().Settings().renderLayerId, 5);
    // Only once the key itself is gone does the default of 1 return.
    RemoveAndSync(layer);
    EXPECT_EQ(Store().Settings().renderLayerId, 1);
}

// -- Samplers -------------------------------------------------------------------

TEST(HdQuorelBufferSamplerTest, CopiesOneElementOfTheBuffersType)
{
    const HdVtBufferSource buffer(TfToken("uv"), VtValue(VtVec2fArray{GfVec2f(1, 2), GfVec2f(3, 4)}));
    const HdQuorelBufferSampler sampler(buffer);
    GfVec2f value(0.0f);
    // The index counts whole elements, so 1 copies the second pair, and the requested type has to
    // match that of the buffer.
    EXPECT_TRUE(sampler.Sample(1, &value, {HdTypeFloatVec2, 1}));
    EXPECT_EQ(value, GfVec2f(3, 4));
    // Valid indices here are 0 and 1. The count itself, a negative index and a request for three
    // floats from a buffer of two are all refused.
    EXPECT_FALSE(sampler.Sample(2, &value, {HdTypeFloatVec2, 1}));
    EXPECT_FALSE(sampler.Sample(-1, &value, {HdTypeFloatVec2, 1}));
    EXPECT_FALSE(sampler.Sample(0, &value, {HdTypeFloatVec3, 1}));
    // The refused calls must leave the output alone, so it still holds the pair from the one call
    // that succeeded.
    EXPECT_EQ(value, GfVec2f(3, 4));
}

namespace {

// Derives from the sampler only so that its static function can call the inherited _Interpolate.
// No object of this class is made.
class Blender final : public HdQuorelPrimvarSampler {
public:
    // Taking the arrays by reference makes the compiler insist on one length N for both inputs and
    // the output. That the type names N components of T is not checked and is up to the caller.
    template <class T, size_t N>
    static bool Blend(T (&out)[N], T (&a)[N], T (&b)[N], float wa, float wb, HdTupleType type)
    {
        // The samples are passed as untyped pointers, so the tuple type is all _Interpolate has to
        // tell it how to read and write them.
        void* samples[] = {a, b};
        float weights[] = {wa, wb};
        return _Interpolate(out, samples, weights, 2, type);
    }
};

} // namespace

TEST(HdQuorelPrimvarSamplerTest, InterpolatesComponentsInTheirOwnType)
{
    float fa[] = {1.0f, 2.0f};
    float fb[] = {3.0f, 6.0f};
    float f[2] = {};
    // 1 × 0.25 + 3 × 0.75 = 2.5 and 2 × 0.25 + 6 × 0.75 = 5, each component on its own.
    EXPECT_TRUE(Blender::Blend(f, fa, fb, 0.25f, 0.75f, {HdTypeFloatVec2, 1}));
    EXPECT_FLOAT_EQ(f[0], 2.5f);
    EXPECT_FLOAT_EQ(f[1], 5.0f);

    // 0 + 3 × 0.5 truncates to 1, then 1 + 3 × 0.5 to 2.
    int32_t ia[] = {3};
    int32_t ib[] = {3};
    int32_t i[1] = {};
    // Summing in floating point and converting once at the end would give 3. The expected 2 fixes
    // that the running sum is cut back to an integer after each sample.
    EXPECT_TRUE(Blender::Blend(i, ia, ib, 0.5f, 0.5f, {HdTypeInt32, 1}));
    EXPECT_EQ(i[0], 2);

    uint16_t ua[] = {60000};
    uint16_t ub[] = {60000};
    uint16_t u[1] = {};
    // The weights add up to 2, so the sum is 120000, beyond what 16 bits can hold. It must stop at
    // 65535 and not wrap round to 54464.
    EXPECT_TRUE(Blender::Blend(u, ua, ub, 1.0f, 1.0f, {HdTypeUInt16, 1}));
    EXPECT_EQ(u[0], 65535);

    double da[] = {1.0, 1.0, 1.0};
    double db[] = {2.0, 4.0, 8.0};
    double d[3] = {};
    EXPECT_TRUE(Blender::Blend(d, da, db, 0.5f, 0.5f, {HdTypeDoubleVec3, 1}));
    // The last component is 1 × 0.5 + 8 × 0.5 = 4.5, which shows that all three components are
    // blended and not just the first.
    EXPECT_DOUBLE_EQ(d[2], 4.5);

    bool ba[] = {true};
    bool bb[] = {false};
    bool b[1] = {};
    // A bool has no value between true and false, so the blend is refused and reports this by
    // returning false.
    EXPECT_FALSE(Blender::Blend(b, ba, bb, 0.5f, 0.5f, {HdTypeBool, 1}));

    // Placed after the bool case, so that it sees only errors raised by the call for the
    // unsupported type below.
    TfErrorMark mark;
    uint8_t ca[] = {1};
    uint8_t cb[] = {2};
    uint8_t c[1] = {};
    // Besides returning false, this type must raise a Tf error that names it. The mark is checked
    // with ASSERT because begin() may be read only if there is an error.
    EXPECT_FALSE(Blender::Blend(c, ca, cb, 0.5f, 0.5f, {HdTypeUInt8, 1}));
    ASSERT_FALSE(mark.IsClean());
    EXPECT_EQ(mark.begin()->GetCommentary(), "Unsupported type 'HdTypeUInt8' passed to _Interpolate");
    // Errors still held by the mark would be reported when it goes out of scope. This one is
    // expected, so it is cleared.
    mark.Clear();
}
