#pragma once

// Instance placement of the geometry items: the object-layer map that gives
// an item's geometry its layer settings, and the node that puts it at the
// transforms the update pass collected for its group.
//
// One transform without motion is a placement node (none at all for the
// identity, where the item's kind allows it); several transforms, or any
// motion, are a scatter node. Animated scatters are written sample-major, as
// the renderer's animated attributes take them: every instance's matrix at
// the first sample time, then every instance's at the next. The nodes are
// rewritten only when the group's placements or the scene's time sampling
// changed.

namespace Quorel {
class ApiNode;
class ApiNodeGraph;
} // namespace Quorel

class OutputScene;
class ScenePlacedItem;
struct SceneGeometrySettings;

/// An object-layer map over one geometry node with its one object layer,
/// which carries the item's layer settings and is owned by the map's pin.
/// Owned by its item. Render thread.
class OutputSceneLayerMap final {
public:
    OutputSceneLayerMap() = default;
    /// Destroys the map (and with it the layer) while the SDK is started.
    ~OutputSceneLayerMap();
    OutputSceneLayerMap(OutputSceneLayerMap const&) = delete;
    OutputSceneLayerMap& operator=(OutputSceneLayerMap const&) = delete;

    /// Links the map to `geometry`, making the map and its layer when
    /// missing, and writes `settings` onto the layer (evaluated). Returns the
    /// map; null when the SDK gives none.
    Quorel::ApiNode* Build(Quorel::ApiNodeGraph& graph, Quorel::ApiNode* geometry,
                           SceneGeometrySettings const& settings);
    /// Destroys the map and forgets its layer.
    void Clear();

    Quorel::ApiNode* Node() const { return m_map; }

private:
    Quorel::ApiNode* m_map = nullptr;
    Quorel::ApiNode* m_layer = nullptr;
};

/// The placement and scatter nodes of one item, owned by it. Render thread.
class OutputScenePlacement final {
public:
    OutputScenePlacement() = default;
    /// Destroys its nodes while the SDK is started.
    ~OutputScenePlacement();
    OutputScenePlacement(OutputScenePlacement const&) = delete;
    OutputScenePlacement& operator=(OutputScenePlacement const&) = delete;

    /// Places `geometry` at `item`'s collected transforms and returns the
    /// node to connect into the scene: the scatter node, else the placement
    /// node, else `geometry` itself (one identity transform, unless
    /// `placeIdentity`). The transforms are written again only when the
    /// item's transformation-dirty mark or the scene's time-sampling flag is
    /// set, or after `Clear`; otherwise only a changed geometry is linked.
    /// Scatter instance ids: the collected prim ids, or the collected
    /// instance indices when the item has instances of its own. Null without
    /// geometry or collected transforms.
    Quorel::ApiNode* Build(Quorel::ApiNodeGraph& graph, OutputScene const& scene, ScenePlacedItem const& item,
                           Quorel::ApiNode* geometry, bool placeIdentity);
    /// Destroys both nodes (while the SDK is started); the next `Build`
    /// writes the transforms again.
    void Clear();

    Quorel::ApiNode* PlacementNode() const { return m_placement; }
    Quorel::ApiNode* ScatterNode() const { return m_scatter; }

private:
    Quorel::ApiNode* m_placement = nullptr;
    Quorel::ApiNode* m_scatter = nullptr;
    bool m_written = false;
};
