// Output items as the renderer stand-in's ray caster draws them: the scene
// builds and commits its node graph, the test renders a sample and reads the
// pixels of the bound colour buffer.

#include "OutputSceneBuildTest.h"

#include "QuorelOutputScene/OutputSceneMaterial.h"
#include "QuorelOutputScene/OutputSceneParticles.h"
#include "support/PngImage.h"
#include "support/ZipArchive.h"

#include "Quorel/ApiRenderEngine.h"
#include "Quorel/TestingEngine.h"

#include <gmock/gmock.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

using Quorel::ApiNode;
using Vec3 = QuorelVec::Vec3<float>;

constexpr uint32_t kWidth = 64, kHeight = 48;

/// A 64 × 48 film at full resolution before a black background, so a
/// surface shows its colour lit by the headlight alone. The default camera
/// looks down -Z with a horizontal field of view of about 23.7 degrees.
class OutputSceneCasterTest : public OutputSceneBuildTest {
protected:
    void SetUp() override
    {
        OutputSceneTest::SetUp();
        MakeScene(kWidth, kHeight);
        ASSERT_FALSE(m_folder.Path().empty());
        m_scene->SetSubsampling(1);
        m_scene->SetBackgroundEnvironment(Quorel::NT_UNKNOWN);
    }

    /// One sample of what the renderer was last given.
    static void Render() { ASSERT_EQ(Quorel::Testing::renderSamples(1), 1u); }

    std::array<float, 4> Colour(uint32_t x, uint32_t y) const { return PixelAt("color", x, y); }

    /// The first pixel of row `y`, from the left, that shows instance
    /// `instance` of object `object`; none when there is none.
    static std::optional<uint32_t> Find(uint32_t y, uint32_t object, uint32_t instance)
    {
        for (uint32_t x = 0; x < kWidth; ++x) {
            const auto hit = Quorel::Testing::hitAt(x, y);
            if (hit && hit->object == object && hit->instance == instance) return x;
        }
        return std::nullopt;
    }
};

TEST_F(OutputSceneCasterTest, PointsShowAsSpheresInTheirColours)
{
    auto* points = new OutputSceneParticles(m_scene.get());
    const Vec3 positions[] = {{-1, 0, -10}, {0, 0, -10}, {1, 0, -10}};
    const Vec3 colors[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const float widths[] = {0.6f, 0.6f, 0.6f};
    points->AddParticlePositions(3, positions, nullptr, 1);
    points->AddParticleColors(3, colors);
    points->AddParticleWidths(3, widths, nullptr);
    points->Update();
    m_scene->RenderUpdate(true);
    Render();

    // Left to right, each point's instance in its own colour; the middle
    // rows are those of the points' centres.
    std::optional<uint32_t> previous;
    for (uint32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const std::optional<uint32_t> x = Find(24, 1, i);
        ASSERT_TRUE(x);
        if (previous) {
            EXPECT_GT(*x, *previous);
        }
        previous = x;
        // Two pixels in, where both middle rows lie on the sphere.
        const std::array<float, 4> upper = Colour(*x + 2, 23), lower = Colour(*x + 2, 24);
        for (int c = 0; c < 3; ++c) {
            const bool own = c == int(i);
            EXPECT_EQ(upper[c] > 0.5f, own) << c;
            EXPECT_EQ(lower[c] > 0.5f, own) << c;
            if (!own) {
                EXPECT_EQ(upper[c] + lower[c], 0.0f) << c;
            }
        }
    }
    EXPECT_EQ(Colour(2, 24)[0] + Colour(2, 24)[1] + Colour(2, 24)[2], 0.0f); // the background
}

TEST_F(OutputSceneCasterTest, AMeshShowsItsMaterialsTextureAtItsTextureCoordinates)
{
    // Quadrants of a PNG inside a usdz package, top down: red, green / blue,
    // white. The preview surface reads it as its diffuse colour.
    const std::vector<uint8_t> quadrants = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    ASSERT_TRUE(zip_archive::Write(m_folder.Path() + "/pkg.usdz", {{"albedo.png", PngBytes(2, 2, quadrants)}}));
    auto* material = new OutputSceneUSDPreviewSurfaceMaterial(m_scene.get(), {0.18f, 0.18f, 0.18f});
    auto* texture = new OutputSceneTexture(m_scene.get());
    texture->filePath = m_folder.Path() + "/pkg.usdz[albedo.png]";
    material->textures[SceneUSDPreviewSurfaceMaterial::kDiffuseColor] = texture;
    m_scene->RenderUpdate(true);
    material->BuildMaterial(Graph(), true, false);
    ASSERT_NE(material->GetMaterialNode(), nullptr);

    // A unit quad at distance 5 fills the middle of the film; its corners
    // take the texture's corners.
    ApiNode* quad = Quorel::ApiNode::create(Quorel::NT_GEO_MESH, Graph(), true);
    const Vec3 corners[] = {{-0.5f, -0.5f, -5}, {0.5f, -0.5f, -5}, {0.5f, 0.5f, -5}, {-0.5f, 0.5f, -5}};
    const Vec3 uvws[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const int counts[] = {4}, indices[] = {0, 1, 2, 3};
    quad->set(Quorel::A_VERTICES, corners, 4);
    quad->set(Quorel::A_VERTICES_PER_POLY, counts, 1);
    quad->set(Quorel::A_POLY_VERTEX_INDICES, indices, 4);
    quad->set(Quorel::A_UVWS, uvws, 4);
    quad->set(Quorel::A_POLY_UVW_INDICES, indices, 4);
    quad->connectToIx(0, material->GetMaterialNode());
    m_scene->RenderTarget().TargetNode()->connectTo(Quorel::P_MESH, quad);
    Quorel::ApiChangeManager::update();
    Render();

    // The quad spans about columns 17 to 47 and rows 9 to 39.
    ASSERT_EQ(Quorel::Testing::hitAt(32, 24)->object, 1u);
    const auto hue = [&](uint32_t x, uint32_t y) {
        const std::array<float, 4> c = Colour(x, y);
        return std::array<bool, 3>{c[0] > 0.5f, c[1] > 0.5f, c[2] > 0.5f};
    };
    using Hue = std::array<bool, 3>;
    EXPECT_EQ(hue(24, 16), (Hue{true, false, false}));
    EXPECT_EQ(hue(40, 16), (Hue{false, true, false}));
    EXPECT_EQ(hue(24, 32), (Hue{false, false, true}));
    EXPECT_EQ(hue(40, 32), (Hue{true, true, true}));
    m_scene->RenderTarget().TargetNode()->connectTo(Quorel::P_MESH, nullptr);
    quad->destroy();
}

} // namespace
