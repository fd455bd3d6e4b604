/*
 * Runs volumes and particles through the scene's update and checks which geometry ends up
 * connected to the render target. Items are filled in, filed with Update and then built by
 * RenderUpdate; Placed follows the target's inputs to the node that was put there. The first tests
 * vary the file of a volume, which decides its node type and whether there is a node at all. The
 * last one varies the number and motion of instances, which decides whether a scatter, a placement
 * or the bare geometry is used.
 */
#include "QuorelOutputScene/OutputSceneVolume.h"

#include "OutputSceneBuildTest.h"

#include "QuorelOutputScene/OutputSceneMaterial.h"
#include "QuorelOutputScene/OutputSceneParticles.h"

#include <gmock/gmock.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace {

using Quorel::ApiNode;
using Vec3 = QuorelVec::Vec3<float>;

/// Volumes and particles built through the scene's update, as the host drives
/// it.
class OutputSceneVolumeTest : public OutputSceneBuildTest {
protected:
    /// A filed volume of the file `name` in the folder, with its default
    /// medium; the file is made unless `make` is false.
    OutputSceneVolume* Volume(std::string const& name, bool make = true)
    {
        // The text is no real volume data. These tests depend on the file's presence and its
        // extension, not on its contents.
        if (make)
            m_folder.WriteFile(name, "grids the renderer reads");
        auto* volume = new OutputSceneVolume(m_scene.get()); // owned by the volume registry
        volume->SetName("smoke");
        // The same id is used for the particles below, and the tests expect it in builtPrimIds and
        // as the instance id of a single placement.
        volume->SetPrimId(3);
        volume->path = m_folder.Path() + "/" + name;
        volume->SetMaterial(volume->GetDefaultMedium());
        volume->Update();
        return volume;
    }

    /// The node the render target placed: its only geometry input.
    ApiNode* Placed() const
    {
        // Follows two links, from the target's mesh pin to the placement and from there to its
        // geometry. Either may be unconnected, and null then means that nothing is placed. The
        // result may be a layer map, a scatter or a placement node as well as plain geometry.
        ApiNode* placement = m_scene->RenderTarget().TargetNode()->connectedNode(Quorel::P_MESH);
        return placement ? placement->connectedNode(Quorel::P_GEOMETRY) : nullptr;
    }
};

TEST_F(OutputSceneVolumeTest, TheExtensionChoosesTheVolumeNodeAndItsMediumOrMaterial)
{
    // NT_UNKNOWN in `volume` marks a file that must give no node, either because the extension is
    // not supported or because the file does not exist. The upper-case VDB shows that case does
    // not matter. A .vdb volume takes a medium, a .vdbs surface takes a material on another pin.
    const struct {
        char const* file;
        bool exists;
        Quorel::NodeType volume;
        Quorel::PinId pin;
        Quorel::NodeType input;
    } cases[] = {
        {"clouds.VDB", true, Quorel::NT_GEO_VOLUME, Quorel::P_MEDIUM, Quorel::NT_MED_VOLUME},
        {"sdf.vdbs", true, Quorel::NT_GEO_VOLUME_SDF, Quorel::P_MATERIAL1, Quorel::NT_MAT_DIFFUSE},
        {"smoke.bgeo", true, Quorel::NT_UNKNOWN, Quorel::P_UNKNOWN, Quorel::NT_UNKNOWN},
        {"missing.vdb", false, Quorel::NT_UNKNOWN, Quorel::P_UNKNOWN, Quorel::NT_UNKNOWN},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.file);
        OutputSceneVolume* volume = Volume(c.file, c.exists);
        m_scene->RenderUpdate(true);
        EXPECT_EQ(m_scene->builtPrimIds, std::vector<int>{3}); // placed or not, it keeps its place
        ApiNode* node = volume->VolumeNode();
        if (c.volume == Quorel::NT_UNKNOWN) {
            EXPECT_EQ(node, nullptr);
            EXPECT_EQ(Placed(), nullptr);
        } else {
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(node->type(), c.volume);
            EXPECT_EQ(node->name(), "smoke");
            EXPECT_EQ(Quorel::Testing::attribute(node, Quorel::A_FILENAME)->text(), volume->path);
            // A connected pin reads as an arrow and the type of its input, so this checks the kind
            // of medium or material and not a particular node.
            EXPECT_EQ(PinText(node, c.pin), std::string("-> ") + QuorelSDK::NodeType(c.input));
            // The layer map gives the volume its object layer.
            ApiNode* placed = Placed();
            ASSERT_NE(placed, nullptr);
            EXPECT_EQ(placed->type(), Quorel::NT_OBJECTLAYER_MAP);
            EXPECT_EQ(placed->connectedNode(Quorel::P_GEOMETRY), node);
        }
        // The next pass expects exactly one built id, and a volume left in the scene would add a
        // second.
        volume->RemoveItem();
    }
}

TEST_F(OutputSceneVolumeTest, AnotherExtensionMakesTheVolumeNodeAnew)
{
    OutputSceneVolume* volume = Volume("clouds.vdb");
    m_scene->RenderUpdate(true);
    ApiNode* first = volume->VolumeNode();
    ASSERT_NE(first, nullptr);

    // The new file has to exist before the update, since a missing file gives no volume node
    // whatever its extension.
    m_folder.WriteFile("clouds.vdbs", "a surface");
    volume->SetDirty();
    // Turns clouds.vdb into clouds.vdbs, which asks for a different node type and so for a new
    // node.
    volume->path += "s";
    volume->Update();
    m_scene->RenderUpdate(true);
    ApiNode* second = volume->VolumeNode();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->type(), Quorel::NT_GEO_VOLUME_SDF);
    EXPECT_FALSE(Quorel::Testing::isLive(first));
    ApiNode* layerMap = Placed();
    ASSERT_NE(layerMap, nullptr);
    // The layer map must point at the new volume; a link left on the first one would refer to a
    // node that is gone.
    EXPECT_EQ(layerMap->connectedNode(Quorel::P_GEOMETRY), second);

    // An extension the renderer cannot read: nothing stays behind.
    m_folder.WriteFile("clouds.bgeo", "points");
    volume->SetDirty();
    volume->path = m_folder.Path() + "/clouds.bgeo";
    volume->Update();
    m_scene->RenderUpdate(true);
    EXPECT_EQ(volume->VolumeNode(), nullptr);
    EXPECT_FALSE(Quorel::Testing::isLive(second));
    EXPECT_FALSE(Quorel::Testing::isLive(layerMap));
    EXPECT_EQ(Placed(), nullptr);
}

// The makers are public because the lambdas in the placement test call them from outside the
// class, where the protected Volume cannot be reached.
class OutputScenePlacementTest : public OutputSceneVolumeTest {
public:
    OutputSceneVolume* MakeVolume() { return Volume("clouds.vdb"); }
    OutputSceneParticles* MakePoints()
    {
        auto* points = new OutputSceneParticles(m_scene.get());
        points->SetPrimId(3);
        const Vec3 positions[] = {{0, 0, 0}, {0, 1, 0}};
        points->AddParticlePositions(2, positions, nullptr, 1);
        points->Update();
        return points;
    }
};

/// One placed kind and how to make an item of it.
struct PlacedKind {
    char const* name;
    // Takes the fixture as an argument so that the item is made in the scene of the running test.
    std::function<ScenePlacedItem*(OutputScenePlacementTest&)> make;
};

/// The translation of `m`.
Vec3 Moved(QuorelVec::Matrix<float> const& m) { return Vec3(m[0][3], m[1][3], m[2][3]); }

// The offset stands in the last row, at indices 12 and 13, while Moved reads it from the last
// column. The matrices are therefore transposed between the item and the graph.
std::array<double, 16> Offset(double x, double y) { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, 0, 1}; }

TEST_F(OutputScenePlacementTest, InstancesArePlacedByOneScatterSampleAfterSampleOrByOnePlacement)
{
    const PlacedKind kinds[] = {
        {"volumes", [](OutputScenePlacementTest& t) -> ScenePlacedItem* { return t.MakeVolume(); }},
        {"particles", [](OutputScenePlacementTest& t) -> ScenePlacedItem* { return t.MakePoints(); }},
    };
    const float times[] = {-0.25f, 0.25f};
    for (PlacedKind const& kind : kinds) {
        SCOPED_TRACE(kind.name);
        // Set again for every kind, because the second half of the loop body lowers it to 1.
        m_scene->SetMotionBlurSamples(2);
        ScenePlacedItem* item = kind.make(*this);
        item->SetNumInstances(3);
        // Instance k stands at x = k and moves from y = 0 at the first time to y = 1 at the
        // second, so each expected translation names its instance and its sample.
        for (int k = 0; k < 3; ++k) {
            const std::array<double, 16> open = Offset(k, 0);
            const std::array<double, 16> close = Offset(k, 1);
            double const* samples[] = {open.data(), close.data()};
            item->SetInstanceTransformation(k, 2, times, samples);
        }
        m_scene->RenderUpdate(true);

        ApiNode* scatter = Placed();
        ASSERT_NE(scatter, nullptr);
        EXPECT_EQ(scatter->type(), Quorel::NT_GEO_SCATTER);
        const auto animation = Quorel::Testing::animation(scatter, Quorel::A_TRANSFORMS);
        ASSERT_TRUE(animation);
        ASSERT_EQ(animation->times.size(), 2u);
        // Three instances at two times make six matrices, with all instances of the first time
        // ahead of those of the second. Index 4 is 1 * 3 + 1, the second instance at the second
        // time, at (1, 1, 0).
        ASSERT_EQ(animation->values.count, 6u);
        std::vector<Vec3> moved;
        for (size_t i = 0; i < 6; ++i) moved.push_back(Moved(animation->values.get<QuorelVec::Matrix<float>>(i)));
        EXPECT_EQ(moved, (std::vector<Vec3>{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}}));
        // There is one id per instance, not per matrix, and the ids count from zero.
        const auto ids = Quorel::Testing::attribute(scatter, Quorel::A_USER_INSTANCE_IDS);
        ASSERT_TRUE(ids);
        EXPECT_EQ(ids->count, 3u);
        EXPECT_EQ(ids->get<int>(2), 2);

        // One still instance: a placement node, the scatter gone.
        m_scene->SetMotionBlurSamples(1);
        item->SetNumInstances(1);
        const std::array<double, 16> there = Offset(5, 0);
        double const* one[] = {there.data()};
        item->SetInstanceTransformation(0, 1, times, one);
        m_scene->RenderUpdate(true);
        ApiNode* placement = Placed();
        ASSERT_NE(placement, nullptr);
        EXPECT_EQ(placement->type(), Quorel::NT_GEO_PLACEMENT);
        EXPECT_FALSE(Quorel::Testing::isLive(scatter));
        // A single placement carries the item's prim id, unlike the scatter, whose ids are
        // instance indices.
        EXPECT_EQ(Attribute<int>(placement, Quorel::A_USER_INSTANCE_ID), 3);
        EXPECT_EQ(Moved(Quorel::Testing::pinValue(placement, Quorel::P_TRANSFORM)->get<QuorelVec::Matrix<float>>()),
                  Vec3(5, 0, 0));
        // Remembered so that the identity case can show the same geometry connected directly,
        // without being rebuilt.
        ApiNode* geometry = placement->connectedNode(Quorel::P_GEOMETRY);
        ASSERT_NE(geometry, nullptr);

        // At the identity, the geometry itself.
        const std::array<double, 16> origin = Offset(0, 0);
        double const* identity[] = {origin.data()};
        item->SetInstanceTransformation(0, 1, times, identity);
        m_scene->RenderUpdate(true);
        EXPECT_FALSE(Quorel::Testing::isLive(placement));
        EXPECT_EQ(Placed(), geometry);

        // Two still instances: an unanimated scatter.
        item->SetNumInstances(2);
        m_scene->RenderUpdate(true);
        ApiNode* still = Placed();
        ASSERT_NE(still, nullptr);
        EXPECT_EQ(still->type(), Quorel::NT_GEO_SCATTER);
        // With one motion sample the transforms are a plain attribute of two matrices, one per
        // instance, and no animation is attached.
        EXPECT_FALSE(Quorel::Testing::animation(still, Quorel::A_TRANSFORMS));
        EXPECT_EQ(Quorel::Testing::attribute(still, Quorel::A_TRANSFORMS)->count, 2u);
        // The next kind is placed in the same scene, and Placed must then find that item alone.
        item->RemoveItem();
    }
}

} // namespace
