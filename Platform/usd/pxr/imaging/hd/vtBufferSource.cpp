/*
 * Turns a VtValue into buffer data Hydra can read. The constructors all go through _SetValue,
 * which keeps the value, converts bools and, unless they are allowed, doubles, then splits the
 * flat count into elements and values per element. The value, tuple type and element count
 * describe one another, so they must be changed together. Truncate is the exception: it lowers the
 * element count alone.
 */
#include "pxr/imaging/hd/vtBufferSource.h"

#include "pxr/base/gf/matrix3d.h"
#include "pxr/base/gf/matrix3f.h"
#include "pxr/base/gf/matrix4f.h"
#include "pxr/base/gf/vec2d.h"
#include "pxr/base/gf/vec2f.h"
#include "pxr/base/gf/vec3d.h"
#include "pxr/base/gf/vec3f.h"
#include "pxr/base/gf/vec4d.h"
#include "pxr/base/gf/vec4f.h"
#include "pxr/base/tf/diagnostic.h"
#include "pxr/base/tf/enum.h"
#include "pxr/base/tf/getenv.h"
#include "pxr/base/vt/array.h"

#include <ostream>

PXR_NAMESPACE_OPEN_SCOPE

namespace {

// Replaces a From (or an array of From) in \p value by To, element by
// element.
template <class From, class To>
bool _Convert(VtValue* value)
{
    if (value->IsHolding<From>()) {
        *value = VtValue(To(value->UncheckedGet<From>()));
        return true;
    }
    if (value->IsHolding<VtArray<From>>()) {
        // This reference points into the held value, so it is only good until the assignment after
        // the loop replaces that value.
        const VtArray<From>& from = value->UncheckedGet<VtArray<From>>();
        VtArray<To> to(from.size());
        for (size_t i = 0; i < from.size(); ++i) {
            to[i] = To(from[i]);
        }
        *value = VtValue(to);
        return true;
    }
    return false;
}

} // namespace

HdVtBufferSource::HdVtBufferSource(const TfToken& name, const VtValue& value, int arraySize, bool allowDoubles)
    : _name(name)
{
    // Sets _tupleType and _numElements on each of its paths; the initializer list leaves them
    // unset.
    _SetValue(value, arraySize, allowDoubles);
}

HdVtBufferSource::HdVtBufferSource(const TfToken& name, const GfMatrix4d& matrix, bool allowDoubles)
    : _name(name)
{
    // Doubles survive only if both the caller and the process-wide default allow them; otherwise
    // the matrix becomes a GfMatrix4f.
    _SetValue(VtValue(matrix), 1, allowDoubles && GetDefaultMatrixType() == HdTypeDoubleMat4);
}

HdVtBufferSource::HdVtBufferSource(const TfToken& name, const VtArray<GfMatrix4d>& matrices, int arraySize,
                                   bool allowDoubles)
    : _name(name)
{
    _SetValue(VtValue(matrices), arraySize, allowDoubles && GetDefaultMatrixType() == HdTypeDoubleMat4);
}

HdVtBufferSource::~HdVtBufferSource() = default;

HdType HdVtBufferSource::GetDefaultMatrixType()
{
    // The environment is read on the first call and the answer kept, so changing the variable
    // later has no effect.
    static const HdType matrixType =
        TfGetenvBool("HD_ENABLE_DOUBLE_MATRIX", false) ? HdTypeDoubleMat4 : HdTypeFloatMat4;
    return matrixType;
}

void HdVtBufferSource::_SetValue(const VtValue& value, int arraySize, bool allowDoubles)
{
    if (arraySize < 1) {
        TF_CODING_ERROR("Buffer '%s' with array size %d", _name.GetText(), arraySize);
        arraySize = 1;
    }
    _value = value;
    // Taken before the bool conversion, so that the type stays HdTypeBool once the data has become
    // int.
    _tupleType = HdGetValueTupleType(_value);
    // An empty array is taken as one value per element, not as zero-sized
    // tuples.
    if (_value.IsArrayValued() && _value.GetArraySize() == 0) {
        _tupleType.count = 1;
        _numElements = 0;
        return;
    }
    // Bools are stored as 32-bit integers but keep reporting HdTypeBool.
    if (!_Convert<bool, int>(&_value) && !allowDoubles) {
        // The chain stops at the first type that matches. The tuple type is then read again, going
        // for instance from HdTypeDoubleVec3 to HdTypeFloatVec3.
        const bool converted = _Convert<double, float>(&_value) || _Convert<GfVec2d, GfVec2f>(&_value)
            || _Convert<GfVec3d, GfVec3f>(&_value) || _Convert<GfVec4d, GfVec4f>(&_value)
            || _Convert<GfMatrix3d, GfMatrix3f>(&_value) || _Convert<GfMatrix4d, GfMatrix4f>(&_value);
        if (converted) {
            _tupleType = HdGetValueTupleType(_value);
        }
    }
    // A flat array cannot tell N values for M elements from one value for
    // N*M elements: arraySize gives the shape.
    _numElements = _tupleType.count / size_t(arraySize);
    // Overwritten only after the division has used the full count: 12 floats with arraySize 3 give
    // 4 elements of 3 floats.
    _tupleType.count = size_t(arraySize);
}

void HdVtBufferSource::Truncate(size_t numElements)
{
    // Measured against the current count, so a source cut from 10 to 4 cannot go back to 6. The
    // data itself stays whole.
    if (numElements > _numElements) {
        TF_CODING_ERROR("Buffer source <%s> of %zu elements cannot keep %zu", _name.GetText(), _numElements,
                        numElements);
        return;
    }
    _numElements = numElements;
}

size_t HdVtBufferSource::GetNumElements() const
{
    return _numElements;
}

bool HdVtBufferSource::_CheckValid() const
{
    return _tupleType.type != HdTypeInvalid;
}

std::ostream& operator<<(std::ostream& out, const HdVtBufferSource& self)
{
    const HdTupleType t = self.GetTupleType();
    out << "Buffer Source:\n";
    out << "    Name:      " << self.GetName() << "\n";
    // Bytes of one element, not of the whole buffer.
    out << "    Size:      " << HdDataSizeOfTupleType(t) << "\n";
    out << "    Type:      " << TfEnum::GetName(t.type) << "\n";
    out << "    Count:     " << t.count << "\n";
    out << "    Num elems: " << self.GetNumElements() << "\n";
    return out;
}

PXR_NAMESPACE_CLOSE_SCOPE
