/*
 * Turns the host's material network into an output material and files it with the output scene.
 * Sync stores the scene and calls ProcessMaterial, which walks the network of each terminal and
 * picks a translator by the node's identifier. Preview-surface and MaterialX surfaces share one
 * path: the surface node fills the parameters, texture nodes fill slots, primvar readers record
 * bindings, and slots nothing feeds are emptied before the material is filed again. The material
 * pointer travels by reference through every step, so a translator can replace the caller's item.
 * Unknown values, nodes and parameters are reported in the output and translation goes on.
 */
#include "HydraDelegate/HdQuorelMaterial.h"

#include "HydraDelegate/HdQuorelLog.h"
#include "HydraDelegate/HdQuorelRenderParam.h"
#include "QuorelOutputScene/OutputScene.h"
#include "QuorelOutputScene/OutputSceneMaterial.h"
#include "QuorelOutputScene/OutputSceneTexture.h"

#include "pxr/imaging/hd/sceneDelegate.h"
#include "pxr/base/gf/vec3f.h"
#include "pxr/base/gf/vec4f.h"
#include "pxr/base/tf/diagnostic.h"
#include "pxr/usd/sdf/assetPath.h"

#include <algorithm>
#include <cctype>
#include <string>

PXR_NAMESPACE_OPEN_SCOPE

TF_DEFINE_PUBLIC_TOKENS(HdQuorelMaterialTokens, HDQUOREL_MATERIAL_TOKENS);

// A texture's channel is its output name's position here.
TF_DEFINE_PRIVATE_TOKENS(HdQuorelTextureChanelToken, (rgba)(rgb)(r)(g)(b)(a));

namespace {

using Vec3 = QuorelVec::Vec3<float>;
using Vec4 = QuorelVec::Vec4<float>;
using Slot = SceneUSDPreviewSurfaceMaterial::Slot;

// Messages are passed without a line end, unlike the direct printf2 call for MaterialX parameters,
// which writes its own.
void Print(const std::string& line)
{
    PrintOutputLine(line);
}

// Reads a colour from whatever type the host authored: a four-component value loses its alpha, and
// a single number becomes grey, so 0.5 gives (0.5, 0.5, 0.5). VtValue matches types exactly, so a
// double or a GfVec3d counts as a wrong type: it is reported and gives black.
Vec3 getFloat3(const VtValue& value)
{
    if (value.IsHolding<GfVec4f>()) {
        const GfVec4f& v = value.UncheckedGet<GfVec4f>();
        return {v[0], v[1], v[2]};
    }
    if (value.IsHolding<GfVec3f>()) {
        const GfVec3f& v = value.UncheckedGet<GfVec3f>();
        return {v[0], v[1], v[2]};
    }
    if (value.IsHolding<float>()) {
        const float v = value.UncheckedGet<float>();
        return {v, v, v};
    }
    if (value.IsHolding<int>()) {
        const float v = float(value.UncheckedGet<int>());
        return {v, v, v};
    }
    Print("Incorrect parameter type (GfVec4f): " + value.GetTypeName());
    return {0, 0, 0};
}

// As getFloat3, but with an alpha: a type that has none gets 1, so a texture scale authored as the
// number 2 becomes (2, 2, 2, 1). Only the failure result has alpha 0.
Vec4 getFloat4(const VtValue& value)
{
    if (value.IsHolding<GfVec4f>()) {
        const GfVec4f& v = value.UncheckedGet<GfVec4f>();
        return {v[0], v[1], v[2], v[3]};
    }
    if (value.IsHolding<GfVec3f>()) {
        const GfVec3f& v = value.UncheckedGet<GfVec3f>();
        return {v[0], v[1], v[2], 1.0f};
    }
    if (value.IsHolding<float>()) {
        const float v = value.UncheckedGet<float>();
        return {v, v, v, 1.0f};
    }
    if (value.IsHolding<int>()) {
        const float v = float(value.UncheckedGet<int>());
        return {v, v, v, 1.0f};
    }
    Print("Incorrect parameter type (GfVec4f): " + value.GetTypeName());
    return {0, 0, 0, 0};
}

// A vector gives its first component, so a colour (0.2, 0.5, 0.9) connected to a number reads as
// 0.2. Other types are reported and read as 0.
float getFloat(const VtValue& value)
{
    if (value.IsHolding<int>())
        return float(value.UncheckedGet<int>());
    if (value.IsHolding<GfVec3f>())
        return value.UncheckedGet<GfVec3f>()[0];
    if (value.IsHolding<GfVec4f>())
        return value.UncheckedGet<GfVec4f>()[0];
    if (value.IsHolding<float>())
        return value.UncheckedGet<float>();
    Print("Incorrect parameter type (float): " + value.GetTypeName());
    return 0.0f;
}

// Accepts an int as well as a bool, since useSpecularWorkflow is an integer input in the
// preview-surface specification. Other types are reported and read as false.
bool getBool(const VtValue& value)
{
    if (value.IsHolding<int>())
        return value.UncheckedGet<int>() != 0;
    if (value.IsHolding<bool>())
        return value.UncheckedGet<bool>();
    Print("Incorrect parameter type (bool): " + value.GetTypeName());
    return false;
}

// A value that is no token gives "not set" silently; a token outside the four known modes gives
// the same result but is reported.
int getWrapMode(const VtValue& value)
{
    if (!value.IsHolding<TfToken>())
        return SceneTexture::kWrapNotSet;
    const TfToken& mode = value.UncheckedGet<TfToken>();
    if (mode == HdQuorelMaterialTokens->black)
        return SceneTexture::kWrapBlack;
    if (mode == HdQuorelMaterialTokens->clamp)
        return SceneTexture::kWrapClamp;
    if (mode == HdQuorelMaterialTokens->repeat)
        return SceneTexture::kWrapRepeat;
    if (mode == HdQuorelMaterialTokens->mirror)
        return SceneTexture::kWrapMirror;
    Print("Unhandled texture wrap mode: " + mode.GetString());
    return SceneTexture::kWrapNotSet;
}

// The position in the token list is the result, so "rgba" gives 0, "rgb" 1, "r" 2 and "a" 5.
// Reordering the list changes the channel every texture reads.
int getChannel(const TfToken& output)
{
    const TfTokenVector& channels = HdQuorelTextureChanelToken->allTokens;
    const auto found = std::find(channels.begin(), channels.end(), output);
    if (found != channels.end())
        return int(found - channels.begin());
    Print("Unhandled texture channel: " + output.GetString());
    return SceneTexture::kChannelUnknown;
}

// A string or token value's text; `other` for any other type.
bool getText(const VtValue& value, std::string& text)
{
    // On failure `text` is left as it was; a caller that must not keep an old value clears it
    // itself, as the colour-space case does.
    if (value.IsHolding<std::string>()) {
        text = value.UncheckedGet<std::string>();
        return true;
    }
    if (value.IsHolding<TfToken>()) {
        text = value.UncheckedGet<TfToken>().GetString();
        return true;
    }
    return false;
}

// Gamma by the file's extension: linear for EXR, sRGB otherwise. A file
// inside a package ("pkg.usdz[tex.exr]") goes by the packaged file's name.
float GammaOfFile(const std::string& fileName)
{
    // For "pkg.usdz[tex.exr]" the name is cut to "tex.exr", whose extension gives 1.0; the
    // package's own ".usdz" would have given 2.2. A missing closing bracket takes everything after
    // the opening one.
    std::string name = fileName;
    const size_t open = name.find('[');
    if (open != std::string::npos) {
        const size_t close = name.rfind(']');
        name = close != std::string::npos && close > open ? name.substr(open + 1, close - open - 1)
                                                          : name.substr(open + 1);
    }
    const size_t dot = name.rfind('.');
    std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
    // The comparison ignores case, so "A.EXR" is linear too. The lambda takes an unsigned char
    // because std::tolower is undefined for negative values other than EOF, which a plain char may
    // hold in a non-ASCII path.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension == ".exr" ? 1.0f : 2.2f;
}

// The colour components times `factor` plus `offset`; alpha stays.
void Shift(Vec4& v, float factor, float offset)
{
    // Used to turn signed normal-map values into unsigned ones; w is skipped because alpha needs
    // no such conversion.
    v.x = v.x * factor + offset;
    v.y = v.y * factor + offset;
    v.z = v.z * factor + offset;
}

// The texture slot a surface input feeds, in slot order; -1 for none.
int SlotOf(const TfToken& input)
{
    // The index found here is used directly on the material's `textures` array, so the order must
    // stay that of the Slot constants. The array has kSlotCount entries and the loop dereferences
    // each one: a new slot needs its token here, or its entry is a null pointer.
    const TfToken* const inputs[Slot::kSlotCount] = {
        &HdQuorelMaterialTokens->diffuseColor,     &HdQuorelMaterialTokens->emissiveColor,
        &HdQuorelMaterialTokens->specularColor,    &HdQuorelMaterialTokens->clearcoat,
        &HdQuorelMaterialTokens->clearcoatRoughness, &HdQuorelMaterialTokens->metallic,
        &HdQuorelMaterialTokens->roughness,        &HdQuorelMaterialTokens->displacement,
        &HdQuorelMaterialTokens->normal,           &HdQuorelMaterialTokens->ior,
        &HdQuorelMaterialTokens->opacity,          &HdQuorelMaterialTokens->opacityThreshold,
        &HdQuorelMaterialTokens->occlusion,
    };
    for (int slot = 0; slot < Slot::kSlotCount; ++slot)
        if (*inputs[slot] == input)
            return slot;
    return -1;
}

// The first relationship out of `node`: the surface input it feeds and its
// own output. Hydra names the upstream end input, the downstream end output.
const HdMaterialRelationship* FirstLinkFrom(const HdMaterialNetwork& network, const HdMaterialNode& node)
{
    // Later relationships of the same node are not looked at. A null result means the node feeds
    // nothing in this network.
    for (const HdMaterialRelationship& link : network.relationships)
        if (link.inputId == node.path)
            return &link;
    return nullptr;
}

// Both identifiers go through the same texture translation, which is why it accepts "file" as well
// as "filename".
bool IsTexture(const TfToken& id)
{
    return id == HdQuorelMaterialTokens->UsdUVTexture || id == HdQuorelMaterialTokens->HwPtexTexture_1;
}

// Only these three reader types are translated; inside a surface network any other reader is
// reported as unhandled.
bool IsPrimvarReader(const TfToken& id)
{
    return id == HdQuorelMaterialTokens->UsdPrimvarReader_float ||
           id == HdQuorelMaterialTokens->UsdPrimvarReader_float2 ||
           id == HdQuorelMaterialTokens->UsdPrimvarReader_float3;
}

} // namespace

HdQuorelMaterial::HdQuorelMaterial(const SdfPath& id)
    : HdMaterial(id)
{
}

HdQuorelMaterial::~HdQuorelMaterial()
{
    // The item is handed back through RemoveItem rather than deleted here, because the output
    // scene also knows it.
    if (_outputMaterial != nullptr)
        _outputMaterial->RemoveItem();
}

void HdQuorelMaterial::Sync(HdSceneDelegate* sceneDelegate, HdRenderParam* renderParam, HdDirtyBits* dirtyBits)
{
    if (!TF_VERIFY(sceneDelegate != nullptr))
        return;
    // With neither bit set nothing is counted or translated, and the bits stay as they are.
    if ((*dirtyBits & (DirtyParams | DirtyResource)) == 0)
        return;
    auto* param = static_cast<HdQuorelRenderParam*>(renderParam);
    if (!TF_VERIFY(param != nullptr && param->GetOutputScene() != nullptr))
        return;
    // The scene must be stored before ProcessMaterial runs: that method refuses to work without
    // it, and new materials and textures are created in it.
    _scene = param->CountSceneChange();
    _scene->sceneChanged = true;

    // The member itself is passed by reference, so a replaced or removed material updates what
    // GetOutputMaterial returns.
    ProcessMaterial(sceneDelegate, _outputMaterial);
    *dirtyBits = Clean;
}

void HdQuorelMaterial::Finalize(HdRenderParam* renderParam)
{
    HdSprim::Finalize(renderParam);
}

HdDirtyBits HdQuorelMaterial::GetInitialDirtyBitsMask() const
{
    // These are the bits Sync tests, so a new prim is translated on its first Sync.
    return DirtyParams | DirtyResource;
}

void HdQuorelMaterial::_NameItem(OutputSceneMaterial* material) const
{
    // For a prim "/World/Looks/Red" the path is that whole text and the name is "Red".
    material->SetPath(GetId().GetString());
    material->SetName(GetId().GetName());
}

// It is const and writes only through `material`, which lets another prim call it with its own
// pointer without touching `_outputMaterial`.
void HdQuorelMaterial::ProcessMaterial(HdSceneDelegate* sceneDelegate, OutputSceneMaterial*& material) const
{
    if (!TF_VERIFY(sceneDelegate != nullptr) || !TF_VERIFY(_scene != nullptr, "material %s has not synced",
                                                           GetId().GetText()))
        return;
    const VtValue resource = sceneDelegate->GetMaterialResource(GetId());
    // A resource of another type, or an empty value, means there is no network any more. The
    // pointer is nulled along with the removal so the caller does not keep a removed item.
    if (!resource.IsHolding<HdMaterialNetworkMap>()) {
        if (material != nullptr) {
            material->RemoveItem();
            material = nullptr;
        }
        return;
    }
    const HdMaterialNetworkMap networkMap = resource.UncheckedGet<HdMaterialNetworkMap>();
    // Unlike a resource of the wrong type, an empty map only prints a message: the caller's
    // material stays as it was.
    if (networkMap.map.empty()) {
        Print("Material not found: " + GetId().GetString());
        return;
    }
    const HdQuorelMaterialTokens_StaticTokenType& tokens = *HdQuorelMaterialTokens;
    // All terminals work on the same `material`. When a preview surface appears in the networks of
    // two terminals, the second pass finds the material made by the first and refills it instead
    // of making another.
    for (const auto& [terminal, network] : networkMap.map) {
        if (network.nodes.empty())
            Print("Material contains no nodes: " + GetId().GetString());
        for (const HdMaterialNode& node : network.nodes) {
            const TfToken& id = node.identifier;
            // Only root nodes start a translation, and each translator then receives the whole
            // network. Textures and readers are therefore skipped here without a message; handling
            // them again would translate them twice.
            if (id == tokens.UsdPreviewSurface)
                _ProcessUSDPreviewSurfaceNetwork(material, network);
            else if (IsTexture(id) || IsPrimvarReader(id))
                continue; // read by the surface translators
            else if (id == tokens.ND_standard_surface_surfaceshader)
                _ProcessMTLXStandardSurface(material, network);
            else if (id == tokens.quorel_material)
                _ProcessQuorelMaterialNetwork(material, network);
            else if (id == tokens.quorel_render_target)
                _ProcessQuorelRenderTargetNetwork(material, network);
            else if (_IsQuorelNode(id.GetString()))
                continue; // a node of a renderer network
            else
                Print("Unhandled " + terminal.GetString() + "  network node: " + node.path.GetString() +
                      "  identifier: " + id.GetString());
        }
    }
}

// This and the MaterialX variant differ only in the identifier of the surface node and in a flag
// whose one effect is to print each parameter.
void HdQuorelMaterial::_ProcessUSDPreviewSurfaceNetwork(OutputSceneMaterial*& material,
                                                        const HdMaterialNetwork& network) const
{
    _ProcessSurfaceNetwork(material, network, HdQuorelMaterialTokens->UsdPreviewSurface, false);
}

void HdQuorelMaterial::_ProcessMTLXStandardSurface(OutputSceneMaterial*& material,
                                                   const HdMaterialNetwork& network) const
{
    _ProcessSurfaceNetwork(material, network, HdQuorelMaterialTokens->ND_standard_surface_surfaceshader, true);
}

// Refills or creates the preview-surface material, translates every node of the network into it,
// drops textures that lost their connection, and files the result. `material` is written at the
// end, so it receives a newly created surface only once that is complete.
void HdQuorelMaterial::_ProcessSurfaceNetwork(OutputSceneMaterial*& material, const HdMaterialNetwork& network,
                                              const TfToken& surfaceId, bool materialX) const
{
    // The cast gives null both for an empty pointer and for a material of another kind; the second
    // case also needs the old item removed.
    auto* surface = dynamic_cast<OutputSceneUSDPreviewSurfaceMaterial*>(material);
    if (surface != nullptr) {
        // Filed: other sync threads must stop comparing against it first.
        surface->SetDirty();
        // Bindings are added with emplace, which keeps an existing entry. Without this clear, a
        // reader's changed primvar name would be ignored and removed bindings would survive.
        surface->primvarInputs.clear();
    } else {
        if (material != nullptr) {
            material->RemoveItem();
            material = nullptr;
        }
        surface = new OutputSceneUSDPreviewSurfaceMaterial(_scene, {0.18f, 0.18f, 0.18f});
        _NameItem(surface);
        surface->DefaultMaterial();
    }

    // Records which slots got a texture in this pass; the loop after the nodes uses it to find the
    // stale ones.
    bool fed[Slot::kSlotCount] = {};
    for (const HdMaterialNode& node : network.nodes) {
        const TfToken& id = node.identifier;
        if (id == surfaceId) {
            if (materialX)
                _ProcessMTLXStandardSurfaceNode(surface, node);
            else
                _ProcessUSDPreviewSurfaceNode(surface, node);
        } else if (IsTexture(id) || IsPrimvarReader(id)) {
            // The relationship's outputName is the input being fed and its inputName is the node's
            // own output, so the calls below pass them in that order. A texture's "rgb" output
            // connected to diffuseColor arrives as input "diffuseColor", output "rgb".
            const HdMaterialRelationship* link = FirstLinkFrom(network, node);
            if (link == nullptr)
                continue;
            if (IsPrimvarReader(id)) {
                _ProcessPrimvarNode(surface, node, link->outputName, link->inputName);
            } else {
                // -1 means the texture was skipped or refused, and it must not be used as an
                // index.
                const int slot = _ProcessTextureNode(surface, node, link->outputName, link->inputName);
                if (slot >= 0)
                    fed[slot] = true;
            }
        } else {
            Print("Unhandled USD preview surface node: " + id.GetString());
        }
    }
    // A texture no node feeds any more has been disconnected: the slot falls
    // back to the surface's own value.
    for (int slot = 0; slot < Slot::kSlotCount; ++slot) {
        // A slot fed last time but not now would otherwise keep overriding the surface's own
        // value. The pointer is cleared because the material must not refer to a removed item.
        if (!fed[slot] && surface->textures[slot] != nullptr) {
            surface->textures[slot]->RemoveItem();
            surface->textures[slot] = nullptr;
        }
    }

    // Both paths meet here, a new material as well as a refilled one. Update comes last, when
    // parameters, slots and bindings are all final.
    surface->SetDirty();
    surface->Update();
    material = surface;
}

void HdQuorelMaterial::_ProcessUSDPreviewSurfaceNode(OutputSceneUSDPreviewSurfaceMaterial* material,
                                                     const HdMaterialNode& node) const
{
    _ProcessSurfaceNode(material, node, false);
}

void HdQuorelMaterial::_ProcessMTLXStandardSurfaceNode(OutputSceneUSDPreviewSurfaceMaterial* material,
                                                       const HdMaterialNode& node) const
{
    _ProcessSurfaceNode(material, node, true);
}

// Collects the inputs into a fresh parameter set and assigns it as a whole, so an input that is no
// longer authored returns to its default instead of keeping the value of the previous sync.
void HdQuorelMaterial::_ProcessSurfaceNode(OutputSceneUSDPreviewSurfaceMaterial* material,
                                           const HdMaterialNode& node, bool materialX) const
{
    const HdQuorelMaterialTokens_StaticTokenType& t = *HdQuorelMaterialTokens;
    // What a node that authors nothing gives; the material's own defaults
    // differ in the specular colour and the clear-coat roughness.
    SceneUSDPreviewSurfaceMaterial::Parameters authored;
    authored.specularColor = {0, 0, 0};
    authored.clearcoatRoughness = 0.001f;
    bool specularWorkflow = false;
    // The inputs, preview and MaterialX names alike: a colour or a number.
    const struct {
        // Exactly one of `color` and `number` is set in each row; the loop tests `color` and
        // otherwise writes through `number`. The pointers lead into the local `authored`. Several
        // names may share a target, as diffuseColor, color and base_color do.
        const TfToken& name;
        Vec3* color;
        float* number;
    } fields[] = {
        {t.diffuseColor, &authored.diffuseColor, nullptr},
        {t.color, &authored.diffuseColor, nullptr},
        {t.base_color, &authored.diffuseColor, nullptr},
        {t.emissiveColor, &authored.emissiveColor, nullptr},
        {t.specularColor, &authored.specularColor, nullptr},
        {t.metallic, nullptr, &authored.metallic},
        {t.roughness, nullptr, &authored.roughness},
        {t.specular_roughness, nullptr, &authored.roughness},
        {t.clearcoat, &authored.clearcoat, nullptr},
        {t.clearcoatRoughness, nullptr, &authored.clearcoatRoughness},
        {t.opacity, nullptr, &authored.opacity},
        {t.opacityThreshold, nullptr, &authored.opacityThreshold},
        {t.ior, nullptr, &authored.ior},
        {t.specular_IOR, nullptr, &authored.ior},
        {t.normal, &authored.normal, nullptr},
        {t.displacement, nullptr, &authored.displacement},
        {t.occlusion, nullptr, &authored.occlusion},
    };

    for (const auto& [name, value] : node.parameters) {
        if (materialX)
            printf2("MTLX Standard Surface parameter: %s  type: %s\n", name.GetText(), value.GetTypeName().c_str());
        // Only remembered here, because the colours and the metallic value it decides about may
        // come later in the parameter map.
        if (name == t.useSpecularWorkflow) {
            specularWorkflow = getBool(value);
            continue;
        }
        const auto field = std::find_if(std::begin(fields), std::end(fields),
                                        [&](const auto& f) { return f.name == name; });
        // An unknown name must be caught before `field` is dereferenced, since it then points past
        // the table.
        if (field == std::end(fields))
            Print("Unhandled USD preview surface node parameter: " + name.GetString());
        else if (field->color != nullptr)
            *field->color = getFloat3(value);
        else
            *field->number = getFloat(value);
    }

    // The specular workflow takes the authored specular colour and a full
    // metallic; the metallic workflow the diffuse colour and the authored one.
    authored.useSpecularWorkflow = specularWorkflow ? 1 : 0;
    // With diffuse (0.8, 0.2, 0.2) and metallic 0.3, the metallic workflow keeps 0.3 and sets the
    // specular colour to (0.8, 0.2, 0.2), dropping any authored one. The specular workflow keeps
    // the authored specular colour, black if there is none, and raises metallic to 1.
    if (specularWorkflow)
        authored.metallic = 1.0f;
    else
        authored.specularColor = authored.diffuseColor;
    material->parameters = authored;
}

// Builds a complete new texture on each pass and only then compares it with the one in the slot,
// so the held texture is never edited in place. `input` is the surface input being fed, `output`
// the texture's own output.
int HdQuorelMaterial::_ProcessTextureNode(OutputSceneUSDPreviewSurfaceMaterial* material,
                                          const HdMaterialNode& node, TfToken input, TfToken output) const
{
    const HdQuorelMaterialTokens_StaticTokenType& t = *HdQuorelMaterialTokens;
    // Returns before anything is allocated, so an occlusion texture never fills a slot and there
    // is nothing to clean up.
    if (input == t.occlusion)
        return -1;
    const bool isNormal = input == t.normal;

    auto* texture = new OutputSceneTexture(_scene); // owned by the material's slot, or removed below
    texture->SetPath(node.path.GetString());
    const std::string nodeName = node.path.GetName();
    // A node "Image" feeding roughness is named "roughness:Image"; a node already called
    // "roughness" keeps its plain name.
    texture->SetName(nodeName == input.GetString() ? nodeName : input.GetString() + ":" + nodeName);

    for (const auto& [name, value] : node.parameters) {
        if (name == t.file || name == t.filename) {
            if (value.IsHolding<SdfAssetPath>()) {
                const SdfAssetPath& asset = value.UncheckedGet<SdfAssetPath>();
                // The resolved path is empty when the asset could not be resolved; the authored
                // path then stands in, so the texture still names its file.
                texture->filePath = asset.GetResolvedPath().empty() ? asset.GetAssetPath() : asset.GetResolvedPath();
            }
        } else if (name == t.scale) {
            // Hydra's normal maps are signed (scale 2, bias -1); the
            // renderer's read the unsigned image.
            texture->scale = getFloat4(value);
            // A scale of (2, 2, 2, 1) becomes (1, 1, 1, 1).
            if (isNormal)
                Shift(texture->scale, 0.5f, 0.0f);
        } else if (name == t.bias) {
            texture->bias = getFloat4(value);
            // A bias of (-1, -1, -1, 0) becomes (0, 0, 0, 0), so together with the halved scale
            // the image values pass unchanged.
            if (isNormal)
                Shift(texture->bias, 1.0f, 1.0f);
        } else if (name == t.wrapS) {
            texture->wrapS = getWrapMode(value);
        } else if (name == t.wrapT) {
            texture->wrapT = getWrapMode(value);
        } else if (name == t.sourceColorSpace) {
            if (!getText(value, texture->colorSpace))
                texture->colorSpace.clear();
        } else if (name == t.defaultValue || name == t.fallback) {
            texture->fallback = getFloat4(value);
        } else {
            Print("Unhandled texture parameter: " + name.GetString() + " ");
        }
    }

    // The authored colour space says how to decode; without one the file's
    // extension decides. Normal maps are data whatever their file.
    texture->gamma = GammaOfFile(texture->filePath);
    // The match is exact; any other text, such as "auto", keeps the gamma chosen from the
    // extension. A PNG marked "raw" gets 1.0 instead of 2.2.
    if (texture->colorSpace == "raw")
        texture->gamma = 1.0f;
    else if (texture->colorSpace == "sRGB")
        texture->gamma = 2.2f;
    if (input == t.opacity)
        texture->invert = true;
    // Must follow the colour-space test, so that a normal map marked "sRGB" is still read as
    // linear data.
    if (isNormal)
        texture->gamma = 1.0f;
    texture->channel = getChannel(output);
    // Comes after the last write to the texture, since the slot comparison below relies on its
    // finished content.
    texture->Update();

    const int slot = SlotOf(input);
    if (slot < 0) {
        Print("Unhandled texture channel: " + input.GetString());
        // The texture already belongs to the scene at this point, so returning without removing it
        // would leave an item no material uses.
        texture->RemoveItem();
        return -1;
    }
    // A reference to the slot's pointer, so the assignments below change the material itself.
    SceneItem*& held = material->textures[slot];
    if (held == nullptr) {
        held = texture;
    } else if (held->Reference() != texture->Reference()) {
        held->RemoveItem();
        held = texture;
    } else {
        texture->RemoveItem(); // equal content: the held one stays
    }
    // Also returned when the held texture stayed, so the caller marks the slot as fed and does not
    // empty it.
    return slot;
}

// Records which primvar drives an input. A float2 reader with varname "UVMap" that feeds a
// texture's "st" input adds the pair ("st", "UVMap").
void HdQuorelMaterial::_ProcessPrimvarNode(OutputSceneUSDPreviewSurfaceMaterial* material,
                                           const HdMaterialNode& node, TfToken input, TfToken output) const
{
    const HdQuorelMaterialTokens_StaticTokenType& t = *HdQuorelMaterialTokens;
    const bool result = output == t.result;
    for (const auto& [name, value] : node.parameters) {
        std::string varname;
        // A fallback for an input other than diffuse colour or opacity is accepted without a
        // message and has no effect.
        if (result && name == t.fallback) {
            if (input == t.diffuseColor)
                material->parameters.diffuseColor = getFloat3(value);
            else if (input == t.opacity)
                material->parameters.opacity = getFloat(value);
        } else if (result && name == t.varname && getText(value, varname)) {
            material->primvarInputs.emplace(input.GetString(), varname); // the first reader wins
        } else {
            // Reached by unknown parameters, by a varname that is neither string nor token, and by
            // every parameter when the connected output is not "result".
            Print("Unhandled primvar: " + name.GetString() + " output: " + input.GetString() +
                  "  channel: " + output.GetString() + "  type: " + value.GetTypeName());
        }
    }
}

PXR_NAMESPACE_CLOSE_SCOPE
