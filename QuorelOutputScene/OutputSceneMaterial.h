#pragma once

// Output materials: each joins a scene material kind with the output role
// through virtual bases, so one object holds one `SceneMaterial`. Scene items
// hold their materials as `OutputSceneMaterial*`; downcasts go through
// `dynamic_cast`.
//
// Nodes and their reuse. Every kind keeps its renderer nodes in its own
// `NodeList`, which owns them. The fixed kinds give each node a position of
// its own in that list and keep a node from build to build while its type is
// still the position's; a rebuild after a parameter edit then only writes
// pins. The node-tree kinds rebuild their whole network instead (a network
// changes shape with every edit), and may build private copies of it into
// lists their callers own: a mesh that wires its instance colours into a
// copy.

#include "QuorelOutputScene/OutputSceneNodeTree.h"
#include "Scene/SceneMaterial.h"

#include "Quorel/QuorelEnums.h"

#include <string>
#include <vector>

namespace Quorel {
class ApiNode;
class ApiNodeGraph;
} // namespace Quorel

class OutputSceneTexture;

/// The output role of every material kind. The render-target build calls its
/// builder on the host's render thread, inside the render update; meshes,
/// particles and volumes then take its material and medium nodes.
class OutputSceneMaterial : public virtual SceneMaterial {
public:
    explicit OutputSceneMaterial(OutputScene* scene);
    /// The own list destroys the nodes (while the SDK is started).
    ~OutputSceneMaterial() override;

    /// Builds the kind's nodes into `list`; the base builds nothing. The fixed
    /// kinds size `list` to their node count first and build nothing more
    /// while the SDK is not started; they are only ever handed their own list.
    virtual void BuildMaterialNodes(NodeList& list, Quorel::ApiNodeGraph& graph, bool evaluate);
    /// The render update's entry: builds into the own list when `rebuild` is
    /// set (the node-tree kinds also before their first build).
    virtual void BuildMaterial(Quorel::ApiNodeGraph& graph, bool rebuild, bool evaluate);

    /// The material node within `list` (its first entry for the fixed kinds);
    /// null for an empty list. The base has none.
    virtual Quorel::ApiNode* GetMaterialNode(NodeList const& list) const;
    /// The material node of the own list.
    virtual Quorel::ApiNode* GetMaterialNode() const;
    /// The medium node within `list`; only media and node trees have one.
    virtual Quorel::ApiNode* GetMediumNode(NodeList const& list) const;
    /// The medium node of the own list.
    virtual Quorel::ApiNode* GetMediumNode() const;

    /// The nodes of the last build into the own list.
    NodeList const& Nodes() const { return m_nodes; }

protected:
    /// Whether a texture slot's representative is not the one the last call
    /// saw: an equal texture took over from one that left, and the nodes
    /// still link the old one's. Remembers the current ones. For the kinds
    /// that read texture slots.
    bool TexturesMoved(SceneItem* const* slots, size_t count);

    NodeList m_nodes;

private:
    std::vector<OutputSceneTexture const*> m_builtTextures;
};

/// A plain diffuse colour (kind 0): one NT_MAT_DIFFUSE node. Not filed and
/// unnamed: its owner names it, then calls `Update`.
class OutputSceneColorMaterial final : public virtual SceneColorMaterial, public virtual OutputSceneMaterial {
public:
    OutputSceneColorMaterial(OutputScene* scene, QuorelVec::Vec3<float> color);
    ~OutputSceneColorMaterial() override;

    void BuildMaterialNodes(NodeList& list, Quorel::ApiNodeGraph& graph, bool evaluate) override;
};

/// A diffuse material coloured by the mesh colour attribute of the given
/// name (kind 1). Not filed and unnamed: its owner names it, then calls
/// `Update`.
class OutputSceneColorVertexMaterial final : public virtual SceneColorVertexMaterial,
                                             public virtual OutputSceneMaterial {
public:
    OutputSceneColorVertexMaterial(OutputScene* scene, std::string const& attributeName);
    ~OutputSceneColorVertexMaterial() override;

    void BuildMaterialNodes(NodeList& list, Quorel::ApiNodeGraph& graph, bool evaluate) override;
};

/// A preview surface (kind 3) on the renderer's universal material: the
/// opacity is folded into albedo, specular colour and roughness, and one
/// minus it drives the transmission. Twelve positions (see the .cpp). Not
/// filed and unnamed: its owner names it, then calls `Update`.
class OutputSceneUSDPreviewSurfaceMaterial final : public virtual SceneUSDPreviewSurfaceMaterial,
                                                   public virtual OutputSceneMaterial {
public:
    /// Every default but the diffuse colour.
    OutputSceneUSDPreviewSurfaceMaterial(OutputScene* scene, QuorelVec::Vec3<float> diffuse);
    ~OutputSceneUSDPreviewSurfaceMaterial() override;

    void BuildMaterialNodes(NodeList& list, Quorel::ApiNodeGraph& graph, bool evaluate) override;
    /// Builds also when a texture slot's representative changed since the
    /// last build.
    void BuildMaterial(Quorel::ApiNodeGraph& graph, bool rebuild, bool evaluate) override;
};

/// A MaterialX standard surface (kind 3) drawn as a plain universal material:
/// none of its parameters reaches the renderer yet. Not filed and unnamed.
class OutputSceneMTXStandardSurfaceMaterial final : public virtual SceneMTXStandardSurfaceMaterial,
                                                    public virtual OutputSceneMaterial {
public:
    /// `color` becomes the base colour.
    OutputSceneMTXStandardSurfaceMaterial(OutputScene* scene, QuorelVec::Vec3<float> color);
    ~OutputSceneMTXStandardSurfaceMaterial() override;

    void BuildMaterialNodes(NodeList& list, Quorel::ApiNodeGraph& graph, bool evaluate) override;
};

/// The renderer's universal material with its parameters and textures
/// (kind 3): the material node, an emission node and a displacement node.
/// Not filed and unnamed.
class OutputSceneUniversalMaterial final : public virtual SceneUniversalMaterial,
                                           public virtual OutputSceneMaterial {
public:
    /// The albedo becomes (`color`, 1), the specular colour the same.
    OutputSceneUniversalMaterial(OutputScene* scene, QuorelVec::Vec3<float> color);
    ~OutputSceneUniversalMaterial() override;

    void BuildMaterialNodes(NodeList& list, Quorel::ApiNodeGraph& graph, bool evaluate) override;
    /// Builds also when a texture slot's representative changed since the
    /// last build.
    void BuildMaterial(Quorel::ApiNodeGraph& graph, bool rebuild, bool evaluate) override;
};

/// A renderer node network (kind 5), held as an `OutputSceneNodeTree` that
/// the Hydra material fills on its sync thread and the render thread builds.
/// Equal networks share one representative. Not filed and unnamed.
class OutputSceneNodeTreeMaterial : public virtual OutputSceneMaterial {
public:
    /// An empty network of `scene`.
    explicit OutputSceneNodeTreeMaterial(OutputScene* scene);
    /// The network and the own list's nodes go; the item is not marked
    /// (its registry deletes it under the registry's mutex).
    ~OutputSceneNodeTreeMaterial() override;

    /// The kind, then the network's hash.
    SceneHashValue GetHash() override;
    using OutputSceneMaterial::IsEqual;
    /// Another network material with an equal network.
    bool IsEqual(SceneItem const* other) const override;
    /// Marks the item dirty and releases the network's prototypes.
    void Clear() override;
    /// Deletes the prototypes `Clear` released. Runs under the material
    /// registry's mutex (the update pass): it never locks, marks or files.
    void Purge() override;

    /// Builds the whole network into `list` (any list, not only the own one).
    void BuildMaterialNodes(NodeList& list, Quorel::ApiNodeGraph& graph, bool evaluate) override;
    /// Builds into the own list when `rebuild` is set, and before the first
    /// build (neither a root material nor a root medium node yet).
    void BuildMaterial(Quorel::ApiNodeGraph& graph, bool rebuild, bool evaluate) override;
    /// The built nodes of the network's root material and root medium.
    Quorel::ApiNode* GetMaterialNode(NodeList const& list) const override;
    Quorel::ApiNode* GetMaterialNode() const override;
    Quorel::ApiNode* GetMediumNode(NodeList const& list) const override;
    Quorel::ApiNode* GetMediumNode() const override;

    /// The node built for `prototype` in `list`, respectively the own list.
    Quorel::ApiNode* GetNode(NodeList const& list, OutputSceneNodePrototype* prototype) const;
    Quorel::ApiNode* GetNode(OutputSceneNodePrototype* prototype) const;
    /// The network's prototypes of `type` named `name` (any name when it is
    /// empty), appended in index order.
    void FindNodes(std::vector<OutputSceneNodePrototype*>& result, Quorel::NodeType type, std::string name);

    /// The network, filled by the Hydra material on its sync thread.
    OutputSceneNodeTree& Tree() { return m_tree; }
    OutputSceneNodeTree const& Tree() const { return m_tree; }

protected:
    OutputSceneNodeTree m_tree;
};

/// A network whose root is a renderer render-target node (kind 6); the
/// update pass makes the last one it collects the scene's render-target
/// material, and the render target then renders through its node. Not filed
/// and unnamed.
class OutputSceneRenderTargetMaterial final : public virtual OutputSceneNodeTreeMaterial {
public:
    explicit OutputSceneRenderTargetMaterial(OutputScene* scene);
    ~OutputSceneRenderTargetMaterial() override;

    /// Builds the network into the own list, whatever list it is given.
    void BuildMaterialNodes(NodeList& list, Quorel::ApiNodeGraph& graph, bool evaluate) override;
    /// Builds when `rebuild` is set or the render-target node is missing.
    void BuildMaterial(Quorel::ApiNodeGraph& graph, bool rebuild, bool evaluate) override;

    /// The render-target node the network built, which the render target
    /// then uses instead of its own; null before the first build.
    Quorel::ApiNode* GetRenderTargetNode() const;
};

/// The medium of volumes that have none (kind -1): a diffuse material and a
/// volume medium, both made anew on every build. Not filed and unnamed: its
/// owner names it, then calls `Update`.
class OutputSceneDefaultVolumeMedium final : public virtual OutputSceneMaterial {
public:
    explicit OutputSceneDefaultVolumeMedium(OutputScene* scene);
    ~OutputSceneDefaultVolumeMedium() override;

    void BuildMaterialNodes(NodeList& list, Quorel::ApiNodeGraph& graph, bool evaluate) override;
    /// The NT_MED_VOLUME node: the list's second entry; null before a build.
    Quorel::ApiNode* GetMediumNode(NodeList const& list) const override;
    Quorel::ApiNode* GetMediumNode() const override;
};
