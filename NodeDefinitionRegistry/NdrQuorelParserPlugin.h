#pragma once

// Turns the renderer's discovered root nodes into shader nodes. The nodes
// carry no properties: the host learns that they exist, not their inputs.

#include "pxr/pxr.h"
#include "pxr/usd/ndr/parserPlugin.h"

PXR_NAMESPACE_OPEN_SCOPE

/// Created by the shader registry with the registry; stateless.
class NdrQuorelParserPlugin final : public NdrParserPlugin {
public:
    NdrQuorelParserPlugin() = default;
    ~NdrQuorelParserPlugin() override = default;

    /// A new shader node with the result's identifier, version, name and
    /// family, its discovery type as context, its source type, and its URI
    /// as definition and implementation URI; no properties, metadata or
    /// source code. The registry only hands over results of type "Quorel".
    NdrNodeUniquePtr Parse(const NdrNodeDiscoveryResult& discoveryResult) override;

    /// "Quorel".
    const NdrTokenVec& GetDiscoveryTypes() const override;

    /// "Quorel".
    const TfToken& GetSourceType() const override;
};

PXR_NAMESPACE_CLOSE_SCOPE
