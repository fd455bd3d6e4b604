#pragma once

#include "CasterMath.h"

#include <cstdint>
#include <vector>

// A bounding-volume hierarchy over boxes, built with the binned surface-area
// heuristic. Meshes build one over their triangles, a scene one over its
// instances; the owner keeps the primitives and visits them through the
// leaves. The build is parallel and gives the same tree for any number of
// threads, so renders do not depend on it.

namespace Quorel::Internal {

class WorkerPool;

struct BvhNode
{
    float lo[3];
    uint32_t first; ///< interior: the left child (the right one follows it); leaf: the first primitive position
    float hi[3];
    uint32_t count; ///< primitives of a leaf; 0 for an interior node
};
static_assert(sizeof(BvhNode) == 32, "nodes fill half a cache line");

/// One primitive to build over: its box and its id.
struct BvhPrimitive
{
    float lo[3];
    uint32_t id;
    float hi[3];
    uint32_t unused = 0;
};

struct Bvh
{
    std::vector<BvhNode> nodes;  ///< the root first; empty without primitives
    std::vector<uint32_t> order; ///< primitive ids by position: leaves name positions [first, first + count)
};

/// Deepest a tree gets; a range that would go deeper becomes one leaf.
inline constexpr int kBvhMaxDepth = 60;

/// Builds the tree over `primitives`, whose boxes must be finite, using
/// `pool` for large ranges. Leaves hold up to `maxLeafSize` primitives, more
/// only where the boxes' centres coincide or the depth runs out.
Bvh buildBvh(std::vector<BvhPrimitive> primitives, WorkerPool& pool, uint32_t maxLeafSize);

/// The parameter at which the ray enters the node's box, or +inf when it
/// misses it within [tmin, tmax]. `inverse` is 1 / direction per axis and
/// `scaled` origin × inverse.
inline float enterBox(const BvhNode& node, const Vec3f& inverse, const Vec3f& scaled, float tmin, float tmax)
{
    const float x0 = node.lo[0] * inverse.x - scaled.x, x1 = node.hi[0] * inverse.x - scaled.x;
    const float y0 = node.lo[1] * inverse.y - scaled.y, y1 = node.hi[1] * inverse.y - scaled.y;
    const float z0 = node.lo[2] * inverse.z - scaled.z, z1 = node.hi[2] * inverse.z - scaled.z;
    // A NaN slab (a ray in the box's plane) leaves the span as it was.
    const float enter = maxOf(maxOf(maxOf(tmin, minOf(x0, x1)), minOf(y0, y1)), minOf(z0, z1));
    const float leave = minOf(minOf(minOf(tmax, maxOf(x0, x1)), maxOf(y0, y1)), maxOf(z0, z1));
    return enter <= leave ? enter : std::numeric_limits<float>::infinity();
}

/// Visits the leaves the ray reaches, nearer boxes first: `leaf(first,
/// count)` for each, while `tmax` allows. The visitor tests its primitives
/// and lowers `tmax` (held by reference) to the nearest hit, so boxes
/// behind it are skipped.
template <typename Leaf>
void traverseBvh(const Bvh& bvh, const Ray& ray, const float& tmax, Leaf&& leaf)
{
    if (bvh.nodes.empty()) return;
    const BvhNode* nodes = bvh.nodes.data();
    const Vec3f inverse(1.0f / ray.direction.x, 1.0f / ray.direction.y, 1.0f / ray.direction.z);
    const Vec3f scaled = ray.origin * inverse;
    struct Pending
    {
        uint32_t node;
        float enter;
    };
    Pending stack[kBvhMaxDepth + 4];
    int depth = 0;
    if (enterBox(nodes[0], inverse, scaled, ray.tmin, tmax) == std::numeric_limits<float>::infinity()) return;
    uint32_t current = 0;
    for (;;) {
        const BvhNode& node = nodes[current];
        if (node.count) {
            leaf(node.first, node.count);
        } else {
            const uint32_t left = node.first, right = left + 1;
            const float l = enterBox(nodes[left], inverse, scaled, ray.tmin, tmax);
            const float r = enterBox(nodes[right], inverse, scaled, ray.tmin, tmax);
            const bool hitLeft = l != std::numeric_limits<float>::infinity();
            const bool hitRight = r != std::numeric_limits<float>::infinity();
            if (hitLeft && hitRight) {
                const bool leftFirst = l <= r;
                stack[depth++] = {leftFirst ? right : left, leftFirst ? r : l};
                current = leftFirst ? left : right;
                continue;
            }
            if (hitLeft || hitRight) {
                current = hitLeft ? left : right;
                continue;
            }
        }
        // Next pending box that still lies before the nearest hit.
        for (;;) {
            if (depth == 0) return;
            const Pending next = stack[--depth];
            if (next.enter <= tmax) {
                current = next.node;
                break;
            }
        }
    }
}

} // namespace Quorel::Internal
