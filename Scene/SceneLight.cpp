/*
 * Fills, hashes and compares lights so that equal ones can share one representative. SceneLight
 * covers what the kinds have in common; a kind that adds measures, such as a radius, runs the
 * common hash and test first and then its own. The hash is kept in the item and built only while
 * HashEmpty holds. Each kind's constructor sets kind and then calls DefaultLight, which leaves
 * kind alone. Placement goes another way: SetTransformation flags the representative, and neither
 * the hash nor IsEqual looks at the transform.
 */
#include "Scene/SceneLight.h"

#include "QuorelOutputScene/OutputScene.h"

#include <type_traits>

namespace {

// A build setting as its bytes, or a text over its characters.
template <class T>
void AddSetting(SceneHashObject& hash, T const& value)
{
    // The bytes of a std::string object are its internal pointer and size, not simply its
    // characters, so equal IES paths in two lights could hash differently without this branch.
    if constexpr (std::is_same_v<T, std::string>)
        hash.AddText(value);
    else
        hash.AddBytes(value);
}

// The kind's own test after the common one: `other` is of the kind's class
// and `same` holds for the two.
template <class K, class Same>
bool KindEqual(SceneLight const& light, SceneItem const* other, Same const& same)
{
    // The qualified call skips virtual dispatch; a plain light.IsEqual(other) would land in the
    // kind's override, which calls this function again without end.
    if (!light.SceneLight::IsEqual(other)) return false;
    // The kinds derive virtually from SceneLight, and a static_cast down through a virtual base
    // does not compile.
    auto const* o = dynamic_cast<K const*>(other);
    return o != nullptr && same(*o);
}

} // namespace

// ---------------------------------------------------------------------------
// SceneLight

SceneLight::SceneLight(OutputScene* outputScene)
    : SceneItem(outputScene != nullptr ? outputScene->LightRegistry() : nullptr), scene(outputScene)
{
    transform.Resize(1, -0.25f, 0.25f);
    transform.matrices.assign(1, SceneMatrix());
    // During construction this reaches SceneLight's own version even when a kind is being built,
    // so each kind's constructor calls DefaultLight again for its own values.
    DefaultLight();
}

SceneLight::~SceneLight() = default;

SceneHashValue SceneLight::GetHash()
{
    // The kinds test HashEmpty before they call this function. Testing afterwards would find the
    // common part already in the hash and leave out their width, radius or angle.
    if (HashEmpty()) {
        AddBytes(kind);
        AddBytes(color);
        AddText(m_texturePath);
        for (float value : {intensity, exposure, diffuse, specular}) AddBytes(value);
        AddBytes(colorTemperatureEnable);
        // With the flag off, lights that differ only in a temperature of 6500 against 3000 get the
        // same hash, which matches IsEqual treating them as equal.
        if (colorTemperatureEnable) AddBytes(colorTemperature);
        AddBytes(normalize);
        // The fold adds the members in the order of the BuildSettings tuple. IsEqual compares the
        // same tuple, so a member added there enters both.
        std::apply([this](auto const&... value) { (AddSetting(*this, value), ...); }, BuildSettings());
    }
    return m_hash;
}

bool SceneLight::IsEqual(SceneItem const* other) const
{
    auto const* o = dynamic_cast<SceneLight const*>(other);
    return o != nullptr && o->kind == kind && o->color == color && o->m_texturePath == m_texturePath &&
           o->intensity == intensity && o->exposure == exposure && o->diffuse == diffuse &&
           o->specular == specular && o->colorTemperatureEnable == colorTemperatureEnable &&
           (!colorTemperatureEnable || o->colorTemperature == colorTemperature) && o->normalize == normalize &&
           o->BuildSettings() == BuildSettings();
}

void SceneLight::DefaultLight()
{
    offset = {0, 0, 0};
    color = {1, 1, 1};
    shadowColor = {0, 0, 0};
    intensity = 1;
    exposure = 0;
    colorTemperature = 6500;
    diffuse = 1;
    specular = 1;
    toonPassId = 1;
    shadowEnable = false;
    colorTemperatureEnable = false;
    normalize = false;
    blackBodyNormalize = true;
    flipZ = false;
    m_transformationDirty.store(true, std::memory_order_relaxed);
    m_texturePathDirty.store(true, std::memory_order_relaxed);
    shaping = false;
    toon = false;
    toonCastShadows = true;
    headlight = false;
    iesProfilePath.clear();
    focusTint = {1, 1, 1, 1};
    coneAngle = 40;
    coneSoftness = 10;
    focus = 1;
    iesAngleScale = 1;
    barnDoors.fill(0);
    iesNormalize = true;
    if (Registry() != nullptr) SetDirty();
}

void SceneLight::SetTransformation(size_t count, float const* times, double const* matrices)
{
    // Set reports whether the samples changed, so syncing the same matrices again raises no flag.
    // 16 is the number of doubles per matrix: 2 samples take 32.
    if (transform.Set(count, times, matrices, 16)) SetTransformationDirty();
}

void SceneLight::SetTransformationDirty()
{
    // The sharers' transforms are collected on the representative, so when another light stands
    // for the group, the flag has to be raised there and not on this light.
    if (auto* representative = dynamic_cast<SceneLight*>(CurrentReferenceItem()))
        representative->m_transformationDirty.store(true, std::memory_order_relaxed);
    if (Registry() != nullptr) SetHashDirty();
}

void SceneLight::SetPath(std::string const& path)
{
    if (path == m_texturePath) return;
    m_texturePath = path;
    m_texturePathDirty.store(true, std::memory_order_relaxed);
}

// ---------------------------------------------------------------------------
// The kinds

SceneDomeLight::SceneDomeLight(OutputScene* scene) : SceneLight(scene)
{
    kind = kDome;
    DefaultLight();
}

SceneDomeLight::~SceneDomeLight() = default;

bool SceneDomeLight::IsEqual(SceneItem const* other) const
{
    return KindEqual<SceneDomeLight>(*this, other, [](SceneDomeLight const&) { return true; });
}

SceneRectLight::SceneRectLight(OutputScene* scene) : SceneLight(scene)
{
    kind = kRect;
    DefaultLight();
}

SceneRectLight::~SceneRectLight() = default;

SceneHashValue SceneRectLight::GetHash()
{
    if (HashEmpty()) {
        SceneLight::GetHash();
        AddBytes(width);
        AddBytes(height);
    }
    return m_hash;
}

bool SceneRectLight::IsEqual(SceneItem const* other) const
{
    return KindEqual<SceneRectLight>(
        *this, other, [this](SceneRectLight const& o) { return o.width == width && o.height == height; });
}

void SceneRectLight::DefaultLight()
{
    SceneLight::DefaultLight();
    width = 1;
    height = 1;
    // Must follow the base call, which sets flipZ to false.
    flipZ = true;
}

SceneDiskLight::SceneDiskLight(OutputScene* scene) : SceneLight(scene)
{
    kind = kDisk;
    DefaultLight();
}

SceneDiskLight::~SceneDiskLight() = default;

SceneHashValue SceneDiskLight::GetHash()
{
    if (HashEmpty()) {
        SceneLight::GetHash();
        AddBytes(radius);
    }
    return m_hash;
}

bool SceneDiskLight::IsEqual(SceneItem const* other) const
{
    return KindEqual<SceneDiskLight>(*this, other, [this](SceneDiskLight const& o) { return o.radius == radius; });
}

void SceneDiskLight::DefaultLight()
{
    SceneLight::DefaultLight();
    radius = 0.5f;
}

SceneCylinderLight::SceneCylinderLight(OutputScene* scene) : SceneLight(scene)
{
    kind = kCylinder;
    DefaultLight();
}

SceneCylinderLight::~SceneCylinderLight() = default;

SceneHashValue SceneCylinderLight::GetHash()
{
    if (HashEmpty()) {
        SceneLight::GetHash();
        AddBytes(radius);
        AddBytes(length);
    }
    return m_hash;
}

bool SceneCylinderLight::IsEqual(SceneItem const* other) const
{
    return KindEqual<SceneCylinderLight>(
        *this, other, [this](SceneCylinderLight const& o) { return o.radius == radius && o.length == length; });
}

void SceneCylinderLight::DefaultLight()
{
    SceneLight::DefaultLight();
    radius = 0.5f;
    length = 1;
}

SceneSphereLight::SceneSphereLight(OutputScene* scene) : SceneLight(scene)
{
    kind = kSphere;
    DefaultLight();
}

SceneSphereLight::~SceneSphereLight() = default;

SceneHashValue SceneSphereLight::GetHash()
{
    if (HashEmpty()) {
        SceneLight::GetHash();
        AddBytes(radius);
    }
    return m_hash;
}

bool SceneSphereLight::IsEqual(SceneItem const* other) const
{
    return KindEqual<SceneSphereLight>(*this, other,
                                       [this](SceneSphereLight const& o) { return o.radius == radius; });
}

void SceneSphereLight::DefaultLight()
{
    SceneLight::DefaultLight();
    radius = 0.5f;
}

// The most derived class constructs a virtual base, so SceneLight is initialised here and the
// initialiser in SceneSphereLight's constructor is ignored. That constructor's body still runs
// first and leaves kSphere and radius 0.5, which the body below replaces with kPoint and 0.
ScenePointLight::ScenePointLight(OutputScene* scene) : SceneLight(scene), SceneSphereLight(scene)
{
    kind = kPoint;
    DefaultLight();
}

ScenePointLight::~ScenePointLight() = default;

bool ScenePointLight::IsEqual(SceneItem const* other) const
{
    // The common test compares kind, so a sphere light whose radius was set to 0 still does not
    // match a point.
    return SceneSphereLight::IsEqual(other) && dynamic_cast<ScenePointLight const*>(other) != nullptr;
}

void ScenePointLight::DefaultLight()
{
    SceneSphereLight::DefaultLight();
    radius = 0;
    normalize = true;
}

SceneDistantLight::SceneDistantLight(OutputScene* scene) : SceneLight(scene)
{
    kind = kDistant;
    DefaultLight();
}

SceneDistantLight::~SceneDistantLight() = default;

SceneHashValue SceneDistantLight::GetHash()
{
    if (HashEmpty()) {
        SceneLight::GetHash();
        AddBytes(angle);
    }
    return m_hash;
}

bool SceneDistantLight::IsEqual(SceneItem const* other) const
{
    return KindEqual<SceneDistantLight>(*this, other, [this](SceneDistantLight const& o) { return o.angle == angle; });
}

void SceneDistantLight::DefaultLight()
{
    SceneLight::DefaultLight();
    angle = 0.53f;
    normalize = true;
}

void SceneDistantLight::SetupTransformation()
{
    // Row 3 holds the translation: a last row of (5, 2, -1, 1) becomes (0, 0, 0, 1), while rows 0
    // to 2 stay as they are. No dirty flag is raised here.
    for (SceneMatrix& matrix : transform.matrices) {
        matrix(3, 0) = 0;
        matrix(3, 1) = 0;
        matrix(3, 2) = 0;
        matrix(3, 3) = 1;
    }
}
