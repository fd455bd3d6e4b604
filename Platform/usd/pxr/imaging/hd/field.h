/*
 * Declares the buffer prim for a volume's field, with its dirty bits and the tokens that name its
 * file path and field name.
 */
#ifndef PXR_IMAGING_HD_FIELD_H
#define PXR_IMAGING_HD_FIELD_H

/// \file hd/field.h

#include "pxr/pxr.h"
#include "pxr/imaging/hd/api.h"
#include "pxr/imaging/hd/bprim.h"
#include "pxr/imaging/hd/version.h"
#include "pxr/base/tf/staticTokens.h"

#include <vector>

PXR_NAMESPACE_OPEN_SCOPE

#define HD_FIELD_TOKENS \
    (filePath) (fieldName)

TF_DECLARE_PUBLIC_TOKENS(HdFieldTokens, HD_API, HD_FIELD_TOKENS);

class HdSceneDelegate;
// Also declares HdField ahead of its definition; the pointers do not own the fields.
typedef std::vector<class HdField const*> HdFieldPtrConstVector;

/// One field (density, temperature, ...) of a volume, usually read from a file.
class HdField : public HdBprim {
public:
    HD_API
    HdField(const SdfPath& id);
    HD_API
    ~HdField() override;

    // AllDirty is 1 | 2 = 3, so a new bit has to be added there too.
    enum DirtyBits : HdDirtyBits {
        Clean = 0,
        DirtyTransform = 1 << 0,
        DirtyParams = 1 << 1,
        AllDirty = (DirtyTransform | DirtyParams)
    };
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif
