#pragma once

// Reports the renderer's two built-in root nodes to the host's shader
// registry: the material root "quorel_material" and the render-target root
// "quorel_render_target", both under the source type "Quorel". They have no
// file behind them, so discovery lists them as they are.

#include "pxr/pxr.h"
#include "pxr/usd/ndr/discoveryPlugin.h"

PXR_NAMESPACE_OPEN_SCOPE

/// Created by the shader registry when it first runs discovery; stateless.
class NdrQuorelDiscoveryPlugin final : public NdrDiscoveryPlugin {
public:
    NdrQuorelDiscoveryPlugin() = default;
    ~NdrQuorelDiscoveryPlugin() override = default;

    /// The material root, then the render-target root: version 1.0, family
    /// "shader", discovery and source type "Quorel", URI and resolved URI
    /// "<built-in>". The context is not consulted.
    NdrNodeDiscoveryResultVec DiscoverNodes(const Context& context) override;

    /// The one search URI "<built-in>": the nodes live in the renderer.
    const NdrStringVec& GetSearchURIs() const override;
};

PXR_NAMESPACE_CLOSE_SCOPE
