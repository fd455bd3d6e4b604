#ifndef PXR_IMAGING_HD_VOLUME_H
#define PXR_IMAGING_HD_VOLUME_H

/// \file hd/volume.h

#include "pxr/pxr.h"
#include "pxr/imaging/hd/api.h"
#include "pxr/imaging/hd/rprim.h"

PXR_NAMESPACE_OPEN_SCOPE

/// A volume made of fields (see HdField).
class HdVolume : public HdRprim {
public:
    HD_API
    ~HdVolume() override;

    /// None.
    HD_API
    const TfTokenVector& GetBuiltinPrimvarNames() const override;

protected:
    HD_API
    HdVolume(const SdfPath& id);
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif
