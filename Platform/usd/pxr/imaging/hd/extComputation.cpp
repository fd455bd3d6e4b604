/*
 * Copies an ext computation's description from the scene delegate into the prim. Sync refetches
 * just the parts whose dirty bits are set and the getters answer from these members, so a Sync has
 * to come before they are read. Nothing here runs the computation.
 */
#include "pxr/imaging/hd/extComputation.h"

#include "pxr/imaging/hd/tokens.h"

PXR_NAMESPACE_OPEN_SCOPE

HdExtComputation::HdExtComputation(const SdfPath& id) : HdSprim(id), _dispatchCount(0), _elementCount(0) {}

HdExtComputation::~HdExtComputation() = default;

// DirtySceneInput and DirtyCompInput trigger no fetch, as the prim stores no input values; they
// are cleared with the other bits at the end.
void HdExtComputation::Sync(HdSceneDelegate* sceneDelegate, HdRenderParam*, HdDirtyBits* dirtyBits)
{
    const SdfPath& id = GetId();
    if (*dirtyBits & DirtyInputDesc) {
        _sceneInputNames = sceneDelegate->GetExtComputationSceneInputNames(id);
        _computationInputs = sceneDelegate->GetExtComputationInputDescriptors(id);
    }
    if (*dirtyBits & DirtyOutputDesc) {
        _computationOutputs = sceneDelegate->GetExtComputationOutputDescriptors(id);
    }
    if (*dirtyBits & DirtyDispatchCount) {
        const VtValue count = sceneDelegate->GetExtComputationInput(id, HdTokens->dispatchCount);
        // Only a size_t is accepted: a VtValue holding the int 8, or holding nothing, gives 0.
        _dispatchCount = count.IsHolding<size_t>() ? count.UncheckedGet<size_t>() : 0;
    }
    if (*dirtyBits & DirtyElementCount) {
        const VtValue count = sceneDelegate->GetExtComputationInput(id, HdTokens->elementCount);
        _elementCount = count.IsHolding<size_t>() ? count.UncheckedGet<size_t>() : 0;
    }
    if (*dirtyBits & DirtyKernel) {
        _gpuKernelSource = sceneDelegate->GetExtComputationKernel(id);
    }
    *dirtyBits = Clean;
}

HdDirtyBits HdExtComputation::GetInitialDirtyBitsMask() const
{
    return AllDirty;
}

TfTokenVector HdExtComputation::GetOutputNames() const
{
    TfTokenVector names;
    for (const HdExtComputationOutputDescriptor& output : _computationOutputs) {
        names.push_back(output.name);
    }
    return names;
}

PXR_NAMESPACE_CLOSE_SCOPE
