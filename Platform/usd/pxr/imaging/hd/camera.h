/*
 * Holds the state of a camera prim as plain members that Sync fills from a scene delegate and the
 * getters hand out. The tokens name the parameters to ask for; those spelled with a colon carry a
 * separate identifier, since a colon cannot appear in a C++ name. Dirty bits split the state into
 * four groups so that Sync can skip what has not changed. The projection matrix is computed on
 * request from the stored values and is not cached.
 */
#ifndef PXR_IMAGING_HD_CAMERA_H
#define PXR_IMAGING_HD_CAMERA_H

/// \file hd/camera.h

#include "pxr/pxr.h"
#include "pxr/imaging/hd/api.h"
#include "pxr/imaging/hd/sprim.h"
#include "pxr/imaging/hd/version.h"
#include "pxr/imaging/cameraUtil/conformWindow.h"
#include "pxr/base/gf/matrix4d.h"
#include "pxr/base/gf/range1f.h"
#include "pxr/base/gf/vec2f.h"
#include "pxr/base/gf/vec4d.h"
#include "pxr/base/tf/staticTokens.h"

#include <vector>

PXR_NAMESPACE_OPEN_SCOPE

/// The camera parameters a scene delegate answers in GetCameraParamValue.
/// Lengths are in world units; projection is an HdCamera::Projection.
#define HD_CAMERA_TOKENS \
    (projection) (horizontalAperture) (verticalAperture) (horizontalApertureOffset) \
    (verticalApertureOffset) (focalLength) (clippingRange) (clipPlanes) \
    (fStop) (focusDistance) (focusOn) (dofAspect) \
    ((splitDiopterCount, "splitDiopter:count")) \
    ((splitDiopterAngle, "splitDiopter:angle")) \
    ((splitDiopterOffset1, "splitDiopter:offset1")) \
    ((splitDiopterWidth1, "splitDiopter:width1")) \
    ((splitDiopterFocusDistance1, "splitDiopter:focusDistance1")) \
    ((splitDiopterOffset2, "splitDiopter:offset2")) \
    ((splitDiopterWidth2, "splitDiopter:width2")) \
    ((splitDiopterFocusDistance2, "splitDiopter:focusDistance2")) \
    (shutterOpen) (shutterClose) (exposure) \
    (windowPolicy) \
    (standard) (fisheye) \
    ((lensDistortionType, "lensDistortion:type")) \
    ((lensDistortionK1, "lensDistortion:k1")) \
    ((lensDistortionK2, "lensDistortion:k2")) \
    ((lensDistortionCenter, "lensDistortion:center")) \
    ((lensDistortionAnaSq, "lensDistortion:anaSq")) \
    ((lensDistortionAsym, "lensDistortion:asym")) \
    ((lensDistortionScale, "lensDistortion:scale")) \
    ((lensDistortionIor, "lensDistortion:ior"))

TF_DECLARE_PUBLIC_TOKENS(HdCameraTokens, HD_API, HD_CAMERA_TOKENS);

/// A camera. Its Sync reads the parameters above and the transform from
/// the scene delegate; subclasses read more and call it.
class HdCamera : public HdSprim {
public:
    using ClipPlanesVector = std::vector<GfVec4d>;

    HD_API
    HdCamera(const SdfPath& id);
    HD_API
    ~HdCamera() override;

    // Each bit selects one group for Sync to read. The four together make 1 + 2 + 4 + 8 = 15, so a
    // subclass that needs more bits has to start at 1 << 4 and return a wider initial mask.
    enum DirtyBits : HdDirtyBits {
        Clean = 0,
        DirtyTransform = 1 << 0,
        DirtyParams = 1 << 1,
        DirtyClipPlanes = 1 << 2,
        DirtyWindowPolicy = 1 << 3,
        AllDirty = (DirtyTransform | DirtyParams | DirtyClipPlanes | DirtyWindowPolicy)
    };

    // The delegate's projection value has to hold this enum type. ComputeProjectionMatrix treats
    // anything other than Perspective as orthographic.
    enum Projection {
        Perspective = 0,
        Orthographic
    };

    /// Reads what the bits name (a parameter of another type than expected
    /// keeps its value) and leaves the prim clean.
    HD_API
    void Sync(HdSceneDelegate* sceneDelegate, HdRenderParam* renderParam, HdDirtyBits* dirtyBits) override;
    /// AllDirty.
    HD_API
    HdDirtyBits GetInitialDirtyBitsMask() const override;

    // This and the getters below return what the last Sync stored; changes in the scene show up
    // after the next one. Those that return a reference point into the camera and see later
    // updates.
    const GfMatrix4d& GetTransform() const { return _transform; }
    Projection GetProjection() const { return _projection; }
    float GetHorizontalAperture() const { return _horizontalAperture; }
    float GetVerticalAperture() const { return _verticalAperture; }
    float GetHorizontalApertureOffset() const { return _horizontalApertureOffset; }
    float GetVerticalApertureOffset() const { return _verticalApertureOffset; }
    // A perspective projection divides the apertures by this length, so both must use the same
    // unit: 36 over 50 and 3.6 over 5 give the same matrix.
    float GetFocalLength() const { return _focalLength; }
    // Its minimum and maximum are the near and far distances of the projection, measured along the
    // viewing direction.
    const GfRange1f& GetClippingRange() const { return _clippingRange; }
    // These planes play no part in ComputeProjectionMatrix; a renderer has to apply them
    // separately.
    const std::vector<GfVec4d>& GetClipPlanes() const { return _clipPlanes; }
    float GetFStop() const { return _fStop; }
    float GetFocusDistance() const { return _focusDistance; }
    bool GetFocusOn() const { return _focusOn; }
    float GetDofAspect() const { return _dofAspect; }
    int GetSplitDiopterCount() const { return _splitDiopterCount; }
    float GetSplitDiopterAngle() const { return _splitDiopterAngle; }
    float GetSplitDiopterOffset1() const { return _splitDiopterOffset1; }
    float GetSplitDiopterWidth1() const { return _splitDiopterWidth1; }
    float GetSplitDiopterFocusDistance1() const { return _splitDiopterFocusDistance1; }
    float GetSplitDiopterOffset2() const { return _splitDiopterOffset2; }
    float GetSplitDiopterWidth2() const { return _splitDiopterWidth2; }
    float GetSplitDiopterFocusDistance2() const { return _splitDiopterFocusDistance2; }
    double GetShutterOpen() const { return _shutterOpen; }
    double GetShutterClose() const { return _shutterClose; }
    float GetExposure() const { return _exposure; }
    // Starts as the standard token; standard and fisheye in the token list are values for this
    // parameter and not parameter names.
    TfToken GetLensDistortionType() const { return _lensDistortionType; }
    float GetLensDistortionK1() const { return _lensDistortionK1; }
    float GetLensDistortionK2() const { return _lensDistortionK2; }
    const GfVec2f& GetLensDistortionCenter() const { return _lensDistortionCenter; }
    float GetLensDistortionAnaSq() const { return _lensDistortionAnaSq; }
    const GfVec2f& GetLensDistortionAsym() const { return _lensDistortionAsym; }
    float GetLensDistortionScale() const { return _lensDistortionScale; }
    float GetLensDistortionIor() const { return _lensDistortionIor; }
    /// CameraUtilFit unless the scene says otherwise.
    const CameraUtilConformWindowPolicy& GetWindowPolicy() const { return _windowPolicy; }

    /// The projection (row-vector convention, camera looking down -z) of
    /// the apertures, offsets, focal length and clipping range.
    HD_API
    GfMatrix4d ComputeProjectionMatrix() const;

protected:
    // The members are protected so that a subclass can fill or adjust them in its own Sync. The
    // transform starts as the identity.
    GfMatrix4d _transform;
    Projection _projection;
    float _horizontalAperture;
    float _verticalAperture;
    float _horizontalApertureOffset;
    float _verticalApertureOffset;
    float _focalLength;
    // Default constructed, which for a GfRange1f is an empty range, so its limits mean nothing
    // until a clipping range has been read.
    GfRange1f _clippingRange;
    // Empty by default, and refreshed under DirtyClipPlanes, apart from the clipping range above,
    // which belongs to DirtyParams.
    std::vector<GfVec4d> _clipPlanes;

    float _fStop;
    float _focusDistance;
    bool _focusOn;
    // Starts at 1, unlike the neighbouring lens values, which start at zero or false.
    float _dofAspect;
    int _splitDiopterCount;
    float _splitDiopterAngle;
    float _splitDiopterOffset1;
    float _splitDiopterWidth1;
    float _splitDiopterFocusDistance1;
    float _splitDiopterOffset2;
    float _splitDiopterWidth2;
    float _splitDiopterFocusDistance2;

    // Both shutter times start at 0, an interval of no length.
    double _shutterOpen;
    double _shutterClose;

    float _exposure;

    TfToken _lensDistortionType;
    float _lensDistortionK1;
    float _lensDistortionK2;
    GfVec2f _lensDistortionCenter;
    // This and the distortion scale start at 1, while the other numeric distortion values start at
    // 0.
    float _lensDistortionAnaSq;
    GfVec2f _lensDistortionAsym;
    float _lensDistortionScale;
    float _lensDistortionIor;

    // Has a dirty bit of its own. ComputeProjectionMatrix does not apply it, so fitting the window
    // to an image's aspect ratio is left to the caller.
    CameraUtilConformWindowPolicy _windowPolicy;
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif
