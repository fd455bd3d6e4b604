#pragma once

#include "Bvh.h"
#include "CasterMath.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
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
    CornerValues uvws;                     ///< A_UVWS, A_POLY_UVW_INDICES
    std::vector<ColourAttribute> colours;  ///< A_COLOR_ATTRIBUTE_NAME1 and its values
    std::vector<int32_t> polyMaterialIndices; ///< A_POLY_MATERIAL_INDICES: each face's material slot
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

/// A ray as the caster's triangle test takes it: sheared so that it runs
/// along its own Z axis. Each vertex then lands at the same place in every
/// triangle that shares it, and two triangles sharing an edge compute the
/// same edge function for it, so no ray passes between them (watertight).
struct TriangleRay
{
    __attribute__((always_inline)) explicit TriangleRay(const Ray& ray) : origin(ray.origin), tmin(ray.tmin)
    {
        const Vec3f& d = ray.direction;
        const float ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
        const int kz = ax > ay ? (ax > az ? 0 : 2) : (ay > az ? 1 : 2);
        // The other two in turn, swapped when the main axis points backwards
        // so that the triangles keep their winding.
        int kx = kz == 2 ? 0 : kz + 1, ky = kx == 2 ? 0 : kx + 1;
        if (d[kz] < 0.0f) std::swap(kx, ky);
        const float sx = -d[kx] / d[kz], sy = -d[ky] / d[kz], sz = 1.0f / d[kz];
        rowX = Vec3f(kx == 0 ? 1.0f : kz == 0 ? sx : 0.0f, kx == 1 ? 1.0f : kz == 1 ? sx : 0.0f,
                     kx == 2 ? 1.0f : kz == 2 ? sx : 0.0f);
        rowY = Vec3f(ky == 0 ? 1.0f : kz == 0 ? sy : 0.0f, ky == 1 ? 1.0f : kz == 1 ? sy : 0.0f,
                     ky == 2 ? 1.0f : kz == 2 ? sy : 0.0f);
        rowZ = Vec3f(kz == 0 ? sz : 0.0f, kz == 1 ? sz : 0.0f, kz == 2 ? sz : 0.0f);
    }

    Vec3f origin;
    /// The sheared frame's axes as rows: a point's sheared coordinates are
    /// its dot products with them.
    Vec3f rowX, rowY, rowZ;
    float tmin = 0.0f;
};

/// The caster's ray-triangle test (two-sided): the parameter and the
/// weights of `b` and `c` of a hit strictly inside (tmin, tmax).
// Inlined at every use: it is the inner loop of every ray.
__attribute__((always_inline)) inline bool intersectTriangle(const TriangleRay& ray, const Vec3f& a, const Vec3f& b,
                                                             const Vec3f& c, float tmax, float& t, float& u, float& v)
{
    const Vec3f A = a - ray.origin, B = b - ray.origin, C = c - ray.origin;
    const float ax = dot(A, ray.rowX), ay = dot(A, ray.rowY);
    const float bx = dot(B, ray.rowX), by = dot(B, ray.rowY);
    const float cx = dot(C, ray.rowX), cy = dot(C, ray.rowY);
    float e0 = cx * by - cy * bx; // the weight of a
    float e1 = ax * cy - ay * cx; // of b
    float e2 = bx * ay - by * ax; // of c
    // An edge through the ray: decided in double precision, as the
    // neighbour sharing the edge decides it.
    if (e0 == 0.0f || e1 == 0.0f || e2 == 0.0f) {
        e0 = float(double(cx) * double(by) - double(cy) * double(bx));
        e1 = float(double(ax) * double(cy) - double(ay) * double(cx));
        e2 = float(double(bx) * double(ay) - double(by) * double(ax));
    }
    if ((e0 < 0.0f || e1 < 0.0f || e2 < 0.0f) && (e0 > 0.0f || e1 > 0.0f || e2 > 0.0f)) return false;
    const float det = e0 + e1 + e2;
    if (det == 0.0f) return false;
    const float inverse = 1.0f / det;
    t = (e0 * dot(A, ray.rowZ) + e1 * dot(B, ray.rowZ) + e2 * dot(C, ray.rowZ)) * inverse;
    if (!(t > ray.tmin && t < tmax)) return false;
    u = e1 * inverse;
    v = e2 * inverse;
    return true;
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
    size_t triangleCount() const { return mTriangleCount; }

    /// The nearest hit along `ray` (in mesh space) before `tmax`, which it
    /// lowers to the hit's parameter.
    bool intersect(const Ray& ray, float& tmax, MeshHit& hit) const;

    /// The triangle's face normal (not unit length), in mesh space.
    Vec3f faceNormal(const MeshHit& hit) const;
    /// The interpolated vertex normal; false when the mesh has none there.
    bool vertexNormal(const MeshHit& hit, Vec3f& out) const;
    /// The interpolated texture coordinates; false where the mesh has none.
    bool uvw(const MeshHit& hit, Vec3f& out) const;
    /// The index of the colour attribute called `name`, or -1.
    int colourAttribute(const std::string& name) const;
    /// The colour attribute's interpolated value; false where it has none.
    bool colour(int attribute, const MeshHit& hit, Vec3f& out) const;
    /// The material slot of the face hit: its A_POLY_MATERIAL_INDICES entry,
    /// slot 0 for a face without one.
    int32_t materialSlot(const MeshHit& hit) const;

private:
    void triangulate(WorkerPool& pool, std::string& problems) const;
    bool interpolate(const CornerValues& values, const MeshHit& hit, Vec3f& out) const;

    MeshArrays mArrays;

    // Written once by `prepare` under `mPrepareMutex`, read-only after.
    mutable std::mutex mPrepareMutex;
    mutable std::atomic<bool> mPrepared{false};
    mutable std::unique_ptr<Triangle[]> mTriangles; ///< in the BVH's leaf order
    mutable size_t mTriangleCount = 0;
    mutable Bvh mBvh;                         ///< its `order` is dropped once the triangles follow it
    mutable Aabb mBounds;
    mutable size_t mCorners = 0; ///< corners the faces walk
};

} // namespace Quorel::Internal
