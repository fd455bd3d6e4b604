/*
 * Supplies the neutral answer for each scene query, so a host's delegate overrides just the
 * aspects its scene really has. Plain getters return constants or empty values, while the path
 * translations hand back the rprim's own path. The sampling methods are layered on the getters: a
 * form with a shutter interval forwards to the one without, which calls the matching getter for
 * its single sample. Those hops are virtual calls, so overriding a getter also changes what the
 * samplers report. Separately, a helper keeps the change tracker's record of prim and instancer in
 * step with what the delegate answers.
 */
#include "pxr/imaging/hd/sceneDelegate.h"

#include "pxr/imaging/hd/renderIndex.h"

PXR_NAMESPACE_OPEN_SCOPE

namespace {

// The single sample at time 0 that a delegate without motion data has.
template <class T, class Fn>
size_t _SampleNow(size_t maxSampleCount, float* sampleTimes, T* sampleValues, Fn current)
{
    // The arrays are touched only when there is room for a sample, so a caller may pass 0 and null
    // pointers just to learn the count. current() is not evaluated in that case.
    if (maxSampleCount > 0) {
        sampleTimes[0] = 0.0f;
        sampleValues[0] = current();
    }
    // This counts the samples that exist, not those written, so it is 1 even for a maximum of 0.
    // Hd_SampleIntoArray compares this kind of answer with its capacity to decide whether to ask
    // again.
    return 1;
}

} // namespace

HdSceneDelegate::HdSceneDelegate(HdRenderIndex* parentIndex, const SdfPath& delegateID)
    : _index(parentIndex), _delegateID(delegateID)
{
    // TF_CODING_ERROR reports and then returns, so construction goes on and still has to end with
    // an absolute ID. A relative "scene/main" is reported and replaced by "/". The message prints
    // the argument, which still holds the rejected path.
    if (!_delegateID.IsAbsolutePath()) {
        TF_CODING_ERROR("Scene Delegate Id must be an absolute path: %s", delegateID.GetText());
        _delegateID = SdfPath::AbsoluteRootPath();
    }
}

HdSceneDelegate::~HdSceneDelegate() = default;

void HdSceneDelegate::Sync(HdSyncRequestVector*) {}
void HdSceneDelegate::PostSyncCleanup() {}

bool HdSceneDelegate::IsEnabled(const TfToken&) const
{
    return false;
}

HdMeshTopology HdSceneDelegate::GetMeshTopology(const SdfPath&)
{
    return HdMeshTopology();
}

HdBasisCurvesTopology HdSceneDelegate::GetBasisCurvesTopology(const SdfPath&)
{
    return HdBasisCurvesTopology();
}

PxOsdSubdivTags HdSceneDelegate::GetSubdivTags(const SdfPath&)
{
    return PxOsdSubdivTags();
}

GfRange3d HdSceneDelegate::GetExtent(const SdfPath&)
{
    // A default GfRange3d is the empty range, which is different from a box of zero size at the
    // origin.
    return GfRange3d();
}

GfMatrix4d HdSceneDelegate::GetTransform(const SdfPath&)
{
    // The 1.0 matters: it puts ones on the diagonal and so builds the identity, whereas a
    // default-constructed GfMatrix4d leaves its elements unset.
    return GfMatrix4d(1.0);
}

bool HdSceneDelegate::GetVisible(const SdfPath&)
{
    return true;
}

bool HdSceneDelegate::GetDoubleSided(const SdfPath&)
{
    return false;
}

HdCullStyle HdSceneDelegate::GetCullStyle(const SdfPath&)
{
    return HdCullStyleDontCare;
}

VtValue HdSceneDelegate::GetShadingStyle(const SdfPath&)
{
    return VtValue();
}

HdDisplayStyle HdSceneDelegate::GetDisplayStyle(const SdfPath&)
{
    return HdDisplayStyle();
}

VtValue HdSceneDelegate::Get(const SdfPath&, const TfToken&)
{
    return VtValue();
}

VtValue HdSceneDelegate::GetIndexedPrimvar(const SdfPath&, const TfToken&, VtIntArray*)
{
    // The index array is left as the caller passed it, so an empty value here says nothing about
    // its contents.
    return VtValue();
}

HdReprSelector HdSceneDelegate::GetReprSelector(const SdfPath&)
{
    return HdReprSelector();
}

TfToken HdSceneDelegate::GetRenderTag(const SdfPath&)
{
    return HdRenderTagTokens->geometry;
}

VtArray<TfToken> HdSceneDelegate::GetCategories(const SdfPath&)
{
    return VtArray<TfToken>();
}

std::vector<VtArray<TfToken>> HdSceneDelegate::GetInstanceCategories(const SdfPath&)
{
    return std::vector<VtArray<TfToken>>();
}

HdIdVectorSharedPtr HdSceneDelegate::GetCoordSysBindings(const SdfPath&)
{
    // This is a null pointer and not a pointer to an empty vector, so callers have to test it
    // before dereferencing.
    return nullptr;
}

HdModelDrawMode HdSceneDelegate::GetModelDrawMode(const SdfPath&)
{
    return HdModelDrawMode();
}

size_t HdSceneDelegate::SampleTransform(const SdfPath& id, size_t maxSampleCount, float* sampleTimes,
                                        GfMatrix4d* sampleValues)
{
    // GetTransform is reached through virtual dispatch, so a delegate that overrides only the
    // getter already gets a correct single sample here.
    return _SampleNow(maxSampleCount, sampleTimes, sampleValues, [&] { return GetTransform(id); });
}

size_t HdSceneDelegate::SampleTransform(const SdfPath& id, float, float, size_t maxSampleCount, float* sampleTimes,
                                        GfMatrix4d* sampleValues)
{
    // The interval is dropped because one sample at time 0 is the same for any shutter. A delegate
    // that overrides the form without an interval is therefore also reached by callers that pass
    // one.
    return SampleTransform(id, maxSampleCount, sampleTimes, sampleValues);
}

size_t HdSceneDelegate::SampleInstancerTransform(const SdfPath& instancerId, float, float, size_t maxSampleCount,
                                                 float* sampleTimes, GfMatrix4d* sampleValues)
{
    return SampleInstancerTransform(instancerId, maxSampleCount, sampleTimes, sampleValues);
}

size_t HdSceneDelegate::SamplePrimvar(const SdfPath& id, const TfToken& key, float, float, size_t maxSampleCount,
                                      float* sampleTimes, VtValue* sampleValues)
{
    return SamplePrimvar(id, key, maxSampleCount, sampleTimes, sampleValues);
}

size_t HdSceneDelegate::SampleIndexedPrimvar(const SdfPath& id, const TfToken& key, float, float,
                                             size_t maxSampleCount, float* sampleTimes, VtValue* sampleValues,
                                             VtIntArray* sampleIndices)
{
    return SampleIndexedPrimvar(id, key, maxSampleCount, sampleTimes, sampleValues, sampleIndices);
}

size_t HdSceneDelegate::SampleInstancerTransform(const SdfPath& instancerId, size_t maxSampleCount,
                                                 float* sampleTimes, GfMatrix4d* sampleValues)
{
    return _SampleNow(maxSampleCount, sampleTimes, sampleValues, [&] { return GetInstancerTransform(instancerId); });
}

size_t HdSceneDelegate::SamplePrimvar(const SdfPath& id, const TfToken& key, size_t maxSampleCount,
                                      float* sampleTimes, VtValue* sampleValues)
{
    // Goes through Get, so the key is looked up the same way for a sampled and an unsampled
    // primvar.
    return _SampleNow(maxSampleCount, sampleTimes, sampleValues, [&] { return Get(id, key); });
}

size_t HdSceneDelegate::SampleIndexedPrimvar(const SdfPath& id, const TfToken& key, size_t maxSampleCount,
                                             float* sampleTimes, VtValue* sampleValues, VtIntArray* sampleIndices)
{
    if (maxSampleCount > 0) {
        sampleTimes[0] = 0.0f;
        // sampleIndices points at one VtIntArray per sample, so passing it unchanged hands the
        // getter the array of sample 0. The value and its indices thus come from the same call.
        sampleValues[0] = GetIndexedPrimvar(id, key, sampleIndices);
    }
    return 1;
}

VtIntArray HdSceneDelegate::GetInstanceIndices(const SdfPath&, const SdfPath&)
{
    return VtIntArray();
}

GfMatrix4d HdSceneDelegate::GetInstancerTransform(const SdfPath&)
{
    return GfMatrix4d(1.0);
}

SdfPath HdSceneDelegate::GetInstancerId(const SdfPath&)
{
    return SdfPath();
}

SdfPathVector HdSceneDelegate::GetInstancerPrototypes(const SdfPath&)
{
    return SdfPathVector();
}

SdfPath HdSceneDelegate::GetScenePrimPath(const SdfPath& rprimId, int, HdInstancerContext*)
{
    // The instance index is ignored and the context, if one was given, is not written.
    return rprimId;
}

SdfPathVector HdSceneDelegate::GetScenePrimPaths(const SdfPath& rprimId, std::vector<int> instanceIndices,
                                                 std::vector<HdInstancerContext>*)
{
    // Keeps one result per requested index, in step with the input: indices {4, 7} give the
    // rprim's path twice, and an empty list gives an empty result. The contexts are not filled.
    return SdfPathVector(instanceIndices.size(), rprimId);
}

SdfPath HdSceneDelegate::GetMaterialId(const SdfPath&)
{
    return SdfPath();
}

VtValue HdSceneDelegate::GetMaterialResource(const SdfPath&)
{
    return VtValue();
}

HdRenderBufferDescriptor HdSceneDelegate::GetRenderBufferDescriptor(const SdfPath&)
{
    return HdRenderBufferDescriptor();
}

VtValue HdSceneDelegate::GetLightParamValue(const SdfPath&, const TfToken&)
{
    return VtValue();
}

VtValue HdSceneDelegate::GetCameraParamValue(const SdfPath&, const TfToken&)
{
    return VtValue();
}

HdVolumeFieldDescriptorVector HdSceneDelegate::GetVolumeFieldDescriptors(const SdfPath&)
{
    return HdVolumeFieldDescriptorVector();
}

TfTokenVector HdSceneDelegate::GetExtComputationSceneInputNames(const SdfPath&)
{
    return TfTokenVector();
}

HdExtComputationInputDescriptorVector HdSceneDelegate::GetExtComputationInputDescriptors(const SdfPath&)
{
    return HdExtComputationInputDescriptorVector();
}

HdExtComputationOutputDescriptorVector HdSceneDelegate::GetExtComputationOutputDescriptors(const SdfPath&)
{
    return HdExtComputationOutputDescriptorVector();
}

HdExtComputationPrimvarDescriptorVector HdSceneDelegate::GetExtComputationPrimvarDescriptors(const SdfPath&,
                                                                                            HdInterpolation)
{
    return HdExtComputationPrimvarDescriptorVector();
}

VtValue HdSceneDelegate::GetExtComputationInput(const SdfPath&, const TfToken&)
{
    return VtValue();
}

size_t HdSceneDelegate::SampleExtComputationInput(const SdfPath& computationId, const TfToken& input,
                                                  size_t maxSampleCount, float* sampleTimes,
                                                  VtValue* sampleValues)
{
    return _SampleNow(maxSampleCount, sampleTimes, sampleValues,
                      [&] { return GetExtComputationInput(computationId, input); });
}

std::string HdSceneDelegate::GetExtComputationKernel(const SdfPath&)
{
    // An empty string stands for having no kernel source.
    return std::string();
}

// Leaves the context as it is: no output is set and no error is raised.
void HdSceneDelegate::InvokeExtComputation(const SdfPath&, HdExtComputationContext*) {}

HdPrimvarDescriptorVector HdSceneDelegate::GetPrimvarDescriptors(const SdfPath&, HdInterpolation)
{
    return HdPrimvarDescriptorVector();
}

TfTokenVector HdSceneDelegate::GetTaskRenderTags(const SdfPath&)
{
    return TfTokenVector();
}

void Hd_UpdateInstancerDependency(HdSceneDelegate* sceneDelegate, const SdfPath& primId, SdfPath* instancerId,
                                  void (HdChangeTracker::*add)(const SdfPath&, const SdfPath&),
                                  void (HdChangeTracker::*remove)(const SdfPath&, const SdfPath&))
{
    const SdfPath newId = sceneDelegate->GetInstancerId(primId);
    // An unchanged instancer returns before the tracker is touched, so repeated calls do not
    // register the dependency twice. This also covers a prim that had no instancer and still has
    // none.
    if (newId == *instancerId) {
        return;
    }
    HdChangeTracker& tracker = sceneDelegate->GetRenderIndex().GetChangeTracker();
    // The old dependency goes first, while *instancerId still names it; the assignment at the end
    // overwrites that path. An empty path means no instancer, so there is nothing to remove.
    // Moving a prim from /A to /B removes (/A, prim), adds (/B, prim) and stores /B.
    if (!instancerId->IsEmpty()) {
        (tracker.*remove)(*instancerId, primId);
    }
    if (!newId.IsEmpty()) {
        (tracker.*add)(newId, primId);
    }
    *instancerId = newId;
}

PXR_NAMESPACE_CLOSE_SCOPE
