#ifndef PXR_IMAGING_HF_PLUGIN_REGISTRY_H
#define PXR_IMAGING_HF_PLUGIN_REGISTRY_H

/// \file hf/pluginRegistry.h

#include "pxr/pxr.h"
#include "pxr/imaging/hf/api.h"
#include "pxr/imaging/hf/pluginDesc.h"
#include "pxr/base/tf/type.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

PXR_NAMESPACE_OPEN_SCOPE

class HfPluginBase;

/// The plug-ins derived from one base type: found through the plug
/// registry (their plugInfo.json) or defined by a loaded library, created
/// on first request (loading their library then) and shared, with a
/// reference count, until the last reference is released.
///
/// As in USD, the plug-ins are discovered once, on first use; a type whose
/// plugInfo lacks "displayName" or an integer "priority" is skipped with the
/// warning "Plugin <type> type information incomplete".
class HfPluginRegistry {
public:
    /// Every plug-in, by ascending priority, then type name.
    HF_API
    void GetPluginDescs(HfPluginDescVector* plugins);
    HF_API
    bool GetPluginDesc(const TfToken& pluginId, HfPluginDesc* desc);
    HF_API
    void AddPluginReference(HfPluginBase* plugin);
    /// Drops one reference; the last one deletes the plug-in.
    HF_API
    void ReleasePlugin(HfPluginBase* plugin);
    HF_API
    bool IsRegisteredPlugin(const TfToken& pluginId);
    HF_API
    TfToken GetPluginId(const HfPluginBase* plugin) const;

protected:
    HF_API
    HfPluginRegistry(const TfType& pluginBaseType);
    HF_API
    virtual ~HfPluginRegistry();

    /// The plug-in \p pluginId with one more reference, or null when unknown
    /// or when it cannot be created.
    HF_API
    HfPluginBase* GetPlugin(const TfToken& pluginId);

    /// Defines plug-in type T, derived from \p PluginBaseType and \p Bases,
    /// with a factory the registry creates it with; derived registries offer
    /// it to plug-ins (call from TF_REGISTRY_FUNCTION(TfType)).
    template <typename T, typename PluginBaseType, typename... Bases>
    static void Define();

private:
    // Creates the plug-in objects of one type.
    class _Factory : public TfType::FactoryBase {
    public:
        virtual HfPluginBase* New() const = 0;
    };
    template <class T>
    class _TypedFactory final : public _Factory {
    public:
        HfPluginBase* New() const override { return new T; }
    };

    struct _Entry {
        TfType type;
        HfPluginDesc desc;
        HfPluginBase* instance = nullptr;
        int refCount = 0;
    };

    HF_API
    static void _SetFactory(const TfType& type, std::unique_ptr<TfType::FactoryBase> factory);
    void _DiscoverPlugins();
    _Entry* _Find(const TfToken& pluginId);
    _Entry* _FindInstance(const HfPluginBase* plugin);

    TfType _pluginBase;
    // _mutex guards the members below: every public call takes it.
    mutable std::recursive_mutex _mutex;
    bool _discovered = false;
    // Sorted as GetPluginDescs gives them; filled once.
    std::vector<_Entry> _entries;
    std::map<TfToken, size_t> _index;
};

template <typename T, typename PluginBaseType, typename... Bases>
void HfPluginRegistry::Define()
{
    const TfType type = TfType::Define<T, TfType::Bases<PluginBaseType, Bases...>>();
    _SetFactory(type, std::unique_ptr<TfType::FactoryBase>(new _TypedFactory<T>));
}

PXR_NAMESPACE_CLOSE_SCOPE

#endif
