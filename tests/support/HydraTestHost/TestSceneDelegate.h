#pragma once

// A scene delegate that holds its prims in memory: values by key, time
// samples, transforms, visibility, render tags, material bindings,
// instancing, camera and light parameters and render buffer descriptors.
// Tests edit a prim and mark it dirty, as a host does on a scene change.
//
// It answers as a USD stage seen through UsdImaging would, so prims read
// the same on the stand-in and on a real OpenUSD, where they read through
// an adapter of Hydra's scene-index emulation: cameras start with
// UsdImaging's defaults and their parameters are typed as UsdImaging types
// them (float apertures and focal length, a GfRange1f clipping range);
// GetTransform is the transform sampled at time 0; display styles carry
// the refine level, flat shading, displacement and occluded selection
// only; material network maps come as the emulation delivers them (see
// GetMaterialResource).

#include "pxr/imaging/hd/extComputationContext.h"
#include "pxr/imaging/hd/sceneDelegate.h"
#include "pxr/imaging/pxOsd/subdivTags.h"

#include <functional>

#include <map>
#include <vector>

PXR_NAMESPACE_OPEN_SCOPE

class TestSceneDelegate final : public HdSceneDelegate {
public:
    /// Time samples of one value: times relative to the current frame.
    struct Samples {
        std::vector<float> times;
        std::vector<VtValue> values;
    };

    TestSceneDelegate(HdRenderIndex* index, const SdfPath& delegateId);

    // -- Populating the render index ----------------------------------------

    void AddMesh(const SdfPath& id, const HdMeshTopology& topology, const VtVec3fArray& points);
    void AddBasisCurves(const SdfPath& id, const HdBasisCurvesTopology& topology, const VtVec3fArray& points);
    void AddPoints(const SdfPath& id, const VtVec3fArray& points);
    void AddVolume(const SdfPath& id, const HdVolumeFieldDescriptorVector& fields);
    /// An instancer of \p prototypes; \p parentId makes it a prototype of another.
    void AddInstancer(const SdfPath& id, const SdfPathVector& prototypes, const SdfPath& parentId = SdfPath());
    /// A camera with UsdImaging's defaults: a perspective 2.0955 x 1.52908
    /// filmback, focal length 5, clipping range 1 to 1e6.
    void AddCamera(const SdfPath& id);
    void AddLight(const TfToken& lightType, const SdfPath& id);
    void AddMaterial(const SdfPath& id, const VtValue& resource);
    void AddRenderBuffer(const SdfPath& id, const HdRenderBufferDescriptor& descriptor);
    void AddField(const TfToken& fieldType, const SdfPath& id);
    /// A CPU ext computation: \p kernel reads the context's inputs (scene
    /// inputs set with SetValue, and \p inputs from other computations) and
    /// sets its \p outputs.
    void AddExtComputation(const SdfPath& id, const TfTokenVector& sceneInputs,
                           const HdExtComputationInputDescriptorVector& inputs,
                           const HdExtComputationOutputDescriptorVector& outputs,
                           const std::function<void(HdExtComputationContext*)>& kernel);
    /// A primvar of \p id computed by an ext computation.
    void AddComputedPrimvar(const SdfPath& id, const HdExtComputationPrimvarDescriptor& primvar);
    void Remove(const SdfPath& id);

    // -- Editing (followed by MarkDirty) -------------------------------------

    /// A value returned by Get (primvars, params, ...).
    void SetValue(const SdfPath& id, const TfToken& key, const VtValue& value);
    /// A primvar with its interpolation (and its value).
    void SetPrimvar(const SdfPath& id, const TfToken& name, HdInterpolation interpolation, const VtValue& value,
                    const TfToken& role = HdPrimvarRoleTokens->none);
    /// Drops the primvar's descriptor and value, as a host does when the
    /// attribute is deleted.
    void RemovePrimvar(const SdfPath& id, const TfToken& name);
    /// Samples returned by SamplePrimvar (Get keeps returning the value).
    void SetPrimvarSamples(const SdfPath& id, const TfToken& name, const Samples& samples);
    void SetTransform(const SdfPath& id, const GfMatrix4d& transform);
    /// Transform samples (GetTransform returns them resampled at time 0).
    void SetTransformSamples(const SdfPath& id, const std::vector<float>& times,
                             const std::vector<GfMatrix4d>& transforms);
    void SetVisible(const SdfPath& id, bool visible);
    void SetRenderTag(const SdfPath& id, const TfToken& tag);
    void SetMaterialId(const SdfPath& id, const SdfPath& materialId);
    void SetDisplayStyle(const SdfPath& id, const HdDisplayStyle& style);
    void SetBasisCurvesTopology(const SdfPath& id, const HdBasisCurvesTopology& topology);
    void SetVolumeFields(const SdfPath& id, const HdVolumeFieldDescriptorVector& fields);
    void SetMeshTopology(const SdfPath& id, const HdMeshTopology& topology);
    void SetSubdivTags(const SdfPath& id, const PxOsdSubdivTags& tags);
    void SetInstanceIndices(const SdfPath& instancerId, const SdfPath& prototypeId, const VtIntArray& indices);
    /// Numbers and ranges are converted to the type UsdImaging gives the
    /// parameter (a double aperture becomes a float, a GfVec2f or GfRange1d
    /// clipping range a GfRange1f); other values are kept as given.
    void SetCameraParam(const SdfPath& id, const TfToken& name, const VtValue& value);
    void SetLightParam(const SdfPath& id, const TfToken& name, const VtValue& value);
    void SetRenderBufferDescriptor(const SdfPath& id, const HdRenderBufferDescriptor& descriptor);
    /// What GetMaterialResource answers for material \p id from now on.
    void SetMaterialResource(const SdfPath& id, const VtValue& resource);

    /// Marks \p bits on the prim in the change tracker, whatever kind it is.
    void MarkDirty(const SdfPath& id, HdDirtyBits bits);

    // -- HdSceneDelegate -----------------------------------------------------

    // The time-sample-array wrappers stay visible beside the overrides.
    using HdSceneDelegate::SampleInstancerTransform;
    using HdSceneDelegate::SamplePrimvar;
    using HdSceneDelegate::SampleTransform;

    HdMeshTopology GetMeshTopology(const SdfPath& id) override;
    PxOsdSubdivTags GetSubdivTags(const SdfPath& id) override;
    HdBasisCurvesTopology GetBasisCurvesTopology(const SdfPath& id) override;
    GfRange3d GetExtent(const SdfPath& id) override;
    GfMatrix4d GetTransform(const SdfPath& id) override;
    bool GetVisible(const SdfPath& id) override;
    HdDisplayStyle GetDisplayStyle(const SdfPath& id) override;
    VtValue Get(const SdfPath& id, const TfToken& key) override;
    TfToken GetRenderTag(const SdfPath& id) override;
    size_t SampleTransform(const SdfPath& id, size_t maxSampleCount, float* sampleTimes,
                           GfMatrix4d* sampleValues) override;
    size_t SampleInstancerTransform(const SdfPath& instancerId, size_t maxSampleCount, float* sampleTimes,
                                    GfMatrix4d* sampleValues) override;
    size_t SamplePrimvar(const SdfPath& id, const TfToken& key, size_t maxSampleCount, float* sampleTimes,
                         VtValue* sampleValues) override;
    VtIntArray GetInstanceIndices(const SdfPath& instancerId, const SdfPath& prototypeId) override;
    GfMatrix4d GetInstancerTransform(const SdfPath& instancerId) override;
    SdfPath GetInstancerId(const SdfPath& primId) override;
    SdfPathVector GetInstancerPrototypes(const SdfPath& instancerId) override;
    SdfPath GetMaterialId(const SdfPath& rprimId) override;
    /// A network map as the emulation delivers one: per terminal, in
    /// terminal-name order, the network reached from its last node (the
    /// terminal) upstream, each node after those feeding it; unreached
    /// nodes, empty networks and primvars left out.
    VtValue GetMaterialResource(const SdfPath& materialId) override;
    HdRenderBufferDescriptor GetRenderBufferDescriptor(const SdfPath& id) override;
    VtValue GetLightParamValue(const SdfPath& id, const TfToken& paramName) override;
    VtValue GetCameraParamValue(const SdfPath& cameraId, const TfToken& paramName) override;
    HdVolumeFieldDescriptorVector GetVolumeFieldDescriptors(const SdfPath& volumeId) override;
    HdPrimvarDescriptorVector GetPrimvarDescriptors(const SdfPath& id, HdInterpolation interpolation) override;
    TfTokenVector GetExtComputationSceneInputNames(const SdfPath& computationId) override;
    HdExtComputationInputDescriptorVector GetExtComputationInputDescriptors(const SdfPath& computationId) override;
    HdExtComputationOutputDescriptorVector GetExtComputationOutputDescriptors(const SdfPath& computationId) override;
    HdExtComputationPrimvarDescriptorVector GetExtComputationPrimvarDescriptors(
        const SdfPath& id, HdInterpolation interpolationMode) override;
    VtValue GetExtComputationInput(const SdfPath& computationId, const TfToken& input) override;
    void InvokeExtComputation(const SdfPath& computationId, HdExtComputationContext* context) override;

private:
    enum class Kind { Rprim, Instancer, Sprim, Bprim };

    struct Prim {
        Kind kind = Kind::Rprim;
        TfToken type;
        HdMeshTopology meshTopology;
        PxOsdSubdivTags subdivTags;
        HdBasisCurvesTopology curvesTopology;
        std::map<TfToken, VtValue> values;
        std::map<TfToken, Samples> samples;
        HdPrimvarDescriptorVector primvars;
        std::vector<float> transformTimes{0.0f};
        std::vector<GfMatrix4d> transforms{GfMatrix4d(1.0)};
        bool visible = true;
        TfToken renderTag = HdRenderTagTokens->geometry;
        SdfPath materialId;
        SdfPath instancerId;
        HdDisplayStyle displayStyle;
        SdfPathVector prototypes;
        std::map<SdfPath, VtIntArray> instanceIndices;
        std::map<TfToken, VtValue> params;
        VtValue materialResource;
        HdRenderBufferDescriptor bufferDescriptor;
        HdVolumeFieldDescriptorVector fields;
        TfTokenVector sceneInputs;
        HdExtComputationInputDescriptorVector computationInputs;
        HdExtComputationOutputDescriptorVector computationOutputs;
        std::function<void(HdExtComputationContext*)> kernel;
        HdExtComputationPrimvarDescriptorVector computedPrimvars;
    };

    Prim& _Add(const SdfPath& id, Kind kind, const TfToken& type);
    static void _EraseDescriptor(Prim* prim, const TfToken& name);
    // The prim \p id; a static empty one (after a coding error) when unknown.
    Prim& _Get(const SdfPath& id);
    size_t _Sample(const std::vector<float>& times, const std::vector<GfMatrix4d>& values, size_t maxSampleCount,
                   float* sampleTimes, GfMatrix4d* sampleValues) const;

    std::map<SdfPath, Prim> _prims;
};

PXR_NAMESPACE_CLOSE_SCOPE
