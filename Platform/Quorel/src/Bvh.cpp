#include "Bvh.h"

#include "WorkerPool.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

// Binned SAH, top down, into a binary tree that is then collapsed into
// nodes of eight. Ranges of more than the leaf size are split at the best of
// 16 bins (as many as primitives below that) along the axis where their
// primitives' centres spread most; the bins keep the boxes of their
// primitives and of their centres, so a split knows both boxes of both
// children.
//
// A range's primitives lie in one of two buffers. A split copies them into
// the other one in a single pass, the left ones from the range's start and
// the right ones from its end; a leaf copies its primitives back into the
// first buffer, whose order is the tree's.
//
// Parallel work: the large ranges near the root are split level by level,
// a level's ranges in parallel (while a level has fewer ranges than the
// pool has threads, one after another with their binning spread over the
// pool); ranges below a size that depends on the primitive count alone
// are built and collapsed as subtrees in parallel, each into a node list of
// its own, and appended in a fixed order. Every decision is thus
// independent of the number of threads.
//
// Centres are kept doubled (lo + hi) to save a multiplication.

namespace Quorel::Internal {
namespace {

constexpr int kBins = 16;
/// Primitives binned by one task of a parallel binning pass.
constexpr uint32_t kBinChunk = 1u << 16;
/// Ranges binned with two sets of bins in turn from this size on.
constexpr uint32_t kTwoBinSets = 256;

/// A box in four lanes (the fourth is ignored), empty until it grows;
/// plain data, set up by `clear`.
struct Box
{
    float lo[4], hi[4];

    void clear()
    {
        for (int a = 0; a < 4; ++a) {
            lo[a] = std::numeric_limits<float>::infinity();
            hi[a] = -std::numeric_limits<float>::infinity();
        }
    }
    void grow(const float* l, const float* h)
    {
        for (int a = 0; a < 4; ++a) {
            lo[a] = l[a] < lo[a] ? l[a] : lo[a];
            hi[a] = h[a] > hi[a] ? h[a] : hi[a];
        }
    }
    void grow(const Box& b) { grow(b.lo, b.hi); }
    void growCentre(const BvhPrimitive& p)
    {
        float c[4];
        for (int a = 0; a < 4; ++a) c[a] = p.lo[a] + p.hi[a];
        grow(c, c);
    }
    float halfArea() const
    {
        const float dx = hi[0] - lo[0], dy = hi[1] - lo[1], dz = hi[2] - lo[2];
        return dx < 0.0f ? 0.0f : dx * dy + dy * dz + dz * dx;
    }
};

struct Bin
{
    Box box, centres;
    uint32_t count;

    void clear()
    {
        box.clear();
        centres.clear();
        count = 0;
    }
    void add(const BvhPrimitive& p)
    {
        box.grow(p.lo, p.hi);
        centres.growCentre(p);
        ++count;
    }
    void add(const Bin& b)
    {
        box.grow(b.box);
        centres.grow(b.centres);
        count += b.count;
    }
};

/// A range of primitive positions with its box and the box of its centres.
struct Range
{
    uint32_t begin = 0, end = 0;
    Box box, centres;
    int buffer = 0; ///< which buffer holds its primitives
    uint32_t size() const { return end - begin; }
};

/// Where a range is split: positions whose centre falls in a bin up to
/// `lastLeftBin` along `axis` go left; the children's boxes.
struct Split
{
    int axis = 0; ///< -1: halve by position
    int bins = kBins;
    int lastLeftBin = 0;
    float offset = 0.0f, scale = 0.0f;
    Bin left, right;
};

/// The bin of a primitive's centre among `bins`.
inline int binIndex(const BvhPrimitive& p, int axis, float offset, float scale, int bins)
{
    return std::min(std::max(int((p.lo[axis] + p.hi[axis] - offset) * scale), 0), bins - 1);
}

/// A node of the binary tree the build makes.
struct BinaryNode
{
    float lo[3];
    uint32_t first; ///< inner: the left child (the right one follows it); leaf: the first primitive position
    float hi[3];
    uint32_t count; ///< a leaf's primitives; 0 for an inner node
};

void setBox(BinaryNode& node, const Box& box)
{
    for (int a = 0; a < 3; ++a) {
        node.lo[a] = box.lo[a];
        node.hi[a] = box.hi[a];
    }
}

float halfArea(const BinaryNode& node)
{
    const float dx = node.hi[0] - node.lo[0], dy = node.hi[1] - node.lo[1], dz = node.hi[2] - node.lo[2];
    return dx * dy + dy * dz + dz * dx;
}

class Builder
{
public:
    Builder(BvhPrimitive* primitives, BvhPrimitive* scratch, WorkerPool& pool, uint32_t maxLeafSize)
        : mBuffers{primitives, scratch}, mPool(pool), mMaxLeaf(std::max<uint32_t>(maxLeafSize, 1))
    {
    }

    /// Splits the range into two, or leaves it a leaf (false), its
    /// primitives then back in the first buffer. `parallel` spreads its
    /// binning over the pool.
    bool split(const Range& range, int depth, bool parallel, Range& left, Range& right) const
    {
        Split split;
        if (depth < kBvhMaxDepth && findSplit(range, parallel, split)) {
            partition(range, split, left, right);
            return true;
        }
        if (range.buffer)
            std::memcpy(mBuffers[0] + range.begin, mBuffers[1] + range.begin, range.size() * sizeof(BvhPrimitive));
        return false;
    }

    /// Builds the subtree of the range into `nodes[index]`, on this thread.
    void build(std::vector<BinaryNode>& nodes, uint32_t index, Range range, int depth) const
    {
        for (;;) {
            setBox(nodes[index], range.box);
            Range left, right;
            if (!split(range, depth, false, left, right)) {
                nodes[index].first = range.begin;
                nodes[index].count = range.size();
                return;
            }
            const uint32_t child = uint32_t(nodes.size());
            nodes[index].first = child;
            nodes[index].count = 0;
            nodes.resize(nodes.size() + 2);
            build(nodes, child, left, depth + 1);
            // The right child without recursion keeps the stack shallow.
            index = child + 1;
            range = right;
            ++depth;
        }
    }

private:
    /// Adds the positions' primitives to `bins` (split.bins of them).
    void binPositions(const BvhPrimitive* primitives, uint32_t begin, uint32_t end, const Split& split,
                      Bin* bins) const
    {
        // Local copies, which the bins' stores cannot alias.
        const int axis = split.axis, count = split.bins;
        const float offset = split.offset, scale = split.scale;
        if (end - begin < kTwoBinSets) {
            for (uint32_t i = begin; i < end; ++i)
                bins[binIndex(primitives[i], axis, offset, scale, count)].add(primitives[i]);
            return;
        }
        // Neighbours often share a bin: with one set they would wait for
        // each other's stores.
        Bin sets[2][kBins];
        for (auto& set : sets)
            for (int b = 0; b < count; ++b) set[b].clear();
        for (uint32_t i = begin; i < end; ++i)
            sets[i & 1][binIndex(primitives[i], axis, offset, scale, count)].add(primitives[i]);
        for (int b = 0; b < count; ++b) {
            bins[b].add(sets[0][b]);
            bins[b].add(sets[1][b]);
        }
    }

    /// The best split of the range; false for a range of up to the leaf
    /// size.
    bool findSplit(const Range& range, bool parallel, Split& split) const
    {
        const uint32_t n = range.size();
        if (n <= mMaxLeaf) return false;
        int axis = 0;
        float extent = -1.0f;
        for (int a = 0; a < 3; ++a)
            if (range.centres.hi[a] - range.centres.lo[a] > extent) {
                extent = range.centres.hi[a] - range.centres.lo[a];
                axis = a;
            }
        if (!(extent > 0.0f)) {
            // Coinciding centres: halve by position to bound the leaves.
            split.axis = -1;
            return true;
        }
        const int count = int(std::min<uint32_t>(kBins, n));
        split.axis = axis;
        split.bins = count;
        split.offset = range.centres.lo[axis];
        split.scale = float(count) / extent * (1.0f - 1e-6f);

        Bin bins[kBins];
        for (int b = 0; b < count; ++b) bins[b].clear();
        const BvhPrimitive* primitives = mBuffers[range.buffer];
        if (parallel && n > kBinChunk) {
            const size_t chunks = (n + kBinChunk - 1) / kBinChunk;
            std::vector<Bin> partial(chunks * kBins);
            for (Bin& bin : partial) bin.clear();
            mPool.parallelFor(chunks, [&](size_t c) {
                const uint32_t begin = range.begin + uint32_t(c) * kBinChunk;
                binPositions(primitives, begin, std::min(begin + kBinChunk, range.end), split, &partial[c * kBins]);
            });
            for (size_t c = 0; c < chunks; ++c)
                for (int b = 0; b < count; ++b) bins[b].add(partial[c * kBins + b]);
        } else {
            binPositions(primitives, range.begin, range.end, split, bins);
        }

        // Sweep: the cost of every split between bins, from both sides.
        Bin right[kBins];
        Bin side;
        side.clear();
        for (int b = count - 1; b > 0; --b) {
            side.add(bins[b]);
            right[b] = side;
        }
        float best = std::numeric_limits<float>::infinity();
        side.clear();
        for (int b = 0; b < count - 1; ++b) {
            side.add(bins[b]);
            if (side.count == 0 || right[b + 1].count == 0) continue;
            const float cost =
                side.box.halfArea() * float(side.count) + right[b + 1].box.halfArea() * float(right[b + 1].count);
            if (cost < best) {
                best = cost;
                split.lastLeftBin = b;
                split.left = side;
                split.right = right[b + 1];
            }
        }
        return best != std::numeric_limits<float>::infinity();
    }

    void partition(const Range& range, const Split& split, Range& left, Range& right) const
    {
        left.begin = range.begin;
        right.end = range.end;
        if (split.axis < 0) {
            const uint32_t middle = range.begin + range.size() / 2;
            left.end = right.begin = middle;
            left.buffer = right.buffer = range.buffer;
            Bin halves[2];
            halves[0].clear();
            halves[1].clear();
            const BvhPrimitive* primitives = mBuffers[range.buffer];
            for (uint32_t i = range.begin; i < range.end; ++i) halves[i < middle ? 0 : 1].add(primitives[i]);
            left.box = halves[0].box;
            left.centres = halves[0].centres;
            right.box = halves[1].box;
            right.centres = halves[1].centres;
            return;
        }
        const int axis = split.axis, last = split.lastLeftBin, bins = split.bins;
        const float offset = split.offset, scale = split.scale;
        const BvhPrimitive* from = mBuffers[range.buffer];
        BvhPrimitive* to = mBuffers[1 - range.buffer];
        uint32_t l = range.begin, r = range.end;
        for (uint32_t i = range.begin; i < range.end; ++i) {
            const BvhPrimitive& p = from[i];
            const bool goesLeft = binIndex(p, axis, offset, scale, bins) <= last;
            to[goesLeft ? l : r - 1] = p;
            l += goesLeft;
            r -= !goesLeft;
        }
        left.end = right.begin = l;
        left.buffer = right.buffer = 1 - range.buffer;
        left.box = split.left.box;
        left.centres = split.left.centres;
        right.box = split.right.box;
        right.centres = split.right.centres;
    }

    BvhPrimitive* mBuffers[2];
    WorkerPool& mPool;
    uint32_t mMaxLeaf;
};

/// A range and the binary node it fills.
struct Task
{
    uint32_t node;
    Range range;
    int depth;
};

/// Collapses binary trees into nodes of `kBvhWidth`: each node takes the
/// children of a binary node and keeps opening the largest inner one among
/// them until it has that many.
class Collapser
{
public:
    /// `external(i)` tells the binary nodes that stand for a tree collapsed
    /// elsewhere; their slots are listed in `links` for the caller to fill.
    Collapser(const std::vector<BinaryNode>& binary, std::vector<BvhNode>& out, std::vector<bool> external = {})
        : mBinary(binary), mOut(out), mExternal(std::move(external))
    {
    }

    struct Link
    {
        uint32_t node;
        int slot;
        uint32_t binary;
    };
    std::vector<Link> links;

    /// The node made of binary node `index` (a leaf gets a node of its own).
    uint32_t collapse(uint32_t index)
    {
        uint32_t slots[kBvhWidth] = {index};
        int used = 1;
        if (opens(index)) {
            slots[0] = mBinary[index].first;
            slots[1] = mBinary[index].first + 1;
            used = 2;
        }
        while (used < kBvhWidth) {
            int largest = -1;
            for (int s = 0; s < used; ++s)
                if (opens(slots[s]) && (largest < 0 || halfArea(mBinary[slots[s]]) > halfArea(mBinary[slots[largest]])))
                    largest = s;
            if (largest < 0) break;
            const uint32_t opened = slots[largest];
            slots[largest] = mBinary[opened].first;
            slots[used++] = mBinary[opened].first + 1;
        }
        const uint32_t at = uint32_t(mOut.size());
        mOut.emplace_back();
        for (int s = 0; s < kBvhWidth; ++s) {
            BvhNode& node = mOut[at];
            if (s >= used) {
                for (int a = 0; a < 3; ++a) {
                    node.lo[a][s] = std::numeric_limits<float>::infinity();
                    node.hi[a][s] = -std::numeric_limits<float>::infinity();
                }
                node.child[s] = 0;
                node.count[s] = BvhNode::kNone;
                continue;
            }
            const BinaryNode& b = mBinary[slots[s]];
            for (int a = 0; a < 3; ++a) {
                node.lo[a][s] = b.lo[a];
                node.hi[a][s] = b.hi[a];
            }
            node.count[s] = b.count;
            node.child[s] = b.first;
            if (b.count) continue;
            if (isExternal(slots[s])) {
                links.push_back({at, s, slots[s]});
                continue;
            }
            const uint32_t child = collapse(slots[s]);
            mOut[at].child[s] = child;
        }
        return at;
    }

private:
    bool isExternal(uint32_t index) const { return index < mExternal.size() && mExternal[index]; }
    bool opens(uint32_t index) const { return mBinary[index].count == 0 && !isExternal(index); }

    const std::vector<BinaryNode>& mBinary;
    std::vector<BvhNode>& mOut;
    std::vector<bool> mExternal;
};

} // namespace

Bvh buildBvh(BvhPrimitive* primitives, uint32_t n, WorkerPool& pool, uint32_t maxLeafSize)
{
    Bvh bvh;
    if (n == 0) return bvh;

    // The root's boxes, reduced over fixed chunks.
    const size_t chunks = (n + kBinChunk - 1) / kBinChunk;
    std::vector<Bin> parts(chunks);
    pool.parallelFor(chunks, [&](size_t c) {
        parts[c].clear();
        const uint32_t begin = uint32_t(c) * kBinChunk, end = std::min(begin + kBinChunk, n);
        for (uint32_t i = begin; i < end; ++i) parts[c].add(primitives[i]);
    });
    Bin all;
    all.clear();
    for (const Bin& part : parts) all.add(part);
    Range root;
    root.end = n;
    root.box = all.box;
    root.centres = all.centres;
    bvh.bounds.lo = Vec3f(all.box.lo[0], all.box.lo[1], all.box.lo[2]);
    bvh.bounds.hi = Vec3f(all.box.hi[0], all.box.hi[1], all.box.hi[2]);

    std::unique_ptr<BvhPrimitive[]> scratch(new BvhPrimitive[n]);
    const Builder builder(primitives, scratch.get(), pool, maxLeafSize);

    // Ranges of up to 1/64 of the primitives (at least 4096) become subtrees
    // of their own; the ranges above them are split level by level.
    const uint32_t subtreeSize = std::max<uint32_t>(n / 64, 4096);
    std::vector<BinaryNode> top(1);
    std::vector<Task> level, subtrees;
    (n > subtreeSize ? level : subtrees).push_back({0, root, 0});
    while (!level.empty()) {
        struct Halves
        {
            bool split = false;
            Range left, right;
        };
        std::vector<Halves> halves(level.size());
        const auto splitOne = [&](size_t i, bool parallel) {
            halves[i].split = builder.split(level[i].range, level[i].depth, parallel, halves[i].left, halves[i].right);
        };
        if (level.size() < pool.threads())
            for (size_t i = 0; i < level.size(); ++i) splitOne(i, true);
        else
            pool.parallelFor(level.size(), [&](size_t i) { splitOne(i, false); });
        std::vector<Task> next;
        for (size_t i = 0; i < level.size(); ++i) {
            setBox(top[level[i].node], level[i].range.box);
            top[level[i].node].first = level[i].range.begin;
            top[level[i].node].count = level[i].range.size();
            if (!halves[i].split) continue;
            const uint32_t child = uint32_t(top.size());
            top[level[i].node].first = child;
            top[level[i].node].count = 0;
            top.resize(top.size() + 2);
            for (const Range* half : {&halves[i].left, &halves[i].right}) {
                const Task task{uint32_t(child + (half == &halves[i].right)), *half, level[i].depth + 1};
                setBox(top[task.node], half->box);
                (half->size() > subtreeSize ? next : subtrees).push_back(task);
            }
        }
        level = std::move(next);
    }

    // Each subtree is built and collapsed on its own.
    std::vector<std::vector<BvhNode>> collapsed(subtrees.size());
    pool.parallelFor(subtrees.size(), [&](size_t i) {
        std::vector<BinaryNode> binary;
        binary.reserve(size_t(subtrees[i].range.size()) * 2);
        binary.resize(1);
        builder.build(binary, 0, subtrees[i].range, subtrees[i].depth);
        collapsed[i].reserve(binary.size() / 3 + 1);
        Collapser(binary, collapsed[i]).collapse(0);
    });
    if (subtrees.size() == 1 && subtrees[0].node == 0 && top.size() == 1) {
        bvh.nodes = std::move(collapsed[0]);
    } else {
        // The top levels, with the subtrees' roots as slots to fill.
        std::vector<bool> external(top.size(), false);
        std::vector<size_t> subtreeOf(top.size(), 0);
        for (size_t i = 0; i < subtrees.size(); ++i) {
            external[subtrees[i].node] = true;
            subtreeOf[subtrees[i].node] = i;
        }
        Collapser collapser(top, bvh.nodes, std::move(external));
        collapser.collapse(0);
        std::vector<size_t> bases(subtrees.size());
        size_t total = bvh.nodes.size();
        for (size_t i = 0; i < subtrees.size(); ++i) {
            bases[i] = total;
            total += collapsed[i].size();
        }
        for (const Collapser::Link& link : collapser.links)
            bvh.nodes[link.node].child[link.slot] = uint32_t(bases[subtreeOf[link.binary]]);
        bvh.nodes.resize(total);
        pool.parallelFor(subtrees.size(), [&](size_t i) {
            const uint32_t shift = uint32_t(bases[i]);
            for (size_t k = 0; k < collapsed[i].size(); ++k) {
                BvhNode node = collapsed[i][k];
                for (int s = 0; s < kBvhWidth; ++s)
                    if (node.count[s] == 0) node.child[s] += shift;
                bvh.nodes[bases[i] + k] = node;
            }
        });
    }

    bvh.order.resize(n);
    pool.parallelFor(chunks, [&](size_t c) {
        const uint32_t begin = uint32_t(c) * kBinChunk, end = std::min(begin + kBinChunk, n);
        for (uint32_t i = begin; i < end; ++i) bvh.order[i] = primitives[i].id();
    });
    return bvh;
}

} // namespace Quorel::Internal
