#ifndef PXR_IMAGING_HD_EXT_COMPUTATION_UTILS_H
#define PXR_IMAGING_HD_EXT_COMPUTATION_UTILS_H

/// \file hd/extComputationUtils.h

#include "pxr/pxr.h"
#include "pxr/imaging/hd/api.h"
#include "pxr/imaging/hd/extComputation.h"
#include "pxr/imaging/hd/sceneDelegate.h"
#include "pxr/base/tf/token.h"
#include "pxr/base/vt/value.h"

#include <unordered_map>
#include <vector>

PXR_NAMESPACE_OPEN_SCOPE

using HdExtComputationConstPtr = const HdExtComputation*;
using HdExtComputationConstPtrVector = std::vector<HdExtComputationConstPtr>;

/// Running the CPU ext computations behind computed primvars.
class HdExtComputationUtils {
public:
    using ValueStore = std::unordered_map<TfToken, VtValue, TfToken::HashFunctor>;

    /// Runs, in dependency order, every computation the primvars need
    /// (through the scene delegate's InvokeExtComputation) and returns the
    /// primvars' values by primvar name, one entry per primvar: a failed
    /// computation gives an empty value (with a warning), so readers check
    /// IsEmpty(). A cycle gives no entries. A computation missing from the
    /// render index also gives an empty value here; USD does not survive it.
    HD_API
    static ValueStore GetComputedPrimvarValues(const HdExtComputationPrimvarDescriptorVector& compPrimvars,
                                               HdSceneDelegate* sceneDelegate);

    /// Each computation with the computations it reads from.
    using ComputationDependencyMap = std::unordered_map<HdExtComputationConstPtr, HdExtComputationConstPtrVector>;

    /// The computations of \p cdm, each after those it reads from; false on a cycle.
    HD_API
    static bool DependencySort(ComputationDependencyMap cdm, HdExtComputationConstPtrVector* sortedComps);
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif
