/*
 * Checks the node graph that scene meshes, hair, primitives, instance placements and materials
 * turn into, by reading attributes, pins and connections back from the nodes. MeshNodeTest writes
 * a mesh straight into a node it owns; the other cases file items in the scene, call the item's
 * own Update() and then the fixture's Update(), and look up the result through Placed() and
 * MeshUnder(). Many cases build twice and compare nodes, because reusing a node, clearing its
 * stale attributes and replacing outdated nodes are as much under test as the values. The last
 * group covers per-instance colours, which reach a material through a private copy of its nodes.
 */
#include "OutputSceneMeshTest.h"

#include "QuorelOutputScene/OutputSceneInstanceColors.h"

#include <gmock/gmock.h>

#include <cmath>
#include <optional>

using testing::ElementsAre;
using testing::ElementsAreArray;

namespace {

using Quorel::ApiNode;
using Vec2 = QuorelVec::Vec2<float>;
using Vec3 = QuorelVec::Vec3<float>;
using Vec4 = QuorelVec::Vec4<float>;

// ---- the mesh node ------------------------------------------------------------------

/// One quad of four points whose vertex indices are not the identity, so an
/// index attribute that copies them shows.
class MeshNodeTest : public OutputSceneMeshTest {
protected:
    void SetUp() override
    {
        OutputSceneMeshTest::SetUp();
        m_mesh = new OutputSceneMesh(&Scene()); // owned by the mesh registry
        Fill();
    }

    /// Refills the quad without attributes: the case adds its own.
    void Fill(std::vector<int> counts = {4}, std::vector<int> indices = {3, 2, 1, 0})
    {
        // The arrays are moved into members before their pointers are handed over, so the pointers
        // stay good until the next Fill(), past the Update() that Build() runs later.
        m_counts = std::move(counts);
        m_indices = std::move(indices);
        m_mesh->SetDirty();
        m_mesh->ClearMeshArrays();
        m_mesh->AddVertexPositions(kPoints, 4, 0);
        m_mesh->AddVertexIndices(m_indices.data(), m_indices.size(), 0);
        m_mesh->AddVertexCounts(m_counts.data(), m_counts.size(), 0);
    }
    /// The mesh written into a node of the test's, the way a light has its
    /// primitive build one.
    ApiNode* Build()
    {
        // The mesh takes in its refilled arrays here, before its state is written into the node.
        m_mesh->Update();
        // Made once per test: a second Build() writes over the first one's node, so a case can
        // tell whether attributes of the earlier fill are cleared.
        if (m_node == nullptr)
            m_node = ApiNode::create(Quorel::NT_GEO_MESH, Graph(), true);
        m_mesh->BuildMeshNode(Graph(), m_node);
        return m_node;
    }
    void TearDown() override
    {
        // The node belongs to the test, not to the scene, so it is destroyed here, while the base
        // fixture is still up. It is null when a case never called Build().
        if (m_node != nullptr)
            m_node->destroy();
        OutputSceneMeshTest::TearDown();
    }

    // A unit square at z = 0. Two-sample and scaling cases compute their expected vertices from
    // these points, in this order.
    static constexpr Vec3 kPoints[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    OutputSceneMesh* m_mesh = nullptr;
    ApiNode* m_node = nullptr;
    std::vector<int> m_counts;
    std::vector<int> m_indices;
};

TEST_F(MeshNodeTest, EachArrayIsIndexedByItsCountAndInterpolation)
{
    // The same as the default indices of Fill(), one entry for each corner of the quad.
    const std::vector<int> vertex = {3, 2, 1, 0};
    // One entry per corner again, each pointing at the single value of the array.
    const std::vector<int> zeros = {0, 0, 0, 0};
    static const Vec3 kValues[] = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {1, 1, 1}};
    static const Vec2 kCoordinates[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    enum Kind { kNormals, kColors, kUVs };
    // Row order matters, since the rows share one node. The face-varying normals follow a row that
    // wrote indices 3, 2, 1, 0, and the constant normal follows one that wrote zeros, so a stale
    // index array left in place would fail them. Note that a single constant normal is expected
    // without indices, while a single constant colour gets zeros.
    const struct {
        char const* name;
        Kind array;
        unsigned long count;
        EInterpolationType interpolation;
        std::optional<std::vector<int>> indices; // none: the attribute is cleared
    } cases[] = {
        {"vertex normals", kNormals, 4, kInterpolationVertex, vertex},
        {"varying normals", kNormals, 4, kInterpolationVarying, vertex},
        {"face-varying normals", kNormals, 4, kInterpolationFaceVarying, std::nullopt},
        {"one uniform normal", kNormals, 1, kInterpolationUniform, zeros},
        {"one constant normal", kNormals, 1, kInterpolationConstant, std::nullopt},
        {"one constant colour", kColors, 1, kInterpolationConstant, zeros},
        {"vertex colours", kColors, 4, kInterpolationVertex, vertex},
        {"face-varying UVs", kUVs, 4, kInterpolationFaceVarying, std::nullopt},
        {"vertex UVs", kUVs, 4, kInterpolationVertex, vertex},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Fill();
        Quorel::AttributeId indices = Quorel::A_POLY_NORMAL_INDICES;
        if (c.array == kNormals) {
            // With a count of 1 just the first of the four values is handed over.
            m_mesh->AddVertexNormals(kValues, c.count, 0, c.interpolation);
        } else if (c.array == kColors) {
            m_mesh->AddVertexColors(kValues, c.count, 0, c.interpolation);
            indices = Quorel::A_COLOR_ATTRIBUTE_INDICES1;
        } else {
            m_mesh->AddVertexUVs(kCoordinates, c.count, 0, c.interpolation);
            indices = Quorel::A_POLY_UVW_INDICES;
        }
        ApiNode* node = Build();
        // Presence is checked apart from content, so a row of std::nullopt demands that the
        // attribute is gone, not merely empty.
        EXPECT_EQ(Has(node, indices), c.indices.has_value());
        if (c.indices) {
            EXPECT_EQ(Array<int>(node, indices), *c.indices);
        }
    }
}

TEST_F(MeshNodeTest, FaceIndicesStopAtTheFirstEmptyOrOverlongFace)
{
    static const Vec3 kColours[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // Uniform colours are looked up by face, so each corner carries the number of its face: counts
    // 3, 3 give 0, 0, 0, 1, 1, 1. With 3, 0, 3 the walk ends at the empty face and the last three
    // corners keep 0. With 3, 4 the second face would need corners 3 to 6 of the six there are (0
    // to 5), so its corners keep 0 too.
    const struct {
        char const* name;
        std::vector<int> counts;
        std::vector<int> faces;
    } cases[] = {
        {"two triangles", {3, 3}, {0, 0, 0, 1, 1, 1}},
        {"an empty face between", {3, 0, 3}, {0, 0, 0, 0, 0, 0}},
        {"a face past the corners", {3, 4}, {0, 0, 0, 0, 0, 0}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Fill(c.counts, {0, 1, 2, 0, 2, 3});
        // One colour per face, the empty one included. kColours holds three, so a row may not have
        // more than three counts.
        m_mesh->AddVertexColors(kColours, c.counts.size(), 0, kInterpolationUniform);
        EXPECT_EQ(Array<int>(Build(), Quorel::A_COLOR_ATTRIBUTE_INDICES1), c.faces);
    }
}

TEST_F(MeshNodeTest, TwoPositionSamplesGiveTheMidPointsAndTheirSpeed)
{
    static const Vec3 kClose[] = {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    Scene().finalRender = true;
    Scene().framesPerSecond = 24;
    // Two samples take the place of the single one Fill() added in SetUp(): the node is expected
    // to hold four vertices, not eight.
    m_mesh->AddVertexPositions(kPoints, kClose, 4, 0, 0);
    ApiNode* node = Build();
    EXPECT_THAT(Array<Vec3>(node, Quorel::A_VERTICES),
                ElementsAre(Vec3(0, 0, 0.5f), Vec3(1, 0, 0.5f), Vec3(1, 1, 0.5f), Vec3(0, 1, 0.5f)));
    // Each point moves by 1 along z between the samples, and at 24 frames a second that is a speed
    // of 24 units a second. The vertices above sit halfway, at z = 0.5.
    EXPECT_THAT(Array<Vec3>(node, Quorel::A_POLY_VERTEX_SPEED), testing::Each(Vec3(0, 0, 24)));
    EXPECT_THAT(Array<bool>(node, Quorel::A_CONSTANT_TOPOLOGY), ElementsAre(false));

    // One sample: the points as they are, moved to the origin and scaled.
    Fill();
    // The origin is subtracted and the result divided by the scale: (0, 0, 0) becomes (-1, 0, 0) /
    // 2 = (-0.5, 0, 0), and (1, 1, 0) becomes (0, 0.5, 0).
    m_mesh->positionOrigin = Vec3(1, 0, 0);
    m_mesh->positionScale = 2;
    node = Build();
    EXPECT_THAT(Array<Vec3>(node, Quorel::A_VERTICES),
                ElementsAre(Vec3(-0.5f, 0, 0), Vec3(0, 0, 0), Vec3(0, 0.5f, 0), Vec3(-0.5f, 0.5f, 0)));
    // The build before wrote a speed into this same node, so it has to be removed, and the
    // topology flag has to turn back to true.
    EXPECT_FALSE(Has(node, Quorel::A_POLY_VERTEX_SPEED));
    EXPECT_THAT(Array<bool>(node, Quorel::A_CONSTANT_TOPOLOGY), ElementsAre(true));
}

TEST_F(MeshNodeTest, FloatSlotsAnEarlierFillLeftAreCleared)
{
    static const float kA[] = {1, 2, 3, 4}, kB[] = {5, 6, 7, 8}, kC[] = {9, 10, 11, 12};
    // Slots are numbered from 1 in the order the data is added, so "a", "b" and "c" land in slots
    // 1, 2 and 3.
    m_mesh->extraPrimvars.AddFloatData("a", kA, 4, 0, kInterpolationVertex);
    m_mesh->extraPrimvars.AddFloatData("b", kB, 4, 0, kInterpolationFaceVarying);
    m_mesh->extraPrimvars.AddFloatData("c", kC, 4, 0, kInterpolationVertex);
    ApiNode* node = Build();
    EXPECT_EQ(Text(node, Quorel::A_FLOAT_ATTRIBUTE_NAME3), "c");
    EXPECT_THAT(Array<float>(node, Quorel::A_FLOAT_ATTRIBUTE2), ElementsAre(5, 6, 7, 8));
    EXPECT_FALSE(Has(node, Quorel::A_FLOAT_ATTRIBUTE_INDICES2)) << "face-varying: no indices";
    EXPECT_THAT(Array<int>(node, Quorel::A_FLOAT_ATTRIBUTE_INDICES3), ElementsAre(3, 2, 1, 0));

    Fill();
    // Alone in the new fill, "b" moves from slot 2 to slot 1, which leaves slots 2 and 3 with the
    // values of the first build unless they are cleared. It is also vertex-interpolated now, no
    // longer face-varying.
    m_mesh->extraPrimvars.AddFloatData("b", kB, 4, 0, kInterpolationVertex);
    Build();
    EXPECT_EQ(Text(node, Quorel::A_FLOAT_ATTRIBUTE_NAME1), "b");
    EXPECT_THAT(Array<float>(node, Quorel::A_FLOAT_ATTRIBUTE1), ElementsAre(5, 6, 7, 8));
    // The indices of slot 2 are not in the list because the first build never wrote them: "b" was
    // face-varying then.
    for (Quorel::AttributeId gone : {Quorel::A_FLOAT_ATTRIBUTE_NAME2, Quorel::A_FLOAT_ATTRIBUTE2,
                                     Quorel::A_FLOAT_ATTRIBUTE_NAME3, Quorel::A_FLOAT_ATTRIBUTE3,
                                     Quorel::A_FLOAT_ATTRIBUTE_INDICES3})
        EXPECT_FALSE(Has(node, gone)) << "attribute " << gone;
}

TEST_F(MeshNodeTest, APreviewSurfaceReadingTheDisplayPrimvarsGetsNeutralOnes)
{
    auto* surface = new OutputSceneUSDPreviewSurfaceMaterial(&Scene(), Vec3(0.5f, 0.5f, 0.5f));
    // Pairs of a surface input and the primvar it reads. The mesh has neither primvar, so the
    // build has to supply both: white for the colour and 1 for the opacity, each a single value
    // that all four corners index as 0.
    surface->primvarInputs = {{"diffuseColor", "displayColor"}, {"opacity", "displayOpacity"}};
    surface->Update();
    m_mesh->AddMaterial(surface);
    ApiNode* node = Build();
    EXPECT_EQ(Text(node, Quorel::A_COLOR_ATTRIBUTE_NAME1), "displayColor");
    EXPECT_THAT(Array<Vec3>(node, Quorel::A_COLOR_ATTRIBUTE1), ElementsAre(Vec3(1, 1, 1)));
    EXPECT_THAT(Array<int>(node, Quorel::A_COLOR_ATTRIBUTE_INDICES1), ElementsAre(0, 0, 0, 0));
    EXPECT_EQ(Text(node, Quorel::A_FLOAT_ATTRIBUTE_NAME1), "displayOpacity");
    EXPECT_THAT(Array<float>(node, Quorel::A_FLOAT_ATTRIBUTE1), ElementsAre(1.0f));
    EXPECT_THAT(Array<int>(node, Quorel::A_FLOAT_ATTRIBUTE_INDICES1), ElementsAre(0, 0, 0, 0));
}

// ---- hair -----------------------------------------------------------------------------

class HairNodeTest : public OutputSceneMeshTest {
protected:
    /// A filed hair item of the points, counts and (when given) indices,
    /// built through the render update.
    ApiNode* BuildHair(std::vector<int> counts, std::vector<int> indices = {},
                       void (*fill)(OutputSceneHair&) = nullptr)
    {
        m_counts = std::move(counts);
        m_indices = std::move(indices);
        // Kept between calls, so a second BuildHair() in a test refills the same item and shows
        // what becomes of its node.
        if (m_hair == nullptr)
            m_hair = new OutputSceneHair(&Scene()); // owned by the mesh registry
        m_hair->SetDirty();
        m_hair->ClearMeshArrays();
        m_hair->AddVertexPositions(kPoints, 5, 0);
        m_hair->AddVertexCounts(m_counts.data(), m_counts.size(), 0);
        m_hair->AddVertexIndices(m_indices.data(), m_indices.size(), 0);
        // Runs after the arrays are cleared and before the item's Update(), so what it adds
        // belongs to this build. As a plain function pointer it accepts only lambdas without
        // captures, which is why the data they use is static.
        if (fill != nullptr)
            fill(*m_hair);
        Place(*m_hair, 0);
        // The item is brought up to date first, then the scene's render update builds the nodes
        // that the lookup below finds.
        m_hair->Update();
        Update();
        return MeshUnder(Placed());
    }

    // Points stacked along y, so the y of a hair vertex tells which point index it came from.
    static constexpr Vec3 kPoints[] = {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 3, 0}, {0, 4, 0}};
    OutputSceneHair* m_hair = nullptr;
    std::vector<int> m_counts;
    std::vector<int> m_indices;
};

TEST_F(HairNodeTest, WidthsRunFromRootToTip)
{
    // The thickness is interpolated along the three vertices at 0, 0.5 and 1: the middle one is
    // 0.01 + 0.5 * (0.001 - 0.01) = 0.0055.
    ApiNode* node = BuildHair({3}, {}, [](OutputSceneHair& hair) {
        hair.settings.setHairThickness = true;
        hair.settings.hairRootThickness = 0.01f;
        hair.settings.hairTipThickness = 0.001f;
    });
    ASSERT_NE(node, nullptr);
    const std::vector<float> widths = Array<float>(node, Quorel::A_HAIR_THICKNESS);
    ASSERT_EQ(widths.size(), 3u);
    EXPECT_FLOAT_EQ(widths[0], 0.01f);
    EXPECT_FLOAT_EQ(widths[1], 0.0055f);
    EXPECT_FLOAT_EQ(widths[2], 0.001f);
    EXPECT_THAT(Array<int>(node, Quorel::A_VERTICES_PER_HAIR), ElementsAre(3));
    EXPECT_THAT(Array<bool>(node, Quorel::A_CONSTANT_TOPOLOGY), ElementsAre(true));
}

TEST_F(HairNodeTest, CurvesAndVerticesOfBadNumbersAreLeftOut)
{
    // A negative count holds no vertices; of the next curve's, a negative
    // index and one past the points are skipped; a curve of one vertex and
    // one running past the indices are left out.
    ApiNode* node = BuildHair({-2, 4, 1, 2, 3}, {0, 1, -1, 9, 3, 2, 4, 1});
    ASSERT_NE(node, nullptr);
    // Traced through the indices: -2 takes none; 4 takes 0, 1, -1, 9 and keeps 0 and 1; 1 takes
    // the 3 and is dropped; 2 takes 2 and 4; 3 finds just the last index left and is dropped. Two
    // curves of two vertices remain, on points 0, 1, 2 and 4. A dropped curve still uses up its
    // indices, or the later curves would shift.
    EXPECT_THAT(Array<int>(node, Quorel::A_VERTICES_PER_HAIR), ElementsAre(2, 2));
    EXPECT_THAT(Array<Vec3>(node, Quorel::A_HAIR_VERTICES),
                ElementsAre(Vec3(0, 0, 0), Vec3(0, 1, 0), Vec3(0, 2, 0), Vec3(0, 4, 0)));
}

TEST_F(HairNodeTest, FloatSlotsAnEarlierFillLeftAreCleared)
{
    static const float kA[] = {1, 2, 3, 4, 5}, kB[] = {6, 7, 8, 9, 10}, kC[] = {0, 0, 0, 0, 1};
    ApiNode* node = BuildHair({5}, {}, [](OutputSceneHair& hair) {
        hair.extraPrimvars.AddFloatData("a", kA, 5, 0, kInterpolationVertex);
        hair.extraPrimvars.AddFloatData("b", kB, 5, 0, kInterpolationVertex);
        hair.extraPrimvars.AddFloatData("c", kC, 5, 0, kInterpolationVertex);
    });
    EXPECT_EQ(Text(node, Quorel::A_FLOAT_ATTRIBUTE_NAME3), "c");
    EXPECT_THAT(Array<float>(node, Quorel::A_HAIR_FLOAT_ATTRIBUTE2), ElementsAre(6, 7, 8, 9, 10));

    // "c" was in slot 3 and is now the only data, so it has to show up in slot 1 of the same node,
    // with slots 2 and 3 emptied.
    EXPECT_EQ(BuildHair({5}, {}, [](OutputSceneHair& hair) {
                  hair.extraPrimvars.AddFloatData("c", kC, 5, 0, kInterpolationVertex);
              }),
              node)
        << "the node is reused";
    EXPECT_EQ(Text(node, Quorel::A_FLOAT_ATTRIBUTE_NAME1), "c");
    EXPECT_THAT(Array<float>(node, Quorel::A_HAIR_FLOAT_ATTRIBUTE1), ElementsAre(0, 0, 0, 0, 1));
    for (Quorel::AttributeId gone : {Quorel::A_FLOAT_ATTRIBUTE_NAME2, Quorel::A_HAIR_FLOAT_ATTRIBUTE2,
                                     Quorel::A_FLOAT_ATTRIBUTE_NAME3, Quorel::A_HAIR_FLOAT_ATTRIBUTE3})
        EXPECT_FALSE(Has(node, gone)) << "attribute " << gone;
}

// ---- primitives -------------------------------------------------------------------------

TEST_F(OutputSceneMeshTest, APrimitiveFiledAgainAfterMoreShapesRebuildsItsNode)
{
    auto* primitive = new OutputScenePrimitive(&Scene()); // owned by the mesh registry
    primitive->AddCube(1.0f);
    Place(*primitive, 0);
    primitive->Update();
    Update();
    ApiNode* node = MeshUnder(Placed());
    ASSERT_NE(node, nullptr);
    // The vertex count of one cube is measured rather than assumed; the second half compares
    // against twice this number.
    const size_t cube = Array<Vec3>(node, Quorel::A_VERTICES).size();
    EXPECT_GT(cube, 0u);

    // The primitive is neither cleared nor placed again, so the second cube joins the first: twice
    // the vertices, and 2 * 6 = 12 polygons in the node already there.
    primitive->AddCube(2.0f);
    primitive->Update();
    Update();
    EXPECT_EQ(MeshUnder(Placed()), node);
    EXPECT_EQ(Array<Vec3>(node, Quorel::A_VERTICES).size(), 2 * cube);
    EXPECT_EQ(Array<int>(node, Quorel::A_VERTICES_PER_POLY).size(), 12u);
}

TEST_F(OutputSceneMeshTest, EqualCubesAreOneMeshScatteredAtEveryCopy)
{
    constexpr int kCubes = 10000;
    std::vector<int> ids;
    for (int i = 0; i < kCubes; ++i) {
        auto* cube = new OutputScenePrimitive(&Scene()); // owned by the mesh registry
        cube->AddCube(1.0f);
        // Ids start at 100, so an id array filled with the instance indices 0, 1, 2 and so on
        // would not pass.
        cube->SetPrimId(100 + i);
        Place(*cube, 2.0 * i);
        cube->Update();
        ids.push_back(100 + i);
    }
    Update();
    EXPECT_EQ(Live(Quorel::NT_GEO_MESH).size(), 1u);
    ASSERT_EQ(Live(Quorel::NT_GEO_SCATTER).size(), 1u);
    ApiNode* scatter = Placed();
    ASSERT_NE(scatter, nullptr);
    EXPECT_EQ(scatter->type(), Quorel::NT_GEO_SCATTER);
    // One transform per cube, although a single mesh node stands for all of them. The ids below
    // are compared in any order, so the order of the copies is left open.
    EXPECT_EQ(Array<Matrix>(scatter, Quorel::A_TRANSFORMS).size(), size_t(kCubes));
    EXPECT_THAT(Array<int>(scatter, Quorel::A_USER_INSTANCE_IDS), testing::UnorderedElementsAreArray(ids))
        << "each copy's own id";
    EXPECT_EQ(Scene().builtPrimIds.size(), 1u) << "one renderer object";
}

// ---- placement --------------------------------------------------------------------------

TEST_F(OutputSceneMeshTest, MovingInstancesAnimateTheScatterSampleAfterSample)
{
    Scene().SetMotionBlurSamples(2);
    OutputSceneMesh* mesh = Triangle(0);
    mesh->SetNumInstances(3);
    const float times[] = {-0.25f, 0.25f};
    std::vector<std::array<double, 16>> matrices;
    for (int i = 0; i < 3; ++i) {
        // Open and close matrices alternate, so instance i has its samples at 2 * i and 2 * i + 1.
        matrices.push_back(scene_triangle::Translation(i, 0, 0));   // open
        matrices.push_back(scene_triangle::Translation(i, 10, 0));  // close
    }
    // A loop of its own, since the pointers point into the vector: taken while it was still
    // growing, they would dangle after a reallocation.
    for (int i = 0; i < 3; ++i) {
        double const* samples[] = {matrices[2 * i].data(), matrices[2 * i + 1].data()};
        mesh->SetInstanceTransformation(i, 2, times, samples);
    }
    Update();
    ApiNode* scatter = Placed();
    ASSERT_NE(scatter, nullptr);
    ASSERT_EQ(scatter->type(), Quorel::NT_GEO_SCATTER);
    const auto animation = Quorel::Testing::animation(scatter, Quorel::A_TRANSFORMS);
    ASSERT_TRUE(animation.has_value());
    ASSERT_EQ(animation->times.size(), 2u);
    ASSERT_EQ(animation->perSample(), 3u);
    std::vector<Vec3> translations;
    // The values run sample by sample, not instance by instance: entries 0 to 2 are the three open
    // matrices and 3 to 5 the three close ones, the reverse nesting of the input above.
    for (size_t i = 0; i < 6; ++i) translations.push_back(Translation(animation->values.get<Matrix>(i)));
    EXPECT_THAT(translations, ElementsAre(Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(2, 0, 0), Vec3(0, 10, 0),
                                          Vec3(1, 10, 0), Vec3(2, 10, 0)));
    EXPECT_THAT(Array<int>(scatter, Quorel::A_USER_INSTANCE_IDS), ElementsAre(0, 1, 2)) << "instance indices";
}

TEST_F(OutputSceneMeshTest, OneStillPlacementIsAPlacementNodeAndMoreAreAScatter)
{
    OutputSceneMesh* first = Triangle(1, 7);
    Update();
    ApiNode* placement = Placed();
    ASSERT_NE(placement, nullptr);
    EXPECT_EQ(placement->type(), Quorel::NT_GEO_PLACEMENT);
    EXPECT_EQ(Translation(Quorel::Testing::pinValue(placement, Quorel::P_TRANSFORM)->get<Matrix>()), Vec3(1, 0, 0));
    EXPECT_THAT(Array<int>(placement, Quorel::A_USER_INSTANCE_ID), ElementsAre(7));
    ApiNode* layerMap = placement->connectedNode(Quorel::P_GEOMETRY);
    ASSERT_NE(layerMap, nullptr);
    EXPECT_EQ(layerMap->type(), Quorel::NT_OBJECTLAYER_MAP);
    EXPECT_EQ(Quorel::Testing::pinIx(layerMap, 1)->node->type(), Quorel::NT_OBJECTLAYER);
    // Remembered to show that the equal mesh added next shares this node instead of getting one of
    // its own.
    ApiNode* mesh = MeshUnder(placement);

    // An equal mesh joins: two placements of one mesh.
    OutputSceneMesh* second = Triangle(2, 8);
    Update();
    ApiNode* scatter = Placed();
    ASSERT_NE(scatter, nullptr);
    EXPECT_EQ(scatter->type(), Quorel::NT_GEO_SCATTER);
    // Going from one placement to two changes the kind of node, so the old one has to be
    // destroyed. Removing the second mesh below does the same in the other direction.
    EXPECT_FALSE(Quorel::Testing::isLive(placement));
    EXPECT_EQ(MeshUnder(scatter), mesh);
    EXPECT_EQ(Array<Matrix>(scatter, Quorel::A_TRANSFORMS).size(), 2u);

    second->RemoveItem();
    Update();
    EXPECT_FALSE(Quorel::Testing::isLive(scatter));
    ASSERT_NE(Placed(), nullptr);
    EXPECT_EQ(Placed()->type(), Quorel::NT_GEO_PLACEMENT);

    // One placement, but moving under motion blur.
    const float times[] = {-0.25f, 0.25f};
    const std::array<double, 16> open = scene_triangle::Translation(0), close = scene_triangle::Translation(1);
    // SetTransformation() takes its samples as one run of 16 doubles each, whereas
    // SetInstanceTransformation() takes an array of pointers, one for each sample.
    std::array<double, 32> samples{};
    std::copy(open.begin(), open.end(), samples.begin());
    std::copy(close.begin(), close.end(), samples.begin() + 16);
    first->SetTransformation(2, times, samples.data());
    Update();
    ASSERT_NE(Placed(), nullptr);
    // Even a lone placement becomes a scatter once it has two differing samples; the count below
    // shows that the scatter destroyed earlier has not stayed behind.
    EXPECT_EQ(Placed()->type(), Quorel::NT_GEO_SCATTER);
    EXPECT_EQ(Live(Quorel::NT_GEO_SCATTER).size(), 1u);
}

// ---- materials --------------------------------------------------------------------------

TEST_F(OutputSceneMeshTest, EverySlotIsLinkedToItsMaterialAndRelinkedWhenItIsRebuilt)
{
    OutputSceneNodeTreeMaterial* red = DiffuseMaterial("red", Vec3(1, 0, 0));
    OutputSceneNodeTreeMaterial* blue = DiffuseMaterial("blue", Vec3(0, 0, 1));
    // The triangle's one face uses slot 1, the second material added.
    static const int kFaces[] = {1};
    auto* mesh = new OutputSceneMesh(&Scene()); // owned by the mesh registry
    scene_triangle::FillTriangle(*mesh);
    mesh->AddMaterial(red);
    mesh->AddMaterial(blue);
    mesh->AddMaterialIndices(kFaces, 1, 0);
    Place(*mesh, 0);
    mesh->Update();
    Update();
    ApiNode* node = MeshUnder(Placed());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(Quorel::Testing::attribute(node, Quorel::A_MATERIAL_NAMES)->texts(),
              (std::vector<std::string>{"red", "blue"}));
    EXPECT_THAT(Array<int>(node, Quorel::A_POLY_MATERIAL_INDICES), ElementsAre(1));
    // The input pin number equals the slot number, in the order of the AddMaterial() calls, and
    // the names above follow the same order.
    EXPECT_EQ(node->connectedNodeIx(0), red->GetMaterialNode());
    EXPECT_EQ(node->connectedNodeIx(1), blue->GetMaterialNode());

    // The material builds anew; the mesh only relinks.
    ApiNode* before = blue->GetMaterialNode();
    blue->SetDirty();
    blue->Update();
    // Cleared after the material has been rebuilt, so the journal holds just what the render
    // update does.
    Quorel::Testing::clearGraphJournal();
    Update();
    EXPECT_NE(blue->GetMaterialNode(), before);
    EXPECT_EQ(node->connectedNodeIx(1), blue->GetMaterialNode());
    EXPECT_EQ(MeshUnder(Placed()), node);
    // Operations on other nodes are ignored. On the mesh node only linking and evaluating are
    // allowed, since setting an attribute would mean the geometry was written again for a mere
    // material change.
    for (Quorel::Testing::GraphJournalEntry const& entry : Quorel::Testing::graphJournal()) {
        if (entry.item == node) {
            EXPECT_TRUE(entry.op == "connectTo" || entry.op == "evaluate") << entry.op << " rewrites the mesh";
        }
    }
}

/// A mesh of `n` instances with one colour each, and the named view the
/// instancer adds beside them.
class InstanceColourTest : public OutputSceneMeshTest {
protected:
    OutputSceneMesh* Instanced(size_t n, OutputSceneMaterial* material)
    {
        m_colours.resize(n);
        // Every instance gets a different colour: (1, 0.5, 0.25) for the first, (2, 1, 0.25) for
        // the second. None is black, so a missing colour shows.
        for (size_t i = 0; i < n; ++i) m_colours[i] = Vec3(float(i + 1), float(i + 1) * 0.5f, 0.25f);
        // Sized up front, so the matrices stay where they are while their pointers are handed
        // over.
        m_matrices.resize(n);
        auto* mesh = new OutputSceneMesh(&Scene()); // owned by the mesh registry
        scene_triangle::FillTriangle(*mesh);
        mesh->AddMaterial(material);
        mesh->SetNumInstances(n);
        for (size_t i = 0; i < n; ++i) {
            m_matrices[i] = scene_triangle::Translation(double(i));
            double const* sample = m_matrices[i].data();
            mesh->SetInstanceTransformation(i, 1, &scene_triangle::kTime0, &sample);
        }
        // The same colours go in twice, as the plain instance colours and as the view named
        // "displayColor".
        mesh->instanceColors.colors.Refill(0, m_colours.data(), n, 0);
        mesh->instanceColors.AddFloat3Data("displayColor", m_colours.data(), n, 0, 0);
        // Updates only the mesh. The caller still has to run the fixture's Update() before any
        // node can be looked up.
        mesh->Update();
        return mesh;
    }
    /// The texture the mesh's first slot reads at `pin`.
    ApiNode* SlotTexture(Quorel::PinId pin)
    {
        // Returns null when a link of the chain is missing, so callers can stop at an assertion
        // instead of crashing.
        ApiNode* material = MeshUnder(Placed()) != nullptr ? MeshUnder(Placed())->connectedNodeIx(0) : nullptr;
        return material != nullptr ? material->connectedNode(pin) : nullptr;
    }

    std::vector<Vec3> m_colours;
    std::vector<std::array<double, 16>> m_matrices;
};

TEST_F(InstanceColourTest, ColoursFillTheSmallestSquarishImage)
{
    const struct {
        size_t colours;
        int width, height;
    } cases[] = {{1, 1, 1}, {2, 2, 1}, {10, 4, 3}};
    // The width is the square root of the count rounded up, and the height is as many rows as that
    // needs: 10 colours give 4 columns and 3 rows, 12 texels of which the last two are filler.
    for (auto const& c : cases) {
        SCOPED_TRACE(c.colours);
        OutputSceneNodeTreeMaterial* material = DiffuseMaterial("m" + std::to_string(c.colours), Vec3(1, 1, 1));
        OutputSceneMesh* mesh = Instanced(c.colours, material);
        Update();
        ApiNode* texture = SlotTexture(Quorel::P_DIFFUSE);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->type(), Quorel::NT_TEX_INSTANCE_COLOR);
        EXPECT_NE(MeshUnder(Placed())->connectedNodeIx(0), material->GetMaterialNode()) << "a private copy";
        EXPECT_THAT(Array<QuorelVec::Vec2<int>>(texture, Quorel::A_SIZE),
                    ElementsAre(QuorelVec::Vec2<int>(c.width, c.height)));
        EXPECT_THAT(Array<int>(texture, Quorel::A_TYPE), ElementsAre(2));
        EXPECT_THAT(Array<int>(texture, Quorel::A_CHANNEL_FORMAT), ElementsAre(6));
        const std::vector<Vec4> texels = Array<Vec4>(texture, Quorel::A_BUFFER);
        ASSERT_EQ(texels.size(), size_t(c.width * c.height));
        for (size_t i = 0; i < texels.size(); ++i) {
            const Vec3 expected = i < c.colours ? m_colours[i] : Vec3();
            EXPECT_EQ(texels[i], Vec4(expected.x, expected.y, expected.z, 0)) << "texel " << i;
        }
        EXPECT_THAT(Array<int>(texture->connectedNode(Quorel::P_COLOR_SPACE), Quorel::A_COLOR_SPACE), ElementsAre(2));
        // Both items leave the scene before the next size is tried, so each case finds only its
        // own mesh and material.
        mesh->RemoveItem();
        material->RemoveItem();
    }
}

TEST_F(InstanceColourTest, InstanceReadersOfTheNetworkTakeTheViewOfTheirName)
{
    static const float kOne[] = {0.5f, 0.25f};
    static const Vec2 kTwo[] = {{1, 2}, {3, 4}};
    const struct {
        char const* name;
        void (*add)(SceneInstanceColors&);
        int type;
        std::vector<float> texels;
    } cases[] = {
        {"float", [](SceneInstanceColors& c) { c.AddFloatData("tint", kOne, 2, 0, 0); }, 3, {0.5f, 0.25f}},
        {"float2", [](SceneInstanceColors& c) { c.AddFloat2Data("tint", kTwo, 2, 0, 0); }, 5, {1, 2, 3, 4}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto* material = new OutputSceneNodeTreeMaterial(&Scene()); // owned by the material registry
        OutputSceneNodeTree& tree = material->Tree();
        OutputSceneNodePrototype* diffuse = tree.AddNode(std::string("/") + c.name + "/diffuse", Quorel::NT_MAT_DIFFUSE, false);
        OutputSceneNodePrototype* tint =
            tree.AddNode(std::string("/") + c.name + "/tint", Quorel::NT_TEX_INSTANCE_COLOR, false);
        // AddNodeOutput() is called on the source and names the target and its pin: tint feeds the
        // diffuse colour, and diffuse feeds the root's material pin.
        tint->AddNodeOutput(diffuse, Quorel::P_DIFFUSE);
        diffuse->AddNodeOutput(tree.SetRootNode(std::string("/") + c.name, Quorel::NT_UNKNOWN), Quorel::P_MATERIAL1);
        tree.SetRootMaterial("material", diffuse);
        material->SetName(c.name);
        material->Update();

        OutputSceneMesh* mesh = Instanced(2, material);
        // Instanced() has already updated the mesh once, so it is marked dirty, given the view
        // "tint", the last part of the reader's path, and updated again.
        mesh->SetDirty();
        c.add(mesh->instanceColors);
        mesh->Update();
        Update();
        ApiNode* texture = SlotTexture(Quorel::P_DIFFUSE);
        ASSERT_NE(texture, nullptr);
        EXPECT_NE(texture, material->GetNode(tint)) << "the private copy's reader";
        EXPECT_THAT(Array<int>(texture, Quorel::A_TYPE), ElementsAre(c.type));
        EXPECT_THAT(Array<QuorelVec::Vec2<int>>(texture, Quorel::A_SIZE), ElementsAre(QuorelVec::Vec2<int>(2, 1)));
        // The buffer is compared as flat floats, so the two pairs of the float2 case read 1, 2, 3,
        // 4 for an image of 2 x 1 texels.
        EXPECT_EQ(Array<float>(texture, Quorel::A_BUFFER), c.texels);
        EXPECT_FALSE(Has(material->GetNode(tint), Quorel::A_BUFFER)) << "the shared network stays as it is";
        mesh->RemoveItem();
        material->RemoveItem();
    }
}

TEST_F(InstanceColourTest, PrivateCopiesAreMadeAnewAtEveryBuildAndTheOldOnesGo)
{
    OutputSceneNodeTreeMaterial* material = DiffuseMaterial("m", Vec3(1, 1, 1));
    OutputSceneMesh* mesh = Instanced(3, material);
    Update();
    std::vector<ApiNode const*> copies;
    // Each round notes the current copy and then forces a rebuild, so after two rounds and the
    // final lookup there are three copies, of which only the last may be alive.
    for (int build = 0; build < 2; ++build) {
        ApiNode* copy = MeshUnder(Placed())->connectedNodeIx(0);
        copies.push_back(copy);
        // The same content refilled: the mesh node is rebuilt.
        mesh->SetDirty();
        mesh->Update();
        Update();
    }
    copies.push_back(MeshUnder(Placed())->connectedNodeIx(0));
    EXPECT_FALSE(Quorel::Testing::isLive(copies[0]));
    EXPECT_FALSE(Quorel::Testing::isLive(copies[1]));
    EXPECT_TRUE(Quorel::Testing::isLive(copies[2]));
    EXPECT_EQ(Live(Quorel::NT_MAT_DIFFUSE).size(), 2u) << "the material's own node and one copy";
    EXPECT_EQ(SlotTexture(Quorel::P_DIFFUSE)->type(), Quorel::NT_TEX_INSTANCE_COLOR);
}

TEST_F(InstanceColourTest, MaterialsOfFixedNodesAreSharedAsTheyAre)
{
    auto* plain = new OutputSceneColorMaterial(&Scene(), Vec3(1, 1, 1)); // owned by the material registry
    plain->Update();
    Instanced(3, plain);
    Update();
    // No copy is made for this material: the slot links to its own node, and that node gets no
    // instance colour texture although the mesh has colours for its instances.
    EXPECT_EQ(MeshUnder(Placed())->connectedNodeIx(0), plain->GetMaterialNode());
    EXPECT_NE(PinNodeType(plain->GetMaterialNode(), Quorel::P_DIFFUSE), Quorel::NT_TEX_INSTANCE_COLOR);
}

} // namespace
