/*
 * Runs the shape generators of a mesh primitive, checks the lists they build, and then checks how
 * those lists reach a scene as mesh arrays. Many tests are tables whose rows run on a fresh
 * primitive without a scene, pass one structural check, and are compared by counts, bounds and one
 * known vertex. Tubes keep a ring of directions between calls, so StartTube has to come before
 * ContinueTube and FinishTube. The last group files primitives in a real scene, where Update lends
 * the lists to the mesh and looks for equal shapes to share.
 */
#include "Scene/ScenePrimitive.h"

#include "QuorelOutputScene/OutputScene.h"
#include "QuorelOutputScene/OutputSceneMaterial.h"
#include "QuorelOutputScene/OutputSceneMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using Vec3 = QuorelVec::Vec3<float>;

float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float Length(Vec3 v) { return std::sqrt(Dot(v, v)); }
Vec3 Scale(Vec3 v, float s) { return {v.x * s, v.y * s, v.z * s}; }

// What a mesh reader relies on: polygon counts that add up, indices inside
// the vertex list, one unit normal and UVW per vertex, nothing NaN, and a
// material index per polygon once there are any.
void ExpectValidMesh(ScenePrimitive const& p, std::string const& what)
{
    const size_t vertices = p.Positions().size();
    // Fatal, because the loop further down reads a normal for each position. ASSERT leaves only
    // this function, so the calling test carries on.
    ASSERT_EQ(p.Normals().size(), vertices) << what;
    ASSERT_EQ(p.UVWs().size(), vertices) << what;
    size_t corners = 0;
    for (int32_t count : p.VertexCounts()) {
        EXPECT_TRUE(count == 3 || count == 4) << what;
        corners += size_t(count);
    }
    // Two triangles and 14 quads, for example, need 2 x 3 + 14 x 4 = 62 indices.
    ASSERT_EQ(corners, p.VertexIndices().size()) << what;
    for (int32_t index : p.VertexIndices()) {
        EXPECT_GE(index, 0) << what;
        EXPECT_LT(size_t(index), vertices) << what;
    }
    for (size_t i = 0; i < vertices; ++i) {
        Vec3 v = p.Positions()[i];
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) << what << " position " << i;
        // A NaN length fails this as well, since no comparison with NaN is true.
        EXPECT_NEAR(Length(p.Normals()[i]), 1.0f, 1e-5f) << what << " normal " << i;
    }
    // An empty list is valid and means that all polygons use material 0.
    if (!p.MaterialIndices().empty()) {
        EXPECT_EQ(p.MaterialIndices().size(), p.VertexCounts().size()) << what;
    }
}

struct Box {
    // Starts inside out, so the first point sets both corners. Without points it stays that way.
    Vec3 min{1e30f, 1e30f, 1e30f}, max{-1e30f, -1e30f, -1e30f};
};

Box Bounds(std::vector<Vec3> const& points)
{
    Box b;
    for (Vec3 p : points) {
        // fmin and fmax pass over a NaN operand, so a bad coordinate would not show up in the box;
        // ExpectValidMesh is what catches it.
        b.min = {std::fmin(b.min.x, p.x), std::fmin(b.min.y, p.y), std::fmin(b.min.z, p.z)};
        b.max = {std::fmax(b.max.x, p.x), std::fmax(b.max.y, p.y), std::fmax(b.max.z, p.z)};
    }
    return b;
}

void ExpectNear(Vec3 actual, Vec3 expected, std::string const& what, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

size_t Count(std::vector<int32_t> const& counts, int32_t n)
{
    size_t k = 0;
    for (int32_t c : counts) k += c == n;
    return k;
}

// One generator call on an empty primitive and what it must give.
struct Shape {
    std::string name;
    std::function<void(ScenePrimitive&)> add;
    size_t vertices, triangles, quads;
    // Rows that expect no vertices leave this and the fields after it empty, as ExpectShapes stops
    // before reading them.
    Box bounds;
    size_t vertex; // a known vertex, its position and normal
    Vec3 position, normal;
    // Raised by rows whose expected normal is only an approximation, such as the grid's.
    float normalTolerance = 1e-4f;
};

void ExpectShapes(std::vector<Shape> const& shapes)
{
    for (Shape const& shape : shapes) {
        // A new primitive per row, so that counts, bounds and the known vertex index belong to
        // this shape alone.
        ScenePrimitive p(nullptr);
        shape.add(p);
        ExpectValidMesh(p, shape.name);
        EXPECT_EQ(p.Positions().size(), shape.vertices) << shape.name;
        EXPECT_EQ(Count(p.VertexCounts(), 3), shape.triangles) << shape.name;
        EXPECT_EQ(Count(p.VertexCounts(), 4), shape.quads) << shape.name;
        // An empty shape has no bounds or known vertex to compare. Its zero counts have been
        // checked by now.
        if (shape.vertices == 0) continue;
        const Box b = Bounds(p.Positions());
        ExpectNear(b.min, shape.bounds.min, shape.name + " min", 1e-4f);
        ExpectNear(b.max, shape.bounds.max, shape.name + " max", 1e-4f);
        // Guards the two lookups below. A failure here also skips the remaining rows of the table.
        ASSERT_LT(shape.vertex, p.Positions().size()) << shape.name;
        ExpectNear(p.Positions()[shape.vertex], shape.position, shape.name + " known vertex", 1e-4f);
        ExpectNear(p.Normals()[shape.vertex], shape.normal, shape.name + " known normal", shape.normalTolerance);
    }
}

Box B(Vec3 min, Vec3 max) { return {min, max}; }

TEST(ScenePrimitive, FlatAndCircleShapes)
{
    const float r = 2.0f;
    // Faces with their own normals share no vertices: the cube has 6 x 4 = 24, the pyramid 4 + 4 x
    // 3 = 16. The grid has 256 x 256 vertices and 255 x 255 quads. A disk of n has 2n rim vertices
    // and n polygons, a triangle at either end and quads between. A cylinder wall of 8 has 16
    // quads but 17 columns of two vertices, 34 in all, and two caps of 16 bring it to 66. The
    // known vertices also pin the order: AddCylinder writes its wall before the caps, AddTube its
    // caps before the wall.
    ExpectShapes({
        {"plane", [](ScenePrimitive& p) { p.AddPlane(2); }, 4, 0, 1, B({-1, 0, -1}, {1, 0, 1}), 1, {-1, 0, 1},
         {0, 1, 0}},
        {"rectangle", [](ScenePrimitive& p) { p.AddRectangle(2, 4); }, 4, 0, 1, B({-1, -2, 0}, {1, 2, 0}), 2,
         {1, 2, 0}, {0, 0, -1}},
        {"cube", [](ScenePrimitive& p) { p.AddCube(2); }, 24, 0, 6, B({-1, -1, -1}, {1, 1, 1}), 4, {-1, 1, -1},
         {0, 1, 0}},
        {"pyramid", [](ScenePrimitive& p) { p.AddPyramid(2); }, 16, 4, 1, B({-1, -1, -1}, {1, 1, 1}), 4, {0, 1, 0},
         {-0.894427f, 0.447214f, 0}},
        {"grid", [](ScenePrimitive& p) { p.AddGrid(1); }, 65536, 0, 65025, B({-0.5f, -0.1f, -0.5f}, {0.5f, 0.1f, 0.5f}),
         // the slope of the ripples there, up to the forward difference
         0, {-0.5f, ScenePrimitive::GridHeight(-0.5f, -0.5f), -0.5f}, {0.6535f, -0.3894f, 0.6535f}, 1e-2f},
        {"disk of 2", [](ScenePrimitive& p) { p.AddDisk(1, 2, 0); }, 4, 2, 0, B({-1, -1, 0}, {1, 1, 0}), 1,
         {1, 0, 0}, {0, 0, -1}},
        {"disk of 16", [r](ScenePrimitive& p) { p.AddDisk(r, 16, 0.5f); }, 32, 2, 14, B({-r, -r, 0.5f}, {r, r, 0.5f}),
         0, {0, r, 0.5f}, {0, 0, -1}},
        {"ring", [](ScenePrimitive& p) { p.AddRing(1, 2, 4, 0); }, 16, 0, 8, B({-2, -2, 0}, {2, 2, 0}), 5, {2, 0, 0},
         {0, 0, -1}},
        {"open cylinder", [r](ScenePrimitive& p) { p.AddCylinder(r, 8, 4, false); }, 34, 0, 16,
         B({-2, -r, -r}, {2, r, r}), 9, {2, r, 0}, {0, 1, 0}},
        {"capped cylinder", [r](ScenePrimitive& p) { p.AddCylinder(r, 8, 4, true); }, 66, 4, 28,
         B({-2, -r, -r}, {2, r, r}), 34, {-2, r, 0}, {-1, 0, 0}},
        {"tube", [](ScenePrimitive& p) { p.AddTube(1, 4, 0, 3); }, 34, 4, 12, B({0, -1, -1}, {3, 1, 1}), 8, {3, 1, 0},
         {1, 0, 0}},
    });
}

TEST(ScenePrimitive, ShapesOfNoSizeAddNothing)
{
    // The smallest useful count differs by shape: a disk or cap of 1 would have two rim points and
    // no area, while a cylinder wall already exists at 1, as the check after the table shows.
    ExpectShapes({
        {"plane 0", [](ScenePrimitive& p) { p.AddPlane(0); }, 0, 0, 0, {}, 0, {}, {}},
        {"rectangle without height", [](ScenePrimitive& p) { p.AddRectangle(2, 0); }, 0, 0, 0, {}, 0, {}, {}},
        {"cube NaN", [](ScenePrimitive& p) { p.AddCube(NAN); }, 0, 0, 0, {}, 0, {}, {}},
        {"pyramid 0", [](ScenePrimitive& p) { p.AddPyramid(0); }, 0, 0, 0, {}, 0, {}, {}},
        {"grid 0", [](ScenePrimitive& p) { p.AddGrid(0); }, 0, 0, 0, {}, 0, {}, {}},
        {"disk of 1", [](ScenePrimitive& p) { p.AddDisk(1, 1, 0); }, 0, 0, 0, {}, 0, {}, {}},
        {"disk radius 0", [](ScenePrimitive& p) { p.AddDisk(0, 8, 0); }, 0, 0, 0, {}, 0, {}, {}},
        {"ring of 0", [](ScenePrimitive& p) { p.AddRing(1, 2, 0, 0); }, 0, 0, 0, {}, 0, {}, {}},
        {"ring without width", [](ScenePrimitive& p) { p.AddRing(1, 1, 4, 0); }, 0, 0, 0, {}, 0, {}, {}},
        {"cylinder of 0", [](ScenePrimitive& p) { p.AddCylinder(1, 0, 1, true); }, 0, 0, 0, {}, 0, {}, {}},
        {"cylinder length 0", [](ScenePrimitive& p) { p.AddCylinder(1, 8, 0, true); }, 0, 0, 0, {}, 0, {}, {}},
        {"cap of 1", [](ScenePrimitive& p) { p.AddLeftCap(1, 1, 0); }, 0, 0, 0, {}, 0, {}, {}},
        {"tube of no length", [](ScenePrimitive& p) { p.AddTube(1, 4, 2, 2); }, 0, 0, 0, {}, 0, {}, {}},
    });
    ScenePrimitive p(nullptr);
    p.AddCylinder(1, 1, 2, true); // two segments of wall, too few for caps
    ExpectValidMesh(p, "cylinder of 1");
    EXPECT_EQ(p.VertexCounts().size(), 2u);
}

TEST(ScenePrimitive, ShapesNumberTheirVerticesFromTheEnd)
{
    ScenePrimitive p(nullptr);
    p.AddDisk(1, 2, 0);
    // Four rim vertices make two triangles, 0 1 3 and 2 3 1, which take up index entries 0 to 5.
    EXPECT_EQ(p.VertexIndices(), (std::vector<int32_t>{0, 1, 3, 2, 3, 1}));
    // Loose vertices that no polygon uses, so the next shape cannot work out its first index from
    // the polygons. Their normals have length 2 to show that AddVertex normalises.
    for (int i = 0; i < 6; ++i) p.AddVertex({0, 0, 0}, {0, 0, 0}, {0, 0, 2});
    p.AddCylinder(1, 8, 2, false);
    ExpectValidMesh(p, "disk, six vertices, cylinder");
    // Skips the disk's six entries. The cylinder starts at vertex 4 + 6 = 10, and its first quad
    // joins column 10, 11 to column 12, 13.
    const std::vector<int32_t> firstWall(p.VertexIndices().begin() + 6, p.VertexIndices().begin() + 10);
    EXPECT_EQ(firstWall, (std::vector<int32_t>{10, 11, 13, 12}));
    EXPECT_FLOAT_EQ(p.UVWs().back().x, 1.0f) << "the last column repeats the first at U = 1";
    ExpectNear(p.Normals()[4], {0, 0, 1}, "normals are scaled to unit length");
}

TEST(ScenePrimitive, MaterialIndicesStartWithTheFirstNonZeroIndex)
{
    ScenePrimitive p(nullptr);
    p.AddCube(1);
    EXPECT_TRUE(p.MaterialIndices().empty()) << "all polygons on material 0";
    p.AddPyramid(1); // 6 + 5 polygons
    p.AddMaterialIndex(2);
    // The first non-zero index fills in a 0 for each of the 11 polygons added before it, although
    // no polygon uses index 2 yet.
    EXPECT_EQ(p.MaterialIndices(), std::vector<int32_t>(11, 0));
    p.AddTriangle(0, 1, 2);
    // Once the list exists, index 0 has to be written out too, or the list would fall behind the
    // polygon count.
    p.AddMaterialIndex(0);
    p.AddQuad(0, 1, 2, 3);
    std::vector<int32_t> expected(11, 0);
    expected.push_back(2);
    expected.push_back(0);
    EXPECT_EQ(p.MaterialIndices(), expected);
}

// --- Tubes ---------------------------------------------------------------------

TEST(ScenePrimitive, ThreeSampleTubeHasTwoCapsThreeRingsAndTwoWalls)
{
    ScenePrimitive p(nullptr);
    const Vec3 p0{0, 0, 0}, p1{0, 0, 1}, p2{1, 0, 2}, uvw{0, 0, 0};
    p.StartTube(p0, {0, 0, 1}, 0.5f, uvw, 4);
    p.ContinueTube(p1, {0, 0, 1}, {1, 0, 1}, 0.5f, uvw);
    p.FinishTube(p2, {1, 0, 1}, 0.5f, uvw);
    ExpectValidMesh(p, "tube");
    // A tube of 4 has rings of 8 vertices with no repeated seam column: three rings give 24 and
    // two caps add 8 each. The walls are 2 x 8 quads, and either cap has two triangles and two
    // quads.
    EXPECT_EQ(p.Positions().size(), 40u);
    EXPECT_EQ(Count(p.VertexCounts(), 3), 4u);
    EXPECT_EQ(Count(p.VertexCounts(), 4), 16u + 4u);
    ExpectNear(p.Normals()[0], {0, 0, 1}, "the start cap faces into the tube");
    ExpectNear(p.Normals().back(), {0.707107f, 0, 0.707107f}, "the end cap faces out");
}

TEST(ScenePrimitive, ContinueTubeBendsTheRingHalfwayThenAlongTheNewDirection)
{
    struct Row {
        char const* name;
        // The normalised sum of the two unit directions. For the oblique row that is (1, 2, 1)
        // divided by the square root of 6.
        Vec3 in, out, bisector;
    };
    const Row rows[] = {
        {"straight", {0, 0, 1}, {0, 0, 1}, {0, 0, 1}},
        {"right angle", {0, 0, 1}, {1, 0, 0}, {0.707107f, 0, 0.707107f}},
        {"oblique", {0, 1, 1}, {1, 1, 0}, {0.408248f, 0.816497f, 0.408248f}},
    };
    for (Row const& row : rows) {
        ScenePrimitive p(nullptr);
        p.StartTube({0, 0, 0}, row.in, 1.0f, {}, 3);
        // Copied, because ContinueTube turns the ring directions in place.
        const std::vector<Vec3> before = p.RingDirections();
        p.ContinueTube({0, 0, 1}, row.in, row.out, 1.0f, {});
        ExpectValidMesh(p, row.name);
        const size_t R = before.size();
        const Vec3 out = Scale(row.out, 1.0f / Length(row.out));
        for (size_t i = 0; i < R; ++i) {
            // The joint ring was added last, so its normals are the final R entries. They stay at
            // the halfway turn, while RingDirections has already gone on to the outgoing direction
            // for the next stretch.
            const Vec3 joint = p.Normals()[p.Normals().size() - R + i];
            EXPECT_NEAR(Dot(joint, row.bisector), 0.0f, 1e-5f) << row.name << ": the joint ring bisects the bend";
            EXPECT_NEAR(Dot(p.RingDirections()[i], out), 0.0f, 1e-5f) << row.name << ": the ring ends square";
            EXPECT_NEAR(Length(p.RingDirections()[i]), 1.0f, 1e-5f) << row.name;
        }
        if (row.in == row.out) {
            // Compared exactly, not within a tolerance: a straight joint must leave the ring
            // alone, so that rounding cannot build up along a tube of many samples.
            EXPECT_EQ(p.RingDirections(), before) << row.name << ": not rotated";
        }
    }
}

TEST(ScenePrimitive, TubesWithoutDirectionOrRadiusStayValid)
{
    ScenePrimitive thin(nullptr);
    thin.StartTube({1, 2, 3}, {0, 1, 0}, 0.0f, {}, 4);
    thin.ContinueTube({1, 3, 3}, {0, 1, 0}, {0, 1, 0}, 0.0f, {});
    thin.FinishTube({1, 4, 3}, {0, 1, 0}, 0.0f, {});
    ExpectValidMesh(thin, "radius 0");
    // Three rings of 8 collapsed onto their samples, so vertex 0 lies on the first sample and
    // vertex 23 on the last.
    ASSERT_EQ(thin.Positions().size(), 24u) << "three rings, no caps";
    ExpectNear(thin.Positions()[0], {1, 2, 3}, "rings sit on the samples");
    ExpectNear(thin.Positions()[23], {1, 4, 3}, "rings sit on the samples");

    struct Row {
        char const* name;
        std::function<void(ScenePrimitive&)> build;
    };
    const Row rows[] = {
        {"zero start direction",
         [](ScenePrimitive& p) {
             p.StartTube({0, 0, 0}, {0, 0, 0}, 1.0f, {}, 4);
             p.FinishTube({0, 0, 1}, {0, 0, 0}, 1.0f, {});
         }},
        {"joint that turns straight back",
         [](ScenePrimitive& p) {
             // The incoming and outgoing directions add up to zero, so there is no bisector to
             // normalise and the ring still has to come out with unit directions.
             p.StartTube({0, 0, 0}, {1, 0, 0}, {-1, 0, 0}, 1.0f, {}, 4);
             p.ContinueTube({0, 0, 1}, {1, 0, 0}, {-1, 0, 0}, 1.0f, {});
             p.FinishTube({0, 0, 2}, {-1, 0, 0}, 1.0f, {});
         }},
        {"zero directions at a joint", [](ScenePrimitive& p) {
             p.StartTube({0, 0, 0}, {0, 0, 1}, 1.0f, {}, 2);
             // Left without FinishTube on purpose of the check: the lists have to be valid after
             // each step, not just at the end.
             p.ContinueTube({0, 0, 1}, {0, 0, 0}, {0, 0, 0}, 1.0f, {});
         }},
        {"radii that are not numbers", [](ScenePrimitive& p) {
             // ExpectValidMesh demands finite positions, so neither the NaN nor the infinite
             // radius may reach a vertex.
             p.StartTube({0, 0, 0}, {0, 0, 1}, std::nanf(""), {}, 4);
             p.ContinueTube({0, 0, 1}, {0, 0, 1}, {0, 0, 1}, 1.0f, {});
             p.FinishTube({0, 0, 2}, {0, 0, 1}, INFINITY, {});
         }},
    };
    for (Row const& row : rows) {
        ScenePrimitive p(nullptr);
        row.build(p);
        ExpectValidMesh(p, row.name);
        // A mesh without polygons would pass the validity check, so this makes sure the odd input
        // still produced a tube.
        EXPECT_FALSE(p.VertexCounts().empty()) << row.name;
        for (Vec3 d : p.RingDirections()) EXPECT_NEAR(Length(d), 1.0f, 1e-5f) << row.name;
    }

    ScenePrimitive none(nullptr);
    // There is no ring to connect to before StartTube, so both calls have to do nothing.
    none.ContinueTube({0, 0, 0}, {0, 0, 1}, {0, 0, 1}, 1.0f, {});
    none.FinishTube({0, 0, 1}, {0, 0, 1}, 1.0f, {});
    EXPECT_TRUE(none.Positions().empty()) << "no tube was started";
}

// --- Swept solids --------------------------------------------------------------

TEST(ScenePrimitive, SweptSolids)
{
    const Vec3 c{1, 2, 3};
    // A sphere of n has n - 1 rings of 2n vertices, then the two poles: n = 8 gives 7 x 16 + 2 =
    // 114, with 2 x 16 triangles and 6 x 16 quads. Vertex 48 begins the fourth ring, the equator.
    // A sphere of 1 is built like one of 2. A negative radius keeps the positions and reverses the
    // normals, and the segments have inward normals as well. A segment has a pole only where its
    // angle reaches 0 or 180: the lower half is four rings of 8 plus one pole, 33, and the band
    // three rings of 4.
    ExpectShapes({
        {"sphere of 2", [c](ScenePrimitive& p) { p.AddSphere(c, 1, 2); }, 6, 8, 0, B({0, 1, 2}, {2, 3, 4}), 4,
         {1, 2, 4}, {0, 0, 1}},
        {"sphere of 1", [c](ScenePrimitive& p) { p.AddSphere(c, 1, 1); }, 6, 8, 0, B({0, 1, 2}, {2, 3, 4}), 0,
         {1, 3, 3}, {0, 1, 0}},
        {"sphere of 8", [c](ScenePrimitive& p) { p.AddSphere(c, 2, 8); }, 114, 32, 96, B({-1, 0, 1}, {3, 4, 5}), 48,
         {1, 4, 3}, {0, 1, 0}},
        {"inside-out sphere", [c](ScenePrimitive& p) { p.AddSphere(c, -2, 8); }, 114, 32, 96,
         B({-1, 0, 1}, {3, 4, 5}), 48, {1, 4, 3}, {0, -1, 0}},
        {"closed segment", [](ScenePrimitive& p) { p.AddSphereSegment(0, 180, 1, 4, 0); }, 26, 16, 16,
         B({-1, -1, -1}, {1, 1, 1}), 24, {0, 0, 1}, {0, 0, -1}},
        {"lower half", [](ScenePrimitive& p) { p.AddSphereSegment(90, 180, 1, 4, 0); }, 33, 8, 24,
         B({-1, -1, -1}, {1, 1, 0}), 0, {0, 1, 0}, {0, -1, 0}},
        {"band", [](ScenePrimitive& p) { p.AddSphereSegment(60, 120, 2, 2, 5); }, 12, 0, 8,
         B({-2, -2, 4}, {2, 2, 6}), 4, {0, 2, 5}, {0, -1, 0}},
        {"cone band", [](ScenePrimitive& p) { p.AddConeSegment(1, 2, 90, 2, 0); }, 8, 0, 4, B({-2, -2, 0}, {2, 2, 0}),
         1, {0, 2, 0}, {0, -1, 0}},
        {"cylinder p0 to p1", [](ScenePrimitive& p) { p.AddCylinder({0, 0, 0}, {0, 0, 2}, 1, 1, {}, {}, true, true, 2); },
         16, 4, 4, B({-1, -1, 0}, {1, 1, 2}), 0, {1, 0, 0}, {1, 0, 0}},
        {"cone p0 to p1", [](ScenePrimitive& p) { p.AddCylinder({0, 0, 0}, {3, 0, 0}, 1, 0, {}, {}, true, false, 2); },
         12, 2, 4, B({0, -1, -1}, {3, 1, 1}), 8, {0, 1, 0}, {-1, 0, 0}},
        {"mitred cylinder", [](ScenePrimitive& p) {
             // The outer points only give the directions of the neighbours. At the start, (1, 0,
             // 0) meets (0, 0, 1), so the end ring is square to (0.707, 0, 0.707). It is turned,
             // not stretched: its vertices stay at distance 1 from the axis point.
             p.AddCylinder({-1, 0, 0}, {0, 0, 0}, {0, 0, 1}, {1, 0, 1}, 1, 1, {}, {}, false, false, 2);
         }, // both ends cut along the bisector of their bend
         8, 0, 4, B({-0.707107f, -1, -0.707107f}, {0.707107f, 1, 1.707107f}), 2, {-0.707107f, 0, 0.707107f},
         {-0.707107f, 0, 0.707107f}},
    });
}

// Smooth shapes: the normals of each face's corners point the same way, so no
// face (the pole fans included) shades across a reversal.
TEST(ScenePrimitive, SphereNormalsAgreeWithinEveryFace)
{
    // The counts are high enough for neighbouring corners to lie well under 90 degrees apart. On a
    // sphere of 2 they are exactly 90 degrees apart, and the dot product of correct normals would
    // be 0.
    const std::vector<std::pair<std::string, std::function<void(ScenePrimitive&)>>> shapes = {
        {"sphere", [](ScenePrimitive& p) { p.AddSphere({1, 2, 3}, 1, 6); }},
        {"inside-out sphere", [](ScenePrimitive& p) { p.AddSphere({1, 2, 3}, -1, 6); }},
        {"closed segment", [](ScenePrimitive& p) { p.AddSphereSegment(0, 180, 1, 6, 0); }},
        {"upper cap", [](ScenePrimitive& p) { p.AddSphereSegment(0, 60, 2, 4, 1); }},
    };
    for (auto const& [name, add] : shapes) {
        ScenePrimitive p(nullptr);
        add(p);
        ExpectValidMesh(p, name);
        // Running offset into the index list, needed because triangles and quads are mixed.
        size_t corner = 0;
        for (int32_t count : p.VertexCounts()) {
            for (int32_t a = 0; a < count; ++a) {
                for (int32_t b = a + 1; b < count; ++b) {
                    const Vec3 na = p.Normals()[size_t(p.VertexIndices()[corner + size_t(a)])];
                    const Vec3 nb = p.Normals()[size_t(p.VertexIndices()[corner + size_t(b)])];
                    // A pole normal pointing the wrong way still has unit length and passes
                    // ExpectValidMesh. Here it gives a negative product with the rim normals of
                    // its fan.
                    EXPECT_GT(Dot(na, nb), 0.0f) << name << ", face at corner " << corner;
                }
            }
            corner += size_t(count);
        }
    }
}

TEST(ScenePrimitive, SweptSolidsOfNoSizeAddNothing)
{
    // One step from 0 to 180 degrees goes from pole to pole with no ring between them, so there is
    // nothing to span. Unlike the tube calls, which carry on with a radius that is not a number,
    // AddCylinder between points drops the whole solid if either radius is NaN or infinite.
    ExpectShapes({
        {"sphere radius 0", [](ScenePrimitive& p) { p.AddSphere({}, 0, 8); }, 0, 0, 0, {}, 0, {}, {}},
        {"segment of one ring between poles", [](ScenePrimitive& p) { p.AddSphereSegment(0, 180, 1, 1, 0); }, 0, 0,
         0, {}, 0, {}, {}},
        {"segment of no angle", [](ScenePrimitive& p) { p.AddSphereSegment(30, 30, 1, 4, 0); }, 0, 0, 0, {}, 0, {}, {}},
        {"segment of 0", [](ScenePrimitive& p) { p.AddSphereSegment(30, 60, 1, 0, 0); }, 0, 0, 0, {}, 0, {}, {}},
        {"cone of no length", [](ScenePrimitive& p) { p.AddConeSegment(1, 1, 30, 4, 0); }, 0, 0, 0, {}, 0, {}, {}},
        {"cylinder of NaN radius",
         [](ScenePrimitive& p) { p.AddCylinder({0, 0, 0}, {0, 0, 1}, std::nanf(""), 1, {}, {}, true, true, 4); }, 0, 0, 0,
         {}, 0, {}, {}},
        {"mitred cylinder of infinite radius",
         [](ScenePrimitive& p) { p.AddCylinder({0, 0, -1}, {0, 0, 0}, {0, 0, 1}, {0, 0, 2}, 1, INFINITY, {}, {}, false, false, 4); },
         0, 0, 0, {}, 0, {}, {}},
        {"cylinder of no length",
         [](ScenePrimitive& p) { p.AddCylinder({1, 1, 1}, {1, 1, 1}, 1, 1, {}, {}, true, true, 4); }, 0, 0, 0, {}, 0,
         {}, {}},
        {"mitred cylinder of no length",
         [](ScenePrimitive& p) { p.AddCylinder({0, 0, 0}, {1, 1, 1}, {1, 1, 1}, {2, 2, 2}, 1, 1, {}, {}, false, false, 4); },
         0, 0, 0, {}, 0, {}, {}},
    });
    ScenePrimitive folded(nullptr); // both neighbours fold straight back: square ends
    folded.AddCylinder({0, 0, 1}, {0, 0, 0}, {0, 0, 1}, {0, 0, 0}, 1, 1, {}, {}, false, false, 2);
    ExpectValidMesh(folded, "folded mitres");
    // A lowest z of 0 shows that the start ring lies flat in its own plane, with no tilt from the
    // fold.
    ExpectNear(Bounds(folded.Positions()).min, {-1, -1, 0}, "folded mitres");
}

TEST(ScenePrimitive, ClosedSpotlightAndCylindersOfNoSegmentsAddNothing)
{
    // NaN needs its own case, since a plain test for an angle of 0 or less is false for it.
    for (float angle : {0.0f, -10.0f, std::numeric_limits<float>::quiet_NaN()}) {
        ScenePrimitive p(nullptr);
        p.AddSpotlight(10, angle, 0.5f, 4);
        EXPECT_TRUE(p.Positions().empty()) << angle;
        EXPECT_TRUE(p.VertexCounts().empty()) << angle;
        // A material index left behind would be given to the next polygons added to this
        // primitive.
        EXPECT_EQ(p.CurrentMaterialIndex(), 0) << angle;
    }
    ScenePrimitive p(nullptr);
    p.ReserveCylinders(3, 2, 0);
    EXPECT_EQ(p.Positions().capacity(), 0u);
    EXPECT_EQ(p.VertexCounts().capacity(), 0u);
}

TEST(ScenePrimitive, SpotlightCarriesApexConeAndRimMaterials)
{
    ScenePrimitive full(nullptr);
    full.AddSpotlight(10, 180, 0, 4);
    ExpectValidMesh(full, "180 degrees");
    EXPECT_TRUE(full.MaterialIndices().empty()) << "only the apex";
    const Box apex = Bounds(full.Positions());
    // The radius is 10 x 1e-4 = 1e-3 and the centre sits 1e-5 up the z axis. The tolerance is
    // tighter than the default 1e-5, which is as large as that shift.
    ExpectNear(apex.max, {1e-3f, 1e-3f, 1e-3f + 1e-5f}, "a whole sphere of radius length x 1e-4", 1e-6f);

    ScenePrimitive soft(nullptr);
    soft.AddSpotlight(10, 40, 0.5f, 4);
    ExpectValidMesh(soft, "40 degrees, soft");
    // One counter per material: 0 for the apex, 1 for the cone, 2 for the rim. The at() call below
    // throws on a higher index instead of writing past the end. The 32 and 8 faces are four rows
    // and one row of 8.
    std::vector<int> faces(3, 0);
    for (int32_t m : soft.MaterialIndices()) ++faces.at(size_t(m));
    EXPECT_EQ(faces, (std::vector<int>{32, 8, 32})) << "apex zone, cone band, rim zone";
    const Box all = Bounds(soft.Positions());
    // The beam points down the z axis, so 40 degrees from its axis is 180 - 40 = 160 from +z, and
    // the lowest point is 10 x cos 160, about -9.4.
    EXPECT_NEAR(all.min.z, 10.0f * std::cos(160.0f * 0.017453292f), 1e-4f) << "the rim reaches 160 degrees";
    // The radius of the beam where it meets the rim, about 6.43.
    const float rim = 10.0f * std::sin(40.0f * 0.017453292f);
    EXPECT_NEAR(all.max.y, rim, 1e-3f) << "the beam opens 40 degrees";
}

// --- Hand-over to the mesh ---------------------------------------------------

class ScenePrimitiveFilingTest : public testing::Test {
protected:
    OutputScenePrimitive* Disk(float radius)
    {
        auto* p = new OutputScenePrimitive(&scene); // owned by the registry
        p->AddDisk(radius, 4, 0);
        // Files the disk in the mesh registry and lends its lists, so the tests start from a
        // primitive with no pending change.
        p->Update();
        return p;
    }

    OutputScene scene;
};

TEST_F(ScenePrimitiveFilingTest, FilingLendsTheListsAsPerVertexArrays)
{
    OutputScenePrimitive* p = Disk(1);
    EXPECT_FALSE(p->Changed());
    // The mesh array points at the primitive's own storage. Adding vertices may move that storage,
    // so the lists have to be lent again after a shape is added.
    EXPECT_EQ(p->positions.data(), p->Positions().data());
    EXPECT_EQ(p->positions.size(), 8u);
    EXPECT_EQ(p->vertexCounts.size(), 4u);
    EXPECT_EQ(p->vertexIndices.size(), p->VertexIndices().size());
    EXPECT_TRUE(p->materialIndices.empty());
    EXPECT_EQ(p->normals.Interpolation(), unsigned(kInterpolationVertex));
    EXPECT_EQ(p->uvws.Interpolation(), unsigned(kInterpolationVertex));

    const SceneHashValue before = p->normals.hash();
    p->UpdateMesh();
    EXPECT_EQ(p->normals.hash(), before) << "nothing changed, nothing lent";

    // Drops only the borrowed arrays. The next UpdateMesh has to lend them again even though no
    // shape was added since the last one.
    p->ClearMeshArrays();
    EXPECT_TRUE(p->positions.empty());
    EXPECT_EQ(p->normals.Interpolation(), unsigned(kInterpolationVertex));
    EXPECT_EQ(p->Positions().size(), 8u) << "the primitive keeps its own lists";
    p->UpdateMesh();
    EXPECT_EQ(p->positions.size(), 8u);
}

TEST_F(ScenePrimitiveFilingTest, EqualShapesShareAndMoreShapesRefile)
{
    OutputScenePrimitive* a = Disk(1);
    OutputScenePrimitive* b = Disk(1);
    OutputScenePrimitive* c = Disk(2);
    // The disk filed first represents later ones with equal content, so b resolves to a, while c
    // has another radius and stands for itself.
    EXPECT_EQ(ScenePrimitive::GetReference(b), a);
    EXPECT_EQ(ScenePrimitive::GetReference(c), c);
    EXPECT_EQ(ScenePrimitive::GetReference(nullptr), nullptr);

    const SceneHashValue shared = b->GetHash();
    b->AddDisk(2, 4, 1);
    // Updating again has to take b out of the group it shared with a and file it by its new
    // content.
    b->Update();
    EXPECT_NE(b->GetHash(), shared) << "a fresh hash for the new content";
    EXPECT_EQ(ScenePrimitive::GetReference(b), b) << "no longer an instance of the single disk";
    EXPECT_EQ(ScenePrimitive::GetReference(a), a);
    // One each for a, for b with its two disks, and for c. There were two while b shared with a.
    EXPECT_EQ(scene.MeshRegistry()->NumReferences(), 3u);

    auto* mesh = new OutputSceneMesh(&scene);
    mesh->Update();
    EXPECT_EQ(ScenePrimitive::GetReference(mesh), nullptr) << "a plain mesh is no primitive";
}

TEST_F(ScenePrimitiveFilingTest, MoreShapesMakeTheOutputRebuildAndKeepTheMaterials)
{
    auto* material = new OutputSceneUSDPreviewSurfaceMaterial(&scene, QuorelVec::Vec3<float>(1, 0, 0));
    material->Update();
    OutputScenePrimitive* p = Disk(1);
    p->SetDirty();
    p->AddMaterial(material);
    p->Update();
    // Taking the dirty state here and the registry's hash state on the next line means that the
    // checks below can only pass through what the second disk sets.
    ASSERT_TRUE(p->Dirty()); // the output side builds it
    scene.MeshRegistry()->HashDirty();

    p->AddDisk(2, 4, 1);
    p->Update();
    EXPECT_TRUE(p->CheckDirty()) << "the new geometry must be built";
    EXPECT_TRUE(scene.MeshRegistry()->CheckHashDirty());
    // Filing again must neither lose the material nor add it twice.
    ASSERT_EQ(p->materials.size(), 1u);
    // Removed only after the second filing, to show that the link from material to primitive
    // survived it. The slot is set to null and not taken out.
    material->RemoveItem();
    EXPECT_EQ(p->materials[0], nullptr) << "the slot's material is still a dependency";
}

} // namespace
