#ifndef PXR_IMAGING_HD_TOPOLOGY_H
#define PXR_IMAGING_HD_TOPOLOGY_H

/// \file hd/topology.h

#include "pxr/pxr.h"
#include "pxr/imaging/hd/api.h"

#include <cstdint>

PXR_NAMESPACE_OPEN_SCOPE

/// Base of the topologies of Hydra's prims.
class HdTopology {
public:
    typedef uint64_t ID;

    HdTopology() = default;
    virtual ~HdTopology() = default;

    /// Equal topologies give equal hashes.
    virtual ID ComputeHash() const = 0;
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif
