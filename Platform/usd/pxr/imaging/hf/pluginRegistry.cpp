/*
 * Finds the plug-ins of one base type, lists them and hands out one shared, reference-counted
 * object per type. Lookups by id first run the one-time discovery, which fills and sorts _entries
 * and then indexes it. After that the vector keeps its size and order, so stored positions and
 * entry pointers stay valid. The private helpers take no lock and rely on their callers holding
 * _mutex.
 */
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
    // Deletes objects that still have references too, so no plug-in pointer may be used after its
    // registry is gone.
    for (_Entry& entry : _entries) {
        delete entry.instance;
    }
}

void HfPluginRegistry::_SetFactory(const TfType& type, std::unique_ptr<TfType::FactoryBase> factory)
{
    type.SetFactory(std::move(factory));
}

void HfPluginRegistry::_DiscoverPlugins()
{
    if (_discovered) {
        return;
    }
    // Set before the scan, so a nested call on the same thread returns above instead of scanning
    // again.
    _discovered = true;
    std::set<TfType> types;
    PlugRegistry::GetAllDerivedTypes(_pluginBase, &types);
    PlugRegistry& plugRegistry = PlugRegistry::GetInstance();
    for (const TfType& type : types) {
        const std::string displayName = plugRegistry.GetStringFromPluginMetaData(type, "displayName");
        const JsValue priority = plugRegistry.GetDataFromPluginMetaData(type, "priority");
        if (displayName.empty() || !priority.IsInt()) {
            TF_WARN("Plugin %s type information incomplete", type.GetTypeName().c_str());
            // A skipped type gets no entry, so GetPlugin returns null for its id.
            continue;
        }
        _Entry entry;
        entry.type = type;
        entry.desc.id = TfToken(type.GetTypeName());
        entry.desc.displayName = displayName;
        entry.desc.priority = priority.GetInt();
        _entries.push_back(entry);
    }
    // Priorities B 10, C 0 and A 10 come out as C, A, B: lowest first, with the type name breaking
    // ties.
    std::sort(_entries.begin(), _entries.end(), [](const _Entry& a, const _Entry& b) {
        return a.desc.priority != b.desc.priority ? a.desc.priority < b.desc.priority
                                                  : a.type.GetTypeName() < b.type.GetTypeName();
    });
    // Indexed only after sorting, because the map stores positions in the sorted vector.
    for (size_t i = 0; i < _entries.size(); ++i) {
        _index.emplace(_entries[i].desc.id, i);
    }
}

HfPluginRegistry::_Entry* HfPluginRegistry::_Find(const TfToken& pluginId)
{
    _DiscoverPlugins();
    const auto it = _index.find(pluginId);
    return it == _index.end() ? nullptr : &_entries[it->second];
}

HfPluginRegistry::_Entry* HfPluginRegistry::_FindInstance(const HfPluginBase* plugin)
{
    for (_Entry& entry : _entries) {
        // Entries not yet created hold a null instance, so without the null check a null argument
        // would match one of them.
        if (plugin && entry.instance == plugin) {
            return &entry;
        }
    }
    return nullptr;
}

void HfPluginRegistry::GetPluginDescs(HfPluginDescVector* plugins)
{
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    _DiscoverPlugins();
    plugins->clear();
    for (const _Entry& entry : _entries) {
        plugins->push_back(entry.desc);
    }
}

bool HfPluginRegistry::GetPluginDesc(const TfToken& pluginId, HfPluginDesc* desc)
{
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    const _Entry* entry = _Find(pluginId);
    // For an unknown id, desc is left untouched.
    if (!entry) {
        return false;
    }
    *desc = entry->desc;
    return true;
}

void HfPluginRegistry::AddPluginReference(HfPluginBase* plugin)
{
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    // Unknown or null pointers are ignored here, whereas ReleasePlugin reports them.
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
    // Two GetPlugin calls need two releases. At zero the pointer is cleared, so that the next
    // request creates a new object.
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
    for (const _Entry& entry : _entries) {
        if (plugin && entry.instance == plugin) {
            return entry.desc.id;
        }
    }
    // Null and objects from elsewhere give an empty token.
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
    // If New returns null the count stays 0, and the next request tries again.
    entry->refCount = entry->instance ? 1 : 0;
    return entry->instance;
}

PXR_NAMESPACE_CLOSE_SCOPE
