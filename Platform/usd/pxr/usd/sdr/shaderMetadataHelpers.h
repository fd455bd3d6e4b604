#ifndef PXR_USD_SDR_SHADER_METADATA_HELPERS_H
#define PXR_USD_SDR_SHADER_METADATA_HELPERS_H

/// \file sdr/shaderMetadataHelpers.h
/// Reading typed values out of the string metadata that parsers produce.

#include "pxr/pxr.h"
#include "pxr/base/tf/token.h"
#include "pxr/usd/ndr/declare.h"

#include <string>

PXR_NAMESPACE_OPEN_SCOPE

namespace ShaderMetadataHelpers {

/// False when \p key is absent or its value is "0", "false" or "f" (in any
/// case); true otherwise, also for an empty value.
bool IsTruthy(const TfToken &key, const NdrTokenMap &metadata);

/// The value of \p key, or \p defaultValue when it is absent.
std::string StringVal(const TfToken &key, const NdrTokenMap &metadata,
                      const std::string &defaultValue = std::string());

/// The value of \p key as a token, or \p defaultValue when it is absent.
TfToken TokenVal(const TfToken &key, const NdrTokenMap &metadata,
                 const TfToken &defaultValue = TfToken());

/// The "|"-separated values of \p key; empty when it is absent.
NdrStringVec StringVecVal(const TfToken &key, const NdrTokenMap &metadata);
NdrTokenVec TokenVecVal(const TfToken &key, const NdrTokenMap &metadata);

} // namespace ShaderMetadataHelpers

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_USD_SDR_SHADER_METADATA_HELPERS_H
