/*
 * Blends two type-erased values by finding the listed type that both hold and passing the
 * unwrapped pair to the header's typed overloads, which lerp, slerp or go element by element.
 */
#include "pxr/imaging/hd/timeSampleArray.h"

#include "pxr/base/gf/matrix3d.h"
#include "pxr/base/gf/matrix4d.h"
#include "pxr/base/gf/quatd.h"
#include "pxr/base/gf/quath.h"
#include "pxr/base/gf/vec2d.h"
#include "pxr/base/gf/vec2f.h"
#include "pxr/base/gf/vec2h.h"
#include "pxr/base/gf/vec3d.h"
#include "pxr/base/gf/vec3f.h"
#include "pxr/base/gf/vec3h.h"
#include "pxr/base/gf/vec4d.h"
#include "pxr/base/gf/vec4f.h"
#include "pxr/base/gf/vec4h.h"

PXR_NAMESPACE_OPEN_SCOPE

namespace {

template <class T>
bool _Blend(float alpha, const VtValue& v0, const VtValue& v1, VtValue* result)
{
    if (!v0.IsHolding<T>() || !v1.IsHolding<T>()) {
        return false;
    }
    *result = VtValue(HdResampleNeighbors(alpha, v0.UncheckedGet<T>(), v1.UncheckedGet<T>()));
    return true;
}

template <class... Ts>
bool _BlendAny(float alpha, const VtValue& v0, const VtValue& v1, VtValue* result)
{
    // The fold stops at the first type that matches, so at most one blend runs; false means no
    // listed type fits and result is untouched.
    return (_Blend<Ts>(alpha, v0, v1, result) || ...);
}

} // namespace

VtValue HdResampleNeighbors(float alpha, const VtValue& v0, const VtValue& v1)
{
    // Tested before the list, so that a mismatch is reported and not mistaken for a type that
    // cannot be blended.
    if (v0.GetTypeid() != v1.GetTypeid()) {
        TF_CODING_ERROR("Mismatched sample value types '%s' and '%s'", v0.GetTypeName().c_str(),
                        v1.GetTypeName().c_str());
        return v0;
    }
    // USD's linearly interpolated types; float matrices are not among them.
    VtValue result;
    if (_BlendAny<double, float, GfHalf, GfVec2d, GfVec2f, GfVec2h, GfVec3d, GfVec3f, GfVec3h, GfVec4d, GfVec4f,
                  GfVec4h, GfMatrix3d, GfMatrix4d, GfQuatd, GfQuatf, GfQuath, VtDoubleArray, VtFloatArray,
                  VtHalfArray, VtVec2dArray, VtVec2fArray, VtVec2hArray, VtVec3dArray, VtVec3fArray, VtVec3hArray,
                  VtVec4dArray, VtVec4fArray, VtVec4hArray, VtMatrix3dArray, VtMatrix4dArray, VtQuatdArray,
                  VtQuatfArray, VtQuathArray>(alpha, v0, v1, &result)) {
        return result;
    }
    // Both hold the same unlisted type, such as int: the earlier sample is held whatever alpha is,
    // without an error.
    return v0;
}

PXR_NAMESPACE_CLOSE_SCOPE
