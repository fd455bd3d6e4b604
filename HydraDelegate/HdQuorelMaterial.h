#pragma once

// The host's material: its network map becomes one output material.
//
// Three kinds of network arrive. Preview-surface and MaterialX
// standard-surface networks fill a preview-surface material, whose texture
// and primvar-reader nodes become its texture slots and primvar bindings.
// Networks in the renderer's own nodes, rooted at the material root or the
// render-target root, fill the node tree of a node-tree or render-target
// material. Each translation starts from the material the caller holds:
// a material of the right kind is refilled in place (marked dirty before
// the first write, filed again at the end), one of another kind is removed
// and replaced.
//
// Threads. `Sync` runs on a host sync thread; geometry prims read the
// output material afterwards, and the hair prim translates the network
// again from its own sync into a material of its own (`ProcessMaterial`
// with an empty pointer), so this prim's material is never shared with a
// concurrent writer. No lock here: filing and removal lock the registries.

#include "pxr/pxr.h"
#include "pxr/imaging/hd/material.h"
#include "pxr/base/tf/staticTokens.h"

#include "Quorel/QuorelEnums.h"

#include <string>

class OutputScene;
class OutputSceneMaterial;
class OutputSceneNodeTreeMaterial;
class OutputSceneRenderTargetMaterial;
class OutputSceneUSDPreviewSurfaceMaterial;

PXR_NAMESPACE_OPEN_SCOPE

/// Node identifiers and parameter names the material translation matches.
#define HDQUOREL_MATERIAL_TOKENS                                                \
    (UsdPreviewSurface)                                                         \
    (quorel_material)                                                           \
    (quorel_render_target)                                                      \
    (ND_standard_surface_surfaceshader)                                         \
    (UsdUVTexture)                                                              \
    (HwPtexTexture_1)                                                           \
    (UsdPrimvarReader_float)                                                    \
    (UsdPrimvarReader_float2)                                                   \
    (UsdPrimvarReader_float3)                                                   \
    (base_color)                                                                \
    (bias)                                                                      \
    (black)                                                                     \
    (clamp)                                                                     \
    (clearcoat)                                                                 \
    (clearcoatRoughness)                                                        \
    (color)                                                                     \
    ((defaultValue, "default"))                                                 \
    (diffuseColor)                                                              \
    (displacement)                                                              \
    (emissiveColor)                                                             \
    (fallback)                                                                  \
    (file)                                                                      \
    (filename)                                                                  \
    (ior)                                                                       \
    (metallic)                                                                  \
    (mirror)                                                                    \
    (normal)                                                                    \
    (occlusion)                                                                 \
    (opacity)                                                                   \
    (opacityThreshold)                                                          \
    (repeat)                                                                    \
    (result)                                                                    \
    (roughness)                                                                 \
    (scale)                                                                     \
    (sourceColorSpace)                                                          \
    (specularColor)                                                             \
    (specular_IOR)                                                              \
    (specular_roughness)                                                        \
    (useSpecularWorkflow)                                                       \
    (varname)                                                                   \
    (wrapS)                                                                     \
    (wrapT)

TF_DECLARE_PUBLIC_TOKENS(HdQuorelMaterialTokens, HDQUOREL_MATERIAL_TOKENS);

/// The material sprim. Holds at most one output material: made by the
/// first network with a surface node or a renderer root, replaced when a
/// network of another kind arrives, removed when the resource is no network
/// map and with the prim.
class HdQuorelMaterial final : public HdMaterial {
public:
    /// No output material until a network makes one.
    explicit HdQuorelMaterial(const SdfPath& id);
    /// Removes the output material (a preview surface with its textures).
    ~HdQuorelMaterial() override;

    /// When the parameters or the resource are dirty: counts one scene
    /// change, raises the scene's changed flag and translates the network
    /// into the prim's own material, then clears the bits. A null scene
    /// delegate fails a verify and leaves the bits as they were.
    void Sync(HdSceneDelegate* sceneDelegate, HdRenderParam* renderParam, HdDirtyBits* dirtyBits) override;
    /// Only Hydra's own finalisation: the material lives until the destructor.
    void Finalize(HdRenderParam* renderParam) override;
    /// The parameter and resource bits.
    HdDirtyBits GetInitialDirtyBitsMask() const override;

    /// Translates the current network into `material`, which holds the
    /// caller's output material or null; on return it holds the refilled,
    /// replaced or new material, or null. With an empty pointer the caller
    /// gets a material of its own and this prim's stays untouched. Needs a
    /// first `Sync` (which gives the output scene); nothing before it.
    void ProcessMaterial(HdSceneDelegate* sceneDelegate, OutputSceneMaterial*& material) const;

    /// The output material geometry prims bind; null while no network made
    /// one. Read after the sprims synced.
    OutputSceneMaterial* GetOutputMaterial() const { return _outputMaterial; }

private:
    // Preview-surface and MaterialX networks (one translator, two names).
    void _ProcessUSDPreviewSurfaceNetwork(OutputSceneMaterial*& material, const HdMaterialNetwork& network) const;
    void _ProcessMTLXStandardSurface(OutputSceneMaterial*& material, const HdMaterialNetwork& network) const;
    void _ProcessSurfaceNetwork(OutputSceneMaterial*& material, const HdMaterialNetwork& network,
                                const TfToken& surfaceId, bool materialX) const;
    void _ProcessUSDPreviewSurfaceNode(OutputSceneUSDPreviewSurfaceMaterial* material,
                                       const HdMaterialNode& node) const;
    void _ProcessMTLXStandardSurfaceNode(OutputSceneUSDPreviewSurfaceMaterial* material,
                                         const HdMaterialNode& node) const;
    void _ProcessSurfaceNode(OutputSceneUSDPreviewSurfaceMaterial* material, const HdMaterialNode& node,
                             bool materialX) const;
    // The texture's slot index when it was kept or took the slot; -1 when
    // it was skipped or refused.
    int _ProcessTextureNode(OutputSceneUSDPreviewSurfaceMaterial* material, const HdMaterialNode& node,
                            TfToken input, TfToken output) const;
    void _ProcessPrimvarNode(OutputSceneUSDPreviewSurfaceMaterial* material, const HdMaterialNode& node,
                             TfToken input, TfToken output) const;

    // Renderer node networks (HdQuorelMaterialNodeTree.cpp).
    void _ProcessQuorelMaterialNetwork(OutputSceneMaterial*& material, const HdMaterialNetwork& network) const;
    void _ProcessQuorelRenderTargetNetwork(OutputSceneMaterial*& material, const HdMaterialNetwork& network) const;
    static bool _IsQuorelNode(const std::string& identifier);
    void _ProcessQuorelMaterialNode(OutputSceneNodeTreeMaterial* material, const HdMaterialNode& node) const;
    void _ProcessQuorelRenderTargetNode(OutputSceneRenderTargetMaterial* material, const HdMaterialNode& node) const;
    void _ProcessQuorelNode(OutputSceneNodeTreeMaterial* material, const HdMaterialNode& node) const;
    void _ProcessQuorelGradiantNode(OutputSceneNodeTreeMaterial* material, const HdMaterialNode& node,
                                    Quorel::NodeType type) const;
    void _ProcessQuorelNodeSwitch(OutputSceneNodeTreeMaterial* material, const HdMaterialNode& node) const;
    void _ProcessQuorelNodeSelector(OutputSceneNodeTreeMaterial* material, const HdMaterialNode& node) const;
    // Names a new material after the prim.
    void _NameItem(OutputSceneMaterial* material) const;

    // The render param's output scene, stored at every Sync.
    OutputScene* _scene = nullptr;
    OutputSceneMaterial* _outputMaterial = nullptr;
};

PXR_NAMESPACE_CLOSE_SCOPE
