/*
 * Declares the state prim that holds what a caller needs to know to run an ext computation: input
 * names, input and output descriptors, counts and kernel source. Sync pulls these from the scene
 * delegate according to the dirty bits, and consumers read them through the const getters. Input
 * values are not kept, so a consumer asks the delegate for them.
 */
#ifndef PXR_IMAGING_HD_EXT_COMPUTATION_H
#define PXR_IMAGING_HD_EXT_COMPUTATION_H

/// \file hd/extComputation.h

#include "pxr/pxr.h"
#include "pxr/imaging/hd/api.h"
#include "pxr/imaging/hd/sceneDelegate.h"
#include "pxr/imaging/hd/sprim.h"

#include <string>

PXR_NAMESPACE_OPEN_SCOPE

/// A computation the scene delegate runs on request (InvokeExtComputation)
/// to produce primvars; this prim keeps its description.
class HdExtComputation : public HdSprim {
public:
    enum DirtyBits : HdDirtyBits {
        Clean = 0,
        DirtyInputDesc = 1 << 0,
        DirtyOutputDesc = 1 << 1,
        DirtyElementCount = 1 << 2,
        DirtySceneInput = 1 << 3,
        DirtyCompInput = 1 << 4,
        DirtyKernel = 1 << 5,
        DirtyDispatchCount = 1 << 6,
        // Bits 0 to 6 together, that is 127. GetInitialDirtyBitsMask returns this value, so a bit
        // left out of it would be missing from the initial mask.
        AllDirty = (DirtyInputDesc | DirtyOutputDesc | DirtyElementCount | DirtySceneInput | DirtyCompInput
                    | DirtyKernel | DirtyDispatchCount)
    };

    HD_API
    HdExtComputation(const SdfPath& id);
    HD_API
    ~HdExtComputation() override;

    HD_API
    void Sync(HdSceneDelegate* sceneDelegate, HdRenderParam* renderParam, HdDirtyBits* dirtyBits) override;
    HD_API
    HdDirtyBits GetInitialDirtyBitsMask() const override;

    size_t GetDispatchCount() const { return _dispatchCount; }
    size_t GetElementCount() const { return _elementCount; }
    const TfTokenVector& GetSceneInputNames() const { return _sceneInputNames; }
    HD_API
    TfTokenVector GetOutputNames() const;
    // Returned by reference: a later Sync with DirtyInputDesc replaces the contents under a caller
    // that still holds it.
    const HdExtComputationInputDescriptorVector& GetComputationInputs() const { return _computationInputs; }
    const HdExtComputationOutputDescriptorVector& GetComputationOutputs() const { return _computationOutputs; }
    const std::string& GetGpuKernelSource() const { return _gpuKernelSource; }
    /// Whether the computation only gathers its inputs (no kernel, no outputs).
    bool IsInputAggregation() const { return _computationOutputs.empty(); }

protected:
    // Zero until Sync reads a size_t from the delegate.
    size_t _dispatchCount;
    size_t _elementCount;
    TfTokenVector _sceneInputNames;
    HdExtComputationInputDescriptorVector _computationInputs;
    HdExtComputationOutputDescriptorVector _computationOutputs;
    std::string _gpuKernelSource;
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif
