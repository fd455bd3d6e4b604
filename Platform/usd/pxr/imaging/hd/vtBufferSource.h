#ifndef PXR_IMAGING_HD_VT_BUFFER_SOURCE_H
#define PXR_IMAGING_HD_VT_BUFFER_SOURCE_H

/// \file hd/vtBufferSource.h

#include "pxr/pxr.h"
#include "pxr/imaging/hd/api.h"
#include "pxr/imaging/hd/bufferSource.h"
#include "pxr/imaging/hd/types.h"
#include "pxr/base/gf/matrix4d.h"
#include "pxr/base/tf/token.h"
#include "pxr/base/vt/value.h"

#include <iosfwd>
#include <vector>

PXR_NAMESPACE_OPEN_SCOPE

/// A buffer source over a VtValue: a single value or an array, read in
/// place. Bools are held as 32-bit integers, still typed HdTypeBool; without
/// \p allowDoubles double values are held as floats. With \p arraySize above
/// 1 each element is a run of that many array entries.
class HdVtBufferSource final : public HdBufferSource {
public:
    HD_API
    HdVtBufferSource(const TfToken& name, const VtValue& value, int arraySize = 1, bool allowDoubles = true);
    /// A matrix, held in the default matrix type (floats) unless doubles
    /// are allowed and the default is double.
    HD_API
    HdVtBufferSource(const TfToken& name, const GfMatrix4d& matrix, bool allowDoubles = true);
    HD_API
    HdVtBufferSource(const TfToken& name, const VtArray<GfMatrix4d>& matrices, int arraySize = 1,
                     bool allowDoubles = true);

    /// The type matrices are held in: HdTypeFloatMat4.
    HD_API
    static HdType GetDefaultMatrixType();

    HD_API
    ~HdVtBufferSource() override;

    /// Keeps the first \p numElements elements (a coding error when there
    /// are fewer).
    HD_API
    void Truncate(size_t numElements);

    const TfToken& GetName() const override { return _name; }
    const void* GetData() const override { return HdGetValueData(_value); }
    HdTupleType GetTupleType() const override { return _tupleType; }
    HD_API
    size_t GetNumElements() const override;
    void GetBufferSpecs(HdBufferSpecVector* specs) const override { specs->push_back(HdBufferSpec(_name, _tupleType)); }
    bool Resolve() override
    {
        if (!_TryLock()) {
            return false;
        }
        _SetResolved();
        return true;
    }

protected:
    HD_API
    bool _CheckValid() const override;

private:
    void _SetValue(const VtValue& value, int arraySize, bool allowDoubles);

    TfToken _name;
    VtValue _value;
    HdTupleType _tupleType;
    size_t _numElements;
};

HD_API
std::ostream& operator<<(std::ostream& out, const HdVtBufferSource& self);

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_IMAGING_HD_VT_BUFFER_SOURCE_H
