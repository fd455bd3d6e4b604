/*
 * Narrows the results of NdrRegistry lookups to shader nodes. Each lookup here forwards its
 * arguments to the base-class method of matching name, then passes the result through one of two
 * file-local helpers. A single result of another kind becomes null, while a list loses such
 * entries and may come back shorter or empty. The one registry object is reached through
 * GetInstance.
 */
#include "pxr/usd/sdr/registry.h"

PXR_NAMESPACE_OPEN_SCOPE

namespace {

SdrShaderNodeConstPtr
_AsShaderNode(NdrNodeConstPtr node)
{
    // A null node stays null, so a failed lookup and a node of another kind look the same to the
    // caller.
    return dynamic_cast<SdrShaderNodeConstPtr>(node);
}

SdrShaderNodePtrVec
_AsShaderNodes(const NdrNodeConstPtrVec &nodes)
{
    SdrShaderNodePtrVec shaderNodes;
    shaderNodes.reserve(nodes.size());
    for (const NdrNodeConstPtr node : nodes) {
        // Nodes that fail the cast are dropped, so the result holds no nulls and keeps the order
        // of the input.
        if (const SdrShaderNodeConstPtr shaderNode = _AsShaderNode(node)) {
            shaderNodes.push_back(shaderNode);
        }
    }
    return shaderNodes;
}

// The registry is made on first use and never destroyed: plug-ins it holds
// may live in libraries that are unloaded before static destruction ends.
class _SdrRegistryInstance : public SdrRegistry
{
public:
    _SdrRegistryInstance() = default;
};

} // namespace

SdrRegistry &
SdrRegistry::GetInstance()
{
    // Initialization of a local static runs once even when several threads make the first call
    // together; the others wait for it.
    static SdrRegistry *const instance = new _SdrRegistryInstance;
    return *instance;
}

SdrRegistry::SdrRegistry() = default;

SdrRegistry::~SdrRegistry() = default;

SdrShaderNodeConstPtr
SdrRegistry::GetShaderNodeByIdentifier(const NdrIdentifier &identifier,
                                       const NdrTokenVec &typePriority)
{
    // The base class picks one node before the cast, and a failed cast does not make it try the
    // next candidate.
    return _AsShaderNode(GetNodeByIdentifier(identifier, typePriority));
}

SdrShaderNodeConstPtr
SdrRegistry::GetShaderNodeByIdentifierAndType(const NdrIdentifier &identifier,
                                              const TfToken &nodeType)
{
    return _AsShaderNode(GetNodeByIdentifierAndType(identifier, nodeType));
}

SdrShaderNodeConstPtr
SdrRegistry::GetShaderNodeByName(const std::string &name,
                                 const NdrTokenVec &typePriority,
                                 NdrVersionFilter filter)
{
    return _AsShaderNode(GetNodeByName(name, typePriority, filter));
}

SdrShaderNodeConstPtr
SdrRegistry::GetShaderNodeByNameAndType(const std::string &name,
                                        const TfToken &nodeType,
                                        NdrVersionFilter filter)
{
    return _AsShaderNode(GetNodeByNameAndType(name, nodeType, filter));
}

SdrShaderNodePtrVec
SdrRegistry::GetShaderNodesByIdentifier(const NdrIdentifier &identifier)
{
    return _AsShaderNodes(GetNodesByIdentifier(identifier));
}

SdrShaderNodePtrVec
SdrRegistry::GetShaderNodesByName(const std::string &name,
                                  NdrVersionFilter filter)
{
    return _AsShaderNodes(GetNodesByName(name, filter));
}

SdrShaderNodePtrVec
SdrRegistry::GetShaderNodesByFamily(const TfToken &family,
                                    NdrVersionFilter filter)
{
    return _AsShaderNodes(GetNodesByFamily(family, filter));
}

PXR_NAMESPACE_CLOSE_SCOPE
