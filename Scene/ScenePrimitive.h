#pragma once

// Procedural primitives: meshes that build their own geometry from shape calls
// instead of borrowing a prim's arrays.
//
// Every shape appends to the primitive's own lists and numbers its vertices
// from the vertex count it finds, so shapes can follow one another in one
// primitive. Shapes whose size or segment number leaves nothing to draw (a
// zero radius, a zero length, too few segments for their fan) add nothing at
// all, and a zero direction gets a fixed frame, so that every list stays a
// valid mesh: indices inside the vertex range, unit normals, no NaN.
//
// The primitive owns its lists and lends them to its mesh part when it is
// filed, so from there on it is hashed, shared and built like any mesh. The
// lists must not change between that hand-over and the end of the build that
// reads the mesh; further shapes are lent anew, with a fresh hash, the next
// time the primitive is filed.

#include "Scene/SceneMesh.h"

#include <cstdint>
#include <vector>

class OutputScene;

class ScenePrimitive : public virtual SceneMesh {
public:
    /// An empty primitive in the scene's mesh registry (none for a null
    /// scene).
    explicit ScenePrimitive(OutputScene* scene);
    ~ScenePrimitive() override;

    /// The mesh part's hash and comparison.
    SceneHashValue GetHash() override;
    using SceneMesh::GetHash;
    using SceneMesh::IsEqual;
    bool IsEqual(SceneItem const* other) const override;
    /// Lends changed lists to the mesh part, then files the primitive.
    void Update() override;
    /// Lends the lists when they changed since they were last lent: positions,
    /// then per-vertex normals and UVWs, indices, counts and material indices.
    /// The primitive then has a fresh hash and is dirty (its registry
    /// hash-dirty); its dependencies stay.
    void UpdateMesh();
    /// Empties the mesh part's views and the tube ring and makes the normal
    /// and UVW views per-vertex again; the primitive's own lists stay, to be
    /// lent again.
    void ClearMeshArrays() override;

    /// The representative of `item`'s group as a primitive; null for null or
    /// another kind.
    static ScenePrimitive* GetReference(SceneItem* item);

    // Vertices and polygons. Indices are absolute positions in the vertex
    // list; every call sets the changed flag.

    /// Appends a vertex with the normal scaled to unit length (a zero or
    /// non-finite normal becomes (0, 0, 1)); returns its index.
    unsigned AddVertex(Vec3 position, Vec3 uvw, Vec3 normal);
    /// Appends a polygon; it carries the current material index once any
    /// polygon carries one.
    void AddTriangle(unsigned a, unsigned b, unsigned c);
    void AddQuad(unsigned a, unsigned b, unsigned c, unsigned d);
    /// Three (four) new vertices, positions then UVWs then normals, and the
    /// polygon joining them.
    void AddTriangle(Vec3 const& p0, Vec3 const& p1, Vec3 const& p2, Vec3 const& uvw0, Vec3 const& uvw1,
                     Vec3 const& uvw2, Vec3 const& n0, Vec3 const& n1, Vec3 const& n2);
    void AddQuad(Vec3 const& p0, Vec3 const& p1, Vec3 const& p2, Vec3 const& p3, Vec3 const& uvw0, Vec3 const& uvw1,
                 Vec3 const& uvw2, Vec3 const& uvw3, Vec3 const& n0, Vec3 const& n1, Vec3 const& n2, Vec3 const& n3);
    /// The same with the face normal of the first three corners on every
    /// corner.
    void AddFlatTriangle(Vec3 const& p0, Vec3 const& p1, Vec3 const& p2, Vec3 const& uvw0, Vec3 const& uvw1,
                         Vec3 const& uvw2);
    void AddFlatQuad(Vec3 const& p0, Vec3 const& p1, Vec3 const& p2, Vec3 const& p3, Vec3 const& uvw0,
                     Vec3 const& uvw1, Vec3 const& uvw2, Vec3 const& uvw3);
    /// Every later polygon carries `index`; the polygons so far keep 0.
    void AddMaterialIndex(int index);

    // Capacity hints, so a builder sizes the lists once before many shapes.
    // Cylinders of no segments reserve nothing.
    void ReserveVertices(unsigned long n);
    void ReserveTriangles(unsigned long n);
    void ReserveCylinders(unsigned long a, unsigned long b, unsigned long segments);
    void ReserveSpheres(unsigned long spheres, unsigned long n);

    // Flat shapes and shapes built from circles of 2n directions.

    /// A square in the xz-plane facing +y.
    void AddPlane(float size);
    /// A rectangle in the xy-plane facing -z.
    void AddRectangle(float width, float height);
    /// A cube about the origin, every face facing out.
    void AddCube(float size);
    /// A square base at y = -size/2 and its apex at y = +size/2.
    void AddPyramid(float size);
    /// The height of the test grid's ripples at (x, z).
    static float GridHeight(float x, float z);
    /// 256 x 256 vertices of rippled ground, facing -y.
    void AddGrid(float size);
    /// A disk of 2n rim vertices in the plane at `z`, facing -z; needs n >= 2.
    void AddDisk(float radius, unsigned n, float z);
    /// A flat ring between two radii at `z`, facing -z; needs n >= 1.
    void AddRing(float innerRadius, float outerRadius, unsigned n, float z);
    /// An open or capped cylinder along x, centred on the origin; needs
    /// n >= 1 (caps: n >= 2).
    void AddCylinder(float radius, unsigned n, float length, bool caps);
    /// Flat caps across x at `x`, facing -x and +x; need n >= 2.
    void AddLeftCap(float radius, unsigned n, float x);
    void AddRightCap(float radius, unsigned n, float x);
    /// A capped tube along x from x0 to x1; needs n >= 2.
    void AddTube(float radius, unsigned n, float x0, float x1);

    // Tubes swept along sampled curves, one ring of 2n directions per sample;
    // a tube's last ring must be the last vertices added when it continues.
    // Radii count by their absolute value; radius 0 gives no caps.

    /// Starts a tube at `p` heading along `dir`, with a cap facing into it.
    void StartTube(Vec3 p, Vec3 dir, float radius, Vec3 uvw, unsigned n);
    /// Starts an uncapped tube at a joint, heading along the bisector.
    void StartTube(Vec3 p, Vec3 dirIn, Vec3 dirOut, float radius, Vec3 uvw, unsigned n);
    /// Adds a ring at an inner sample, bent halfway between the two
    /// directions, and the wall up to it. Nothing without a started tube.
    void ContinueTube(Vec3 p, Vec3 dirIn, Vec3 dirOut, float radius, Vec3 uvw);
    /// Adds the last ring, the wall up to it and a cap facing out.
    void FinishTube(Vec3 p, Vec3 dir, float radius, Vec3 uvw);

    // Swept solids. Angles are in degrees.

    /// A cylinder or truncated cone from p0 to p1 with radial normals.
    void AddCylinder(Vec3 p0, Vec3 p1, float r0, float r1, Vec3 uvw0, Vec3 uvw1, bool cap0, bool cap1, unsigned n);
    /// The same with open ends mitred towards the previous and next points.
    void AddCylinder(Vec3 prev, Vec3 p0, Vec3 p1, Vec3 next, float r0, float r1, Vec3 uvw0, Vec3 uvw1, bool cap0,
                     bool cap1, unsigned n);
    /// The band between distances r0 and r1 of the cone with apex (0, 0, z0)
    /// and half-angle `angle` about +z, facing the apex.
    void AddConeSegment(float r0, float r1, float angle, unsigned n, float z0);
    /// A sphere of m - 1 rings and two poles, m = max(n, 2) (n below 3: 2); a
    /// negative radius turns the normals inwards.
    void AddSphere(Vec3 center, float radius, unsigned n);
    /// The zone of the sphere about (0, 0, z0) between two polar angles from
    /// +z, facing the centre; closed by a pole at 0 and at 180 degrees.
    void AddSphereSegment(float angle0, float angle1, float radius, unsigned n, float z0);
    /// A spotlight's shape: a tiny apex zone (material 0), the beam's cone
    /// (material 1) and, when soft, its rim (material 2). Nothing for a cone
    /// angle that is not above 0.
    void AddSpotlight(float length, float angle, float softness, unsigned n);

    // The lists, read by the tests and lent to the mesh.
    std::vector<Vec3> const& Positions() const { return m_positions; }
    std::vector<Vec3> const& Normals() const { return m_normals; }
    std::vector<Vec3> const& UVWs() const { return m_uvws; }
    std::vector<int32_t> const& VertexIndices() const { return m_vertexIndices; }
    std::vector<int32_t> const& VertexCounts() const { return m_vertexCounts; }
    std::vector<int32_t> const& MaterialIndices() const { return m_materialIndices; }
    /// The cross-section of the tube under construction, unit directions in
    /// angle order; empty when no tube is.
    std::vector<Vec3> const& RingDirections() const { return m_ringDirections; }
    int CurrentMaterialIndex() const { return m_currentMaterialIndex; }
    /// Whether the lists changed since they were last lent to the mesh.
    bool Changed() const { return m_changed; }

private:
    // Vertices on a circle of 2n directions about x (caps and tubes of the
    // flat shapes), the fan that covers 2n rim vertices from `first`, and a
    // tube ring from the current ring directions.
    void AddCapRim(float radius, unsigned n, float x, float nx, bool reverse);
    void AddFan(unsigned first, unsigned n);
    void AddRing(Vec3 p, float radius, Vec3 uvw, Vec3 const* normal);
    void AddSweptCaps(bool cap, Vec3 p, float r, Vec3 uvw, Vec3 normal, std::vector<Vec3> const& ring);

    std::vector<Vec3> m_positions;
    std::vector<Vec3> m_normals;
    std::vector<Vec3> m_uvws;
    std::vector<int32_t> m_vertexIndices;
    std::vector<int32_t> m_vertexCounts;
    std::vector<int32_t> m_materialIndices;
    std::vector<Vec3> m_ringDirections;
    int m_currentMaterialIndex = 0;
    bool m_changed = true;
};
