/*
 * Computes where a Hydra instancer places its prototypes and collects the per-instance colours and
 * data that go with them. Sync caches the time samples of the placement primvars; the const
 * queries later combine them per prototype, one matrix per instance index, and climb through
 * parent instancers by recursion. Placement is either interpolated between samples or extrapolated
 * from velocities and accelerations. ProcessInstanceColors reorders instance primvars to the same
 * order as the matrices and lends the result from a cache owned by the caller. Both sides must
 * keep that order, parent instances outermost, or colours land on the wrong instances.
 */
#include "HydraDelegate/HdQuorelInstancer.h"

#include "HydraDelegate/HdQuorelRenderParam.h"
#include "QuorelOutputScene/OutputScene.h"
#include "QuorelOutputScene/OutputSceneInstanceColors.h"
#include "Scene/SceneHash.h"

#include "pxr/imaging/hd/changeTracker.h"
#include "pxr/imaging/hd/renderDelegate.h"
#include "pxr/imaging/hd/renderIndex.h"
#include "pxr/imaging/hd/sceneDelegate.h"
#include "pxr/imaging/hd/tokens.h"
#include "pxr/base/gf/quatd.h"
#include "pxr/base/gf/quatf.h"
#include "pxr/base/gf/quath.h"
#include "pxr/base/gf/vec2f.h"
#include "pxr/base/gf/vec3f.h"
#include "pxr/base/gf/vec4f.h"
#include "pxr/base/tf/diagnostic.h"
#include "pxr/base/tf/stringUtils.h"

#include <algorithm>
#include <type_traits>

PXR_NAMESPACE_OPEN_SCOPE

namespace {

using MatrixSamples = HdTimeSampleArray<VtMatrix4dArray, 6>;
using ValueSamples = HdTimeSampleArray<VtValue, 6>;

// The view types the instance arrays are lent as: the same layout.
static_assert(sizeof(GfVec2f) == sizeof(QuorelVec::Vec2<float>), "float2 layouts differ");
static_assert(sizeof(GfVec3f) == sizeof(QuorelVec::Vec3<float>), "float3 layouts differ");
static_assert(sizeof(GfVec4f) == sizeof(QuorelVec::Vec4<float>), "float4 layouts differ");

// Takes over the sample times of whichever source has more samples; times are never merged. Going
// from 2 samples to 3 replaces both times by the three new ones. On equal counts the target stays
// as it is, so the order of calls decides ties.
template <class S>
void _AccumulateSampleTimes(const HdTimeSampleArray<S, 6>& source, MatrixSamples& target)
{
    if (source.count <= target.count)
        return;
    target.Resize(static_cast<unsigned int>(source.count));
    for (size_t i = 0; i < source.count; ++i)
        target.times[i] = source.times[i];
}

// The array at time `t`: clamped before the first and after the last sample,
// a sample's own at its time, between two samples blended element by
// element. Neighbours of different lengths (instances born or gone within
// the shutter) cannot be blended: the nearer one is taken, the earlier on a
// tie. No samples give an empty array.
template <class T>
VtArray<T> _ResampleArray(const HdTimeSampleArray<VtArray<T>, 6>& samples, float t)
{
    const size_t n = samples.count;
    if (n == 0)
        return VtArray<T>();
    const float* times = samples.times.data();
    size_t i = 0;
    for (; i < n; ++i) {
        // Relies on the times rising. A time met exactly returns the sample itself, sharing its
        // storage, with no blending.
        if (times[i] == t)
            return samples.values[i];
        if (t < times[i])
            break;
    }
    if (i == 0)
        return samples.values[0];
    if (i == n)
        return samples.values[n - 1];
    const VtArray<T>& before = samples.values[i - 1];
    const VtArray<T>& after = samples.values[i];
    // With samples at -0.25 and 0.25 and t = 0, both lie 0.25 away and the earlier array is
    // returned.
    if (before.size() != after.size())
        return t - times[i - 1] <= times[i] - t ? before : after;
    // Here times[i - 1] < t < times[i], so the divisor is above zero. Times 0 and 0.5 with t =
    // 0.125 give an alpha of 0.25.
    const float alpha = (t - times[i - 1]) / (times[i] - times[i - 1]);
    VtArray<T> blended(before.size());
    T* out = blended.data();
    const T* a = before.cdata();
    const T* b = after.cdata();
    // HdResampleNeighbors blends vectors and matrices linearly but quaternions spherically, so
    // rotations keep their length between samples.
    for (size_t k = 0; k < blended.size(); ++k)
        out[k] = HdResampleNeighbors(alpha, a[k], b[k]);
    return blended;
}

// Takes the samples of `box` into `out` (times and values); a sample of
// another type becomes an empty array. False when any sample had another type.
template <class T, class Convert>
bool _Unbox(const ValueSamples& box, HdTimeSampleArray<VtArray<T>, 6>& out, Convert convert)
{
    out.Resize(static_cast<unsigned int>(box.count));
    bool typed = true;
    for (size_t i = 0; i < box.count; ++i) {
        out.times[i] = box.times[i];
        // Cleared before converting, so a sample that fails leaves an empty array and nothing from
        // an earlier Sync. The loop carries on after a failure to give every sample its time.
        out.values[i] = VtArray<T>();
        if (!convert(box.values[i], out.values[i]))
            typed = false;
    }
    return typed;
}

template <class T>
bool _Take(const VtValue& value, VtArray<T>& out)
{
    if (!value.IsHolding<VtArray<T>>())
        return false;
    out = value.UncheckedGet<VtArray<T>>();
    return true;
}

// Rotations as float quaternions, from float or half ones.
bool _TakeRotations(const VtValue& value, VtQuatfArray& out)
{
    if (_Take(value, out))
        return true;
    // Half-precision rotations are widened one by one, so that the rest of the code handles a
    // single quaternion type.
    if (!value.IsHolding<VtQuathArray>())
        return false;
    const VtQuathArray& half = value.UncheckedGet<VtQuathArray>();
    out = VtQuatfArray(half.size());
    GfQuatf* widened = out.data();
    for (size_t i = 0; i < half.size(); ++i)
        widened[i] = GfQuatf(half[i]);
    return true;
}

// Tells whether every index can be read from an array of the given size, and how long it would
// have to be. Indices {0, 3, 1} need 4 elements; no indices need 0 and pass. A negative index
// fails however long the array is.
bool _Covers(const VtIntArray& indices, size_t size, size_t& needed)
{
    int highest = -1;
    bool negative = false;
    for (int index : indices) {
        highest = std::max(highest, index);
        negative |= index < 0;
    }
    needed = size_t(highest + 1);
    return !negative && needed <= size;
}

// Must list the same types as _GatherValue and _AddData, whose last branches take whatever is left
// for a Vec4 array without checking.
bool _IsInstanceData(const VtValue& value)
{
    return value.IsHolding<VtFloatArray>() || value.IsHolding<VtVec2fArray>() || value.IsHolding<VtVec3fArray>() ||
           value.IsHolding<VtVec4fArray>();
}

// Whether two values hold the same array storage.
bool _Identical(const VtValue& a, const VtValue& b)
{
    // The argument carries just a type. IsIdentical compares storage, not contents, so the test is
    // cheap and an equal array in new storage counts as different.
    const auto same = [&](auto type) {
        using A = decltype(type);
        return a.IsHolding<A>() && b.IsHolding<A>() && a.UncheckedGet<A>().IsIdentical(b.UncheckedGet<A>());
    };
    return same(VtFloatArray()) || same(VtVec2fArray()) || same(VtVec3fArray()) || same(VtVec4fArray());
}

// `source[indices[k]]` at k, `repeat` times over; the indices lie within it.
template <class T>
VtValue _Gather(const VtArray<T>& source, const VtIntArray& indices, size_t repeat, uint64_t& hash)
{
    // Source {a, b, c} with indices {2, 0} and repeat 2 gives {c, a, c, a}: the whole run repeats,
    // matching the matrix order of _ApplyParent. Nothing is bounds-checked here; callers run
    // _Covers first.
    const size_t n = indices.size();
    VtArray<T> gathered(n * repeat);
    T* out = gathered.data();
    const T* in = source.cdata();
    const int* index = indices.cdata();
    for (size_t j = 0; j < repeat; ++j)
        for (size_t k = 0; k < n; ++k)
            *out++ = in[index[k]];
    // Hashes the gathered bytes, so the same contents give the same hash even when they come from
    // another storage.
    SceneHashValue bytes;
    bytes.Hash(gathered.cdata(), gathered.size() * sizeof(T));
    hash = bytes.h1 ^ bytes.h2;
    return VtValue(gathered);
}

VtValue _GatherValue(const VtValue& source, const VtIntArray& indices, size_t repeat, uint64_t& hash)
{
    if (source.IsHolding<VtFloatArray>())
        return _Gather(source.UncheckedGet<VtFloatArray>(), indices, repeat, hash);
    if (source.IsHolding<VtVec2fArray>())
        return _Gather(source.UncheckedGet<VtVec2fArray>(), indices, repeat, hash);
    if (source.IsHolding<VtVec3fArray>())
        return _Gather(source.UncheckedGet<VtVec3fArray>(), indices, repeat, hash);
    return _Gather(source.UncheckedGet<VtVec4fArray>(), indices, repeat, hash);
}

// Lends one gathered array to `colors` as a data view.
void _AddData(OutputSceneInstanceColors& colors, const std::string& name, const VtValue& array, uint64_t hash)
{
    const unsigned long count = static_cast<unsigned long>(array.GetArraySize());
    // Passes a pointer into the array's storage, so the value must outlive the view;
    // ProcessInstanceColors takes it from the caller's cache for that reason.
    if (array.IsHolding<VtFloatArray>()) {
        colors.AddFloatData(name, array.UncheckedGet<VtFloatArray>().cdata(), count, hash, 0);
    } else if (array.IsHolding<VtVec2fArray>()) {
        colors.AddFloat2Data(name, reinterpret_cast<const QuorelVec::Vec2<float>*>(
                                       array.UncheckedGet<VtVec2fArray>().cdata()),
                             count, hash, 0);
    } else if (array.IsHolding<VtVec3fArray>()) {
        colors.AddFloat3Data(name, reinterpret_cast<const QuorelVec::Vec3<float>*>(
                                       array.UncheckedGet<VtVec3fArray>().cdata()),
                             count, hash, 0);
    } else {
        colors.AddFloat4Data(name, reinterpret_cast<const QuorelVec::Vec4<float>*>(
                                       array.UncheckedGet<VtVec4fArray>().cdata()),
                             count, hash, 0);
    }
}

} // namespace

// Inputs for extrapolating translations. An empty array means that term is absent, and fps turns
// frame-relative sample times into seconds.
struct HdQuorelInstancer::_Motion {
    VtVec3fArray velocities;
    VtVec3fArray accelerations;
    float fps = 0.0f;
};

HdQuorelInstancer::HdQuorelInstancer(HdSceneDelegate* delegate, const SdfPath& id) : HdInstancer(delegate, id) {}

HdQuorelInstancer::~HdQuorelInstancer() = default;

void HdQuorelInstancer::Sync(HdSceneDelegate* delegate, HdRenderParam* renderParam, HdDirtyBits* dirtyBits)
{
    (void)renderParam;
    _UpdateInstancer(delegate, dirtyBits);
    // The bits are cleared after this step, because _SyncPrimvars tests them again for each name.
    if (HdChangeTracker::IsAnyPrimvarDirty(*dirtyBits, GetId()))
        _SyncPrimvars(dirtyBits);
    *dirtyBits = HdChangeTracker::Clean;
}

// Refreshes the primvar store used for colours and data, then the four cached sample sets used for
// placement. A set is emptied when the host stops describing its primvar, resampled when dirty,
// and otherwise kept from an earlier Sync.
void HdQuorelInstancer::_SyncPrimvars(HdDirtyBits* dirtyBits)
{
    HdSceneDelegate* delegate = GetDelegate();
    const SdfPath& id = GetId();
    if (!HdChangeTracker::IsAnyPrimvarDirty(*dirtyBits, id))
        return;
    _primvars.UpdatePrimvarSources(delegate, id, dirtyBits);

    TfTokenVector described;
    for (const HdPrimvarDescriptor& descriptor : delegate->GetPrimvarDescriptors(id, HdInterpolationInstance))
        described.push_back(descriptor.name);
    const auto sync = [&](const TfToken& name, auto& samples, auto take, const char* mismatch) {
        // A primvar the host no longer describes leaves its factor out.
        if (std::find(described.begin(), described.end(), name) == described.end()) {
            // With no samples _ResampleArray yields an empty array, no index lies within it, and
            // _ComputeTransforms skips the factor.
            samples.Resize(0);
            return;
        }
        if (!HdChangeTracker::IsPrimvarDirty(*dirtyBits, id, name))
            return;
        ValueSamples box;
        delegate->SamplePrimvar(id, name, &box);
        // Samples of the right type are kept even when another one fails and causes the warning.
        if (!_Unbox(box, samples, take))
            TF_WARN("<%s> %s", id.GetText(), mismatch);
    };
    const auto& tokens = *HdInstancerTokens;
    sync(tokens.instanceTransforms, _instanceTransformSamples, _Take<GfMatrix4d>,
         "instanceTransform did not have expected type matrix4d[]");
    sync(tokens.instanceRotations, _rotateSamples, _TakeRotations, "rotate did not have expected type quath[]");
    sync(tokens.instanceScales, _scaleSamples, _Take<GfVec3f>, "scale did not have expected type vec3f[]");
    sync(tokens.instanceTranslations, _translateSamples, _Take<GfVec3f>,
         "translate did not have expected type vec3f[]");
}

// Placement interpolated from the cached samples alone; the null motion switches extrapolation
// off, here and in the parents.
void HdQuorelInstancer::SampleInstanceTransforms(const SdfPath& prototypeId, MatrixSamples& result) const
{
    _ComputeTransforms(prototypeId, result, nullptr);
}

void HdQuorelInstancer::CalculateInstanceMatrices(const SdfPath& prototypeId, MatrixSamples& result) const
{
    // Emptied first, so the early returns leave no samples. A child instancer reads that as being
    // placed nowhere.
    result.Resize(0);
    HdRenderIndex& index = GetDelegate()->GetRenderIndex();
    const auto* param = dynamic_cast<const HdQuorelRenderParam*>(index.GetRenderDelegate()->GetRenderParam());
    if (param == nullptr)
        return;
    const OutputScene* scene = param->CountSceneChange();
    if (scene == nullptr)
        return;

    // Extrapolated from the translations at time 0, whose length they share.
    _Motion motion;
    motion.fps = scene->TimeFPS();
    // Velocities and accelerations are paired with translations by index, so an array of another
    // length is dropped whole: with 100 translations, 99 velocities count as none.
    const size_t instances = _ResampleArray(_translateSamples, 0.0f).size();
    const auto perInstance = [&](const TfToken& name) {
        const VtValue value = GetDelegate()->Get(GetId(), name);
        return value.IsHolding<VtVec3fArray>() && value.UncheckedGet<VtVec3fArray>().size() == instances
                   ? value.UncheckedGet<VtVec3fArray>()
                   : VtVec3fArray();
    };
    motion.velocities = perInstance(HdTokens->velocities);
    motion.accelerations = perInstance(HdTokens->accelerations);
    _ComputeTransforms(prototypeId, result, &motion);
}

// Produces one array of matrices per sample time, with one matrix per instance index of this
// prototype. Times come from the source with the most samples; every input is then resampled at
// those times, and the parent levels are applied at the end.
void HdQuorelInstancer::_ComputeTransforms(const SdfPath& prototypeId, MatrixSamples& result,
                                           const _Motion* motion) const
{
    HdSceneDelegate* delegate = GetDelegate();
    const VtIntArray indices = delegate->GetInstanceIndices(GetId(), prototypeId);
    HdTimeSampleArray<GfMatrix4d, 6> instancerTransform;
    delegate->SampleInstancerTransform(GetId(), &instancerTransform);

    result.Resize(0);
    _AccumulateSampleTimes(instancerTransform, result);
    _AccumulateSampleTimes(_instanceTransformSamples, result);
    _AccumulateSampleTimes(_translateSamples, result);
    // When rotations and scales have equally many samples, the one named first supplies the times;
    // the two branches differ in that alone.
    if (motion == nullptr) {
        _AccumulateSampleTimes(_scaleSamples, result);
        _AccumulateSampleTimes(_rotateSamples, result);
    } else {
        _AccumulateSampleTimes(_rotateSamples, result);
        _AccumulateSampleTimes(_scaleSamples, result);
    }

    // Motion without usable velocities or accelerations falls back to interpolating the samples.
    const bool extrapolate =
        motion != nullptr && (!motion->velocities.empty() || !motion->accelerations.empty());
    const size_t n = indices.size();
    for (size_t s = 0; s < result.count; ++s) {
        const float t = result.times[s];
        const GfMatrix4d instancer = instancerTransform.count == 0 ? GfMatrix4d(1.0) : instancerTransform.Resample(t);
        // When extrapolating, the per-instance samples are frozen at time 0, so that movement is
        // not counted twice, once from the samples and once from the velocity. The instancer's own
        // transform still follows t.
        const float at = extrapolate ? 0.0f : t;
        const VtMatrix4dArray transforms = _ResampleArray(_instanceTransformSamples, at);
        const VtVec3fArray translations = _ResampleArray(_translateSamples, at);
        const VtQuatfArray rotations = _ResampleArray(_rotateSamples, at);
        const VtVec3fArray scales = _ResampleArray(_scaleSamples, at);
        // At 25 fps, t = 0.5 is 0.02 seconds, so a velocity of 10 moves an instance by 0.2. A rate
        // of 0 gives 0 seconds and no displacement, avoiding the division.
        const float seconds = motion != nullptr && motion->fps != 0.0f ? t / motion->fps : 0.0f;

        VtMatrix4dArray matrices(n);
        GfMatrix4d* out = matrices.data();
        for (size_t k = 0; k < n; ++k) {
            const int i = indices[k];
            // An index outside one array leaves out just that factor; the others still apply.
            const auto within = [i](size_t size) { return i >= 0 && size_t(i) < size; };
            // scale × rotation × translation as one affine matrix (row
            // vectors): the rotation's rows scaled, the translation below.
            GfMatrix4d local(1.0);
            bool placed = false;
            if (within(rotations.size())) {
                // SetRotate overwrites the matrix, so it has to come before the scale. Normalising
                // keeps a quaternion of another length from adding a scale of its own.
                local.SetRotate(GfQuatd(rotations[i]).GetNormalized());
                placed = true;
            }
            if (within(scales.size())) {
                const GfVec3f& scale = scales[i];
                // Multiplying row r by scale[r] puts the scale before the rotation: (2, 1, 1)
                // doubles the first row and stretches along the instance's own x axis.
                for (int r = 0; r < 3; ++r)
                    for (int c = 0; c < 3; ++c)
                        local[r][c] *= double(scale[r]);
                placed = true;
            }
            if (within(translations.size())) {
                GfVec3d translation(translations[i]);
                if (motion != nullptr) {
                    // The two terms are tested separately, since either array may be empty while
                    // the other is present.
                    if (within(motion->velocities.size()))
                        translation += GfVec3d(motion->velocities[i]) * seconds;
                    if (within(motion->accelerations.size()))
                        translation += GfVec3d(motion->accelerations[i]) * (0.5 * seconds * seconds);
                }
                // Writes the translation row alone and keeps the rotation and scale already in the
                // upper rows.
                local.SetTranslateOnly(translation);
                placed = true;
            }
            out[k] = placed ? local * instancer : instancer;
            // With row vectors the left factor acts first, so the instance transform applies
            // before scale, rotation and translation, and the instancer's transform last.
            if (within(transforms.size()))
                out[k] = transforms[i] * out[k];
        }
        result.values[s] = matrices;
    }
    _ApplyParent(result, motion != nullptr);
}

// Multiplies this level's instances by those of the parent instancer. The parent query applies its
// own parent in turn, so nesting of any depth resolves through this one step.
void HdQuorelInstancer::_ApplyParent(MatrixSamples& result, bool motion) const
{
    const SdfPath& parentId = GetParentId();
    if (parentId.IsEmpty())
        return;
    const auto* parentInstancer =
        dynamic_cast<const HdQuorelInstancer*>(GetDelegate()->GetRenderIndex().GetInstancer(parentId));
    // A parent that is missing or of another class is reported, and the result keeps this level's
    // placement alone.
    if (!TF_VERIFY(parentInstancer))
        return;
    MatrixSamples parent;
    if (motion)
        parentInstancer->CalculateInstanceMatrices(GetId(), parent);
    else
        parentInstancer->SampleInstanceTransforms(GetId(), parent);
    // A parent without samples places this level nowhere.
    if (parent.count == 0) {
        result.Resize(0);
        return;
    }

    // Copied because the loop overwrites the result's times and values while still needing the
    // originals.
    const MatrixSamples child = result;
    _AccumulateSampleTimes(parent, result);
    for (size_t s = 0; s < result.count; ++s) {
        const float t = result.times[s];
        const VtMatrix4dArray outer = _ResampleArray(parent, t);
        const VtMatrix4dArray inner = _ResampleArray(child, t);
        const size_t n = inner.size();
        // With 3 parent instances and 4 of this level there are 12 matrices; parent 2 with child 1
        // lands at 2 * 4 + 1 = 9. _Gather repeats its values in this order.
        VtMatrix4dArray matrices(outer.size() * n);
        GfMatrix4d* out = matrices.data();
        for (size_t j = 0; j < outer.size(); ++j)
            for (size_t k = 0; k < n; ++k)
                out[j * n + k] = inner[k] * outer[j];
        result.values[s] = matrices;
    }
}

// Works in three steps: list the primvars whose size covers the indices, gather them anew if that
// list or the layout changed, then lend the gathered arrays. The views point into `gathered`,
// which must therefore outlive their use. Returns false when there is nothing to lend.
bool HdQuorelInstancer::ProcessInstanceColors(OutputSceneInstanceColors& colors, HdQuorelInstancePrimvars& gathered,
                                              const SdfPath& primPath, size_t numInstances) const
{
    // Drops the old views before the arrays they point into may be replaced further down.
    colors.Clear();
    colors.colors.Reset();

    const VtIntArray indices = GetDelegate()->GetInstanceIndices(GetId(), primPath);
    const size_t n = indices.size();
    // Nested, each of this level's instances repeats per parent instance.
    const size_t repeat = n == 0 ? 0 : numInstances / n;
    // 12 instances over 4 indices repeat 3 times. 10 over 4 would fill just 8 places, so the
    // mismatch is reported and nothing is gathered.
    if (!TF_VERIFY(repeat * n == numInstances, "<%s> has %zu instances, not a multiple of its %zu instance indices",
                   primPath.GetText(), numInstances, n)) {
        numInstances = 0;
    }

    // What to lend: the colours, then the data in the store's name order.
    struct Wanted {
        TfToken name;
        VtValue source;
        bool color;
    };
    std::vector<Wanted> wanted;
    size_t needed = 0;
    HdQuorelPrimvars::PrimvarSource color;
    if (numInstances != 0 && _primvars.ColorPrimvarSource(color)) {
        if (color.interpolation == HdInterpolationInstance && color.value.IsHolding<VtVec3fArray>()) {
            const size_t size = color.value.GetArraySize();
            // _Gather reads by index without checks, so an array too short for the indices is
            // turned away here.
            if (_Covers(indices, size, needed))
                wanted.push_back({color.name, color.value, true});
            else
                TF_WARN("<%s> instance primvar 'colors' size (%zu) did not match expected (%zu)",
                        primPath.GetText(), size, needed);
        } else {
            TF_WARN("<%s> instance primvar 'colors' type (%s) did not match expected <VtVec3fArray>",
                    primPath.GetText(), color.value.GetTypeName().c_str());
        }
    }
    std::vector<HdQuorelPrimvars::PrimvarSource> sources;
    if (numInstances != 0)
        _primvars.AllPrimvars(sources);
    for (const HdQuorelPrimvars::PrimvarSource& source : sources) {
        // Skipped without a warning, as such primvars are simply not per-instance data to lend.
        // The type test also protects the unchecked last branch of _GatherValue.
        if (source.interpolation != HdInterpolationInstance || TfStringStartsWith(source.name, "quorel:") ||
            !_IsInstanceData(source.value))
            continue;
        const size_t size = source.value.GetArraySize();
        if (_Covers(indices, size, needed))
            wanted.push_back({source.name, source.value, false});
        else
            TF_WARN("<%s> instance primvar %s size (%zu) did not match expected (%zu)", primPath.GetText(),
                    source.name.GetText(), size, needed);
    }

    // Gathered anew only when a value, the indices or the count changed.
    std::vector<HdQuorelInstancePrimvars::_Array>& arrays = gathered._arrays;
    // If nothing was lent and nothing is wanted, the indices and count do not matter. Otherwise
    // both must match, since they shape every gathered array.
    bool unchanged = arrays.size() == wanted.size() &&
                     (arrays.empty() || (gathered._count == numInstances && gathered._indices == indices));
    for (size_t w = 0; unchanged && w < wanted.size(); ++w) {
        // Compared position by position, so a changed order also counts as a change. The cache
        // holds on to the source value, which keeps its storage from being reused for a different
        // array.
        unchanged = arrays[w].name == wanted[w].name && arrays[w].color == wanted[w].color &&
                    _Identical(arrays[w].source, wanted[w].source);
    }
    gathered._changed = !unchanged;
    if (!unchanged) {
        arrays.clear();
        for (const Wanted& w : wanted) {
            HdQuorelInstancePrimvars::_Array array;
            array.name = w.name;
            array.source = w.source;
            array.color = w.color;
            // The colour primvar's own data array shares its gathered copy.
            if (!w.color && !arrays.empty() && arrays.front().color && arrays.front().name == w.name) {
                // Possible because the colour entry, when there is one, was added first. Copying
                // the value shares its storage, so the elements are neither gathered nor hashed
                // twice.
                array.gathered = arrays.front().gathered;
                array.hash = arrays.front().hash;
            } else {
                array.gathered = _GatherValue(w.source, indices, repeat, array.hash);
            }
            arrays.push_back(std::move(array));
        }
        // Recorded together with the arrays, so that the next call compares against the layout
        // they were built for.
        gathered._indices = indices;
        gathered._count = numInstances;
    }

    // Runs even when nothing changed, because the views were cleared at the top; the stored hashes
    // then stay the same.
    for (const HdQuorelInstancePrimvars::_Array& array : arrays) {
        if (array.color) {
            const VtVec3fArray& values = array.gathered.UncheckedGet<VtVec3fArray>();
            colors.colors.Refill(0, reinterpret_cast<const QuorelVec::Vec3<float>*>(values.cdata()), values.size(),
                                 array.hash);
        } else {
            _AddData(colors, array.name.GetString(), array.gathered, array.hash);
        }
    }
    return !arrays.empty();
}

PXR_NAMESPACE_CLOSE_SCOPE
