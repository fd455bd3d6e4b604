#ifndef PXR_USD_NDR_DISCOVERY_PLUGIN_H
#define PXR_USD_NDR_DISCOVERY_PLUGIN_H

/// \file ndr/discoveryPlugin.h

#include "pxr/pxr.h"
#include "pxr/base/tf/declarePtrs.h"
#include "pxr/base/tf/refBase.h"
#include "pxr/base/tf/refPtr.h"
#include "pxr/base/tf/type.h"
#include "pxr/base/tf/weakBase.h"
#include "pxr/usd/ndr/declare.h"
#include "pxr/usd/ndr/nodeDiscoveryResult.h"

PXR_NAMESPACE_OPEN_SCOPE

/// Registers \p DiscoveryPluginClass (default-constructible, derived from
/// NdrDiscoveryPlugin) with the type system, so that the registry finds it
/// and creates it when it first runs discovery. Use once, at namespace scope
/// of the plug-in's source; a plug-in library also names the class, with
/// base NdrDiscoveryPlugin, in its plugInfo.json.
#define NDR_REGISTER_DISCOVERY_PLUGIN(DiscoveryPluginClass)                  \
    TF_REGISTRY_FUNCTION(TfType)                                             \
    {                                                                        \
        TfType::Define<DiscoveryPluginClass,                                 \
                       TfType::Bases<NdrDiscoveryPlugin>>()                  \
            .SetFactory<NdrDiscoveryPluginFactory<DiscoveryPluginClass>>();  \
    }

TF_DECLARE_WEAK_AND_REF_PTRS(NdrDiscoveryPluginContext);

/// What the registry tells discovery plug-ins of the rest of the system.
class NdrDiscoveryPluginContext : public TfRefBase, public TfWeakBase
{
public:
    virtual ~NdrDiscoveryPluginContext() = default;

    /// The source type of the parser that claims \p discoveryType, or an
    /// empty token when none does.
    virtual TfToken GetSourceType(const TfToken &discoveryType) const = 0;
};

TF_DECLARE_WEAK_AND_REF_PTRS(NdrDiscoveryPlugin);

/// Finds nodes (in folders, a database, or built into a library) and reports
/// each as an NdrNodeDiscoveryResult, without parsing it. The registry
/// creates every registered discovery plug-in once, when it is created, and
/// runs each one's DiscoverNodes then.
class NdrDiscoveryPlugin : public TfRefBase, public TfWeakBase
{
public:
    using Context = NdrDiscoveryPluginContext;

    NdrDiscoveryPlugin();
    virtual ~NdrDiscoveryPlugin();

    /// Every node this plug-in knows of.
    virtual NdrNodeDiscoveryResultVec DiscoverNodes(const Context &) = 0;

    /// Where this plug-in looks for nodes.
    virtual const NdrStringVec &GetSearchURIs() const = 0;
};

/// \cond
// The factories the registration macro attaches to the plug-in's type.
class NdrDiscoveryPluginFactoryBase : public TfType::FactoryBase
{
public:
    virtual NdrDiscoveryPluginRefPtr New() const = 0;
};

template <class T>
class NdrDiscoveryPluginFactory : public NdrDiscoveryPluginFactoryBase
{
public:
    NdrDiscoveryPluginRefPtr New() const override
    {
        return TfCreateRefPtr(new T);
    }
};
/// \endcond

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_USD_NDR_DISCOVERY_PLUGIN_H
