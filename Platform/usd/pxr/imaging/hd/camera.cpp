/*
 * Pulls camera state from the scene delegate into members and turns part of it into a projection
 * matrix. Sync looks at the dirty bits and queries the groups they name; an empty answer leaves
 * the member as it was, so the constructor's defaults hold until the scene supplies a value.
 * ComputeProjectionMatrix works from the members alone, so it reflects the last Sync.
 */
#include "pxr/imaging/hd/camera.h"

#include "pxr/imaging/hd/sceneDelegate.h"

PXR_NAMESPACE_OPEN_SCOPE

TF_DEFINE_PUBLIC_TOKENS(HdCameraTokens, HD_CAMERA_TOKENS);

namespace {

// Sets \p target from the camera parameter unless it is empty. As in Hydra, a
// value of another type posts a coding error and sets T().
template <class T>
void _Read(HdSceneDelegate* delegate, const SdfPath& id, const TfToken& name, T* target)
{
    // T is deduced from the target member, so the member's declared type decides what type the
    // delegate has to put in the value.
    const VtValue value = delegate->GetCameraParamValue(id, name);
    if (!value.IsEmpty()) {
        *target = value.Get<T>();
    }
}

} // namespace

// Both apertures start at zero, so ComputeProjectionMatrix gives the identity until they have been
// read.
HdCamera::HdCamera(const SdfPath& id)
    : HdSprim(id), _transform(1.0), _projection(Perspective), _horizontalAperture(0.0f),
      _verticalAperture(0.0f), _horizontalApertureOffset(0.0f), _verticalApertureOffset(0.0f),
      _focalLength(0.0f), _fStop(0.0f), _focusDistance(0.0f),
      _focusOn(false), _dofAspect(1.0f), _splitDiopterCount(0), _splitDiopterAngle(0.0f),
      _splitDiopterOffset1(0.0f), _splitDiopterWidth1(0.0f), _splitDiopterFocusDistance1(0.0f),
      _splitDiopterOffset2(0.0f), _splitDiopterWidth2(0.0f), _splitDiopterFocusDistance2(0.0f),
      _shutterOpen(0.0), _shutterClose(0.0), _exposure(0.0f), _lensDistortionType(HdCameraTokens->standard),
      _lensDistortionK1(0.0f), _lensDistortionK2(0.0f), _lensDistortionCenter(0.0f, 0.0f),
      _lensDistortionAnaSq(1.0f), _lensDistortionAsym(0.0f, 0.0f), _lensDistortionScale(1.0f),
      _lensDistortionIor(0.0f), _windowPolicy(CameraUtilFit)
{
}

HdCamera::~HdCamera() = default;

// The bits are overwritten with Clean at the end, so a subclass with bits of its own must look at
// them before it calls this method.
void HdCamera::Sync(HdSceneDelegate* sceneDelegate, HdRenderParam*, HdDirtyBits* dirtyBits)
{
    if (!sceneDelegate) {
        TF_CODING_ERROR("Camera <%s> synced without a scene delegate", GetId().GetText());
        // The dirty bits are left untouched on this path, so the state is still due at the next
        // Sync.
        return;
    }
    const SdfPath& id = GetId();
    const HdDirtyBits bits = *dirtyBits;
    const auto& t = *HdCameraTokens;

    if (bits & DirtyTransform) {
        // The transform has its own delegate call and is assigned directly, without the test for
        // an empty value that _Read makes.
        _transform = sceneDelegate->GetTransform(id);
    }
    if (bits & DirtyParams) {
        // One bit covers this whole group, so a change to a single parameter queries all of them
        // again.
        _Read(sceneDelegate, id, t.projection, &_projection);
        _Read(sceneDelegate, id, t.horizontalAperture, &_horizontalAperture);
        _Read(sceneDelegate, id, t.verticalAperture, &_verticalAperture);
        _Read(sceneDelegate, id, t.horizontalApertureOffset, &_horizontalApertureOffset);
        _Read(sceneDelegate, id, t.verticalApertureOffset, &_verticalApertureOffset);
        _Read(sceneDelegate, id, t.focalLength, &_focalLength);
        _Read(sceneDelegate, id, t.clippingRange, &_clippingRange);
        _Read(sceneDelegate, id, t.fStop, &_fStop);
        _Read(sceneDelegate, id, t.focusDistance, &_focusDistance);
        _Read(sceneDelegate, id, t.focusOn, &_focusOn);
        _Read(sceneDelegate, id, t.dofAspect, &_dofAspect);
        _Read(sceneDelegate, id, t.splitDiopterCount, &_splitDiopterCount);
        _Read(sceneDelegate, id, t.splitDiopterAngle, &_splitDiopterAngle);
        _Read(sceneDelegate, id, t.splitDiopterOffset1, &_splitDiopterOffset1);
        _Read(sceneDelegate, id, t.splitDiopterWidth1, &_splitDiopterWidth1);
        _Read(sceneDelegate, id, t.splitDiopterFocusDistance1, &_splitDiopterFocusDistance1);
        _Read(sceneDelegate, id, t.splitDiopterOffset2, &_splitDiopterOffset2);
        _Read(sceneDelegate, id, t.splitDiopterWidth2, &_splitDiopterWidth2);
        _Read(sceneDelegate, id, t.splitDiopterFocusDistance2, &_splitDiopterFocusDistance2);
        _Read(sceneDelegate, id, t.shutterOpen, &_shutterOpen);
        _Read(sceneDelegate, id, t.shutterClose, &_shutterClose);
        _Read(sceneDelegate, id, t.exposure, &_exposure);
        _Read(sceneDelegate, id, t.lensDistortionType, &_lensDistortionType);
        _Read(sceneDelegate, id, t.lensDistortionK1, &_lensDistortionK1);
        _Read(sceneDelegate, id, t.lensDistortionK2, &_lensDistortionK2);
        _Read(sceneDelegate, id, t.lensDistortionCenter, &_lensDistortionCenter);
        _Read(sceneDelegate, id, t.lensDistortionAnaSq, &_lensDistortionAnaSq);
        _Read(sceneDelegate, id, t.lensDistortionAsym, &_lensDistortionAsym);
        _Read(sceneDelegate, id, t.lensDistortionScale, &_lensDistortionScale);
        _Read(sceneDelegate, id, t.lensDistortionIor, &_lensDistortionIor);
    }
    if (bits & DirtyWindowPolicy) {
        _Read(sceneDelegate, id, t.windowPolicy, &_windowPolicy);
    }
    if (bits & DirtyClipPlanes) {
        // An empty value keeps the old planes; to remove them the delegate has to answer with an
        // empty vector.
        _Read(sceneDelegate, id, t.clipPlanes, &_clipPlanes);
    }
    *dirtyBits = Clean;
}

HdDirtyBits HdCamera::GetInitialDirtyBitsMask() const
{
    return AllDirty;
}

GfMatrix4d HdCamera::ComputeProjectionMatrix() const
{
    const double n = _clippingRange.GetMin();
    const double f = _clippingRange.GetMax();
    // The window: on the plane at distance 1 for a perspective camera, in
    // world units for an orthographic one.
    const double scale = (_projection == Perspective && _focalLength != 0.0f) ? 1.0 / _focalLength : 1.0;
    // An aperture of 36 with focal length 50 and no offset gives a scale of 0.02 and a window from
    // -0.36 to 0.36. A perspective camera with focal length 0 uses a scale of 1, which avoids the
    // division by zero.
    const double l = (_horizontalApertureOffset - 0.5 * _horizontalAperture) * scale;
    const double r = (_horizontalApertureOffset + 0.5 * _horizontalAperture) * scale;
    const double b = (_verticalApertureOffset - 0.5 * _verticalAperture) * scale;
    const double t = (_verticalApertureOffset + 0.5 * _verticalAperture) * scale;
    // Each of these differences is a divisor below, so a window or depth range without extent
    // yields the identity instead of infinities.
    if (r == l || t == b || f == n) {
        return GfMatrix4d(1.0);
    }
    GfMatrix4d m(0.0);
    // Maps the window's width onto -1 to 1: the 0.72 wide window above gives 2 / 0.72, about 2.78.
    m[0][0] = 2.0 / (r - l);
    m[1][1] = 2.0 / (t - b);
    if (_projection == Perspective) {
        // The offset terms sit in the z row so that they are scaled by depth; after the divide by
        // w an off-centre window is centred again.
        m[2][0] = (r + l) / (r - l);
        m[2][1] = (t + b) / (t - b);
        // Together with the -2nf term this sends the near plane to -1 and the far plane to 1. With
        // n = 1 and f = 100, z = -1 gives 1.02 - 2.02 = -1 and w = 1.
        m[2][2] = -(f + n) / (f - n);
        m[2][3] = -1.0;
        m[3][2] = -2.0 * n * f / (f - n);
    } else {
        m[2][2] = -2.0 / (f - n);
        // Without a perspective divide the offsets are plain translations, which the row-vector
        // convention keeps in the last row.
        m[3][0] = -(r + l) / (r - l);
        m[3][1] = -(t + b) / (t - b);
        m[3][2] = -(f + n) / (f - n);
        m[3][3] = 1.0;
    }
    return m;
}

PXR_NAMESPACE_CLOSE_SCOPE
