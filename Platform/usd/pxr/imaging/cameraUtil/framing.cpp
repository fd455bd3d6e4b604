/*
 * Relates a camera's image to pixels through a display window, a data window and a pixel aspect
 * ratio. Both computing methods take width times pixel aspect over height as the display aspect
 * and leave the conforming to CameraUtilConformedWindow. One returns a rectangle in pixels, the
 * other a projection matrix.
 */
#include "pxr/imaging/cameraUtil/framing.h"

#include "pxr/base/gf/matrix4d.h"

PXR_NAMESPACE_OPEN_SCOPE

CameraUtilFraming::CameraUtilFraming() : pixelAspectRatio(1.0f) {}

CameraUtilFraming::CameraUtilFraming(const GfRange2f& displayWindow, const GfRect2i& dataWindow,
                                     float pixelAspectRatio)
    : displayWindow(displayWindow), dataWindow(dataWindow), pixelAspectRatio(pixelAspectRatio)
{
}

// The maximum of a GfRect2i is its last pixel, but that of the display window is an edge, hence
// the + 1: pixels 0 to 1919 give the range 0 to 1920.
CameraUtilFraming::CameraUtilFraming(const GfRect2i& dataWindow)
    : displayWindow(GfVec2f(dataWindow.GetMinX(), dataWindow.GetMinY()),
                    GfVec2f(dataWindow.GetMaxX() + 1, dataWindow.GetMaxY() + 1)),
      dataWindow(dataWindow), pixelAspectRatio(1.0f)
{
}

bool CameraUtilFraming::IsValid() const
{
    // A range whose minimum equals its maximum is not empty to GfRange2f, so the sizes are tested
    // too.
    return !displayWindow.IsEmpty() && displayWindow.GetSize()[0] > 0 && displayWindow.GetSize()[1] > 0
        && dataWindow.IsValid();
}

bool CameraUtilFraming::operator==(const CameraUtilFraming& other) const
{
    return displayWindow == other.displayWindow && dataWindow == other.dataWindow
        && pixelAspectRatio == other.pixelAspectRatio;
}

bool CameraUtilFraming::operator!=(const CameraUtilFraming& other) const
{
    return !(*this == other);
}

GfRange2f CameraUtilFraming::ComputeFilmbackWindow(float cameraAspectRatio,
                                                   CameraUtilConformWindowPolicy windowPolicy) const
{
    // The filmback changes the other way round from the frustum: where the
    // frustum grows to fill the display window, the filmback shrinks in it.
    const GfVec2f size = displayWindow.GetSize();
    if (size[1] == 0.0f || pixelAspectRatio == 0.0f) {
        return displayWindow;
    }
    const double displayAspect = double(size[0]) * pixelAspectRatio / size[1];
    CameraUtilConformWindowPolicy inverse = windowPolicy;
    if (windowPolicy == CameraUtilFit) {
        inverse = CameraUtilCrop;
    } else if (windowPolicy == CameraUtilCrop) {
        inverse = CameraUtilFit;
    }
    // With a 1920 by 1080 window at the origin, square pixels, a 4:3 camera and CameraUtilFit,
    // cropping turns (1.778, 1) into (1.333, 1), so the filmback is 1440 pixels wide, from x = 240
    // to 1680.
    const GfVec2d film = CameraUtilConformedWindow(GfVec2d(displayAspect, 1.0), inverse, cameraAspectRatio);
    const GfVec2f half(float(film[0] / displayAspect * size[0] * 0.5), float(film[1] * size[1] * 0.5));
    const GfVec2f center = (displayWindow.GetMin() + displayWindow.GetMax()) * 0.5f;
    return GfRange2f(center - half, center + half);
}

GfMatrix4d CameraUtilFraming::ApplyToProjectionMatrix(const GfMatrix4d& projectionMatrix,
                                                      CameraUtilConformWindowPolicy windowPolicy) const
{
    const GfVec2f size = displayWindow.GetSize();
    // Keeps the divisors size, hx and hy above zero.
    if (size[0] <= 0.0f || size[1] <= 0.0f || dataWindow.IsEmpty()) {
        return projectionMatrix;
    }
    const double displayAspect = double(size[0]) * pixelAspectRatio / size[1];
    const GfMatrix4d conformed = CameraUtilConformedWindow(projectionMatrix, windowPolicy, displayAspect);

    // Where the data window lies in the display window's normalized device
    // coordinates (y up), and the map that makes it span [-1, 1].
    const double x0 = 2.0 * (dataWindow.GetMinX() - displayWindow.GetMin()[0]) / size[0] - 1.0;
    const double x1 = 2.0 * (dataWindow.GetMaxX() + 1 - displayWindow.GetMin()[0]) / size[0] - 1.0;
    // The bottom pixel row has the largest y, so GetMaxY gives the lower bound y0.
    const double y0 = 1.0 - 2.0 * (dataWindow.GetMaxY() + 1 - displayWindow.GetMin()[1]) / size[1];
    const double y1 = 1.0 - 2.0 * (dataWindow.GetMinY() - displayWindow.GetMin()[1]) / size[1];
    const double hx = (x1 - x0) * 0.5;
    const double hy = (y1 - y0) * 0.5;
    // Data pixels 960 to 1919 of a display window spanning 0 to 1920 give x0 = 0 and x1 = 1, so x
    // is scaled by 2 and shifted by -1. Gf matrices act on row vectors, so the product applies
    // conformed first.
    GfMatrix4d toData(1.0);
    toData[0][0] = 1.0 / hx;
    toData[1][1] = 1.0 / hy;
    toData[3][0] = -(x0 + x1) * 0.5 / hx;
    toData[3][1] = -(y0 + y1) * 0.5 / hy;
    // Clip-space w is column 3, so the shift is carried by the w row.
    GfMatrix4d result = conformed * toData;
    return result;
}

PXR_NAMESPACE_CLOSE_SCOPE
