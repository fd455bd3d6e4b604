/*
 * Merges Hydra's networks, one per terminal, into a single graph keyed by node path, and runs a
 * list of filter functions over such a graph. The filters share one mutable network, so each sees
 * what those before it changed, and the order of the chain matters.
 */
#include "HydraDelegate/HdQuorelMatfilt.h"

#include "pxr/base/tf/diagnostic.h"

#include <algorithm>

PXR_NAMESPACE_OPEN_SCOPE

bool MatfiltConvertFromHdMaterialNetworkMap(const HdMaterialNetworkMap& hdNetworkMap, MatfiltNetwork* result)
{
    if (!result) {
        TF_CODING_ERROR("MatfiltConvertFromHdMaterialNetworkMap: no result network");
        return false;
    }
    for (const auto& [terminalName, hdNetwork] : hdNetworkMap.map) {
        if (hdNetwork.nodes.empty())
            continue;
        // A node shared by several networks keeps the connections the
        // earlier ones gave it.
        for (const HdMaterialNode& hdNode : hdNetwork.nodes) {
            MatfiltNode& node = result->nodes[hdNode.path];
            node.nodeTypeId = hdNode.identifier;
            node.parameters = hdNode.parameters;
        }
        // Hydra lists a network's terminal node last, which is why the last node is taken.
        // `back()` is valid because empty networks were skipped.
        result->terminals[terminalName] = MatfiltConnection{hdNetwork.nodes.back().path, TfToken()};
        // Hydra names the upstream end "input" and the downstream end "output".
        for (const HdMaterialRelationship& relationship : hdNetwork.relationships) {
            // The lookup covers every node merged so far, not just this network's. `find` is used
            // because indexing would create an empty node for an unknown path.
            const auto downstream = result->nodes.find(relationship.outputId);
            if (downstream == result->nodes.end())
                continue;
            std::vector<MatfiltConnection>& connections = downstream->second.inputConnections[relationship.outputName];
            const MatfiltConnection connection{relationship.inputId, relationship.inputName};
            // A shared node brings the same relationship with each network. Comparing path and
            // output name keeps one copy, in the order of first arrival.
            if (std::find(connections.begin(), connections.end(), connection) == connections.end())
                connections.push_back(connection);
        }
    }
    return true;
}

void MatfiltExecFilterChain(const MatfiltFilterChain& filterChain, const SdfPath& networkId,
                            MatfiltNetwork& network, const std::map<TfToken, VtValue>& contextValues,
                            const TfTokenVector& shaderTypePriority,
                            std::vector<std::string>* outputErrorMessages)
{
    // A filter returns nothing, so a problem in one does not stop the chain.
    for (const MatfiltFilterFnc filter : filterChain) {
        if (!filter) {
            TF_CODING_ERROR("MatfiltExecFilterChain: null filter in the chain for <%s>", networkId.GetText());
            continue;
        }
        filter(networkId, network, contextValues, shaderTypePriority, outputErrorMessages);
    }
}

PXR_NAMESPACE_CLOSE_SCOPE
