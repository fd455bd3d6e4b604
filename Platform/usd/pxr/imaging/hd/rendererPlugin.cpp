// Renderer plug-ins, the handles that keep them alive and their registry.

#include "pxr/imaging/hd/rendererPlugin.h"

#include "pxr/imaging/hd/pluginRenderDelegateUniqueHandle.h"
#include "pxr/imaging/hd/rendererPluginHandle.h"
#include "pxr/imaging/hd/rendererPluginRegistry.h"
#include "pxr/base/tf/diagnostic.h"
#include "pxr/base/tf/registryManager.h"
#include "pxr/base/tf/type.h"

PXR_NAMESPACE_OPEN_SCOPE

TF_REGISTRY_FUNCTION(TfType)
{
    TfType::Define<HdRendererPlugin, TfType::Bases<HfPluginBase>>();
}

// -- HdRendererPlugin --------------------------------------------------------------

HdRendererPlugin::~HdRendererPlugin() = default;

HdRenderDelegate* HdRendererPlugin::CreateRenderDelegate(const HdRenderSettingsMap&)
{
    return CreateRenderDelegate();
}

// Returns an empty handle when no delegate was made, and does so before AddPluginReference, so a
// failure leaves the plug-in's count as it was. On success the added reference and the delegate
// both pass to the returned handle, which later gives back each of them.
HdPluginRenderDelegateUniqueHandle HdRendererPlugin::CreateDelegate(const HdRenderSettingsMap& settingsMap)
{
    HdRendererPluginRegistry& registry = HdRendererPluginRegistry::GetInstance();
    HdRenderDelegate* delegate = CreateRenderDelegate(settingsMap);
    if (!delegate) {
        return nullptr;
    }
    // The name comes from the registry's description of this plug-in, so the delegate gets an
    // empty name when the registry has none.
    delegate->_SetRendererDisplayName(GetDisplayName());
    // The pointer constructor of HdRendererPluginHandle adds no reference of its own. Without this
    // call the handle would release a reference that belongs to someone else, and the plug-in
    // could go away while its delegate is in use.
    registry.AddPluginReference(this);
    return HdPluginRenderDelegateUniqueHandle(HdRendererPluginHandle(this), delegate);
}

TfToken HdRendererPlugin::GetPluginId() const
{
    return HdRendererPluginRegistry::GetInstance().GetPluginId(this);
}

// Goes from this pointer to the plug-in id and from the id to the description; a failed lookup
// gives an empty string and no error.
std::string HdRendererPlugin::GetDisplayName() const
{
    HfPluginDesc desc;
    if (!HdRendererPluginRegistry::GetInstance().GetPluginDesc(GetPluginId(), &desc)) {
        return std::string();
    }
    return desc.displayName;
}

// -- HdRendererPluginHandle --------------------------------------------------------

HdRendererPluginHandle::HdRendererPluginHandle(const HdRendererPluginHandle& other) : _plugin(other._plugin)
{
    // The copy needs its own reference because both handles release one when destroyed.
    if (_plugin) {
        HdRendererPluginRegistry::GetInstance().AddPluginReference(_plugin);
    }
}

HdRendererPluginHandle::~HdRendererPluginHandle()
{
    if (_plugin) {
        HdRendererPluginRegistry::GetInstance().ReleasePlugin(_plugin);
    }
}

HdRendererPluginHandle& HdRendererPluginHandle::operator=(const HdRendererPluginHandle& other)
{
    if (this != &other) {
        // The copy adds the new reference before the old one is released, which happens when it
        // leaves scope after the swap. The plug-in's count therefore cannot drop to zero in
        // between when both handles name the same plug-in.
        HdRendererPluginHandle copy(other);
        std::swap(_plugin, copy._plugin);
    }
    return *this;
}

HdRendererPluginHandle& HdRendererPluginHandle::operator=(HdRendererPluginHandle&& other)
{
    if (this != &other) {
        *this = nullptr;
        // This handle is null by now, so the swap leaves the other one empty and the reference
        // moves without a change of count.
        std::swap(_plugin, other._plugin);
    }
    return *this;
}

HdRendererPluginHandle& HdRendererPluginHandle::operator=(const std::nullptr_t&)
{
    if (_plugin) {
        HdRendererPluginRegistry::GetInstance().ReleasePlugin(_plugin);
        _plugin = nullptr;
    }
    return *this;
}

// -- HdPluginRenderDelegateUniqueHandle --------------------------------------------

HdPluginRenderDelegateUniqueHandle::~HdPluginRenderDelegateUniqueHandle()
{
    *this = nullptr;
}

HdPluginRenderDelegateUniqueHandle& HdPluginRenderDelegateUniqueHandle::operator=(
    HdPluginRenderDelegateUniqueHandle&& other)
{
    // Assigning a handle to itself must do nothing, since the reset below would delete the very
    // delegate that is to be kept.
    if (this != &other) {
        *this = nullptr;
        _plugin = std::move(other._plugin);
        _delegate = other._delegate;
        // Clearing the source leaves this handle as the only one that deletes the delegate.
        other._delegate = nullptr;
    }
    return *this;
}

HdPluginRenderDelegateUniqueHandle& HdPluginRenderDelegateUniqueHandle::operator=(const std::nullptr_t&)
{
    // The delegate is deleted while _plugin still holds its reference, because the plug-in's code
    // does the deleting. Dropping _plugin first could destroy the plug-in before that call. Both
    // members end up null, so a second reset, such as the one in the destructor, does nothing.
    if (_delegate && _plugin) {
        _plugin->DeleteRenderDelegate(_delegate);
    }
    _delegate = nullptr;
    _plugin = nullptr;
    return *this;
}

TfToken HdPluginRenderDelegateUniqueHandle::GetPluginId() const
{
    return _plugin ? _plugin->GetPluginId() : TfToken();
}

// -- HdRendererPluginRegistry ------------------------------------------------------

HdRendererPluginRegistry& HdRendererPluginRegistry::GetInstance()
{
    // Never destroyed: handles may be released during static destruction.
    static HdRendererPluginRegistry* registry = new HdRendererPluginRegistry;
    return *registry;
}

HdRendererPluginRegistry::HdRendererPluginRegistry() : HfPluginRegistry(TfType::Find<HdRendererPlugin>()) {}

HdRendererPluginRegistry::~HdRendererPluginRegistry() = default;

TfToken HdRendererPluginRegistry::GetDefaultPluginId(bool gpuEnabled)
{
    HfPluginDescVector descs;
    GetPluginDescs(&descs);
    for (const HfPluginDesc& desc : descs) {
        // IsSupported needs a live plug-in, so each candidate is obtained in turn. Its reference
        // is released at the end of the iteration, also for the one whose id is returned: the
        // caller gets an id, not a plug-in kept alive.
        HdRendererPluginHandle plugin = GetOrCreateRendererPlugin(desc.id);
        if (plugin && plugin->IsSupported(gpuEnabled)) {
            return desc.id;
        }
    }
    return TfToken();
}

HdRendererPlugin* HdRendererPluginRegistry::GetRendererPlugin(const TfToken& pluginId)
{
    // The cast is unchecked; it relies on plug-ins being registered through Define, which names
    // HdRendererPlugin as a base.
    return static_cast<HdRendererPlugin*>(GetPlugin(pluginId));
}

HdRendererPluginHandle HdRendererPluginRegistry::GetOrCreateRendererPlugin(const TfToken& pluginId)
{
    // GetRendererPlugin has already added the reference that the handle takes over, so nothing is
    // added here. An unknown plug-in gives an empty handle.
    return HdRendererPluginHandle(GetRendererPlugin(pluginId));
}

HdPluginRenderDelegateUniqueHandle HdRendererPluginRegistry::CreateRenderDelegate(
    const TfToken& pluginId, const HdRenderSettingsMap& settingsMap)
{
    HdRendererPluginHandle plugin = GetOrCreateRendererPlugin(pluginId);
    if (!plugin) {
        TF_CODING_ERROR("Couldn't find plugin for id %s", pluginId.GetText());
        return nullptr;
    }
    // The local handle holds one reference and CreateDelegate adds a second for its result. On
    // return the local one is released, and the delegate's handle alone keeps the plug-in alive.
    // If no delegate was made, the local reference was the only one taken and it is released too.
    return plugin->CreateDelegate(settingsMap);
}

PXR_NAMESPACE_CLOSE_SCOPE
