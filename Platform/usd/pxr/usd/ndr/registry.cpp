/*
 * Collects node descriptions from discovery plug-ins and turns one into a parsed node when a
 * lookup asks for it. Construction fills the parser map, then runs discovery, whose results go
 * into an append-only deque with index lists by identifier and by name. Lookups walk these under
 * the discovery mutex, filter by source type or version, and end in _FindOrParseNoLock, which
 * returns a stored node or calls the parser. Methods ending in NoLock expect the caller to hold
 * _discoveryResultMutex; _nodeMapMutex may be taken inside it, never the other way round. Extra
 * plug-ins are refused once a node is stored.
 */
#include "pxr/usd/ndr/registry.h"

#include "pxr/base/plug/registry.h"
#include "pxr/base/tf/diagnostic.h"
#include "pxr/base/tf/type.h"

#include <algorithm>
#include <iterator>

PXR_NAMESPACE_OPEN_SCOPE

namespace {

bool
_PassesFilter(const NdrVersion &version, NdrVersionFilter filter)
{
    // The version matters only to the default-only filter; under another filter value it passes
    // whether or not it is the default.
    return filter != NdrVersionFilterDefaultOnly || version.IsDefault();
}

bool
_MatchesFamilyAndFilter(const TfToken &family, const NdrVersion &version,
                        const TfToken &wantedFamily, NdrVersionFilter filter)
{
    // An empty wanted family acts as a wildcard, which is what the public methods rely on when the
    // family argument is left out.
    return (wantedFamily.IsEmpty() || family == wantedFamily) &&
           _PassesFilter(version, filter);
}

// Plug-ins are created in the order of their type names, so that the same
// set of plug-ins behaves the same in every run (TfType order is not stable).
std::vector<TfType>
_SortedByName(const std::set<TfType> &types)
{
    std::vector<TfType> sorted(types.begin(), types.end());
    std::sort(sorted.begin(), sorted.end(), [](TfType a, TfType b) {
        return a.GetTypeName() < b.GetTypeName();
    });
    return sorted;
}

// The types in \p types that derive from \p Base; false (after a coding
// error) when one does not.
template <class Base>
bool
_CheckPluginTypes(const std::vector<TfType> &types, std::set<TfType> *result)
{
    // One wrong type fails the whole call: the callers then ignore the set, although types ahead
    // of the wrong one are already in it. Because it is a set, a type listed twice yields one
    // plug-in.
    const TfType base = TfType::Find<Base>();
    for (const TfType &type : types) {
        if (!TF_VERIFY(type.IsA(base), "Type %s is not a %s",
                       type.GetTypeName().c_str(),
                       base.GetTypeName().c_str())) {
            return false;
        }
        result->insert(type);
    }
    return true;
}

// The factory of plug-in \p type, or null (reported) when it has none, as
// when its library failed to load.
template <class Factory>
Factory *
_FactoryOf(const TfType &type, const char *kind)
{
    // Asking for the factory loads the plug-in's library if need be.
    Factory *factory = type.GetFactory<Factory>();
    // The error is posted here, so callers need only skip a null.
    if (!factory) {
        TF_RUNTIME_ERROR("%s plug-in type '%s' has no factory; skipped", kind,
                         type.GetTypeName().c_str());
    }
    return factory;
}

NdrRegistry::DiscoveryPluginRefPtrVec
_CreateDiscoveryPlugins(const std::set<TfType> &types)
{
    NdrRegistry::DiscoveryPluginRefPtrVec plugins;
    for (const TfType &type : _SortedByName(types)) {
        auto *factory =
            _FactoryOf<NdrDiscoveryPluginFactoryBase>(type, "Discovery");
        if (!factory) {
            continue;
        }
        // A factory may hand back null; leaving it out keeps null pointers out of the vector built
        // here.
        if (NdrDiscoveryPluginRefPtr plugin = factory->New()) {
            plugins.push_back(plugin);
        }
    }
    return plugins;
}

// A parsed node must be the node that was discovered.
bool
_ValidateNode(const NdrNodeUniquePtr &node, const NdrNodeDiscoveryResult &dr)
{
    // Must come first, since the comparison below dereferences the node.
    if (!node) {
        TF_RUNTIME_ERROR("Parser for asset @%s@ of type %s returned null",
                         dr.resolvedUri.c_str(), dr.discoveryType.GetText());
        return false;
    }
    // A node without properties only keeps what discovery found, so it is
    // not held to it.
    if (node->IsValid() &&
        !(node->GetIdentifier() == dr.identifier &&
          node->GetName() == dr.name && node->GetVersion() == dr.version &&
          node->GetFamily() == dr.family &&
          node->GetSourceType() == dr.sourceType)) {
        // The match is exact: if discovery said name 'noise' and the parser returns 'Noise', the
        // node is dropped, because the name index would otherwise lead to a node that carries
        // another name.
        TF_RUNTIME_ERROR(
            "Parsed node %s:%s:%s:%s:%s doesn't match discovery result "
            "created for asset @%s@ - %s:%s:%s:%s:%s (identifier:version:"
            "name:family:source type); discarding.",
            node->GetIdentifier().GetText(),
            node->GetVersion().GetString().c_str(), node->GetName().c_str(),
            node->GetFamily().GetText(), node->GetSourceType().GetText(),
            dr.resolvedUri.c_str(), dr.identifier.GetText(),
            dr.version.GetString().c_str(), dr.name.c_str(),
            dr.family.GetText(), dr.sourceType.GetText());
        return false;
    }
    return true;
}

} // namespace

// Lets a discovery plug-in ask, while it runs, which source type belongs to a discovery type. The
// answer comes from the registry's parser map, so parsers have to be in place before discovery
// starts. It holds a plain reference and lives on the stack of _RunDiscoveryPlugins.
class NdrRegistry::_DiscoveryContext : public NdrDiscoveryPluginContext
{
public:
    explicit _DiscoveryContext(const NdrRegistry &registry)
        : _registry(registry)
    {
    }

    TfToken GetSourceType(const TfToken &discoveryType) const override
    {
        const NdrParserPlugin *parser =
            _registry._GetParserForDiscoveryType(discoveryType);
        // An empty token tells the plug-in that no parser has claimed the discovery type.
        return parser ? parser->GetSourceType() : TfToken();
    }

private:
    const NdrRegistry &_registry;
};

NdrRegistry::NdrRegistry()
{
    // The plug registry declares the types that plug-in libraries name in
    // their plugInfo.json; the types of libraries already loaded are known.
    std::set<TfType> parserTypes;
    PlugRegistry::GetInstance().GetAllDerivedTypes<NdrParserPlugin>(
        &parserTypes);
    // Has to precede discovery: plug-ins may call GetSourceType() on the context, and with an
    // empty parser map they would get empty source types, which would then be recorded in the
    // results.
    _InstantiateParserPlugins(parserTypes);

    std::set<TfType> discoveryTypes;
    PlugRegistry::GetInstance().GetAllDerivedTypes<NdrDiscoveryPlugin>(
        &discoveryTypes);
    _discoveryPlugins = _CreateDiscoveryPlugins(discoveryTypes);
    _RunDiscoveryPlugins(_discoveryPlugins);
}

NdrRegistry::~NdrRegistry() = default;

bool
NdrRegistry::_AnyNodeParsed() const
{
    // The map gains an entry only after a successful parse, so lookups that found nothing, or
    // whose parse failed, do not close the door to further plug-ins.
    std::lock_guard<std::mutex> lock(_nodeMapMutex);
    return !_nodeMap.empty();
}

void
NdrRegistry::SetExtraDiscoveryPlugins(DiscoveryPluginRefPtrVec plugins)
{
    // Discovery must be complete before the first node is handed out.
    if (_AnyNodeParsed()) {
        TF_CODING_ERROR("SetExtraDiscoveryPlugins() cannot be called after"
                        " nodes have been parsed; ignoring.");
        return;
    }
    // Runs before the move below, which leaves null pointers in the local vector; in the other
    // order _RunDiscoveryPlugins would skip them all and discover nothing.
    _RunDiscoveryPlugins(plugins);
    std::move(plugins.begin(), plugins.end(),
              std::back_inserter(_discoveryPlugins));
}

void
NdrRegistry::SetExtraDiscoveryPlugins(const std::vector<TfType> &pluginTypes)
{
    std::set<TfType> types;
    if (_CheckPluginTypes<NdrDiscoveryPlugin>(pluginTypes, &types)) {
        SetExtraDiscoveryPlugins(_CreateDiscoveryPlugins(types));
    }
}

void
NdrRegistry::AddDiscoveryResult(NdrNodeDiscoveryResult &&discoveryResult)
{
    // Unlike the plug-in setters, this is allowed after nodes have been parsed. The new result
    // goes to the end, so among equal matches the earlier ones are still tried first.
    std::lock_guard<std::mutex> lock(_discoveryResultMutex);
    _AddDiscoveryResultNoLock(std::move(discoveryResult));
}

void
NdrRegistry::AddDiscoveryResult(const NdrNodeDiscoveryResult &discoveryResult)
{
    // The explicit copy is a temporary, so this picks the rvalue overload and does not call
    // itself.
    AddDiscoveryResult(NdrNodeDiscoveryResult(discoveryResult));
}

void
NdrRegistry::SetExtraParserPlugins(const std::vector<TfType> &pluginTypes)
{
    if (_AnyNodeParsed()) {
        TF_CODING_ERROR("SetExtraParserPlugins() cannot be called after"
                        " nodes have been parsed; ignoring.");
        return;
    }
    std::set<TfType> types;
    if (_CheckPluginTypes<NdrParserPlugin>(pluginTypes, &types)) {
        _InstantiateParserPlugins(types);
    }
}

void
NdrRegistry::_InstantiateParserPlugins(const std::set<TfType> &parserPluginTypes)
{
    for (const TfType &type : _SortedByName(parserPluginTypes)) {
        auto *factory = _FactoryOf<NdrParserPluginFactoryBase>(type, "Parser");
        if (!factory) {
            continue;
        }
        // Owned locally until the end of the loop body, while the map entries made below already
        // point at the object.
        std::unique_ptr<NdrParserPlugin> parser(factory->New());
        if (!parser) {
            continue;
        }
        for (const TfToken &discoveryType : parser->GetDiscoveryTypes()) {
            // emplace() keeps an existing entry, so the first claim wins. If types A and B in one
            // call both claim 'x', A is created first by name order and keeps it; B gets the error
            // but still serves its other discovery types.
            const auto inserted =
                _parserPluginMap.emplace(discoveryType, parser.get());
            if (!inserted.second) {
                TF_CODING_ERROR("Plugin type %s claims discovery type '%s' "
                                "but that's already claimed by type %s",
                                type.GetTypeName().c_str(),
                                discoveryType.GetText(),
                                TfType::Find(*inserted.first->second)
                                    .GetTypeName()
                                    .c_str());
            }
        }
        // Moving the unique_ptr does not move the parser itself, so the raw pointers in the map
        // stay good for as long as this vector keeps the parser.
        _parserPlugins.push_back(std::move(parser));
    }
}

void
NdrRegistry::_RunDiscoveryPlugins(const DiscoveryPluginRefPtrVec &plugins)
{
    // Plug-ins run without the lock: they may ask the context, and need not
    // be quick.
    const _DiscoveryContext context(*this);
    std::vector<NdrNodeDiscoveryResultVec> found;
    found.reserve(plugins.size());
    for (const NdrDiscoveryPluginRefPtr &plugin : plugins) {
        // Callers of the public overload can pass null entries, so they are skipped here.
        if (plugin) {
            found.push_back(plugin->DiscoverNodes(context));
        }
    }
    // One lock covers the whole batch: other threads see none or all of it, and the results stay
    // in plug-in order.
    std::lock_guard<std::mutex> lock(_discoveryResultMutex);
    for (NdrNodeDiscoveryResultVec &results : found) {
        for (NdrNodeDiscoveryResult &result : results) {
            _AddDiscoveryResultNoLock(std::move(result));
        }
    }
}

void
NdrRegistry::_AddDiscoveryResultNoLock(NdrNodeDiscoveryResult &&result)
{
    // The size before the append is the new element's index: the third result gets 2. Results are
    // not removed or reordered, so stored indices stay right. Duplicates are kept, and one
    // identifier may list several indices.
    const size_t index = _discoveryResults.size();
    _discoveryResults.push_back(std::move(result));
    // Read the fields from the stored element, as the parameter has been moved from.
    const NdrNodeDiscoveryResult &added = _discoveryResults.back();
    _resultsByIdentifier[added.identifier].push_back(index);
    _resultsByName[added.name].push_back(index);
    _allSourceTypes.insert(added.sourceType);
}

NdrParserPlugin *
NdrRegistry::_GetParserForDiscoveryType(const TfToken &type) const
{
    // Takes no lock, because it is called both with the discovery mutex held, when parsing, and
    // without it, from the discovery context.
    const auto it = _parserPluginMap.find(type);
    return it != _parserPluginMap.end() ? it->second : nullptr;
}

NdrStringVec
NdrRegistry::GetSearchURIs() const
{
    NdrStringVec uris;
    for (const NdrDiscoveryPluginRefPtr &plugin : _discoveryPlugins) {
        const NdrStringVec &pluginUris = plugin->GetSearchURIs();
        // URIs are joined in plug-in order, and one reported by two plug-ins appears twice.
        uris.insert(uris.end(), pluginUris.begin(), pluginUris.end());
    }
    return uris;
}

NdrIdentifierVec
NdrRegistry::GetNodeIdentifiers(const TfToken &family,
                                NdrVersionFilter filter) const
{
    std::lock_guard<std::mutex> lock(_discoveryResultMutex);
    NdrIdentifierVec identifiers;
    NdrIdentifierSet seen;
    for (const NdrNodeDiscoveryResult &dr : _discoveryResults) {
        // The filter comes before the insert on purpose. If a non-default version of an identifier
        // is met first, it must not mark the identifier as seen, or the default version after it
        // would be lost.
        if (_MatchesFamilyAndFilter(dr.family, dr.version, family, filter) &&
            seen.insert(dr.identifier).second) {
            identifiers.push_back(dr.identifier);
        }
    }
    return identifiers;
}

NdrStringVec
NdrRegistry::GetNodeNames(const TfToken &family) const
{
    std::lock_guard<std::mutex> lock(_discoveryResultMutex);
    NdrStringVec names;
    NdrStringSet seen;
    for (const NdrNodeDiscoveryResult &dr : _discoveryResults) {
        // Versions are not looked at, so a name may be listed here for which GetNodeByName() with
        // its default filter finds nothing.
        if ((family.IsEmpty() || dr.family == family) &&
            seen.insert(dr.name).second) {
            names.push_back(dr.name);
        }
    }
    return names;
}

const NdrRegistry::_ResultIndices *
NdrRegistry::_ByIdentifierNoLock(const TfToken &identifier) const
{
    const auto it = _resultsByIdentifier.find(identifier);
    // Points at the live index list, which a later discovery result may extend, so use it only
    // while the mutex is held.
    return it != _resultsByIdentifier.end() ? &it->second : nullptr;
}

const NdrRegistry::_ResultIndices *
NdrRegistry::_ByNameNoLock(const std::string &name) const
{
    const auto it = _resultsByName.find(name);
    return it != _resultsByName.end() ? &it->second : nullptr;
}

NdrNodeConstPtr
NdrRegistry::_FirstParsedNoLock(const _ResultIndices *indices,
                                const NdrTokenVec &sourceTypePriority,
                                NdrVersionFilter filter)
{
    if (!indices) {
        return nullptr;
    }
    // Goes through the results in discovery order; a null source type accepts any. A result that
    // fails to parse does not end the search, the next match is tried.
    const auto firstOf = [&](const TfToken *sourceType) -> NdrNodeConstPtr {
        for (const size_t index : *indices) {
            const NdrNodeDiscoveryResult &dr = _discoveryResults[index];
            if ((!sourceType || dr.sourceType == *sourceType) &&
                _PassesFilter(dr.version, filter)) {
                if (NdrNodeConstPtr node = _FindOrParseNoLock(dr)) {
                    return node;
                }
            }
        }
        return nullptr;
    };
    if (sourceTypePriority.empty()) {
        return firstOf(nullptr);
    }
    // The priority list outranks discovery order: with results of types a, b and the list {b, a},
    // the b node is returned if it parses. Types not in the list are not considered.
    for (const TfToken &sourceType : sourceTypePriority) {
        if (NdrNodeConstPtr node = firstOf(&sourceType)) {
            return node;
        }
    }
    return nullptr;
}

void
NdrRegistry::_AppendParsedNoLock(const NdrNodeDiscoveryResult &dr,
                                 NdrNodeConstPtrVec *nodes)
{
    // Results that share identifier and source type share one node.
    NdrNodeConstPtr node = _FindOrParseNoLock(dr);
    // Comparing pointers is enough, since _nodeMap holds a single node per identifier and source
    // type.
    if (node && std::find(nodes->begin(), nodes->end(), node) == nodes->end()) {
        nodes->push_back(node);
    }
}

NdrNodeConstPtr
NdrRegistry::_FindOrParseNoLock(const NdrNodeDiscoveryResult &dr)
{
    // Version and discovery type are not part of the key. A second result with the same key gets
    // the stored node without being parsed or validated.
    _NodeKey key(dr.identifier, dr.sourceType);
    {
        // Held just for the search, so the parser below does not run under this mutex.
        std::lock_guard<std::mutex> lock(_nodeMapMutex);
        const auto it = _nodeMap.find(key);
        if (it != _nodeMap.end()) {
            return it->second.get();
        }
    }
    // A node no parser claims is not an error: it is simply not available.
    NdrParserPlugin *parser = _GetParserForDiscoveryType(dr.discoveryType);
    if (!parser) {
        return nullptr;
    }
    // The caller still holds _discoveryResultMutex, which is not recursive, so a parser must not
    // call this registry's lookups from Parse(). A failure is not remembered: the next lookup
    // parses again and reports again.
    NdrNodeUniquePtr node = parser->Parse(dr);
    if (!_ValidateNode(node, dr)) {
        return nullptr;
    }
    // The map owns the node and entries are not erased, so the raw pointer returned outlives later
    // insertions and rehashes.
    std::lock_guard<std::mutex> lock(_nodeMapMutex);
    // Two results may share identifier and source type: the first parsed
    // stays.
    return _nodeMap.emplace(std::move(key), std::move(node)).first->second.get();
}

NdrNodeConstPtr
NdrRegistry::GetNodeByIdentifier(const NdrIdentifier &identifier,
                                 const NdrTokenVec &sourceTypePriority)
{
    std::lock_guard<std::mutex> lock(_discoveryResultMutex);
    // All versions are admitted, so a non-default node can be fetched by an identifier that
    // GetNodeIdentifiers() leaves out by default.
    return _FirstParsedNoLock(_ByIdentifierNoLock(identifier),
                              sourceTypePriority, NdrVersionFilterAllVersions);
}

NdrNodeConstPtr
NdrRegistry::GetNodeByIdentifierAndType(const NdrIdentifier &identifier,
                                        const TfToken &sourceType)
{
    // The list has one entry even when the source type is empty, so an empty token means results
    // with an empty source type, not any type.
    return GetNodeByIdentifier(identifier, NdrTokenVec{sourceType});
}

NdrNodeConstPtr
NdrRegistry::GetNodeByName(const std::string &name,
                           const NdrTokenVec &sourceTypePriority,
                           NdrVersionFilter filter)
{
    std::lock_guard<std::mutex> lock(_discoveryResultMutex);
    return _FirstParsedNoLock(_ByNameNoLock(name), sourceTypePriority, filter);
}

NdrNodeConstPtr
NdrRegistry::GetNodeByNameAndType(const std::string &name,
                                  const TfToken &sourceType,
                                  NdrVersionFilter filter)
{
    return GetNodeByName(name, NdrTokenVec{sourceType}, filter);
}

NdrNodeConstPtrVec
NdrRegistry::GetNodesByIdentifier(const NdrIdentifier &identifier)
{
    std::lock_guard<std::mutex> lock(_discoveryResultMutex);
    NdrNodeConstPtrVec nodes;
    if (const _ResultIndices *indices = _ByIdentifierNoLock(identifier)) {
        for (const size_t index : *indices) {
            _AppendParsedNoLock(_discoveryResults[index], &nodes);
        }
    }
    return nodes;
}

NdrNodeConstPtrVec
NdrRegistry::GetNodesByName(const std::string &name, NdrVersionFilter filter)
{
    std::lock_guard<std::mutex> lock(_discoveryResultMutex);
    NdrNodeConstPtrVec nodes;
    if (const _ResultIndices *indices = _ByNameNoLock(name)) {
        for (const size_t index : *indices) {
            const NdrNodeDiscoveryResult &dr = _discoveryResults[index];
            // Filtering ahead of the parse spares the parser the versions that would be thrown
            // away.
            if (_PassesFilter(dr.version, filter)) {
                _AppendParsedNoLock(dr, &nodes);
            }
        }
    }
    return nodes;
}

NdrNodeConstPtrVec
NdrRegistry::GetNodesByFamily(const TfToken &family, NdrVersionFilter filter)
{
    std::lock_guard<std::mutex> lock(_discoveryResultMutex);
    NdrNodeConstPtrVec nodes;
    // The mutex is held through every parse in this loop, so other lookups wait until it ends.
    for (const NdrNodeDiscoveryResult &dr : _discoveryResults) {
        if (_MatchesFamilyAndFilter(dr.family, dr.version, family, filter)) {
            _AppendParsedNoLock(dr, &nodes);
        }
    }
    return nodes;
}

NdrTokenVec
NdrRegistry::GetAllNodeSourceTypes() const
{
    std::lock_guard<std::mutex> lock(_discoveryResultMutex);
    // Gathered at discovery, so it can include source types whose nodes turn out not to parse.
    return NdrTokenVec(_allSourceTypes.begin(), _allSourceTypes.end());
}

PXR_NAMESPACE_CLOSE_SCOPE
