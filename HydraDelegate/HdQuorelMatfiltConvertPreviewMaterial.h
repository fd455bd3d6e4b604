#pragma once

// A filter that hands a preview-surface material to a renderer that shades
// with a `PxrSurface` node: the preview surface becomes that node's
// parameter block.

#include "HydraDelegate/HdQuorelMatfilt.h"

PXR_NAMESPACE_OPEN_SCOPE

/// Turns the first "UsdPreviewSurface" node in path order into a
/// "UsdPreviewSurfaceParameters" node and adds, beside it as
/// "<name>_PxrSurface" (unless that path is taken), a "PxrSurface" node
/// whose 14 inputs read the parameter block's outputs of the same name plus
/// "Out". The terminals become the one "surface" terminal on that node, so
/// displacement and volume terminals go. Every further preview surface stays
/// as it is and appends "Found multiple UsdPreviewSurface nodes in <path>".
/// A network without a preview surface is not changed. `outputErrorMessages`
/// must not be null: null is a coding error and changes nothing.
void MatfiltConvertPreviewMaterial(const SdfPath& networkId, MatfiltNetwork& network,
                                   const std::map<TfToken, VtValue>& contextValues,
                                   const TfTokenVector& shaderTypePriority,
                                   std::vector<std::string>* outputErrorMessages);

PXR_NAMESPACE_CLOSE_SCOPE
