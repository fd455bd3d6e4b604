#pragma once

// The output role of meshes, hair and procedural primitives: one renderer mesh
// node per representative, an object layer over it, and either a placement
// (one transform, one time sample) or a scatter (several of either).
//
// Three things are rebuilt independently, each only when its own inputs
// changed: the mesh node (the item was refilled), the material links (a
// material the mesh depends on was rebuilt) and the placement (a member's
// transform or the group's membership changed, or the scene's time sampling).
// The borrowed arrays go to the SDK straight from the prim's storage
// wherever no conversion is needed; the SDK copies them during the call.

#include "QuorelOutputScene/OutputSceneNodeTree.h"
#include "Scene/SceneHair.h"
#include "Scene/SceneMesh.h"
#include "Scene/ScenePrimitive.h"

#include <memory>
#include <vector>

namespace Quorel {
class ApiNode;
class ApiNodeGraph;
} // namespace Quorel

/// The node lists of one mesh's private material copies. Each list owns and
/// destroys its nodes (see `NodeList`), so emptying destroys every node once.
class NodeLists final {
public:
    NodeLists() = default;
    NodeLists(NodeLists const&) = delete;
    NodeLists& operator=(NodeLists const&) = delete;

    /// A new empty list, kept until the next `Clear`.
    NodeList& Add();
    /// Frees every list, and with them their nodes (while the SDK is started).
    void Clear();
    size_t Size() const { return m_lists.size(); }

private:
    // Boxed: a list handed out stays where it is while more are added.
    std::vector<std::unique_ptr<NodeList>> m_lists;
};

/// The output role of a mesh item. The scene's mesh list holds these; the
/// render-target build calls `BuildPlacement` on every representative that has
/// collected transforms, on the host's render thread inside the render
/// update. No lock: the item is not refilled while the update runs.
class OutputSceneMesh : public virtual SceneMesh {
public:
    /// No nodes until the first build.
    explicit OutputSceneMesh(OutputScene* scene);
    /// Destroys the nodes (while the SDK is started) and the private copies.
    /// Runs inside the registry's purge, so it leaves the scene part alone.
    ~OutputSceneMesh() override;

    /// Brings the mesh node, its object layer and its placement up to date and
    /// returns the node to connect into the scene geometry: the scatter, else
    /// the placement, else the geometry itself. `rebuild` (the item's dirty
    /// flag) rebuilds the mesh node. Null without collected transforms,
    /// without a mesh node, and unless the scene and the SDK are started.
    Quorel::ApiNode* BuildPlacement(Quorel::ApiNodeGraph& graph, bool rebuild);
    /// Builds the mesh node when `rebuild` is set or there is none (true);
    /// otherwise relinks the materials when a dependency changed (false).
    bool BuildMesh(Quorel::ApiNodeGraph& graph, bool rebuild);
    /// Writes the mesh into `target`, or into the item's own mesh node (made on
    /// first use) when `target` is null. A target is never kept: its owner
    /// (a light) destroys it.
    virtual void BuildMeshNode(Quorel::ApiNodeGraph& graph, Quorel::ApiNode* target);
    /// Connects every material slot's node to the mesh node's slot pin, making
    /// private copies of node-tree materials that read per-instance colours or
    /// data; a slot without a usable material node is disconnected. The
    /// previous private copies are destroyed first.
    void LinkMeshMaterials(Quorel::ApiNodeGraph& graph, Quorel::ApiNode* meshNode);

    /// Clears the mesh part, then destroys the nodes while the SDK is started.
    /// The private copies stay until the next link or the destructor.
    void Clear() override;

    /// A zero per face corner, unless `indices` holds one entry per corner
    /// already.
    void ConstantIndices(std::vector<int>& indices) const;
    /// The face number of every corner, unless `indices` holds one entry per
    /// corner already; from the first face whose count is below 1 or runs past
    /// the corners on, zeros.
    void UniformIndices(std::vector<int>& indices) const;

protected:
    /// Step one of every mesh-node build: `target`, or the own node (created
    /// when missing), named after the item and given the geometry settings.
    /// Null when the SDK refuses the node.
    Quorel::ApiNode* PrepareMeshNode(Quorel::ApiNodeGraph& graph, Quorel::ApiNode* target);
    /// The frame rate animated positions are scaled by.
    float TimeFPS() const;

private:
    bool Started() const;
    void BuildLayer(Quorel::ApiNodeGraph& graph);
    void BuildTransforms(Quorel::ApiNodeGraph& graph, Quorel::ApiNode* geometry);
    void DestroyNodes();

    NodeLists m_materialLists;
    Quorel::ApiNode* m_meshNode = nullptr;
    Quorel::ApiNode* m_layerMapNode = nullptr;
    // Owned by the layer map node: forgotten with it, never destroyed alone.
    Quorel::ApiNode* m_layerNode = nullptr;
    Quorel::ApiNode* m_placementNode = nullptr;
    Quorel::ApiNode* m_scatterNode = nullptr;
};

/// A hair item with the mesh output role: its curves are resampled into the
/// hair arrays of a mesh node.
class OutputSceneHair final : public virtual SceneHair, public virtual OutputSceneMesh {
public:
    explicit OutputSceneHair(OutputScene* scene) : SceneMesh(scene), SceneHair(scene), OutputSceneMesh(scene) {}

    /// Curves of at least two vertices within the vertex total become hairs;
    /// vertices of a negative or too large number are left out.
    void BuildMeshNode(Quorel::ApiNodeGraph& graph, Quorel::ApiNode* target) override;
};

/// A procedural primitive with the mesh output role; also built by lights
/// into a mesh node of their own.
class OutputScenePrimitive final : public virtual ScenePrimitive, public virtual OutputSceneMesh {
public:
    explicit OutputScenePrimitive(OutputScene* scene)
        : SceneMesh(scene), ScenePrimitive(scene), OutputSceneMesh(scene)
    {
    }

    /// Lends the changed shape lists to the mesh part first.
    void BuildMeshNode(Quorel::ApiNodeGraph& graph, Quorel::ApiNode* target) override;
};
