/*
 * Turns the prim types the host asks for into new objects, handed over as raw pointers that come
 * back through the matching destroy call to be deleted. One setup routine, run by both
 * constructors, wires a single output scene into the render param that prims receive and into the
 * renderer object that render passes drive. Pause, resume, statistics and AOV descriptors are
 * forwarded to that renderer or its scene. Delegates in one process share a resource registry,
 * counted under a mutex.
 */
#include "HydraDelegate/HdQuorelRenderDelegate.h"

#include "HydraDelegate/HdQuorelCamera.h"
#include "HydraDelegate/HdQuorelHair.h"
#include "HydraDelegate/HdQuorelInstancer.h"
#include "HydraDelegate/HdQuorelLight.h"
#include "HydraDelegate/HdQuorelMaterial.h"
#include "HydraDelegate/HdQuorelMesh.h"
#include "HydraDelegate/HdQuorelPoints.h"
#include "HydraDelegate/HdQuorelRenderBuffer.h"
#include "HydraDelegate/HdQuorelRenderPass.h"
#include "HydraDelegate/HdQuorelVolume.h"
#include "QuorelOutputScene/OutputScene.h"

#include "pxr/imaging/hd/bprim.h"
#include "pxr/imaging/hd/extComputation.h"
#include "pxr/imaging/hd/instancer.h"
#include "pxr/imaging/hd/rprim.h"
#include "pxr/imaging/hd/sprim.h"
#include "pxr/imaging/hd/tokens.h"
#include "pxr/base/tf/diagnostic.h"
#include "pxr/base/tf/mallocTag.h"

PXR_NAMESPACE_OPEN_SCOPE

TF_DEFINE_PRIVATE_TOKENS(_tokens,
    (Quorel)
    (mtlx)
    (openvdbAsset)
    (bprimHoudiniFieldAsset)
);

TF_DEFINE_PUBLIC_TOKENS(QuorelRenderSettingsTokens, HDQUOREL_RENDER_SETTINGS_TOKENS);

// The render index accepts only prim types found in these lists, so a type named here also needs a
// branch in the matching factory; without one, the factory reports a coding error and returns
// null.
const TfTokenVector HdQuorelRenderDelegate::SUPPORTED_RPRIM_TYPES = {
    HdPrimTypeTokens->mesh,
    HdPrimTypeTokens->basisCurves,
    HdPrimTypeTokens->points,
    HdPrimTypeTokens->volume,
};

const TfTokenVector HdQuorelRenderDelegate::SUPPORTED_SPRIM_TYPES = {
    HdPrimTypeTokens->camera,
    HdPrimTypeTokens->material,
    HdPrimTypeTokens->cylinderLight,
    HdPrimTypeTokens->diskLight,
    HdPrimTypeTokens->distantLight,
    HdPrimTypeTokens->domeLight,
    HdPrimTypeTokens->rectLight,
    HdPrimTypeTokens->sphereLight,
    HdPrimTypeTokens->extComputation,
};

// Token sets are built on first use, so reading them from this static initializer doesn't depend
// on the order in which the libraries' statics are set up.
const TfTokenVector HdQuorelRenderDelegate::SUPPORTED_BPRIM_TYPES = {
    HdPrimTypeTokens->renderBuffer,
    _tokens->openvdbAsset,
    _tokens->bprimHoudiniFieldAsset,
};

std::mutex HdQuorelRenderDelegate::_mutexResourceRegistry;
std::atomic<int> HdQuorelRenderDelegate::_counterResourceRegistry{0};
HdResourceRegistrySharedPtr HdQuorelRenderDelegate::_resourceRegistry;

HdQuorelRenderDelegate::HdQuorelRenderDelegate()
{
    _Initialize();
}

HdQuorelRenderDelegate::HdQuorelRenderDelegate(const HdRenderSettingsMap& settingsMap)
    : HdRenderDelegate(settingsMap)
{
    _Initialize();
}

void HdQuorelRenderDelegate::_Initialize()
{
    _sceneChangeCounter.store(0);
    _settingDescriptors.clear();
    _PopulateDefaultSettings(_settingDescriptors);

    _renderParam = std::make_shared<HdQuorelRenderParam>(&_sceneChangeCounter, nullptr);
    _outputScene = std::make_unique<OutputScene>();
    // Renderer and param both borrow this raw pointer; ownership stays with the unique_ptr, so the
    // destructor has to undo these links before it frees the scene.
    _renderer.SetOutputScene(_outputScene.get());
    _renderParam->SetOutputScene(_outputScene.get());

    std::lock_guard<std::mutex> lock(_mutexResourceRegistry);
    // fetch_add returns the count before the increment: the first delegate sees 0 and creates the
    // registry, a second sees 1 and reuses it. The lock spans count and creation, so no delegate
    // gets past here on a count above 0 while the pointer is still null.
    if (_counterResourceRegistry.fetch_add(1) == 0) {
        TfAutoMallocTag tag("hdQuorel", "new HdResourceRegistry");
        _resourceRegistry = std::make_shared<HdResourceRegistry>();
    }
}

HdQuorelRenderDelegate::~HdQuorelRenderDelegate()
{
    {
        std::lock_guard<std::mutex> lock(_mutexResourceRegistry);
        // The old count is returned here too: going from 2 to 1 keeps the registry, going from 1
        // to 0 drops it. Reset releases only this reference, so a caller still holding a copy from
        // GetResourceRegistry keeps the object alive.
        if (_counterResourceRegistry.fetch_sub(1) == 1)
            _resourceRegistry.reset();
    }
    // The renderer is a member and is destroyed after this body, so it must not keep a pointer to
    // the scene deleted below.
    _renderer.SetOutputScene(nullptr);
    _renderParam.reset();
    _outputScene.reset();
}

const TfTokenVector& HdQuorelRenderDelegate::GetSupportedRprimTypes() const
{
    return SUPPORTED_RPRIM_TYPES;
}

const TfTokenVector& HdQuorelRenderDelegate::GetSupportedSprimTypes() const
{
    return SUPPORTED_SPRIM_TYPES;
}

const TfTokenVector& HdQuorelRenderDelegate::GetSupportedBprimTypes() const
{
    return SUPPORTED_BPRIM_TYPES;
}

HdRenderParam* HdQuorelRenderDelegate::GetRenderParam() const
{
    return _renderParam.get();
}

HdResourceRegistrySharedPtr HdQuorelRenderDelegate::GetResourceRegistry() const
{
    // Copying a shared_ptr while another thread assigns or resets it is a data race, so the copy
    // is made under the lock that guards creation and release.
    std::lock_guard<std::mutex> lock(_mutexResourceRegistry);
    return _resourceRegistry;
}

HdRenderSettingDescriptorList HdQuorelRenderDelegate::GetRenderSettingDescriptors() const
{
    return _settingDescriptors;
}

VtDictionary HdQuorelRenderDelegate::GetRenderStats() const
{
    VtDictionary stats = HdRenderDelegate::GetRenderStats();
    // Three separate reads, not one snapshot: a frame running meanwhile can update one value
    // between them.
    const int total = _renderer.GetTotalSamples();
    const int completed = _renderer.GetCompletedSamples();
    const double seconds = _renderer.GetRenderTime();
    stats[HdPerfTokens->numCompletedSamples.GetString()] = VtValue(completed);
    // In floating point: completed × 100 overflows an int in long renders.
    const float percent = total == 0 ? 0.0f : static_cast<float>(double(completed) * 100.0 / double(total));
    stats["percentDone"] = VtValue(percent);
    stats["totalClockTime"] = VtValue(seconds);
    return stats;
}

bool HdQuorelRenderDelegate::IsPauseSupported() const
{
    return true;
}

bool HdQuorelRenderDelegate::Pause()
{
    if (OutputScene* scene = _renderer.GetOutputScene())
        scene->PauseRendering(true);
    return true;
}

bool HdQuorelRenderDelegate::Resume()
{
    if (OutputScene* scene = _renderer.GetOutputScene())
        scene->PauseRendering(false);
    return true;
}

HdRenderPassSharedPtr HdQuorelRenderDelegate::CreateRenderPass(HdRenderIndex* index,
                                                               const HdRprimCollection& collection)
{
    // The pass receives the addresses of two members of this delegate, and its destructor still
    // calls the renderer, so it has to be gone before the delegate is.
    return std::make_shared<HdQuorelRenderPass>(index, collection, &_renderer, &_sceneChangeCounter);
}

HdInstancer* HdQuorelRenderDelegate::CreateInstancer(HdSceneDelegate* delegate, const SdfPath& id)
{
    return new HdQuorelInstancer(delegate, id);
}

void HdQuorelRenderDelegate::DestroyInstancer(HdInstancer* instancer)
{
    // Hydra's base classes have virtual destructors, so deleting through the base pointer runs the
    // derived one, and null is a no-op. The other destroy methods rely on the same.
    delete instancer;
}

HdRprim* HdQuorelRenderDelegate::CreateRprim(const TfToken& typeId, const SdfPath& rprimId)
{
    TfAutoMallocTag tag("hdQuorel", "HdQuorelRenderDelegate::CreateRprim");
    if (typeId == HdPrimTypeTokens->mesh)
        return new HdQuorelMesh(rprimId);
    if (typeId == HdPrimTypeTokens->basisCurves)
        return new HdQuorelHair(rprimId);
    if (typeId == HdPrimTypeTokens->points)
        return new HdQuorelPoints(rprimId);
    if (typeId == HdPrimTypeTokens->volume)
        return new HdQuorelVolume(rprimId);
    // The macro posts a diagnostic and execution normally goes on, so the caller gets the null
    // returned below.
    TF_CODING_ERROR("Unknown Rprim Type %s", typeId.GetText());
    return nullptr;
}

void HdQuorelRenderDelegate::DestroyRprim(HdRprim* rPrim)
{
    delete rPrim;
}

HdSprim* HdQuorelRenderDelegate::_NewSprim(const TfToken& typeId, const SdfPath& sprimId, bool fallback)
{
    if (typeId == HdPrimTypeTokens->camera)
        return new HdQuorelCamera(sprimId);
    if (typeId == HdPrimTypeTokens->material)
        return new HdQuorelMaterial(sprimId);
    // Tested before the error at the end, so these kinds give null without a diagnostic.
    if (typeId == HdPrimTypeTokens->drawTarget || typeId == HdPrimTypeTokens->coordSys ||
        (!fallback && typeId == HdPrimTypeTokens->simpleLight)) {
        return nullptr; // the host's own kinds, which this renderer has no use for
    }
    if (typeId == HdPrimTypeTokens->cylinderLight)
        return new HdQuorelCylinderLight(sprimId, typeId);
    if (typeId == HdPrimTypeTokens->diskLight)
        return new HdQuorelDiskLight(sprimId, typeId);
    if (typeId == HdPrimTypeTokens->distantLight)
        return new HdQuorelDistantLight(sprimId, typeId);
    if (typeId == HdPrimTypeTokens->domeLight)
        return new HdQuorelDomeLight(sprimId, typeId);
    if (typeId == HdPrimTypeTokens->rectLight)
        return new HdQuorelRectLight(sprimId, typeId);
    if (typeId == HdPrimTypeTokens->sphereLight)
        return new HdQuorelSphereLight(sprimId, typeId);
    if (typeId == HdPrimTypeTokens->extComputation)
        return new HdExtComputation(sprimId);
    TF_CODING_ERROR("Unknown Sprim Type %s", typeId.GetText());
    return nullptr;
}

HdSprim* HdQuorelRenderDelegate::CreateSprim(const TfToken& typeId, const SdfPath& sprimId)
{
    return _NewSprim(typeId, sprimId, false);
}

HdSprim* HdQuorelRenderDelegate::CreateFallbackSprim(const TfToken& typeId)
{
    return _NewSprim(typeId, SdfPath::EmptyPath(), true);
}

void HdQuorelRenderDelegate::DestroySprim(HdSprim* sprim)
{
    delete sprim;
}

HdBprim* HdQuorelRenderDelegate::_NewBprim(const TfToken& typeId, const SdfPath& bprimId)
{
    if (typeId == HdPrimTypeTokens->renderBuffer)
        return new HdQuorelRenderBuffer(bprimId);
    // Both asset types share one class, so the type token is passed along; the class alone would
    // not tell them apart.
    if (typeId == _tokens->openvdbAsset || typeId == _tokens->bprimHoudiniFieldAsset)
        return new HdQuorelField(typeId, bprimId);
    TF_CODING_ERROR("Unknown Bprim Type %s", typeId.GetText());
    return nullptr;
}

HdBprim* HdQuorelRenderDelegate::CreateBprim(const TfToken& typeId, const SdfPath& bprimId)
{
    return _NewBprim(typeId, bprimId);
}

HdBprim* HdQuorelRenderDelegate::CreateFallbackBprim(const TfToken& typeId)
{
    return _NewBprim(typeId, SdfPath::EmptyPath());
}

void HdQuorelRenderDelegate::DestroyBprim(HdBprim* bprim)
{
    delete bprim;
}

void HdQuorelRenderDelegate::CommitResources(HdChangeTracker* tracker)
{
    (void)tracker;
}

TfToken HdQuorelRenderDelegate::GetMaterialBindingPurpose() const
{
    return HdTokens->full;
}

TfTokenVector HdQuorelRenderDelegate::GetMaterialRenderContexts() const
{
    // The order is a preference: a network authored for the first context is taken before one for
    // the second.
    return {_tokens->Quorel, _tokens->mtlx};
}

TfTokenVector HdQuorelRenderDelegate::GetShaderSourceTypes() const
{
    return {};
}

HdAovDescriptor HdQuorelRenderDelegate::GetDefaultAovDescriptor(const TfToken& name) const
{
    return _renderer.GetDefaultAovDescriptor(name);
}

PXR_NAMESPACE_CLOSE_SCOPE
