/*
 * Forward-declares the shader node and property classes and names the raw, owning and container
 * types built on them, so headers can pass these around without the full class definitions.
 */
#ifndef PXR_USD_SDR_DECLARE_H
#define PXR_USD_SDR_DECLARE_H

/// \file sdr/declare.h
/// The names of the shader flavour of the node definition registry.

#include "pxr/pxr.h"
#include "pxr/base/tf/token.h"
#include "pxr/usd/ndr/declare.h"

#include <memory>
#include <unordered_map>
#include <vector>

PXR_NAMESPACE_OPEN_SCOPE

class SdrShaderNode;
class SdrShaderProperty;

typedef SdrShaderNode *SdrShaderNodePtr;
typedef const SdrShaderNode *SdrShaderNodeConstPtr;
// Code that destroys one of these needs the full SdrShaderNode definition, not just this header.
typedef std::unique_ptr<SdrShaderNode> SdrShaderNodeUniquePtr;
typedef std::vector<SdrShaderNodeConstPtr> SdrShaderNodePtrVec;

typedef SdrShaderProperty *SdrShaderPropertyPtr;
typedef const SdrShaderProperty *SdrShaderPropertyConstPtr;
typedef std::unique_ptr<SdrShaderProperty> SdrShaderPropertyUniquePtr;
// Holds raw pointers and owns nothing: the properties must outlive the map.
typedef std::unordered_map<TfToken, SdrShaderPropertyConstPtr,
                           TfToken::HashFunctor>
    SdrPropertyMap;

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_USD_SDR_DECLARE_H
