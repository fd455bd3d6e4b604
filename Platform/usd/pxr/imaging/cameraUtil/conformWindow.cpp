#include "pxr/imaging/cameraUtil/conformWindow.h"

#include "pxr/base/gf/matrix4d.h"
#include "pxr/base/gf/range2d.h"
#include "pxr/base/gf/vec2d.h"
#include "pxr/base/gf/vec4d.h"
#include "pxr/base/tf/enum.h"
#include "pxr/base/tf/registryManager.h"

#include <cmath>

PXR_NAMESPACE_OPEN_SCOPE

TF_REGISTRY_FUNCTION(TfEnum)
{
    TF_ADD_ENUM_NAME(CameraUtilMatchVertically, "MatchVertically");
    TF_ADD_ENUM_NAME(CameraUtilMatchHorizontally, "MatchHorizontally");
    TF_ADD_ENUM_NAME(CameraUtilFit, "Fit");
    TF_ADD_ENUM_NAME(CameraUtilCrop, "Crop");
    TF_ADD_ENUM_NAME(CameraUtilDontConform, "DontConform");
}

namespace {

// A degenerate window or aspect must not turn into inf or nan: a zero
// height counts as a square window, and a zero target aspect keeps the
// width as the new height.
double
_AspectOf(double width, double height)
{
    return height != 0.0 ? width / height : 1.0;
}

double
_HeightFor(double width, double targetAspect)
{
    return targetAspect != 0.0 ? width / targetAspect : width;
}

// Fit and crop come down to matching one side; which one depends on whether
// the window is wider or narrower than the target.
CameraUtilConformWindowPolicy
_SideToMatch(double width, double height, CameraUtilConformWindowPolicy policy,
             double targetAspect)
{
    if (policy == CameraUtilMatchVertically ||
        policy == CameraUtilMatchHorizontally) {
        return policy;
    }
    const bool wider = _AspectOf(width, height) > targetAspect;
    // Fitting a wider window keeps its width; cropping it keeps its height.
    return (policy == CameraUtilFit) == wider ? CameraUtilMatchHorizontally
                                              : CameraUtilMatchVertically;
}

// -1 for a negative value, else 1 (a mirrored axis stays mirrored).
double
_Sign(double value)
{
    return value < 0.0 ? -1.0 : 1.0;
}

} // namespace

GfVec2d
CameraUtilConformedWindow(const GfVec2d &window,
                          CameraUtilConformWindowPolicy policy,
                          double targetAspect)
{
    if (policy == CameraUtilDontConform) {
        return window;
    }
    if (_SideToMatch(window[0], window[1], policy, targetAspect) ==
        CameraUtilMatchHorizontally) {
        return GfVec2d(window[0], _HeightFor(window[0], targetAspect));
    }
    return GfVec2d(window[1] * targetAspect, window[1]);
}

GfRange2d
CameraUtilConformedWindow(const GfRange2d &window,
                          CameraUtilConformWindowPolicy policy,
                          double targetAspect)
{
    if (policy == CameraUtilDontConform) {
        return window;
    }
    const GfVec2d size = window.GetSize();
    const GfVec2d centre = (window.GetMin() + window.GetMax()) / 2.0;
    // The matched side keeps its bounds; the other is resized about the centre.
    if (_SideToMatch(size[0], size[1], policy, targetAspect) ==
        CameraUtilMatchHorizontally) {
        const double height = _HeightFor(size[0], targetAspect);
        return GfRange2d(GfVec2d(window.GetMin()[0], centre[1] - height / 2.0),
                         GfVec2d(window.GetMax()[0], centre[1] + height / 2.0));
    }
    const double width = size[1] * targetAspect;
    return GfRange2d(GfVec2d(centre[0] - width / 2.0, window.GetMin()[1]),
                     GfVec2d(centre[0] + width / 2.0, window.GetMax()[1]));
}

GfVec4d
CameraUtilConformedWindow(const GfVec4d &window,
                          CameraUtilConformWindowPolicy policy,
                          double targetAspect)
{
    const GfRange2d conformed = CameraUtilConformedWindow(
        GfRange2d(GfVec2d(window[0], window[2]), GfVec2d(window[1], window[3])),
        policy, targetAspect);
    return GfVec4d(conformed.GetMin()[0], conformed.GetMax()[0],
                   conformed.GetMin()[1], conformed.GetMax()[1]);
}

GfMatrix4d
CameraUtilConformedWindow(const GfMatrix4d &projectionMatrix,
                          CameraUtilConformWindowPolicy policy,
                          double targetAspect)
{
    if (policy == CameraUtilDontConform) {
        return projectionMatrix;
    }
    // The x and y scales of a projection are inversely proportional to the
    // window's width and height, so (|sy|, |sx|) has the window's aspect.
    const double sx = projectionMatrix[0][0];
    const double sy = projectionMatrix[1][1];
    const double width = std::fabs(sy);
    const double height = std::fabs(sx);
    GfMatrix4d result(projectionMatrix);
    if (_SideToMatch(width, height, policy, targetAspect) ==
        CameraUtilMatchHorizontally) {
        const double newSy = _Sign(sy) * height * targetAspect;
        const double scale = sy != 0.0 ? newSy / sy : newSy;
        result[1][1] = newSy;
        // The off-centre terms (perspective and orthographic) scale along.
        result[2][1] *= scale;
        result[3][1] *= scale;
    } else {
        const double newSx = _Sign(sx) * _HeightFor(width, targetAspect);
        const double scale = sx != 0.0 ? newSx / sx : newSx;
        result[0][0] = newSx;
        result[2][0] *= scale;
        result[3][0] *= scale;
    }
    return result;
}

PXR_NAMESPACE_CLOSE_SCOPE
