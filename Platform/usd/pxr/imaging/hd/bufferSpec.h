#ifndef PXR_IMAGING_HD_BUFFER_SPEC_H
#define PXR_IMAGING_HD_BUFFER_SPEC_H

/// \file hd/bufferSpec.h

#include "pxr/pxr.h"
#include "pxr/imaging/hd/api.h"
#include "pxr/imaging/hd/types.h"
#include "pxr/base/tf/token.h"

#include <vector>

PXR_NAMESPACE_OPEN_SCOPE

struct HdBufferSpec;
using HdBufferSpecVector = std::vector<HdBufferSpec>;

/// The name and tuple type of one buffer a buffer source fills.
struct HdBufferSpec final {
    HdBufferSpec(const TfToken& name, HdTupleType tupleType) : name(name), tupleType(tupleType) {}

    bool operator==(const HdBufferSpec& other) const { return name == other.name && tupleType == other.tupleType; }
    bool operator!=(const HdBufferSpec& other) const { return !(*this == other); }

    TfToken name;
    HdTupleType tupleType;
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_IMAGING_HD_BUFFER_SPEC_H
