#pragma once

// Output lights: each joins a scene light kind with the output role through
// virtual bases, so one object holds one `SceneLight`. The scene's light lists
// hold `OutputSceneLight*`; downcasts go through `dynamic_cast`.
//
// A representative builds one light node (and the nodes it needs) and one
// placement for all its sharers: a placement node for one transform that is
// not the identity, a scatter node for several instances or time samples.
// The dome light builds no light node: its texture goes into a pin of the
// render target's environment chain, which owns it (see `BuildEnvironment`).

#include "QuorelOutputScene/OutputSceneNodeSettings.h"
#include "Scene/SceneLight.h"

#include "Quorel/QuorelEnums.h"
#include "Quorel/QuorelVec.h"

#include <cstdint>

namespace Quorel {
class ApiNode;
class ApiNodeGraph;
} // namespace Quorel

class OutputScenePrimitive;

/// The output role of every light kind. The render-target build calls its
/// builders on the host's render thread, inside the render update; they take
/// no lock and read what the light prims filled during the sync. Every
/// builder writes through the SDK only while the scene and the SDK are
/// started.
class OutputSceneLight : public virtual SceneLight {
public:
    /// Both settings trees empty, no nodes.
    explicit OutputSceneLight(OutputScene* scene);
    /// Destroys the light's nodes (`ClearLight`) while the SDK is started.
    ~OutputSceneLight() override;

    /// The node that stands for the light. With `rebuild`, or when the light
    /// has no node of its kind's type, (re)builds it and everything under it,
    /// rewriting every pin; otherwise returns the node untouched. Null for the
    /// dome and while the SDK is not started.
    virtual Quorel::ApiNode* BuildLight(Quorel::ApiNodeGraph& graph, bool rebuild, bool evaluate);
    /// Places the light node at the collected transforms (re-sampled when a
    /// transform, the group or the scene's time sampling changed) and returns
    /// the node to connect into the scene geometry: the scatter node, else
    /// the placement node, else the light node itself. Null without a light
    /// node or without collected transforms.
    virtual Quorel::ApiNode* BuildPlacement(Quorel::ApiNodeGraph& graph, bool evaluate);
    /// Uses `material` instead of the light's own material while it has a
    /// node at its P_INPUT, then places the light (`BuildPlacement`).
    Quorel::ApiNode* Build(Quorel::ApiNodeGraph& graph, bool evaluate, Quorel::ApiNode* material);
    /// Destroys the nodes the light owns (light, second, material, placement
    /// and scatter nodes) and forgets the dome's texture, which the
    /// environment owns; the next build makes them anew. True.
    bool ClearLight();

    /// The settings applied to the light's diffuse material (root
    /// NT_MAT_DIFFUSE) and to its object layer (root NT_OBJECTLAYER). The
    /// light prim refills them on its sync thread before `Update`; both are
    /// content (a light's hash and equality take them in).
    OutputSceneNodeSettings& MaterialSettings() { return m_materialSettings; }
    OutputSceneNodeSettings& LayerSettings() { return m_layerSettings; }

protected:
    /// The kind's hash (`kindHash`, which recomputes a stale hash) with both
    /// settings trees added when it was stale.
    template <class KindHash>
    SceneHashValue HashWithSettings(KindHash const& kindHash)
    {
        const bool stale = HashEmpty();
        kindHash();
        if (stale) AddSettingsHash();
        return m_hash;
    }
    /// Whether `other` is an output light with equal settings trees.
    bool SettingsEqual(SceneItem const* other) const;

    /// Whether builders may talk to the renderer.
    bool Started() const;
    /// Whether the light node exists with `type` and may be kept as it is.
    bool Keeps(bool rebuild, Quorel::NodeType type) const;
    /// Quad and sphere lights: the light node of `type` with its material
    /// and object layer; null when the SDK refuses it.
    Quorel::ApiNode* BuildShapeLight(Quorel::ApiNodeGraph& graph, Quorel::NodeType type, bool evaluate);
    /// Disk and cylinder lights: an object-layer map over a new mesh node of
    /// `primitive`'s shape, with the material and object layer.
    Quorel::ApiNode* BuildMeshLight(Quorel::ApiNodeGraph& graph, OutputScenePrimitive& primitive, bool evaluate);
    /// Toon lights: the light node of `type` with colour, power, pass id and
    /// shadows; no material.
    Quorel::ApiNode* BuildToonLight(Quorel::ApiNodeGraph& graph, Quorel::NodeType type, bool evaluate);
    /// The light node if it is of `type`, else a new one (the old destroyed).
    Quorel::ApiNode* KeepLightNode(Quorel::ApiNodeGraph& graph, Quorel::NodeType type);
    /// Writes the emission onto `node`'s P_EMISSION: colour scaled to at most
    /// 1, power, flags and the distribution (`BuildShapedLight`).
    void BuildLightEmission(Quorel::ApiNode* node, float factor, bool evaluate);
    /// Destroys `node` when it exists, and nulls it.
    static void Destroy(Quorel::ApiNode*& node);
    /// The node at `parent`'s pin when it is of `type`, else a new one made
    /// inside the pin.
    static Quorel::ApiNode* PinNode(Quorel::ApiNode* parent, Quorel::PinId pin, Quorel::NodeType type, bool evaluate);

    Quorel::ApiNode* m_lightNode = nullptr;
    /// Disk and cylinder: the mesh node; distant: the directional light node.
    Quorel::ApiNode* m_secondNode = nullptr;

private:
    void AddSettingsHash();
    /// The material to link into the light's shape: the external one while
    /// it has an input, else the own diffuse material, (re)made and filled.
    Quorel::ApiNode* BuildShapeMaterial(Quorel::ApiNodeGraph& graph, bool evaluate);
    void BuildLightMaterial(float factor, bool evaluate);
    void BuildLightObjectLayer(Quorel::ApiNode* layer, bool evaluate);
    /// What goes into the emission's P_DISTRIBUTION: `factor` for unshaped
    /// lights, else the chain of focus tint, barn doors and spotlight cone or
    /// IES profile (see OutputSceneLightDistribution.cpp).
    void BuildShapedLight(Quorel::ApiNode* emission, float factor, bool evaluate);

    OutputSceneNodeSettings m_materialSettings;
    OutputSceneNodeSettings m_layerSettings;
    Quorel::ApiNode* m_materialNode = nullptr;
    // Handed in through `Build`; never destroyed here.
    Quorel::ApiNode* m_externalMaterial = nullptr;
    Quorel::ApiNode* m_placementNode = nullptr;
    Quorel::ApiNode* m_scatterNode = nullptr;
    // Set when the placement nodes went without the transform changing
    // (`ClearLight`): the next placement is computed anew.
    bool m_placementLost = false;
};

/// An environment light: its colour or image goes into the render target's
/// environment.
class OutputSceneDomeLight final : public virtual SceneDomeLight, public virtual OutputSceneLight {
public:
    explicit OutputSceneDomeLight(OutputScene* scene);
    ~OutputSceneDomeLight() override;

    SceneHashValue GetHash() override;
    bool IsEqual(SceneItem const* other) const override;
    /// Null: the dome enters the scene through `BuildEnvironment` only.
    Quorel::ApiNode* BuildLight(Quorel::ApiNodeGraph& graph, bool rebuild, bool evaluate) override;
    Quorel::ApiNode* BuildPlacement(Quorel::ApiNodeGraph& graph, bool evaluate) override;

    /// Writes the light's environment texture into `pin` of `node` (the
    /// render target's environment, or an addition of several dome lights)
    /// and returns it: an image (with its projection and power) for a
    /// texture path, else a colour. The texture belongs to the pin: the light
    /// reuses it only while it still sits there and the environment chain
    /// was not rebuilt since (`OutputSceneRenderTarget::EnvironmentGeneration`),
    /// and never destroys it. Null while the SDK is not started.
    Quorel::ApiNode* BuildEnvironment(Quorel::ApiNode* node, Quorel::PinId pin, bool evaluate);

    /// The tint of a black body at `kelvin` (limited to 1000 .. 40000 K), by
    /// the usual fit; not clamped.
    static QuorelVec::Vec3<float> BlackbodyTint(float kelvin);

private:
    // The environment chain's generation when the texture was made.
    uint64_t m_generation = 0;
};

/// A rectangle light: a quad flipped so that it shines along the host
/// light's −Z.
class OutputSceneRectLight final : public virtual SceneRectLight, public virtual OutputSceneLight {
public:
    explicit OutputSceneRectLight(OutputScene* scene);
    ~OutputSceneRectLight() override;

    SceneHashValue GetHash() override;
    bool IsEqual(SceneItem const* other) const override;
    /// An NT_LIGHT_QUAD of the light's width and height.
    Quorel::ApiNode* BuildLight(Quorel::ApiNodeGraph& graph, bool rebuild, bool evaluate) override;
};

/// A disk light: an emissive disk mesh of 16 segments.
class OutputSceneDiskLight final : public virtual SceneDiskLight, public virtual OutputSceneLight {
public:
    explicit OutputSceneDiskLight(OutputScene* scene);
    ~OutputSceneDiskLight() override;

    SceneHashValue GetHash() override;
    bool IsEqual(SceneItem const* other) const override;
    /// An object-layer map over the disk's mesh node (made anew each build).
    Quorel::ApiNode* BuildLight(Quorel::ApiNodeGraph& graph, bool rebuild, bool evaluate) override;
};

/// A cylinder light: an emissive open tube of 8 segments along X.
class OutputSceneCylinderLight final : public virtual SceneCylinderLight, public virtual OutputSceneLight {
public:
    explicit OutputSceneCylinderLight(OutputScene* scene);
    ~OutputSceneCylinderLight() override;

    SceneHashValue GetHash() override;
    bool IsEqual(SceneItem const* other) const override;
    /// An object-layer map over the tube's mesh node (made anew each build).
    Quorel::ApiNode* BuildLight(Quorel::ApiNodeGraph& graph, bool rebuild, bool evaluate) override;
};

class OutputSceneSphereLight : public virtual SceneSphereLight, public virtual OutputSceneLight {
public:
    explicit OutputSceneSphereLight(OutputScene* scene);
    ~OutputSceneSphereLight() override;

    SceneHashValue GetHash() override;
    bool IsEqual(SceneItem const* other) const override;
    /// An NT_LIGHT_SPHERE of the light's radius.
    Quorel::ApiNode* BuildLight(Quorel::ApiNodeGraph& graph, bool rebuild, bool evaluate) override;
};

/// A point light is an output sphere light with the point kind's content;
/// as a toon light it is a toon point light.
class OutputScenePointLight final : public virtual ScenePointLight, public virtual OutputSceneSphereLight {
public:
    explicit OutputScenePointLight(OutputScene* scene);
    ~OutputScenePointLight() override;

    bool IsEqual(SceneItem const* other) const override;
    /// The sphere build, or an NT_TOON_POINT_LIGHT while the toon flag is set.
    Quorel::ApiNode* BuildLight(Quorel::ApiNodeGraph& graph, bool rebuild, bool evaluate) override;
};

/// A distant light: an object-layer map over a directional light turned so
/// that it shines along the host light's −Z, or a toon directional light.
class OutputSceneDistantLight final : public virtual SceneDistantLight, public virtual OutputSceneLight {
public:
    explicit OutputSceneDistantLight(OutputScene* scene);
    ~OutputSceneDistantLight() override;

    SceneHashValue GetHash() override;
    bool IsEqual(SceneItem const* other) const override;
    /// Places every transform sample far out along its own Z axis, the side
    /// its light comes from, keeping rotation and scale: the renderer's sun
    /// direction is read from that position.
    void SetupTransformation() override;
    Quorel::ApiNode* BuildLight(Quorel::ApiNodeGraph& graph, bool rebuild, bool evaluate) override;
};
