/*
 * Checks that a points item becomes one sphere node plus a scatter node holding a transform and an
 * instance id per point. Data goes in through the item's add calls and Update, then the scene's
 * RenderUpdate, and is read back from the nodes, pins and attributes. The cases cover colours,
 * widths, motion, an assigned material that changes and goes away, and points that vanish and
 * return. The same scene serves a whole test, so items are refilled or removed in place.
 */
#include "QuorelOutputScene/OutputSceneParticles.h"

#include "OutputSceneBuildTest.h"

#include "QuorelOutputScene/OutputSceneMaterial.h"

#include <gmock/gmock.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Quorel::ApiNode;
using testing::ElementsAreArray;
using Vec3 = QuorelVec::Vec3<float>;

/// Points built through the scene's update, as the host drives it.
class OutputSceneParticlesTest : public OutputSceneBuildTest {
protected:
    /// A filed points item with `positions` (and their colours and widths),
    /// placed once at the origin.
    OutputSceneParticles* Points(std::vector<Vec3> const& positions, std::vector<Vec3> const& colors = {},
                                 std::vector<float> const& widths = {})
    {
        auto* points = new OutputSceneParticles(m_scene.get()); // owned by the particles registry
        points->SetName("points");
        points->SetPrimId(7);
        Fill(*points, positions, colors, widths);
        return points;
    }
    // Hands the arrays over between SetDirty and Update, the order every refill here follows. An
    // empty `close` is passed as null and means the points stand still. The call carries only the
    // count of `positions`, so a filled `close` needs as many entries.
    static void Fill(OutputSceneParticles& points, std::vector<Vec3> const& positions,
                     std::vector<Vec3> const& colors, std::vector<float> const& widths,
                     std::vector<Vec3> const& close = {})
    {
        points.SetDirty();
        points.AddParticlePositions(positions.size(), positions.data(), close.empty() ? nullptr : close.data(), 1);
        points.AddParticleColors(colors.size(), colors.data());
        points.AddParticleWidths(widths.size(), widths.data(), nullptr);
        points.Update();
    }

    /// The scatter's transforms: each point's radius and position.
    static std::vector<float> Radii(ApiNode const* scatter)
    {
        // The scale on the matrix diagonal is the radius, so one element is enough. A missing
        // attribute gives an empty list, which makes a size or content check fail instead of the
        // read.
        std::vector<float> radii;
        const auto value = Quorel::Testing::attribute(scatter, Quorel::A_TRANSFORMS);
        for (size_t i = 0; value && i < value->count; ++i)
            radii.push_back(value->get<QuorelVec::Matrix<float>>(i)[0][0]);
        return radii;
    }
    /// The diffuse node the sphere made for itself.
    static ApiNode* OwnDiffuse(OutputSceneParticles const& points)
    {
        // Null without a sphere, so callers can assert on the result alone.
        return points.SphereNode() ? points.SphereNode()->connectedNode(Quorel::P_MATERIAL1) : nullptr;
    }
};

// One row of the table below: what is fed to the points item, then what is expected on its nodes.
struct PointsCase {
    char const* name;
    std::vector<Vec3> positions;
    std::vector<Vec3> colors;
    std::vector<float> widths;
    // Goes into the item's settings as a radius. It is not halved the way a width is.
    float defaultRadius;
    std::vector<float> radii;
    char const* diffuse;                // the diffuse pin
    std::vector<int> imageSize;         // of the instance-colour image, when there is one
    std::vector<uint8_t> firstTexels;   // its first texels
    std::vector<uint8_t> lastTexels;    // its last two texels
};

TEST_F(OutputSceneParticlesTest, PointsBecomeOneScatteredSphereColouredPerPoint)
{
    // Ten texels do not fill a 4 x 3 image, so its last two stay zero, alpha included.
    const std::vector<Vec3> ten = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0},
                                   {5, 0, 0}, {6, 0, 0}, {7, 0, 0}, {8, 0, 0}, {9, 0, 0}};
    std::vector<Vec3> tenColors(10, Vec3(0.5f, 0.5f, 0.5f));
    // Out-of-range channels show the clamping: 1.5 becomes 255, -1 becomes 0, and 0.25 * 255 =
    // 63.75 is cut to 63. The 0.5 of the other points gives 127 in the same way.
    tenColors[0] = Vec3(1.5f, -1, 0.25f);
    const Vec3 zero(0, 0, 0);
    // Widths are diameters: {1, 3} over three points gives radii 0.5 and 1.5, and the third point
    // falls back to the default 0.25. A single width applies to all points. A single colour goes
    // to the pin as it is, so 1.5 and -1 survive there, while the image clamps them.
    const PointsCase cases[] = {
        {"ten colours make a 4 x 3 image", ten, tenColors, {}, 1, std::vector<float>(10, 1.0f),
         "NT_TEX_INSTANCE_COLOR", {4, 3}, {255, 0, 63, 255, 127, 127, 127, 255}, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"one colour is the diffuse colour itself", {zero}, {{0.2f, 1.5f, -1}}, {}, 1, {1}, "0.2 1.5 -1", {}, {},
         {}},
        {"no colours are white", {zero, zero}, {}, {}, 1, {1, 1}, "1 1 1", {}, {}, {}},
        {"one width for every point", {zero, zero, zero}, {}, {2}, 1, {1, 1, 1}, "1 1 1", {}, {}, {}},
        {"no widths take the default radius", {zero, zero, zero}, {}, {}, 0.05f, {0.05f, 0.05f, 0.05f}, "1 1 1",
         {}, {}, {}},
        {"a width per point, the rest the default", {zero, zero, zero}, {}, {1, 3}, 0.25f, {0.5f, 1.5f, 0.25f},
         "1 1 1", {}, {}, {}},
    };
    for (PointsCase const& c : cases) {
        SCOPED_TRACE(c.name);
        OutputSceneParticles* points = new OutputSceneParticles(m_scene.get());
        // Set before Fill, whose Update call ends the filling.
        points->settings.sphereDefaultRadius = c.defaultRadius;
        Fill(*points, c.positions, c.colors, c.widths);
        m_scene->RenderUpdate(true);

        ApiNode* sphere = points->SphereNode();
        ApiNode* scatter = points->ParticleScatterNode();
        ASSERT_NE(sphere, nullptr);
        ASSERT_NE(scatter, nullptr);
        EXPECT_EQ(sphere->type(), Quorel::NT_LIGHT_SPHERE);
        EXPECT_THAT(Radii(scatter), ElementsAreArray(c.radii));
        ApiNode* diffuse = OwnDiffuse(*points);
        ASSERT_NE(diffuse, nullptr);
        EXPECT_EQ(diffuse->type(), Quorel::NT_MAT_DIFFUSE);
        EXPECT_EQ(PinText(diffuse, Quorel::P_DIFFUSE), c.diffuse);
        EXPECT_EQ(PinText(diffuse, Quorel::P_ROUGHNESS), "0");
        // Only a row with an image size has an image node behind the diffuse pin; in the others
        // the pin holds a plain colour.
        if (!c.imageSize.empty()) {
            ApiNode* image = diffuse->connectedNode(Quorel::P_DIFFUSE);
            EXPECT_EQ(Attribute<int>(image, Quorel::A_SIZE, 0), c.imageSize[0]);
            EXPECT_EQ(Attribute<int>(image, Quorel::A_SIZE, 1), c.imageSize[1]);
            EXPECT_EQ(Attribute<int>(image, Quorel::A_TYPE), 0);
            const std::vector<uint8_t> texels = Quorel::Testing::attribute(image, Quorel::A_BUFFER)->bytes;
            // Four bytes per texel, so 4 x 3 texels take 48 bytes. The size is asserted before the
            // first and last eight bytes are cut out.
            ASSERT_EQ(texels.size(), size_t(4 * c.imageSize[0] * c.imageSize[1]));
            EXPECT_EQ(std::vector<uint8_t>(texels.begin(), texels.begin() + 8), c.firstTexels);
            EXPECT_EQ(std::vector<uint8_t>(texels.end() - 8, texels.end()), c.lastTexels);
        }
        // Each point carries its own index as id: ten points give ten ids, the last being 9.
        const auto ids = Quorel::Testing::attribute(scatter, Quorel::A_USER_INSTANCE_IDS);
        ASSERT_TRUE(ids);
        EXPECT_EQ(ids->count, c.positions.size());
        EXPECT_EQ(ids->get<int>(ids->count - 1), int(c.positions.size()) - 1);
        // The next row uses the same scene, so this item leaves it first.
        points->RemoveItem();
    }
}

TEST_F(OutputSceneParticlesTest, MovingPointsAnimateOpenMatricesThenCloseOnes)
{
    OutputSceneParticles* points = new OutputSceneParticles(m_scene.get());
    // Both points move from z = 0 to z = 1 and keep their x, so z tells open from close and x
    // tells the points apart.
    Fill(*points, {{0, 0, 0}, {1, 0, 0}}, {}, {2, 2}, {{0, 0, 1}, {1, 0, 1}});
    m_scene->RenderUpdate(true);
    const auto animation = Quorel::Testing::animation(points->ParticleScatterNode(), Quorel::A_TRANSFORMS);
    ASSERT_TRUE(animation);
    ASSERT_EQ(animation->times.size(), 2u);
    // Two times with two points each, grouped by time: values 0 and 1 are the open matrices, 2 and
    // 3 the close ones.
    ASSERT_EQ(animation->values.count, 4u);
    // The translation sits in the last column, so [2][3] is z and [0][3] is x.
    const auto z = [&](size_t i) { return animation->values.get<QuorelVec::Matrix<float>>(i)[2][3]; };
    const auto x = [&](size_t i) { return animation->values.get<QuorelVec::Matrix<float>>(i)[0][3]; };
    EXPECT_EQ(z(0), 0.0f);
    EXPECT_EQ(z(1), 0.0f);
    EXPECT_EQ(z(2), 1.0f);
    EXPECT_EQ(z(3), 1.0f);
    EXPECT_EQ(x(1), 1.0f);
    EXPECT_EQ(x(3), 1.0f);

    // Still again: plain transforms.
    Fill(*points, {{0, 0, 0}, {1, 0, 0}}, {}, {2, 2});
    m_scene->RenderUpdate(true);
    // The refill without close positions has to take the animation away, not just add plain
    // matrices beside it.
    EXPECT_FALSE(Quorel::Testing::animation(points->ParticleScatterNode(), Quorel::A_TRANSFORMS));
    EXPECT_THAT(Radii(points->ParticleScatterNode()), ElementsAreArray({1.0f, 1.0f}));
}

TEST_F(OutputSceneParticlesTest, PointsOutliveEditsAndTheRemovalOfTheirMaterial)
{
    auto* material = new OutputSceneColorMaterial(m_scene.get(), {1, 0, 0});
    material->Update();
    OutputSceneParticles* points = Points({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}});
    // Points() has already run an Update, so the item is marked dirty again before its material
    // changes.
    points->SetDirty();
    points->SetMaterial(material);
    points->Update();
    m_scene->RenderUpdate(true);
    ApiNode* sphere = points->SphereNode();
    ASSERT_NE(sphere, nullptr);
    EXPECT_EQ(sphere->name(), "points");
    // An assigned material wins over the points' own colours: the pin leads straight to its node.
    EXPECT_EQ(Quorel::Testing::pin(sphere, Quorel::P_MATERIAL1)->node, material->GetMaterialNode());

    // The material's new colour, on the same spheres.
    material->SetDirty();
    material->color = Vec3(0, 0, 1);
    material->Update();
    m_scene->RenderUpdate(true);
    // The same node pointer shows that a material edit leaves the sphere in place.
    EXPECT_EQ(points->SphereNode(), sphere);
    EXPECT_EQ(Radii(points->ParticleScatterNode()).size(), 3u);
    EXPECT_EQ(PinText(material->GetMaterialNode(), Quorel::P_DIFFUSE), "0 0 1");

    // Without it, the points' own colours.
    material->RemoveItem();
    m_scene->RenderUpdate(true);
    ASSERT_NE(points->SphereNode(), nullptr);
    EXPECT_EQ(Radii(points->ParticleScatterNode()).size(), 3u);
    ApiNode* diffuse = OwnDiffuse(*points);
    ASSERT_NE(diffuse, nullptr);
    EXPECT_EQ(diffuse->type(), Quorel::NT_MAT_DIFFUSE);
    // The number of colours decides, not whether they differ: three equal greens still go through
    // the instance-colour image.
    EXPECT_EQ(PinText(diffuse, Quorel::P_DIFFUSE), "NT_TEX_INSTANCE_COLOR");
}

TEST_F(OutputSceneParticlesTest, PointsWithoutPositionsLeaveNothingBehind)
{
    OutputSceneParticles* points = Points({{0, 0, 0}, {1, 0, 0}});
    m_scene->RenderUpdate(true);
    ApiNode* sphere = points->SphereNode();
    ASSERT_NE(sphere, nullptr);

    Fill(*points, {}, {}, {});
    m_scene->RenderUpdate(true);
    EXPECT_EQ(points->SphereNode(), nullptr);
    EXPECT_EQ(points->ParticleScatterNode(), nullptr);
    // The old pointer is only looked up here, not followed, because its node is expected to be
    // gone.
    EXPECT_FALSE(Quorel::Testing::isLive(sphere));

    // Back with points, placed again.
    Fill(*points, {{0, 0, 0}}, {}, {});
    m_scene->RenderUpdate(true);
    ASSERT_NE(points->ParticleScatterNode(), nullptr);
    // Follows the render target down to the geometry, since a rebuilt scatter that nothing places
    // would not be drawn.
    ApiNode* placement = m_scene->RenderTarget().TargetNode()->connectedNode(Quorel::P_MESH);
    ASSERT_NE(placement, nullptr);
    EXPECT_EQ(placement->connectedNode(Quorel::P_GEOMETRY), points->ParticleScatterNode());

    // Clear drops the nodes at once, with no RenderUpdate in between.
    points->Clear();
    EXPECT_EQ(points->SphereNode(), nullptr);
}

} // namespace
