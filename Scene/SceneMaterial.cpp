/*
 * Gives each material kind its content hash and equality test, by which equal materials come to
 * share a representative. The derived versions run SceneMaterial's part, the kind number, and then
 * add their own colours, parameters and textures. A hash is built only while HashEmpty holds and
 * stays in the item afterwards. The derived constructors set kind and then mark the material
 * dirty, directly or through DefaultMaterial. Kinds with texture slots give their texture items
 * back in RemoveItem before the material itself is removed.
 */
#include "Scene/SceneMaterial.h"

#include "QuorelOutputScene/OutputScene.h"
#include "QuorelOutputScene/OutputSceneTexture.h"

#include <utility>

// ---------------------------------------------------------------------------
// SceneMaterial

SceneMaterial::SceneMaterial(OutputScene* outputScene)
    : SceneItem(outputScene != nullptr ? outputScene->MaterialRegistry() : nullptr), scene(outputScene)
{
    if (Registry() != nullptr) SetDirty();
}

SceneMaterial::~SceneMaterial() = default;

SceneHashValue SceneMaterial::GetHash()
{
    // Derived classes call this while the hash is still empty and append to the result. They have
    // to test HashEmpty before the call, since afterwards the kind is already in the hash and
    // their own members would be skipped.
    if (HashEmpty()) AddBytes(kind);
    return m_hash;
}

bool SceneMaterial::IsEqual(SceneItem const* other) const
{
    // The cast gives null both for a null pointer and for an item that is no material, and either
    // counts as unequal.
    auto const* o = dynamic_cast<SceneMaterial const*>(other);
    return o != nullptr && o->kind == kind;
}

void SceneMaterial::DefaultMaterial()
{
    SetDirty();
}

void SceneMaterial::Purge() {}

SceneMaterial* SceneMaterial::GetReference(SceneItem* item)
{
    // Null when the representative is not a SceneMaterial.
    return dynamic_cast<SceneMaterial*>(SceneItem::ReferenceItem(item));
}

bool SceneMaterial::SameTexture(SceneItem* a, SceneItem* b)
{
    // Compares representatives, not the slot pointers: two materials that each hold their own
    // texture item still match when both items resolve to the same representative.
    return OutputSceneTexture::GetReference(a) == OutputSceneTexture::GetReference(b);
}

void SceneMaterial::RemoveTextures(SceneItem** slots, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        if (slots[i] == nullptr) continue;
        slots[i]->RemoveItem();
        // An emptied slot is skipped by the test above, so a second call does not give the same
        // texture back twice.
        slots[i] = nullptr;
    }
}

// ---------------------------------------------------------------------------
// SceneColorMaterial

SceneColorMaterial::SceneColorMaterial(OutputScene* scene, QuorelVec::Vec3<float> colour)
    : SceneMaterial(scene), color(colour)
{
    kind = kKindColor;
    SetDirty();
}

SceneColorMaterial::~SceneColorMaterial() = default;

SceneHashValue SceneColorMaterial::GetHash()
{
    if (HashEmpty()) {
        SceneMaterial::GetHash();
        AddBytes(color);
    }
    return m_hash;
}

bool SceneColorMaterial::IsEqual(SceneItem const* other) const
{
    // The qualified call runs the base test; an unqualified one would enter this override again
    // without end.
    if (!SceneMaterial::IsEqual(other)) return false;
    auto const* o = dynamic_cast<SceneColorMaterial const*>(other);
    return o != nullptr && o->color == color;
}

void SceneColorMaterial::DefaultMaterial()
{
    // Keeps color, which was given at construction; only the dirty mark is set.
    SetDirty();
}

// ---------------------------------------------------------------------------
// SceneColorVertexMaterial

SceneColorVertexMaterial::SceneColorVertexMaterial(OutputScene* scene, std::string name)
    : SceneMaterial(scene), attributeName(std::move(name))
{
    kind = kKindColorVertex;
    SetDirty();
}

SceneColorVertexMaterial::~SceneColorVertexMaterial() = default;

SceneHashValue SceneColorVertexMaterial::GetHash()
{
    if (HashEmpty()) {
        SceneMaterial::GetHash();
        AddText(attributeName);
    }
    return m_hash;
}

bool SceneColorVertexMaterial::IsEqual(SceneItem const* other) const
{
    if (!SceneMaterial::IsEqual(other)) return false;
    auto const* o = dynamic_cast<SceneColorVertexMaterial const*>(other);
    return o != nullptr && o->attributeName == attributeName;
}

void SceneColorVertexMaterial::DefaultMaterial()
{
    SetDirty();
}

// ---------------------------------------------------------------------------
// SceneUSDPreviewSurfaceMaterial

namespace {

// The slots that are content, in hash order.
constexpr SceneUSDPreviewSurfaceMaterial::Slot kPreviewHashedSlots[] = {
    SceneUSDPreviewSurfaceMaterial::kDiffuseColor,  SceneUSDPreviewSurfaceMaterial::kEmissiveColor,
    SceneUSDPreviewSurfaceMaterial::kSpecularColor, SceneUSDPreviewSurfaceMaterial::kNormal,
    SceneUSDPreviewSurfaceMaterial::kClearcoat,     SceneUSDPreviewSurfaceMaterial::kClearcoatRoughness,
    SceneUSDPreviewSurfaceMaterial::kMetallic,      SceneUSDPreviewSurfaceMaterial::kRoughness,
    SceneUSDPreviewSurfaceMaterial::kDisplacement,  SceneUSDPreviewSurfaceMaterial::kIor,
    SceneUSDPreviewSurfaceMaterial::kOpacity,       SceneUSDPreviewSurfaceMaterial::kOcclusion,
};

} // namespace

SceneUSDPreviewSurfaceMaterial::SceneUSDPreviewSurfaceMaterial(OutputScene* scene) : SceneMaterial(scene)
{
    kind = kKindSurface;
    DefaultMaterial();
}

SceneUSDPreviewSurfaceMaterial::~SceneUSDPreviewSurfaceMaterial() = default;

SceneHashValue SceneUSDPreviewSurfaceMaterial::GetHash()
{
    if (HashEmpty()) {
        SceneMaterial::GetHash();
        Parameters const& p = parameters;
        AddHash(primvarInputs);
        AddBytes(p.diffuseColor);
        AddBytes(p.emissiveColor);
        AddBytes(p.specularColor);
        AddBytes(p.normal);
        AddBytes(p.clearcoat);
        for (float value : {p.clearcoatRoughness, p.metallic, p.roughness, p.displacement, p.ior, p.opacity,
                            p.occlusion})
            AddBytes(value);
        AddBytes(p.useSpecularWorkflow);
        // IsEqual walks the same list, so a slot takes part in sharing only through its entry in
        // kPreviewHashedSlots, and an entry added there reaches both functions.
        for (Slot slot : kPreviewHashedSlots) AddTextureHash(textures[slot]);
    }
    return m_hash;
}

bool SceneUSDPreviewSurfaceMaterial::IsEqual(SceneItem const* other) const
{
    if (!SceneMaterial::IsEqual(other)) return false;
    // The preview, standard surface and universal materials all carry kKindSurface, so the kind
    // test lets them through to each other; this cast is what tells the classes apart.
    auto const* o = dynamic_cast<SceneUSDPreviewSurfaceMaterial const*>(other);
    if (o == nullptr || o->primvarInputs != primvarInputs) return false;
    Parameters const& a = parameters;
    Parameters const& b = o->parameters;
    // Scalars are compared by value, so a NaN in roughness, for example, makes the material
    // unequal to every other one, even to one filled in the same way.
    if (a.diffuseColor != b.diffuseColor || a.emissiveColor != b.emissiveColor ||
        a.specularColor != b.specularColor || a.normal != b.normal || a.clearcoat != b.clearcoat ||
        a.clearcoatRoughness != b.clearcoatRoughness || a.metallic != b.metallic || a.roughness != b.roughness ||
        a.opacity != b.opacity || a.ior != b.ior || a.displacement != b.displacement ||
        a.occlusion != b.occlusion || a.useSpecularWorkflow != b.useSpecularWorkflow)
        return false;
    for (Slot slot : kPreviewHashedSlots)
        if (!SameTexture(textures[slot], o->textures[slot])) return false;
    return true;
}

void SceneUSDPreviewSurfaceMaterial::DefaultMaterial()
{
    // Comes before the members change: as SceneLight's description has it, other filings do not
    // compare against an item between SetDirty and its next Update, so they do not see it half
    // reset.
    SetDirty();
    primvarInputs.clear();
    // Only the parameters and primvar inputs go back to their defaults; texture items stay in
    // their slots until RemoveItem.
    parameters = Parameters();
}

void SceneUSDPreviewSurfaceMaterial::RemoveItem()
{
    // The slots are members of this object, so they are emptied while it is still held. After
    // SceneItem::RemoveItem nothing here touches the material again.
    RemoveTextures(textures, kSlotCount);
    SceneItem::RemoveItem();
}

// ---------------------------------------------------------------------------
// SceneMTXStandardSurfaceMaterial

SceneMTXStandardSurfaceMaterial::SceneMTXStandardSurfaceMaterial(OutputScene* scene) : SceneMaterial(scene)
{
    kind = kKindSurface;
    DefaultMaterial();
}

SceneMTXStandardSurfaceMaterial::~SceneMTXStandardSurfaceMaterial() = default;

SceneHashValue SceneMTXStandardSurfaceMaterial::GetHash()
{
    if (HashEmpty()) {
        SceneMaterial::GetHash();
        AddHash(primvarInputs);
        // Adds each member of the Tie tuple in turn. IsEqual compares the same tuple, so a
        // parameter added to Tie enters both the hash and the comparison.
        std::apply([this](auto const&... value) { (AddBytes(value), ...); }, parameters.Tie());
    }
    return m_hash;
}

bool SceneMTXStandardSurfaceMaterial::IsEqual(SceneItem const* other) const
{
    if (!SceneMaterial::IsEqual(other)) return false;
    auto const* o = dynamic_cast<SceneMTXStandardSurfaceMaterial const*>(other);
    return o != nullptr && o->primvarInputs == primvarInputs && o->parameters.Tie() == parameters.Tie();
}

void SceneMTXStandardSurfaceMaterial::DefaultMaterial()
{
    SetDirty();
    primvarInputs.clear();
    parameters = Parameters();
}

// ---------------------------------------------------------------------------
// SceneUniversalMaterial

SceneUniversalMaterial::SceneUniversalMaterial(OutputScene* scene) : SceneMaterial(scene)
{
    kind = kKindSurface;
    DefaultMaterial();
}

SceneUniversalMaterial::~SceneUniversalMaterial() = default;

SceneHashValue SceneUniversalMaterial::GetHash()
{
    if (HashEmpty()) {
        SceneMaterial::GetHash();
        Parameters const& p = parameters;
        // The four-component values go in as a SceneHashValue each, while the scalars below are
        // added as bytes.
        for (QuorelVec::Vec4<float> value : {p.albedo, p.emission, p.specular, p.transmission, p.normal, p.coating})
            AddHash(SceneHashValue(value));
        for (float value : {p.coatingRoughness, p.coatingIndex, p.metallic, p.roughness, p.displacement, p.index,
                            p.opacity, p.occlusion})
            AddBytes(value);
        AddBytes(p.useSpecularWorkflow);
        // kOpacityThreshold is passed over here and in IsEqual alike, so a texture in that slot
        // does not by itself keep two materials apart. The two loops have to skip the same slots:
        // hashing one that IsEqual ignores would give equal materials different hashes.
        for (int slot = 0; slot < kSlotCount; ++slot)
            if (slot != kOpacityThreshold) AddTextureHash(textures[slot]);
        AddText(firstText);
        AddText(secondText);
    }
    return m_hash;
}

bool SceneUniversalMaterial::IsEqual(SceneItem const* other) const
{
    if (!SceneMaterial::IsEqual(other)) return false;
    auto const* o = dynamic_cast<SceneUniversalMaterial const*>(other);
    if (o == nullptr) return false;
    Parameters const& a = parameters;
    Parameters const& b = o->parameters;
    if (a.albedo != b.albedo || a.emission != b.emission || a.specular != b.specular ||
        a.transmission != b.transmission || a.normal != b.normal || a.coating != b.coating ||
        a.coatingRoughness != b.coatingRoughness || a.coatingIndex != b.coatingIndex || a.metallic != b.metallic ||
        a.roughness != b.roughness || a.displacement != b.displacement || a.index != b.index ||
        a.opacity != b.opacity || a.occlusion != b.occlusion || a.useSpecularWorkflow != b.useSpecularWorkflow)
        return false;
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (slot != kOpacityThreshold && !SameTexture(textures[slot], o->textures[slot])) return false;
    return true;
}

void SceneUniversalMaterial::DefaultMaterial()
{
    SetDirty();
    parameters = Parameters();
}

void SceneUniversalMaterial::RemoveItem()
{
    // Covers all kSlotCount slots, kOpacityThreshold included: that slot is left out of the hash,
    // but its texture item still has to be given back.
    RemoveTextures(textures, kSlotCount);
    SceneItem::RemoveItem();
}
