#pragma once

#include "CasterCamera.h"
#include "CasterImage.h"
#include "CasterLights.h"
#include "CasterMaterial.h"
#include "CasterMesh.h"

#include "Quorel/ApiNodeGraph.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// What the ray caster renders of a committed render target: an immutable
// snapshot that a commit reads out of the node graph, under the graph's
// lock, for the render threads, which never touch the graph. Meshes are
// shared with earlier snapshots while their nodes' attributes stay as they
// were (`MeshCache`); everything else is read afresh, since it is small.
//
// The walk from P_MESH: groups visit their pins in order, placements and
// scatters compose their transforms (parent × child; a scatter makes one
// instance per matrix), object-layer maps and placements pass on their
// visibility, and every other node ends the walk. Objects are numbered 1,
// 2, … in walk order: each node the walk ends at, drawn or not, and each
// empty group pin, so the numbers follow the output scene's id list.
// Meshes are drawn (a node of hairs as tubes, "CasterHair.h"), each face in
// the material at its material slot's pin; spheres are drawn too (points are
// spheres); quad, sphere, directional and toon lights and meshes whose first
// material has an emission light (see CasterLights.h), a sphere with an
// emission as a light only; every other node is only counted.

namespace Quorel::Internal {

/// The kinds of ray an instance answers.
enum RayKinds : uint8_t
{
    kCameraRays = 1,
    kShadowRays = 2,
    kAllRays = kCameraRays | kShadowRays,
};

/// One placement of a mesh.
struct Instance
{
    Affine toWorld;
    uint32_t mesh = 0;     ///< into `Snapshot::meshes`
    uint32_t object = 0;   ///< its object's number
    uint32_t index = 0;    ///< its index within its scatter (0 when placed alone)
    int32_t userId = -1;   ///< A_USER_INSTANCE_ID(S) of its nearest placement that has one
    uint32_t material = 0; ///< into `Snapshot::materials`: its own, a mesh's first slot's
    uint8_t rays = kAllRays;
    float radius = 0.0f;   ///< > 0: an analytic sphere of this radius instead of a mesh
    /// Into `Snapshot::slotMaterials`: a mesh's material per slot, which its
    /// faces choose from; -1: the instance's own material everywhere.
    int32_t slots = -1;

    bool sphere() const { return radius > 0.0f; }
};

struct Snapshot
{
    uint32_t width = 0, height = 0;
    /// The pixels rendered, [x0, x1) × [y0, y1); the rest stays zero.
    uint32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    uint32_t maxSamples = 1;
    bool alphaChannel = false; ///< misses are transparent
    float zDepthMax = 5.0f;    ///< the Z-depth pass shows depth ÷ this
    Camera camera;
    Environment environment;
    std::vector<Light> lights;
    std::vector<std::shared_ptr<const CasterMesh>> meshes;
    std::vector<Material> materials; ///< [0]: the grey of meshes without a material
    /// Per mesh node, the material of each of its material pins.
    std::vector<std::vector<uint32_t>> slotMaterials;
    std::vector<Instance> instances;
};

/// The material drawn at a hit on an instance: for a mesh with slots, the
/// one at the material slot of the face hit (0, the grey, for a slot the mesh
/// node has no pin for); otherwise the instance's own.
uint32_t hitMaterial(const Snapshot& snapshot, const Instance& instance, const MeshHit& hit);

/// The meshes of the last snapshot by node, so that a commit copies again
/// only the meshes whose attributes changed. One commit at a time uses it.
class MeshCache final
{
public:
    /// The mesh of the node, from the cache when its attributes are as they
    /// were, else copied; kept for the next snapshot.
    std::shared_ptr<const CasterMesh> mesh(const GraphReader& graph, const ItemState& node);
    /// Forgets the meshes no snapshot since the last call used.
    void endSnapshot();
    void clear();

private:
    struct Entry
    {
        uint64_t attributeLevel = 0;
        std::shared_ptr<const CasterMesh> mesh;
    };
    std::unordered_map<uint64_t, Entry> mPrevious; ///< by node serial
    std::unordered_map<uint64_t, Entry> mCurrent;
};

/// Film sides above this are refused.
inline constexpr int kLargestFilmSide = 16384;
/// The walk goes no deeper and makes no more instances than these.
inline constexpr int kMaxWalkDepth = 64;
inline constexpr size_t kMaxInstances = size_t(1) << 24;
inline constexpr size_t kMaxLights = size_t(1) << 16;

/// The snapshot of the render target; null when there is nothing to render
/// (no live render target, or a film without pixels or larger than
/// 16384 pixels a side). `problems` gets one line per limit the walk met
/// and per environment image it cannot read. Takes the graph's lock, and
/// reads environment image files after letting it go.
std::shared_ptr<const Snapshot> readSnapshot(const ApiNode* renderTarget, MeshCache& cache, ImageCache& images,
                                             EnvironmentCache& environments, std::vector<std::string>& problems);

} // namespace Quorel::Internal
