#ifndef PXR_USD_SDR_REGISTRY_H
#define PXR_USD_SDR_REGISTRY_H

/// \file sdr/registry.h

#include "pxr/pxr.h"
#include "pxr/usd/ndr/declare.h"
#include "pxr/usd/ndr/registry.h"
#include "pxr/usd/sdr/declare.h"
#include "pxr/usd/sdr/shaderNode.h"

#include <string>

PXR_NAMESPACE_OPEN_SCOPE

/// The process's shader node registry: the node definition registry whose
/// nodes are shader nodes. Each lookup is NdrRegistry's, giving the node as
/// an SdrShaderNode (null for a node of another kind).
class SdrRegistry : public NdrRegistry
{
public:
    /// The registry, created (and discovery run) on first use.
    static SdrRegistry &GetInstance();

    SdrShaderNodeConstPtr GetShaderNodeByIdentifier(
        const NdrIdentifier &identifier,
        const NdrTokenVec &typePriority = NdrTokenVec());

    SdrShaderNodeConstPtr GetShaderNodeByIdentifierAndType(
        const NdrIdentifier &identifier, const TfToken &nodeType);

    SdrShaderNodeConstPtr GetShaderNodeByName(
        const std::string &name,
        const NdrTokenVec &typePriority = NdrTokenVec(),
        NdrVersionFilter filter = NdrVersionFilterDefaultOnly);

    SdrShaderNodeConstPtr GetShaderNodeByNameAndType(
        const std::string &name, const TfToken &nodeType,
        NdrVersionFilter filter = NdrVersionFilterDefaultOnly);

    SdrShaderNodePtrVec GetShaderNodesByIdentifier(
        const NdrIdentifier &identifier);

    SdrShaderNodePtrVec GetShaderNodesByName(
        const std::string &name,
        NdrVersionFilter filter = NdrVersionFilterDefaultOnly);

    SdrShaderNodePtrVec GetShaderNodesByFamily(
        const TfToken &family = TfToken(),
        NdrVersionFilter filter = NdrVersionFilterDefaultOnly);

protected:
    SdrRegistry();
    ~SdrRegistry();
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_USD_SDR_REGISTRY_H
