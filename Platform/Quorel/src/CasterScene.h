#pragma once

#include "Bvh.h"
#include "CasterSnapshot.h"

#include <memory>
#include <string>
#include <vector>

// A snapshot made ready for rays, on the render threads: its meshes prepared,
// each instance's inverse transform and world box, and a BVH over the
// instances. A ray visits the instances' boxes through that BVH and is
// carried into each mesh's space to meet its triangles there, so instances
// share their mesh's triangles and BVH.

namespace Quorel::Internal {

class WorkerPool;

class CasterScene final
{
public:
    /// Prepares `snapshot` on `pool`; returns what the meshes left out
    /// (one line per mesh with bad input). An instance whose transform
    /// cannot be inverted or whose mesh has no triangles is not drawn.
    std::vector<std::string> prepare(std::shared_ptr<const Snapshot> snapshot, WorkerPool& pool);

    const Snapshot& snapshot() const { return *mSnapshot; }
    /// Whether any instance can be hit.
    bool empty() const { return mBvh.nodes.empty(); }

    struct Hit
    {
        float t = 0.0f;
        uint32_t instance = 0; ///< into the snapshot's instances
        MeshHit mesh;
    };
    /// The nearest hit along `ray` (world space) among the instances that
    /// answer one of `rays`.
    bool intersect(const Ray& ray, uint8_t rays, Hit& hit) const;

    /// The unit normal at a hit in world space, facing the ray.
    Vec3f normal(const Ray& ray, const Hit& hit) const;

private:
    std::shared_ptr<const Snapshot> mSnapshot;
    std::vector<Affine> mToMesh; ///< per instance
    Bvh mBvh;                    ///< over the drawn instances
};

} // namespace Quorel::Internal
