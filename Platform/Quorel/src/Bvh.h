#pragma once

#include "CasterMath.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

// A bounding-volume hierarchy over boxes, built with the binned surface-area
// heuristic. Meshes build one over their triangles, a scene one over its
// instances; the owner keeps the primitives and visits them through the
// leaves. The build is parallel and gives the same tree for any number of
// threads, so renders do not depend on it.
//
// The binary tree the build makes is collapsed into nodes of up to eight
// children whose boxes lie axis by axis, so that a ray tests all of them at
// once in loops the compiler maps onto vector registers, and a third as many
// levels stand between it and a leaf.

namespace Quorel::Internal {

class WorkerPool;

/// Children a node has at most.
inline constexpr int kBvhWidth = 8;

/// A node of up to `kBvhWidth` children, each an inner node or a leaf.
struct BvhNode
{
    static constexpr uint32_t kNone = 0xFFFFFFFFu; ///< `count` of a slot without a child

    float lo[3][kBvhWidth]; ///< by axis, then child
    float hi[3][kBvhWidth];
    uint32_t child[kBvhWidth]; ///< an inner child's node; a leaf's first primitive position
    uint32_t count[kBvhWidth]; ///< a leaf's primitives; 0 for an inner child; kNone for no child
};

/// One primitive to build over: its box and its id. Boxes take four lanes,
/// so that the build's loops over them map onto vector registers; the id's
/// bits ride in the fourth lane of `lo`, which box arithmetic ignores.
struct BvhPrimitive
{
    float lo[4];
    float hi[4];

    static BvhPrimitive of(const Aabb& box, uint32_t id)
    {
        BvhPrimitive p{{box.lo.x, box.lo.y, box.lo.z, 0.0f}, {box.hi.x, box.hi.y, box.hi.z, 0.0f}};
        std::memcpy(&p.lo[3], &id, sizeof id);
        return p;
    }
    uint32_t id() const
    {
        uint32_t id;
        std::memcpy(&id, &lo[3], sizeof id);
        return id;
    }
};

struct Bvh
{
    std::vector<BvhNode> nodes;  ///< the root first; empty without primitives
    std::vector<uint32_t> order; ///< primitive ids by position: leaves name positions [first, first + count)
    Aabb bounds;                 ///< of every primitive
};

/// Deepest a binary tree gets; a range that would go deeper becomes one leaf.
inline constexpr int kBvhMaxDepth = 60;

/// Builds the tree over the `count` primitives, whose boxes must be
/// finite, using `pool` for large ranges; the primitives are left in leaf
/// order. Ranges of up to `maxLeafSize` primitives become leaves, larger
/// ones only where the boxes' centres coincide or the depth runs out.
Bvh buildBvh(BvhPrimitive* primitives, uint32_t count, WorkerPool& pool, uint32_t maxLeafSize);

/// Visits the leaves the ray reaches, nearer boxes first: `leaf(first,
/// count)` for each, while `tmax` allows. The visitor tests its primitives
/// and lowers `tmax` (held by reference) to the nearest hit, so boxes
/// behind it are skipped.
template <typename Leaf>
void traverseBvh(const Bvh& bvh, const Ray& ray, const float& tmax, Leaf&& leaf)
{
    if (bvh.nodes.empty()) return;
    const BvhNode* nodes = bvh.nodes.data();
    const float inverse[3] = {1.0f / ray.direction.x, 1.0f / ray.direction.y, 1.0f / ray.direction.z};
    const float scaled[3] = {ray.origin.x * inverse[0], ray.origin.y * inverse[1], ray.origin.z * inverse[2]};
    // Along each axis the ray meets the plane facing it first.
    const bool back[3] = {inverse[0] < 0.0f, inverse[1] < 0.0f, inverse[2] < 0.0f};
    struct Pending
    {
        uint32_t child, count;
        float enter;
    };
    Pending stack[kBvhWidth * kBvhMaxDepth];
    int depth = 0;
    uint32_t current = 0;
    for (;;) {
        const BvhNode& node = nodes[current];
        // The axes side by side, their spans then combined: a short chain
        // of dependent operations from one level to the next.
        const float* nearX = back[0] ? node.hi[0] : node.lo[0];
        const float* farX = back[0] ? node.lo[0] : node.hi[0];
        const float* nearY = back[1] ? node.hi[1] : node.lo[1];
        const float* farY = back[1] ? node.lo[1] : node.hi[1];
        const float* nearZ = back[2] ? node.hi[2] : node.lo[2];
        const float* farZ = back[2] ? node.lo[2] : node.hi[2];
        float enter[kBvhWidth], leave[kBvhWidth];
        for (int c = 0; c < kBvhWidth; ++c) {
            // A NaN (a ray in a box's plane) can only widen the span.
            const float nx = nearX[c] * inverse[0] - scaled[0], fx = farX[c] * inverse[0] - scaled[0];
            const float ny = nearY[c] * inverse[1] - scaled[1], fy = farY[c] * inverse[1] - scaled[1];
            const float nz = nearZ[c] * inverse[2] - scaled[2], fz = farZ[c] * inverse[2] - scaled[2];
            enter[c] = maxOf(maxOf(ray.tmin, nx), maxOf(ny, nz));
            leave[c] = minOf(minOf(tmax, fx), minOf(fy, fz));
        }
        unsigned hits = 0;
        for (int c = 0; c < kBvhWidth; ++c)
            hits |= (unsigned(enter[c] <= leave[c]) & unsigned(node.count[c] != BvhNode::kNone)) << c;
        // One child hit: straight on, without the stack.
        if (hits && !(hits & (hits - 1))) {
            const int c = __builtin_ctz(hits);
            if (!node.count[c]) {
                current = node.child[c];
                continue;
            }
            leaf(node.child[c], node.count[c]);
            hits = 0;
        }
        // Several: pushed farthest first, so that the nearest comes next.
        const int bottom = depth;
        for (; hits; hits &= hits - 1) {
            const int c = __builtin_ctz(hits);
            const Pending hit{node.child[c], node.count[c], enter[c]};
            int at = depth++;
            for (; at > bottom && stack[at - 1].enter < hit.enter; --at) stack[at] = stack[at - 1];
            stack[at] = hit;
        }
        // The nearest pending child that still lies before the nearest hit.
        for (;;) {
            if (depth == 0) return;
            const Pending next = stack[--depth];
            if (!(next.enter <= tmax)) continue;
            if (next.count) {
                leaf(next.child, next.count);
                continue;
            }
            current = next.child;
            break;
        }
    }
}

} // namespace Quorel::Internal
