#ifndef PXR_IMAGING_CAMERA_UTIL_CONFORM_WINDOW_H
#define PXR_IMAGING_CAMERA_UTIL_CONFORM_WINDOW_H

/// \file cameraUtil/conformWindow.h
/// Fitting a camera window to the aspect ratio of the image it renders into.

#include "pxr/pxr.h"

PXR_NAMESPACE_OPEN_SCOPE

class GfVec2d;
class GfVec4d;
class GfMatrix4d;
class GfRange2d;

/// How a window is brought to a target aspect ratio (width / height). The
/// numbering is USD's and is stored by hosts and plug-ins as a plain int.
enum CameraUtilConformWindowPolicy {
    /// Keep the height, change the width.
    CameraUtilMatchVertically,
    /// Keep the width, change the height.
    CameraUtilMatchHorizontally,
    /// Grow one side so that the whole original window stays visible.
    CameraUtilFit,
    /// Shrink one side so that the window is filled, cutting off the rest.
    CameraUtilCrop,
    /// Leave the window as it is (the image may be stretched).
    CameraUtilDontConform
};

/// \p window conformed to \p targetAspect by \p policy, about its centre.
GfRange2d CameraUtilConformedWindow(const GfRange2d &window,
                                    CameraUtilConformWindowPolicy policy,
                                    double targetAspect);

/// \p window given as (left, right, bottom, top), conformed about its centre.
GfVec4d CameraUtilConformedWindow(const GfVec4d &window,
                                  CameraUtilConformWindowPolicy policy,
                                  double targetAspect);

/// \p window given as (width, height), conformed.
GfVec2d CameraUtilConformedWindow(const GfVec2d &window,
                                  CameraUtilConformWindowPolicy policy,
                                  double targetAspect);

/// \p projectionMatrix with its frustum conformed to \p targetAspect. The
/// signs of the scale entries (a mirrored image) and the off-centre shift
/// of an asymmetric frustum are kept.
GfMatrix4d CameraUtilConformedWindow(const GfMatrix4d &projectionMatrix,
                                     CameraUtilConformWindowPolicy policy,
                                     double targetAspect);

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_IMAGING_CAMERA_UTIL_CONFORM_WINDOW_H
