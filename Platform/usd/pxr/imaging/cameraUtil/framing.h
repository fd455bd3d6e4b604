#ifndef PXR_IMAGING_CAMERA_UTIL_FRAMING_H
#define PXR_IMAGING_CAMERA_UTIL_FRAMING_H

/// \file cameraUtil/framing.h

#include "pxr/pxr.h"
#include "pxr/imaging/cameraUtil/conformWindow.h"
#include "pxr/base/gf/range2f.h"
#include "pxr/base/gf/rect2i.h"

PXR_NAMESPACE_OPEN_SCOPE

/// Which pixels show the camera: the display window (the pixels the
/// filmback is conformed to) and the data window (the pixels rendered),
/// both in pixel coordinates with y pointing down, and the pixel aspect.
class CameraUtilFraming final {
public:
    /// An invalid framing (empty windows).
    CameraUtilFraming();
    CameraUtilFraming(const GfRange2f& displayWindow, const GfRect2i& dataWindow, float pixelAspectRatio = 1.0);
    /// Display window equal to \p dataWindow, square pixels.
    explicit CameraUtilFraming(const GfRect2i& dataWindow);

    /// Whether both windows are non-empty.
    bool IsValid() const;

    bool operator==(const CameraUtilFraming& other) const;
    bool operator!=(const CameraUtilFraming& other) const;

    /// The part of the display window the filmback covers, for a camera
    /// of aspect \p cameraAspectRatio conformed with \p windowPolicy.
    GfRange2f ComputeFilmbackWindow(float cameraAspectRatio, CameraUtilConformWindowPolicy windowPolicy) const;

    /// \p projectionMatrix conformed to the display window, then restricted
    /// to the data window (which a rasteriser then uses as its viewport).
    GfMatrix4d ApplyToProjectionMatrix(const GfMatrix4d& projectionMatrix,
                                       CameraUtilConformWindowPolicy windowPolicy) const;

    GfRange2f displayWindow;
    GfRect2i dataWindow;
    float pixelAspectRatio;
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif
