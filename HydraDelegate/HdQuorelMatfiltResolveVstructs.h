#pragma once

// A filter that resolves virtual-struct ("vstruct") connections: a vstruct
// input fed by an upstream vstruct output becomes one connection per member,
// matched by the member names (and aliases, the "vstructmemberaliases" hint)
// that the shader registry's property metadata gives both shaders.

#include "HydraDelegate/HdQuorelMatfilt.h"

PXR_NAMESPACE_OPEN_SCOPE

/// For each node in path order, replaces every vstruct input whose first
/// connection comes from a vstruct output of a node in the network: the
/// upstream node is resolved first, the vstruct input is removed, and each
/// member of it that has no connection of its own is connected to the
/// upstream member known by the same member name or alias. An upstream chain
/// that comes back to a node it passed stops there. The shaders' vstructs are
/// looked up in the shader registry under `shaderTypePriority` and cached per
/// shader type for the life of the library (the first lookup of a type
/// decides). The context value "enableVstructConditions" has no effect: no
/// member carries a condition. Writes no errors; its trace lines go to the
/// HDQUOREL_VSTRUCTS debug code. Safe to call from several threads on
/// different networks.
void MatfiltResolveVstructs(const SdfPath& networkId, MatfiltNetwork& network,
                            const std::map<TfToken, VtValue>& contextValues,
                            const TfTokenVector& shaderTypePriority,
                            std::vector<std::string>* outputErrorMessages);

PXR_NAMESPACE_CLOSE_SCOPE
