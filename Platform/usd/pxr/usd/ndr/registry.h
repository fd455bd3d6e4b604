#ifndef PXR_USD_NDR_REGISTRY_H
#define PXR_USD_NDR_REGISTRY_H

/// \file ndr/registry.h

#include "pxr/pxr.h"
#include "pxr/base/tf/hash.h"
#include "pxr/base/tf/weakBase.h"
#include "pxr/usd/ndr/declare.h"
#include "pxr/usd/ndr/discoveryPlugin.h"
#include "pxr/usd/ndr/node.h"
#include "pxr/usd/ndr/nodeDiscoveryResult.h"
#include "pxr/usd/ndr/parserPlugin.h"

#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

PXR_NAMESPACE_OPEN_SCOPE

/// The node definition registry. When it is created it creates every
/// discovery and parser plug-in registered with the type system (through
/// the registration macros, or named in a plug-in's plugInfo.json, in which
/// case that library is loaded) and runs discovery. A node is parsed when it
/// is first asked for, by the parser that claims its discovery type, and is
/// kept for the life of the registry; a node that cannot be parsed is
/// reported and not found. All methods may be called from several threads.
///
/// Used through its shader flavour, SdrRegistry::GetInstance().
class NdrRegistry : public TfWeakBase
{
public:
    using DiscoveryPluginRefPtrVec = NdrDiscoveryPluginRefPtrVector;

    /// Runs discovery plug-ins the type system does not know of, now. Only
    /// before any node has been parsed; afterwards a coding error.
    void SetExtraDiscoveryPlugins(DiscoveryPluginRefPtrVec plugins);
    /// As above, creating the plug-ins of \p pluginTypes (each must derive
    /// from NdrDiscoveryPlugin).
    void SetExtraDiscoveryPlugins(const std::vector<TfType> &pluginTypes);

    /// Adds a node as if a discovery plug-in had found it; it is parsed when
    /// first asked for.
    void AddDiscoveryResult(NdrNodeDiscoveryResult &&discoveryResult);
    void AddDiscoveryResult(const NdrNodeDiscoveryResult &discoveryResult);

    /// Creates parser plug-ins the type system does not know of. Only before
    /// any node has been parsed; afterwards a coding error.
    void SetExtraParserPlugins(const std::vector<TfType> &pluginTypes);

    /// The search URIs of every discovery plug-in.
    NdrStringVec GetSearchURIs() const;

    /// The identifiers of the discovered nodes (of \p family, when given),
    /// each once, in the order discovered. Parses nothing.
    NdrIdentifierVec GetNodeIdentifiers(
        const TfToken &family = TfToken(),
        NdrVersionFilter filter = NdrVersionFilterDefaultOnly) const;

    /// The names of the discovered nodes (of \p family, when given), each
    /// once, in the order discovered. Parses nothing.
    NdrStringVec GetNodeNames(const TfToken &family = TfToken()) const;

    /// The node with \p identifier: of the first source type in
    /// \p sourceTypePriority that has one, or, with an empty list, the first
    /// discovered that parses. Null when there is none.
    NdrNodeConstPtr GetNodeByIdentifier(
        const NdrIdentifier &identifier,
        const NdrTokenVec &sourceTypePriority = NdrTokenVec());

    /// The node with \p identifier and \p sourceType, or null.
    NdrNodeConstPtr GetNodeByIdentifierAndType(const NdrIdentifier &identifier,
                                               const TfToken &sourceType);

    /// As GetNodeByIdentifier, by name, among the versions \p filter admits.
    NdrNodeConstPtr GetNodeByName(
        const std::string &name,
        const NdrTokenVec &sourceTypePriority = NdrTokenVec(),
        NdrVersionFilter filter = NdrVersionFilterDefaultOnly);

    /// The node with \p name and \p sourceType that \p filter admits, or null.
    NdrNodeConstPtr GetNodeByNameAndType(
        const std::string &name, const TfToken &sourceType,
        NdrVersionFilter filter = NdrVersionFilterDefaultOnly);

    /// Every node with \p identifier, one per source type.
    NdrNodeConstPtrVec GetNodesByIdentifier(const NdrIdentifier &identifier);

    /// Every node with \p name that \p filter admits.
    NdrNodeConstPtrVec GetNodesByName(
        const std::string &name,
        NdrVersionFilter filter = NdrVersionFilterDefaultOnly);

    /// Every node (of \p family, when given) that \p filter admits; parses
    /// all of them.
    NdrNodeConstPtrVec GetNodesByFamily(
        const TfToken &family = TfToken(),
        NdrVersionFilter filter = NdrVersionFilterDefaultOnly);

    /// The source types of all discovered nodes, in no particular order.
    NdrTokenVec GetAllNodeSourceTypes() const;

protected:
    NdrRegistry(const NdrRegistry &) = delete;
    NdrRegistry &operator=(const NdrRegistry &) = delete;

    NdrRegistry();
    ~NdrRegistry();

private:
    class _DiscoveryContext;

    using _NodeKey = std::pair<NdrIdentifier, TfToken>;
    using _ResultIndices = std::vector<size_t>;

    void _InstantiateParserPlugins(const std::set<TfType> &parserPluginTypes);
    void _RunDiscoveryPlugins(const DiscoveryPluginRefPtrVec &plugins);
    bool _AnyNodeParsed() const;
    void _AddDiscoveryResultNoLock(NdrNodeDiscoveryResult &&result);
    NdrParserPlugin *_GetParserForDiscoveryType(const TfToken &type) const;

    // The results of one identifier or name, in the order discovered.
    const _ResultIndices *_ByIdentifierNoLock(const TfToken &identifier) const;
    const _ResultIndices *_ByNameNoLock(const std::string &name) const;
    // The first of \p indices (null for none) that passes \p filter and
    // parses: of the first source type in \p sourceTypePriority that has
    // one, or of any source type when the list is empty.
    NdrNodeConstPtr _FirstParsedNoLock(const _ResultIndices *indices,
                                       const NdrTokenVec &sourceTypePriority,
                                       NdrVersionFilter filter);
    void _AppendParsedNoLock(const NdrNodeDiscoveryResult &dr,
                             NdrNodeConstPtrVec *nodes);
    NdrNodeConstPtr _FindOrParseNoLock(const NdrNodeDiscoveryResult &result);

    // Written only while the registry is created, and by the SetExtra...
    // calls, which callers make before asking for nodes.
    DiscoveryPluginRefPtrVec _discoveryPlugins;
    std::vector<std::unique_ptr<NdrParserPlugin>> _parserPlugins;
    std::unordered_map<TfToken, NdrParserPlugin *, TfToken::HashFunctor>
        _parserPluginMap;

    // Guards the discovery results and their indices; held across a parse,
    // so that one result is parsed once.
    mutable std::mutex _discoveryResultMutex;
    // A deque, so that results keep their place as more are added.
    std::deque<NdrNodeDiscoveryResult> _discoveryResults;
    std::unordered_map<TfToken, _ResultIndices, TfToken::HashFunctor>
        _resultsByIdentifier;
    std::unordered_map<std::string, _ResultIndices> _resultsByName;
    // Unordered, as in USD: nothing may come to rely on an order.
    TfToken::HashSet _allSourceTypes;

    // Guards the parsed nodes, by identifier and source type.
    mutable std::mutex _nodeMapMutex;
    std::unordered_map<_NodeKey, NdrNodeUniquePtr, TfHash> _nodeMap;
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_USD_NDR_REGISTRY_H
