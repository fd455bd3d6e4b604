#include "HydraDelegate/HdQuorelMatfiltResolveVstructs.h"

#include "HydraDelegate/HdQuorelDebugCodes.h"

#include "pxr/base/tf/staticTokens.h"
#include "pxr/usd/sdr/registry.h"
#include "pxr/usd/sdr/shaderNode.h"
#include "pxr/usd/sdr/shaderProperty.h"

#include <memory>
#include <mutex>
#include <set>
#include <unordered_map>

PXR_NAMESPACE_OPEN_SCOPE

TF_DEFINE_PRIVATE_TOKENS(_tokens,
    (vstructmemberaliases)
);

namespace {

// One vstruct of one shader.
struct _VstructInfoEntry {
    // Member property to the names it is known by: its member name, then its
    // alias if it has one.
    std::unordered_map<TfToken, TfTokenVector, TfToken::HashFunctor> namesByProperty;
    // Each of those names back to the member property.
    std::unordered_map<TfToken, TfToken, TfToken::HashFunctor> propertyByName;
};

struct _ShaderInfoEntry;
using _ShaderInfoEntryPtr = std::shared_ptr<const _ShaderInfoEntry>;

// The vstructs of one shader type, by vstruct name. Entries are made once
// and never changed, so callers read them without the lock.
struct _ShaderInfoEntry {
    std::map<TfToken, std::shared_ptr<_VstructInfoEntry>> vstructs;

    // The cached entry of `shaderTypeId`, made from the shader registry on
    // first request (empty when the registry lacks the shader). The cache is
    // keyed by type alone: the priority of the first request decides.
    static _ShaderInfoEntryPtr Get(const TfToken& shaderTypeId, const TfTokenVector& shaderTypePriority);

private:
    static void _ProcessProperty(_ShaderInfoEntry& entry, const SdrShaderProperty& property);

    // Guards `_cachedEntries` for the whole of `Get`, the registry lookup
    // included; nothing else is taken under it.
    static std::mutex _cachedEntryMutex;
    static std::unordered_map<TfToken, _ShaderInfoEntryPtr, TfToken::HashFunctor> _cachedEntries;
};

std::mutex _ShaderInfoEntry::_cachedEntryMutex;
std::unordered_map<TfToken, _ShaderInfoEntryPtr, TfToken::HashFunctor> _ShaderInfoEntry::_cachedEntries;

_ShaderInfoEntryPtr _ShaderInfoEntry::Get(const TfToken& shaderTypeId, const TfTokenVector& shaderTypePriority)
{
    std::lock_guard<std::mutex> lock(_cachedEntryMutex);
    const auto cached = _cachedEntries.find(shaderTypeId);
    if (cached != _cachedEntries.end())
        return cached->second;

    auto entry = std::make_shared<_ShaderInfoEntry>();
    if (const SdrShaderNodeConstPtr shader =
            SdrRegistry::GetInstance().GetShaderNodeByIdentifier(shaderTypeId, shaderTypePriority)) {
        for (const TfToken& name : shader->GetInputNames()) {
            if (const SdrShaderPropertyConstPtr property = shader->GetShaderInput(name))
                _ProcessProperty(*entry, *property);
        }
        for (const TfToken& name : shader->GetOutputNames()) {
            if (const SdrShaderPropertyConstPtr property = shader->GetShaderOutput(name))
                _ProcessProperty(*entry, *property);
        }
    }
    _cachedEntries.emplace(shaderTypeId, entry);
    return entry;
}

void _ShaderInfoEntry::_ProcessProperty(_ShaderInfoEntry& entry, const SdrShaderProperty& property)
{
    const TfToken& vstructName = property.GetVStructMemberOf();
    const TfToken& memberName = property.GetVStructMemberName();
    if (!property.IsVStructMember() || vstructName.IsEmpty() || memberName.IsEmpty())
        return;

    std::shared_ptr<_VstructInfoEntry>& vstruct = entry.vstructs[vstructName];
    if (!vstruct)
        vstruct = std::make_shared<_VstructInfoEntry>();
    const auto addName = [&](const TfToken& name) {
        vstruct->namesByProperty[property.GetName()].push_back(name);
        vstruct->propertyByName[name] = property.GetName();
    };
    addName(memberName);
    const NdrTokenMap& hints = property.GetHints();
    const auto alias = hints.find(_tokens->vstructmemberaliases);
    if (alias != hints.end() && !alias->second.empty())
        addName(TfToken(alias->second));
}

bool HasConnection(const MatfiltNode& node, const TfToken& input)
{
    const auto connections = node.inputConnections.find(input);
    return connections != node.inputConnections.end() && !connections->second.empty();
}

// `resolved` holds the nodes of the upstream chain that led here; it is a
// copy, so a node reached again along another chain is still resolved there
// while a chain that comes back to itself ends.
void _ResolveVstructsForNode(MatfiltNetwork& network, const SdfPath& nodePath, MatfiltNode& node,
                             std::set<SdfPath> resolved, const TfTokenVector& shaderTypePriority)
{
    if (!resolved.insert(nodePath).second) {
        TF_DEBUG(HDQUOREL_VSTRUCTS).Msg("No resovled node name for %s\n", nodePath.GetText());
        return;
    }
    const _ShaderInfoEntryPtr shaderInfo = _ShaderInfoEntry::Get(node.nodeTypeId, shaderTypePriority);
    if (shaderInfo->vstructs.empty()) {
        TF_DEBUG(HDQUOREL_VSTRUCTS).Msg("Node %s has no vstructs\n", node.nodeTypeId.GetText());
        return;
    }

    // A copy: the walk removes and adds inputs.
    const auto inputConnections = node.inputConnections;
    for (const auto& [input, connections] : inputConnections) {
        const auto vstruct = shaderInfo->vstructs.find(input);
        if (vstruct == shaderInfo->vstructs.end())
            continue;
        TF_DEBUG(HDQUOREL_VSTRUCTS).Msg("Found input %s with a vstruct\n", input.GetText());
        if (connections.empty()) {
            TF_DEBUG(HDQUOREL_VSTRUCTS).Msg("Ignoring since no connection\n");
            continue;
        }
        TF_DEBUG(HDQUOREL_VSTRUCTS).Msg("Found upstream vstruct connection\n");

        const MatfiltConnection& upstream = connections.front();
        const auto upstreamNode = network.nodes.find(upstream.upstreamNode);
        if (upstreamNode == network.nodes.end())
            continue;
        const _ShaderInfoEntryPtr upstreamInfo =
            _ShaderInfoEntry::Get(upstreamNode->second.nodeTypeId, shaderTypePriority);
        const auto upstreamVstruct = upstreamInfo->vstructs.find(upstream.upstreamOutputName);
        if (upstreamVstruct == upstreamInfo->vstructs.end())
            continue;

        _ResolveVstructsForNode(network, upstream.upstreamNode, upstreamNode->second, resolved, shaderTypePriority);

        node.inputConnections.erase(input);
        for (const auto& [member, names] : vstruct->second->namesByProperty) {
            if (HasConnection(node, member))
                continue;
            for (const TfToken& name : names) {
                const auto upstreamMember = upstreamVstruct->second->propertyByName.find(name);
                if (upstreamMember == upstreamVstruct->second->propertyByName.end())
                    continue;
                node.inputConnections[member] = {MatfiltConnection{upstream.upstreamNode, upstreamMember->second}};
                TF_DEBUG(HDQUOREL_VSTRUCTS)
                    .Msg("Connected condition-less %s.%s to %s.%s\n", nodePath.GetText(), member.GetText(),
                         upstream.upstreamNode.GetText(), upstreamMember->second.GetText());
                break;
            }
        }
    }
}

} // namespace

void MatfiltResolveVstructs(const SdfPath& networkId, MatfiltNetwork& network,
                            const std::map<TfToken, VtValue>& contextValues,
                            const TfTokenVector& shaderTypePriority,
                            std::vector<std::string>* outputErrorMessages)
{
    (void)networkId;
    (void)contextValues;
    (void)outputErrorMessages;
    for (auto& [path, node] : network.nodes)
        _ResolveVstructsForNode(network, path, node, {}, shaderTypePriority);
}

PXR_NAMESPACE_CLOSE_SCOPE
