// Meshes through the stand-in's ray caster: what a render update builds shows
// in the pixels of the bound colour buffer.

#include "OutputSceneMeshTest.h"

#include "Quorel/TestingEngine.h"

#include <gmock/gmock.h>

namespace {

using Vec3 = QuorelVec::Vec3<float>;

/// A camera at (0, 0, 2) looking down -z with a field of view of 90 degrees
/// onto a 32 x 24 float colour buffer, 8 pixels a unit at z = 0, over a black
/// background: the headlight shows a surface facing it in its base colour.
class MeshRenderTest : public OutputSceneMeshTest {
protected:
    void SetUp() override
    {
        OutputSceneTest::SetUp();
        m_scene = std::make_unique<OutputScene>();
        auto* camera = new OutputSceneCamera(m_scene.get()); // owned by the camera registry
        camera->horizontalAperture = 20.0f;
        camera->verticalAperture = 15.0f;
        camera->focalLength = 10.0f;
        const std::array<double, 16> at = scene_triangle::Translation(0, 0, 2);
        camera->SetTransformation(1, &scene_triangle::kTime0, at.data());
        Scene().SetCamera(camera);
        OutputSceneRenderPass* pass = nullptr;
        Scene().AddRenderPass(pass, m_pixels.data(), kWidth, kHeight, kFloat32Vec4, "color",
                              Quorel::RENDER_PASS_BEAUTY, Quorel::P_UNKNOWN, Quorel::NT_UNKNOWN, -1);
        Scene().SetBackgroundEnvironment(Quorel::NT_ENV_TEXTURE);
        Scene().SetBackgroundColor({0, 0, 0});
        Scene().SetSubsampling(1);
    }

    /// The update, then one sample rendered and delivered.
    void Render()
    {
        Update();
        ASSERT_EQ(Quorel::Testing::renderSamples(1), 1u);
    }
    /// The colour on the middle row at the column of scene x.
    Vec3 At(float x) const
    {
        const auto column = static_cast<size_t>(x * 8.0f + kWidth / 2.0f);
        float const* p = &m_pixels[(size_t(kHeight / 2) * kWidth + column) * 4];
        return {p[0], p[1], p[2]};
    }

    /// A filed mesh of unit squares at z = 0 centred at the given x, one
    /// face each, with the material indices given (none when empty).
    OutputSceneMesh* Squares(std::vector<float> const& xs, std::vector<int> faceSlots = {})
    {
        m_faceSlots = std::move(faceSlots);
        for (float x : xs) {
            for (Vec3 const& corner : {Vec3(-0.5f, -0.5f, 0), Vec3(0.5f, -0.5f, 0), Vec3(0.5f, 0.5f, 0),
                                       Vec3(-0.5f, 0.5f, 0)}) {
                m_indices.push_back(static_cast<int>(m_points.size()));
                m_points.push_back(Vec3(corner.x + x, corner.y, corner.z));
            }
            m_counts.push_back(4);
        }
        auto* mesh = new OutputSceneMesh(&Scene()); // owned by the mesh registry
        mesh->SetDirty();
        mesh->AddVertexPositions(m_points.data(), m_points.size(), 0);
        mesh->AddVertexIndices(m_indices.data(), m_indices.size(), 0);
        mesh->AddVertexCounts(m_counts.data(), m_counts.size(), 0);
        mesh->AddMaterialIndices(m_faceSlots.data(), m_faceSlots.size(), 0);
        Place(*mesh, 0);
        return mesh;
    }

    static constexpr uint32_t kWidth = 32, kHeight = 24;
    std::vector<float> m_pixels = std::vector<float>(kWidth * kHeight * 4, -1.0f);
    std::vector<Vec3> m_points;
    std::vector<int> m_indices, m_counts, m_faceSlots;
};

TEST_F(MeshRenderTest, AMeshShowsItsMaterialsColour)
{
    OutputSceneMesh* mesh = Squares({0});
    mesh->AddMaterial(DiffuseMaterial("orange", Vec3(1, 0.5f, 0)));
    mesh->Update();
    Render();
    EXPECT_EQ(At(0), Vec3(1, 0.5f, 0));
    EXPECT_EQ(At(-1.5f), Vec3(0, 0, 0)) << "the background";
}

TEST_F(MeshRenderTest, EachFaceShowsTheMaterialOfItsSlot)
{
    OutputSceneMesh* mesh = Squares({-1.5f, 0, 1.5f}, {1, 0, 1});
    mesh->AddMaterial(DiffuseMaterial("red", Vec3(1, 0, 0)));
    mesh->AddMaterial(DiffuseMaterial("blue", Vec3(0, 0, 1)));
    mesh->Update();
    Render();
    EXPECT_EQ(At(-1.5f), Vec3(0, 0, 1));
    EXPECT_EQ(At(0), Vec3(1, 0, 0));
    EXPECT_EQ(At(1.5f), Vec3(0, 0, 1));
}

TEST_F(MeshRenderTest, HairShowsAsATubeOfItsWidthInItsColours)
{
    // A hair across the view, half a unit wide: about 5 pixels high.
    static const Vec3 kPoints[] = {{-1.5f, 0, 0}, {1.5f, 0, 0}};
    static const int kCounts[] = {2};
    static const float kWidths[] = {0.5f};
    static const Vec3 kColours[] = {{1, 0, 0}, {1, 0, 0}};
    auto* hair = new OutputSceneHair(&Scene()); // owned by the mesh registry
    hair->SetDirty();
    hair->AddVertexPositions(kPoints, 2, 0);
    hair->AddVertexCounts(kCounts, 1, 0);
    hair->AddVertexWidths(kWidths, 1, 0, kInterpolationConstant);
    hair->AddVertexColors(kColours, 2, 0, kInterpolationVertex);
    auto* material = new OutputSceneNodeTreeMaterial(&Scene()); // owned by the material registry
    OutputSceneNodeTree& tree = material->Tree();
    OutputSceneNodePrototype* diffuse = tree.AddNode("/hair/diffuse", Quorel::NT_MAT_DIFFUSE, false);
    OutputSceneNodePrototype* colour = tree.AddNode("/hair/colour", Quorel::NT_TEX_COLOUR_VERTEXATTRIBUTE, false);
    colour->AddValue("displayColor", Quorel::P_NAME, Quorel::A_UNKNOWN, Quorel::AT_STRING, 1);
    colour->AddNodeOutput(diffuse, Quorel::P_DIFFUSE);
    diffuse->AddNodeOutput(tree.SetRootNode("/hair", Quorel::NT_UNKNOWN), Quorel::P_MATERIAL1);
    tree.SetRootMaterial("material", diffuse);
    material->Update();
    hair->AddMaterial(material);
    Place(*hair, 0);
    hair->Update();
    Render();

    EXPECT_EQ(Quorel::Testing::hitAt(16, 12)->object, 1u);
    EXPECT_EQ(Quorel::Testing::hitAt(16, 6)->object, 0u);
    EXPECT_EQ(Quorel::Testing::hitAt(16, 17)->object, 0u);
    const Vec3 shown = At(0);
    EXPECT_GT(shown.x, 0.5f);
    EXPECT_EQ(shown.y, 0.0f);
    EXPECT_EQ(shown.z, 0.0f);
}

} // namespace
