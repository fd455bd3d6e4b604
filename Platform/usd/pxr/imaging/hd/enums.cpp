/*
 * Registers the interpolation names with TfEnum, so values can be turned into text and back;
 * HdInterpolationCount is left out because it is no real mode.
 */
#include "pxr/imaging/hd/enums.h"

#include "pxr/base/tf/enum.h"
#include "pxr/base/tf/registryManager.h"

PXR_NAMESPACE_OPEN_SCOPE

// Diagnostics print interpolations by these names, as USD's do.
TF_REGISTRY_FUNCTION(TfEnum)
{
    TF_ADD_ENUM_NAME(HdInterpolationConstant);
    TF_ADD_ENUM_NAME(HdInterpolationUniform);
    TF_ADD_ENUM_NAME(HdInterpolationVarying);
    TF_ADD_ENUM_NAME(HdInterpolationVertex);
    TF_ADD_ENUM_NAME(HdInterpolationFaceVarying);
    TF_ADD_ENUM_NAME(HdInterpolationInstance);
}

PXR_NAMESPACE_CLOSE_SCOPE
