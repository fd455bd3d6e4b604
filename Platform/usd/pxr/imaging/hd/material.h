#ifndef PXR_IMAGING_HD_MATERIAL_H
#define PXR_IMAGING_HD_MATERIAL_H

/// \file hd/material.h

#include "pxr/pxr.h"
#include "pxr/imaging/hd/api.h"
#include "pxr/imaging/hd/sprim.h"
#include "pxr/base/tf/token.h"
#include "pxr/base/vt/value.h"
#include "pxr/usd/sdf/path.h"

#include <map>
#include <ostream>
#include <vector>

PXR_NAMESPACE_OPEN_SCOPE

/// A material: a network of shader nodes per terminal (surface, ...).
class HdMaterial : public HdSprim {
public:
    enum DirtyBits : HdDirtyBits {
        Clean = 0,
        DirtyParams = 1 << 2,
        DirtyResource = 1 << 3,
        AllDirty = (DirtyParams | DirtyResource)
    };

    HD_API
    ~HdMaterial() override;

protected:
    HD_API
    HdMaterial(const SdfPath& id);

private:
    HdMaterial() = delete;
    HdMaterial(const HdMaterial&) = delete;
    HdMaterial& operator=(const HdMaterial&) = delete;
};

/// A connection: output \p inputName of node \p inputId feeds input
/// \p outputName of node \p outputId.
struct HdMaterialRelationship {
    SdfPath inputId;
    TfToken inputName;
    SdfPath outputId;
    TfToken outputName;
};

HD_API
bool operator==(const HdMaterialRelationship& lhs, const HdMaterialRelationship& rhs);

/// A shader node: its path, shader identifier and parameter values.
struct HdMaterialNode {
    SdfPath path;
    TfToken identifier;
    std::map<TfToken, VtValue> parameters;
};

HD_API
bool operator==(const HdMaterialNode& lhs, const HdMaterialNode& rhs);

/// The nodes of one terminal, in order (the terminal node last), their
/// connections and the primvars they read.
struct HdMaterialNetwork {
    std::vector<HdMaterialRelationship> relationships;
    std::vector<HdMaterialNode> nodes;
    TfTokenVector primvars;
};

/// A material's networks by terminal name.
struct HdMaterialNetworkMap {
    std::map<TfToken, HdMaterialNetwork> map;
    std::vector<SdfPath> terminals;
};

/// An upstream node and its output.
struct HdMaterialConnection2 {
    SdfPath upstreamNode;
    TfToken upstreamOutputName;

    bool operator==(const HdMaterialConnection2& rhs) const
    {
        return upstreamNode == rhs.upstreamNode && upstreamOutputName == rhs.upstreamOutputName;
    }
};

/// A node of a material network with its incoming connections by input.
struct HdMaterialNode2 {
    TfToken nodeTypeId;
    std::map<TfToken, VtValue> parameters;
    std::map<TfToken, std::vector<HdMaterialConnection2>> inputConnections;
};

/// A whole material as one graph: nodes by path and the terminals' nodes.
struct HdMaterialNetwork2 {
    std::map<SdfPath, HdMaterialNode2> nodes;
    std::map<TfToken, HdMaterialConnection2> terminals;
    TfTokenVector primvars;

    bool operator==(const HdMaterialNetwork2& rhs) const
    {
        return nodes == rhs.nodes && terminals == rhs.terminals && primvars == rhs.primvars;
    }
};

/// Joins the networks of \p hdNetworkMap into one graph. Each terminal
/// points at the last node of its network; a node shared by networks
/// appears once with its connections merged; connections into unknown nodes
/// are dropped. \p isVolume, when given, tells whether a volume terminal
/// has nodes.
HD_API
HdMaterialNetwork2 HdConvertToHdMaterialNetwork2(const HdMaterialNetworkMap& hdNetworkMap,
                                                 bool* isVolume = nullptr);

HD_API
std::ostream& operator<<(std::ostream& out, const HdMaterialNetwork& pv);
HD_API
bool operator==(const HdMaterialNetwork& lhs, const HdMaterialNetwork& rhs);
HD_API
bool operator!=(const HdMaterialNetwork& lhs, const HdMaterialNetwork& rhs);
HD_API
std::ostream& operator<<(std::ostream& out, const HdMaterialNetworkMap& pv);
HD_API
bool operator==(const HdMaterialNetworkMap& lhs, const HdMaterialNetworkMap& rhs);
HD_API
bool operator!=(const HdMaterialNetworkMap& lhs, const HdMaterialNetworkMap& rhs);
HD_API
std::ostream& operator<<(std::ostream& out, const HdMaterialNode2& pv);
HD_API
bool operator==(const HdMaterialNode2& lhs, const HdMaterialNode2& rhs);
HD_API
bool operator!=(const HdMaterialNode2& lhs, const HdMaterialNode2& rhs);

PXR_NAMESPACE_CLOSE_SCOPE

#endif
