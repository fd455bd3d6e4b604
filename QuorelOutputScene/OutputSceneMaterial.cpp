/*
 * Turns material descriptions into renderer nodes: diffuse and universal materials, node trees,
 * render targets and a default medium. `BuildMaterial` decides whether to build,
 * `BuildMaterialNodes` fills a `NodeList`, and the getters read the finished nodes back from such
 * a list. The fixed kinds give each node a fixed position, so a later build finds it, keeps it
 * while its type fits, and drops it when its input has gone. Their builders size the list and
 * check that the SDK is started before they touch a node. Kinds with texture slots also rebuild
 * when a slot's representative changes, while the tree kinds leave the list's layout to their
 * tree.
 */
#include "QuorelOutputScene/OutputSceneMaterial.h"

#include "QuorelOutputScene/OutputSceneTexture.h"
#include "QuorelSDK/QuorelSession.h"

#include "Quorel/ApiNodeGraph.h"

#include <cmath>

// Every SDK write of the fixed kinds is evaluated at once (their last
// argument true): a material node is small, and its pins are its whole
// state. Only the texture builds take the caller's flag.

namespace {

using Quorel::ApiNode;
using Quorel::ApiNodeGraph;
using Quorel::ApiValue;
using Vec3 = QuorelVec::Vec3<float>;

// The preview surface's positions in its list.
enum PreviewPosition : size_t {
    // Must stay at position 0: `MaterialNode` makes the material there and the base
    // `GetMaterialNode` returns the front of the list.
    kPreviewMaterial,
    kPreviewDiffuseVertex,
    kPreviewEmission,
    kPreviewDisplacement,
    // Serves two ways: it turns an inverted opacity texture back into opacity, or, without such a
    // texture, turns an opacity source into transmission.
    kPreviewOpacityInvert,
    kPreviewOpacityVertex,
    kPreviewAlbedo,
    kPreviewSpecular,
    // This position and the three after it form the roughness chain. The builder drops them in
    // loops from the first to the last, so a new position placed among them would be dropped too.
    kPreviewRoughness,
    kPreviewMetallicInvert,
    kPreviewDielectricOpacity,
    kPreviewMetallicBlend,
    // Keep this last: it is the size the constructor and the builder give the list, so each
    // position above is a valid index.
    kPreviewNodeCount
};

// The universal material's positions.
enum UniversalPosition : size_t { kUniversalMaterial, kUniversalEmission, kUniversalDisplacement, kUniversalNodeCount };

// The default medium's positions.
enum MediumPosition : size_t { kMediumMaterial, kMediumVolume, kMediumNodeCount };

/// The kinds' lists hold their own positions and nothing else: a shorter
/// list grows with empty positions, a longer one loses (and destroys) the
/// rest.
void SizeList(NodeList& list, size_t count)
{
    // The surplus nodes are destroyed before the resize, which discards just the pointers. While
    // the SDK is not started `destroy` is not called and the pointers are simply let go.
    for (size_t i = count; i < list.nodes.size(); ++i)
        if (list.nodes[i] != nullptr && QuorelSession::QuorelSDKStarted()) list.nodes[i]->destroy();
    // New positions start as null, which `Position` and `Drop` read as "no node yet".
    list.nodes.resize(count, nullptr);
}

// Destroys the node at `position` and empties the position; an empty one is left as it is, so
// builders can call this without asking first. It neither checks the index nor the SDK: the list
// must have been sized and the SDK found started before.
void Drop(NodeList& list, size_t position)
{
    ApiNode*& node = list.nodes[position];
    if (node != nullptr) node->destroy();
    // The list is a reader's way to the node, so the pointer must not outlive it; null also makes
    // the next `Position` create a new one.
    node = nullptr;
}

/// The node at `position`, kept while it has `type`; otherwise made anew
/// (named `name` unless that is empty). `created` tells which.
ApiNode* Position(NodeList& list, size_t position, Quorel::NodeType type, ApiNodeGraph& graph,
                  std::string const& name, bool* created = nullptr)
{
    // A reference into the list, not a copy: `Drop` below nulls this same slot, so a node of the
    // wrong type ends up in the creation branch. The list must not be resized while the reference
    // is in use.
    ApiNode*& node = list.nodes[position];
    if (node != nullptr && node->type() != type) Drop(list, position);
    const bool make = node == nullptr;
    if (make) {
        node = ApiNode::create(type, graph, true);
        // The name is given at creation, so a kept node is not renamed here. `MaterialNode`
        // therefore passes an empty name and sets the item's name itself.
        if (node != nullptr && !name.empty()) node->setName(name);
    }
    // False as well when the creation failed, so a caller that sees true has a node to set up.
    if (created != nullptr) *created = make && node != nullptr;
    return node;
}

// Connects the pin to a node that lives elsewhere, such as at a list position or in a texture. A
// null source disconnects the pin, which the emission, normal and displacement inputs use to clear
// an earlier link.
void Link(ApiNode* node, Quorel::PinId pin, ApiNode* source) { node->connectTo(pin, source, true, false); }

/// A value node of `type` inside the pin, holding `value`.
void ValuePin(ApiNode* node, Quorel::PinId pin, Quorel::NodeType type, ApiValue const& value)
{
    // The inner node comes first, because it is what holds the value set next. It belongs to the
    // pin and has no list position, so `SizeList` and `Drop` never deal with it.
    node->createInternal(pin, type, true, true);
    node->setPinValue(pin, value, true);
}

/// The pin linked to `source`, or holding the value without one.
void Source(ApiNode* node, Quorel::PinId pin, ApiNode* source, Quorel::NodeType type, ApiValue const& value)
{
    // Null covers both an input that is not used and a node that could not be made; either way the
    // pin falls back to the constant.
    if (source != nullptr)
        Link(node, pin, source);
    else
        ValuePin(node, pin, type, value);
}

/// A texture input: an image node inside the pin, linked to the texture's
/// node, or the value without a texture.
void TexturePin(ApiNode* node, Quorel::PinId pin, ApiNode* texture, Quorel::NodeType type, ApiValue const& value)
{
    if (texture == nullptr) {
        ValuePin(node, pin, type, value);
        return;
    }
    node->createInternal(pin, Quorel::NT_TEX_IMAGE, true, true);
    Link(node, pin, texture);
}

/// The node of a texture slot: its representative's colour output (the
/// alpha output with `alpha`); null for an empty slot, another kind of item
/// or a texture that builds nothing.
ApiNode* Texture(SceneItem* slot, ApiNodeGraph& graph, bool evaluate, bool alpha = false)
{
    OutputSceneTexture* texture = OutputSceneTexture::GetReference(slot);
    return texture != nullptr ? texture->BuildTexture(graph, evaluate, alpha) : nullptr;
}

Vec3 Scaled(Vec3 const& v, float f) { return Vec3(v.x * f, v.y * f, v.z * f); }

/// The material node at position 0 of a list sized to `count`, kept while
/// it has `type`, named after the item on every build; null while the SDK is
/// not started. A universal material is made without round edges and with
/// the first BRDF.
ApiNode* MaterialNode(NodeList& list, size_t count, Quorel::NodeType type, ApiNodeGraph& graph,
                      std::string const& name)
{
    // Sized before the SDK check, so the list has its full set of positions even when nothing can
    // be built. Callers must stop on a null return, since the later steps call `Drop` without a
    // check of their own.
    SizeList(list, count);
    if (!QuorelSession::QuorelSDKStarted()) return nullptr;
    bool created = false;
    ApiNode* material = Position(list, 0, type, graph, std::string(), &created);
    if (material == nullptr) return nullptr;
    // These are starting values for a new node, so a kept material does not get them again. The
    // preview and universal builders replace the BRDF on each build; the standard surface leaves
    // it as set here.
    if (created && type == Quorel::NT_MAT_UNIVERSAL) {
        Link(material, Quorel::P_ROUND_EDGES, nullptr);
        material->setPinValue(Quorel::P_BRDF, 1, true);
    }
    // An empty name leaves a kept node under the name it already has.
    if (!name.empty()) material->setName(name);
    return material;
}

/// The emission node at `position` from a texture, else from a colour that
/// is not black (a colour brighter than 1 becomes its direction and a
/// power); dropped when there is neither. Returns the node.
ApiNode* Emission(NodeList& list, size_t position, ApiNodeGraph& graph, ApiNode* texture, Vec3 color)
{
    // The test is for exact zeros, so even a very dim colour gets an emission node. With a texture
    // the colour does not matter.
    if (texture == nullptr && color.x == 0 && color.y == 0 && color.z == 0) {
        // The null returned here goes straight into the callers' `Link`, which clears the
        // material's emission pin.
        Drop(list, position);
        return nullptr;
    }
    ApiNode* emission = Position(list, position, Quorel::NT_EMIS_TEXTURE, graph, std::string());
    if (emission == nullptr) return nullptr;
    float power = 1.0f;
    if (texture != nullptr) {
        TexturePin(emission, Quorel::P_TEX_OR_EFF, texture, Quorel::NT_TEX_RGB, color);
    } else {
        // The length of the vector is compared, not its largest component. (3, 4, 0) has length 5
        // and becomes (0.6, 0.8, 0) with power 5, so colour times power is unchanged; (0.6, 0, 0)
        // stays as it is with power 1. The test against 1 also keeps the division away from zero.
        const float length = std::sqrt(color.x * color.x + color.y * color.y + color.z * color.z);
        if (length > 1.0f) {
            color = Scaled(color, 1.0f / length);
            power = length;
        }
        ValuePin(emission, Quorel::P_TEX_OR_EFF, Quorel::NT_TEX_RGB, color);
    }
    // Power and the settings below are written on every build, so a kept node that had a bright
    // colour returns to power 1 when it changes to a texture or a dim colour.
    emission->setPinValue(Quorel::P_POWER, power, true);
    emission->setPinValue(Quorel::P_DISTRIBUTION, 1.0f, true);
    emission->setPinValue(Quorel::P_SAMPLING_RATE, 1.0f, true);
    emission->setPinValue(Quorel::P_LIGHT_PASS_ID, 1, true);
    emission->setPinValue(Quorel::P_SURFACE_BRIGHTNESS, true, true);
    emission->setPinValue(Quorel::P_KEEP_INSTANCE_POWER, false, true);
    emission->setPinValue(Quorel::P_DOUBLE_SIDED, true, true);
    emission->setPinValue(Quorel::P_VISIBLE_ON_SPECULAR, true, true);
    emission->setPinValue(Quorel::P_TRANSPARENT_EMISSION, true, true);
    emission->setPinValue(Quorel::P_CAST_SHADOWS, true, true);
    return emission;
}

/// The displacement node at `position`, linked into the material when it is
/// made, reading `texture`; without a texture the material lets go of it and
/// it is dropped.
void Displacement(NodeList& list, size_t position, ApiNodeGraph& graph, ApiNode* material, ApiNode* texture)
{
    if (texture == nullptr) {
        if (list.nodes[position] != nullptr) {
            // The pin is cleared before the node is destroyed, so the material does not hold on to
            // a node that is going away.
            Link(material, Quorel::P_DISPLACEMENT, nullptr);
            Drop(list, position);
        }
        return;
    }
    bool created = false;
    ApiNode* displacement = Position(list, position, Quorel::NT_DISPLACEMENT, graph, std::string(), &created);
    if (displacement == nullptr) return;
    // Creation alone is not enough to go by: a kept displacement node may face a material that
    // does not hold it, for instance one that was made anew. Asking the pin catches that and
    // spares a link that is already there.
    if (created || material->connectedNode(Quorel::P_DISPLACEMENT) != displacement)
        Link(material, Quorel::P_DISPLACEMENT, displacement);
    Link(displacement, Quorel::P_TEXTURE, texture);
    // A fixed amount for both kinds that use displacement; no material parameter feeds it.
    displacement->setPinValue(Quorel::P_AMOUNT, 0.05f, true);
}

/// The primvar bound to `input`, or null.
std::string const* Bound(std::map<std::string, std::string> const& inputs, char const* input)
{
    // The result points into the map, so it is valid only while that entry exists; the builders
    // use it at once and do not store it.
    auto found = inputs.find(input);
    return found != inputs.end() ? &found->second : nullptr;
}

/// A vertex-attribute node at `position` reading the primvar.
ApiNode* VertexAttribute(NodeList& list, size_t position, Quorel::NodeType type, ApiNodeGraph& graph,
                         char const* name, std::string const& primvar)
{
    ApiNode* node = Position(list, position, type, graph, name);
    // Written on every build, because a kept node may still name the primvar of an earlier
    // binding.
    if (node != nullptr) node->setPinValue(Quorel::P_NAME, primvar, true);
    return node;
}

} // namespace

// ---- OutputSceneMaterial -----------------------------------------------------------

OutputSceneMaterial::OutputSceneMaterial(OutputScene* scene) : SceneMaterial(scene) {}

OutputSceneMaterial::~OutputSceneMaterial() = default;

// The base kind builds nothing; a kind that does not override this keeps an empty list, for which
// both getters return null.
void OutputSceneMaterial::BuildMaterialNodes(NodeList&, ApiNodeGraph&, bool) {}

// Without `rebuild` nothing happens, not even when the list holds no node yet. The simple colour
// kinds inherit this, so their first build has to come with `rebuild` set.
void OutputSceneMaterial::BuildMaterial(ApiNodeGraph& graph, bool rebuild, bool evaluate)
{
    if (rebuild) BuildMaterialNodes(m_nodes, graph, evaluate);
}

// Compares the representatives of the slots with those recorded at the last call, and records the
// new ones. The record starts empty, so the first call with slots reports a move; a second call
// with the same representatives does not. A change in a texture's content behind the same
// representative is not seen here.
bool OutputSceneMaterial::TexturesMoved(SceneItem* const* slots, size_t count)
{
    bool moved = m_builtTextures.size() != count;
    m_builtTextures.resize(count, nullptr);
    // No early exit on the first difference: every slot must be recorded, or the next call would
    // compare against stale entries and report a move again.
    for (size_t i = 0; i < count; ++i) {
        OutputSceneTexture const* representative = OutputSceneTexture::GetReference(slots[i]);
        moved = moved || representative != m_builtTextures[i];
        m_builtTextures[i] = representative;
    }
    return moved;
}

ApiNode* OutputSceneMaterial::GetMaterialNode(NodeList const& list) const
{
    return list.nodes.empty() ? nullptr : list.nodes.front();
}

ApiNode* OutputSceneMaterial::GetMaterialNode() const { return GetMaterialNode(m_nodes); }

// Surface kinds have no medium; the node trees and the default medium override this.
ApiNode* OutputSceneMaterial::GetMediumNode(NodeList const&) const { return nullptr; }

ApiNode* OutputSceneMaterial::GetMediumNode() const { return GetMediumNode(m_nodes); }

// ---- colour kinds --------------------------------------------------------------------

OutputSceneColorMaterial::OutputSceneColorMaterial(OutputScene* scene, Vec3 color)
    : SceneMaterial(scene), SceneColorMaterial(scene, color), OutputSceneMaterial(scene)
{
    // One empty position, so the material getter returns null until the first build.
    SizeList(m_nodes, 1);
}

OutputSceneColorMaterial::~OutputSceneColorMaterial() = default;

void OutputSceneColorMaterial::BuildMaterialNodes(NodeList& list, ApiNodeGraph& graph, bool)
{
    ApiNode* material = MaterialNode(list, 1, Quorel::NT_MAT_DIFFUSE, graph, Name());
    if (material == nullptr) return;
    material->setPinValue(Quorel::P_DIFFUSE, color, true);
}

OutputSceneColorVertexMaterial::OutputSceneColorVertexMaterial(OutputScene* scene, std::string const& attributeName)
    : SceneMaterial(scene), SceneColorVertexMaterial(scene, attributeName), OutputSceneMaterial(scene)
{
    SizeList(m_nodes, 1);
}

OutputSceneColorVertexMaterial::~OutputSceneColorVertexMaterial() = default;

void OutputSceneColorVertexMaterial::BuildMaterialNodes(NodeList& list, ApiNodeGraph& graph, bool)
{
    ApiNode* material = MaterialNode(list, 1, Quorel::NT_MAT_DIFFUSE, graph, Name());
    if (material == nullptr) return;
    // The attribute node is made inside the diffuse pin on each build, so it needs no list
    // position and the list stays at one node.
    if (ApiNode* attribute =
            material->createInternal(Quorel::P_DIFFUSE, Quorel::NT_TEX_COLOUR_VERTEXATTRIBUTE, true, true))
        attribute->setPinValue(Quorel::P_NAME, attributeName, true);
}

// ---- preview surface -------------------------------------------------------------------

OutputSceneUSDPreviewSurfaceMaterial::OutputSceneUSDPreviewSurfaceMaterial(OutputScene* scene, Vec3 diffuse)
    : SceneMaterial(scene), SceneUSDPreviewSurfaceMaterial(scene), OutputSceneMaterial(scene)
{
    // The colour is stored as a parameter and reaches the renderer at the build, as long as no
    // texture or primvar takes its place.
    parameters.diffuseColor = diffuse;
    SizeList(m_nodes, kPreviewNodeCount);
}

OutputSceneUSDPreviewSurfaceMaterial::~OutputSceneUSDPreviewSurfaceMaterial() = default;

// For diffuse and opacity a texture wins over a primvar and a primvar over the constant. Plain
// constants are multiplied here and written as values; as soon as one factor is a node, the
// product needs a multiply node in the list. The order matters: opacity is resolved before albedo,
// specular and roughness, which all take it in, and the specular input reuses the albedo node.
void OutputSceneUSDPreviewSurfaceMaterial::BuildMaterialNodes(NodeList& list, ApiNodeGraph& graph, bool evaluate)
{
    ApiNode* material = MaterialNode(list, kPreviewNodeCount, Quorel::NT_MAT_UNIVERSAL, graph, Name());
    if (material == nullptr) return;
    Parameters const& p = parameters;
    // Any value other than 0 selects the specular workflow.
    const bool metallicWorkflow = p.useSpecularWorkflow == 0;

    // Diffuse source: the texture, else the bound primvar.
    OutputSceneTexture* diffuseTexture = OutputSceneTexture::GetReference(textures[kDiffuseColor]);
    // The texture item is kept beside its node because its alpha output may serve as the opacity
    // further down.
    ApiNode* diffuse = diffuseTexture != nullptr ? diffuseTexture->BuildTexture(graph, evaluate, false) : nullptr;
    std::string const* diffusePrimvar = Bound(primvarInputs, "diffuseColor");
    if (diffuse == nullptr && diffusePrimvar != nullptr)
        diffuse = VertexAttribute(list, kPreviewDiffuseVertex, Quorel::NT_TEX_COLOUR_VERTEXATTRIBUTE, graph,
                                  "diffuseColor", *diffusePrimvar);
    else
        Drop(list, kPreviewDiffuseVertex);

    // These textures are asked for whichever workflow is active, and null means the constant is
    // used. The clear coat's roughness is missing here because it is built only when there is a
    // coat.
    ApiNode* emissive = Texture(textures[kEmissiveColor], graph, evaluate);
    ApiNode* opacityTexture = Texture(textures[kOpacity], graph, evaluate);
    ApiNode* specular = Texture(textures[kSpecularColor], graph, evaluate);
    ApiNode* clearcoat = Texture(textures[kClearcoat], graph, evaluate);
    ApiNode* metallic = Texture(textures[kMetallic], graph, evaluate);
    ApiNode* roughness = Texture(textures[kRoughness], graph, evaluate);
    ApiNode* displacement = Texture(textures[kDisplacement], graph, evaluate);
    ApiNode* normal = Texture(textures[kNormal], graph, evaluate);
    ApiNode* ior = Texture(textures[kIor], graph, evaluate);

    // The opacity factor and the transmission source. An opacity texture
    // arrives inverted (the material translation sets its invert flag);
    // position 4 turns it back.
    ApiNode* opacity = nullptr;
    // Left null when no node gives the transmission; the pin then gets the constant 1 - opacity at
    // the end.
    ApiNode* transmission = nullptr;
    if (opacityTexture != nullptr) {
        opacity = Position(list, kPreviewOpacityInvert, Quorel::NT_TEX_INVERT, graph, "opacity");
        if (opacity != nullptr) Link(opacity, Quorel::P_TEXTURE, opacityTexture);
        // The inverted texture is already the transmission: an opacity of 0.8 arrives as 0.2,
        // which is what passes through, and the invert node makes it 0.8 again for the products.
        transmission = opacityTexture;
    } else {
        // Without an opacity texture the alpha of the diffuse texture stands in, and the bound
        // primvar is read only if that gives no node.
        ApiNode* source = diffuseTexture != nullptr ? diffuseTexture->BuildTexture(graph, evaluate, true) : nullptr;
        std::string const* opacityPrimvar = Bound(primvarInputs, "opacity");
        if (source == nullptr && opacityPrimvar != nullptr)
            source = VertexAttribute(list, kPreviewOpacityVertex, Quorel::NT_TEX_FLOAT_VERTEXATTRIBUTE, graph,
                                     "opacity", *opacityPrimvar);
        else
            Drop(list, kPreviewOpacityVertex);
        opacity = source;
        // Here the invert position works the other way round, from opacity to transmission. In the
        // specular workflow the transmission stays a constant, so the node is dropped.
        if (source != nullptr && metallicWorkflow) {
            transmission = Position(list, kPreviewOpacityInvert, Quorel::NT_TEX_INVERT, graph, "1 - opacity");
            if (transmission != nullptr) Link(transmission, Quorel::P_TEXTURE, source);
        } else {
            Drop(list, kPreviewOpacityInvert);
        }
    }

    // Albedo: diffuse × opacity.
    if (diffuse != nullptr || opacity != nullptr) {
        // One node input is enough to need the multiply node; the other factor then goes in as a
        // constant.
        ApiNode* albedo = Position(list, kPreviewAlbedo, Quorel::NT_TEX_MULTIPLY, graph, "diffuse * opacity");
        if (albedo != nullptr) {
            Source(albedo, Quorel::P_TEXTURE1, diffuse, Quorel::NT_TEX_RGB, p.diffuseColor);
            Source(albedo, Quorel::P_TEXTURE2, opacity, Quorel::NT_TEX_FLOAT, p.opacity);
        }
        Link(material, Quorel::P_ALBEDO, albedo);
    } else {
        Drop(list, kPreviewAlbedo);
        // With two constants the product is worked out here: diffuse (0.8, 0.4, 0.2) at opacity
        // 0.5 gives (0.4, 0.2, 0.1). The dropped node matters below, where the empty position
        // tells the specular input to use the same product.
        ValuePin(material, Quorel::P_ALBEDO, Quorel::NT_TEX_RGB, Scaled(p.diffuseColor, p.opacity));
    }

    Link(material, Quorel::P_EMISSION, Emission(list, kPreviewEmission, graph, emissive, p.emissiveColor));
    // Replaces the value a new universal material starts with.
    material->setPinValue(Quorel::P_BRDF, 6, true);
    material->createInternal(Quorel::P_INDEX, Quorel::NT_FLOAT, true, true);

    if (!metallicWorkflow) {
        // The specular workflow takes its roughness directly, so the whole chain goes; otherwise
        // its nodes would stay in the list after a switch from the metallic workflow.
        for (size_t i = kPreviewRoughness; i <= kPreviewMetallicBlend; ++i) Drop(list, i);
        if (specular != nullptr || opacity != nullptr) {
            ApiNode* tinted = Position(list, kPreviewSpecular, Quorel::NT_TEX_MULTIPLY, graph, "specular * opacity");
            if (tinted != nullptr) {
                Source(tinted, Quorel::P_TEXTURE1, specular, Quorel::NT_TEX_RGB, p.specularColor);
                Source(tinted, Quorel::P_TEXTURE2, opacity, Quorel::NT_TEX_FLOAT, p.opacity);
            }
            Link(material, Quorel::P_SPECULAR, tinted);
        } else {
            Drop(list, kPreviewSpecular);
            ValuePin(material, Quorel::P_SPECULAR, Quorel::NT_TEX_RGB, Scaled(p.specularColor, p.opacity));
        }
        Source(material, Quorel::P_ROUGHNESS, roughness, Quorel::NT_TEX_FLOAT, p.roughness);
        ValuePin(material, Quorel::P_METALLIC, Quorel::NT_TEX_FLOAT, 1.0f);
    } else {
        Drop(list, kPreviewSpecular);
        // The albedo position holds a node exactly when the multiply was made above, so specular
        // and albedo get the same source, or the same constant product. This must therefore run
        // after the albedo step.
        Source(material, Quorel::P_SPECULAR, list.nodes[kPreviewAlbedo], Quorel::NT_TEX_RGB,
               Scaled(p.diffuseColor, p.opacity));
        // Roughness × (metallic + (1 - metallic) × opacity): a transparent
        // dielectric is as smooth as glass.
        const float dielectric = p.metallic + (1.0f - p.metallic) * p.opacity;
        // Three cases follow: all constants need no node, a roughness texture alone needs one
        // multiply with a constant factor, and a metallic or opacity node needs the factor itself
        // built from nodes.
        if (roughness == nullptr && metallic == nullptr && opacity == nullptr) {
            for (size_t i = kPreviewRoughness; i <= kPreviewMetallicBlend; ++i) Drop(list, i);
            ValuePin(material, Quorel::P_ROUGHNESS, Quorel::NT_TEX_FLOAT, p.roughness * dielectric);
        } else {
            ApiNode* product = Position(list, kPreviewRoughness, Quorel::NT_TEX_MULTIPLY, graph,
                                        "roughness * (metallic + (1 - metallic) * opacity)");
            if (product != nullptr) Source(product, Quorel::P_TEXTURE1, roughness, Quorel::NT_TEX_FLOAT, p.roughness);
            if (metallic != nullptr || opacity != nullptr) {
                // Builds the same formula from the inside out: the weighted opacity, then the sum,
                // then the sum as second factor of the product. Each step tolerates a node that
                // could not be made.
                ApiNode* weighted = Position(list, kPreviewDielectricOpacity, Quorel::NT_TEX_MULTIPLY, graph,
                                             "(1 - metallic) * opacity");
                if (metallic != nullptr) {
                    ApiNode* inverted =
                        Position(list, kPreviewMetallicInvert, Quorel::NT_TEX_INVERT, graph, "1 - metallic");
                    if (inverted != nullptr) Link(inverted, Quorel::P_TEXTURE, metallic);
                    if (weighted != nullptr) Link(weighted, Quorel::P_TEXTURE1, inverted);
                } else {
                    // A constant metallic is subtracted from 1 here, so an invert node left from
                    // an earlier metallic texture has no use.
                    Drop(list, kPreviewMetallicInvert);
                    if (weighted != nullptr)
                        ValuePin(weighted, Quorel::P_TEXTURE1, Quorel::NT_TEX_FLOAT, 1.0f - p.metallic);
                }
                if (weighted != nullptr) Source(weighted, Quorel::P_TEXTURE2, opacity, Quorel::NT_TEX_FLOAT, p.opacity);
                ApiNode* sum = Position(list, kPreviewMetallicBlend, Quorel::NT_TEX_ADD, graph,
                                        "metallic + (1 - metallic) * opacity");
                if (sum != nullptr) {
                    Source(sum, Quorel::P_TEXTURE1, metallic, Quorel::NT_TEX_FLOAT, p.metallic);
                    Link(sum, Quorel::P_TEXTURE2, weighted);
                }
                if (product != nullptr) Link(product, Quorel::P_TEXTURE2, sum);
            } else {
                // Just the roughness is a texture here, so the factor is the constant worked out
                // above and the three nodes behind it go.
                for (size_t i = kPreviewMetallicInvert; i <= kPreviewMetallicBlend; ++i) Drop(list, i);
                if (product != nullptr) ValuePin(product, Quorel::P_TEXTURE2, Quorel::NT_TEX_FLOAT, dielectric);
            }
            Link(material, Quorel::P_ROUGHNESS, product);
        }
        TexturePin(material, Quorel::P_METALLIC, metallic, Quorel::NT_TEX_FLOAT, p.metallic);
    }

    // A clear coat of black without a texture has nothing to roughen.
    TexturePin(material, Quorel::P_COATING, clearcoat, Quorel::NT_TEX_RGB, p.clearcoat);
    // Otherwise the coat's roughness and index may come from textures. Both branches write both
    // pins, so a coat that turns black also loses the texture links of an earlier build.
    if (clearcoat == nullptr && p.clearcoat == Vec3(0, 0, 0)) {
        ValuePin(material, Quorel::P_COATING_ROUGHNESS, Quorel::NT_TEX_FLOAT, p.clearcoatRoughness);
        ValuePin(material, Quorel::P_COATING_INDEX, Quorel::NT_FLOAT, p.ior);
    } else {
        TexturePin(material, Quorel::P_COATING_ROUGHNESS, Texture(textures[kClearcoatRoughness], graph, evaluate),
                   Quorel::NT_TEX_FLOAT, p.clearcoatRoughness);
        // The coat shares the material's index of refraction, texture or constant.
        TexturePin(material, Quorel::P_COATING_INDEX, Texture(textures[kIor], graph, evaluate), Quorel::NT_FLOAT,
                   p.ior);
    }

    Displacement(list, kPreviewDisplacement, graph, material, displacement);
    Link(material, Quorel::P_NORMAL, normal);
    TexturePin(material, Quorel::P_INDEX, ior, Quorel::NT_FLOAT, p.ior);
    // With no transmission node the constant decides: an opacity of 0.75 lets 0.25 through.
    Source(material, Quorel::P_TRANSMISSION, transmission, Quorel::NT_TEX_FLOAT, 1.0f - p.opacity);
    // The value 2 needs a constant index of exactly 1; any index texture gives 0.
    material->setPinValue(Quorel::P_TRANSMISSION_TYPE, ior == nullptr && p.ior == 1.0f ? 2 : 0, true);
    // With no opacity texture, `opacity` can only be the diffuse alpha or the primvar. It reaches
    // the opacity pin while the constant opacity is 1; otherwise the pin is held at 1 and opacity
    // acts through transmission and the products above.
    if (opacity != nullptr && opacityTexture == nullptr && p.opacity == 1.0f)
        Link(material, Quorel::P_OPACITY, opacity);
    else
        ValuePin(material, Quorel::P_OPACITY, Quorel::NT_TEX_FLOAT, 1.0f);
}

void OutputSceneUSDPreviewSurfaceMaterial::BuildMaterial(ApiNodeGraph& graph, bool rebuild, bool evaluate)
{
    // Called on its own line, not inside the condition, so the representatives are recorded even
    // when `rebuild` is already set; inside `rebuild || ...` it would be skipped and the next call
    // would report a move.
    const bool moved = TexturesMoved(textures, kSlotCount);
    OutputSceneMaterial::BuildMaterial(graph, rebuild || moved, evaluate);
}

// ---- standard surface ------------------------------------------------------------------------

OutputSceneMTXStandardSurfaceMaterial::OutputSceneMTXStandardSurfaceMaterial(OutputScene* scene, Vec3 color)
    : SceneMaterial(scene), SceneMTXStandardSurfaceMaterial(scene), OutputSceneMaterial(scene)
{
    parameters.baseColor = color;
    SizeList(m_nodes, 1);
}

OutputSceneMTXStandardSurfaceMaterial::~OutputSceneMTXStandardSurfaceMaterial() = default;

void OutputSceneMTXStandardSurfaceMaterial::BuildMaterialNodes(NodeList& list, ApiNodeGraph& graph, bool)
{
    ApiNode* material = MaterialNode(list, 1, Quorel::NT_MAT_UNIVERSAL, graph, Name());
    if (material == nullptr) return;
    material->setPinValue(Quorel::P_TRANSMISSION_TYPE, 0, true);
    ValuePin(material, Quorel::P_OPACITY, Quorel::NT_TEX_FLOAT, 1.0f);
}

// ---- universal ---------------------------------------------------------------------------------

OutputSceneUniversalMaterial::OutputSceneUniversalMaterial(OutputScene* scene, Vec3 color)
    : SceneMaterial(scene), SceneUniversalMaterial(scene), OutputSceneMaterial(scene)
{
    parameters.albedo = QuorelVec::Vec4<float>(color.x, color.y, color.z, 1.0f);
    // Specular starts out equal to the albedo, so one colour tints both until the parameters are
    // filled.
    parameters.specular = parameters.albedo;
    SizeList(m_nodes, kUniversalNodeCount);
}

OutputSceneUniversalMaterial::~OutputSceneUniversalMaterial() = default;

// Each input is a texture or its constant, with no products between them, so the list needs
// positions for the emission and displacement nodes only, besides the material.
void OutputSceneUniversalMaterial::BuildMaterialNodes(NodeList& list, ApiNodeGraph& graph, bool evaluate)
{
    ApiNode* material = MaterialNode(list, kUniversalNodeCount, Quorel::NT_MAT_UNIVERSAL, graph, Name());
    if (material == nullptr) return;
    Parameters const& p = parameters;
    // Drops the fourth component, so the black test for the coating below ignores it: (0, 0, 0, 1)
    // counts as black.
    const auto rgb = [](QuorelVec::Vec4<float> const& v) { return Vec3(v.x, v.y, v.z); };

    Source(material, Quorel::P_ALBEDO, Texture(textures[kAlbedo], graph, evaluate), Quorel::NT_TEX_RGB,
           rgb(p.albedo));
    Link(material, Quorel::P_EMISSION,
         Emission(list, kUniversalEmission, graph, Texture(textures[kEmission], graph, evaluate), rgb(p.emission)));
    material->setPinValue(Quorel::P_BRDF, 6, true);
    TexturePin(material, Quorel::P_SPECULAR, Texture(textures[kSpecular], graph, evaluate), Quorel::NT_TEX_RGB,
               rgb(p.specular));

    ApiNode* coating = Texture(textures[kCoating], graph, evaluate);
    TexturePin(material, Quorel::P_COATING, coating, Quorel::NT_TEX_RGB, rgb(p.coating));
    // As in the preview surface, the textures for the coat's roughness and index are built only
    // when there is a coat.
    if (coating == nullptr && rgb(p.coating) == Vec3(0, 0, 0)) {
        ValuePin(material, Quorel::P_COATING_ROUGHNESS, Quorel::NT_TEX_FLOAT, p.coatingRoughness);
        ValuePin(material, Quorel::P_COATING_INDEX, Quorel::NT_FLOAT, p.coatingIndex);
    } else {
        TexturePin(material, Quorel::P_COATING_ROUGHNESS, Texture(textures[kCoatingRoughness], graph, evaluate),
                   Quorel::NT_TEX_FLOAT, p.coatingRoughness);
        TexturePin(material, Quorel::P_COATING_INDEX, Texture(textures[kCoatingIndex], graph, evaluate),
                   Quorel::NT_FLOAT, p.coatingIndex);
    }

    TexturePin(material, Quorel::P_METALLIC, Texture(textures[kMetallic], graph, evaluate), Quorel::NT_TEX_FLOAT,
               p.metallic);
    if (ApiNode* roughness = Texture(textures[kRoughness], graph, evaluate)) {
        material->createInternal(Quorel::P_ROUGHNESS, Quorel::NT_TEX_FLOAT, true, true);
        Link(material, Quorel::P_ROUGHNESS, roughness);
    } else {
        ValuePin(material, Quorel::P_ROUGHNESS, Quorel::NT_TEX_FLOAT, p.roughness);
    }
    Displacement(list, kUniversalDisplacement, graph, material, Texture(textures[kDisplacement], graph, evaluate));
    if (ApiNode* normal = Texture(textures[kNormal], graph, evaluate)) Link(material, Quorel::P_NORMAL, normal);
    TexturePin(material, Quorel::P_INDEX, Texture(textures[kIndex], graph, evaluate), Quorel::NT_FLOAT, p.index);
    Source(material, Quorel::P_TRANSMISSION, Texture(textures[kTransmission], graph, evaluate), Quorel::NT_TEX_RGB,
           rgb(p.transmission));
    // Asks for the slot's representative, not for a built node, so an index texture that builds
    // nothing still rules out the value 2.
    const bool indexTexture = OutputSceneTexture::GetReference(textures[kIndex]) != nullptr;
    material->setPinValue(Quorel::P_TRANSMISSION_TYPE, !indexTexture && p.index == 1.0f ? 2 : 0, true);

    // A dedicated opacity texture wins, then the alpha output of the albedo texture, then the
    // constant. The fourth component of the albedo parameter is not used for this.
    if (ApiNode* opacity = Texture(textures[kOpacity], graph, evaluate)) {
        Link(material, Quorel::P_OPACITY, opacity);
    } else if (ApiNode* alpha = Texture(textures[kAlbedo], graph, evaluate, true)) {
        material->createInternal(Quorel::P_OPACITY, Quorel::NT_TEX_ALPHAIMAGE, true, true);
        Link(material, Quorel::P_OPACITY, alpha);
    } else {
        ValuePin(material, Quorel::P_OPACITY, Quorel::NT_TEX_FLOAT, p.opacity);
    }
}

void OutputSceneUniversalMaterial::BuildMaterial(ApiNodeGraph& graph, bool rebuild, bool evaluate)
{
    // Run before the condition for the same reason as in the preview surface: the record must be
    // updated on every call.
    const bool moved = TexturesMoved(textures, kSlotCount);
    OutputSceneMaterial::BuildMaterial(graph, rebuild || moved, evaluate);
}

// ---- node trees --------------------------------------------------------------------------------

OutputSceneNodeTreeMaterial::OutputSceneNodeTreeMaterial(OutputScene* scene)
    : SceneMaterial(scene), OutputSceneMaterial(scene), m_tree(scene)
{
    // Set in the body, after the bases are constructed, so it replaces the kind they left.
    kind = kKindNodeTree;
}

// The item itself is not cleared: it is deleted by its registry's purge,
// under the registry's mutex, which marking it dirty would take again.
OutputSceneNodeTreeMaterial::~OutputSceneNodeTreeMaterial() = default;

// Recomputes only when the hash is empty. The base hash is taken first and the tree's is added to
// it, so two materials with different trees can be told apart by hash. `IsEqual` compares the same
// content and must stay in step.
SceneHashValue OutputSceneNodeTreeMaterial::GetHash()
{
    if (HashEmpty()) {
        SceneMaterial::GetHash();
        AddHash(m_tree.GetHash());
    }
    return m_hash;
}

bool OutputSceneNodeTreeMaterial::IsEqual(SceneItem const* other) const
{
    if (!SceneMaterial::IsEqual(other)) return false;
    // A `dynamic_cast` is needed because the way down from the item leads through a virtual base,
    // where a `static_cast` does not compile. It also yields null for another kind of material.
    auto const* o = dynamic_cast<OutputSceneNodeTreeMaterial const*>(other);
    return o != nullptr && m_tree.IsEqual(&o->m_tree);
}

void OutputSceneNodeTreeMaterial::Clear()
{
    SceneItem::Clear();
    m_tree.Clear();
}

void OutputSceneNodeTreeMaterial::Purge() { m_tree.Purge(); }

void OutputSceneNodeTreeMaterial::BuildMaterialNodes(NodeList& list, ApiNodeGraph& graph, bool evaluate)
{
    m_tree.BuildNodes(list, graph, evaluate);
}

// Also builds without `rebuild` when there is neither a material nor a medium. One of the two is
// enough, since a tree may describe just a medium; a tree that yields neither is built again on
// every call.
void OutputSceneNodeTreeMaterial::BuildMaterial(ApiNodeGraph& graph, bool rebuild, bool evaluate)
{
    if (rebuild || (GetMaterialNode() == nullptr && GetMediumNode() == nullptr))
        BuildMaterialNodes(m_nodes, graph, evaluate);
}

// Asks the tree instead of taking the front of the list, because the tree's `BuildNodes` decides
// which node lands where.
ApiNode* OutputSceneNodeTreeMaterial::GetMaterialNode(NodeList const& list) const
{
    return m_tree.GetMaterialNode(list);
}

ApiNode* OutputSceneNodeTreeMaterial::GetMaterialNode() const { return m_tree.GetMaterialNode(m_nodes); }

ApiNode* OutputSceneNodeTreeMaterial::GetMediumNode(NodeList const& list) const { return m_tree.GetMediumNode(list); }

ApiNode* OutputSceneNodeTreeMaterial::GetMediumNode() const { return m_tree.GetMediumNode(m_nodes); }

// A prototype is a description, and its node depends on the list it was built into, so the caller
// has to name the list; the overload below uses the item's own.
ApiNode* OutputSceneNodeTreeMaterial::GetNode(NodeList const& list, OutputSceneNodePrototype* prototype) const
{
    return m_tree.GetNode(list, prototype);
}

ApiNode* OutputSceneNodeTreeMaterial::GetNode(OutputSceneNodePrototype* prototype) const
{
    return m_tree.GetNode(m_nodes, prototype);
}

void OutputSceneNodeTreeMaterial::FindNodes(std::vector<OutputSceneNodePrototype*>& result, Quorel::NodeType type,
                                            std::string name)
{
    m_tree.FindNodes(result, type, name);
}

OutputSceneRenderTargetMaterial::OutputSceneRenderTargetMaterial(OutputScene* scene)
    : SceneMaterial(scene), OutputSceneMaterial(scene), OutputSceneNodeTreeMaterial(scene)
{
    // Runs after the node tree constructor and overrides the kind set there.
    kind = kKindRenderTarget;
}

OutputSceneRenderTargetMaterial::~OutputSceneRenderTargetMaterial() = default;

// Ignores the list passed in and builds into the item's own, because `GetRenderTargetNode` looks
// nowhere else. A caller's separate list stays untouched.
void OutputSceneRenderTargetMaterial::BuildMaterialNodes(NodeList&, ApiNodeGraph& graph, bool evaluate)
{
    m_tree.BuildNodes(m_nodes, graph, evaluate);
}

void OutputSceneRenderTargetMaterial::BuildMaterial(ApiNodeGraph& graph, bool rebuild, bool evaluate)
{
    // The test is on the tree's root node, since a render target has to be found even though it is
    // neither a material nor a medium.
    if (rebuild || GetRenderTargetNode() == nullptr) BuildMaterialNodes(m_nodes, graph, evaluate);
}

ApiNode* OutputSceneRenderTargetMaterial::GetRenderTargetNode() const { return m_tree.GetRootNode(m_nodes); }

// ---- default medium ----------------------------------------------------------------------------

OutputSceneDefaultVolumeMedium::OutputSceneDefaultVolumeMedium(OutputScene* scene)
    : SceneMaterial(scene), OutputSceneMaterial(scene)
{
}

OutputSceneDefaultVolumeMedium::~OutputSceneDefaultVolumeMedium() = default;

// Makes both nodes anew on every build, so a node pointer taken from the list before is invalid
// afterwards. The drops come after the SDK check because `Drop` has none.
void OutputSceneDefaultVolumeMedium::BuildMaterialNodes(NodeList& list, ApiNodeGraph& graph, bool)
{
    SizeList(list, kMediumNodeCount);
    if (!QuorelSession::QuorelSDKStarted()) return;
    Drop(list, kMediumMaterial);
    Drop(list, kMediumVolume);
    Position(list, kMediumMaterial, Quorel::NT_MAT_DIFFUSE, graph, Name());
    Position(list, kMediumVolume, Quorel::NT_MED_VOLUME, graph, Name());
}

ApiNode* OutputSceneDefaultVolumeMedium::GetMediumNode(NodeList const& list) const
{
    // The constructor does not size the list, so before the first build it is empty and must not
    // be indexed.
    return list.nodes.size() >= kMediumNodeCount ? list.nodes[kMediumVolume] : nullptr;
}

ApiNode* OutputSceneDefaultVolumeMedium::GetMediumNode() const { return GetMediumNode(m_nodes); }
