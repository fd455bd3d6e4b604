/*
 * Builds the node of a volume file and places it in the scene. BuildPlacement drives the work:
 * BuildVolume refreshes the volume node when needed, the layer map is then rebuilt over it, and
 * the placement wraps whichever of the two is the geometry. The file extension decides both the
 * node type and whether the bound material supplies a medium or a surface.
 */
#include "QuorelOutputScene/OutputSceneVolume.h"

#include "QuorelOutputScene/OutputScene.h"
#include "QuorelOutputScene/OutputSceneAsset.h"
#include "QuorelOutputScene/OutputSceneGeometrySettings.h"
#include "QuorelOutputScene/OutputSceneMaterial.h"
#include "QuorelSDK/QuorelSession.h"

#include "Quorel/ApiNodeGraph.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>

namespace {

using Quorel::ApiNode;

void Destroy(ApiNode*& node)
{
    if (node != nullptr && QuorelSession::QuorelSDKStarted()) node->destroy();
    node = nullptr;
}

bool IsExistingFile(std::string const& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

/// The node type for the path's extension (from its last '.', any case):
/// a volume for ".vdb", a signed-distance volume for ".vdbs", else none.
Quorel::NodeType VolumeType(std::string const& path)
{
    // "smoke.0010.VDB" gives ".vdb". A dot in a directory name alone, as in "a.b/cloud", gives
    // ".b/cloud", which matches nothing.
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos) return Quorel::NT_UNKNOWN;
    std::string extension = path.substr(dot);
    // The unsigned char parameter matters: tolower is undefined for negative char values, which
    // non-ASCII path bytes can be.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".vdb") return Quorel::NT_GEO_VOLUME;
    if (extension == ".vdbs") return Quorel::NT_GEO_VOLUME_SDF;
    return Quorel::NT_UNKNOWN;
}

} // namespace

OutputSceneVolume::OutputSceneVolume(OutputScene* scene) : SceneVolume(scene) {}

OutputSceneVolume::~OutputSceneVolume() { DestroyNodes(); }

void OutputSceneVolume::Clear()
{
    SceneVolume::Clear();
    DestroyNodes();
    m_placement.Clear();
}

// Leaves m_placement alone; only Clear empties that as well.
void OutputSceneVolume::DestroyNodes()
{
    Destroy(m_volume);
    m_layerMap.Clear();
}

// Returns true when the volume was processed, not when it exists: a missing file or failed
// creation also gives true, so callers must test m_volume.
bool OutputSceneVolume::BuildVolume(Quorel::ApiNodeGraph& graph, bool rebuild)
{
    if (!QuorelSession::QuorelSDKStarted()) return false;
    const bool dependencyDirty = DependencyDirty();
    // A null m_volume never takes this exit, so a file that was missing is looked for again on
    // each call.
    if (!rebuild && !dependencyDirty && m_volume != nullptr) return false;

    auto* bound = dynamic_cast<OutputSceneMaterial*>(SceneItem::ReferenceItem(medium));
    const Quorel::NodeType type = VolumeType(path);
    // Input of the medium or material pin: a volume's medium, a signed-distance
    // volume's surface material.
    ApiNode* input = nullptr;
    Quorel::PinId pin = Quorel::P_MEDIUM;
    if (type == Quorel::NT_GEO_VOLUME_SDF) {
        pin = Quorel::P_MATERIAL1;
        input = bound != nullptr ? bound->GetMaterialNode() : nullptr;
    } else if (bound != nullptr) {
        input = bound->GetMediumNode();
    }

    if (m_volume != nullptr && m_volume->type() != type) Destroy(m_volume);
    if (type == Quorel::NT_UNKNOWN || !IsExistingFile(path)) {
        // Nothing is drawn for it any more, and the layer map has no geometry.
        DestroyNodes();
        return true;
    }
    if (m_volume == nullptr) {
        m_volume = ApiNode::create(type, graph, true);
        if (m_volume == nullptr) return true;
        if (!Name().empty()) m_volume->setName(Name());
    }
    OutputSceneGeometrySettings(settings).SetVolumeNodeSettings(m_volume);
    m_volume->set(Quorel::A_FILENAME, path, true);
    m_volume->connectTo(pin, input, true, false);
    m_volume->evaluate();
    return true;
}

Quorel::ApiNode* OutputSceneVolume::BuildPlacement(Quorel::ApiNodeGraph& graph, bool rebuild)
{
    // A volume with no transforms is not built at all, so its file is not touched.
    if (collectedTransforms.empty()) return nullptr;
    if (BuildVolume(graph, rebuild) && m_volume != nullptr) m_layerMap.Build(graph, m_volume, settings);
    if (m_volume == nullptr) return nullptr;
    // The layer map's node stands in for the volume when it has one; otherwise the volume is
    // placed directly.
    ApiNode* geometry = m_layerMap.Node() != nullptr ? m_layerMap.Node() : m_volume;
    return m_placement.Build(graph, *scene, *this, geometry, false);
}

// Hands back the asset's bytes undecoded, unlike the texture function of the same name; the shared
// pointer owns them.
std::shared_ptr<const char> OutputSceneVolume::AssetToBuffer(std::string const& path, size_t& size)
{
    return ReadAsset(path, size);
}
