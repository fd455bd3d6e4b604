/*
 * Gives the array types of the value library their short names, using only a forward declaration
 * of VtArray so that headers can mention them cheaply.
 */
#ifndef PXR_BASE_VT_TYPES_H
#define PXR_BASE_VT_TYPES_H

/// \file vt/types.h
/// The VtArray typedefs of the value types. As in USD, VtArray and the gf
/// element types are only declared here: vt/array.h and the gf headers
/// complete them.

#include "pxr/pxr.h"
#include "pxr/base/gf/declare.h"
#include "pxr/base/gf/half.h"
#include "pxr/base/tf/token.h"

#include <cstdint>
#include <string>

// Each name is an alias, not a new type: VtIntArray and VtArray<int> share one typeid, so a value
// holding one is found as the other. Naming, pointing to or referring to an array works with this
// header alone; creating one, taking its size or calling its members needs the complete template.
PXR_NAMESPACE_OPEN_SCOPE

template <class ELEM>
class VtArray;

using VtBoolArray = VtArray<bool>;
using VtCharArray = VtArray<char>;
using VtUCharArray = VtArray<unsigned char>;
using VtShortArray = VtArray<short>;
using VtUShortArray = VtArray<unsigned short>;
using VtIntArray = VtArray<int>;
using VtUIntArray = VtArray<unsigned int>;
using VtInt64Array = VtArray<int64_t>;
using VtUInt64Array = VtArray<uint64_t>;
using VtHalfArray = VtArray<GfHalf>;
using VtFloatArray = VtArray<float>;
using VtDoubleArray = VtArray<double>;
using VtStringArray = VtArray<std::string>;
using VtTokenArray = VtArray<TfToken>;
using VtVec2dArray = VtArray<GfVec2d>;
using VtVec2fArray = VtArray<GfVec2f>;
using VtVec2hArray = VtArray<GfVec2h>;
using VtVec2iArray = VtArray<GfVec2i>;
using VtVec3dArray = VtArray<GfVec3d>;
using VtVec3fArray = VtArray<GfVec3f>;
using VtVec3hArray = VtArray<GfVec3h>;
using VtVec3iArray = VtArray<GfVec3i>;
using VtVec4dArray = VtArray<GfVec4d>;
using VtVec4fArray = VtArray<GfVec4f>;
using VtVec4hArray = VtArray<GfVec4h>;
using VtVec4iArray = VtArray<GfVec4i>;
using VtMatrix3dArray = VtArray<GfMatrix3d>;
using VtMatrix3fArray = VtArray<GfMatrix3f>;
using VtMatrix4dArray = VtArray<GfMatrix4d>;
using VtMatrix4fArray = VtArray<GfMatrix4f>;
using VtQuatdArray = VtArray<GfQuatd>;
using VtQuatfArray = VtArray<GfQuatf>;
using VtQuathArray = VtArray<GfQuath>;
using VtRange1dArray = VtArray<GfRange1d>;
using VtRange1fArray = VtArray<GfRange1f>;
using VtRange2dArray = VtArray<GfRange2d>;
using VtRange2fArray = VtArray<GfRange2f>;
using VtRange3dArray = VtArray<GfRange3d>;
using VtRange3fArray = VtArray<GfRange3f>;
using VtRect2iArray = VtArray<GfRect2i>;

// VtBoolArray holds real bool elements in contiguous storage, unlike the packed std::vector<bool>,
// so its elements can be referenced and pointed to like those of the other arrays.
PXR_NAMESPACE_CLOSE_SCOPE

#endif
