#ifndef PXR_IMAGING_HD_TYPES_H
#define PXR_IMAGING_HD_TYPES_H

/// \file hd/types.h

#include "pxr/pxr.h"
#include "pxr/imaging/hd/api.h"
#include "pxr/imaging/hd/enums.h"
#include "pxr/base/vt/value.h"

#include <cstddef>
#include <cstdint>

PXR_NAMESPACE_OPEN_SCOPE

/// The bits a prim is dirty in; HdChangeTracker names the common ones.
using HdDirtyBits = uint32_t;

enum HdWrap {
    HdWrapClamp,
    HdWrapRepeat,
    HdWrapBlack,
    HdWrapMirror,
    HdWrapNoOpinion,
    HdWrapLegacyNoOpinionFallbackRepeat,
};

enum HdMinFilter {
    HdMinFilterNearest,
    HdMinFilterLinear,
    HdMinFilterNearestMipmapNearest,
    HdMinFilterLinearMipmapNearest,
    HdMinFilterNearestMipmapLinear,
    HdMinFilterLinearMipmapLinear,
};

enum HdMagFilter {
    HdMagFilterNearest,
    HdMagFilterLinear,
};

enum HdBorderColor {
    HdBorderColorTransparentBlack,
    HdBorderColorOpaqueBlack,
    HdBorderColorOpaqueWhite,
};

/// The type of a value's components and their grouping.
enum HdType {
    HdTypeInvalid = -1,

    HdTypeBool = 0,
    HdTypeUInt8,
    HdTypeUInt16,
    HdTypeInt8,
    HdTypeInt16,

    HdTypeInt32,
    HdTypeInt32Vec2,
    HdTypeInt32Vec3,
    HdTypeInt32Vec4,

    HdTypeUInt32,
    HdTypeUInt32Vec2,
    HdTypeUInt32Vec3,
    HdTypeUInt32Vec4,

    HdTypeFloat,
    HdTypeFloatVec2,
    HdTypeFloatVec3,
    HdTypeFloatVec4,
    HdTypeFloatMat3,
    HdTypeFloatMat4,

    HdTypeDouble,
    HdTypeDoubleVec2,
    HdTypeDoubleVec3,
    HdTypeDoubleVec4,
    HdTypeDoubleMat3,
    HdTypeDoubleMat4,

    HdTypeHalfFloat,
    HdTypeHalfFloatVec2,
    HdTypeHalfFloatVec3,
    HdTypeHalfFloatVec4,

    HdTypeInt32_2_10_10_10_REV,
};

/// \p count values of one HdType (count 1 for a single value).
struct HdTupleType {
    HdType type;
    size_t count;

    bool operator<(const HdTupleType& rhs) const
    {
        return type < rhs.type || (type == rhs.type && count < rhs.count);
    }
    bool operator==(const HdTupleType& rhs) const { return type == rhs.type && count == rhs.count; }
    bool operator!=(const HdTupleType& rhs) const { return !(*this == rhs); }
};

/// Pointer to the bytes of the held value (an array's first element), or
/// null for an empty value or a type Hydra does not know.
HD_API
const void* HdGetValueData(const VtValue& value);

/// The tuple type of a held value: count 1 for single values, the element
/// count for arrays; HdTypeInvalid for types Hydra does not know.
HD_API
HdTupleType HdGetValueTupleType(const VtValue& value);

/// The scalar type of a vector or matrix type (the type itself for scalars).
HD_API
HdType HdGetComponentType(HdType t);

/// Number of components (3 for HdTypeFloatVec3, 16 for a 4x4 matrix).
HD_API
size_t HdGetComponentCount(HdType t);

/// Bytes of one value of \p t.
HD_API
size_t HdDataSizeOfType(HdType t);

/// Bytes of \p count values.
HD_API
size_t HdDataSizeOfTupleType(HdTupleType tupleType);

/// Pixel formats of image buffers, numbered as in Hydra.
enum HdFormat {
    HdFormatInvalid = -1,

    HdFormatUNorm8 = 0,
    HdFormatUNorm8Vec2,
    HdFormatUNorm8Vec3,
    HdFormatUNorm8Vec4,

    HdFormatSNorm8,
    HdFormatSNorm8Vec2,
    HdFormatSNorm8Vec3,
    HdFormatSNorm8Vec4,

    HdFormatFloat16,
    HdFormatFloat16Vec2,
    HdFormatFloat16Vec3,
    HdFormatFloat16Vec4,

    HdFormatFloat32,
    HdFormatFloat32Vec2,
    HdFormatFloat32Vec3,
    HdFormatFloat32Vec4,

    HdFormatInt16,
    HdFormatInt16Vec2,
    HdFormatInt16Vec3,
    HdFormatInt16Vec4,

    HdFormatUInt16,
    HdFormatUInt16Vec2,
    HdFormatUInt16Vec3,
    HdFormatUInt16Vec4,

    HdFormatInt32,
    HdFormatInt32Vec2,
    HdFormatInt32Vec3,
    HdFormatInt32Vec4,

    /// Depth (32-bit float) with an 8-bit stencil.
    HdFormatFloat32UInt8,

    HdFormatCount
};

/// The one-channel format of \p f's channels; the packed depth-stencil
/// format counts as one channel of itself; HdFormatInvalid for invalid.
HD_API
HdFormat HdGetComponentFormat(HdFormat f);

/// Channels per pixel of \p f (1 for the packed depth-stencil format, 0 for invalid).
HD_API
size_t HdGetComponentCount(HdFormat f);

/// Bytes per pixel of \p f (8 for the padded depth-stencil format, 0 for invalid).
HD_API
size_t HdDataSizeOfFormat(HdFormat f);

PXR_NAMESPACE_CLOSE_SCOPE

#endif
