/*
 * Describes values, HdTypes and HdFormats as raw memory: where the bytes start, which component
 * they are made of, how many there are and how large they are. Queries on a VtValue go through one
 * table keyed by the held C++ type, filled on first use and only read afterwards. For an HdType
 * the size is worked out from component width and component count. For an HdFormat it is the
 * reverse: sizes are listed and the component count is divided out of them.
 */
#include "pxr/imaging/hd/types.h"

#include "pxr/base/gf/matrix3d.h"
#include "pxr/base/gf/matrix3f.h"
#include "pxr/base/gf/matrix4d.h"
#include "pxr/base/gf/matrix4f.h"
#include "pxr/base/gf/quatd.h"
#include "pxr/base/gf/quatf.h"
#include "pxr/base/gf/quath.h"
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
#include "pxr/base/tf/enum.h"
#include "pxr/base/tf/registryManager.h"

#include <cstdint>
#include <typeindex>
#include <unordered_map>
#include <utility>

PXR_NAMESPACE_OPEN_SCOPE

TF_REGISTRY_FUNCTION(TfEnum)
{
    // Registration is by hand, one line for each enumerator; a value added to HdType or HdFormat
    // needs its line here before TfEnum can translate between it and its name.
    TF_ADD_ENUM_NAME(HdTypeInvalid);
    TF_ADD_ENUM_NAME(HdTypeBool);
    TF_ADD_ENUM_NAME(HdTypeUInt8);
    TF_ADD_ENUM_NAME(HdTypeUInt16);
    TF_ADD_ENUM_NAME(HdTypeInt8);
    TF_ADD_ENUM_NAME(HdTypeInt16);
    TF_ADD_ENUM_NAME(HdTypeInt32);
    TF_ADD_ENUM_NAME(HdTypeInt32Vec2);
    TF_ADD_ENUM_NAME(HdTypeInt32Vec3);
    TF_ADD_ENUM_NAME(HdTypeInt32Vec4);
    TF_ADD_ENUM_NAME(HdTypeUInt32);
    TF_ADD_ENUM_NAME(HdTypeUInt32Vec2);
    TF_ADD_ENUM_NAME(HdTypeUInt32Vec3);
    TF_ADD_ENUM_NAME(HdTypeUInt32Vec4);
    TF_ADD_ENUM_NAME(HdTypeFloat);
    TF_ADD_ENUM_NAME(HdTypeFloatVec2);
    TF_ADD_ENUM_NAME(HdTypeFloatVec3);
    TF_ADD_ENUM_NAME(HdTypeFloatVec4);
    TF_ADD_ENUM_NAME(HdTypeFloatMat3);
    TF_ADD_ENUM_NAME(HdTypeFloatMat4);
    TF_ADD_ENUM_NAME(HdTypeHalfFloat);
    TF_ADD_ENUM_NAME(HdTypeHalfFloatVec2);
    TF_ADD_ENUM_NAME(HdTypeHalfFloatVec3);
    TF_ADD_ENUM_NAME(HdTypeHalfFloatVec4);
    TF_ADD_ENUM_NAME(HdTypeDouble);
    TF_ADD_ENUM_NAME(HdTypeDoubleVec2);
    TF_ADD_ENUM_NAME(HdTypeDoubleVec3);
    TF_ADD_ENUM_NAME(HdTypeDoubleVec4);
    TF_ADD_ENUM_NAME(HdTypeDoubleMat3);
    TF_ADD_ENUM_NAME(HdTypeDoubleMat4);
    TF_ADD_ENUM_NAME(HdTypeInt32_2_10_10_10_REV);

    TF_ADD_ENUM_NAME(HdFormatInvalid);
    TF_ADD_ENUM_NAME(HdFormatUNorm8);
    TF_ADD_ENUM_NAME(HdFormatUNorm8Vec2);
    TF_ADD_ENUM_NAME(HdFormatUNorm8Vec3);
    TF_ADD_ENUM_NAME(HdFormatUNorm8Vec4);
    TF_ADD_ENUM_NAME(HdFormatSNorm8);
    TF_ADD_ENUM_NAME(HdFormatSNorm8Vec2);
    TF_ADD_ENUM_NAME(HdFormatSNorm8Vec3);
    TF_ADD_ENUM_NAME(HdFormatSNorm8Vec4);
    TF_ADD_ENUM_NAME(HdFormatFloat16);
    TF_ADD_ENUM_NAME(HdFormatFloat16Vec2);
    TF_ADD_ENUM_NAME(HdFormatFloat16Vec3);
    TF_ADD_ENUM_NAME(HdFormatFloat16Vec4);
    TF_ADD_ENUM_NAME(HdFormatFloat32);
    TF_ADD_ENUM_NAME(HdFormatFloat32Vec2);
    TF_ADD_ENUM_NAME(HdFormatFloat32Vec3);
    TF_ADD_ENUM_NAME(HdFormatFloat32Vec4);
    TF_ADD_ENUM_NAME(HdFormatInt16);
    TF_ADD_ENUM_NAME(HdFormatInt16Vec2);
    TF_ADD_ENUM_NAME(HdFormatInt16Vec3);
    TF_ADD_ENUM_NAME(HdFormatInt16Vec4);
    TF_ADD_ENUM_NAME(HdFormatUInt16);
    TF_ADD_ENUM_NAME(HdFormatUInt16Vec2);
    TF_ADD_ENUM_NAME(HdFormatUInt16Vec3);
    TF_ADD_ENUM_NAME(HdFormatUInt16Vec4);
    TF_ADD_ENUM_NAME(HdFormatInt32);
    TF_ADD_ENUM_NAME(HdFormatInt32Vec2);
    TF_ADD_ENUM_NAME(HdFormatInt32Vec3);
    TF_ADD_ENUM_NAME(HdFormatInt32Vec4);
    TF_ADD_ENUM_NAME(HdFormatFloat32UInt8);
}

namespace {

// What Hydra knows of a held type (or of an array's element type): its
// HdType and where the bytes of a value (of an array's first element) are.
struct _KnownType {
    HdType type;
    // A plain function pointer is enough because the lambdas stored here capture nothing. The
    // value passed in must already hold the entry's type, as they read it with UncheckedGet; the
    // table lookup guarantees that.
    const void* (*data)(const VtValue&);
};

template <class T>
std::pair<std::type_index, _KnownType> _Single(HdType type)
{
    // The address is that of the object inside the VtValue, so it must not be used after that
    // value is changed or destroyed.
    return {std::type_index(typeid(T)), {type, [](const VtValue& v) -> const void* { return &v.UncheckedGet<T>(); }}};
}

template <class T>
std::pair<std::type_index, _KnownType> _Array(HdType type)
{
    // Points at the elements, not at the VtArray object that owns them, and can be null for an
    // empty array.
    return {std::type_index(typeid(VtArray<T>)),
            {type, [](const VtValue& v) -> const void* { return v.UncheckedGet<VtArray<T>>().cdata(); }}};
}

// Makes two table entries from one element type, so that the plain and the array form cannot end
// up with different HdTypes.
#define HD_KNOWN_TYPE(T, hdType) _Single<T>(hdType), _Array<T>(hdType)

// Keyed by the held type; arrays by their own type, so one lookup serves both.
const std::unordered_map<std::type_index, _KnownType>& _KnownTypes()
{
    // The mapping is not one to one: GfVec4f and GfQuatf both give HdTypeFloatVec4, so the held
    // C++ type cannot be recovered from the HdType. Types without an entry, such as strings,
    // tokens and 64-bit integers, count as unknown.
    static const std::unordered_map<std::type_index, _KnownType> known = {
        HD_KNOWN_TYPE(GfHalf, HdTypeHalfFloat),
        HD_KNOWN_TYPE(GfMatrix3d, HdTypeDoubleMat3),
        HD_KNOWN_TYPE(GfMatrix3f, HdTypeFloatMat3),
        HD_KNOWN_TYPE(GfMatrix4d, HdTypeDoubleMat4),
        HD_KNOWN_TYPE(GfMatrix4f, HdTypeFloatMat4),
        HD_KNOWN_TYPE(GfVec2d, HdTypeDoubleVec2),
        HD_KNOWN_TYPE(GfVec2f, HdTypeFloatVec2),
        HD_KNOWN_TYPE(GfVec2h, HdTypeHalfFloatVec2),
        HD_KNOWN_TYPE(GfVec2i, HdTypeInt32Vec2),
        HD_KNOWN_TYPE(GfVec3d, HdTypeDoubleVec3),
        HD_KNOWN_TYPE(GfVec3f, HdTypeFloatVec3),
        HD_KNOWN_TYPE(GfVec3h, HdTypeHalfFloatVec3),
        HD_KNOWN_TYPE(GfVec3i, HdTypeInt32Vec3),
        HD_KNOWN_TYPE(GfVec4d, HdTypeDoubleVec4),
        HD_KNOWN_TYPE(GfVec4f, HdTypeFloatVec4),
        HD_KNOWN_TYPE(GfVec4h, HdTypeHalfFloatVec4),
        HD_KNOWN_TYPE(GfVec4i, HdTypeInt32Vec4),
        HD_KNOWN_TYPE(GfQuath, HdTypeHalfFloatVec4),
        HD_KNOWN_TYPE(GfQuatf, HdTypeFloatVec4),
        HD_KNOWN_TYPE(GfQuatd, HdTypeDoubleVec4),
        HD_KNOWN_TYPE(bool, HdTypeBool),
        HD_KNOWN_TYPE(char, HdTypeInt8),
        HD_KNOWN_TYPE(double, HdTypeDouble),
        HD_KNOWN_TYPE(float, HdTypeFloat),
        HD_KNOWN_TYPE(int16_t, HdTypeInt16),
        HD_KNOWN_TYPE(int32_t, HdTypeInt32),
        HD_KNOWN_TYPE(uint16_t, HdTypeUInt16),
        HD_KNOWN_TYPE(uint32_t, HdTypeUInt32),
        HD_KNOWN_TYPE(unsigned char, HdTypeUInt8),
    };
    return known;
}

#undef HD_KNOWN_TYPE

const _KnownType* _Find(const VtValue& value)
{
    const auto& known = _KnownTypes();
    const auto it = known.find(std::type_index(value.GetTypeid()));
    // The pointer may be kept, since the table is static and not modified once built.
    return it == known.end() ? nullptr : &it->second;
}

} // namespace

const void* HdGetValueData(const VtValue& value)
{
    const _KnownType* known = _Find(value);
    // Null covers both an unlisted type and an empty VtValue.
    return known ? known->data(value) : nullptr;
}

HdTupleType HdGetValueTupleType(const VtValue& value)
{
    const _KnownType* known = _Find(value);
    if (!known) {
        // A known but empty array also has count 0 while keeping its type, so callers must test
        // the type, not the count, to detect an unknown value.
        return {HdTypeInvalid, 0};
    }
    // Counts elements, not components: a VtVec3fArray of 10 gives {HdTypeFloatVec3, 10}, a lone
    // GfVec3f gives {HdTypeFloatVec3, 1}.
    return {known->type, value.IsArrayValued() ? value.GetArraySize() : 1};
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
        // Scalars and the packed 2_10_10_10 type are their own component. HdTypeInvalid also
        // passes through unchanged, which HdDataSizeOfType relies on to report it.
        return t;
    }
}

size_t HdGetComponentCount(HdType t)
{
    switch (t) {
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
        // HdTypeInvalid gives 1 as well, like the scalars, so this result does not prove that the
        // type is valid.
        return 1;
    }
}

size_t HdDataSizeOfType(HdType t)
{
    // Switching on the component type leaves only scalar widths to list. HdTypeDoubleMat4 reduces
    // to HdTypeDouble with 16 components, so 16 * 8 = 128 bytes; HdTypeHalfFloatVec3 gives 3 * 2 =
    // 6.
    switch (HdGetComponentType(t)) {
    case HdTypeBool:
        // Hydra stores bools 32 bits wide.
        return HdGetComponentCount(t) * 4;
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
    // The packed type counts as one component, so the whole value takes 4 bytes.
    case HdTypeInt32_2_10_10_10_REV:
        return HdGetComponentCount(t) * 4;
    case HdTypeDouble:
        return HdGetComponentCount(t) * 8;
    default:
        TF_CODING_ERROR("Cannot query size of invalid HdType");
        return 0;
    }
}

size_t HdDataSizeOfTupleType(HdTupleType tupleType)
{
    // For {HdTypeFloatVec3, 10} this is 12 * 10 = 120 bytes. The {HdTypeInvalid, 0} of an unknown
    // value gives 0 but still posts the coding error, so test the type first.
    return HdDataSizeOfType(tupleType.type) * tupleType.count;
}

// The 16-bit integer formats have no size, no component format and one
// component, as in USD: render buffers of them are not allocated.
HdFormat HdGetComponentFormat(HdFormat f)
{
    switch (f) {
    case HdFormatUNorm8:
    case HdFormatUNorm8Vec2:
    case HdFormatUNorm8Vec3:
    case HdFormatUNorm8Vec4:
        return HdFormatUNorm8;
    case HdFormatSNorm8:
    case HdFormatSNorm8Vec2:
    case HdFormatSNorm8Vec3:
    case HdFormatSNorm8Vec4:
        return HdFormatSNorm8;
    case HdFormatFloat16:
    case HdFormatFloat16Vec2:
    case HdFormatFloat16Vec3:
    case HdFormatFloat16Vec4:
        return HdFormatFloat16;
    case HdFormatFloat32:
    case HdFormatFloat32Vec2:
    case HdFormatFloat32Vec3:
    case HdFormatFloat32Vec4:
        return HdFormatFloat32;
    case HdFormatFloat32UInt8:
        // Its own component format, so it counts as one component although it takes 8 bytes.
        return HdFormatFloat32UInt8;
    case HdFormatInt32:
    case HdFormatInt32Vec2:
    case HdFormatInt32Vec3:
    case HdFormatInt32Vec4:
        return HdFormatInt32;
    default:
        return HdFormatInvalid;
    }
}

size_t HdGetComponentCount(HdFormat f)
{
    switch (HdGetComponentFormat(f)) {
    // Must be caught before the division below, where the size 0 of an invalid component format
    // would be the divisor.
    case HdFormatInvalid:
    case HdFormatFloat32UInt8:
        return 1;
    default:
        // HdFormatFloat16Vec3 has 6 bytes and its component 2, which gives 3. This holds only
        // while the listed sizes contain no padding.
        return HdDataSizeOfFormat(f) / HdDataSizeOfFormat(HdGetComponentFormat(f));
    }
}

size_t HdDataSizeOfFormat(HdFormat f)
{
    switch (f) {
    case HdFormatUNorm8:
    case HdFormatSNorm8:
        return 1;
    case HdFormatUNorm8Vec2:
    case HdFormatSNorm8Vec2:
    case HdFormatFloat16:
        return 2;
    case HdFormatUNorm8Vec3:
    case HdFormatSNorm8Vec3:
        return 3;
    case HdFormatUNorm8Vec4:
    case HdFormatSNorm8Vec4:
    case HdFormatFloat16Vec2:
    case HdFormatFloat32:
    case HdFormatInt32:
        return 4;
    case HdFormatFloat16Vec3:
        return 6;
    case HdFormatFloat16Vec4:
    case HdFormatFloat32Vec2:
    case HdFormatInt32Vec2:
    case HdFormatFloat32UInt8:
        return 8;
    case HdFormatFloat32Vec3:
    case HdFormatInt32Vec3:
        // Tightly packed: three 4-byte components are not rounded up to 16.
        return 12;
    case HdFormatFloat32Vec4:
    case HdFormatInt32Vec4:
        return 16;
    default:
        // Unlike HdDataSizeOfType, no error is posted here, so a caller that sizes a buffer has to
        // check for 0 itself.
        return 0;
    }
}

PXR_NAMESPACE_CLOSE_SCOPE
