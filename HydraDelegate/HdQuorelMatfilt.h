#pragma once

// The exported material-network filters work on a network held as plain,
// mutable maps: nodes by path with their parameters and incoming
// connections, and terminals by name. A caller converts Hydra's network map
// once and runs a chain of filters over the result; nothing in the delegate
// calls them. The filters themselves are declared in
// HdQuorelMatfiltResolveVstructs.h and HdQuorelMatfiltConvertPreviewMaterial.h.

#include "pxr/pxr.h"
#include "pxr/imaging/hd/material.h"
#include "pxr/base/tf/token.h"
#include "pxr/base/vt/value.h"
#include "pxr/usd/sdf/path.h"

#include <map>
#include <string>
#include <vector>

PXR_NAMESPACE_OPEN_SCOPE

/// An upstream node and the name of the output that feeds.
struct MatfiltConnection {
    SdfPath upstreamNode;
    TfToken upstreamOutputName;

    bool operator==(const MatfiltConnection& rhs) const
    {
        return upstreamNode == rhs.upstreamNode && upstreamOutputName == rhs.upstreamOutputName;
    }
    bool operator!=(const MatfiltConnection& rhs) const { return !(*this == rhs); }
};

/// A shader node: its type id, its parameter values and, per input, the
/// connections that feed it.
struct MatfiltNode {
    TfToken nodeTypeId;
    std::map<TfToken, VtValue> parameters;
    std::map<TfToken, std::vector<MatfiltConnection>> inputConnections;

    bool operator==(const MatfiltNode& rhs) const
    {
        return nodeTypeId == rhs.nodeTypeId && parameters == rhs.parameters &&
               inputConnections == rhs.inputConnections;
    }
    bool operator!=(const MatfiltNode& rhs) const { return !(*this == rhs); }
};

/// A material as one graph: nodes by path and the terminals' connections.
struct MatfiltNetwork {
    std::map<SdfPath, MatfiltNode> nodes;
    std::map<TfToken, MatfiltConnection> terminals;

    bool operator==(const MatfiltNetwork& rhs) const
    {
        return nodes == rhs.nodes && terminals == rhs.terminals;
    }
    bool operator!=(const MatfiltNetwork& rhs) const { return !(*this == rhs); }
};

/// A filter: changes `network` (the material at `networkId`) in place, may
/// read the context values and ask the shader registry under the source-type
/// priority, and appends what it could not do to `outputErrorMessages`.
using MatfiltFilterFnc = void (*)(const SdfPath& networkId, MatfiltNetwork& network,
                                  const std::map<TfToken, VtValue>& contextValues,
                                  const TfTokenVector& shaderTypePriority,
                                  std::vector<std::string>* outputErrorMessages);
using MatfiltFilterChain = std::vector<MatfiltFilterFnc>;

/// Adds the networks of `hdNetworkMap` to `*result`, in terminal order. A
/// network without nodes is skipped. Each node's type id and parameters are
/// (re)set from the latest network holding its path; its connections gather
/// those of every network, each once; a connection into a node that no
/// network holds is dropped. Each terminal points at its network's last node
/// with an empty output name. Returns true; false for a null `result`, a
/// coding error.
bool MatfiltConvertFromHdMaterialNetworkMap(const HdMaterialNetworkMap& hdNetworkMap, MatfiltNetwork* result);

/// Runs the filters of `filterChain` in order, each with the same arguments;
/// a null entry is a coding error and is skipped.
void MatfiltExecFilterChain(const MatfiltFilterChain& filterChain, const SdfPath& networkId,
                            MatfiltNetwork& network, const std::map<TfToken, VtValue>& contextValues,
                            const TfTokenVector& shaderTypePriority,
                            std::vector<std::string>* outputErrorMessages);

PXR_NAMESPACE_CLOSE_SCOPE
