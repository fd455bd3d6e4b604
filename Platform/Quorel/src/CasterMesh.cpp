/*
 * Turns a mesh's polygon arrays into triangles under a BVH, then answers ray and surface queries
 * on them. The first prepare call fans the faces into triangles in parallel, builds the tree over
 * their boxes and sorts the triangles into leaf order. A hit from intersect holds an index into
 * that sorted array, and the other queries go back from it to the face, its corners and their
 * attribute values. Queries take no lock, so they are valid only once prepare has returned.
 */
#include "CasterMesh.h"

#include "WorkerPool.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Quorel::Internal {
namespace {

/// Faces triangulated by one task.
constexpr size_t kFaceChunk = 1u << 14;
/// Triangles boxed or reordered by one task.
constexpr size_t kTriangleChunk = 1u << 16;
constexpr uint32_t kMaxLeafTriangles = 4;

size_t chunksOf(size_t count, size_t chunk)
{
    // Rounds up, so a partial last chunk gets its own task: 16385 faces in chunks of 16384 make 2,
    // and no faces make 0.
    return (count + chunk - 1) / chunk;
}

/// What one task of the triangulation made and left out.
struct FaceChunk
{
    size_t firstFace = 0, endFace = 0;
    // The sum of the vertex counts of all earlier faces, which lets a task start here without
    // walking them.
    size_t firstCorner = 0;
    std::vector<Triangle> triangles;
    size_t badFaces = 0;
    size_t nonFinite = 0;
};

} // namespace

CasterMesh::CasterMesh(MeshArrays arrays) : mArrays(std::move(arrays)) {}

std::string CasterMesh::prepare(WorkerPool& pool) const
{
    // Pairs with the release store at the end: a thread that reads true here also sees the
    // finished triangles, tree and bounds.
    if (mPrepared.load(std::memory_order_acquire)) return {};
    std::lock_guard<std::mutex> lock(mPrepareMutex);
    // A thread that waited for the lock finds the work done. The mutex already orders the memory,
    // so a relaxed load is enough.
    if (mPrepared.load(std::memory_order_relaxed)) return {};
    std::string problems;
    triangulate(pool, problems);

    const size_t count = mTriangleCount;
    // Arrays left uninitialised: the parallel loops fill them.
    std::unique_ptr<BvhPrimitive[]> primitives(new BvhPrimitive[count]);
    pool.parallelFor(chunksOf(count, kTriangleChunk), [&](size_t c) {
        const size_t end = std::min(count, (c + 1) * kTriangleChunk);
        for (size_t i = c * kTriangleChunk; i < end; ++i) {
            Aabb box;
            for (uint32_t v : mTriangles[i].vertex) box.grow(mArrays.vertices[v]);
            primitives[i] = BvhPrimitive::of(box, uint32_t(i));
        }
    });
    mBvh = buildBvh(primitives.get(), uint32_t(count), pool, kMaxLeafTriangles);
    // Freed before the second triangle array is allocated, to keep the peak memory down.
    primitives.reset();

    // The triangles follow the leaves, so a leaf names them directly.
    std::unique_ptr<Triangle[]> ordered(new Triangle[count]);
    pool.parallelFor(chunksOf(count, kTriangleChunk), [&](size_t c) {
        const size_t end = std::min(count, (c + 1) * kTriangleChunk);
        // An order of {2, 0, 1} puts the old triangle 2 first. Tasks write separate ranges, so
        // they need no lock.
        for (size_t i = c * kTriangleChunk; i < end; ++i) ordered[i] = mTriangles[mBvh.order[i]];
    });
    mTriangles = std::move(ordered);
    // Assigning a new vector gives the memory back, which clear() would not.
    mBvh.order = std::vector<uint32_t>();
    mBounds = mBvh.bounds;
    // Must stay the last write: from here on other threads read the members without the lock.
    mPrepared.store(true, std::memory_order_release);
    return problems;
}

void CasterMesh::triangulate(WorkerPool& pool, std::string& problems) const
{
    const std::vector<int32_t>& counts = mArrays.verticesPerPoly;
    const std::vector<int32_t>& indices = mArrays.polyVertexIndices;
    const bool indexed = !indices.empty();
    const size_t vertexCount = mArrays.vertices.size();
    const size_t cornerLimit = indexed ? indices.size() : vertexCount;

    // Where each task's faces begin; the walk ends at a count that is
    // negative or runs past the corners.
    std::vector<FaceChunk> chunks(chunksOf(counts.size(), kFaceChunk));
    size_t corner = 0, faces = counts.size();
    for (size_t f = 0; f < counts.size(); ++f) {
        if (f % kFaceChunk == 0) {
            chunks[f / kFaceChunk].firstFace = f;
            chunks[f / kFaceChunk].firstCorner = corner;
        }
        // Compares with the corners left, so the sum cannot overflow. With counts {4, 4, 3} and 10
        // corners, the third face needs 3 where 2 remain, and the walk ends with 2 faces. Later
        // faces go too, since their first corner depends on this count.
        if (counts[f] < 0 || size_t(counts[f]) > cornerLimit - corner) {
            faces = f;
            break;
        }
        corner += size_t(counts[f]);
    }
    // Interpolate compares this with the number of values to recognise data given per corner.
    mCorners = corner;
    // Drops the chunks the walk never reached, whose first face and corner were not set.
    chunks.resize(chunksOf(faces, kFaceChunk));
    for (FaceChunk& chunk : chunks) chunk.endFace = std::min(faces, chunk.firstFace + kFaceChunk);

    const auto vertexAt = [&](size_t c) -> int64_t { return indexed ? int64_t(indices[c]) : int64_t(c); };
    pool.parallelFor(chunks.size(), [&](size_t i) {
        FaceChunk& chunk = chunks[i];
        size_t first = chunk.firstCorner;
        // The corner advances before the face does, because it needs the current face's count.
        // Being in the loop header, it also runs on continue, so a rejected face still uses up its
        // corners.
        for (size_t f = chunk.firstFace; f < chunk.endFace; first += size_t(counts[f]), ++f) {
            const size_t n = size_t(counts[f]);
            bool inRange = n >= 3;
            for (size_t k = 0; inRange && k < n; ++k) {
                const int64_t v = vertexAt(first + k);
                inRange = v >= 0 && size_t(v) < vertexCount;
            }
            if (!inRange) {
                ++chunk.badFaces;
                continue;
            }
            // A quad gives corners (0, 1, 2) and (0, 2, 3), with fan 0 and 1.
            for (size_t j = 0; j + 2 < n; ++j) {
                Triangle t{{uint32_t(vertexAt(first)), uint32_t(vertexAt(first + j + 1)),
                            uint32_t(vertexAt(first + j + 2))},
                           uint32_t(f), uint32_t(first), uint32_t(j)};
                const Vec3f& a = mArrays.vertices[t.vertex[0]];
                const Vec3f& b = mArrays.vertices[t.vertex[1]];
                const Vec3f& c = mArrays.vertices[t.vertex[2]];
                // Tested before the area, since a NaN normal would fail that test and the triangle
                // would go uncounted.
                if (!isFinite(a) || !isFinite(b) || !isFinite(c)) {
                    ++chunk.nonFinite;
                    continue;
                }
                const Vec3f normal = cross(b - a, c - a);
                // Collinear or repeated corners give a zero normal and are dropped without a
                // report. The negated comparison also catches NaN.
                if (!(dot(normal, normal) > 0.0f)) continue;
                chunk.triangles.push_back(t);
            }
        }
    });

    // Faces behind the point where the walk ended count as bad from the start.
    size_t total = 0, badFaces = counts.size() - faces, nonFinite = 0;
    std::vector<size_t> offsets;
    for (const FaceChunk& chunk : chunks) {
        // Running sums place each chunk's output: sizes 5, 0 and 3 give offsets 0, 5 and 5.
        // Triangles thus stay in face order, however the tasks were scheduled.
        offsets.push_back(total);
        total += chunk.triangles.size();
        badFaces += chunk.badFaces;
        nonFinite += chunk.nonFinite;
    }
    mTriangles.reset(new Triangle[total]);
    mTriangleCount = total;
    pool.parallelFor(chunks.size(), [&](size_t i) {
        std::copy(chunks[i].triangles.begin(), chunks[i].triangles.end(), mTriangles.get() + offsets[i]);
    });
    if (badFaces || nonFinite)
        problems = "Mesh \"" + mArrays.name + "\": left out " + std::to_string(badFaces) +
                   " faces with fewer than 3 corners or a corner out of range and " + std::to_string(nonFinite) +
                   " triangles with a vertex that is not finite";
}

bool CasterMesh::intersect(const Ray& ray, float& tmax, MeshHit& hit) const
{
    bool found = false;
    const TriangleRay sheared(ray);
    traverseBvh(mBvh, ray, tmax, [&](uint32_t first, uint32_t count) {
        for (uint32_t i = first; i < first + count; ++i) {
            const Triangle& tri = mTriangles[i];
            float t, u, v;
            if (intersectTriangle(sheared, mArrays.vertices[tri.vertex[0]], mArrays.vertices[tri.vertex[1]],
                                  mArrays.vertices[tri.vertex[2]], tmax, t, u, v)) {
                // Each hit shortens the span for the tests that follow, so the last one recorded
                // is the nearest. Between equal parameters the first one tested stays.
                tmax = t;
                hit = {i, u, v};
                found = true;
            }
        }
    });
    return found;
}

Vec3f CasterMesh::faceNormal(const MeshHit& hit) const
{
    const Triangle& tri = mTriangles[hit.triangle];
    const Vec3f& a = mArrays.vertices[tri.vertex[0]];
    // The direction follows the order of the corners, and the length is twice the triangle's area.
    return cross(mArrays.vertices[tri.vertex[1]] - a, mArrays.vertices[tri.vertex[2]] - a);
}

bool CasterMesh::interpolate(const CornerValues& source, const MeshHit& hit, Vec3f& out) const
{
    const std::vector<Vec3f>& values = source.values;
    if (values.empty()) return false;
    const Triangle& tri = mTriangles[hit.triangle];
    // Corners are counted over the whole mesh: first corner 8 with fan 1 gives 8, 10 and 11.
    const size_t corners[3] = {tri.firstCorner, tri.firstCorner + tri.fan + 1, tri.firstCorner + tri.fan + 2};
    const float weights[3] = {1.0f - hit.u - hit.v, hit.u, hit.v};
    Vec3f sum;
    for (int k = 0; k < 3; ++k) {
        int64_t at;
        // An index list takes precedence, and a corner beyond its end becomes -1, rejected below.
        // Without one, the per-corner count is tried before the per-vertex count, so per corner
        // wins when the two are equal.
        if (!source.indices.empty())
            at = corners[k] < source.indices.size() ? int64_t(source.indices[corners[k]]) : -1;
        else if (values.size() == mCorners)
            at = int64_t(corners[k]);
        else if (values.size() == mArrays.vertices.size())
            at = int64_t(tri.vertex[k]);
        else
            return false;
        if (at < 0 || size_t(at) >= values.size()) return false;
        sum += values[size_t(at)] * weights[k];
    }
    out = sum;
    // The output is already written here, even when not finite, so callers must go by the return
    // value.
    return isFinite(out);
}

bool CasterMesh::vertexNormal(const MeshHit& hit, Vec3f& out) const
{
    // Opposed corner normals can cancel to zero, which counts as having none. The result is not
    // unit length.
    return interpolate(mArrays.normals, hit, out) && dot(out, out) > 0.0f;
}

bool CasterMesh::uvw(const MeshHit& hit, Vec3f& out) const
{
    return interpolate(mArrays.uvws, hit, out);
}

int CasterMesh::colourAttribute(const std::string& name) const
{
    // The first of several attributes with the same name wins.
    for (size_t i = 0; i < mArrays.colours.size(); ++i)
        if (mArrays.colours[i].name == name) return int(i);
    return -1;
}

bool CasterMesh::colour(int attribute, const MeshHit& hit, Vec3f& out) const
{
    // Accepts the -1 of a failed name lookup and returns false for it.
    return attribute >= 0 && size_t(attribute) < mArrays.colours.size() &&
           interpolate(mArrays.colours[size_t(attribute)].colours, hit, out);
}

int32_t CasterMesh::materialSlot(const MeshHit& hit) const
{
    const std::vector<int32_t>& slots = mArrays.polyMaterialIndices;
    const uint32_t face = mTriangles[hit.triangle].face;
    return face < slots.size() ? slots[face] : 0;
}

} // namespace Quorel::Internal
