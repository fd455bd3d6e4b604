/*
 * Implements the sync steps that the curve, point and volume prims share. _BeginSync fetches the
 * output scene and _EndSync flags it as changed; between them a prim refreshes its visibility,
 * transform and instancing. _SyncInstancing stores its result in _instancing, which
 * _PlaceInstances and _LendInstanceColors read, so it has to run before them in each sync.
 * Materials are looked up in the render index by path.
 */
#include "HydraDelegate/HdQuorelGeometryPrim.h"

#include "HydraDelegate/HdQuorelMaterial.h"
#include "HydraDelegate/HdQuorelRenderParam.h"
#include "QuorelOutputScene/OutputScene.h"
#include "Scene/SceneMesh.h"
#include "Scene/ScenePlacedItem.h"

#include "pxr/imaging/hd/basisCurves.h"
#include "pxr/imaging/hd/points.h"
#include "pxr/imaging/hd/renderIndex.h"
#include "pxr/imaging/hd/sprim.h"
#include "pxr/imaging/hd/tokens.h"
#include "pxr/imaging/hd/volume.h"
#include "pxr/base/tf/diagnostic.h"

#include <vector>

PXR_NAMESPACE_OPEN_SCOPE

template <class Base>
bool HdQuorelGeometryPrim<Base>::_BeginSync(HdSceneDelegate* sceneDelegate, HdRenderParam* renderParam)
{
    _outputScene = HdQuorelRenderParam::BeginSync(sceneDelegate, renderParam);
    return _outputScene != nullptr;
}

// Needs the scene stored by a successful _BeginSync. The relaxed store makes the flag itself
// atomic but orders no other writes.
template <class Base>
void HdQuorelGeometryPrim<Base>::_EndSync()
{
    _outputScene->sceneChanged.store(true, std::memory_order_relaxed);
}

template <class Base>
bool HdQuorelGeometryPrim<Base>::_SyncVisibility(HdSceneDelegate* sceneDelegate, HdDirtyBits* dirtyBits)
{
    const SdfPath& id = this->GetId();
    if (HdChangeTracker::IsVisibilityDirty(*dirtyBits, id))
        this->_UpdateVisibility(sceneDelegate, dirtyBits);
    // The render tag is queried at every call, not only when visibility is dirty.
    return this->IsVisible() && sceneDelegate->GetRenderTag(id) != HdRenderTagTokens->hidden;
}

template <class Base>
void HdQuorelGeometryPrim<Base>::_SampleTransform(HdSceneDelegate* sceneDelegate)
{
    // The wrapper grows the array when more samples are authored.
    sceneDelegate->SampleTransform(this->GetId(), &_transformSamples);
}

template <class Base>
void HdQuorelGeometryPrim<Base>::_SetTransformation(ScenePlacedItem& item) const
{
    // Without samples the item keeps the transform it has. Otherwise the matrices lie one after
    // another in memory, so a pointer to the first one's doubles reaches all of them.
    if (_transformSamples.count == 0)
        return;
    item.SetTransformation(static_cast<unsigned long>(_transformSamples.count), _transformSamples.times.data(),
                           _transformSamples.values.data()->data());
}

template <class Base>
void HdQuorelGeometryPrim<Base>::_SyncInstancing(HdSceneDelegate* sceneDelegate, HdDirtyBits* dirtyBits)
{
    // Must precede GetInstancerId, which returns the binding this call refreshes. The instancer
    // and its parents are synced next, so that the transforms sampled at the end are current.
    this->_UpdateInstancer(sceneDelegate, dirtyBits);
    const SdfPath& instancerId = this->GetInstancerId();
    HdRenderIndex& index = sceneDelegate->GetRenderIndex();
    HdInstancer::_SyncInstancerAndParents(index, instancerId);

    HdQuorelInstancing& out = _instancing;
    // Reset before the early returns, so that a prim that has lost its instancer keeps neither the
    // old pointer nor old samples.
    out.state = HdQuorelInstancing::State::None;
    out.instancer = nullptr;
    out.samples.Resize(0);
    if (instancerId.IsEmpty())
        return;
    const auto* instancer = dynamic_cast<const HdQuorelInstancer*>(index.GetInstancer(instancerId));
    if (instancer == nullptr) {
        out.state = HdQuorelInstancing::State::Missing;
        return;
    }
    out.state = HdQuorelInstancing::State::Placed;
    out.instancer = instancer;
    instancer->SampleInstanceTransforms(this->GetId(), out.samples);
}

template <class Base>
void HdQuorelGeometryPrim<Base>::_PlaceInstances(ScenePlacedItem& item) const
{
    switch (_instancing.state) {
    case HdQuorelInstancing::State::None:
        item.SetNumInstances(0);
        return;
    case HdQuorelInstancing::State::Missing:
        return;
    case HdQuorelInstancing::State::Placed:
        break;
    }
    // The count is taken from the first time sample, and each further sample must hold at least as
    // many matrices. With 3 instances and 2 samples, the item gets three calls, each with two
    // matrix pointers.
    const size_t count = _instancing.Count();
    item.SetNumInstances(static_cast<unsigned long>(count));
    const auto& samples = _instancing.samples;
    std::vector<const double*> matrices(samples.count);
    for (size_t k = 0; k < count; ++k) {
        for (size_t s = 0; s < samples.count; ++s)
            matrices[s] = samples.values[s][k].data();
        item.SetInstanceTransformation(static_cast<unsigned long>(k), static_cast<unsigned long>(samples.count),
                                       samples.times.data(), matrices.data());
    }
}

// Reports a change when the lent data differs, and also when colours appear or vanish: a prim that
// had colours and now has no placed instances returns true although nothing was processed.
template <class Base>
bool HdQuorelGeometryPrim<Base>::_LendInstanceColors(SceneMesh& item)
{
    // Instance colours are not content: they are lent anew at every Sync.
    item.instanceColors.Clear();
    item.instanceColors.colors.Reset();
    const bool had = _hasInstanceColors;
    _hasInstanceColors = false;
    bool changed = false;
    if (_instancing.state == HdQuorelInstancing::State::Placed && _instancing.Count() != 0) {
        _hasInstanceColors = _instancing.instancer->ProcessInstanceColors(item.instanceColors, _instancePrimvars,
                                                                          this->GetId(), _instancing.Count());
        changed = _instancePrimvars.Changed();
    }
    return changed || had != _hasInstanceColors;
}

template <class Base>
OutputSceneMaterial* HdQuorelGeometryPrim<Base>::_BoundMaterial(HdSceneDelegate* sceneDelegate,
                                                                const SdfPath& materialId, bool& found)
{
    HdSprim* sprim = materialId.IsEmpty()
        ? nullptr
        : sceneDelegate->GetRenderIndex().GetSprim(HdPrimTypeTokens->material, materialId);
    // `found` can be true while the result is null, namely when the prim exists but has no output
    // material, which lets callers tell that from an unbound path.
    found = sprim != nullptr;
    // Material prims sync before rprims, so the pointer read here is settled.
    const auto* prim = dynamic_cast<const HdQuorelMaterial*>(sprim);
    return prim ? prim->GetOutputMaterial() : nullptr;
}

template <class Base>
void HdQuorelGeometryPrim<Base>::_ProcessInstanceMaterial(HdSceneDelegate* sceneDelegate,
                                                          const SdfPath& materialId, OutputSceneMaterial*& material)
{
    HdSprim* sprim = materialId.IsEmpty()
        ? nullptr
        : sceneDelegate->GetRenderIndex().GetSprim(HdPrimTypeTokens->material, materialId);
    // The cast yields null for a missing prim as well as for one of another class, and `material`
    // is then left untouched.
    if (const auto* prim = dynamic_cast<const HdQuorelMaterial*>(sprim))
        prim->ProcessMaterial(sceneDelegate, material);
}

// The member bodies are visible only in this source file, so a prim over another Hydra base needs
// its own instantiation here, or it will not link.
template class HdQuorelGeometryPrim<HdBasisCurves>;
template class HdQuorelGeometryPrim<HdPoints>;
template class HdQuorelGeometryPrim<HdVolume>;

PXR_NAMESPACE_CLOSE_SCOPE
