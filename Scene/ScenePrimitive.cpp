/*
 * Builds polygon meshes for ready-made shapes: flat pieces, solids, tubes along curves, swept
 * cylinders, spheres and a light beam. The shapes append to shared vertex, face and material
 * arrays and set m_changed; Update then has UpdateMesh hand the arrays to the mesh. A shape notes
 * the vertex count before it starts and numbers its faces from there, so shapes can follow one
 * another. Tubes span several calls: StartTube, then ContinueTube as often as needed, then
 * FinishTube, with no other vertices added in between. Where a round shape takes n, it uses 2n
 * steps around the circle.
 */
#include "Scene/ScenePrimitive.h"

#include <cmath>

namespace {

using Vec3 = QuorelVec::Vec3<float>;

Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// Unit length, or `fallback` for a vector that has no direction.
Vec3 Normalize(Vec3 v, Vec3 fallback)
{
    const float length = std::sqrt(Dot(v, v));
    // Written as a negated comparison so that a NaN length also takes the fallback; an infinite
    // length would otherwise scale the vector to zero or NaN.
    if (!(length > 0.0f) || !std::isfinite(length)) return fallback;
    return v * (1.0f / length);
}

// A size that spans nothing (or is not a number) draws nothing.
bool Degenerate(float size)
{
    // Negative sizes pass; only zero, infinity and NaN are turned away.
    return size == 0.0f || !std::isfinite(size);
}

// Angle of direction j of `count` evenly spaced around the circle.
float Angle(unsigned j, unsigned count)
{
    // The count must not be 0. Direction 1 of 4 gives a quarter turn, and j equal to the count
    // gives the full turn that closes a seam.
    return (float(j) / float(count)) * 6.2831855f;
}

constexpr float kDegreesToRadians = 0.017453292f;
constexpr Vec3 kUp{0.0f, 0.0f, 1.0f};

// The axes e1, e2 across `d`, with (e1, e2, d) right-handed; a zero direction
// is taken as +z.
void Frame(Vec3 d, Vec3& e1, Vec3& e2)
{
    if (Normalize(d, Vec3()) == Vec3()) d = kUp;
    // If a component of d is zero, the matching coordinate axis already lies across d. For d = +z
    // the first branch gives e1 = +x, and the cross product below gives e2 = +y.
    if (d.x == 0.0f)
        e1 = {1.0f, 0.0f, 0.0f};
    else if (d.y == 0.0f)
        e1 = {0.0f, 1.0f, 0.0f};
    else if (d.z == 0.0f)
        e1 = {0.0f, 0.0f, 1.0f};
    else {
        // The dot product of (z, z, -(x + y)) with d is zx + zy - (x + y)z = 0, so e1 lies across
        // d. This branch has a nonzero d.z, which keeps the square root above zero. For d = (1, 2,
        // 2), s is 3 and e1 is (2, 2, -3) / sqrt(17).
        const float s = d.x + d.y;
        e1 = Vec3{d.z, d.z, -s} * (1.0f / std::sqrt(s * s + 2.0f * d.z * d.z));
    }
    e2 = Normalize(Cross(d, e1), {0.0f, 1.0f, 0.0f});
}

// The 2n directions of a ring about `d`, counter-clockwise from e1.
std::vector<Vec3> Ring(Vec3 e1, Vec3 e2, unsigned n)
{
    std::vector<Vec3> ring(2 * n);
    // With n = 2 the ring is e1, e2, -e1, -e2, up to rounding. The first direction is not repeated
    // at the end, so callers must join the last one back to it.
    for (unsigned i = 0; i < 2 * n; ++i) {
        const float phi = Angle(i, 2 * n);
        ring[i] = e1 * std::cos(phi) + e2 * std::sin(phi);
    }
    return ring;
}

// Rotates v about the unit axis k by the angle whose cosine and sine are given.
Vec3 Rotate(Vec3 v, Vec3 k, float c, float s)
{
    // Rodrigues' rotation formula; it holds only for a k of unit length.
    return v * c + Cross(k, v) * s + k * (Dot(k, v) * (1.0f - c));
}

} // namespace

ScenePrimitive::ScenePrimitive(OutputScene* scene) : SceneMesh(scene)
{
    // Gives normals and UVWs their one-per-vertex layout and sets m_changed, so the first Update
    // hands over the arrays even if no shape was added.
    ScenePrimitive::ClearMeshArrays();
}

ScenePrimitive::~ScenePrimitive() = default;

SceneHashValue ScenePrimitive::GetHash()
{
    return SceneMesh::GetHash();
}

bool ScenePrimitive::IsEqual(SceneItem const* other) const
{
    return SceneMesh::IsEqual(other);
}

ScenePrimitive* ScenePrimitive::GetReference(SceneItem* item)
{
    return dynamic_cast<ScenePrimitive*>(SceneItem::ReferenceItem(item));
}

void ScenePrimitive::Update()
{
    // Must come first, so that the base class works on the shapes added since the last update.
    UpdateMesh();
    SceneMesh::Update();
}

void ScenePrimitive::UpdateMesh()
{
    // Without new shapes the content is not marked as changed, which spares an unchanged primitive
    // a fresh hash.
    if (!m_changed) return;
    // New shapes are new content: a fresh hash, and the output side must
    // rebuild the mesh. Not `SetDirty`, which would drop the slots'
    // dependencies that no refill adds again.
    if (Registry() != nullptr) SetContentChanged();
    // Normals and UVWs are one per position, whatever the views held before.
    AddVertexPositions(m_positions.data(), m_positions.size(), 0);
    AddVertexNormals(m_normals.data(), m_normals.size(), 0, kInterpolationVertex);
    AddVertexUVWs(m_uvws.data(), m_uvws.size(), 0, kInterpolationVertex);
    AddVertexIndices(m_vertexIndices.data(), m_vertexIndices.size(), 0);
    AddVertexCounts(m_vertexCounts.data(), m_vertexCounts.size(), 0);
    AddMaterialIndices(m_materialIndices.data(), m_materialIndices.size(), 0);
    m_changed = false;
}

void ScenePrimitive::ClearMeshArrays()
{
    SceneMesh::ClearMeshArrays();
    std::vector<Vec3>().swap(m_ringDirections);
    if (normals.Interpolation() != kInterpolationVertex) normals.Refill(kInterpolationVertex, nullptr, 0, 0);
    if (uvws.Interpolation() != kInterpolationVertex) uvws.Refill(kInterpolationVertex, nullptr, 0, 0);
    // Later shapes start again with material 0 instead of the index the previous content ended
    // with.
    m_currentMaterialIndex = 0;
    m_changed = true;
}

// Positions, UVWs and normals grow together, so the returned index is valid in all three. Normals
// may come in at any length; one without a direction becomes +z.
unsigned ScenePrimitive::AddVertex(Vec3 position, Vec3 uvw, Vec3 normal)
{
    const auto index = static_cast<unsigned>(m_positions.size());
    m_positions.push_back(position);
    m_uvws.push_back(uvw);
    m_normals.push_back(Normalize(normal, kUp));
    m_changed = true;
    return index;
}

void ScenePrimitive::AddTriangle(unsigned a, unsigned b, unsigned c)
{
    m_vertexCounts.push_back(3);
    m_vertexIndices.insert(m_vertexIndices.end(), {int32_t(a), int32_t(b), int32_t(c)});
    // The material array stays empty while every face uses index 0, and from the first other index
    // on it holds one entry per face. Both face methods must keep this rule, or later entries
    // would belong to the wrong faces.
    if (m_currentMaterialIndex != 0 || !m_materialIndices.empty()) m_materialIndices.push_back(m_currentMaterialIndex);
    m_changed = true;
}

void ScenePrimitive::AddQuad(unsigned a, unsigned b, unsigned c, unsigned d)
{
    m_vertexCounts.push_back(4);
    m_vertexIndices.insert(m_vertexIndices.end(), {int32_t(a), int32_t(b), int32_t(c), int32_t(d)});
    if (m_currentMaterialIndex != 0 || !m_materialIndices.empty()) m_materialIndices.push_back(m_currentMaterialIndex);
    m_changed = true;
}

void ScenePrimitive::AddTriangle(Vec3 const& p0, Vec3 const& p1, Vec3 const& p2, Vec3 const& uvw0, Vec3 const& uvw1,
                                 Vec3 const& uvw2, Vec3 const& n0, Vec3 const& n1, Vec3 const& n2)
{
    // The three corners get vertices of their own, even where a neighbouring face has the same
    // position, so each face can carry its own normals and UVWs.
    const unsigned a = AddVertex(p0, uvw0, n0);
    const unsigned b = AddVertex(p1, uvw1, n1);
    const unsigned c = AddVertex(p2, uvw2, n2);
    AddTriangle(a, b, c);
}

void ScenePrimitive::AddQuad(Vec3 const& p0, Vec3 const& p1, Vec3 const& p2, Vec3 const& p3, Vec3 const& uvw0,
                             Vec3 const& uvw1, Vec3 const& uvw2, Vec3 const& uvw3, Vec3 const& n0, Vec3 const& n1,
                             Vec3 const& n2, Vec3 const& n3)
{
    const unsigned a = AddVertex(p0, uvw0, n0);
    const unsigned b = AddVertex(p1, uvw1, n1);
    const unsigned c = AddVertex(p2, uvw2, n2);
    const unsigned d = AddVertex(p3, uvw3, n3);
    AddQuad(a, b, c, d);
}

void ScenePrimitive::AddFlatTriangle(Vec3 const& p0, Vec3 const& p1, Vec3 const& p2, Vec3 const& uvw0,
                                     Vec3 const& uvw1, Vec3 const& uvw2)
{
    // The normal follows the winding p0, p1, p2. Its length does not matter because AddVertex
    // normalizes it; corners on one line give a zero vector and therefore +z.
    const Vec3 n = Cross(p1 - p0, p2 - p0);
    AddTriangle(p0, p1, p2, uvw0, uvw1, uvw2, n, n, n);
}

void ScenePrimitive::AddFlatQuad(Vec3 const& p0, Vec3 const& p1, Vec3 const& p2, Vec3 const& p3, Vec3 const& uvw0,
                                 Vec3 const& uvw1, Vec3 const& uvw2, Vec3 const& uvw3)
{
    // Only the first three corners decide the normal, so the fourth should lie in their plane.
    const Vec3 n = Cross(p1 - p0, p2 - p0);
    AddQuad(p0, p1, p2, p3, uvw0, uvw1, uvw2, uvw3, n, n, n, n);
}

void ScenePrimitive::AddMaterialIndex(int index)
{
    // Faces added before the first index change get their 0 entries here. After three faces
    // without entries, AddMaterialIndex(1) leaves {0, 0, 0}, and the next face appends 1.
    m_materialIndices.resize(m_vertexCounts.size(), 0);
    m_currentMaterialIndex = index;
    m_changed = true;
}

void ScenePrimitive::ReserveVertices(unsigned long n)
{
    m_positions.reserve(m_positions.size() + n);
    m_normals.reserve(m_normals.size() + n);
    m_uvws.reserve(m_uvws.size() + n);
    // Reserving can move the storage, so UpdateMesh has to hand over the new data pointers even if
    // no vertex follows.
    m_changed = true;
}

void ScenePrimitive::ReserveTriangles(unsigned long n)
{
    m_vertexCounts.reserve(m_vertexCounts.size() + n);
    m_vertexIndices.reserve(m_vertexIndices.size() + 3 * n);
    // Reserved only when the array is in use; while it is empty, faces with index 0 add nothing to
    // it.
    if (!m_materialIndices.empty()) m_materialIndices.reserve(m_materialIndices.size() + n);
    m_changed = true;
}

void ScenePrimitive::ReserveCylinders(unsigned long a, unsigned long b, unsigned long segments)
{
    if (segments == 0) return; // no cylinder has no segment; 2 * 0 - 2 would wrap
    // The counts affect capacity only; a shape that needs more still grows the arrays. With a = 1,
    // b = 1 and 8 segments this reserves 48 vertices and 32 + 14 = 46 faces.
    ReserveVertices((4 * a + 2 * b) * segments);
    ReserveTriangles(4 * a * segments + (2 * segments - 2) * b);
}

void ScenePrimitive::ReserveSpheres(unsigned long spheres, unsigned long n)
{
    // The same lower limit as in AddSphere. For n = 3 the vertex count is exact: two rings of 6
    // and two poles make 14. The face count is an upper bound: 36 reserved for 12 triangles and 6
    // quads.
    const unsigned long m = n >= 3 ? n : 2;
    ReserveVertices((2 * m * (m - 1) + 2) * spheres);
    ReserveTriangles(4 * m * m * spheres);
}

// --- Flat shapes and circles ------------------------------------------------

void ScenePrimitive::AddFan(unsigned f, unsigned n)
{
    // Fills a convex polygon of 2n vertices, stored in order from f, without a centre vertex: a
    // triangle at each of two opposite corners and a strip of quads between them. For n = 4 and f
    // = 0 these are 0 1 7, 4 5 3, then 1 2 6 7 and 2 3 5 6. It needs n of at least 2, as n = 1
    // would name one vertex twice.
    AddTriangle(f, f + 1, f + 2 * n - 1);
    AddTriangle(f + n, f + n + 1, f + n - 1);
    // Comparing k + 3 with n avoids n - 3, which would wrap around for n = 2.
    for (unsigned k = 0; k + 3 <= n; ++k) AddQuad(f + 1 + k, f + 2 + k, f + 2 * n - 2 - k, f + 2 * n - 1 - k);
}

void ScenePrimitive::AddPlane(float size)
{
    if (Degenerate(size)) return;
    const float a = size / 2.0f;
    // The corner order makes the plane face +y.
    AddFlatQuad({-a, 0, -a}, {-a, 0, a}, {a, 0, a}, {a, 0, -a}, {0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0});
}

void ScenePrimitive::AddRectangle(float width, float height)
{
    if (Degenerate(width) || Degenerate(height)) return;
    const float w = width / 2.0f, h = height / 2.0f;
    // Faces -z when width and height have the same sign.
    AddFlatQuad({-w, -h, 0}, {-w, h, 0}, {w, h, 0}, {w, -h, 0}, {0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0});
}

void ScenePrimitive::AddCube(float size)
{
    if (Degenerate(size)) return;
    const float a = size / 2.0f;
    const Vec3 c[8] = {{-a, -a, -a}, {a, -a, -a}, {a, -a, a}, {-a, -a, a},
                       {-a, a, -a},  {a, a, -a},  {a, a, a},  {-a, a, a}};
    const Vec3 u00{0, 0, 0}, u10{1, 0, 0}, u11{1, 1, 0}, u01{0, 1, 0};
    // Each face brings four vertices of its own, 24 in all, so the edges stay sharp. The corner
    // orders differ from face to face because each has to wind outwards for a positive size.
    AddFlatQuad(c[0], c[1], c[2], c[3], u00, u10, u11, u01);
    AddFlatQuad(c[4], c[7], c[6], c[5], u00, u01, u11, u10);
    AddFlatQuad(c[0], c[4], c[5], c[1], u00, u01, u11, u10);
    AddFlatQuad(c[1], c[5], c[6], c[2], u00, u10, u11, u01);
    AddFlatQuad(c[2], c[6], c[7], c[3], u10, u11, u01, u00);
    AddFlatQuad(c[3], c[7], c[4], c[0], u01, u11, u10, u00);
}

void ScenePrimitive::AddPyramid(float size)
{
    if (Degenerate(size)) return;
    const float a = size / 2.0f;
    // The base lies at y = -a and the apex at y = +a, so the pyramid is as high as its base is
    // wide and is centred on the origin in y.
    const Vec3 b0{-a, -a, -a}, b1{a, -a, -a}, b2{a, -a, a}, b3{-a, -a, a}, apex{0, a, 0};
    AddFlatQuad(b0, b1, b2, b3, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0});
    const Vec3 top{0.5f, 1, 0}, left{0, 0, 0}, right{1, 0, 0};
    AddFlatTriangle(apex, b0, b3, top, left, right);
    AddFlatTriangle(apex, b3, b2, top, left, right);
    AddFlatTriangle(apex, b2, b1, top, left, right);
    AddFlatTriangle(apex, b1, b0, top, left, right);
}

float ScenePrimitive::GridHeight(float x, float z)
{
    // The waves depend on x and z alone, so a larger grid shows more of them and not higher ones;
    // the height stays within 0.1 either way.
    return 0.1f * std::sin(20.0f * (x * x + z * z));
}

void ScenePrimitive::AddGrid(float size)
{
    if (Degenerate(size)) return;
    constexpr unsigned kSide = 256;
    const auto f = static_cast<unsigned>(m_positions.size());
    ReserveVertices(kSide * kSide);
    for (unsigned i = 0; i < kSide; ++i) {
        const float v = float(i) / float(kSide - 1);
        const float z = (v - 0.5f) * size;
        for (unsigned j = 0; j < kSide; ++j) {
            const float u = float(j) / float(kSide - 1);
            const float x = (u - 0.5f) * size;
            const float y = GridHeight(x, z);
            // Adding and subtracting x yields the step that is left after float rounding, which is
            // the one GridHeight sees through x + dx. Using 0.001 itself would tilt the normals
            // away from the origin.
            const float dx = (x + 0.001f) - x, dz = (z + 0.001f) - z;
            const float hx = GridHeight(x + dx, z) - y, hz = GridHeight(x, z + dz) - y;
            // The normal is the cross product of the tangents (dx, hx, 0) and (0, hz, dz). It
            // points towards -y, the side the quads below wind to.
            AddVertex({x, y, z}, {u, v, 0}, {hx * dz, -dx * dz, dx * hz});
        }
    }
    for (unsigned i = 0; i + 1 < kSide; ++i)
        for (unsigned j = 0; j + 1 < kSide; ++j) {
            // Vertices lie row by row, 256 to a row. For f = 0, i = 1 and j = 2 the quad is 258,
            // 259, 515, 514.
            const unsigned b = f + kSide * i + j;
            AddQuad(b, b + 1, b + kSide + 1, b + kSide);
        }
}

void ScenePrimitive::AddDisk(float radius, unsigned n, float z)
{
    // Below n = 2 the rim has too few vertices for AddFan.
    if (Degenerate(radius) || n < 2) return;
    const auto f = static_cast<unsigned>(m_positions.size());
    for (unsigned j = 0; j < 2 * n; ++j) {
        const float s = std::sin(Angle(j, 2 * n)), c = std::cos(Angle(j, 2 * n));
        // The rim starts at +y and turns towards +x, so the fan winds towards -z, in line with the
        // normal.
        AddVertex({radius * s, radius * c, z}, {0.5f + 0.5f * s, 0.5f + 0.5f * c, 0}, {0, 0, -1});
    }
    AddFan(f, n);
}

void ScenePrimitive::AddRing(float innerRadius, float outerRadius, unsigned n, float z)
{
    // Only the difference of the radii is checked, so an inner radius of 0 is allowed, while equal
    // radii leave no area and add nothing.
    if (n == 0 || Degenerate(outerRadius - innerRadius)) return;
    const auto f = static_cast<unsigned>(m_positions.size());
    for (unsigned j = 0; j < 2 * n; ++j) {
        const float s = std::sin(Angle(j, 2 * n)), c = std::cos(Angle(j, 2 * n));
        const float v = float(j) / float(2 * n);
        AddVertex({innerRadius * s, innerRadius * c, z}, {0, v, 0}, {0, 0, -1});
        AddVertex({outerRadius * s, outerRadius * c, z}, {1, v, 0}, {0, 0, -1});
    }
    // Inner vertices have even offsets and outer ones odd. This quad joins the last pair to the
    // first: for n = 2 and f = 0 it is 6, 7, 1, 0, and the loop then adds 0, 1, 3, 2 and so on.
    AddQuad(f + 4 * n - 2, f + 4 * n - 1, f + 1, f);
    for (unsigned j = 1; j < 2 * n; ++j) AddQuad(f + 2 * j - 2, f + 2 * j - 1, f + 2 * j + 1, f + 2 * j);
}

void ScenePrimitive::AddCylinder(float radius, unsigned n, float length, bool caps)
{
    if (Degenerate(radius) || Degenerate(length) || n == 0) return;
    const float h = length / 2.0f;
    const auto f = static_cast<unsigned>(m_positions.size());
    // The loop runs one step past the circle, so the seam has a second pair of vertices with u =
    // 1. For n = 2 that makes 5 pairs and 4 quads; sharing the first pair would run u backwards
    // across the last quad.
    for (unsigned j = 0; j <= 2 * n; ++j) {
        const float s = std::sin(Angle(j, 2 * n)), c = std::cos(Angle(j, 2 * n));
        const float u = float(j) / float(2 * n);
        AddVertex({-h, radius * s, radius * c}, {u, 0, 0}, {0, s, c});
        AddVertex({h, radius * s, radius * c}, {u, 1, 0}, {0, s, c});
    }
    for (unsigned k = 0; k < 2 * n; ++k) AddQuad(f + 2 * k, f + 2 * k + 1, f + 2 * k + 3, f + 2 * k + 2);
    if (caps) {
        // The caps add their own rims, since their normals run along x while those of the side
        // point outwards. With n = 1 the side is built but both caps decline.
        AddLeftCap(radius, n, -h);
        AddRightCap(radius, n, h);
    }
}

void ScenePrimitive::AddCapRim(float radius, unsigned n, float x, float nx, bool reverse)
{
    for (unsigned j = 0; j < 2 * n; ++j) {
        // Going around backwards reverses the winding: the forward rim makes AddFan face +x, the
        // reversed one -x. For n = 2, step 1 is at 90 degrees forwards and at 270 degrees
        // reversed.
        const float theta = Angle(reverse ? 2 * n - j : j, 2 * n);
        const float s = std::sin(theta), c = std::cos(theta);
        AddVertex({x, radius * c, radius * s}, {0.5f + 0.5f * s, 0.5f + 0.5f * c, 0}, {nx, 0, 0});
    }
}

void ScenePrimitive::AddLeftCap(float radius, unsigned n, float x)
{
    if (Degenerate(radius) || n < 2) return;
    const auto f = static_cast<unsigned>(m_positions.size());
    AddCapRim(radius, n, x, -1.0f, true);
    AddFan(f, n);
}

void ScenePrimitive::AddRightCap(float radius, unsigned n, float x)
{
    if (Degenerate(radius) || n < 2) return;
    const auto f = static_cast<unsigned>(m_positions.size());
    AddCapRim(radius, n, x, 1.0f, false);
    AddFan(f, n);
}

void ScenePrimitive::AddTube(float radius, unsigned n, float x0, float x1)
{
    if (Degenerate(radius) || n < 2 || Degenerate(x1 - x0)) return;
    // The cap at x0 faces -x and the one at x1 faces +x, so x0 has to be the smaller for them to
    // face outwards.
    AddLeftCap(radius, n, x0);
    AddRightCap(radius, n, x1);
    const auto f = static_cast<unsigned>(m_positions.size());
    for (unsigned j = 0; j <= 2 * n; ++j) {
        const float s = std::sin(Angle(j, 2 * n)), c = std::cos(Angle(j, 2 * n));
        const Vec3 uvw{0.5f + 0.5f * s, 0.5f + 0.5f * c, 0};
        AddVertex({x0, radius * c, radius * s}, uvw, {0, c, s});
        AddVertex({x1, radius * c, radius * s}, uvw, {0, c, s});
    }
    // This circle runs from +y towards +z, against the direction used in AddCylinder, so the
    // corners are listed the other way round to keep the side facing outwards.
    for (unsigned k = 0; k < 2 * n; ++k) AddQuad(f + 2 * k, f + 2 * k + 2, f + 2 * k + 3, f + 2 * k + 1);
}

// --- Tubes along curves -------------------------------------------------------

void ScenePrimitive::AddRing(Vec3 p, float radius, Vec3 uvw, Vec3 const* normal)
{
    // A radius that is not a number shrinks the ring to its centre: the tube
    // keeps its ring count, and no position becomes NaN.
    const float r = std::isfinite(radius) ? std::fabs(radius) : 0.0f;
    // Without a given normal each vertex uses its ring direction, which shades the side as round;
    // a cap passes one normal for the whole ring and looks flat.
    for (Vec3 const& d : m_ringDirections) AddVertex(p + d * r, uvw, normal ? *normal : d);
}

void ScenePrimitive::StartTube(Vec3 p, Vec3 dir, float radius, Vec3 uvw, unsigned n)
{
    Vec3 e1, e2;
    Frame(dir, e1, e2);
    m_ringDirections = Ring(e1, e2, n);
    if (!Degenerate(radius) && n >= 2) {
        const auto f = static_cast<unsigned>(m_positions.size());
        const Vec3 facing = Normalize(dir, kUp);
        AddRing(p, radius, uvw, &facing);
        AddFan(f, n);
    }
    // The side's ring has to come last, after the cap, because ContinueTube and FinishTube join
    // their rings to the last vertices in the array.
    AddRing(p, radius, uvw, nullptr);
}

void ScenePrimitive::StartTube(Vec3 p, Vec3 dirIn, Vec3 dirOut, float radius, Vec3 uvw, unsigned n)
{
    // A curve that turns back on itself has no bisector: head out.
    const Vec3 out = Normalize(dirOut, kUp);
    // The first ring lies across the bisector of the two directions: for +x in and +y out that is
    // (1, 1, 0). A missing dirIn counts as dirOut and gives a square cut. This start has no cap.
    const Vec3 sum = Normalize(dirIn, out) + out;
    Vec3 e1, e2;
    Frame(Normalize(sum, Vec3()) == Vec3() ? out : sum, e1, e2);
    m_ringDirections = Ring(e1, e2, n);
    AddRing(p, radius, uvw, nullptr);
}

void ScenePrimitive::ContinueTube(Vec3 p, Vec3 dirIn, Vec3 dirOut, float radius, Vec3 uvw)
{
    const auto R = static_cast<unsigned>(m_ringDirections.size());
    // Guards the index g - R below, which would wrap around if no ring had been laid down.
    if (R == 0 || m_positions.size() < R) return;

    // A missing direction bends nothing.
    const Vec3 a = Normalize(dirIn, Vec3()), b = Normalize(dirOut, Vec3());
    const float x = Dot(a, b);
    // Nearly parallel or opposite directions give no reliable rotation axis, so the ring keeps its
    // orientation. The limit is about a quarter of a degree, and it also keeps x inside the range
    // of acos.
    const bool bends = a != Vec3() && b != Vec3() && std::fabs(x) < 0.99999f;
    const Vec3 axis = bends ? Normalize(Cross(a, b), kUp) : kUp;
    const float half = bends ? std::acos(x) / 2.0f : 0.0f;
    const float c = std::cos(half), s = std::sin(half);
    auto rotate = [&] {
        if (bends)
            for (Vec3& d : m_ringDirections) d = Rotate(d, axis, c, s);
    };

    // Half of the bend is applied before the ring is laid down and half after it. In a right-angle
    // bend the first 45 degrees put the ring in the mitre plane, and the second 45 turn it square
    // to dirOut for the next call.
    rotate();
    const auto g = static_cast<unsigned>(m_positions.size());
    AddRing(p, radius, uvw, nullptr);
    // The previous ring is g - R to g - 1, the new one starts at g. With R = 4 and g = 4 the
    // closing quad is 3, 0, 4, 7 and the loop's first is 0, 1, 5, 4.
    AddQuad(g - 1, g - R, g, g + R - 1);
    for (unsigned j = 0; j + 1 < R; ++j) AddQuad(g - R + j, g - R + j + 1, g + j + 1, g + j);
    rotate();
}

void ScenePrimitive::FinishTube(Vec3 p, Vec3 dir, float radius, Vec3 uvw)
{
    const auto R = static_cast<unsigned>(m_ringDirections.size());
    if (R == 0 || m_positions.size() < R) return;

    const auto g = static_cast<unsigned>(m_positions.size());
    // Needs no rotation, as the last ContinueTube already left the directions square to its
    // outgoing direction.
    AddRing(p, radius, uvw, nullptr);
    AddQuad(g - 1, g - R, g, g + R - 1);
    for (unsigned j = 0; j + 1 < R; ++j) AddQuad(g - R + j, g - R + j + 1, g + j + 1, g + j);
    if (!Degenerate(radius) && R >= 4) {
        const auto f = static_cast<unsigned>(m_positions.size());
        const Vec3 facing = Normalize(dir, kUp);
        // The cap repeats the ring with flat normals, after the side has been joined. R of at
        // least 4 is the n >= 2 limit of StartTube.
        AddRing(p, radius, uvw, &facing);
        AddFan(f, R / 2);
    }
}

// --- Swept solids -------------------------------------------------------------

void ScenePrimitive::AddSweptCaps(bool cap, Vec3 p, float r, Vec3 uvw, Vec3 normal, std::vector<Vec3> const& ring)
{
    const auto R = static_cast<unsigned>(ring.size());
    if (!cap || Degenerate(r) || R < 4) return;
    const auto f = static_cast<unsigned>(m_positions.size());
    // The cap repeats the rim because side vertices carry radial normals. A radius of 0, as at the
    // tip of a cone, gets no cap.
    for (Vec3 const& d : ring) AddVertex(p + d * r, uvw, normal);
    AddFan(f, R / 2);
}

void ScenePrimitive::AddCylinder(Vec3 p0, Vec3 p1, float r0, float r1, Vec3 uvw0, Vec3 uvw1, bool cap0, bool cap1,
                                 unsigned n)
{
    const Vec3 D = p1 - p0;
    const Vec3 axis = Normalize(D, {0, 0, 0});
    // One radius may be 0, which makes a cone; with both 0, or with coinciding ends, there is no
    // surface to draw.
    if (n == 0 || axis == Vec3() || (r0 == 0.0f && r1 == 0.0f) || !std::isfinite(r0) || !std::isfinite(r1)) return;
    Vec3 e1, e2;
    Frame(D, e1, e2);
    const std::vector<Vec3> ring = Ring(e1, e2, n);
    const auto R = static_cast<unsigned>(ring.size());
    const auto f = static_cast<unsigned>(m_positions.size());
    for (Vec3 const& d : ring) {
        AddVertex(p0 + d * r0, uvw0, d);
        AddVertex(p1 + d * r1, uvw1, d);
    }
    for (unsigned i = 0; i < R; ++i) {
        // h is the ring direction before i and wraps at 0. For n = 2 and f = 0 the first quad is
        // 6, 7, 1, 0, which closes the circle.
        const unsigned h = i == 0 ? R - 1 : i - 1;
        AddQuad(f + 2 * h, f + 2 * h + 1, f + 2 * i + 1, f + 2 * i);
    }
    AddSweptCaps(cap0, p0, r0, uvw0, -axis, ring);
    AddSweptCaps(cap1, p1, r1, uvw1, axis, ring);
}

void ScenePrimitive::AddCylinder(Vec3 prev, Vec3 p0, Vec3 p1, Vec3 next, float r0, float r1, Vec3 uvw0, Vec3 uvw1,
                                 bool cap0, bool cap1, unsigned n)
{
    const Vec3 D = Normalize(p1 - p0, {0, 0, 0});
    if (n == 0 || D == Vec3() || (r0 == 0.0f && r1 == 0.0f) || !std::isfinite(r0) || !std::isfinite(r1)) return;
    // An end without a neighbour, or whose neighbour folds straight back, is
    // cut square.
    const Vec3 S = Normalize(D + (cap0 ? D : Normalize(p0 - prev, D)), D);
    const Vec3 T = Normalize(D + (cap1 ? D : Normalize(next - p1, D)), D);
    Vec3 s1, s2, t1, t2;
    Frame(S, s1, s2);
    Frame(T, t1, t2);
    Vec3 a1 = s1, a2 = s2, b1 = t1, b2 = t2;
    if (std::fabs(Dot(s1, t1)) < 0.7f) {
        a1 = s2;
        a2 = s1;
        b1 = t2;
        b2 = t1;
    }
    // Frame picks the axes of each end separately, and they may point to opposite sides. With a1 =
    // +x and b1 = -x, index 0 of one ring would be joined to the far side of the other and the
    // surface would cross itself, so the end's axis is flipped.
    if (Dot(a1, b1) < 0.0f) b1 = -b1;
    if (Dot(a2, b2) < 0.0f) b2 = -b2;

    const std::vector<Vec3> start = Ring(a1, a2, n), end = Ring(b1, b2, n);
    const auto R = static_cast<unsigned>(start.size());
    const auto f = static_cast<unsigned>(m_positions.size());
    for (unsigned i = 0; i < R; ++i) {
        AddVertex(p0 + start[i] * r0, uvw0, start[i]);
        AddVertex(p1 + end[i] * r1, uvw1, end[i]);
    }
    for (unsigned i = 0; i < R; ++i) {
        const unsigned h = i == 0 ? R - 1 : i - 1;
        AddQuad(f + 2 * h, f + 2 * h + 1, f + 2 * i + 1, f + 2 * i);
    }
    // The outward side is -S at the start and +T at the end, so a cap follows the plane its end
    // was cut along.
    AddSweptCaps(cap0, p0, r0, uvw0, -S, start);
    AddSweptCaps(cap1, p1, r1, uvw1, T, end);
}

void ScenePrimitive::AddConeSegment(float r0, float r1, float angle, unsigned n, float z0)
{
    if (n == 0 || Degenerate(r1 - r0) || !std::isfinite(angle)) return;
    const float sa = std::sin(angle * kDegreesToRadians), ca = std::cos(angle * kDegreesToRadians);
    const auto f = static_cast<unsigned>(m_positions.size());
    for (unsigned i = 0; i < 2 * n; ++i) {
        const float u = float(i) / float(2 * n);
        const float s = std::sin(u * 6.2831855f), c = std::cos(u * 6.2831855f);
        const Vec3 normal{-sa * s, -sa * c, -ca};
        // The angle is in degrees from +z, and r0 and r1 are distances from the point at height z0
        // along the slope. At 30 degrees a distance of 2 gives a radius of 1 and a height of about
        // 1.73 above z0.
        AddVertex({sa * s * r0, sa * c * r0, r0 * ca + z0}, {u, 0, 0}, normal);
        AddVertex({sa * s * r1, sa * c * r1, r1 * ca + z0}, {u, 1, 0}, normal);
    }
    for (unsigned i = 0; i < 2 * n; ++i) {
        const unsigned h = i == 0 ? 2 * n - 1 : i - 1;
        AddQuad(f + 2 * h, f + 2 * i, f + 2 * i + 1, f + 2 * h + 1);
    }
}

void ScenePrimitive::AddSphere(Vec3 center, float radius, unsigned n)
{
    if (Degenerate(radius)) return;
    // At least two halves are needed, so that one ring remains between the poles; n = 0, 1 and 2
    // all give the same sphere.
    const unsigned m = n >= 3 ? n : 2, R = 2 * m;
    // A negative radius gives a sphere of the same size with its normals turned inwards.
    const float rho = std::fabs(radius), sign = radius >= 0.0f ? 1.0f : -1.0f;
    const auto f = static_cast<unsigned>(m_positions.size());
    // Rings run from 1 to m - 1, since the poles are single vertices added afterwards. For n = 3
    // there are two rings of 6.
    for (unsigned k = 1; k < m; ++k) {
        const float v = float(k) / float(m);
        const float st = std::sin(v * 3.1415927f), ct = std::cos(v * 3.1415927f);
        for (unsigned j = 0; j < R; ++j) {
            const float u = float(j) / float(R);
            const float s = std::sin(u * 6.2831855f), c = std::cos(u * 6.2831855f);
            const Vec3 offset{st * rho * s, st * rho * c, rho * ct};
            AddVertex(center + offset, {u, v, 0}, offset * sign);
        }
    }
    // Pole normals continue their rings' normals; reversed ones would shade
    // the pole fans dark.
    const unsigned top = AddVertex(center + Vec3{0, 0, rho}, {0, 0, 0}, {0, 0, sign});
    const unsigned bottom = AddVertex(center - Vec3{0, 0, rho}, {0, 1, 0}, {0, 0, -sign});
    // First vertex of the lowest ring; for n = 3 it is f + 6. With m = 2 it equals f, and both
    // pole fans share the only ring.
    const unsigned last = f + (m - 2) * R;
    for (unsigned j = 0; j < R; ++j) {
        const unsigned jp = j == 0 ? R - 1 : j - 1;
        AddTriangle(top, f + jp, f + j);
        AddTriangle(bottom, last + j, last + jp);
    }
    // Joins neighbouring rings. Adding 2 to k avoids m - 2 as an unsigned limit, and for m = 2 the
    // loop adds nothing.
    for (unsigned k = 0; k + 2 < m; ++k) {
        const unsigned P = f + k * R, Q = P + R;
        for (unsigned j = 0; j < R; ++j) {
            const unsigned jp = j == 0 ? R - 1 : j - 1;
            AddQuad(P + jp, Q + jp, Q + j, P + j);
        }
    }
}

void ScenePrimitive::AddSphereSegment(float angle0, float angle1, float radius, unsigned n, float z0)
{
    if (n == 0 || Degenerate(radius) || Degenerate(angle1 - angle0)) return;
    // An angle of exactly 0 or 180 is a pole and gets a single vertex below instead of a ring
    // collapsed to a point. The exact comparison means that 179.9 still makes a ring and leaves a
    // small hole.
    const unsigned first = angle0 == 0.0f ? 1 : 0;
    const unsigned last = angle1 == 180.0f ? n - 1 : n;
    if (first > last) return; // both poles and no ring between them
    const unsigned R = 2 * n;
    const float g = (angle1 - angle0) / 180.0f;
    const auto f = static_cast<unsigned>(m_positions.size());
    for (unsigned k = first; k <= last; ++k) {
        const float l = float(k) / float(n);
        // Steps evenly from angle0 to angle1, measured from +z. From 90 to 180 with n = 4 the
        // rings lie at 90, 112.5, 135 and 157.5 degrees, and the pole takes the place of the
        // fifth.
        const float theta = angle0 * kDegreesToRadians + g * l * 3.1415927f;
        const float st = std::sin(theta), ct = std::cos(theta);
        for (unsigned j = 0; j < R; ++j) {
            const float u = float(j) / float(R);
            const float s = std::sin(u * 6.2831855f), c = std::cos(u * 6.2831855f);
            AddVertex({st * s * radius, st * c * radius, ct * radius + z0}, {u, l, 0}, -Vec3{st * s, st * c, ct});
        }
    }
    for (unsigned k = first; k < last; ++k) {
        // Subtracting first is needed because ring 1 is the first one stored when the segment
        // starts at a pole.
        const unsigned B = f + (k - first) * R;
        for (unsigned j = 0; j < R; ++j) {
            const unsigned jp = j == 0 ? R - 1 : j - 1;
            AddQuad(B + jp, B + j, B + R + j, B + R + jp);
        }
    }
    if (angle0 == 0.0f) {
        // Like the rings, the poles face the centre.
        const unsigned pole = AddVertex({0, 0, radius + z0}, {0, 0, 0}, {0, 0, -1});
        for (unsigned j = 0; j < R; ++j) AddTriangle(pole, f + (j == 0 ? R - 1 : j - 1), f + j);
    }
    if (angle1 == 180.0f) {
        const unsigned pole = AddVertex({0, 0, z0 - radius}, {0, 1, 0}, {0, 0, 1});
        const unsigned B = f + (last - first) * R;
        for (unsigned j = 0; j < R; ++j) AddTriangle(pole, B + j, B + (j == 0 ? R - 1 : j - 1));
    }
}

void ScenePrimitive::AddSpotlight(float length, float angle, float softness, unsigned n)
{
    // A beam that does not open has no shape (its cone would be a sliver).
    if (!(angle > 0.0f)) return;
    // Very short, negative or NaN lengths become 0.0001, which keeps the radii below positive.
    const float L = length > 1e-4f ? length : 1e-4f;
    const float A = angle < 180.0f ? angle : 180.0f;
    const float e = L * 1e-4f;
    // The segments measure from +z and the beam opens towards -z, so an angle of 30 becomes 150.
    const float d = 180.0f - A;
    // A tiny dome at the source, which takes the material index that is current at the call. For a
    // length of 10 its radius is 0.001, the same distance at which the cone starts.
    AddSphereSegment(d, 180.0f, e, n, e * 0.01f);
    if (A < 180.0f) {
        // The index stays set after the call, so a shape added next uses 1 or 2 unless
        // AddMaterialIndex is called again.
        AddMaterialIndex(1);
        AddConeSegment(e, L, d, n, 0.0f);
    }
    if (softness > 0.0f) {
        AddMaterialIndex(2);
        // Covers the outer rim of the beam's far end. With an angle of 30 and a softness of 0.25
        // it runs from 150 to 180 - 22.5 = 157.5 degrees; a softness of 1 reaches the pole and
        // closes the whole end.
        AddSphereSegment(d, 180.0f - A * (1.0f - softness), L, n, 0.0f);
    }
}
