#include "pxr/imaging/hd/types.h"

#include "pxr/base/gf/matrix3d.h"
#include "pxr/base/gf/matrix3f.h"
#include "pxr/base/gf/matrix4d.h"
#include "pxr/base/gf/matrix4f.h"
#include "pxr/base/gf/vec2d.h"
#include "pxr/base/gf/vec2f.h"
#include "pxr/base/gf/vec2h.h"
#include "pxr/base/gf/vec2i.h"
#include "pxr/base/gf/vec3d.h"
#include "pxr/base/gf/vec3f.h"
#include "pxr/base/gf/vec3h.h"
#include "pxr/base/gf/vec3i.h"
#include "pxr/base/gf/vec4d.h"
#include "pxr/base/gf/vec4f.h"
#include "pxr/base/gf/vec4h.h"
#include "pxr/base/gf/vec4i.h"
#include "pxr/base/vt/array.h"
#include "pxr/base/tf/diagnostic.h"

#include <cstdint>

PXR_NAMESPACE_OPEN_SCOPE

namespace {

// Tries T and VtArray<T> for one HdType; the caller chains the types.
template <class T>
bool _Match(const VtValue& value, HdType type, HdTupleType* tuple, const void** data)
{
    if (value.IsHolding<T>()) {
        *tuple = {type, 1};
        *data = &value.UncheckedGet<T>();
        return true;
    }
    if (value.IsHolding<VtArray<T>>()) {
        const VtArray<T>& array = value.UncheckedGet<VtArray<T>>();
        *tuple = {type, array.size()};
        *data = array.cdata();
        return true;
    }
    return false;
}

void _Inspect(const VtValue& value, HdTupleType* tuple, const void** data)
{
    *tuple = {HdTypeInvalid, 0};
    *data = nullptr;
    _Match<bool>(value, HdTypeBool, tuple, data) || _Match<uint8_t>(value, HdTypeUInt8, tuple, data)
        || _Match<uint16_t>(value, HdTypeUInt16, tuple, data) || _Match<int8_t>(value, HdTypeInt8, tuple, data)
        || _Match<int16_t>(value, HdTypeInt16, tuple, data) || _Match<int32_t>(value, HdTypeInt32, tuple, data)
        || _Match<GfVec2i>(value, HdTypeInt32Vec2, tuple, data) || _Match<GfVec3i>(value, HdTypeInt32Vec3, tuple, data)
        || _Match<GfVec4i>(value, HdTypeInt32Vec4, tuple, data) || _Match<uint32_t>(value, HdTypeUInt32, tuple, data)
        || _Match<float>(value, HdTypeFloat, tuple, data) || _Match<GfVec2f>(value, HdTypeFloatVec2, tuple, data)
        || _Match<GfVec3f>(value, HdTypeFloatVec3, tuple, data) || _Match<GfVec4f>(value, HdTypeFloatVec4, tuple, data)
        || _Match<GfMatrix3f>(value, HdTypeFloatMat3, tuple, data)
        || _Match<GfMatrix4f>(value, HdTypeFloatMat4, tuple, data) || _Match<double>(value, HdTypeDouble, tuple, data)
        || _Match<GfVec2d>(value, HdTypeDoubleVec2, tuple, data) || _Match<GfVec3d>(value, HdTypeDoubleVec3, tuple, data)
        || _Match<GfVec4d>(value, HdTypeDoubleVec4, tuple, data)
        || _Match<GfMatrix3d>(value, HdTypeDoubleMat3, tuple, data)
        || _Match<GfMatrix4d>(value, HdTypeDoubleMat4, tuple, data)
        || _Match<GfHalf>(value, HdTypeHalfFloat, tuple, data) || _Match<GfVec2h>(value, HdTypeHalfFloatVec2, tuple, data)
        || _Match<GfVec3h>(value, HdTypeHalfFloatVec3, tuple, data)
        || _Match<GfVec4h>(value, HdTypeHalfFloatVec4, tuple, data);
}

struct _FormatInfo {
    HdFormat component;
    size_t count;
    size_t bytes;
};

// Indexed by HdFormat.
const _FormatInfo _formats[HdFormatCount] = {
    {HdFormatUNorm8, 1, 1},  {HdFormatUNorm8, 2, 2},  {HdFormatUNorm8, 3, 3},  {HdFormatUNorm8, 4, 4},
    {HdFormatSNorm8, 1, 1},  {HdFormatSNorm8, 2, 2},  {HdFormatSNorm8, 3, 3},  {HdFormatSNorm8, 4, 4},
    {HdFormatFloat16, 1, 2}, {HdFormatFloat16, 2, 4}, {HdFormatFloat16, 3, 6}, {HdFormatFloat16, 4, 8},
    {HdFormatFloat32, 1, 4}, {HdFormatFloat32, 2, 8}, {HdFormatFloat32, 3, 12}, {HdFormatFloat32, 4, 16},
    {HdFormatInt16, 1, 2},   {HdFormatInt16, 2, 4},   {HdFormatInt16, 3, 6},   {HdFormatInt16, 4, 8},
    {HdFormatUInt16, 1, 2},  {HdFormatUInt16, 2, 4},  {HdFormatUInt16, 3, 6},  {HdFormatUInt16, 4, 8},
    {HdFormatInt32, 1, 4},   {HdFormatInt32, 2, 8},   {HdFormatInt32, 3, 12},  {HdFormatInt32, 4, 16},
    {HdFormatFloat32UInt8, 1, 8},
};

bool _ValidFormat(HdFormat f)
{
    return f > HdFormatInvalid && f < HdFormatCount;
}

} // namespace

const void* HdGetValueData(const VtValue& value)
{
    HdTupleType tuple;
    const void* data;
    _Inspect(value, &tuple, &data);
    return data;
}

HdTupleType HdGetValueTupleType(const VtValue& value)
{
    HdTupleType tuple;
    const void* data;
    _Inspect(value, &tuple, &data);
    return tuple;
}

HdType HdGetComponentType(HdType t)
{
    switch (t) {
    case HdTypeInt32Vec2:
    case HdTypeInt32Vec3:
    case HdTypeInt32Vec4:
        return HdTypeInt32;
    case HdTypeUInt32Vec2:
    case HdTypeUInt32Vec3:
    case HdTypeUInt32Vec4:
        return HdTypeUInt32;
    case HdTypeFloatVec2:
    case HdTypeFloatVec3:
    case HdTypeFloatVec4:
    case HdTypeFloatMat3:
    case HdTypeFloatMat4:
        return HdTypeFloat;
    case HdTypeDoubleVec2:
    case HdTypeDoubleVec3:
    case HdTypeDoubleVec4:
    case HdTypeDoubleMat3:
    case HdTypeDoubleMat4:
        return HdTypeDouble;
    case HdTypeHalfFloatVec2:
    case HdTypeHalfFloatVec3:
    case HdTypeHalfFloatVec4:
        return HdTypeHalfFloat;
    default:
        return t;
    }
}

size_t HdGetComponentCount(HdType t)
{
    switch (t) {
    case HdTypeInvalid:
        return 0;
    case HdTypeInt32Vec2:
    case HdTypeUInt32Vec2:
    case HdTypeFloatVec2:
    case HdTypeDoubleVec2:
    case HdTypeHalfFloatVec2:
        return 2;
    case HdTypeInt32Vec3:
    case HdTypeUInt32Vec3:
    case HdTypeFloatVec3:
    case HdTypeDoubleVec3:
    case HdTypeHalfFloatVec3:
        return 3;
    case HdTypeInt32Vec4:
    case HdTypeUInt32Vec4:
    case HdTypeFloatVec4:
    case HdTypeDoubleVec4:
    case HdTypeHalfFloatVec4:
        return 4;
    case HdTypeFloatMat3:
    case HdTypeDoubleMat3:
        return 9;
    case HdTypeFloatMat4:
    case HdTypeDoubleMat4:
        return 16;
    default:
        return 1;
    }
}

size_t HdDataSizeOfType(HdType t)
{
    switch (HdGetComponentType(t)) {
    case HdTypeInvalid:
        return 0;
    case HdTypeBool:
    case HdTypeUInt8:
    case HdTypeInt8:
        return HdGetComponentCount(t) * 1;
    case HdTypeUInt16:
    case HdTypeInt16:
    case HdTypeHalfFloat:
        return HdGetComponentCount(t) * 2;
    case HdTypeInt32:
    case HdTypeUInt32:
    case HdTypeFloat:
    case HdTypeInt32_2_10_10_10_REV:
        return HdGetComponentCount(t) * 4;
    case HdTypeDouble:
        return HdGetComponentCount(t) * 8;
    default:
        TF_CODING_ERROR("Unhandled HdType %d", int(t));
        return 0;
    }
}

size_t HdDataSizeOfTupleType(HdTupleType tupleType)
{
    return HdDataSizeOfType(tupleType.type) * tupleType.count;
}

HdFormat HdGetComponentFormat(HdFormat f)
{
    return _ValidFormat(f) ? _formats[f].component : HdFormatInvalid;
}

size_t HdGetComponentCount(HdFormat f)
{
    return _ValidFormat(f) ? _formats[f].count : 0;
}

size_t HdDataSizeOfFormat(HdFormat f)
{
    return _ValidFormat(f) ? _formats[f].bytes : 0;
}

PXR_NAMESPACE_CLOSE_SCOPE
