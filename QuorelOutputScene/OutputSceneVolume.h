#pragma once

// Output volumes: a volume file drawn by the renderer, ".vdb" as a volume with
// a medium, ".vdbs" as a signed-distance volume with a material, placed once
// per instance.

#include "QuorelOutputScene/OutputScenePlacement.h"
#include "Scene/SceneVolume.h"

#include <cstddef>
#include <memory>
#include <string>

namespace Quorel {
class ApiNode;
class ApiNodeGraph;
} // namespace Quorel

/// The volume item of the output scene; element type of the scene's volume
/// list. Built on the host's render thread, inside the render update.
class OutputSceneVolume final : public SceneVolume {
public:
    /// An empty, dirty item of the scene's volume registry.
    explicit OutputSceneVolume(OutputScene* scene);
    /// Destroys the nodes (while the SDK is started); marks nothing dirty, as
    /// it runs inside the registry's purge.
    ~OutputSceneVolume() override;

    /// Empties the item (`SceneVolume::Clear`) and destroys its nodes.
    void Clear() override;

    /// Builds the volume node when `rebuild` is set, the medium changed or the
    /// node is missing, linked to the medium's (or material's) node. A path of
    /// another extension, or one that names no existing file, leaves no node.
    /// False only when nothing had to be done (or the SDK is not started).
    bool BuildVolume(Quorel::ApiNodeGraph& graph, bool rebuild);
    /// Builds the volume as needed and returns the node that places it at its
    /// collected transforms; null without transforms or a volume node.
    Quorel::ApiNode* BuildPlacement(Quorel::ApiNodeGraph& graph, bool rebuild);

    /// The bytes of the asset at `path` through the USD asset resolver, or
    /// null; they stay valid while the caller holds them.
    static std::shared_ptr<const char> AssetToBuffer(std::string const& path, size_t& size);

    /// The volume node, null until built.
    Quorel::ApiNode* VolumeNode() const { return m_volume; }

private:
    void DestroyNodes();

    Quorel::ApiNode* m_volume = nullptr;
    OutputSceneLayerMap m_layerMap;
    OutputScenePlacement m_placement;
};
