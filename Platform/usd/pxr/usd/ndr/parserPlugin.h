#ifndef PXR_USD_NDR_PARSER_PLUGIN_H
#define PXR_USD_NDR_PARSER_PLUGIN_H

/// \file ndr/parserPlugin.h

#include "pxr/pxr.h"
#include "pxr/base/tf/type.h"
#include "pxr/base/tf/weakBase.h"
#include "pxr/base/tf/weakPtr.h"
#include "pxr/usd/ndr/declare.h"

PXR_NAMESPACE_OPEN_SCOPE

struct NdrNodeDiscoveryResult;

/// Registers \p ParserPluginClass (default-constructible, derived from
/// NdrParserPlugin) with the type system, so that the registry finds it and
/// creates it when the registry is created. Use once, at namespace scope of
/// the plug-in's source; a plug-in library also names the class, with base
/// NdrParserPlugin, in its plugInfo.json.
#define NDR_REGISTER_PARSER_PLUGIN(ParserPluginClass)                        \
    TF_REGISTRY_FUNCTION(TfType)                                             \
    {                                                                        \
        TfType::Define<ParserPluginClass, TfType::Bases<NdrParserPlugin>>()  \
            .SetFactory<NdrParserPluginFactory<ParserPluginClass>>();        \
    }

/// Turns discovery results into nodes. The registry gives a parser only the
/// results whose discovery type is among its GetDiscoveryTypes(), and files
/// the nodes it returns under their source type.
class NdrParserPlugin : public TfWeakBase
{
public:
    NdrParserPlugin();
    virtual ~NdrParserPlugin();

    /// A new node for \p discoveryResult, or null when it cannot be parsed.
    /// A node with properties must carry the result's identifier, version,
    /// name, family and source type, or the registry discards it.
    virtual NdrNodeUniquePtr Parse(
        const NdrNodeDiscoveryResult &discoveryResult) = 0;

    /// The discovery types this parser handles.
    virtual const NdrTokenVec &GetDiscoveryTypes() const = 0;

    /// The one source type of every node this parser makes.
    virtual const TfToken &GetSourceType() const = 0;

    /// A node without properties that keeps what was discovered of \p dr.
    static NdrNodeUniquePtr GetInvalidNode(const NdrNodeDiscoveryResult &dr);
};

/// \cond
// The factories the registration macro attaches to the plug-in's type.
class NdrParserPluginFactoryBase : public TfType::FactoryBase
{
public:
    virtual NdrParserPlugin *New() const = 0;
};

template <class T>
class NdrParserPluginFactory : public NdrParserPluginFactoryBase
{
public:
    NdrParserPlugin *New() const override { return new T; }
};
/// \endcond

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_USD_NDR_PARSER_PLUGIN_H
