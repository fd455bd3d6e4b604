/*
 * Copies the host's camera into one output-scene camera item and counts the changes. Sync creates
 * the item on its first successful call, lets Hydra's camera read its values, then updates
 * transform, settings, lens, shutter and window policy according to a saved copy of the dirty
 * bits. _SyncSettings draws on an attribute list that all cameras share and that is loaded once
 * under a lock. Each step reports whether it altered the item; only then does the version rise and
 * the item get filed again.
 */
#include "HydraDelegate/HdQuorelCamera.h"

#include "HydraDelegate/HdQuorelRenderParam.h"
#include "HydraDelegate/HdQuorelSettingsFile.h"
#include "HydraDelegate/HdQuorelValueConversion.h"
#include "QuorelOutputScene/OutputScene.h"
#include "QuorelOutputScene/OutputSceneCamera.h"

#include "pxr/imaging/hd/changeTracker.h"
#include "pxr/imaging/hd/sceneDelegate.h"
#include "pxr/imaging/hd/timeSampleArray.h"
#include "pxr/base/gf/range1d.h"
#include "pxr/base/gf/range1f.h"
#include "pxr/base/tf/diagnostic.h"
#include "pxr/base/tf/staticTokens.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

PXR_NAMESPACE_OPEN_SCOPE

TF_DEFINE_PRIVATE_TOKENS(HDQuorelCameraTokens,
    ((ocioEnable, "quorel:imager:ocioenable"))
    ((ocioDisplayName, "quorel:imager:ociodisplayname"))
    ((ocioViewName, "quorel:imager:ocioviewname"))
    ((ocioLookName, "quorel:imager:ociolookname"))
    ((ocioViewLook, "quorel:imager:ocioviewlook"))
);

namespace {

// The colour-management names that "quorel:imager:ocioenable" false blanks.
constexpr const char* kOcioNameKeys[] = {
    "P_IMAGER:NT_IMAGER_CAMERA:P_OCIO_VIEW:NT_OCIO_VIEW:A_OCIO_DISPLAY_NAME",
    "P_IMAGER:NT_IMAGER_CAMERA:P_OCIO_VIEW:NT_OCIO_VIEW:A_OCIO_VIEW_NAME",
    "P_IMAGER:NT_IMAGER_CAMERA:P_OCIO_LOOK:NT_OCIO_LOOK:A_OCIO_LOOK_NAME",
};

using CameraSettingsList = std::vector<std::pair<TfToken, std::string>>;

// The camera settings list: camera attribute to node-settings key, from
// "QuorelCameraSettings.txt". Built once per process by the first camera
// whose parameters sync, under the mutex; once `loaded` is set (release) it
// is never written again, so readers that see it set (acquire) read the list
// without the lock.
struct CameraSettings {
    std::mutex mutex;
    std::atomic<bool> loaded{false};
    CameraSettingsList list;
};

// The first caller's scene decides which folder is read. The returned reference stays valid, and
// can be read without the lock, because the list is static and is not written after loading.
const CameraSettingsList& LoadCameraSettings(const OutputScene& scene)
{
    static CameraSettings settings;
    if (settings.loaded.load(std::memory_order_acquire))
        return settings.list;
    std::lock_guard<std::mutex> lock(settings.mutex);
    // Tested again under the lock, since another camera may have finished loading while this one
    // waited. The mutex already orders the two, so a relaxed load is enough.
    if (!settings.loaded.load(std::memory_order_relaxed)) {
        HdQuorelSettingsList entries;
        const std::string& folder = scene.QuorelSettingsFolder();
        // The file name is appended directly, so the folder string has to end with its separator.
        // Without a folder the list stays empty and still counts as loaded.
        if (!folder.empty())
            readSettings(folder + "QuorelCameraSettings.txt", entries, "");
        for (auto& entry : entries)
            settings.list.emplace_back(TfToken(entry.first), std::move(entry.second));
        // Must come after the last write to the list: a reader that sees the flag takes the list
        // without locking.
        settings.loaded.store(true, std::memory_order_release);
    }
    return settings.list;
}

// A float parameter: a float as it is, a double narrowed; false (and `out`
// untouched) for any other value or none.
bool ReadFloat(const VtValue& value, float& out)
{
    if (value.IsHolding<float>()) {
        out = value.UncheckedGet<float>();
        return true;
    }
    if (value.IsHolding<double>()) {
        out = static_cast<float>(value.UncheckedGet<double>());
        return true;
    }
    return false;
}

} // namespace

HdQuorelCamera::HdQuorelCamera(const SdfPath& id) : HdCamera(id) {}

HdQuorelCamera::~HdQuorelCamera()
{
    if (_sceneCamera != nullptr)
        _sceneCamera->RemoveItem();
}

// The item is created only once there is an output scene to put it in. Without one the method
// returns early and leaves the dirty bits as they were.
void HdQuorelCamera::Sync(HdSceneDelegate* sceneDelegate, HdRenderParam* renderParam, HdDirtyBits* dirtyBits)
{
    _outputScene = HdQuorelRenderParam::BeginSync(sceneDelegate, renderParam);
    if (_outputScene == nullptr)
        return;

    // Hydra's camera clears the bits it reads.
    HdDirtyBits bits = *dirtyBits;
    bool changed = false;
    if (_sceneCamera == nullptr) {
        _sceneCamera = new OutputSceneCamera(_outputScene); // owned by the camera registry
        _sceneCamera->SetPath(GetId().GetString());
        _sceneCamera->SetName(GetId().GetName());
        // A new item holds none of the host's parameters, so they are read even if the host did
        // not mark them dirty. Only the local copy of the bits is altered.
        bits |= DirtyParams;
        changed = true; // a new item is filed in any case
    }

    HdCamera::Sync(sceneDelegate, renderParam, dirtyBits);

    if (bits & DirtyTransform) {
        HdTimeSampleArray<GfMatrix4d, 6> samples;
        sceneDelegate->SampleTransform(GetId(), &samples);
        // The samples are packed into one run of doubles, 16 per matrix: with two samples, the
        // second starts at element 16 of 32.
        std::vector<double> matrices(samples.count * 16);
        for (size_t i = 0; i < samples.count; ++i)
            std::copy(samples.values[i].data(), samples.values[i].data() + 16, matrices.begin() + i * 16);
        // The `|=` here and below always evaluates its right side, so every setter runs even when
        // an earlier one has already reported a change.
        changed |= _sceneCamera->SetTransformation(samples.count, samples.times.data(), matrices.data());
    }

    if (bits & DirtyParams) {
        // Unlike _SyncLens, _SyncSettings does not mark the item dirty itself, so it is done here.
        if (_SyncSettings(sceneDelegate)) {
            _sceneCamera->SetDirty();
            changed = true;
        }
        changed |= _SyncLens(sceneDelegate);
        // These shutter times stay in force when the host supplies no float or double, because
        // ReadFloat leaves its output untouched then.
        float open = -0.25f;
        float close = 0.25f;
        ReadFloat(sceneDelegate->GetCameraParamValue(GetId(), HdCameraTokens->shutterOpen), open);
        ReadFloat(sceneDelegate->GetCameraParamValue(GetId(), HdCameraTokens->shutterClose), close);
        changed |= _sceneCamera->SetShutter(open, close);
    }

    if (bits & DirtyWindowPolicy) {
        const VtValue policy = sceneDelegate->GetCameraParamValue(GetId(), HdCameraTokens->windowPolicy);
        // A missing or differently typed policy falls back to fit instead of keeping the previous
        // one.
        changed |= UpdateWindowPolicy(policy.IsHolding<CameraUtilConformWindowPolicy>()
                                          ? policy.UncheckedGet<CameraUtilConformWindowPolicy>()
                                          : CameraUtilFit);
    }

    if (changed) {
        ++_version;
        _sceneCamera->Update();
    }
}

// Rebuilds the settings from nothing, so that an attribute the host no longer supplies disappears,
// and compares hashes to see whether the outcome differs.
bool HdQuorelCamera::_SyncSettings(HdSceneDelegate* sceneDelegate)
{
    OutputSceneNodeSettings& settings = _sceneCamera->NodeSettings();
    // Has to be taken before Clear, as it is the only record of the previous contents.
    const SceneHashValue before = settings.GetHash();
    settings.Clear();
    for (const auto& [attribute, key] : LoadCameraSettings(*_outputScene)) {
        const VtValue value = sceneDelegate->GetCameraParamValue(GetId(), attribute);
        if (!value.IsEmpty())
            AddNodeSetting(&settings, key, value);
    }

    const VtValue enable = sceneDelegate->GetCameraParamValue(GetId(), HDQuorelCameraTokens->ocioEnable);
    bool blanked = false;
    // Only an explicit false blanks the names; an absent value or one of another type leaves them
    // alone. This must follow the loop above, which would otherwise fill them in again.
    if (enable.IsHolding<bool>() && !enable.UncheckedGet<bool>()) {
        for (const char* key : kOcioNameKeys)
            blanked |= settings.SetNodeSetting(key, "");
    }
    // Compared separately because the hash does not show blanking: switching it on or off would
    // otherwise pass for no change.
    const bool blankingChanged = blanked != _ocioBlanked;
    _ocioBlanked = blanked;

    if (settings.GetHash() == before && !blankingChanged) {
        settings.Dirty();
        return false;
    }
    return true;
}

// Writes only fields whose value differs, so an unchanged lens neither dirties the item nor raises
// the version. A parameter the host does not supply as float or double keeps its stored value.
bool HdQuorelCamera::_SyncLens(HdSceneDelegate* sceneDelegate)
{
    OutputSceneCamera& camera = *_sceneCamera;
    bool changed = false;
    const auto store = [&](float& field, float value) {
        if (field == value)
            return;
        camera.SetDirty();
        field = value;
        changed = true;
    };
    // Lengths arrive in scene units and are kept a thousand times larger.
    const auto length = [&](const TfToken& name, float& field) {
        // A focal length of 0.5 scene units, for example, is stored as 500.
        float value = 0.0f;
        if (ReadFloat(sceneDelegate->GetCameraParamValue(GetId(), name), value))
            store(field, value * 1000.0f);
    };
    length(HdCameraTokens->horizontalAperture, camera.horizontalAperture);
    length(HdCameraTokens->verticalAperture, camera.verticalAperture);
    length(HdCameraTokens->horizontalApertureOffset, camera.horizontalApertureOffset);
    length(HdCameraTokens->verticalApertureOffset, camera.verticalApertureOffset);
    float value = 0.0f;
    // The f-stop has to be stored before the focus distance is handled, since the rule below reads
    // camera.fStop. A focus distance of 0 with an f-stop of 0 is stored as 5; with an f-stop of
    // 2.8 it stays 0.
    if (ReadFloat(sceneDelegate->GetCameraParamValue(GetId(), HdCameraTokens->fStop), value))
        store(camera.fStop, value);
    length(HdCameraTokens->focalLength, camera.focalLength);
    // No focus distance without depth of field: the renderer's default.
    if (ReadFloat(sceneDelegate->GetCameraParamValue(GetId(), HdCameraTokens->focusDistance), value))
        store(camera.focusDistance, value == 0.0f && camera.fStop == 0.0f ? 5.0f : value);

    const VtValue clipping = sceneDelegate->GetCameraParamValue(GetId(), HdCameraTokens->clippingRange);
    GfRange1f range;
    if (clipping.IsHolding<GfRange1f>()) {
        range = clipping.UncheckedGet<GfRange1f>();
    } else if (clipping.IsHolding<GfRange1d>()) {
        const GfRange1d& wide = clipping.UncheckedGet<GfRange1d>();
        // Narrowed first, so that the comparisons below work on floats for either kind of range.
        range = GfRange1f(static_cast<float>(wide.GetMin()), static_cast<float>(wide.GetMax()));
    } else {
        return changed;
    }
    // A near plane of exactly 1 is the host's default: no near clipping.
    const float nearClip = range.GetMin() == 1.0f ? 0.0f : range.GetMin();
    const float farClip = range.GetMax();
    // Both planes are compared after the near plane is adjusted: a range of 1 to 1000 is stored as
    // 0 to 1000, and the same range next time counts as unchanged.
    if (nearClip != camera.nearClip || farClip != camera.farClip) {
        camera.SetDirty();
        camera.nearClip = nearClip;
        camera.farClip = farClip;
        changed = true;
    }
    return changed;
}

void HdQuorelCamera::Finalize(HdRenderParam* renderParam)
{
    HdCamera::Finalize(renderParam);
}

HdDirtyBits HdQuorelCamera::GetInitialDirtyBitsMask() const
{
    // The camera's own bits: the change tracker's AllDirty leaves out the
    // bit that is the camera's DirtyParams, and Hydra's camera would then
    // never read its lens.
    return AllDirty;
}

bool HdQuorelCamera::UpdateWindowPolicy(CameraUtilConformWindowPolicy policy)
{
    // As unsigned, a negative value becomes very large, so the single upper bound rejects values
    // off either end before the cast to the scene's enum.
    const auto number = static_cast<unsigned>(policy);
    if (_sceneCamera == nullptr || number > static_cast<unsigned>(SceneCameraFOVDontConform))
        return false;
    return _sceneCamera->SetFOVPolicy(static_cast<SceneCameraFOVPolicy>(number));
}

PXR_NAMESPACE_CLOSE_SCOPE
