#include "pxr/imaging/hd/timeSampleArray.h"

#include "pxr/base/gf/matrix3d.h"
#include "pxr/base/gf/matrix3f.h"
#include "pxr/base/gf/matrix4d.h"
#include "pxr/base/gf/matrix4f.h"
#include "pxr/base/gf/vec2d.h"
#include "pxr/base/gf/vec2f.h"
#include "pxr/base/gf/vec3d.h"
#include "pxr/base/gf/vec3f.h"
#include "pxr/base/gf/vec4d.h"
#include "pxr/base/gf/vec4f.h"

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
    return (_Blend<Ts>(alpha, v0, v1, result) || ...);
}

} // namespace

VtValue HdResampleNeighbors(float alpha, const VtValue& v0, const VtValue& v1)
{
    VtValue result;
    if (_BlendAny<float, double, GfHalf, GfVec2f, GfVec2d, GfVec3f, GfVec3d, GfVec4f, GfVec4d, GfMatrix3f,
                  GfMatrix3d, GfMatrix4f, GfMatrix4d, GfQuatf, GfQuatd, GfQuath, VtFloatArray, VtDoubleArray,
                  VtVec2fArray, VtVec2dArray, VtVec3fArray, VtVec3dArray, VtVec4fArray, VtVec4dArray,
                  VtMatrix4fArray, VtMatrix4dArray, VtQuatfArray, VtQuatdArray, VtQuathArray>(alpha, v0, v1,
                                                                                             &result)) {
        return result;
    }
    return alpha < 1.0f ? v0 : v1;
}

PXR_NAMESPACE_CLOSE_SCOPE
