/*
 * Declares the interface through which Hydra pulls scene data from a host, with the small value
 * types its answers are made of. Prims are named by path, and a query returns its answer by value,
 * through the caller's arrays or through a context. Motion sampling has two layers: virtual
 * methods fill raw arrays and report how many samples exist, and templates wrap them for growable
 * sample arrays. The templates share one helper, which may call the virtual method twice, so a
 * delegate must give the same count for the same question. The delegate itself holds just a render
 * index pointer and its own ID.
 */
#ifndef PXR_IMAGING_HD_SCENE_DELEGATE_H
#define PXR_IMAGING_HD_SCENE_DELEGATE_H

/// \file hd/sceneDelegate.h

#include "pxr/pxr.h"
#include "pxr/imaging/hd/api.h"
#include "pxr/imaging/hd/aov.h"
#include "pxr/imaging/hd/basisCurvesTopology.h"
#include "pxr/imaging/hd/enums.h"
#include "pxr/imaging/hd/meshTopology.h"
#include "pxr/imaging/hd/renderIndex.h"
#include "pxr/imaging/hd/repr.h"
#include "pxr/imaging/hd/timeSampleArray.h"
#include "pxr/imaging/hd/tokens.h"
#include "pxr/imaging/hd/version.h"
#include "pxr/imaging/pxOsd/subdivTags.h"
#include "pxr/base/gf/matrix4d.h"
#include "pxr/base/gf/range3d.h"
#include "pxr/base/gf/vec3f.h"
#include "pxr/base/gf/vec2i.h"
#include "pxr/base/tf/diagnostic.h"
#include "pxr/base/vt/array.h"
#include "pxr/base/vt/dictionary.h"
#include "pxr/base/vt/value.h"
#include "pxr/usd/sdf/assetPath.h"
#include "pxr/usd/sdf/path.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

PXR_NAMESPACE_OPEN_SCOPE

class HdExtComputationContext;

// A shared pointer may be null, and that is what the default GetCoordSysBindings returns. Copies
// of the pointer refer to the same vector, so a change made through one is seen through the
// others.
typedef std::shared_ptr<SdfPathVector> HdIdVectorSharedPtr;

/// Instancer paths with instance indices, outermost first.
typedef std::vector<std::pair<SdfPath, int>> HdInstancerContext;

/// The prims a render pass asks the scene delegate to sync, with their bits.
struct HdSyncRequestVector {
    // The two vectors run in parallel: dirtyBits[i] belongs to IDs[i]. Nothing in the struct
    // enforces equal lengths, so code that adds to one must add to the other.
    SdfPathVector IDs;
    std::vector<HdDirtyBits> dirtyBits;
};

/// How a prim's geometry is displayed.
struct HdDisplayStyle {
    /// Subdivision level, 0 to 8.
    int refineLevel;
    bool flatShadingEnabled;
    // The one flag here that is on by default.
    bool displacementEnabled;
    bool occludedSelectionShowsThrough;
    bool pointsShadingEnabled;
    bool materialIsFinal;

    // Gives the same values as the other constructor called with a level of 0 and its default
    // arguments. The two sets of defaults are written out separately and have to be changed
    // together.
    HdDisplayStyle()
        : refineLevel(0), flatShadingEnabled(false), displacementEnabled(true), occludedSelectionShowsThrough(false),
          pointsShadingEnabled(false), materialIsFinal(false)
    {
    }

    /// A refine level outside 0..8 is a coding error (a negative one becomes 0).
    HdDisplayStyle(int refineLevel_, bool flatShading = false, bool displacement = true,
                   bool occludedSelectionShowsThrough_ = false, bool pointsShadingEnabled_ = false,
                   bool materialIsFinal_ = false)
        : refineLevel(std::max(0, refineLevel_)), flatShadingEnabled(flatShading),
          displacementEnabled(displacement), occludedSelectionShowsThrough(occludedSelectionShowsThrough_),
          pointsShadingEnabled(pointsShadingEnabled_), materialIsFinal(materialIsFinal_)
    {
        // The check reads the parameter and not the member, because the member has already been
        // raised to 0 and would hide a negative input. With -3 the error is reported and the
        // member holds 0. The error does not stop construction.
        if (refineLevel_ < 0) {
            TF_CODING_ERROR("negative refine level is not supported");
        } else if (refineLevel_ > 8) {
            TF_CODING_ERROR("refine level > 8 is not supported");
        }
    }

    HdDisplayStyle(const HdDisplayStyle& rhs) = default;
    HdDisplayStyle& operator=(const HdDisplayStyle& rhs) = default;
    ~HdDisplayStyle() = default;

    // Compares all six fields. A field added to the struct has to be added here as well, or two
    // styles that differ only in it would count as equal.
    bool operator==(const HdDisplayStyle& rhs) const
    {
        return refineLevel == rhs.refineLevel && flatShadingEnabled == rhs.flatShadingEnabled
            && displacementEnabled == rhs.displacementEnabled
            && occludedSelectionShowsThrough == rhs.occludedSelectionShowsThrough
            && pointsShadingEnabled == rhs.pointsShadingEnabled && materialIsFinal == rhs.materialIsFinal;
    }
    bool operator!=(const HdDisplayStyle& rhs) const { return !(*this == rhs); }
};

/// A primvar: name, interpolation, role and whether it is indexed.
struct HdPrimvarDescriptor {
    TfToken name;
    HdInterpolation interpolation;
    TfToken role;
    // False unless the creator of the descriptor says otherwise. It tells apart a primvar that has
    // indices, as served by GetIndexedPrimvar, from a plain one.
    bool indexed;

    // The interpolation and the flag are set explicitly because an enum and a bool would otherwise
    // start with indeterminate values. The name stays an empty token.
    HdPrimvarDescriptor() : interpolation(HdInterpolationConstant), role(HdPrimvarRoleTokens->none), indexed(false)
    {
    }
    HdPrimvarDescriptor(const TfToken& name_, HdInterpolation interp_,
                        const TfToken& role_ = HdPrimvarRoleTokens->none, bool indexed_ = false)
        : name(name_), interpolation(interp_), role(role_), indexed(indexed_)
    {
    }
    bool operator==(const HdPrimvarDescriptor& rhs) const
    {
        return name == rhs.name && role == rhs.role && interpolation == rhs.interpolation;
    }
    bool operator!=(const HdPrimvarDescriptor& rhs) const { return !(*this == rhs); }
};

// A vector of these is what GetPrimvarDescriptors returns for one prim and one interpolation, so
// an empty vector means the prim has none of that kind.
typedef std::vector<HdPrimvarDescriptor> HdPrimvarDescriptorVector;

/// How a prim may be drawn instead of its geometry (origin, bounds, cards).
struct HdModelDrawMode {
    TfToken drawMode;
    bool applyDrawMode;
    /// In the rendering colour space.
    GfVec3f drawModeColor;
    // Starts as the cross token rather than an empty one, in both constructors.
    TfToken cardGeometry;
    // The six paths cover the positive and negative side of each axis. The constructor takes the
    // three positive sides first and then the three negative ones, all of the same type, so the
    // compiler cannot notice two that are swapped.
    SdfAssetPath cardTextureXPos;
    SdfAssetPath cardTextureYPos;
    SdfAssetPath cardTextureZPos;
    SdfAssetPath cardTextureXNeg;
    SdfAssetPath cardTextureYNeg;
    SdfAssetPath cardTextureZNeg;

    // Starts from the inherited mode with applyDrawMode off and a grey of 0.18 in each channel.
    // This is also the answer of the default GetModelDrawMode.
    HdModelDrawMode()
        : drawMode(HdModelDrawModeTokens->inherited), applyDrawMode(false), drawModeColor(GfVec3f(0.18f)),
          cardGeometry(HdModelDrawModeTokens->cross)
    {
    }
    // Only the mode is required. As the constructor is not explicit, a single TfToken converts to
    // a HdModelDrawMode without a cast.
    HdModelDrawMode(const TfToken& drawMode_, bool applyDrawMode_ = false, GfVec3f drawModeColor_ = GfVec3f(0.18f),
                    const TfToken& cardGeometry_ = HdModelDrawModeTokens->cross,
                    SdfAssetPath cardTextureXPos_ = SdfAssetPath(), SdfAssetPath cardTextureYPos_ = SdfAssetPath(),
                    SdfAssetPath cardTextureZPos_ = SdfAssetPath(), SdfAssetPath cardTextureXNeg_ = SdfAssetPath(),
                    SdfAssetPath cardTextureYNeg_ = SdfAssetPath(), SdfAssetPath cardTextureZNeg_ = SdfAssetPath())
        : drawMode(drawMode_), applyDrawMode(applyDrawMode_), drawModeColor(drawModeColor_),
          cardGeometry(cardGeometry_), cardTextureXPos(cardTextureXPos_), cardTextureYPos(cardTextureYPos_),
          cardTextureZPos(cardTextureZPos_), cardTextureXNeg(cardTextureXNeg_), cardTextureYNeg(cardTextureYNeg_),
          cardTextureZNeg(cardTextureZNeg_)
    {
    }

    // Compares all ten fields. The colour is compared exactly, so values that differ by a rounding
    // step count as different.
    bool operator==(const HdModelDrawMode& rhs) const
    {
        return drawMode == rhs.drawMode && applyDrawMode == rhs.applyDrawMode
            && drawModeColor == rhs.drawModeColor && cardGeometry == rhs.cardGeometry
            && cardTextureXPos == rhs.cardTextureXPos && cardTextureYPos == rhs.cardTextureYPos
            && cardTextureZPos == rhs.cardTextureZPos && cardTextureXNeg == rhs.cardTextureXNeg
            && cardTextureYNeg == rhs.cardTextureYNeg && cardTextureZNeg == rhs.cardTextureZNeg;
    }
    bool operator!=(const HdModelDrawMode& rhs) const { return !(*this == rhs); }
};

/// A primvar computed by an ext computation: which computation and which
/// of its outputs, and the value type.
struct HdExtComputationPrimvarDescriptor : public HdPrimvarDescriptor {
    SdfPath sourceComputationId;
    // Together with sourceComputationId this names one output: the path picks the computation and
    // the token picks the output within it.
    TfToken sourceComputationOutputName;
    HdTupleType valueType;

    // The braces give the value type a defined start of invalid type and count 0, so two
    // default-constructed descriptors compare equal instead of comparing unset memory.
    HdExtComputationPrimvarDescriptor() : valueType{HdTypeInvalid, 0} {}
    // Passes false to the base for the indexed flag, so a computed primvar made this way is not
    // marked as indexed.
    HdExtComputationPrimvarDescriptor(const TfToken& name_, HdInterpolation interp_, const TfToken& role_,
                                      const SdfPath& sourceComputationId_,
                                      const TfToken& sourceComputationOutputName_, const HdTupleType& valueType_)
        : HdPrimvarDescriptor(name_, interp_, role_, false), sourceComputationId(sourceComputationId_),
          sourceComputationOutputName(sourceComputationOutputName_), valueType(valueType_)
    {
    }
    // The base comparison is called by its qualified name because this operator hides it; an
    // unqualified comparison of two such objects would call this operator again without end.
    bool operator==(const HdExtComputationPrimvarDescriptor& rhs) const
    {
        return HdPrimvarDescriptor::operator==(rhs) && sourceComputationId == rhs.sourceComputationId
            && sourceComputationOutputName == rhs.sourceComputationOutputName && valueType == rhs.valueType;
    }
    bool operator!=(const HdExtComputationPrimvarDescriptor& rhs) const { return !(*this == rhs); }
};

typedef std::vector<HdExtComputationPrimvarDescriptor> HdExtComputationPrimvarDescriptorVector;

/// An input of an ext computation taken from another computation's output.
struct HdExtComputationInputDescriptor {
    TfToken name;
    SdfPath sourceComputationId;
    TfToken sourceComputationOutputName;

    HdExtComputationInputDescriptor() {}
    HdExtComputationInputDescriptor(const TfToken& name_, const SdfPath& sourceComputationId_,
                                    const TfToken& sourceComputationOutputName_)
        : name(name_), sourceComputationId(sourceComputationId_),
          sourceComputationOutputName(sourceComputationOutputName_)
    {
    }
    // All three fields count, so the same input name wired to another computation or another
    // output is a different descriptor.
    bool operator==(const HdExtComputationInputDescriptor& rhs) const
    {
        return name == rhs.name && sourceComputationId == rhs.sourceComputationId
            && sourceComputationOutputName == rhs.sourceComputationOutputName;
    }
    bool operator!=(const HdExtComputationInputDescriptor& rhs) const { return !(*this == rhs); }
};

typedef std::vector<HdExtComputationInputDescriptor> HdExtComputationInputDescriptorVector;

/// An output of an ext computation.
struct HdExtComputationOutputDescriptor {
    TfToken name;
    HdTupleType valueType;

    // As with computed primvars, an invalid type with count 0 marks an output whose type has not
    // been given.
    HdExtComputationOutputDescriptor() : valueType{HdTypeInvalid, 0} {}
    HdExtComputationOutputDescriptor(const TfToken& name_, const HdTupleType& valueType_)
        : name(name_), valueType(valueType_)
    {
    }
    bool operator==(const HdExtComputationOutputDescriptor& rhs) const
    {
        return name == rhs.name && valueType == rhs.valueType;
    }
    bool operator!=(const HdExtComputationOutputDescriptor& rhs) const { return !(*this == rhs); }
};

typedef std::vector<HdExtComputationOutputDescriptor> HdExtComputationOutputDescriptorVector;

/// One field of a volume: its name, the field prim's type and its id.
struct HdVolumeFieldDescriptor {
    TfToken fieldName;
    // The type is kept beside the path because a path alone does not say what kind of prim it
    // names.
    TfToken fieldPrimType;
    SdfPath fieldId;

    // The members need no initialisers, since tokens and paths start out empty by themselves.
    // Unlike the primvar and computation descriptors, this struct has no equality operators, so
    // vectors of it cannot be compared with == either.
    HdVolumeFieldDescriptor() {}
    HdVolumeFieldDescriptor(const TfToken& fieldName_, const TfToken& fieldPrimType_, const SdfPath& fieldId_)
        : fieldName(fieldName_), fieldPrimType(fieldPrimType_), fieldId(fieldId_)
    {
    }
};

typedef std::vector<HdVolumeFieldDescriptor> HdVolumeFieldDescriptorVector;

/// The host's side of Hydra: answers the prims' questions about the scene.
/// Every query has a neutral default (empty values, identity transform,
/// visible, no samples beyond the current value).
class HdSceneDelegate {
public:
    // The index has to be non-null and must outlive the delegate, because only the pointer is
    // stored and GetRenderIndex dereferences it without a test. A relative delegate ID is reported
    // and replaced by the absolute root.
    HD_API
    HdSceneDelegate(HdRenderIndex* parentIndex, const SdfPath& delegateID);
    // Virtual so that deleting a host's delegate through a base pointer runs the derived
    // destructor. The render index is not deleted with it.
    HD_API
    virtual ~HdSceneDelegate();

    HdRenderIndex& GetRenderIndex() { return *_index; }
    // The reference stays valid only as long as the delegate lives.
    const SdfPath& GetDelegateID() const { return _delegateID; }

    // Does nothing by default. The request is passed by pointer to non-const, so an override can
    // modify it as well as read it.
    HD_API
    virtual void Sync(HdSyncRequestVector* request);
    HD_API
    virtual void PostSyncCleanup();
    // Answers false for every option unless overridden, so an option has to be switched on by name
    // in the derived class.
    HD_API
    virtual bool IsEnabled(const TfToken& option) const;

    // -- Rprim aspects --------------------------------------------------------

    HD_API
    virtual HdMeshTopology GetMeshTopology(const SdfPath& id);
    HD_API
    virtual HdBasisCurvesTopology GetBasisCurvesTopology(const SdfPath& id);
    HD_API
    virtual PxOsdSubdivTags GetSubdivTags(const SdfPath& id);
    HD_API
    virtual GfRange3d GetExtent(const SdfPath& id);
    // Also feeds the default SampleTransform, so a delegate without motion has to override only
    // this one.
    HD_API
    virtual GfMatrix4d GetTransform(const SdfPath& id);
    HD_API
    virtual bool GetVisible(const SdfPath& id);
    HD_API
    virtual bool GetDoubleSided(const SdfPath& id);
    HD_API
    virtual HdCullStyle GetCullStyle(const SdfPath& id);
    HD_API
    virtual VtValue GetShadingStyle(const SdfPath& id);
    HD_API
    virtual HdDisplayStyle GetDisplayStyle(const SdfPath& id);
    // The general lookup by key, and the source of the default SamplePrimvar's single sample. An
    // empty VtValue means there is no value, so callers should test for that before extracting a
    // type.
    HD_API
    virtual VtValue Get(const SdfPath& id, const TfToken& key);
    /// Empty by default.
    HD_API
    virtual VtValue GetIndexedPrimvar(const SdfPath& id, const TfToken& key, VtIntArray* outIndices);
    HD_API
    virtual HdReprSelector GetReprSelector(const SdfPath& id);
    HD_API
    virtual TfToken GetRenderTag(const SdfPath& id);
    HD_API
    virtual VtArray<TfToken> GetCategories(const SdfPath& id);
    HD_API
    virtual std::vector<VtArray<TfToken>> GetInstanceCategories(const SdfPath& instancerId);
    HD_API
    virtual HdIdVectorSharedPtr GetCoordSysBindings(const SdfPath& id);
    HD_API
    virtual HdModelDrawMode GetModelDrawMode(const SdfPath& id);

    // -- Motion samples -------------------------------------------------------
    // Each fills up to maxSampleCount samples and returns how many there
    // are (possibly more than it filled). The defaults give one sample at
    // time 0: the current value. The forms with a shutter interval default
    // to those without it.

    HD_API
    virtual size_t SampleTransform(const SdfPath& id, size_t maxSampleCount, float* sampleTimes,
                                   GfMatrix4d* sampleValues);
    // Override this form when the samples depend on the shutter interval. Overriding only this one
    // leaves the form without an interval at its single-sample default, as forwarding runs from
    // this form to that one and not back.
    HD_API
    virtual size_t SampleTransform(const SdfPath& id, float startTime, float endTime, size_t maxSampleCount,
                                   float* sampleTimes, GfMatrix4d* sampleValues);
    // Not virtual: the template calls the virtual overload that takes raw arrays. A derived class
    // that overrides any SampleTransform hides the other overloads, these templates included, for
    // calls made through the derived type. Such calls need a using declaration or a reference to
    // HdSceneDelegate.
    template <unsigned int CAPACITY>
    void SampleTransform(const SdfPath& id, HdTimeSampleArray<GfMatrix4d, CAPACITY>* sa);
    template <unsigned int CAPACITY>
    void SampleTransform(const SdfPath& id, float startTime, float endTime,
                         HdTimeSampleArray<GfMatrix4d, CAPACITY>* sa);

    HD_API
    virtual size_t SampleInstancerTransform(const SdfPath& instancerId, size_t maxSampleCount, float* sampleTimes,
                                            GfMatrix4d* sampleValues);
    HD_API
    virtual size_t SampleInstancerTransform(const SdfPath& instancerId, float startTime, float endTime,
                                            size_t maxSampleCount, float* sampleTimes, GfMatrix4d* sampleValues);
    template <unsigned int CAPACITY>
    void SampleInstancerTransform(const SdfPath& instancerId, HdTimeSampleArray<GfMatrix4d, CAPACITY>* sa);
    template <unsigned int CAPACITY>
    void SampleInstancerTransform(const SdfPath& instancerId, float startTime, float endTime,
                                  HdTimeSampleArray<GfMatrix4d, CAPACITY>* sa);

    HD_API
    virtual size_t SamplePrimvar(const SdfPath& id, const TfToken& key, size_t maxSampleCount, float* sampleTimes,
                                 VtValue* sampleValues);
    HD_API
    virtual size_t SamplePrimvar(const SdfPath& id, const TfToken& key, float startTime, float endTime,
                                 size_t maxSampleCount, float* sampleTimes, VtValue* sampleValues);
    template <unsigned int CAPACITY>
    void SamplePrimvar(const SdfPath& id, const TfToken& key, HdTimeSampleArray<VtValue, CAPACITY>* sa);
    template <unsigned int CAPACITY>
    void SamplePrimvar(const SdfPath& id, const TfToken& key, float startTime, float endTime,
                       HdTimeSampleArray<VtValue, CAPACITY>* sa);

    // sampleIndices needs room for maxSampleCount arrays, one for each sample, just like the times
    // and values. The three arrays are matched by position.
    HD_API
    virtual size_t SampleIndexedPrimvar(const SdfPath& id, const TfToken& key, size_t maxSampleCount,
                                        float* sampleTimes, VtValue* sampleValues, VtIntArray* sampleIndices);
    HD_API
    virtual size_t SampleIndexedPrimvar(const SdfPath& id, const TfToken& key, float startTime, float endTime,
                                        size_t maxSampleCount, float* sampleTimes, VtValue* sampleValues,
                                        VtIntArray* sampleIndices);
    template <unsigned int CAPACITY>
    void SampleIndexedPrimvar(const SdfPath& id, const TfToken& key,
                              HdIndexedTimeSampleArray<VtValue, CAPACITY>* sa);
    template <unsigned int CAPACITY>
    void SampleIndexedPrimvar(const SdfPath& id, const TfToken& key, float startTime, float endTime,
                              HdIndexedTimeSampleArray<VtValue, CAPACITY>* sa);

    // -- Instancer prototypes -------------------------------------------------

    HD_API
    virtual VtIntArray GetInstanceIndices(const SdfPath& instancerId, const SdfPath& prototypeId);
    // Separate from GetTransform, and used by the default SampleInstancerTransform, so a delegate
    // with instancers overrides this one for them.
    HD_API
    virtual GfMatrix4d GetInstancerTransform(const SdfPath& instancerId);
    // An empty path means the prim is not instanced. Hd_UpdateInstancerDependency relies on that
    // to decide whether a dependency has to be added or removed.
    HD_API
    virtual SdfPath GetInstancerId(const SdfPath& primId);
    HD_API
    virtual SdfPathVector GetInstancerPrototypes(const SdfPath& instancerId);

    // -- Path translation -----------------------------------------------------

    HD_API
    virtual SdfPath GetScenePrimPath(const SdfPath& rprimId, int instanceIndex,
                                     HdInstancerContext* instancerContext = nullptr);
    // The indices are taken by value, so an override may sort or change them freely, but its
    // results still have to follow the order the caller gave. instancerContexts is null when
    // omitted, so an override must test it before writing.
    HD_API
    virtual SdfPathVector GetScenePrimPaths(const SdfPath& rprimId, std::vector<int> instanceIndices,
                                            std::vector<HdInstancerContext>* instancerContexts = nullptr);

    // -- Materials, render buffers, lights, cameras, volumes -----------------

    HD_API
    virtual SdfPath GetMaterialId(const SdfPath& rprimId);
    HD_API
    virtual VtValue GetMaterialResource(const SdfPath& materialId);
    HD_API
    virtual HdRenderBufferDescriptor GetRenderBufferDescriptor(const SdfPath& id);
    HD_API
    virtual VtValue GetLightParamValue(const SdfPath& id, const TfToken& paramName);
    HD_API
    virtual VtValue GetCameraParamValue(const SdfPath& cameraId, const TfToken& paramName);
    HD_API
    virtual HdVolumeFieldDescriptorVector GetVolumeFieldDescriptors(const SdfPath& volumeId);

    // -- Ext computations -----------------------------------------------------

    HD_API
    virtual TfTokenVector GetExtComputationSceneInputNames(const SdfPath& computationId);
    // Lists the inputs that come from other computations. Inputs read straight from the scene are
    // named by GetExtComputationSceneInputNames instead, and their values come from
    // GetExtComputationInput.
    HD_API
    virtual HdExtComputationInputDescriptorVector GetExtComputationInputDescriptors(const SdfPath& computationId);
    HD_API
    virtual HdExtComputationOutputDescriptorVector GetExtComputationOutputDescriptors(const SdfPath& computationId);
    HD_API
    virtual HdExtComputationPrimvarDescriptorVector GetExtComputationPrimvarDescriptors(
        const SdfPath& id, HdInterpolation interpolationMode);
    HD_API
    virtual VtValue GetExtComputationInput(const SdfPath& computationId, const TfToken& input);
    // Has no form with a shutter interval, unlike the other sampling methods. The raw-array rules
    // are the same: write at most maxSampleCount entries and return how many exist.
    HD_API
    virtual size_t SampleExtComputationInput(const SdfPath& computationId, const TfToken& input,
                                             size_t maxSampleCount, float* sampleTimes, VtValue* sampleValues);
    template <unsigned int CAPACITY>
    void SampleExtComputationInput(const SdfPath& computationId, const TfToken& input,
                                   HdTimeSampleArray<VtValue, CAPACITY>* sa);
    HD_API
    virtual std::string GetExtComputationKernel(const SdfPath& computationId);
    /// Runs the computation: reads its inputs from \p context and sets its
    /// outputs there. Hydra may call this from several threads at once.
    HD_API
    virtual void InvokeExtComputation(const SdfPath& computationId, HdExtComputationContext* context);

    // -- Primvars and tasks ---------------------------------------------------

    HD_API
    virtual HdPrimvarDescriptorVector GetPrimvarDescriptors(const SdfPath& id, HdInterpolation interpolation);
    HD_API
    virtual TfTokenVector GetTaskRenderTags(const SdfPath& taskId);

private:
    // There is no delegate without an index and an ID, so a derived class has to pass both to the
    // base constructor.
    HdSceneDelegate() = delete;
    // Copying is ruled out, so a derived delegate cannot be copied by accident through its
    // generated copy operations either.
    HdSceneDelegate(HdSceneDelegate&) = delete;
    HdSceneDelegate& operator=(HdSceneDelegate&) = delete;

    // Not owned. It is set once by the constructor and never reassigned in this class.
    HdRenderIndex* _index;
    // Absolute at all times after construction: it is either the path that was passed in or the
    // absolute root.
    SdfPath _delegateID;
};

/// What HdRprim::_UpdateInstancer and HdLight::_UpdateInstancer share: reads
/// \p primId's instancer from \p sceneDelegate into \p instancerId and moves
/// the prim's dependency (\p add, \p remove) from the old instancer to it.
HD_API
void Hd_UpdateInstancerDependency(HdSceneDelegate* sceneDelegate, const SdfPath& primId, SdfPath* instancerId,
                                  void (HdChangeTracker::*add)(const SdfPath&, const SdfPath&),
                                  void (HdChangeTracker::*remove)(const SdfPath&, const SdfPath&));

/// What the sampling wrappers share: asks \p sample (maximum count, times,
/// values) once with room for CAPACITY samples and, when more are authored,
/// once more with room for all of them. An array reused after a smaller
/// Resize is given room for CAPACITY first (Hydra's wrappers would write
/// past it).
template <unsigned int CAPACITY, class Array, class SampleFn>
void Hd_SampleIntoArray(Array* sa, SampleFn sample)
{
    // The first request below promises room for CAPACITY entries, so the storage must be that
    // large before the call. An array that is already larger is not shrunk.
    if (sa->times.size() < CAPACITY) {
        sa->Resize(CAPACITY);
    }
    // The maximum is CAPACITY even if the array is larger from earlier use. With a capacity of 4
    // and 9 authored samples, this call fills at most 4 and returns 9, the array grows to 9, and
    // the second call fills them all. With 2 authored samples there is no second call.
    const size_t authored = sample(CAPACITY, sa);
    if (authored > CAPACITY) {
        sa->Resize(static_cast<unsigned int>(authored));
        const size_t again = sample(authored, sa);
        // The second call must report the same number as the first, because the first answer sized
        // the array and is stored as the count. TF_VERIFY reports a mismatch and lets execution
        // continue.
        TF_VERIFY(authored == again);
    }
    // Set last, so that it holds the real number of samples whatever the resizing did. With 2
    // samples and a capacity of 4 the storage keeps 4 entries but count is 2, so readers must loop
    // to count and not to times.size().
    sa->count = authored;
}

template <unsigned int CAPACITY>
void HdSceneDelegate::SampleTransform(const SdfPath& id, HdTimeSampleArray<GfMatrix4d, CAPACITY>* sa)
{
    // The pointers are fetched inside the lambda on each call, because a Resize between the two
    // calls may move the storage and would leave pointers taken earlier dangling.
    Hd_SampleIntoArray<CAPACITY>(sa, [&](size_t max, HdTimeSampleArray<GfMatrix4d, CAPACITY>* a) {
        // The raw pointers select the virtual overload, so this does not recurse into the template
        // and a derived delegate's override is reached.
        return SampleTransform(id, max, a->times.data(), a->values.data());
    });
}

template <unsigned int CAPACITY>
void HdSceneDelegate::SampleTransform(const SdfPath& id, float startTime, float endTime,
                                      HdTimeSampleArray<GfMatrix4d, CAPACITY>* sa)
{
    Hd_SampleIntoArray<CAPACITY>(sa, [&](size_t max, HdTimeSampleArray<GfMatrix4d, CAPACITY>* a) {
        // The same interval goes into both calls, which the equal-count check depends on.
        return SampleTransform(id, startTime, endTime, max, a->times.data(), a->values.data());
    });
}

template <unsigned int CAPACITY>
void HdSceneDelegate::SampleInstancerTransform(const SdfPath& instancerId,
                                               HdTimeSampleArray<GfMatrix4d, CAPACITY>* sa)
{
    // The capacity is given explicitly because the helper cannot deduce it from its Array
    // parameter; the array and lambda types are deduced.
    Hd_SampleIntoArray<CAPACITY>(sa, [&](size_t max, HdTimeSampleArray<GfMatrix4d, CAPACITY>* a) {
        return SampleInstancerTransform(instancerId, max, a->times.data(), a->values.data());
    });
}

template <unsigned int CAPACITY>
void HdSceneDelegate::SampleInstancerTransform(const SdfPath& instancerId, float startTime, float endTime,
                                               HdTimeSampleArray<GfMatrix4d, CAPACITY>* sa)
{
    Hd_SampleIntoArray<CAPACITY>(sa, [&](size_t max, HdTimeSampleArray<GfMatrix4d, CAPACITY>* a) {
        return SampleInstancerTransform(instancerId, startTime, endTime, max, a->times.data(), a->values.data());
    });
}

template <unsigned int CAPACITY>
void HdSceneDelegate::SamplePrimvar(const SdfPath& id, const TfToken& key, HdTimeSampleArray<VtValue, CAPACITY>* sa)
{
    // The values are VtValues, so a sample may hold any type, and growing the array does not
    // depend on what the primvar contains.
    Hd_SampleIntoArray<CAPACITY>(sa, [&](size_t max, HdTimeSampleArray<VtValue, CAPACITY>* a) {
        return SamplePrimvar(id, key, max, a->times.data(), a->values.data());
    });
}

template <unsigned int CAPACITY>
void HdSceneDelegate::SamplePrimvar(const SdfPath& id, const TfToken& key, float startTime, float endTime,
                                    HdTimeSampleArray<VtValue, CAPACITY>* sa)
{
    Hd_SampleIntoArray<CAPACITY>(sa, [&](size_t max, HdTimeSampleArray<VtValue, CAPACITY>* a) {
        return SamplePrimvar(id, key, startTime, endTime, max, a->times.data(), a->values.data());
    });
}

template <unsigned int CAPACITY>
void HdSceneDelegate::SampleIndexedPrimvar(const SdfPath& id, const TfToken& key,
                                           HdIndexedTimeSampleArray<VtValue, CAPACITY>* sa)
{
    // The lambda takes the indexed array type, which the helper deduces from sa, so Resize is
    // called on that type and the indices can be reached beside the times and values.
    Hd_SampleIntoArray<CAPACITY>(sa, [&](size_t max, HdIndexedTimeSampleArray<VtValue, CAPACITY>* a) {
        return SampleIndexedPrimvar(id, key, max, a->times.data(), a->values.data(), a->indices.data());
    });
}

template <unsigned int CAPACITY>
void HdSceneDelegate::SampleIndexedPrimvar(const SdfPath& id, const TfToken& key, float startTime, float endTime,
                                           HdIndexedTimeSampleArray<VtValue, CAPACITY>* sa)
{
    // Times, values and indices are all fetched afresh for the second call, so the three stay
    // matched by position after growth.
    Hd_SampleIntoArray<CAPACITY>(sa, [&](size_t max, HdIndexedTimeSampleArray<VtValue, CAPACITY>* a) {
        return SampleIndexedPrimvar(id, key, startTime, endTime, max, a->times.data(), a->values.data(),
                                    a->indices.data());
    });
}

template <unsigned int CAPACITY>
void HdSceneDelegate::SampleExtComputationInput(const SdfPath& computationId, const TfToken& input,
                                                HdTimeSampleArray<VtValue, CAPACITY>* sa)
{
    // Follows the same two-step request, so an override of the raw-array method may be called
    // twice for one computation input.
    Hd_SampleIntoArray<CAPACITY>(sa, [&](size_t max, HdTimeSampleArray<VtValue, CAPACITY>* a) {
        return SampleExtComputationInput(computationId, input, max, a->times.data(), a->values.data());
    });
}

PXR_NAMESPACE_CLOSE_SCOPE

#endif
