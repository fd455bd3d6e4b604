#include "pxr/imaging/hf/pluginRegistry.h"

#include "pxr/imaging/hf/pluginBase.h"
#include "pxr/base/plug/plugin.h"
#include "pxr/base/plug/registry.h"
#include "pxr/base/tf/diagnostic.h"
#include "pxr/base/tf/registryManager.h"

#include <algorithm>
#include <set>

PXR_NAMESPACE_OPEN_SCOPE

TF_REGISTRY_FUNCTION(TfType)
{
    TfType::Define<HfPluginBase>();
}

HfPluginBase::~HfPluginBase() = default;

HfPluginRegistry::HfPluginRegistry(const TfType& pluginBaseType) : _pluginBase(pluginBaseType) {}

HfPluginRegistry::~HfPluginRegistry()
{
    for (auto& entry : _entries) {
        delete entry.second.instance;
    }
}

void HfPluginRegistry::_SetFactory(const TfType& type, std::unique_ptr<TfType::FactoryBase> factory)
{
    type.SetFactory(std::move(factory));
}

// Types come from plugInfo files and from libraries already loaded; both
// may grow while the process runs, so every query looks again.
void HfPluginRegistry::_DiscoverPlugins()
{
    std::set<TfType> types;
    PlugRegistry::GetAllDerivedTypes(_pluginBase, &types);
    PlugRegistry& plugRegistry = PlugRegistry::GetInstance();
    for (const TfType& type : types) {
        const TfToken id(type.GetTypeName());
        if (_entries.count(id)) {
            continue;
        }
        _Entry& entry = _entries[id];
        entry.type = type;
        entry.desc.id = id;
        entry.desc.displayName = plugRegistry.GetStringFromPluginMetaData(type, "displayName");
        if (entry.desc.displayName.empty()) {
            entry.desc.displayName = type.GetTypeName();
        }
        const JsValue priority = plugRegistry.GetDataFromPluginMetaData(type, "priority");
        entry.desc.priority = priority.IsInt() ? priority.GetInt() : 0;
    }
}

HfPluginRegistry::_Entry* HfPluginRegistry::_Find(const TfToken& pluginId)
{
    _DiscoverPlugins();
    const auto it = _entries.find(pluginId);
    return it == _entries.end() ? nullptr : &it->second;
}

HfPluginRegistry::_Entry* HfPluginRegistry::_FindInstance(const HfPluginBase* plugin)
{
    for (auto& entry : _entries) {
        if (plugin && entry.second.instance == plugin) {
            return &entry.second;
        }
    }
    return nullptr;
}

void HfPluginRegistry::GetPluginDescs(HfPluginDescVector* plugins)
{
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    _DiscoverPlugins();
    plugins->clear();
    for (const auto& entry : _entries) {
        plugins->push_back(entry.second.desc);
    }
    std::stable_sort(plugins->begin(), plugins->end(), [](const HfPluginDesc& a, const HfPluginDesc& b) {
        return a.priority != b.priority ? a.priority > b.priority : a.displayName < b.displayName;
    });
}

bool HfPluginRegistry::GetPluginDesc(const TfToken& pluginId, HfPluginDesc* desc)
{
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    const _Entry* entry = _Find(pluginId);
    if (!entry) {
        return false;
    }
    *desc = entry->desc;
    return true;
}

void HfPluginRegistry::AddPluginReference(HfPluginBase* plugin)
{
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    if (_Entry* entry = _FindInstance(plugin)) {
        ++entry->refCount;
    }
}

void HfPluginRegistry::ReleasePlugin(HfPluginBase* plugin)
{
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    _Entry* entry = _FindInstance(plugin);
    if (!entry) {
        TF_CODING_ERROR("Releasing a plug-in this registry did not create");
        return;
    }
    if (--entry->refCount == 0) {
        delete entry->instance;
        entry->instance = nullptr;
    }
}

bool HfPluginRegistry::IsRegisteredPlugin(const TfToken& pluginId)
{
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    return _Find(pluginId) != nullptr;
}

TfToken HfPluginRegistry::GetPluginId(const HfPluginBase* plugin) const
{
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    for (const auto& entry : _entries) {
        if (plugin && entry.second.instance == plugin) {
            return entry.first;
        }
    }
    return TfToken();
}

HfPluginBase* HfPluginRegistry::GetPlugin(const TfToken& pluginId)
{
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    _Entry* entry = _Find(pluginId);
    if (!entry) {
        return nullptr;
    }
    if (entry->instance) {
        ++entry->refCount;
        return entry->instance;
    }
    // The factory is defined when the plug-in's library loads.
    auto* factory = entry->type.GetFactory<_Factory>();
    if (!factory) {
        if (PlugPluginPtr plugin = PlugRegistry::GetInstance().GetPluginForType(entry->type)) {
            plugin->Load();
        }
        factory = entry->type.GetFactory<_Factory>();
    }
    if (!factory) {
        TF_CODING_ERROR("[PluginLoad] Cannot manufacture type '%s'", entry->type.GetTypeName().c_str());
        return nullptr;
    }
    entry->instance = factory->New();
    entry->refCount = entry->instance ? 1 : 0;
    return entry->instance;
}

PXR_NAMESPACE_CLOSE_SCOPE
