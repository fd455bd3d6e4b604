/*
 * Stores a prim's primvars by name and derives its object settings from them. UpdatePrimvarSources
 * asks the scene delegate which primvars exist, stores the dirty ones through AddPrimvarSource,
 * drops names no longer described, then rebuilds the settings. A stored source sits in the map of
 * all primvars and in at most one role map, which _RoleMap works out from the source itself;
 * adding and forgetting must change both together. The lookups copy sources out of these maps. The
 * sampler methods at the end read and blend typed buffers without using the store.
 */
#include "HydraDelegate/HdQuorelPrimvars.h"

#include "HydraDelegate/HdQuorelLog.h"

#include "pxr/imaging/hd/changeTracker.h"
#include "pxr/imaging/hd/extComputationUtils.h"
#include "pxr/imaging/hd/sceneDelegate.h"
#include "pxr/imaging/hd/tokens.h"
#include "pxr/imaging/hd/vtBufferSource.h"
#include "pxr/base/gf/vec2i.h"
#include "pxr/base/gf/vec3f.h"
#include "pxr/base/gf/vec4f.h"
#include "pxr/base/tf/diagnostic.h"
#include "pxr/base/tf/enum.h"
#include "pxr/base/tf/staticTokens.h"
#include "pxr/base/trace/trace.h"
#include "pxr/base/vt/types.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>
#include <type_traits>
#include <unordered_set>

PXR_NAMESPACE_OPEN_SCOPE

// Names that count as texture coordinates whatever their role.
TF_DEFINE_PRIVATE_TOKENS(HDQuorelPrimvarTokens,
    (st)
    (st0)
    (uv)
    (Texture_uv)
    (map1)
);

// The per-object setting keys, in table order.
TF_DEFINE_PRIVATE_TOKENS(HdQuorelObjectTokens,
    ((meshScaleUnit, "quorel:object:NT_GEO_MESH:A_GEOIMP_SCALE_UNIT"))
    ((loadVertexNormals, "quorel:object:NT_GEO_MESH:A_GEOIMP_LOAD_VERTEX_NORMALS"))
    ((maxSmoothAngle, "quorel:object:maxsmoothangle"))
    ((joinUnweldedVertices, "quorel:object:NT_GEO_MESH:A_GEOIMP_JOIN_UNWELDED_VERTICES"))
    ((hairCurveType, "quorel:object:haircurvetype"))
    ((hairSubdivisionLevel, "quorel:object:hairsubdivisionlevel"))
    ((defaultHairThickness, "quorel:object:NT_GEO_MESH:A_GEOIMP_DEFAULT_HAIR_THICKNESS"))
    ((setHairThickness, "quorel:object:sethairthickness"))
    ((hairRootThickness, "quorel:object:hairrootthickness"))
    ((hairTipThickness, "quorel:object:hairtipthickness"))
    ((defaultHairInterpolation, "quorel:object:NT_GEO_MESH:A_GEOIMP_DEFAULT_HAIR_INTERPOLATION"))
    ((sphereDefaultRadius, "quorel:object:NT_GEO_MESH:A_SPHERE_DEFAULT_RADIUS"))
    ((subdivisionScheme, "quorel:object:subdivisionscheme"))
    ((subdivisionLevel, "quorel:object:subdivisionlevel"))
    ((subdivisionSharpness, "quorel:object:subdivisionsharpness"))
    ((fileSharpnessScale, "quorel:object:NT_GEO_MESH:A_SUBD_FILE_SHARPNESS_SCALE"))
    ((boundaryInterpolation, "quorel:object:subdivisionboundaryinterpolation"))
    ((fvrBoundaryInterpolation, "quorel:object:NT_GEO_MESH:A_SUBD_FVR_BOUND_INTERP"))
    ((fvrPropagateCorners, "quorel:object:NT_GEO_MESH:A_SUBD_FVR_PROPAGATE_CORNERS"))
    ((windingOrder, "quorel:object:NT_GEO_MESH:A_OBJIMP_WINDING_ORDER"))
    ((volumeScaleUnit, "quorel:object:NT_GEO_VOLUME:A_GEOIMP_SCALE_UNIT"))
    ((isoValue, "quorel:object:NT_GEO_VOLUME:A_VOLUME_ISOVALUE"))
    ((absorptionId, "quorel:object:NT_GEO_VOLUME:A_VOLUME_ABSORPTION_ID"))
    ((absorptionScale, "quorel:object:NT_GEO_VOLUME:A_VOLUME_ABSORPTION_SCALE"))
    ((scatterId, "quorel:object:NT_GEO_VOLUME:A_VOLUME_SCATTER_ID"))
    ((scatterScale, "quorel:object:NT_GEO_VOLUME:A_VOLUME_SCATTER_SCALE"))
    ((emissionId, "quorel:object:NT_GEO_VOLUME:A_VOLUME_EMISSION_ID"))
    ((emissionScale, "quorel:object:NT_GEO_VOLUME:A_VOLUME_EMISSION_SCALE"))
    ((volumeMotionBlur, "quorel:object:NT_GEO_VOLUME:A_VOLUME_MOTION_BLUR_ENABLED"))
    ((velocityScale, "quorel:object:NT_GEO_VOLUME:A_VOLUME_VELOCITY_SCALE"))
    ((vectorVelocitySwitch, "quorel:object:NT_GEO_VOLUME:A_VOLUME_VELOCITY_ID"))
    ((vectorVelocity, "quorel:object:vectorvelocity"))
    ((velocityX, "quorel:object:NT_GEO_VOLUME:A_VOLUME_VELOCITY_ID_X"))
    ((velocityY, "quorel:object:NT_GEO_VOLUME:A_VOLUME_VELOCITY_ID_Y"))
    ((velocityZ, "quorel:object:NT_GEO_VOLUME:A_VOLUME_VELOCITY_ID_Z"))
    ((renderLayerId, "quorel:object:renderlayerid"))
    ((randomColorSeed, "quorel:object:randomcolorseed"))
    ((color, "quorel:object:color"))
    ((bakingGroupId, "quorel:object:bakinggroupid"))
    ((generalVisibility, "quorel:object:generalvisibility"))
    ((cameraVisibility, "quorel:object:cameravisibility"))
    ((shadowVisibility, "quorel:object:shadowvisibility"))
    ((dirtVisibility, "quorel:object:dirtvisibility"))
    ((lightPassMaskS, "quorel:object:lightpassmask_s"))
    ((lightPassMaskE, "quorel:object:lightpassmask_e"))
    ((lightPassMask1, "quorel:object:lightpassmask_1"))
    ((lightPassMask2, "quorel:object:lightpassmask_2"))
    ((lightPassMask3, "quorel:object:lightpassmask_3"))
    ((lightPassMask4, "quorel:object:lightpassmask_4"))
    ((lightPassMask5, "quorel:object:lightpassmask_5"))
    ((lightPassMask6, "quorel:object:lightpassmask_6"))
    ((lightPassMask7, "quorel:object:lightpassmask_7"))
    ((lightPassMask8, "quorel:object:lightpassmask_8"))
);

namespace {

bool HoldsElements(const VtValue& value)
{
    // A scalar fails this test even when it has a value: First and DataPrimvars pass over a colour
    // held as a single GfVec3f, but take an array of one.
    return value.IsArrayValued() && value.GetArraySize() > 0;
}

// Values strictly between the bounds pass; any other (NaN too) gives a bound.
float ClampFloat(float value, float low, float high)
{
    // With bounds 0 and 180, 45 passes, 200 gives 180 and -5 gives 0. NaN fails every comparison
    // and so ends at the low bound.
    if (value > low && value < high)
        return value;
    return value >= high ? high : low;
}

int ClampInt(int value, int low, int high)
{
    // Needs low <= high. With 0 and 6, 9 gives 6 and -2 gives 0.
    return std::min(std::max(value, low), high);
}

// Import scale units: below 1 gives 1, 1 to 12 the next unit, 13 and above 14.
int ScaleUnit(int value)
{
    // So 0 gives 1, 1 gives 2, 12 gives 13 and 40 gives 14: the result stays within 1 to 14 for
    // every int.
    return value < 1 ? 1 : (value <= 12 ? value + 1 : 14);
}

// The three-way numbering of the renderer's interpolation attributes.
int ThreeWay(int value)
{
    // 0 and below give 1, 1 gives 2, and 2 or more give 3.
    return value < 1 ? 1 : (value == 1 ? 2 : 3);
}

// The object settings from the stored primvars. A key is read only when it
// holds the listed type; a field of a *kept* row keeps its value when the key
// holds another type, and takes the record's default when the key is gone
// (a forgotten primvar stops acting).
class SettingsReader {
public:
    using Lookup = std::map<TfToken, HdQuorelPrimvars::PrimvarSource>;

    // Keeps a reference to the map, so the reader and the pointers it hands out hold only while
    // the map lives and its entries are not erased. _UpdateObjectSettings builds one per call and
    // changes no primvar while using it.
    explicit SettingsReader(const Lookup& primvars) : _primvars(primvars) {}

    const VtValue* Find(const TfToken& key) const
    {
        // Null means that the key is absent; a key holding an unexpected type is still found. Kept
        // and the file sharpness and boundary rows depend on that difference.
        const auto it = _primvars.find(key);
        return it == _primvars.end() ? nullptr : &it->second.value;
    }

    template <class T>
    const T* Get(const TfToken& key) const
    {
        const VtValue* value = Find(key);
        // The type must match exactly, with no cast: an int stored under a float key gives null,
        // just as an absent key does.
        return value != nullptr && value->IsHolding<T>() ? &value->UncheckedGet<T>() : nullptr;
    }

    // A row with a reset value: `field` = reset, then `rule` of the key.
    template <class T, class F, class Rule>
    void Reset(const TfToken& key, F& field, const F& reset, Rule rule) const
    {
        // The reset value is written as it stands, without passing through `rule`. It also remains
        // when the key holds another type, so nothing from an earlier update survives in such a
        // row.
        field = reset;
        if (const T* value = Get<T>(key))
            field = rule(*value);
    }

    // A kept row: `rule` of the key, the default when it is gone.
    template <class T, class F, class Rule>
    void Kept(const TfToken& key, F& field, const F& fallback, Rule rule) const
    {
        // Take a hair subdivision level that stands at 4: an int key of 9 makes it 6 through the
        // clamp, a float key leaves it at 4, and no key at all brings back the record's default.
        if (Find(key) == nullptr)
            field = fallback;
        else if (const T* value = Get<T>(key))
            field = rule(*value);
    }

private:
    const Lookup& _primvars;
};

template <class T>
T Same(const T& value)
{
    // The rule for rows that take the key's value unaltered.
    return value;
}

const char* InterpolationName(HdInterpolation interpolation)
{
    switch (interpolation) {
    case HdInterpolationConstant: return "HdInterpolationConstant";
    case HdInterpolationUniform: return "HdInterpolationUniform";
    case HdInterpolationVarying: return "HdInterpolationVarying";
    case HdInterpolationVertex: return "HdInterpolationVertex";
    case HdInterpolationFaceVarying: return "HdInterpolationFaceVarying";
    case HdInterpolationInstance: return "HdInterpolationInstance";
    default: return "";
    }
}


void DumpPrimvarSource(const char* mapName, const SdfPath& id,
                       const std::map<TfToken, HdQuorelPrimvars::PrimvarSource>& map)
{
    // The map is ordered by name, so two dumps of the same primvars list them in the same order. A
    // source without a role is shown as "Other".
    for (const auto& [name, source] : map) {
        printf2("Primvar: %s  PrimvarType: %s  Name: %s  Role: %s  Interpolation: %s  Type: %s", id.GetText(),
                mapName, name.GetText(), source.role.IsEmpty() ? "Other" : source.role.GetText(),
                InterpolationName(source.interpolation), source.value.GetTypeName().c_str());
        HdQuorelDumpValue(source.value);
    }
}

// One step of a weighted sum, kept in the component's type: integers
// truncate towards zero and stay within their range.
template <class T>
T AddWeighted(T sum, T sample, float weight)
{
    if constexpr (std::is_floating_point_v<T>) {
        // fma rounds the product and the sum once, together.
        return std::fma(sample, T(weight), sum);
    } else {
        // Truncation happens at every step, not once at the end: samples 5 and 10 at weight 0.5
        // give 2 after the first step and 7 after the second. The sum is formed in double, which
        // holds every integer of up to 32 bits exactly.
        const double value = std::trunc(std::fma(double(sample), double(weight), double(sum)));
        // Both range tests come before the cast, because converting an out-of-range double to an
        // integer is undefined. Written as a negation, this one also catches NaN, which becomes
        // the lowest value. For int8_t, a sum of 200 ends at 127.
        if (!(value > double(std::numeric_limits<T>::lowest())))
            return std::numeric_limits<T>::lowest();
        if (!(value < double(std::numeric_limits<T>::max())))
            return std::numeric_limits<T>::max();
        return T(value);
    }
}

template <class T>
void Interpolate(void* out, void** samples, const float* weights, size_t count, size_t components)
{
    T* result = static_cast<T*>(out);
    // Each component is blended on its own across all samples, so `out` and every sample must hold
    // at least `components` values of T. The weights are used as given and not normalised; a count
    // of 0 writes zeros.
    for (size_t c = 0; c < components; ++c) {
        T sum = T(0);
        for (size_t s = 0; s < count; ++s)
            sum = AddWeighted(sum, static_cast<const T*>(samples[s])[c], weights[s]);
        result[c] = sum;
    }
}

} // namespace

bool HdQuorelPrimvars::PrimvarSource::operator==(const PrimvarSource& other) const
{
    // The value is compared by content, so an equal array sent again in new storage still counts
    // as the same source and causes no refill.
    return name == other.name && role == other.role && interpolation == other.interpolation &&
           value == other.value;
}

HdQuorelPrimvars::_SourceMap* HdQuorelPrimvars::_RoleMap(const PrimvarSource& source)
{
    // The first match wins, so the order of these tests matters: a primvar named normals with the
    // vector role goes to the vector map, and displayColor is a colour whatever its role. The
    // answer depends on nothing but the source, which lets the add and forget steps find a stored
    // source's map again by calling this with the stored copy.
    const auto& roles = *HdPrimvarRoleTokens;
    if (source.role == roles.color || source.name == HdTokens->displayColor)
        return &_colorSourceMap;
    if (source.role == roles.vector)
        return &_vectorSourceMap;
    if (source.role == roles.normal || source.name == HdTokens->normals)
        return &_normalSourceMap;
    if (source.role == roles.point || source.name == HdTokens->points)
        return &_pointSourceMap;
    const TfTokenVector& textureNames = HDQuorelPrimvarTokens->allTokens;
    if (source.role == roles.textureCoordinate ||
        std::find(textureNames.begin(), textureNames.end(), source.name) != textureNames.end())
        return &_textureCoordinateSourceMap;
    // What no role or name claims is kept as data only if it is an array given per vertex or per
    // face corner. Constant, uniform, varying and instance primvars end up in the map of all
    // primvars alone.
    if (source.value.IsArrayValued() &&
        (source.interpolation == HdInterpolationVertex || source.interpolation == HdInterpolationFaceVarying))
        return &_dataSourceMap;
    // Null is a normal answer: the source is then found only through FindPrimvarSource or
    // AllPrimvars.
    return nullptr;
}

bool HdQuorelPrimvars::AddPrimvarSource(const PrimvarSource& source)
{
    // Every stored source also sits in exactly the role map it chooses, so
    // one comparison with the entry of all primvars decides for both maps.
    const auto stored = _primvarSourceMap.find(source.name);
    // An unchanged source leaves both maps untouched, and the false return lets the caller skip a
    // refill.
    if (stored != _primvarSourceMap.end() && stored->second == source)
        return false;
    _SourceMap* roleMap = _RoleMap(source);
    if (stored != _primvarSourceMap.end()) {
        // A new role, interpolation or value type can move a name to another role map. The old map
        // is worked out from the stored copy, so this must run before that copy is overwritten
        // below; otherwise the name would remain in two role maps.
        _SourceMap* previous = _RoleMap(stored->second);
        if (previous != nullptr && previous != roleMap)
            previous->erase(source.name);
    }
    if (roleMap != nullptr)
        (*roleMap)[source.name] = source;
    _primvarSourceMap[source.name] = source;
    return true;
}

bool HdQuorelPrimvars::_ForgetUndescribed(const TfTokenVector& described)
{
    // Hashing the names first makes each stored primvar one lookup, instead of a scan of the whole
    // list.
    const std::unordered_set<TfToken, TfToken::HashFunctor> names(described.begin(), described.end());
    bool forgotten = false;
    for (auto it = _primvarSourceMap.begin(); it != _primvarSourceMap.end();) {
        if (names.count(it->first) != 0) {
            ++it;
            continue;
        }
        // The role map is chosen from the stored source, so its entry has to go before the source
        // itself is erased.
        if (_SourceMap* roleMap = _RoleMap(it->second))
            roleMap->erase(it->first);
        // erase returns the next entry, so the loop advances here without touching the erased one.
        it = _primvarSourceMap.erase(it);
        forgotten = true;
    }
    return forgotten;
}

bool HdQuorelPrimvars::UpdatePrimvarSources(HdSceneDelegate* sceneDelegate, const SdfPath& id,
                                            HdDirtyBits* dirtyBits)
{
    TRACE_FUNCTION();
    if (!TF_VERIFY(sceneDelegate != nullptr))
        return false;
    // Without dirty bits every primvar counts as dirty, so a null pointer asks for a full read.
    const auto dirty = [&](const TfToken& name) {
        return dirtyBits == nullptr || HdChangeTracker::IsPrimvarDirty(*dirtyBits, id, name);
    };

    bool changed = false;
    TfTokenVector described;
    // The delegate lists primvars per interpolation, so each one from constant to instance is
    // asked in turn.
    for (int i = HdInterpolationConstant; i < HdInterpolationCount; ++i) {
        const auto interpolation = static_cast<HdInterpolation>(i);
        for (const HdPrimvarDescriptor& descriptor : sceneDelegate->GetPrimvarDescriptors(id, interpolation)) {
            if (descriptor.name.IsEmpty())
                continue;
            // The name is recorded before the dirty test. A clean primvar is not read again, but
            // it still exists, and leaving it out would make _ForgetUndescribed drop it.
            described.push_back(descriptor.name);
            if (!dirty(descriptor.name))
                continue;
            VtValue value = sceneDelegate->Get(id, descriptor.name);
            // An empty value replaces nothing: as the name is already recorded as described, a
            // source stored earlier stays in force.
            if (value.IsEmpty())
                continue;
            changed |= AddPrimvarSource({descriptor.name, descriptor.role, std::move(value), interpolation});
        }
    }

    // Computed primvars are first collected over all interpolations, so that a single call below
    // evaluates them together. They are stored after the authored ones, so under a shared name the
    // computed value is the one that remains.
    HdExtComputationPrimvarDescriptorVector computed;
    for (int i = HdInterpolationConstant; i < HdInterpolationCount; ++i) {
        const auto interpolation = static_cast<HdInterpolation>(i);
        for (const HdExtComputationPrimvarDescriptor& descriptor :
             sceneDelegate->GetExtComputationPrimvarDescriptors(id, interpolation)) {
            if (descriptor.name.IsEmpty())
                continue;
            // Recorded whether dirty or not, for the same reason as the authored names above.
            described.push_back(descriptor.name);
            if (dirty(descriptor.name))
                computed.push_back(descriptor);
        }
    }
    if (!computed.empty()) {
        const HdExtComputationUtils::ValueStore valueStore =
            HdExtComputationUtils::GetComputedPrimvarValues(computed, sceneDelegate);
        for (const HdExtComputationPrimvarDescriptor& descriptor : computed) {
            const auto it = valueStore.find(descriptor.name);
            // A result missing from the store skips that primvar only; the others are still added.
            if (!TF_VERIFY(it != valueStore.end()))
                continue;
            changed |= AddPrimvarSource({descriptor.name, descriptor.role, it->second, descriptor.interpolation});
        }
    }

    // Runs even when nothing was dirty, because a primvar can vanish without any other one
    // changing. A forgotten name counts as a change too.
    changed |= _ForgetUndescribed(described);
    // Runs whether or not a primvar changed, since the settings also depend on values held in the
    // record itself, such as the winding fallback and the subdivision scheme. It must follow the
    // forgetting, so that removed keys no longer act.
    _UpdateObjectSettings();
    return changed;
}

void HdQuorelPrimvars::_UpdateObjectSettings()
{
    const auto& keys = *HdQuorelObjectTokens;
    // A freshly built record supplies the defaults, so the fallback values used here cannot drift
    // from those of the record's type.
    const SceneGeometrySettings defaults;
    const SettingsReader read(_primvarSourceMap);
    SceneGeometrySettings& s = _settings;

    read.Reset<int>(keys.meshScaleUnit, s.scaleUnit, defaults.scaleUnit, ScaleUnit);
    read.Reset<bool>(keys.loadVertexNormals, s.loadVertexNormals, true, Same<bool>);
    read.Reset<float>(keys.maxSmoothAngle, s.maxSmoothAngle, 45.0f,
                      [](float v) { return ClampFloat(v, 0.0f, 180.0f); });
    read.Reset<bool>(keys.joinUnweldedVertices, s.joinUnweldedVertices, false, Same<bool>);
    read.Kept<int>(keys.hairCurveType, s.hairCurveType, defaults.hairCurveType,
                   [](int v) { return ClampInt(v, 0, 6); });
    read.Kept<int>(keys.hairSubdivisionLevel, s.hairSubdivisionLevel, defaults.hairSubdivisionLevel,
                   [](int v) { return ClampInt(v, 0, 6); });
    read.Reset<float>(keys.defaultHairThickness, s.defaultHairThickness, 0.0001f,
                      [](float v) { return std::fabs(v); });
    read.Kept<bool>(keys.setHairThickness, s.setHairThickness, defaults.setHairThickness, Same<bool>);
    read.Reset<float>(keys.hairRootThickness, s.hairRootThickness, 0.001f, [](float v) { return std::fabs(v); });
    read.Reset<float>(keys.hairTipThickness, s.hairTipThickness, 0.001f, [](float v) { return std::fabs(v); });
    read.Reset<int>(keys.defaultHairInterpolation, s.defaultHairInterpolation, 0, Same<int>);
    read.Reset<float>(keys.sphereDefaultRadius, s.sphereDefaultRadius, 1.0f,
                      [](float v) { return ClampFloat(v, 0.0f, 10.0f); });

    // Undecided (3) follows the prim's orientation.
    read.Reset<int>(keys.windingOrder, s.windingOrder, 3, ThreeWay);
    // A key of 0 gives 1 and a key of 1 gives 2 outright. A missing key, another type, or a key of
    // 2 or more leaves 3, which is settled here, so the stored order ends as 1 or 2.
    if (s.windingOrder == 3)
        s.windingOrder = s.windingFallback ? 2 : 1;

    // The subdivision rows start from the prim's own values.
    if (const int* scheme = read.Get<int>(keys.subdivisionScheme))
        s.subdivisionScheme = ClampInt(*scheme, 0, 4);
    // Cleared before the scheme is tested, so a sharpness from an earlier update does not linger
    // once the scheme is 0. With scheme 0 the rows below are skipped and their fields stay as they
    // are.
    s.subdivisionSharpness = 0.0f;
    if (s.subdivisionScheme != 0) {
        // There is no reset in this row: without an int key the level already in the record
        // stands. The face-varying boundary and corner rows further down work the same way.
        if (const int* level = read.Get<int>(keys.subdivisionLevel))
            s.subdivisionLevel = ClampInt(*level, 0, 6);
        if (const float* sharpness = read.Get<float>(keys.subdivisionSharpness))
            s.subdivisionSharpness = ClampFloat(*sharpness, 0.0f, 1.0f);
        // Three outcomes: a float is clamped to 0 to 10, any other type gives 10, and an absent
        // key gives the record's default.
        if (const VtValue* scale = read.Find(keys.fileSharpnessScale)) {
            s.fileSharpnessScale =
                scale->IsHolding<float>() ? ClampFloat(scale->UncheckedGet<float>(), 0.0f, 10.0f) : 10.0f;
        } else {
            s.fileSharpnessScale = defaults.fileSharpnessScale;
        }
        // Without the key, the boundary value already in the record stays. With it, an int of 0
        // gives 1, and an int array starting with 1 gives 2.
        if (const VtValue* boundary = read.Find(keys.boundaryInterpolation)) {
            // An int array counts by its first element; no number gives 3.
            if (boundary->IsHolding<int>())
                s.boundaryInterpolation = ThreeWay(boundary->UncheckedGet<int>());
            else if (boundary->IsHolding<VtIntArray>() && !boundary->UncheckedGet<VtIntArray>().empty())
                s.boundaryInterpolation = ThreeWay(boundary->UncheckedGet<VtIntArray>()[0]);
            else
                s.boundaryInterpolation = 3;
        }
        if (const int* fvr = read.Get<int>(keys.fvrBoundaryInterpolation))
            s.faceVaryingBoundaryInterpolation = ThreeWay(*fvr);
        if (const bool* propagate = read.Get<bool>(keys.fvrPropagateCorners))
            s.propagateCorners = *propagate;
    }

    read.Reset<int>(keys.volumeScaleUnit, s.volumeScaleUnit, defaults.volumeScaleUnit, ScaleUnit);
    read.Reset<float>(keys.isoValue, s.isoValue, 0.04f, Same<float>);
    // The std::string is spelled out because F is deduced from both the field and the reset value;
    // a bare literal would deduce a second type and not compile.
    read.Reset<std::string>(keys.absorptionId, s.absorptionGrid, std::string("density"), Same<std::string>);
    read.Reset<float>(keys.absorptionScale, s.absorptionScale, 1.0f, Same<float>);
    read.Reset<std::string>(keys.scatterId, s.scatterGrid, std::string(), Same<std::string>);
    read.Reset<float>(keys.scatterScale, s.scatterScale, 1.0f, Same<float>);
    read.Reset<std::string>(keys.emissionId, s.emissionGrid, std::string(), Same<std::string>);
    read.Reset<float>(keys.emissionScale, s.emissionScale, 1.0f, Same<float>);
    read.Reset<bool>(keys.volumeMotionBlur, s.volumeMotionBlur, false, Same<bool>);
    read.Reset<float>(keys.velocityScale, s.velocityScale, 1.0f, Same<float>);
    read.Reset<bool>(keys.vectorVelocitySwitch, s.vectorVelocity, true, Same<bool>);
    // All four names are cleared first, since only one branch below fills its own. After a switch
    // between one vector grid and three component grids, the names of the other kind are therefore
    // empty.
    s.velocityGrid.clear();
    s.velocityGridX.clear();
    s.velocityGridY.clear();
    s.velocityGridZ.clear();
    if (s.vectorVelocity) {
        read.Reset<std::string>(keys.vectorVelocity, s.velocityGrid, std::string(), Same<std::string>);
    } else {
        read.Reset<std::string>(keys.velocityX, s.velocityGridX, std::string(), Same<std::string>);
        read.Reset<std::string>(keys.velocityY, s.velocityGridY, std::string(), Same<std::string>);
        read.Reset<std::string>(keys.velocityZ, s.velocityGridZ, std::string(), Same<std::string>);
    }

    // A number out of range falls back to a fixed value instead of the nearest bound: layer 300
    // gives 1, and a seed of 70000 in the next row gives 0.
    read.Kept<int>(keys.renderLayerId, s.renderLayerId, defaults.renderLayerId,
                   [](int v) { return v >= 1 && v <= 255 ? v : 1; });
    read.Kept<int>(keys.randomColorSeed, s.randomColorSeed, defaults.randomColorSeed,
                   [](int v) { return v >= 0 && v <= 65535 ? v : 0; });
    read.Kept<GfVec3f>(keys.color, s.color, defaults.color, [](const GfVec3f& c) {
        // Each channel is limited to 0 to 1, scaled and then truncated: 0.5 gives 127.5 and so
        // 127, while 1.0 gives 255.
        const auto channel = [](float v) { return int(ClampFloat(v, 0.0f, 1.0f) * 255.0f); };
        return QuorelVec::Vec3<int>(channel(c[0]), channel(c[1]), channel(c[2]));
    });
    // Unlike the layer and the seed, this id goes to the nearest bound: 70000 gives 65535 and 0
    // gives 1.
    read.Kept<int>(keys.bakingGroupId, s.bakingGroupId, defaults.bakingGroupId,
                   [](int v) { return ClampInt(v, 1, 65535); });
    read.Kept<float>(keys.generalVisibility, s.generalVisibility, defaults.generalVisibility,
                     [](float v) { return ClampFloat(v, 0.0f, 1.0f); });
    read.Kept<bool>(keys.cameraVisibility, s.cameraVisibility, defaults.cameraVisibility, Same<bool>);
    read.Kept<bool>(keys.shadowVisibility, s.shadowVisibility, defaults.shadowVisibility, Same<bool>);
    read.Kept<bool>(keys.dirtVisibility, s.dirtVisibility, defaults.dirtVisibility, Same<bool>);

    // Bit 0 (_s), bit 1 (_e), bits 2 to 9 (_1 to _8).
    const TfToken* maskKeys[] = {&keys.lightPassMaskS, &keys.lightPassMaskE, &keys.lightPassMask1,
                                 &keys.lightPassMask2, &keys.lightPassMask3, &keys.lightPassMask4,
                                 &keys.lightPassMask5, &keys.lightPassMask6, &keys.lightPassMask7,
                                 &keys.lightPassMask8};
    // The keys are listed in bit order, so the index into maskKeys is also the bit number; a key
    // added or moved there changes which bit it drives.
    for (int bit = 0; bit < 10; ++bit) {
        const int mask = 1 << bit;
        // Starts from the current bit, so that a key of another type leaves it alone, as in every
        // kept row. With a mask of 1, a true lightpassmask_1 sets bit 2 and gives 5; a later false
        // gives 1 again.
        bool set = (s.lightPassMask & mask) != 0;
        read.Kept<bool>(*maskKeys[bit], set, (defaults.lightPassMask & mask) != 0, Same<bool>);
        s.lightPassMask = set ? (s.lightPassMask | mask) : (s.lightPassMask & ~mask);
    }
}

namespace {

using SourceMap = std::map<TfToken, HdQuorelPrimvars::PrimvarSource>;

bool Find(const SourceMap& map, const TfToken& name, HdQuorelPrimvars::PrimvarSource& out)
{
    // On a miss `out` keeps its earlier content, so callers may read it only after a true return.
    const auto it = map.find(name);
    if (it == map.end())
        return false;
    out = it->second;
    return true;
}

bool First(const SourceMap& map, HdQuorelPrimvars::PrimvarSource& out)
{
    // Goes through the sources in name order and takes the first that is an array with elements.
    // With st and uv both filled, st is chosen; if st is an empty array, uv is.
    for (const auto& entry : map) {
        if (HoldsElements(entry.second.value)) {
            out = entry.second;
            return true;
        }
    }
    return false;
}

} // namespace

bool HdQuorelPrimvars::FindPrimvarSource(const TfToken& name, PrimvarSource& out) const
{
    return Find(_primvarSourceMap, name, out);
}

bool HdQuorelPrimvars::FindDataPrimvarSource(const TfToken& name, PrimvarSource& out) const
{
    return Find(_dataSourceMap, name, out);
}

bool HdQuorelPrimvars::FindColorPrimvarSource(const TfToken& name, PrimvarSource& out) const
{
    return Find(_colorSourceMap, name, out);
}

bool HdQuorelPrimvars::FindVectorPrimvarSource(const TfToken& name, PrimvarSource& out) const
{
    return Find(_vectorSourceMap, name, out);
}

bool HdQuorelPrimvars::FindNormalPrimvarSource(const TfToken& name, PrimvarSource& out) const
{
    return Find(_normalSourceMap, name, out);
}

bool HdQuorelPrimvars::FindPointPrimvarSource(const TfToken& name, PrimvarSource& out) const
{
    return Find(_pointSourceMap, name, out);
}

bool HdQuorelPrimvars::FindTexturePrimvarSource(const TfToken& name, PrimvarSource& out) const
{
    return Find(_textureCoordinateSourceMap, name, out);
}

bool HdQuorelPrimvars::ColorPrimvarSource(PrimvarSource& out) const
{
    // The name displayColor has no priority here: a filled colour-role primvar named accent sorts
    // ahead of it and is returned instead.
    return First(_colorSourceMap, out);
}

bool HdQuorelPrimvars::VectorPrimvarSource(PrimvarSource& out) const
{
    return First(_vectorSourceMap, out);
}

bool HdQuorelPrimvars::NormalPrimvarSource(PrimvarSource& out) const
{
    return First(_normalSourceMap, out);
}

bool HdQuorelPrimvars::PointPrimvarSource(PrimvarSource& out) const
{
    // Any point-role primvar can be the answer, so a caller that wants the actual points should
    // first ask FindPrimvarSource for that name, as HdQuorelPoints does.
    return First(_pointSourceMap, out);
}

bool HdQuorelPrimvars::TexturePrimvarSource(PrimvarSource& out) const
{
    return First(_textureCoordinateSourceMap, out);
}

bool HdQuorelPrimvars::DataPrimvars(std::vector<PrimvarSource>& out) const
{
    // Whatever the caller's vector held is dropped first, so a false return comes with an empty
    // list.
    out.clear();
    for (const auto& entry : _dataSourceMap)
        if (HoldsElements(entry.second.value))
            out.push_back(entry.second);
    return !out.empty();
}

bool HdQuorelPrimvars::AllPrimvars(std::vector<PrimvarSource>& out) const
{
    out.clear();
    // Looser than DataPrimvars: scalars and arrays of length zero are included, and only sources
    // with no value at all are left out.
    for (const auto& entry : _primvarSourceMap)
        if (!entry.second.value.IsEmpty())
            out.push_back(entry.second);
    return !out.empty();
}

void HdQuorelDumpValue(const VtValue& value)
{
    // The token and string arrays are tested before the general array case, which would match them
    // as well and print only their size.
    if (value.IsHolding<VtTokenArray>()) {
        const VtTokenArray& tokens = value.UncheckedGet<VtTokenArray>();
        printf2("  Size: %zu\n", tokens.size());
        for (size_t i = 0; i < tokens.size(); ++i)
            printf2("   TfToken %d: %s\n", int(i), tokens[i].GetText());
    } else if (value.IsHolding<VtStringArray>()) {
        const VtStringArray& strings = value.UncheckedGet<VtStringArray>();
        printf2("  Size: %zu\n", strings.size());
        for (size_t i = 0; i < strings.size(); ++i)
            printf2("   String %d: %s\n", int(i), strings[i].c_str());
    } else if (value.IsArrayValued()) {
        // Other arrays show just their element count, which keeps the dump of a large mesh short.
        printf2("  Size: %zu\n", value.GetArraySize());
    } else if (value.IsHolding<TfToken>()) {
        printf2("\n");
        printf2("    TfToken = %s\n", value.UncheckedGet<TfToken>().GetText());
    } else if (value.IsHolding<SdfPath>()) {
        printf2("\n");
        printf2("    SdfPath = %s\n", value.UncheckedGet<SdfPath>().GetText());
    } else if (value.IsHolding<std::string>()) {
        printf2("\n");
        printf2("    String = %s\n", value.UncheckedGet<std::string>().c_str());
    } else if (value.IsHolding<GfVec3f>()) {
        const GfVec3f& v = value.UncheckedGet<GfVec3f>();
        printf2("  Value = (%f, %f, %f)\n", v[0], v[1], v[2]);
    } else if (value.IsHolding<GfVec4f>()) {
        const GfVec4f& v = value.UncheckedGet<GfVec4f>();
        printf2("  Value = (%f, %f, %f, %f)\n", v[0], v[1], v[2], v[3]);
    } else if (value.IsHolding<float>()) {
        printf2("  Value = %f\n", double(value.UncheckedGet<float>()));
    } else if (value.IsHolding<double>()) {
        printf2("  Value = %f\n", value.UncheckedGet<double>());
    } else if (value.IsHolding<GfVec2i>()) {
        const GfVec2i& v = value.UncheckedGet<GfVec2i>();
        printf2("  Value = (%d, %d)\n", v[0], v[1]);
    } else if (value.IsHolding<int>()) {
        printf2("  Value = %d\n", value.UncheckedGet<int>());
    } else if (value.IsHolding<unsigned int>()) {
        printf2("  Value = %d\n", int(value.UncheckedGet<unsigned int>()));
    } else if (value.IsHolding<bool>()) {
        printf2(value.UncheckedGet<bool>() ? "  Value = true\n" : "  Value = false\n");
    } else {
        // A type with no branch of its own only ends the line; DumpPrimvarSource has already
        // printed the type's name.
        printf2("\n");
    }
}

void HdQuorelPrimvars::DumpPrimvars(const SdfPath& id) const
{
    // One lock for the whole process, not one per store: prims sync on several threads, and
    // without it the lines of two dumps would mix.
    static std::mutex dumpMutex;
    std::lock_guard<std::mutex> lock(dumpMutex);
    DumpPrimvarSource("_colorSourceMap", id, _colorSourceMap);
    DumpPrimvarSource("_vectorSourceMap", id, _vectorSourceMap);
    DumpPrimvarSource("_normalSourceMap", id, _normalSourceMap);
    DumpPrimvarSource("_pointSourceMap", id, _pointSourceMap);
    DumpPrimvarSource("_textureCoordinateSourceMap", id, _textureCoordinateSourceMap);
    DumpPrimvarSource("_dataSourceMap", id, _dataSourceMap);
    DumpPrimvarSource("_primvarSourceMap", id, _primvarSourceMap);
    printf2("\n");
}

bool HdQuorelBufferSampler::Sample(int index, void* value, HdTupleType dataType) const
{
    // The requested type must equal the buffer's in both element type and count, as nothing is
    // converted. On any mismatch, or an index outside the buffer, `value` is left unwritten.
    if (index < 0 || size_t(index) >= _buffer.GetNumElements() || _buffer.GetTupleType() != dataType)
        return false;
    const size_t size = HdDataSizeOfTupleType(dataType);
    // Elements are taken as tightly packed: for three floats the size is 12 bytes, so index 2 is
    // read at byte 24. The caller's `value` must have room for one whole element.
    std::memcpy(value, static_cast<const uint8_t*>(_buffer.GetData()) + size_t(index) * size, size);
    return true;
}

bool HdQuorelPrimvarSampler::_Interpolate(void* out, void** samples, float* weights, size_t count,
                                          HdTupleType dataType)
{
    const HdType componentType = HdGetComponentType(dataType.type);
    // The tuple is flattened into plain components: one three-float vector gives 3, and an array
    // of two 4x4 matrices gives 32.
    const size_t components = HdGetComponentCount(dataType.type) * dataType.count;
    switch (componentType) {
    case HdTypeUInt16: Interpolate<uint16_t>(out, samples, weights, count, components); return true;
    case HdTypeInt8: Interpolate<int8_t>(out, samples, weights, count, components); return true;
    case HdTypeInt16: Interpolate<int16_t>(out, samples, weights, count, components); return true;
    case HdTypeInt32: Interpolate<int32_t>(out, samples, weights, count, components); return true;
    case HdTypeUInt32: Interpolate<uint32_t>(out, samples, weights, count, components); return true;
    case HdTypeFloat: Interpolate<float>(out, samples, weights, count, components); return true;
    case HdTypeDouble: Interpolate<double>(out, samples, weights, count, components); return true;
    // Booleans have no blend, so this refuses without posting an error and leaves `out` unwritten.
    case HdTypeBool: return false;
    // Component types without a case, such as HdTypeHalfFloat, are reported as a coding error, and
    // `out` is not written.
    default:
        TF_CODING_ERROR("Unsupported type '%s' passed to _Interpolate", TfEnum::GetName(componentType).c_str());
        return false;
    }
}

PXR_NAMESPACE_CLOSE_SCOPE
