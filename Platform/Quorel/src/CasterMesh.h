#pragma once

#include "Bvh.h"
#include "CasterMath.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// A polygon mesh as the ray caster draws it. A commit copies the mesh node's
// arrays into `MeshArrays`; the render threads triangulate them and build
// the mesh's BVH the first time a render needs it (`prepare`). The prepared
// mesh is immutable and shared by every instance and every later snapshot
// until the node's attributes change, so each placement, scatter and
// camera-only commit reuses it.

namespace Quorel::Internal {

class WorkerPool;

/// Values given per face corner: through an index per corner, one per
/// corner, or one per vertex (told apart by the counts).
struct CornerValues
{
    std::vector<Vec3f> values;
    std::vector<int32_t> indices;
};

/// A named colour attribute of the mesh (its colour slot).
struct ColourAttribute
{
    std::string name;
    CornerValues colours;
};

/// The mesh node's attributes, as a commit copied them.
struct MeshArrays
{
    std::string name;                      ///< the node's name, for diagnostics
    std::vector<Vec3f> vertices;           ///< A_VERTICES
    std::vector<int32_t> verticesPerPoly;  ///< A_VERTICES_PER_POLY
    std::vector<int32_t> polyVertexIndices; ///< A_POLY_VERTEX_INDICES; empty: corner i is vertex i
    CornerValues normals;                  ///< A_NORMALS, A_POLY_NORMAL_INDICES
    std::vector<ColourAttribute> colours;  ///< A_COLOR_ATTRIBUTE_NAME1 and its values
};

/// One triangle of a fan: the vertices and where its corners are.
struct Triangle
{
    uint32_t vertex[3];
    uint32_t face;
    uint32_t firstCorner; ///< the face's first corner
    uint32_t fan;         ///< corners firstCorner, firstCorner + fan + 1, firstCorner + fan + 2
};

/// Where a ray met a mesh: the triangle and the barycentric weights of its
/// second and third corners.
struct MeshHit
{
    uint32_t triangle = 0;
    float u = 0.0f, v = 0.0f;
};

/// The caster's ray-triangle test (two-sided): the parameter and the
/// weights of `b` and `c` of a hit strictly inside (tmin, tmax).
inline bool intersectTriangle(const Ray& ray, const Vec3f& a, const Vec3f& b, const Vec3f& c, float tmax, float& t,
                              float& u, float& v)
{
    const Vec3f e1 = b - a, e2 = c - a;
    const Vec3f p = cross(ray.direction, e2);
    const float det = dot(e1, p);
    if (det == 0.0f) return false;
    const float inverse = 1.0f / det;
    const Vec3f s = ray.origin - a;
    u = dot(s, p) * inverse;
    if (!(u >= 0.0f && u <= 1.0f)) return false;
    const Vec3f q = cross(s, e1);
    v = dot(ray.direction, q) * inverse;
    if (!(v >= 0.0f && u + v <= 1.0f)) return false;
    t = dot(e2, q) * inverse;
    return t > ray.tmin && t < tmax;
}

class CasterMesh final
{
public:
    explicit CasterMesh(MeshArrays arrays);
    CasterMesh(const CasterMesh&) = delete;
    CasterMesh& operator=(const CasterMesh&) = delete;

    /// Triangulates the faces (fans) and builds the BVH, once: later calls,
    /// from any thread, return at once. Faces with fewer than 3 corners or
    /// a corner out of range, zero-area triangles and triangles with a
    /// vertex that is not finite are left out. Returns a description of the
    /// bad input it left out, from the call that prepared, else "".
    std::string prepare(WorkerPool& pool) const;

    /// Faces of the mesh node, before any is left out.
    size_t faceCount() const { return mArrays.verticesPerPoly.size(); }

    /// Everything below: only once prepared.

    /// The box of the drawn triangles (empty without any).
    const Aabb& bounds() const { return mBounds; }
    size_t triangleCount() const { return mTriangles.size(); }

    /// The nearest hit along `ray` (in mesh space) before `tmax`, which it
    /// lowers to the hit's parameter.
    bool intersect(const Ray& ray, float& tmax, MeshHit& hit) const;

    /// The triangle's face normal (not unit length), in mesh space.
    Vec3f faceNormal(const MeshHit& hit) const;
    /// The interpolated vertex normal; false when the mesh has none there.
    bool vertexNormal(const MeshHit& hit, Vec3f& out) const;
    /// The index of the colour attribute called `name`, or -1.
    int colourAttribute(const std::string& name) const;
    /// The colour attribute's interpolated value; false where it has none.
    bool colour(int attribute, const MeshHit& hit, Vec3f& out) const;

private:
    void triangulate(WorkerPool& pool, std::string& problems) const;
    bool interpolate(const CornerValues& values, const MeshHit& hit, Vec3f& out) const;

    MeshArrays mArrays;

    // Written once by `prepare` under `mPrepareMutex`, read-only after.
    mutable std::mutex mPrepareMutex;
    mutable std::atomic<bool> mPrepared{false};
    mutable std::vector<Triangle> mTriangles; ///< in the BVH's leaf order
    mutable Bvh mBvh;                         ///< its `order` is dropped once the triangles follow it
    mutable Aabb mBounds;
    mutable size_t mCorners = 0; ///< corners the faces walk
};

} // namespace Quorel::Internal
