// The light prims through the test host: what reaches their light items, when
// the items are replaced, the toon and headlight rules, and what the output
// scene builds of a lone headlight.

#include "HydraDelegate/HdQuorelLight.h"

#include "HydraDelegate/HydraDelegateTest.h"
#include "QuorelOutputScene/OutputScene.h"
#include "QuorelOutputScene/OutputSceneCamera.h"
#include "QuorelOutputScene/OutputSceneLight.h"

#include "Quorel/ApiRenderEngine.h"
#include "Quorel/Testing.h"

#include "pxr/base/gf/vec3f.h"
#include "pxr/base/tf/errorMark.h"
#include "pxr/usd/sdf/assetPath.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

const SdfPath kLightId("/World/lights/light0");

using Params = std::vector<std::pair<TfToken, VtValue>>;

// Fixture that puts lights into the test scene, syncs them and looks at the items they produce.
// Tests change a light through the scene and read it through its item, so a sync comes between.
class HdQuorelLightTest : public HydraDelegateTest {
protected:
    /// A light of `type` with `params`, synced.
    void AddLight(const TfToken& type, const Params& params, const SdfPath& id = kLightId)
    {
        Scene().AddLight(type, id);
        for (const auto& [name, value] : params) Scene().SetLightParam(id, name, value);
        SyncPrims();
    }
    /// Sets `params` on the light and syncs it.
    void SyncParams(const Params& params, const SdfPath& id = kLightId)
    {
        for (const auto& [name, value] : params) Scene().SetLightParam(id, name, value);
        Scene().MarkDirty(id, HdLight::DirtyParams);
        SyncPrims();
    }
    // The render index finds a light by type and id together, so the type must be the one it was
    // added under, even when its item has become another kind: a sphere light treated as a point
    // is still looked up as a sphereLight.
    HdQuorelLight& Light(const TfToken& type, const SdfPath& id = kLightId)
    {
        return *static_cast<HdQuorelLight*>(Index().GetSprim(type, id));
    }
    // The reference is to the item of this moment. A sync that changes the light's kind gives the
    // prim another item, so fetch it again after such a sync.
    SceneLight& Item(const TfToken& type, const SdfPath& id = kLightId)
    {
        return *Light(type, id).OutputLight();
    }
    OutputScene& Output() { return *static_cast<HdQuorelRenderParam*>(m_delegate->GetRenderParam())->GetOutputScene(); }
};

struct ParamCase {
    const char* name;
    TfToken type;
    Params params;
    // Checks the item.
    std::function<void(SceneLight&)> check;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ParamCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const ParamCase& c, std::ostream* out)
{
    *out << c.name;
}

class HdQuorelLightParams : public HdQuorelLightTest, public testing::WithParamInterface<ParamCase> {};

// Casts by reference, so an item of the wrong class throws std::bad_cast and fails the test
// instead of giving a null pointer to read through.
template <class Kind>
Kind& As(SceneLight& light)
{
    return dynamic_cast<Kind&>(light);
}

const TfToken kTreatAsPoint("treatAsPoint");
// An int is brought into the range 1 to 8: 0 becomes 1, 5 stays 5 and 12 becomes 8. A value of
// another type is not converted, so 5.0f gives 1.
const TfToken kPassId("quorel:light:toonLightPassID");
// Each kind of toon light has its own attribute. This one has no effect on a distant light, nor on
// a sphere light that is not treated as a point.
const TfToken kToonPoint("quorel:light:pointlight");
const TfToken kToonDistant("quorel:light:distantlight");

} // namespace

TEST_P(HdQuorelLightParams, ReachTheItem)
{
    const ParamCase& c = GetParam();
    AddLight(c.type, c.params);
    SceneLight& item = Item(c.type);
    EXPECT_TRUE(item.Active());
    EXPECT_EQ(item.Path(), kLightId.GetString());
    EXPECT_EQ(item.Name(), "light0");
    EXPECT_EQ(item.PrimId(), item.kind);
    c.check(item);
}

// The last argument names each test after its row. GoogleTest wants these names to differ and to
// have no spaces in them.
INSTANTIATE_TEST_SUITE_P(
    Lights, HdQuorelLightParams,
    testing::Values(
        ParamCase{"ARectWithoutSizesIsOneByOne", HdPrimTypeTokens->rectLight, {},
                  [](SceneLight& l) {
                      EXPECT_EQ(l.kind, SceneLight::kRect);
                      EXPECT_EQ(As<SceneRectLight>(l).width, 1.0f);
                      EXPECT_EQ(As<SceneRectLight>(l).height, 1.0f);
                      EXPECT_TRUE(l.flipZ);
                  }},
        ParamCase{"ARectOfAuthoredSizes", HdPrimTypeTokens->rectLight,
                  {{HdLightTokens->width, VtValue(2.0f)}, {HdLightTokens->height, VtValue(3.0f)}},
                  [](SceneLight& l) {
                      EXPECT_EQ(As<SceneRectLight>(l).width, 2.0f);
                      EXPECT_EQ(As<SceneRectLight>(l).height, 3.0f);
                  }},
        ParamCase{"ADiskOfTheDefaultRadius", HdPrimTypeTokens->diskLight, {},
                  [](SceneLight& l) { EXPECT_EQ(As<SceneDiskLight>(l).radius, 0.5f); }},
        ParamCase{"ANormalizedCylinderHalvesItsIntensity", HdPrimTypeTokens->cylinderLight,
                  {{HdLightTokens->intensity, VtValue(10.0f)}, {HdLightTokens->normalize, VtValue(true)},
                   {HdLightTokens->length, VtValue(4.0f)}},
                  [](SceneLight& l) {
                      // Normalizing takes the authored 10 down to 5. The next row leaves normalize
                      // out and keeps its 10, so it is off by default.
                      EXPECT_EQ(l.intensity, 5.0f);
                      EXPECT_EQ(As<SceneCylinderLight>(l).length, 4.0f);
                      EXPECT_EQ(As<SceneCylinderLight>(l).radius, 0.5f);
                  }},
        ParamCase{"ACylinderNotNormalizedKeepsIt", HdPrimTypeTokens->cylinderLight,
                  {{HdLightTokens->intensity, VtValue(10.0f)}},
                  [](SceneLight& l) { EXPECT_EQ(l.intensity, 10.0f); }},
        ParamCase{"ASphereOfNegativeRadiusHasItsSize", HdPrimTypeTokens->sphereLight,
                  {{HdLightTokens->radius, VtValue(-2.0f)}},
                  [](SceneLight& l) {
                      EXPECT_EQ(l.kind, SceneLight::kSphere);
                      // The sign is dropped: an authored -2 gives a radius of 2.
                      EXPECT_EQ(As<SceneSphereLight>(l).radius, 2.0f);
                  }},
        ParamCase{"ASphereTreatedAsAPoint", HdPrimTypeTokens->sphereLight,
                  {{kTreatAsPoint, VtValue(true)}, {HdLightTokens->radius, VtValue(2.0f)},
                   {HdLightTokens->intensity, VtValue(3.0f)}},
                  [](SceneLight& l) {
                      EXPECT_EQ(l.kind, SceneLight::kPoint);
                      // The kind is point but the class is still that of the sphere, so the cast
                      // works. The authored radius of 2 becomes 0 on the item, and the intensity
                      // goes from 3 to 12, four times as much.
                      EXPECT_EQ(As<SceneSphereLight>(l).radius, 0.0f);
                      EXPECT_EQ(l.intensity, 12.0f);
                  }},
        ParamCase{"ADistantLightWithoutAngle", HdPrimTypeTokens->distantLight, {},
                  [](SceneLight& l) {
                      EXPECT_EQ(l.kind, SceneLight::kDistant);
                      EXPECT_EQ(As<SceneDistantLight>(l).angle, 0.53f);
                      // Row 3 of the matrix holds the translation, so element (3, 2) is its Z
                      // part. The light is moved there although the row authors no transform.
                      EXPECT_EQ(l.transform.matrices.front()(3, 2), 1e7) << "far out along its Z axis";
                  }},
        ParamCase{"NoConeWithoutAnyAngle", HdPrimTypeTokens->sphereLight, {},
                  [](SceneLight& l) {
                      EXPECT_FALSE(l.shaping);
                      EXPECT_EQ(l.coneAngle, 180.0f);
                  }},
        ParamCase{"AConeOfTheAngle", HdPrimTypeTokens->sphereLight, {{HdLightTokens->angle, VtValue(30.0f)}},
                  [](SceneLight& l) {
                      EXPECT_TRUE(l.shaping);
                      EXPECT_EQ(l.coneAngle, 30.0f);
                  }},
        ParamCase{"TheShapingConeAngleFirst", HdPrimTypeTokens->sphereLight,
                  {{HdLightTokens->angle, VtValue(30.0f)},
                   {HdLightTokens->shapingConeAngle, VtValue(20.0f)},
                   {HdLightTokens->shapingConeSoftness, VtValue(0.25f)}},
                  [](SceneLight& l) {
                      // Both angles are authored, 30 and 20, and the shaping cone's 20 wins over
                      // the plain angle.
                      EXPECT_EQ(l.coneAngle, 20.0f);
                      EXPECT_EQ(l.coneSoftness, 0.25f);
                  }},
        ParamCase{"AConeAngleOfAnotherTypeIsOpen", HdPrimTypeTokens->sphereLight,
                  {{HdLightTokens->shapingConeAngle, VtValue(20.0)}},
                  [](SceneLight& l) {
                      // 20.0 is a double and the cone angle is read as a float, so the number is
                      // not taken and 180 remains. The attribute's presence is still enough to
                      // turn the shaping on.
                      EXPECT_TRUE(l.shaping);
                      EXPECT_EQ(l.coneAngle, 180.0f);
                  }},
        ParamCase{"PassIdZeroIsOne", HdPrimTypeTokens->sphereLight, {{kPassId, VtValue(0)}},
                  [](SceneLight& l) { EXPECT_EQ(l.toonPassId, 1); }},
        ParamCase{"PassIdFive", HdPrimTypeTokens->sphereLight, {{kPassId, VtValue(5)}},
                  [](SceneLight& l) { EXPECT_EQ(l.toonPassId, 5); }},
        ParamCase{"PassIdTwelveIsEight", HdPrimTypeTokens->sphereLight, {{kPassId, VtValue(12)}},
                  [](SceneLight& l) { EXPECT_EQ(l.toonPassId, 8); }},
        ParamCase{"AFloatPassIdIsOne", HdPrimTypeTokens->sphereLight, {{kPassId, VtValue(5.0f)}},
                  [](SceneLight& l) { EXPECT_EQ(l.toonPassId, 1); }},
        ParamCase{"HostParametersAndTheirDefaults", HdPrimTypeTokens->rectLight,
                  {{HdLightTokens->intensity, VtValue(2.0)}, // a double is no float
                   {HdLightTokens->exposure, VtValue(1.5f)},
                   {HdLightTokens->color, VtValue(GfVec3f(0.5f, 0.25f, 1))},
                   {HdLightTokens->enableColorTemperature, VtValue(true)},
                   {HdLightTokens->colorTemperature, VtValue(3000.0f)},
                   {HdLightTokens->shadowEnable, VtValue(true)},
                   {HdLightTokens->shadowColor, VtValue(GfVec3f(0.1f, 0.2f, 0.3f))},
                   {HdLightTokens->shapingFocusTint, VtValue(GfVec3f(1, 0, 0))},
                   {HdLightTokens->shapingIesFile, VtValue(SdfAssetPath("beam.ies"))},
                   {TfToken("barndoorleft"), VtValue(0.25f)},
                   {TfToken("barndoorbottomedge"), VtValue(0.5f)}},
                  [](SceneLight& l) {
                      EXPECT_EQ(l.intensity, 1.0f);
                      EXPECT_EQ(l.exposure, 1.5f);
                      EXPECT_EQ(l.color, QuorelVec::Vec3<float>(0.5f, 0.25f, 1));
                      EXPECT_TRUE(l.colorTemperatureEnable);
                      EXPECT_EQ(l.colorTemperature, 3000.0f);
                      EXPECT_EQ(l.diffuse, 1.0f);
                      EXPECT_EQ(l.specular, 1.0f);
                      EXPECT_FALSE(l.normalize);
                      EXPECT_TRUE(l.shadowEnable);
                      EXPECT_EQ(l.shadowColor, QuorelVec::Vec3<float>(0.1f, 0.2f, 0.3f));
                      EXPECT_EQ(l.focus, 1.0f);
                      // The tint is authored with three components; the fourth is filled with 1.
                      EXPECT_EQ(l.focusTint, QuorelVec::Vec4<float>(1, 0, 0, 1));
                      EXPECT_EQ(l.iesProfilePath, "beam.ies");
                      EXPECT_EQ(l.iesAngleScale, 1.0f);
                      EXPECT_TRUE(l.iesNormalize);
                      // Eight values in a fixed order, with the left door first and the bottom
                      // edge last. The six that are not authored are 0.
                      EXPECT_EQ(l.barnDoors, (std::array<float, 8>{0.25f, 0, 0, 0, 0, 0, 0, 0.5f}));
                      EXPECT_TRUE(l.toonCastShadows);
                      EXPECT_FALSE(l.toon);
                      EXPECT_FALSE(l.headlight);
                  }}),
    [](const testing::TestParamInfo<ParamCase>& info) { return std::string(info.param.name); });

// A headlight is told by its id, kind, intensity and normalize together. The first two rows match,
// each under one of two ids; each row after them changes one of the four and is then an ordinary
// light. The angle is 0.53 throughout, so this table does not vary it.
TEST_F(HdQuorelLightTest, TheHostsHeadlightIsRecognisedByItsValues)
{
    struct Case {
        const char* name;
        TfToken type;
        SdfPath id;
        float intensity;
        bool normalize;
        bool headlight;
    };
    const Case cases[] = {
        {"the headlight", HdPrimTypeTokens->distantLight, kLightId, 56096.46f, false, true},
        {"by its other name", HdPrimTypeTokens->distantLight, SdfPath("/__the_headlight"), 56096.46f, false, true},
        {"normalized", HdPrimTypeTokens->distantLight, kLightId, 56096.46f, true, false},
        {"of another intensity", HdPrimTypeTokens->distantLight, kLightId, 56096.0f, false, false},
        {"of another name", HdPrimTypeTokens->distantLight, SdfPath("/World/sun"), 56096.46f, false, false},
        {"of another kind", HdPrimTypeTokens->rectLight, kLightId, 56096.46f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AddLight(c.type,
                 {{HdLightTokens->intensity, VtValue(c.intensity)},
                  {HdLightTokens->angle, VtValue(0.53f)},
                  {HdLightTokens->normalize, VtValue(c.normalize)}},
                 c.id);
        EXPECT_EQ(Item(c.type, c.id).headlight, c.headlight);
        // Four of the rows use one id, so the light has to be gone before the next row adds its
        // own.
        Scene().Remove(c.id);
    }
}

// The request counts when the attribute fits the light's kind and holds the fitting text, as a
// string or as a token. The int 3 in the last row is no text and is passed over. A sphere light
// must also be treated as a point, or it stays an ordinary light.
TEST_F(HdQuorelLightTest, ToonLightsAreAPointOrADirectionalLightAskingForIt)
{
    struct Case {
        const char* name;
        TfToken type;
        Params params;
        bool toon;
    };
    const Case cases[] = {
        {"a point light asking by string", HdPrimTypeTokens->sphereLight,
         {{kTreatAsPoint, VtValue(true)}, {kToonPoint, VtValue(std::string("Toon_Point_Light"))}}, true},
        {"a point light asking by token", HdPrimTypeTokens->sphereLight,
         {{kTreatAsPoint, VtValue(true)}, {kToonPoint, VtValue(TfToken("Toon_Point_Light"))}}, true},
        {"a sphere light asking", HdPrimTypeTokens->sphereLight,
         {{kToonPoint, VtValue(std::string("Toon_Point_Light"))}}, false},
        {"a distant light asking by token", HdPrimTypeTokens->distantLight,
         {{kToonDistant, VtValue(TfToken("Toon_Directional_Light"))}}, true},
        {"a distant light asking for a point", HdPrimTypeTokens->distantLight,
         {{kToonPoint, VtValue(std::string("Toon_Point_Light"))}}, false},
        {"a value of another type", HdPrimTypeTokens->distantLight, {{kToonDistant, VtValue(3)}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AddLight(c.type, c.params);
        EXPECT_EQ(Item(c.type).toon, c.toon);
        Scene().Remove(kLightId);
    }
}

TEST_F(HdQuorelLightTest, ASphereSwitchingToAPointReplacesItsItemAndOnlyThePointIsAToon)
{
    // The toon request is there from the start, so the later change of toon comes from the switch
    // to a point alone.
    AddLight(HdPrimTypeTokens->sphereLight,
             {{HdLightTokens->radius, VtValue(-2.0f)},
              {HdLightTokens->intensity, VtValue(3.0f)},
              {kToonPoint, VtValue(std::string("Toon_Point_Light"))}});
    SceneLight* sphere = &Item(HdPrimTypeTokens->sphereLight);
    EXPECT_EQ(sphere->kind, SceneLight::kSphere);
    EXPECT_FALSE(sphere->toon);

    SyncParams({{kTreatAsPoint, VtValue(true)}});
    SceneLight* point = &Item(HdPrimTypeTokens->sphereLight);
    EXPECT_NE(point, sphere);
    // The old item can still be read because no RenderUpdate has run since the switch.
    EXPECT_FALSE(sphere->Active()) << "released, deleted at the next update";
    EXPECT_EQ(point->kind, SceneLight::kPoint);
    EXPECT_EQ(As<SceneSphereLight>(*point).radius, 0.0f);
    EXPECT_EQ(point->intensity, 12.0f);
    EXPECT_TRUE(point->toon);

    SyncParams({{kTreatAsPoint, VtValue(false)}});
    SceneLight& again = Item(HdPrimTypeTokens->sphereLight);
    EXPECT_FALSE(point->Active());
    EXPECT_EQ(again.kind, SceneLight::kSphere);
    EXPECT_EQ(As<SceneSphereLight>(again).radius, 2.0f);
    // Back to the authored 3: the sphere takes its values from the scene again, not from the
    // point's 12 and radius 0.
    EXPECT_EQ(again.intensity, 3.0f);
    EXPECT_FALSE(again.toon);
}

// The path follows asset paths: the resolved one where there is one, else the authored one. A
// plain string leaves the last path standing instead of clearing it.
TEST_F(HdQuorelLightTest, TheTexturePathChangesOnlyForAnAssetPath)
{
    AddLight(HdPrimTypeTokens->domeLight, {{HdLightTokens->textureFile, VtValue(SdfAssetPath("sky.hdr", "/maps/sky.hdr"))}});
    SceneLight& dome = Item(HdPrimTypeTokens->domeLight);
    EXPECT_EQ(dome.TexturePath(), "/maps/sky.hdr");
    EXPECT_TRUE(Output().environmentChanged);

    SyncParams({{HdLightTokens->textureFile, VtValue(std::string("/maps/other.hdr"))}});
    EXPECT_EQ(dome.TexturePath(), "/maps/sky.hdr") << "a text is no asset path";
    SyncParams({{HdLightTokens->textureFile, VtValue(SdfAssetPath("dusk.hdr"))}});
    EXPECT_EQ(dome.TexturePath(), "dusk.hdr") << "unresolved: the authored path";
}

TEST_F(HdQuorelLightTest, EverySyncCountsTwiceRaisesTheSceneFlagAndFilesTheItemAgain)
{
    AddLight(HdPrimTypeTokens->rectLight, {});
    // Counted after the first sync, so that the difference below is that of the second alone.
    const int changes = SceneChanges();
    // Lowered by hand, or the flag could still be up from the first sync.
    Output().sceneChanged = false;
    SceneLight& item = Item(HdPrimTypeTokens->rectLight);
    Scene().MarkDirty(kLightId, HdLight::DirtyParams);
    TfErrorMark mark;
    SyncPrims();
    EXPECT_TRUE(mark.IsClean()) << "a plain light reads no text it does not have";
    // One count is the light kind's own, the other comes with the translation of the parameters;
    // without a scene delegate just the first is made, as the next test shows.
    EXPECT_EQ(SceneChanges(), changes + 2);
    EXPECT_TRUE(Output().sceneChanged);
    EXPECT_EQ(&Item(HdPrimTypeTokens->rectLight), &item);
    EXPECT_TRUE(item.CheckDirty()) << "rebuilt at the next update";
    EXPECT_NE(item.Reference(), nullptr);
    // Everything is dirty at first, so a new light reads all its values in its first sync.
    EXPECT_EQ(Light(HdPrimTypeTokens->rectLight).GetInitialDirtyBitsMask(), HdLight::AllDirty);
}

TEST_F(HdQuorelLightTest, ASyncWithoutASceneDelegateChangesNothing)
{
    AddLight(HdPrimTypeTokens->distantLight, {});
    HdDirtyBits bits = HdLight::AllDirty;
    const int changes = SceneChanges();
    TfErrorMark mark;
    Light(HdPrimTypeTokens->distantLight).Sync(nullptr, m_delegate->GetRenderParam(), &bits);
    EXPECT_FALSE(mark.IsClean());
    // The error is expected. Cleared here, it is not reported when the mark goes out of scope.
    mark.Clear();
    EXPECT_EQ(SceneChanges(), changes + 1) << "only the kind's own count";
}

// A headlight that is the scene's one light is not built, and the default daylight environment
// lights the scene. With a second light beside it the environment is unplugged and lights are
// built under the mesh pin.
TEST_F(HdQuorelLightTest, ALoneHeadlightLeavesTheDefaultEnvironmentAndAnotherLightReplacesIt)
{
    OutputScene& output = Output();
    output.SetCamera(new OutputSceneCamera(&output)); // owned by the camera registry
    output.Camera()->SetProjection(SceneMatrix());
    AddLight(HdPrimTypeTokens->distantLight,
             {{HdLightTokens->intensity, VtValue(56096.46f)}, {HdLightTokens->angle, VtValue(0.53f)}});
    // Syncing changes the items; the renderer's nodes follow in RenderUpdate, so they are read
    // after it.
    output.RenderUpdate(true);
    Quorel::ApiNode* target = Quorel::ApiRenderEngine::getRenderTargetNode();
    ASSERT_NE(target, nullptr);
    Quorel::ApiNode* environment = target->connectedNode(Quorel::P_ENVIRONMENT);
    ASSERT_NE(environment, nullptr);
    EXPECT_EQ(environment->type(), Quorel::NT_ENV_DAYLIGHT);
    EXPECT_EQ(target->connectedNode(Quorel::P_MESH), nullptr) << "no light built";

    // Its own id leaves the headlight in the scene, so there are two lights from now on.
    AddLight(HdPrimTypeTokens->rectLight, {}, SdfPath("/World/lights/panel"));
    output.RenderUpdate(true);
    EXPECT_EQ(target->connectedNode(Quorel::P_ENVIRONMENT), nullptr);
    Quorel::ApiNode* root = target->connectedNode(Quorel::P_MESH);
    ASSERT_NE(root, nullptr);
    Quorel::ApiNode* group = root->connectedNode(Quorel::P_GEOMETRY);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->type(), Quorel::NT_GEO_GROUP);
    // Two inputs for two lights: the headlight is no longer alone and is built as well.
    EXPECT_NE(group->connectedNodeIx(0), nullptr);
    EXPECT_NE(group->connectedNodeIx(1), nullptr);
}
