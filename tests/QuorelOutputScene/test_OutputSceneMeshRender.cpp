// Meshes through the stand-in's ray caster: what a render update builds shows
// in the pixels of the bound colour buffer.

#include "OutputSceneMeshTest.h"

#include "QuorelOutputScene/OutputSceneTexture.h"
#include "support/PngImage.h"
#include "support/TemporaryFolder.h"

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
    /// The colour at the pixel of scene (x, y) (the buffer's rows run bottom
    /// up).
    Vec3 At(float x, float y = 0) const
    {
        const auto column = static_cast<size_t>(x * 8.0f + kWidth / 2.0f);
        const auto row = static_cast<size_t>(y * 8.0f + kHeight / 2.0f);
        float const* p = &m_pixels[(row * kWidth + column) * 4];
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

TEST_F(MeshRenderTest, AMeshShowsItsMaterialsTextureAtItsTextureCoordinates)
{
    // Quadrants, top down: red, green / blue, white.
    TemporaryFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    const std::vector<uint8_t> quadrants = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    folder.WriteFile("albedo.png", PngBytes(2, 2, quadrants));
    auto* texture = new OutputSceneTexture(&Scene()); // owned by the texture registry
    texture->filePath = folder.Path() + "/albedo.png";
    texture->Update();
    auto* surface = new OutputSceneUSDPreviewSurfaceMaterial(&Scene(), Vec3(0.18f, 0.18f, 0.18f));
    surface->textures[SceneUSDPreviewSurfaceMaterial::kDiffuseColor] = texture;
    surface->Update();

    static const Vec2 kCorners[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    OutputSceneMesh* mesh = Squares({0});
    mesh->AddVertexUVs(kCorners, 4, 0, kInterpolationVertex);
    mesh->AddMaterial(surface);
    mesh->Update();
    Render();
    const auto hue = [this](float x, float y) {
        const Vec3 c = At(x, y);
        return std::array<bool, 3>{c.x > 0.5f, c.y > 0.5f, c.z > 0.5f};
    };
    using Hue = std::array<bool, 3>;
    EXPECT_EQ(hue(-0.25f, 0.25f), (Hue{true, false, false}));
    EXPECT_EQ(hue(0.25f, 0.25f), (Hue{false, true, false}));
    EXPECT_EQ(hue(-0.25f, -0.25f), (Hue{false, false, true}));
    EXPECT_EQ(hue(0.25f, -0.25f), (Hue{true, true, true}));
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

TEST_F(MeshRenderTest, InstancesShowTheirOwnColours)
{
    OutputSceneMesh* mesh = Squares({0});
    mesh->AddMaterial(DiffuseMaterial("white", Vec3(1, 1, 1)));
    static const Vec3 kColours[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    std::vector<std::array<double, 16>> matrices;
    for (double x : {-1.5, 0.0, 1.5}) matrices.push_back(scene_triangle::Translation(x));
    mesh->SetNumInstances(3);
    for (unsigned long i = 0; i < 3; ++i) {
        double const* sample = matrices[i].data();
        mesh->SetInstanceTransformation(i, 1, &scene_triangle::kTime0, &sample);
    }
    mesh->instanceColors.colors.Refill(0, kColours, 3, 0);
    mesh->instanceColors.AddFloat3Data("displayColor", kColours, 3, 0, 0);
    mesh->Update();
    Render();
    EXPECT_EQ(At(-1.5f), Vec3(1, 0, 0));
    EXPECT_EQ(At(0), Vec3(0, 1, 0));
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
