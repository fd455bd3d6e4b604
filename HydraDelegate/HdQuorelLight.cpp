/*
 * Turns each light the host reports into an item of the output scene, rewritten in full on every
 * sync. A kind's `Sync` goes through `_SyncAs`, which makes or keeps an item of the right class,
 * has `HdQuorelLight::Sync` write the values common to the kinds, then runs the kind's own
 * callback and calls `Update`. That order matters, because callbacks adjust values the common part
 * has just written. Parameters are read by exact type with a fallback, and two process-wide lists
 * say which extra attributes are copied into the material and layer settings.
 */
#include "HydraDelegate/HdQuorelLight.h"

#include "HydraDelegate/HdQuorelRenderParam.h"
#include "HydraDelegate/HdQuorelSettingsFile.h"
#include "HydraDelegate/HdQuorelValueConversion.h"
#include "QuorelOutputScene/OutputScene.h"
#include "QuorelOutputScene/OutputSceneLight.h"

#include "pxr/imaging/hd/sceneDelegate.h"
#include "pxr/imaging/hd/timeSampleArray.h"
#include "pxr/base/gf/vec3f.h"
#include "pxr/base/tf/diagnostic.h"
#include "pxr/base/tf/staticTokens.h"
#include "pxr/usd/sdf/assetPath.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

PXR_NAMESPACE_OPEN_SCOPE

TF_DEFINE_PRIVATE_TOKENS(HDQuorelLightTokens,
    (treatAsPoint)
    (distantLight)
    (sphereLight)
    (barndoorbottom)
    (barndoorbottomedge)
    (barndoorleft)
    (barndoorleftedge)
    (barndoorright)
    (barndoorrightedge)
    (barndoortop)
    (barndoortopedge)
    ((pointLight, "quorel:light:pointlight"))
    ((distantLightKind, "quorel:light:distantlight"))
    ((toonLightPassId, "quorel:light:toonLightPassID"))
    ((toonLightCastShadows, "quorel:light:toonLightCastShadows"))
);

namespace {

// The host's default headlight: a distant light of these values.
constexpr float kHeadlightIntensity = 56096.46f;
// Compared exactly with the light's `coneAngle`, not its `angle`; the two agree when the host
// gives no cone angle, since `coneAngle` then takes the value of `angle`.
constexpr float kHeadlightAngle = 0.53f;

using LightSettingsList = std::vector<std::pair<TfToken, std::string>>;

// Light attribute to node-settings key, for the light's material and for its
// object layer (both built-in lists are empty), then the settings files.
struct LightSettingsLists {
    LightSettingsList material;
    LightSettingsList layer;
};

// Built once per process by the first light that syncs, whichever scene's
// folder it finds; every light syncing meanwhile waits for the complete
// lists, and none are written after.
const LightSettingsLists& LoadLightSettings(const OutputScene& scene)
{
    static std::once_flag loaded;
    static LightSettingsLists lists;
    std::call_once(loaded, [&scene] {
        // The file names are appended directly to this folder, so it has to end with its own
        // separator. An empty folder reads nothing and leaves both lists empty for the rest of the
        // process.
        const std::string& folder = scene.QuorelSettingsFolder();
        const auto read = [&folder](const char* file, LightSettingsList& list) {
            HdQuorelSettingsList entries;
            if (!folder.empty())
                readSettings(folder + file, entries, "");
            for (auto& entry : entries)
                list.emplace_back(TfToken(entry.first), std::move(entry.second));
        };
        read("QuorelLightMaterialSettings.txt", lists.material);
        read("QuorelLightLayerSettings.txt", lists.layer);
    });
    return lists;
}

// A parameter of type T, or `fallback` when it holds anything else or
// nothing.
template <class T>
T Param(HdSceneDelegate* sceneDelegate, const SdfPath& id, const TfToken& name, T fallback)
{
    // The type must match exactly, as nothing is cast: a float parameter that arrives as a double
    // or an int yields the fallback.
    const VtValue value = sceneDelegate->GetLightParamValue(id, name);
    return value.IsHolding<T>() ? value.UncheckedGet<T>() : fallback;
}

QuorelVec::Vec3<float> ColorParam(HdSceneDelegate* sceneDelegate, const SdfPath& id, const TfToken& name,
                                  const GfVec3f& fallback)
{
    const GfVec3f c = Param<GfVec3f>(sceneDelegate, id, name, fallback);
    return {c[0], c[1], c[2]};
}

// An asset path's resolved path, or its authored one while it resolved to
// nothing; false for a value of another type.
bool AssetPath(const VtValue& value, std::string& out)
{
    // On false `out` keeps what it held, so a caller that needs an empty result has to clear it
    // first.
    if (!value.IsHolding<SdfAssetPath>())
        return false;
    const SdfAssetPath& path = value.UncheckedGet<SdfAssetPath>();
    out = path.GetResolvedPath().empty() ? path.GetAssetPath() : path.GetResolvedPath();
    return true;
}

// The text of a string or a token; empty for anything else. (Asking a value
// for a string it does not hold is a coding error in USD.)
std::string Text(const VtValue& value)
{
    if (value.IsHolding<std::string>())
        return value.UncheckedGet<std::string>();
    if (value.IsHolding<TfToken>())
        return value.UncheckedGet<TfToken>().GetString();
    return {};
}

} // namespace

// No output item exists yet; the first `_SyncAs` makes it, because the class depends on the kind
// being synced.
HdQuorelLight::HdQuorelLight(const SdfPath& id, const TfToken& lightType) : HdLight(id), _lightType(lightType) {}

HdQuorelLight::~HdQuorelLight()
{
    // The light registry owns the item, so it is taken out through `RemoveItem` and not deleted
    // here.
    if (_outputLight != nullptr)
        _outputLight->RemoveItem();
}

// Runs one complete sync for a kind. `specifics` gets the typed item after the common values are
// in it. True means the item was filled and updated, so callers touch `_outputLight` or
// `_outputScene` afterwards only on true.
template <class Item, class Specifics>
bool HdQuorelLight::_SyncAs(int kind, HdSceneDelegate* sceneDelegate, HdRenderParam* renderParam,
                            HdDirtyBits* dirtyBits, Specifics const& specifics)
{
    auto* param = static_cast<HdQuorelRenderParam*>(renderParam);
    // An empty id returns quietly, while a missing render param or output scene is also reported
    // by `TF_VERIFY`.
    if (GetId().IsEmpty() || !TF_VERIFY(param != nullptr && param->GetOutputScene() != nullptr))
        return false;
    _outputScene = param->CountSceneChange();

    // The cast gives null both for no item and for an item of another class. A sphere light whose
    // `treatAsPoint` flips arrives here with the other kind, so its old item is removed and a new
    // one takes its place.
    auto* item = dynamic_cast<Item*>(_outputLight);
    if (item == nullptr || item->kind != kind) {
        if (_outputLight != nullptr)
            _outputLight->RemoveItem();
        item = new Item(_outputScene); // owned by the light registry
        _outputLight = item;
    }

    // The qualified name bypasses virtual dispatch. A plain `Sync` call would land in the derived
    // override, which calls `_SyncAs` again, and recurse without end.
    HdQuorelLight::Sync(sceneDelegate, renderParam, dirtyBits);
    if (sceneDelegate == nullptr)
        return false;
    // Runs after the common part because callbacks scale `intensity`. The common part reads it
    // afresh each time, so the scaling does not build up from sync to sync.
    specifics(*item, sceneDelegate);
    item->Update();
    return true;
}

// Writes what the light kinds share into the existing item. The dirty bits are not consulted:
// every value is read again whatever changed. The early returns leave the bits as they were, and
// only a complete pass sets them clean.
void HdQuorelLight::Sync(HdSceneDelegate* sceneDelegate, HdRenderParam* renderParam, HdDirtyBits* dirtyBits)
{
    if (!TF_VERIFY(sceneDelegate != nullptr))
        return;
    auto* param = static_cast<HdQuorelRenderParam*>(renderParam);
    const SdfPath& id = GetId();
    if (_outputLight == nullptr || id.IsEmpty() || param == nullptr)
        return;
    OutputSceneLight& light = *_outputLight;
    const bool distant = _lightType == HDQuorelLightTokens->distantLight;
    // Has to agree with the test in `HdQuorelSphereLight::Sync`, which picks the point item by the
    // same parameter.
    const bool treatAsPoint = _lightType == HDQuorelLightTokens->sphereLight &&
                              Param<bool>(sceneDelegate, id, HDQuorelLightTokens->treatAsPoint, false);
    _outputScene = param->CountSceneChange();
    // Before any content is written: until the item is filed again, other
    // sync threads do not compare against it.
    light.SetDirty();

    const LightSettingsLists& lists = LoadLightSettings(*_outputScene);
    // Emptied before refilling, so an attribute the host no longer supplies drops out instead of
    // keeping its last value.
    light.MaterialSettings().Clear();
    light.LayerSettings().Clear();
    const auto fill = [&](const LightSettingsList& list, OutputSceneNodeSettings& settings) {
        for (const auto& [attribute, key] : list) {
            const VtValue value = sceneDelegate->GetLightParamValue(id, attribute);
            if (!value.IsEmpty())
                AddNodeSetting(&settings, key, value);
        }
    };
    fill(lists.material, light.MaterialSettings());
    fill(lists.layer, light.LayerSettings());

    // The toon text counts only on the matching kind: the point text on a sphere light treated as
    // a point, the directional text on a distant light. The comparison is exact.
    const bool toon =
        (treatAsPoint && Text(sceneDelegate->GetLightParamValue(id, HDQuorelLightTokens->pointLight)) ==
                             "Toon_Point_Light") ||
        (distant && Text(sceneDelegate->GetLightParamValue(id, HDQuorelLightTokens->distantLightKind)) ==
                        "Toon_Directional_Light");
    // The transformation is marked dirty only when the flag flips, as `toon` is compared with the
    // value from the previous sync.
    if (toon != light.toon) {
        light.toon = toon;
        light.SetTransformationDirty();
    }
    const VtValue passId = sceneDelegate->GetLightParamValue(id, HDQuorelLightTokens->toonLightPassId);
    // Kept within 1 to 8: 0 becomes 1 and 12 becomes 8. A value that is not an int counts as 1.
    light.toonPassId = passId.IsHolding<int>() ? std::clamp(passId.UncheckedGet<int>(), 1, 8) : 1;
    light.toonCastShadows = Param<bool>(sceneDelegate, id, HDQuorelLightTokens->toonLightCastShadows, true);

    // Qualified to reach the scene item's path, which takes the prim id; the light's own
    // `SetPath`, called further down, takes the texture file.
    light.SceneItem::SetPath(id.GetString());
    light.SetName(id.GetName());
    light.SetPrimId(light.kind);

    HdTimeSampleArray<GfMatrix4d, 6> samples;
    sceneDelegate->SampleTransform(id, &samples);
    // The samples are packed end to end, 16 doubles each, so sample 2 fills elements 32 to 47. The
    // times are passed separately, in the same order.
    std::vector<double> matrices(samples.count * 16);
    for (size_t i = 0; i < samples.count; ++i)
        std::copy(samples.values[i].data(), samples.values[i].data() + 16, matrices.begin() + i * 16);
    light.SetTransformation(samples.count, samples.times.data(), matrices.data());

    light.intensity = Param<float>(sceneDelegate, id, HdLightTokens->intensity, 1.0f);
    light.exposure = Param<float>(sceneDelegate, id, HdLightTokens->exposure, 0.0f);
    light.color = ColorParam(sceneDelegate, id, HdLightTokens->color, GfVec3f(1, 1, 1));
    std::string path;
    if (AssetPath(sceneDelegate->GetLightParamValue(id, HdLightTokens->textureFile), path))
        light.SetPath(path);
    light.colorTemperatureEnable = Param<bool>(sceneDelegate, id, HdLightTokens->enableColorTemperature, false);
    light.colorTemperature = Param<float>(sceneDelegate, id, HdLightTokens->colorTemperature, 6500.0f);
    light.diffuse = Param<float>(sceneDelegate, id, HdLightTokens->diffuse, 1.0f);
    light.specular = Param<float>(sceneDelegate, id, HdLightTokens->specular, 1.0f);
    light.normalize = Param<bool>(sceneDelegate, id, HdLightTokens->normalize, false);
    light.shadowEnable = Param<bool>(sceneDelegate, id, HdLightTokens->shadowEnable, false);
    light.shadowColor = ColorParam(sceneDelegate, id, HdLightTokens->shadowColor, GfVec3f(0, 0, 0));
    const VtValue angle = sceneDelegate->GetLightParamValue(id, HdLightTokens->angle);
    const VtValue coneAngle = sceneDelegate->GetLightParamValue(id, HdLightTokens->shapingConeAngle);
    // Either angle being present turns shaping on, and the cone angle wins over `angle`. With only
    // `angle` at 0.53, `coneAngle` becomes 0.53; with neither, shaping is off and it is 180. A
    // chosen value that is not a float also gives 180, with shaping still on.
    light.shaping = !angle.IsEmpty() || !coneAngle.IsEmpty();
    const VtValue& cone = coneAngle.IsEmpty() ? angle : coneAngle;
    light.coneAngle = cone.IsHolding<float>() ? cone.UncheckedGet<float>() : 180.0f;
    light.coneSoftness = Param<float>(sceneDelegate, id, HdLightTokens->shapingConeSoftness, 0.0f);
    light.focus = Param<float>(sceneDelegate, id, HdLightTokens->shapingFocus, 1.0f);
    const QuorelVec::Vec3<float> tint =
        ColorParam(sceneDelegate, id, HdLightTokens->shapingFocusTint, GfVec3f(1, 1, 1));
    light.focusTint = {tint.x, tint.y, tint.z, 1.0f};
    // Cleared first because `AssetPath` leaves its output alone when the parameter holds no asset
    // path.
    light.iesProfilePath.clear();
    AssetPath(sceneDelegate->GetLightParamValue(id, HdLightTokens->shapingIesFile), light.iesProfilePath);
    light.iesAngleScale = Param<float>(sceneDelegate, id, HdLightTokens->shapingIesAngleScale, 1.0f);
    light.iesNormalize = Param<bool>(sceneDelegate, id, HdLightTokens->shapingIesNormalize, true);
    // The order fixes the meaning of each slot: left, right, top, bottom, then the four edges in
    // the same order, so slot 1 is the right door and slot 5 its edge. `barnDoors` must not have
    // more than these eight slots.
    const TfToken* doors[] = {&HDQuorelLightTokens->barndoorleft,      &HDQuorelLightTokens->barndoorright,
                              &HDQuorelLightTokens->barndoortop,       &HDQuorelLightTokens->barndoorbottom,
                              &HDQuorelLightTokens->barndoorleftedge,  &HDQuorelLightTokens->barndoorrightedge,
                              &HDQuorelLightTokens->barndoortopedge,   &HDQuorelLightTokens->barndoorbottomedge};
    for (size_t i = 0; i < light.barnDoors.size(); ++i)
        light.barnDoors[i] = Param<float>(sceneDelegate, id, *doors[i], 0.0f);

    const std::string& name = light.Name();
    // Tested after name, intensity and cone angle are written, since it reads them back from the
    // item. The floats must be equal to the bit, so a light altered even slightly from the
    // defaults is treated as an ordinary one.
    light.headlight = distant && (name == "light0" || name == "__the_headlight") && !light.normalize &&
                      light.intensity == kHeadlightIntensity && light.coneAngle == kHeadlightAngle;

    _outputScene->sceneChanged = true;
    *dirtyBits = HdLight::Clean;
}

void HdQuorelLight::Finalize(HdRenderParam* renderParam)
{
    // The output item stays in place here; the destructor removes it.
    HdLight::Finalize(renderParam);
}

HdDirtyBits HdQuorelLight::GetInitialDirtyBitsMask() const
{
    // Every bit starts dirty, so the host syncs a new light at least once and its item gets made.
    return HdLight::AllDirty;
}

void HdQuorelRectLight::Sync(HdSceneDelegate* sceneDelegate, HdRenderParam* renderParam, HdDirtyBits* dirtyBits)
{
    _SyncAs<OutputSceneRectLight>(SceneLight::kRect, sceneDelegate, renderParam, dirtyBits,
                                  [this](OutputSceneRectLight& light, HdSceneDelegate* delegate) {
                                      light.width = Param<float>(delegate, GetId(), HdLightTokens->width, 1.0f);
                                      light.height = Param<float>(delegate, GetId(), HdLightTokens->height, 1.0f);
                                  });
}

void HdQuorelDiskLight::Sync(HdSceneDelegate* sceneDelegate, HdRenderParam* renderParam, HdDirtyBits* dirtyBits)
{
    _SyncAs<OutputSceneDiskLight>(SceneLight::kDisk, sceneDelegate, renderParam, dirtyBits,
                                  [this](OutputSceneDiskLight& light, HdSceneDelegate* delegate) {
                                      light.radius = Param<float>(delegate, GetId(), HdLightTokens->radius, 0.5f);
                                  });
}

void HdQuorelCylinderLight::Sync(HdSceneDelegate* sceneDelegate, HdRenderParam* renderParam,
                                 HdDirtyBits* dirtyBits)
{
    _SyncAs<OutputSceneCylinderLight>(SceneLight::kCylinder, sceneDelegate, renderParam, dirtyBits,
                                      [this](OutputSceneCylinderLight& light, HdSceneDelegate* delegate) {
                                          // With `normalize` on, the intensity just read is
                                          // halved, so 10 becomes 5.
                                          if (light.normalize)
                                              light.intensity /= 2.0f;
                                          light.radius = Param<float>(delegate, GetId(), HdLightTokens->radius, 0.5f);
                                          light.length = Param<float>(delegate, GetId(), HdLightTokens->length, 1.0f);
                                      });
}

void HdQuorelSphereLight::Sync(HdSceneDelegate* sceneDelegate, HdRenderParam* renderParam, HdDirtyBits* dirtyBits)
{
    // The kind is chosen anew on each sync, before `_SyncAs` runs. The delegate is checked first
    // because `Param` dereferences it.
    if (sceneDelegate != nullptr && Param<bool>(sceneDelegate, GetId(), HDQuorelLightTokens->treatAsPoint, false)) {
        _SyncAs<OutputScenePointLight>(SceneLight::kPoint, sceneDelegate, renderParam, dirtyBits,
                                       [](OutputScenePointLight& light, HdSceneDelegate*) {
                                           // A point light has no size, so its radius is 0 and the
                                           // host's radius is not read; the intensity is
                                           // multiplied by four, 2 becoming 8.
                                           light.intensity *= 4.0f;
                                           light.radius = 0.0f;
                                       });
        return;
    }
    _SyncAs<OutputSceneSphereLight>(SceneLight::kSphere, sceneDelegate, renderParam, dirtyBits,
                                    [this](OutputSceneSphereLight& light, HdSceneDelegate* delegate) {
                                        // The sign is dropped, so a radius of -0.5 gives the same
                                        // sphere as 0.5.
                                        light.radius =
                                            std::fabs(Param<float>(delegate, GetId(), HdLightTokens->radius, 0.5f));
                                    });
}

void HdQuorelDistantLight::Sync(HdSceneDelegate* sceneDelegate, HdRenderParam* renderParam,
                                HdDirtyBits* dirtyBits)
{
    const bool synced = _SyncAs<OutputSceneDistantLight>(
        SceneLight::kDistant, sceneDelegate, renderParam, dirtyBits,
        [this](OutputSceneDistantLight& light, HdSceneDelegate* delegate) {
            light.SetupTransformation();
            light.angle = Param<float>(delegate, GetId(), HdLightTokens->angle, 0.53f);
        });
    // Marked after `Update` has run, and on every completed sync, not just when the toon flag
    // flips.
    if (synced)
        _outputLight->SetTransformationDirty();
}

void HdQuorelDomeLight::Sync(HdSceneDelegate* sceneDelegate, HdRenderParam* renderParam, HdDirtyBits* dirtyBits)
{
    // A dome adds no values of its own, hence the empty callback. What it adds is the scene's
    // environment flag, raised on each completed sync through the `_outputScene` that `_SyncAs`
    // has set.
    const bool synced = _SyncAs<OutputSceneDomeLight>(SceneLight::kDome, sceneDelegate, renderParam, dirtyBits,
                                                      [](OutputSceneDomeLight&, HdSceneDelegate*) {});
    if (synced)
        _outputScene->environmentChanged = true;
}

PXR_NAMESPACE_CLOSE_SCOPE
