#include "Bvh.h"

#include "WorkerPool.h"

#include <algorithm>
#include <utility>

// Binned SAH, top down. Ranges are split at the best of 16 bins along the
// axis where their primitives' centres spread most. Ranges above a size
// that depends on the primitive count alone are split on the calling thread
// with their binning spread over the pool; the subtrees below it are built
// in parallel, each into a node list of its own, and appended in a fixed
// order. Every decision is thus independent of the number of threads.
//
// Centres are kept doubled (lo + hi) to save a multiplication.

namespace Quorel::Internal {
namespace {

constexpr int kBins = 16;
/// Primitives binned by one task of a parallel binning pass.
constexpr uint32_t kBinChunk = 1u << 16;
/// Relative cost of visiting a node against testing one primitive.
constexpr float kTraversalCost = 1.0f;

struct Box
{
    float lo[3] = {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                   std::numeric_limits<float>::infinity()};
    float hi[3] = {-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                   -std::numeric_limits<float>::infinity()};

    void grow(const float* l, const float* h)
    {
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], l[a]);
            hi[a] = std::max(hi[a], h[a]);
        }
    }
    void grow(const Box& b) { grow(b.lo, b.hi); }
    void growCentre(const BvhPrimitive& p)
    {
        for (int a = 0; a < 3; ++a) {
            const float c = p.lo[a] + p.hi[a];
            lo[a] = std::min(lo[a], c);
            hi[a] = std::max(hi[a], c);
        }
    }
    float halfArea() const
    {
        const float dx = hi[0] - lo[0], dy = hi[1] - lo[1], dz = hi[2] - lo[2];
        return dx < 0.0f ? 0.0f : dx * dy + dy * dz + dz * dx;
    }
};

struct Bin
{
    Box box;
    uint32_t count = 0;
};
using Bins = Bin[kBins];

/// A range of primitive positions with its box and the box of its centres.
struct Range
{
    uint32_t begin = 0, end = 0;
    Box box, centres;
    uint32_t size() const { return end - begin; }
};

/// Where a range is split: positions whose centre falls in a bin up to
/// `lastLeftBin` along `axis` go left.
struct Split
{
    int axis = 0;
    int lastLeftBin = 0;
    float offset = 0.0f, scale = 0.0f;
    Box left, right;

    int binOf(const BvhPrimitive& p) const
    {
        const int bin = int((p.lo[axis] + p.hi[axis] - offset) * scale);
        return std::min(std::max(bin, 0), kBins - 1);
    }
};

class Builder
{
public:
    Builder(BvhPrimitive* primitives, WorkerPool& pool, uint32_t maxLeafSize, uint32_t parallelAbove)
        : mPrimitives(primitives), mPool(pool), mMaxLeaf(std::max<uint32_t>(maxLeafSize, 1)),
          mParallelAbove(parallelAbove)
    {
    }

    /// A subtree left for later: its range and the node it fills.
    struct Deferred
    {
        uint32_t node;
        Range range;
        int depth;
    };

    /// Builds the range into `nodes[index]`; ranges at or below the
    /// parallel size go to `deferred` when it is given.
    void build(std::vector<BvhNode>& nodes, uint32_t index, Range range, int depth, std::vector<Deferred>* deferred)
    {
        for (;;) {
            if (deferred && range.size() <= mParallelAbove) {
                deferred->push_back({index, range, depth});
                return;
            }
            setBox(nodes[index], range.box);
            Split split;
            if (depth >= kBvhMaxDepth || !findSplit(range, deferred != nullptr, split)) {
                nodes[index].first = range.begin;
                nodes[index].count = range.size();
                return;
            }
            Range left, right;
            partition(range, split, left, right);
            const uint32_t child = uint32_t(nodes.size());
            nodes.resize(nodes.size() + 2);
            nodes[index].first = child;
            nodes[index].count = 0;
            build(nodes, child, left, depth + 1, deferred);
            // The right child without recursion keeps the stack shallow.
            index = child + 1;
            range = right;
            ++depth;
        }
    }

private:
    static void setBox(BvhNode& node, const Box& box)
    {
        for (int a = 0; a < 3; ++a) {
            node.lo[a] = box.lo[a];
            node.hi[a] = box.hi[a];
        }
    }

    void binPositions(uint32_t begin, uint32_t end, const Split& split, Bins bins) const
    {
        for (uint32_t i = begin; i < end; ++i) {
            const BvhPrimitive& p = mPrimitives[i];
            Bin& bin = bins[split.binOf(p)];
            ++bin.count;
            bin.box.grow(p.lo, p.hi);
        }
    }

    /// The best split of the range, or false when a leaf is as good (or the
    /// centres coincide and the range is small enough to be one).
    bool findSplit(const Range& range, bool parallel, Split& split) const
    {
        const uint32_t n = range.size();
        if (n <= 1) return false;
        int axis = 0;
        float extent = -1.0f;
        for (int a = 0; a < 3; ++a)
            if (range.centres.hi[a] - range.centres.lo[a] > extent) {
                extent = range.centres.hi[a] - range.centres.lo[a];
                axis = a;
            }
        if (!(extent > 0.0f)) {
            if (n <= mMaxLeaf) return false;
            // Coinciding centres: halve by position to bound the leaves.
            split.axis = -1;
            return true;
        }
        split.axis = axis;
        split.offset = range.centres.lo[axis];
        split.scale = float(kBins) / extent * (1.0f - 1e-6f);

        Bins bins;
        if (parallel && n > kBinChunk) {
            const size_t chunks = (n + kBinChunk - 1) / kBinChunk;
            std::vector<Bin> partial(chunks * kBins);
            mPool.parallelFor(chunks, [&](size_t c) {
                const uint32_t begin = range.begin + uint32_t(c) * kBinChunk;
                binPositions(begin, std::min(begin + kBinChunk, range.end), split, &partial[c * kBins]);
            });
            for (size_t c = 0; c < chunks; ++c)
                for (int b = 0; b < kBins; ++b) {
                    bins[b].count += partial[c * kBins + b].count;
                    bins[b].box.grow(partial[c * kBins + b].box);
                }
        } else {
            binPositions(range.begin, range.end, split, bins);
        }

        // Sweep: the cost of every split between bins, from both sides.
        Box rightBoxes[kBins];
        uint32_t rightCounts[kBins];
        Box box;
        uint32_t count = 0;
        for (int b = kBins - 1; b > 0; --b) {
            box.grow(bins[b].box);
            count += bins[b].count;
            rightBoxes[b] = box;
            rightCounts[b] = count;
        }
        float best = std::numeric_limits<float>::infinity();
        box = Box();
        count = 0;
        for (int b = 0; b < kBins - 1; ++b) {
            box.grow(bins[b].box);
            count += bins[b].count;
            if (count == 0 || rightCounts[b + 1] == 0) continue;
            const float cost = box.halfArea() * float(count) + rightBoxes[b + 1].halfArea() * float(rightCounts[b + 1]);
            if (cost < best) {
                best = cost;
                split.lastLeftBin = b;
                split.left = box;
                split.right = rightBoxes[b + 1];
            }
        }
        const float area = range.box.halfArea();
        if (n <= mMaxLeaf && float(n) * area <= kTraversalCost * area + best) return false;
        return best != std::numeric_limits<float>::infinity();
    }

    void partition(const Range& range, const Split& split, Range& left, Range& right) const
    {
        left.begin = range.begin;
        right.end = range.end;
        if (split.axis < 0) {
            const uint32_t middle = range.begin + range.size() / 2;
            left.end = right.begin = middle;
            for (uint32_t i = range.begin; i < range.end; ++i) {
                Range& side = i < middle ? left : right;
                side.box.grow(mPrimitives[i].lo, mPrimitives[i].hi);
                side.centres.growCentre(mPrimitives[i]);
            }
            return;
        }
        left.box = split.left;
        right.box = split.right;
        uint32_t i = range.begin, j = range.end;
        while (i < j) {
            if (split.binOf(mPrimitives[i]) <= split.lastLeftBin) {
                left.centres.growCentre(mPrimitives[i]);
                ++i;
            } else {
                --j;
                std::swap(mPrimitives[i], mPrimitives[j]);
                right.centres.growCentre(mPrimitives[j]);
            }
        }
        left.end = right.begin = i;
    }

    BvhPrimitive* mPrimitives;
    WorkerPool& mPool;
    uint32_t mMaxLeaf;
    uint32_t mParallelAbove;
};

} // namespace

Bvh buildBvh(std::vector<BvhPrimitive> primitives, WorkerPool& pool, uint32_t maxLeafSize)
{
    Bvh bvh;
    const uint32_t n = uint32_t(primitives.size());
    if (n == 0) return bvh;

    // The root's boxes, reduced over fixed chunks.
    const size_t chunks = (n + kBinChunk - 1) / kBinChunk;
    std::vector<Range> parts(chunks);
    pool.parallelFor(chunks, [&](size_t c) {
        const uint32_t begin = uint32_t(c) * kBinChunk, end = std::min(begin + kBinChunk, n);
        for (uint32_t i = begin; i < end; ++i) {
            parts[c].box.grow(primitives[i].lo, primitives[i].hi);
            parts[c].centres.growCentre(primitives[i]);
        }
    });
    Range root;
    root.end = n;
    for (const Range& part : parts) {
        root.box.grow(part.box);
        root.centres.grow(part.centres);
    }

    // Subtrees of up to 1/64 of the primitives (at least 4096) are built in
    // parallel.
    const uint32_t parallelAbove = std::max<uint32_t>(n / 64, 4096);
    Builder builder(primitives.data(), pool, maxLeafSize, parallelAbove);
    bvh.nodes.reserve(size_t(n) * 2 / std::max<uint32_t>(maxLeafSize, 1) + 1);
    bvh.nodes.resize(1);
    std::vector<Builder::Deferred> deferred;
    builder.build(bvh.nodes, 0, root, 0, n > parallelAbove ? &deferred : nullptr);

    if (!deferred.empty()) {
        std::vector<std::vector<BvhNode>> subtrees(deferred.size());
        pool.parallelFor(deferred.size(), [&](size_t i) {
            subtrees[i].resize(1);
            builder.build(subtrees[i], 0, deferred[i].range, deferred[i].depth, nullptr);
        });
        for (size_t i = 0; i < deferred.size(); ++i) {
            // Local node k > 0 lands at base + k - 1; its root replaces the
            // placeholder.
            const uint32_t base = uint32_t(bvh.nodes.size());
            const std::vector<BvhNode>& local = subtrees[i];
            for (size_t k = 0; k < local.size(); ++k) {
                BvhNode node = local[k];
                if (!node.count) node.first += base - 1;
                if (k == 0) bvh.nodes[deferred[i].node] = node;
                else bvh.nodes.push_back(node);
            }
        }
    }

    bvh.order.resize(n);
    pool.parallelFor(chunks, [&](size_t c) {
        const uint32_t begin = uint32_t(c) * kBinChunk, end = std::min(begin + kBinChunk, n);
        for (uint32_t i = begin; i < end; ++i) bvh.order[i] = primitives[i].id;
    });
    return bvh;
}

} // namespace Quorel::Internal
