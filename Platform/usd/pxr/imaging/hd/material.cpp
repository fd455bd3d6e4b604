/*
 * Compares and prints material networks and converts the form with one network per terminal into a
 * single graph. The comparisons build on each other, from relationships and nodes up to whole
 * maps. The conversion visits the networks in terminal name order and merges them by node path, so
 * nodes that several terminals use end up as one.
 */
#include "pxr/imaging/hd/material.h"

#include "pxr/imaging/hd/tokens.h"

#include <algorithm>

PXR_NAMESPACE_OPEN_SCOPE

HdMaterial::HdMaterial(const SdfPath& id) : HdSprim(id) {}
HdMaterial::~HdMaterial() = default;

bool operator==(const HdMaterialRelationship& lhs, const HdMaterialRelationship& rhs)
{
    return lhs.outputId == rhs.outputId && lhs.outputName == rhs.outputName && lhs.inputId == rhs.inputId
        && lhs.inputName == rhs.inputName;
}

bool operator==(const HdMaterialNode& lhs, const HdMaterialNode& rhs)
{
    return lhs.path == rhs.path && lhs.identifier == rhs.identifier && lhs.parameters == rhs.parameters;
}

bool operator==(const HdMaterialNetwork& lhs, const HdMaterialNetwork& rhs)
{
    // Vectors compare element by element, so the same nodes in another order make the networks
    // unequal.
    return lhs.relationships == rhs.relationships && lhs.nodes == rhs.nodes && lhs.primvars == rhs.primvars;
}

bool operator!=(const HdMaterialNetwork& lhs, const HdMaterialNetwork& rhs)
{
    return !(lhs == rhs);
}

// Prints paths and identifiers only, such as " /M/Tex(Texture) /M/Surf(Surface)"; networks that
// differ in parameters or connections can print alike.
std::ostream& operator<<(std::ostream& out, const HdMaterialNetwork& pv)
{
    for (const HdMaterialNode& node : pv.nodes) {
        out << " " << node.path << "(" << node.identifier << ")";
    }
    return out;
}

bool operator==(const HdMaterialNetworkMap& lhs, const HdMaterialNetworkMap& rhs)
{
    return lhs.map == rhs.map && lhs.terminals == rhs.terminals;
}

bool operator!=(const HdMaterialNetworkMap& lhs, const HdMaterialNetworkMap& rhs)
{
    return !(lhs == rhs);
}

std::ostream& operator<<(std::ostream& out, const HdMaterialNetworkMap& pv)
{
    for (const auto& entry : pv.map) {
        out << entry.first << ":" << entry.second << ";";
    }
    return out;
}

bool operator==(const HdMaterialNode2& lhs, const HdMaterialNode2& rhs)
{
    return lhs.nodeTypeId == rhs.nodeTypeId && lhs.parameters == rhs.parameters
        && lhs.inputConnections == rhs.inputConnections;
}

bool operator!=(const HdMaterialNode2& lhs, const HdMaterialNode2& rhs)
{
    return !(lhs == rhs);
}

std::ostream& operator<<(std::ostream& out, const HdMaterialNode2& pv)
{
    return out << pv.nodeTypeId;
}

// For a surface network with nodes /Tex, /Surf and a relationship from /Tex output rgb to /Surf
// input color, the result has both nodes, the surface terminal at /Surf, and {/Tex, rgb} under
// input color of /Surf.
HdMaterialNetwork2 HdConvertToHdMaterialNetwork2(const HdMaterialNetworkMap& hdNetworkMap, bool* isVolume)
{
    HdMaterialNetwork2 result;
    if (isVolume) {
        *isVolume = false;
    }
    for (const auto& entry : hdNetworkMap.map) {
        const TfToken& terminalName = entry.first;
        const HdMaterialNetwork& network = entry.second;
        // Needed before nodes.back() below, and it keeps an empty volume network from setting
        // isVolume.
        if (network.nodes.empty()) {
            continue;
        }
        if (isVolume && terminalName == HdMaterialTerminalTokens->volume) {
            *isVolume = true;
        }
        // A node shared by several terminals is written again with the same values.
        for (const HdMaterialNode& node : network.nodes) {
            // Reuses an existing entry and leaves its inputConnections alone, so connections
            // merged from an earlier network survive.
            HdMaterialNode2& node2 = result.nodes[node.path];
            node2.nodeTypeId = node.identifier;
            node2.parameters = node.parameters;
        }
        result.terminals[terminalName].upstreamNode = network.nodes.back().path;

        for (const HdMaterialRelationship& rel : network.relationships) {
            // Uses find because operator[] would add an empty node for an unknown path.
            const auto downstream = result.nodes.find(rel.outputId);
            if (downstream == result.nodes.end()) {
                continue;
            }
            std::vector<HdMaterialConnection2>& connections = downstream->second.inputConnections[rel.outputName];
            const HdMaterialConnection2 connection{rel.inputId, rel.inputName};
            // Networks that share nodes can repeat the same relationship; the search keeps one
            // copy and preserves the order of arrival.
            if (std::find(connections.begin(), connections.end(), connection) == connections.end()) {
                connections.push_back(connection);
            }
        }
        result.primvars = network.primvars;
    }
    return result;
}

PXR_NAMESPACE_CLOSE_SCOPE
