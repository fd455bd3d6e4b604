// The render pass's settings intake: the host's render-settings map becomes
// scene settings, renderer windows, the user export records and the render
// target's node settings.
//
// Restarts. The intake runs only when the settings version moved, and even
// then reports a change only for values that changed: a map sent again
// unchanged, or changed only in keys nothing maps, never restarts the render.
// The render-target settings tree is rebuilt from the global settings list
// each time and replaces the installed one only when it differs (hash, then
// full comparison), so its flags and dynamic children count too.

#include "HydraDelegate/HdQuorelRenderPass.h"

#include "HydraDelegate/HdQuorelLog.h"
#include "HydraDelegate/HdQuorelPrimvars.h"
#include "HydraDelegate/HdQuorelRenderDelegate.h"
#include "HydraDelegate/HdQuorelSettingsFile.h"
#include "HydraDelegate/HdQuorelValueConversion.h"
#include "QuorelOutputScene/OutputScene.h"
#include "QuorelOutputScene/OutputSceneNodeSettings.h"

#include "pxr/imaging/hd/renderIndex.h"
#include "pxr/base/tf/staticTokens.h"
#include "pxr/usd/sdf/path.h"

#include <cmath>
#include <cstdlib>
#include <variant>
#include <vector>

PXR_NAMESPACE_OPEN_SCOPE

TF_DEFINE_PRIVATE_TOKENS(_hostTokens,
    ((fps, "houdini:fps"))
    ((frame, "houdini:frame"))
    ((viewport, "houdini:viewport"))
);

namespace {

// Upper limits for sample counts that arrive from settings. Values above them are lowered to the
// limit, not rejected.
constexpr int kMaxMotionBlurSamples = 64;
constexpr int kMaxBeautySamples = 65535;

// Writes only a differing value and reports whether it wrote. Callers collect the result with
// `|=`, which evaluates its right side even when `changed` is already true; a short-circuiting
// `||` would skip the write itself. A NaN never equals itself and would report a change on every
// call, so floating-point input has to be checked before it gets here.
template <class T>
bool Store(T& target, const T& value)
{
    if (target == value)
        return false;
    target = value;
    return true;
}

using ImageRecord = OutputScene::ExportImageSettings;
using SceneRecord = OutputScene::ExportSceneSettings;

// One export key and the record field it fills.
struct ExportKey {
    TfToken key;
    // The pointer's class selects the record and its member type selects the `_RenderSetting`
    // overload, so a new key needs just one more line in the table. A field of another type needs
    // a new alternative here and an overload to match.
    std::variant<bool ImageRecord::*, int ImageRecord::*, std::string ImageRecord::*,
                 Quorel::NamedColorSpace ImageRecord::*, Quorel::ImageSaveFormat ImageRecord::*,
                 Quorel::ExrCompressionType ImageRecord::*, bool SceneRecord::*, int SceneRecord::*,
                 std::string SceneRecord::*>
        field;
};

// The export keys in the order they are read.
const std::vector<ExportKey>& ExportKeys()
{
    const auto& t = QuorelRenderSettingsTokens;
    // Built on the first call and shared by later ones; the member pointers name fields, not
    // objects, so the table holds for any scene.
    static const std::vector<ExportKey> keys = {
        {t->renderToMPlay, &ImageRecord::renderToMPlay},
        {t->renderStats, &ImageRecord::renderStats},
        {t->finalStats, &ImageRecord::finalStats},
        {t->overwriteMPlay, &ImageRecord::overwriteMPlay},
        {t->mplayGamma, &ImageRecord::mplayGamma},
        {t->saveOnAbort, &ImageRecord::saveOnAbort},
        {t->pauseBetween, &ImageRecord::pauseBetween},
        {t->colorSpaceAuto, &ImageRecord::colorSpaceAutomatic},
        {t->colorSpaceIntermediate, &ImageRecord::intermediateColorSpace},
        {t->colorSpace, &ImageRecord::colorSpace},
        {t->ocioColorSpace, &ImageRecord::ocioColorSpace},
        {t->ocioLook, &ImageRecord::ocioLook},
        {t->forceTonemap, &ImageRecord::forceTonemap},
        {t->premultipliedAlpha, &ImageRecord::premultipliedAlpha},
        {t->imageEnable, &ImageRecord::imageEnable},
        {t->exportViewportImages, &ImageRecord::exportViewportImages},
        {t->createDir, &ImageRecord::createFolders},
        {t->output, &ImageRecord::output},
        {t->fileFormat, &ImageRecord::fileFormat},
        {t->deepImage, &ImageRecord::deepImage},
        {t->exrCompression, &ImageRecord::exrCompression},
        {t->layeredEXR, &ImageRecord::layeredEXR},
        {t->deep, &ImageRecord::deep},
        {t->deepFile, &ImageRecord::deepFile},
        {t->async, &ImageRecord::async},
        {t->saveNoisy, &ImageRecord::saveNoisy},
        {t->shortLayerNames, &ImageRecord::shortLayerNames},
        {t->renderLayer, &ImageRecord::renderLayer},
        {t->activeLayerId, &ImageRecord::activeLayerId},
        {t->layerInvert, &ImageRecord::layerInvert},
        {t->layerMode, &ImageRecord::layerMode},
        {t->exportQPak, &SceneRecord::exportScene},
        {t->exportViewportScenes, &SceneRecord::exportViewportScenes},
        {t->qpakCreateDir, &SceneRecord::createFolders},
        {t->exportMode, &SceneRecord::exportMode},
        {t->qpakBaseFileName, &SceneRecord::baseFileName},
        {t->exportWithoutRenderScene, &SceneRecord::exportWithoutRender},
        {t->legacy1fpsQPakTiming, &SceneRecord::legacyOneFramePerSecond},
    };
    return keys;
}

// The record a field pointer belongs to.
ImageRecord& RecordOf(OutputScene& scene, ImageRecord*)
{
    return scene.UserImageExport();
}

SceneRecord& RecordOf(OutputScene& scene, SceneRecord*)
{
    return scene.UserSceneExport();
}

// Deduces the record class from a member pointer. The null result is never dereferenced; its type
// alone picks the `RecordOf` overload.
template <class Record, class T>
Record* RecordType(T Record::*)
{
    return nullptr;
}

} // namespace

bool HdQuorelRenderPass::_UpdateRenderSettings(HdRenderIndex*)
{
    OutputScene* scene = _renderer != nullptr ? _renderer->GetOutputScene() : nullptr;
    // Leaves before the version is remembered, so settings that arrive while there is no scene are
    // still taken on the first call that has one.
    if (scene == nullptr || _delegate == nullptr)
        return false;
    bool changed = false;
    const unsigned int version = _delegate->GetRenderSettingsVersion();
    if (version != _settingsVersionSeen) {
        _settingsVersionSeen = version;
        changed = _TakeRenderSettings(*scene);
    }
    // The flag is only read here, not cleared, so a scene that reports itself changed makes this
    // return true even when the settings version stood still.
    return changed || scene->sceneChanged.load();
}

bool HdQuorelRenderPass::_TakeRenderSettings(OutputScene& scene)
{
    const auto& t = QuorelRenderSettingsTokens;

    // Of the host's keys only these three have an effect. A frame rate that
    // is absent, not positive or not finite keeps the last one: final
    // renders divide by it.
    const double fps = _delegate->GetRenderSetting<double>(_hostTokens->fps, 0.0);
    // Assigned directly and not through `Store`, so a new frame number alone is not reported as a
    // change.
    scene.frame = _delegate->GetRenderSetting<double>(_hostTokens->frame, 0.0);
    // Without the viewport key the render counts as final. This has to be settled before the
    // window switches below, which depend on it.
    bool changed = Store(scene.finalRender, !_delegate->GetRenderSetting<bool>(_hostTokens->viewport, false));
    if (fps > 0.0 && std::isfinite(fps))
        changed |= Store(scene.framesPerSecond, fps);

    // Unsigned reads taken as signed: a huge value is a negative one.
    const int motionBlur = static_cast<int>(_delegate->GetRenderSetting<unsigned int>(t->motionBlurSamples, 8));
    // Limits the count to 1..64: 100 becomes 64, 8 stays 8, and 0 or 1 gives 1. A read of
    // 4294967295 has become -1 by now and also gives 1, not 64.
    changed |= scene.SetMotionBlurSamples(motionBlur > kMaxMotionBlurSamples ? kMaxMotionBlurSamples
                                          : motionBlur < 2                  ? 1
                                                                            : motionBlur);
    // The setting is a choice index, not the factor itself: 0 gives 1, 1 gives 2, and 2 or more
    // gives 4. The default index 2 therefore means a factor of 4.
    const unsigned int subsampling = _delegate->GetRenderSetting<unsigned int>(t->subsampling, 2);
    changed |= scene.SetSubsampling(subsampling == 0 ? 1 : subsampling == 1 ? 2 : 4);

    // Window switches are applied in viewport renders only, and they do not count as changes:
    // opening a log must not restart the render. A final render leaves the windows as they are.
    if (!scene.finalRender) {
        scene.ShowQuorelWindow(_delegate->GetRenderSetting<bool>(t->quorelWindow, false));
        scene.ShowQuorelLog(_delegate->GetRenderSetting<bool>(t->quorelLog, false));
        scene.ShowQuorelDeviceSettings(_delegate->GetRenderSetting<bool>(t->quorelDeviceSettings, false));
        scene.ShowQuorelNetRendering(_delegate->GetRenderSetting<bool>(t->quorelNetworkRendering, false));
        scene.ShowFinalNetRendering(_delegate->GetRenderSetting<bool>(t->finalNetworkRendering, false));
    }

    // Zero stands for out-of-core off. The size is looked at only when the switch is on, and a
    // size of 0, or one so large that it turns negative as an int, also ends up as 0.
    int outOfCore = 0;
    if (_delegate->GetRenderSetting<bool>(t->outOfCore, false)) {
        outOfCore = static_cast<int>(_delegate->GetRenderSetting<unsigned int>(t->outOfCoreSize, 0));
        outOfCore = outOfCore < 1 ? 0 : outOfCore;
    }
    changed |= scene.SetOutOfCoreSize(outOfCore);

    // The order of these calls matters. The key lists must exist before
    // `_TakeRenderTargetSettings` walks `_globalSettings`, which it dereferences unchecked, and
    // `_TakeKernelSettings` reads the tree that `_TakeRenderTargetSettings` has just installed.
    // Run earlier, it would pass on the previous sample count, alpha and ray epsilon.
    _ReadSettingsFiles(scene);
    changed |= _TakeRenderTargetSettings(scene);
    changed |= _TakeExportSettings(scene);
    changed |= _TakeKernelSettings(scene);
    return changed;
}

// Loads each key list once per render pass object. Later edits to the files are not picked up
// while the object holds its lists.
void HdQuorelRenderPass::_ReadSettingsFiles(OutputScene const& scene)
{
    const std::string& folder = scene.QuorelSettingsFolder();
    const auto read = [&folder](std::unique_ptr<HdQuorelSettingKeys>& list, const char* file) {
        if (list)
            return;
        HdQuorelSettingsList entries;
        // Folder and file name are joined as they are, so the folder has to end in its own
        // separator.
        if (!folder.empty())
            readSettings(folder + file, entries, std::string());
        // The list is created even when no entry was read. An empty list then means "already
        // tried", which spares a new attempt on each settings change and keeps the pointer valid
        // for callers.
        list = std::make_unique<HdQuorelSettingKeys>();
        for (const auto& [key, value] : entries)
            list->emplace_back(TfToken(key), value);
    };
    read(_aovSettings, "QuorelAOVSettings.txt");
    read(_globalSettings, "QuorelGlobalSettings.txt");
}

bool HdQuorelRenderPass::_TakeRenderTargetSettings(OutputScene& scene)
{
    // Built from scratch, so a key the host has dropped disappears from the tree instead of
    // keeping its old value.
    auto settings = std::make_unique<OutputSceneNodeSettings>(&scene, Quorel::NT_RENDERTARGET);
    bool present = false;
    for (const auto& [key, nodeSettingKey] : *_globalSettings) {
        // An absent or empty setting adds nothing: it must not switch a
        // node off.
        const VtValue value = _Setting(key);
        if (value.IsEmpty())
            continue;
        AddNodeSetting(settings.get(), nodeSettingKey, value);
        present = true;
    }
    // Set on each pass, before the comparison, so the flag is right even when the installed tree
    // stays. It tells whether at least one listed key had a value.
    scene.SetGlobalSettings(present);

    OutputSceneNodeSettings* current = scene.RenderTargetSettings();
    // The hash rules out most differing trees cheaply, and the full comparison guards against two
    // trees sharing a hash. On a match the new tree is freed on return and the installed one stays
    // in place.
    if (current != nullptr && current->GetHash() == settings->GetHash() && current->IsEqual(settings.get()))
        return false;
    scene.SetRenderTargetSettings(std::move(settings));
    return true;
}

bool HdQuorelRenderPass::_TakeExportSettings(OutputScene& scene)
{
    bool changed = false;
    // `field` has a concrete member-pointer type inside the visitor. For `&ImageRecord::output`,
    // `RecordType` yields a null `ImageRecord*`, `RecordOf` then returns `UserImageExport()`, and
    // the value is written to that record's `output`.
    for (const ExportKey& entry : ExportKeys()) {
        std::visit(
            [&](auto field) {
                auto& record = RecordOf(scene, RecordType(field));
                changed |= _RenderSetting(entry.key, record.*field);
            },
            entry.field);
    }
    return changed;
}

bool HdQuorelRenderPass::_TakeKernelSettings(OutputScene& scene)
{
    const OutputSceneNodeSettings* settings = scene.RenderTargetSettings();
    // These values apply when no render-target tree is installed.
    int samples = 128;
    bool alpha = true;
    float rayEpsilon = 0.0f;
    if (settings != nullptr) {
        settings->GetNodeSetting("P_KERNEL:P_MAX_SAMPLES", samples);
        settings->GetNodeSetting("P_KERNEL:P_ALPHA_CHANNEL", alpha);
        settings->GetNodeSetting("P_KERNEL:P_RAY_EPSILON", rayEpsilon);
    }
    // Keeps the count within 1..65535: 100000 becomes 65535, and 1, 0 or a negative count becomes
    // 1.
    bool changed = scene.SetBeautySamples(samples > kMaxBeautySamples ? kMaxBeautySamples
                                          : samples < 2               ? 1
                                                                      : samples);
    changed |= scene.SetRenderAlpha(alpha);
    changed |= scene.SetRayEpsilon(rayEpsilon);
    return changed;
}

// An absent key and a missing delegate both give an empty value, which callers treat as "not set".
VtValue HdQuorelRenderPass::_Setting(const TfToken& key) const
{
    return _delegate != nullptr ? _delegate->GetRenderSetting(key) : VtValue();
}

void HdQuorelRenderPass::_DumpSettings(HdRenderIndex* index) const
{
    // The cast gives null for a render index that runs another delegate, and then nothing is
    // printed.
    const auto* delegate =
        index != nullptr ? dynamic_cast<const HdQuorelRenderDelegate*>(index->GetRenderDelegate()) : nullptr;
    if (delegate == nullptr)
        return;
    for (const auto& [key, value] : delegate->GetRenderSettingsMap()) {
        printf2("Render setting: %s  Type: %s", key.GetText(), value.GetTypeName().c_str());
        HdQuorelDumpValue(value);
    }
}

// Accepts the types a host may use for a switch. An absent key or a value of another type leaves
// `target` alone and reports no change, so removing a key does not bring back a default.
bool HdQuorelRenderPass::_RenderSetting(const TfToken& key, bool& target) const
{
    const VtValue value = _Setting(key);
    if (value.IsHolding<bool>())
        return Store(target, value.UncheckedGet<bool>());
    if (value.IsHolding<int>())
        return Store(target, value.UncheckedGet<int>() != 0);
    if (value.IsHolding<unsigned int>())
        return Store(target, value.UncheckedGet<unsigned int>() != 0);
    // Text is read as a number: "1" gives true, "0" gives false, and so does text that does not
    // start with a number, such as "true".
    if (value.IsHolding<std::string>())
        return Store(target, std::atoi(value.UncheckedGet<std::string>().c_str()) != 0);
    return false;
}

// Follows the same rule as the bool overload: what it cannot convert, a float for example, leaves
// `target` as it was. Text counts up to its first non-digit, so "12abc" gives 12 and "abc" gives
// 0.
bool HdQuorelRenderPass::_RenderSetting(const TfToken& key, int& target) const
{
    const VtValue value = _Setting(key);
    if (value.IsHolding<int>())
        return Store(target, value.UncheckedGet<int>());
    if (value.IsHolding<bool>())
        return Store(target, value.UncheckedGet<bool>() ? 1 : 0);
    // An unsigned value beyond the int range turns negative, 4294967295 into -1.
    if (value.IsHolding<unsigned int>())
        return Store(target, static_cast<int>(value.UncheckedGet<unsigned int>()));
    if (value.IsHolding<std::string>())
        return Store(target, std::atoi(value.UncheckedGet<std::string>().c_str()));
    return false;
}

// Paths and tokens are stored as their text; numbers are not converted and leave `target`
// unchanged. A held empty string is still a value and clears the field, whereas an absent key
// keeps it.
bool HdQuorelRenderPass::_RenderSetting(const TfToken& key, std::string& target) const
{
    const VtValue value = _Setting(key);
    if (value.IsHolding<std::string>())
        return Store(target, value.UncheckedGet<std::string>());
    if (value.IsHolding<SdfPath>())
        return Store(target, value.UncheckedGet<SdfPath>().GetString());
    if (value.IsHolding<TfToken>())
        return Store(target, value.UncheckedGet<TfToken>().GetString());
    return false;
}

PXR_NAMESPACE_CLOSE_SCOPE
