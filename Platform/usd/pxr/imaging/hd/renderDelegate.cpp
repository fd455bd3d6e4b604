/*
 * Supplies the defaults for the optional parts of a render delegate, so a renderer overrides just
 * what it supports. Nearly all of them return an empty value, null or false and keep no state. The
 * exception is the render settings: a map and a version number, which SetRenderSetting changes
 * together so that a render pass can compare versions instead of values.
 */
#include "pxr/imaging/hd/renderDelegate.h"

#include "pxr/imaging/hd/renderPassState.h"
#include "pxr/imaging/hd/tokens.h"

PXR_NAMESPACE_OPEN_SCOPE

HdRenderParam::~HdRenderParam() = default;

HdRenderDelegate::HdRenderDelegate() : _settingsVersion(1) {}

HdRenderDelegate::HdRenderDelegate(const HdRenderSettingsMap& settingsMap)
    : _settingsMap(settingsMap), _settingsVersion(1)
{
}

HdRenderDelegate::~HdRenderDelegate() = default;

void HdRenderDelegate::SetDrivers(const HdDriverVector&) {}

HdRenderParam* HdRenderDelegate::GetRenderParam() const
{
    // The render index passes this on to Sync and Finalize, so prims of a delegate that keeps the
    // default receive null.
    return nullptr;
}

void HdRenderDelegate::SetRenderSetting(const TfToken& key, const VtValue& value)
{
    const auto it = _settingsMap.find(key);
    if (it == _settingsMap.end()) {
        // A new key counts as a change even when its value is empty.
        _settingsMap[key] = value;
        ++_settingsVersion;
    } else if (it->second != value) {
        // Storing an equal value again leaves the version alone, so render passes are not told of
        // a change that did not happen.
        it->second = value;
        ++_settingsVersion;
    }
}

VtValue HdRenderDelegate::GetRenderSetting(const TfToken& key) const
{
    const auto it = _settingsMap.find(key);
    return it == _settingsMap.end() ? VtValue() : it->second;
}

HdRenderSettingDescriptorList HdRenderDelegate::GetRenderSettingDescriptors() const
{
    return HdRenderSettingDescriptorList();
}

unsigned int HdRenderDelegate::GetRenderSettingsVersion() const
{
    return _settingsVersion;
}

VtDictionary HdRenderDelegate::GetRenderStats() const
{
    return VtDictionary();
}

HdContainerDataSourceHandle HdRenderDelegate::GetCapabilities() const
{
    return nullptr;
}

bool HdRenderDelegate::IsPauseSupported() const
{
    return false;
}
bool HdRenderDelegate::IsPaused() const
{
    return false;
}
bool HdRenderDelegate::Pause()
{
    return false;
}
bool HdRenderDelegate::Resume()
{
    return false;
}
bool HdRenderDelegate::IsStopSupported() const
{
    return false;
}
bool HdRenderDelegate::IsStopped() const
{
    return false;
}
bool HdRenderDelegate::Stop(bool)
{
    return false;
}
bool HdRenderDelegate::Restart()
{
    return false;
}

HdRenderPassStateSharedPtr HdRenderDelegate::CreateRenderPassState() const
{
    return std::make_shared<HdRenderPassState>();
}

TfToken HdRenderDelegate::GetMaterialBindingPurpose() const
{
    return HdTokens->preview;
}

TfToken HdRenderDelegate::GetMaterialNetworkSelector() const
{
    return TfToken();
}

TfTokenVector HdRenderDelegate::GetMaterialRenderContexts() const
{
    // The selector is a virtual call, so overriding it alone also changes this list. By default
    // the list holds one empty token and is not itself empty.
    return {GetMaterialNetworkSelector()};
}

TfTokenVector HdRenderDelegate::GetRenderSettingsNamespaces() const
{
    return TfTokenVector();
}

bool HdRenderDelegate::IsPrimvarFilteringNeeded() const
{
    return false;
}

TfTokenVector HdRenderDelegate::GetShaderSourceTypes() const
{
    return TfTokenVector();
}

HdAovDescriptor HdRenderDelegate::GetDefaultAovDescriptor(const TfToken&) const
{
    return HdAovDescriptor();
}

HdCommandDescriptors HdRenderDelegate::GetCommandDescriptors() const
{
    return HdCommandDescriptors();
}

bool HdRenderDelegate::InvokeCommand(const TfToken&, const HdCommandArgs&)
{
    return false;
}

void HdRenderDelegate::SetTerminalSceneIndex(const HdSceneIndexBaseRefPtr&) {}

void HdRenderDelegate::Update() {}

bool HdRenderDelegate::IsParallelSyncEnabled(const TfToken&) const
{
    return false;
}

void HdRenderDelegate::_PopulateDefaultSettings(const HdRenderSettingDescriptorList& defaultSettings)
{
    for (const HdRenderSettingDescriptor& desc : defaultSettings) {
        // Values already present, such as those given to the constructor, win over defaults; if
        // two descriptors share a key, the first one counts. The version is not raised here.
        if (_settingsMap.find(desc.key) == _settingsMap.end()) {
            _settingsMap[desc.key] = desc.defaultValue;
        }
    }
}

PXR_NAMESPACE_CLOSE_SCOPE
