#pragma once

// Small builders for material networks written out in the tests.

#include "HydraDelegate/HdQuorelMatfilt.h"

#include <map>
#include <string>
#include <vector>

PXR_NAMESPACE_OPEN_SCOPE

using MatfiltContextValues = std::map<TfToken, VtValue>;
using MatfiltInputs = std::map<TfToken, std::vector<MatfiltConnection>>;

/// Output `output` of the node at `path`.
inline MatfiltConnection From(const char* path, const char* output)
{
    return MatfiltConnection{SdfPath(path), TfToken(output)};
}

inline MatfiltNode Node(const char* type, MatfiltInputs inputs = {}, std::map<TfToken, VtValue> parameters = {})
{
    return MatfiltNode{TfToken(type), std::move(parameters), std::move(inputs)};
}

/// Runs one filter as a chain of its own, under the source type of the test
/// shaders; returns the errors it appended.
inline std::vector<std::string> RunFilter(MatfiltFilterFnc filter, MatfiltNetwork& network,
                                          const char* networkId = "/Mat")
{
    std::vector<std::string> errors;
    MatfiltExecFilterChain({filter}, SdfPath(networkId), network, MatfiltContextValues(),
                           {TfToken("matfiltTest")}, &errors);
    return errors;
}

PXR_NAMESPACE_CLOSE_SCOPE
