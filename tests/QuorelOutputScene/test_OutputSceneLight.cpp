/*
 * Checks what a scene's lights become in the renderer's node graph, from registry items up to
 * rendered pixels. The first tests use a plain OutputScene and look at kinds, equality and
 * transforms. The later ones build on the OutputLightTest fixture: a light is made and filled,
 * Update() carries it into the graph, and Placed(), At() and Value() read the nodes back, often
 * below the node that BuildLight() returns. Node pointers taken before a change are kept, so that
 * a test can tell a reused node from a new one and ask whether the old one is still live.
 */
#include "QuorelOutputScene/OutputSceneLight.h"

#include "OutputLightTest.h"
#include "QuorelOutputScene/OutputScene.h"
#include "QuorelOutputScene/OutputSceneMaterial.h"
#include "support/TemporaryFolder.h"

#include "Quorel/TestingEngine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace {

class OutputSceneLightTest : public testing::Test {
protected:
    // Built anew for each test, so registry counts start from nothing. The lights are made with
    // plain new and given this scene; no test here deletes one.
    std::unique_ptr<OutputScene> scene = std::make_unique<OutputScene>();
};

// One row per light class: how to make it, and the number its kind must have. The numbers are
// written out rather than taken from an enumerator, so a reordering of the kinds shows up as a
// failure.
struct KindCase {
    char const* name;
    std::function<OutputSceneLight*(OutputScene*)> make;
    int kind;
};

TEST_F(OutputSceneLightTest, EveryOutputLightIsOneLightOfItsKind)
{
    const KindCase cases[] = {
        {"dome", [](OutputScene* s) { return new OutputSceneDomeLight(s); }, 0},
        {"rect", [](OutputScene* s) { return new OutputSceneRectLight(s); }, 1},
        {"disk", [](OutputScene* s) { return new OutputSceneDiskLight(s); }, 2},
        {"cylinder", [](OutputScene* s) { return new OutputSceneCylinderLight(s); }, 3},
        {"sphere", [](OutputScene* s) { return new OutputSceneSphereLight(s); }, 4},
        {"distant", [](OutputScene* s) { return new OutputSceneDistantLight(s); }, 5},
        {"point", [](OutputScene* s) { return new OutputScenePointLight(s); }, 6},
    };
    for (KindCase const& c : cases) {
        SCOPED_TRACE(c.name);
        OutputSceneLight* light = c.make(scene.get());
        EXPECT_EQ(light->kind, c.kind);
        // All kinds are entered in the one light registry of the scene. Before the first Update()
        // a light has no reference, which is why the null check has to stand ahead of that call.
        EXPECT_EQ(light->Registry(), scene->LightRegistry());
        EXPECT_EQ(light->Reference(), nullptr);
        light->Update();
        // No equal light came before it, so after Update() the light has to be its own reference.
        // The cast back to OutputSceneLight is needed because ReferenceItem works on the SceneItem
        // base.
        EXPECT_EQ(dynamic_cast<OutputSceneLight*>(SceneItem::ReferenceItem(light)), light);
    }
    // The loop shares one scene, so the counts add up over the rows: seven items and seven
    // references. A smaller second number would mean that two kinds had been taken for equal.
    EXPECT_EQ(scene->LightRegistry()->NumItems(), 7u);
    EXPECT_EQ(scene->LightRegistry()->NumReferences(), 7u); // kinds never share
}

TEST_F(OutputSceneLightTest, PointLightIsASphereLightWithPointContent)
{
    auto* point = new OutputScenePointLight(scene.get());
    EXPECT_EQ(point->radius, 0);
    EXPECT_TRUE(point->normalize);
    SceneLight* asLight = point;
    EXPECT_NE(dynamic_cast<OutputSceneSphereLight*>(asLight), nullptr);
    EXPECT_NE(dynamic_cast<ScenePointLight*>(asLight), nullptr);

    // The sphere gets the radius and normalize value that the point light starts with, so these
    // two fields cannot be what tells them apart. Both directions are compared because a point
    // light is also a sphere light by inheritance: a check from the sphere's side that looked just
    // for its own class would accept it.
    auto* sphere = new OutputSceneSphereLight(scene.get());
    sphere->radius = 0;
    sphere->normalize = true;
    EXPECT_FALSE(point->IsEqual(static_cast<SceneItem const*>(sphere)));
    EXPECT_FALSE(sphere->IsEqual(static_cast<SceneItem const*>(point)));
    // A second, untouched point light is the counterpart: two of the same class with the same
    // content must be equal, or equal lights could not share one node.
    EXPECT_TRUE(point->IsEqual(static_cast<SceneItem const*>(new OutputScenePointLight(scene.get()))));
}

TEST_F(OutputSceneLightTest, DistantLightSitsFarAlongItsZAxis)
{
    auto* light = new OutputSceneDistantLight(scene.get());
    // Z axis (0, 1, 0) after a rotation about X, placed at (5, 6, 7).
    const std::vector<double> m = {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 5, 6, 7, 1};
    const float time = 0;
    // One sample at time 0. The host's matrices hold the axes in their rows and the position in
    // the last row, so row 2 here is the Z axis (0, 1, 0) and row 3 the position (5, 6, 7).
    light->SetTransformation(1, &time, m.data());
    SceneLight* base = light;
    // The transform is adjusted in place and has to be set first. The position is dropped and
    // replaced by the Z axis times 1e7, so (5, 6, 7) becomes (0, 1e7, 0), while the rotation rows
    // stay as they were, as the last check on row 1 shows.
    dynamic_cast<SceneDistantLight*>(base)->SetupTransformation();
    SceneMatrix const& placed = light->transform.matrices.at(0);
    EXPECT_EQ(placed(3, 0), 0);
    EXPECT_EQ(placed(3, 1), 1e7);
    EXPECT_EQ(placed(3, 2), 0);
    EXPECT_EQ(placed(3, 3), 1);
    EXPECT_EQ(placed(1, 2), -1);
}

// ---- placement --------------------------------------------------------------------------

using OutputLightPlacement = OutputLightTest;

// A light node carries no transform of its own in these cases: whatever moves it is written into a
// placement above it. The light's own offset and the flip of a rect light count as transforms too,
// so a rect light nobody moved still gets a placement.
TEST_F(OutputLightPlacement, OneTransformIsAPlacementUnlessItIsTheIdentity)
{
    struct Case {
        char const* name;
        std::function<void()> make;
        Quorel::NodeType light;
        std::optional<Matrix> placement; ///< none: the light node is placed directly
    };
    Matrix flip;
    // The renderer's matrices keep the translation in the last column, m[row][3], unlike the
    // host's with their last row. The expected ones are default matrices with just the differing
    // entries written.
    flip.m[2][2] = -1;
    Matrix offset;
    offset.m[0][3] = 1, offset.m[1][3] = 2, offset.m[2][3] = 3;
    Matrix moved;
    moved.m[0][3] = 4;
    // The flip works on the light's own points, the move on the result: (0, 0, 1) becomes (0, 0,
    // -1) and then (4, 0, -1). In the matrix that is -1 at [2][2] and 4 at [0][3].
    Matrix movedAndFlipped = flip;
    movedAndFlipped.m[0][3] = 4;
    const Case cases[] = {
        {"a sphere at the identity", [this] { MakeLight<OutputSceneSphereLight>("ball"); },
         Quorel::NT_LIGHT_SPHERE, std::nullopt},
        {"a rect light flips its Z", [this] { MakeLight<OutputSceneRectLight>("panel"); },
         Quorel::NT_LIGHT_QUAD, flip},
        {"an offset in the light's frame",
         [this] {
             MakeLight<OutputSceneSphereLight>("ball", [](OutputSceneSphereLight& l) { l.offset = {1, 2, 3}; });
         },
         Quorel::NT_LIGHT_SPHERE, offset},
        {"a moved rect light flips before it moves",
         [this] {
             auto* light = MakeLight<OutputSceneRectLight>("panel");
             Move(*light, {Translation(4)});
         },
         Quorel::NT_LIGHT_QUAD, movedAndFlipped},
        {"a moved sphere",
         [this] { Move(*MakeLight<OutputSceneSphereLight>("ball"), {Translation(4)}); },
         Quorel::NT_LIGHT_SPHERE, moved},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene per row, so Placed() returns the node of this row's light and not one that
        // an earlier row left.
        MakeScene(8, 6);
        c.make();
        Update();
        ApiNode* placed = Placed();
        ASSERT_NE(placed, nullptr);
        // At the identity the light node itself is the input of the geometry; a placement there
        // would fail the type check.
        if (!c.placement) {
            EXPECT_EQ(placed->type(), c.light);
            continue;
        }
        ASSERT_EQ(placed->type(), Quorel::NT_GEO_PLACEMENT);
        EXPECT_EQ(Value<Matrix>(placed, Quorel::P_TRANSFORM), *c.placement);
        EXPECT_EQ(TypeAt(placed, Quorel::P_GEOMETRY), c.light);
    }
}

// Lights with equal content share one light node, and their number decides what sits above it: a
// scatter with one matrix per light for two, a placement for one. The node above has to change
// type when the number falls.
TEST_F(OutputLightPlacement, EqualLightsAreOneLightNodeScatteredAndFollowTheirCount)
{
    auto* first = MakeLight<OutputSceneSphereLight>("a");
    auto* second = MakeLight<OutputSceneSphereLight>("b");
    Move(*first, {Translation(1)});
    Move(*second, {Translation(2)});
    Update();
    ApiNode* scatter = Placed();
    ASSERT_NE(scatter, nullptr);
    ASSERT_EQ(scatter->type(), Quorel::NT_GEO_SCATTER);
    EXPECT_EQ(TypeAt(scatter, Quorel::P_GEOMETRY), Quorel::NT_LIGHT_SPHERE);
    const auto matrices = Quorel::Testing::attribute(scatter, Quorel::A_TRANSFORMS);
    ASSERT_TRUE(matrices.has_value());
    ASSERT_EQ(matrices->count, 2u);
    // The matrices are compared as a set, since the order of the instances in the scatter is not
    // part of what is promised here.
    EXPECT_EQ((std::set<float>{matrices->get<Matrix>(0).m[0][3], matrices->get<Matrix>(1).m[0][3]}),
              (std::set<float>{1, 2}));
    EXPECT_EQ(Placed(1), nullptr) << "one input";

    // Two go down to one: a placement of the one left.
    first->RemoveItem();
    Update();
    ApiNode* placement = Placed();
    ASSERT_NE(placement, nullptr);
    EXPECT_EQ(placement->type(), Quorel::NT_GEO_PLACEMENT);
    EXPECT_EQ(Value<Matrix>(placement, Quorel::P_TRANSFORM)->m[0][3], 2.0f);
    // The scatter has to be destroyed once the placement takes over, not just disconnected.
    EXPECT_FALSE(Quorel::Testing::isLive(scatter));
}

// The host gives two transforms per light, at -0.25 and 0.25, and the scene asks for four motion
// samples, so the two samples in between have to be worked out for both instances.
TEST_F(OutputLightPlacement, MovingInstancesAreAnimatedSampleAfterSample)
{
    Scene().SetMotionBlurSamples(4);
    // Instance a moves from x = 0 to 1, instance b from 10 to 11.
    for (auto const& [name, from] : {std::pair<char const*, double>{"a", 0}, {"b", 10}}) {
        auto* light = MakeLight<OutputSceneSphereLight>(name);
        Move(*light, {Translation(from), Translation(from + 1)}, {-0.25f, 0.25f});
    }
    Update();
    ApiNode* scatter = Placed();
    ASSERT_NE(scatter, nullptr);
    ASSERT_EQ(scatter->type(), Quorel::NT_GEO_SCATTER);
    const auto animated = Quorel::Testing::animation(scatter, Quorel::A_TRANSFORMS);
    ASSERT_TRUE(animated.has_value());
    // Four times with two instances make eight matrices in one flat array. Entry i belongs to time
    // i / 2 and instance i % 2, so 0 and 1 are the first time and 6 and 7 the last.
    ASSERT_EQ(animated->times.size(), 4u);
    ASSERT_EQ(animated->perSample(), 2u);
    const auto x = [&](size_t i) { return animated->values.get<Matrix>(i).m[0][3]; };
    // Every instance at the first time, then every one at the next.
    EXPECT_EQ((std::set<float>{x(0), x(1)}), (std::set<float>{0, 10}));
    EXPECT_EQ((std::set<float>{x(6), x(7)}), (std::set<float>{1, 11}));
    // Which light comes first is left open, so x(0) < 5 finds the place of instance a, and its
    // next sample is two entries further on. With evenly spaced times that would be about 0.33. A
    // value of 10 or more would mean that the order of the instances changed between samples.
    EXPECT_LT(x(0) < 5 ? x(2) : x(3), 1.0f) << "the first instance's second sample sits between its ends";
}

// ---- what the lights build -----------------------------------------------------------------

using OutputLightNodes = OutputLightTest;

TEST_F(OutputLightNodes, TheEmissionCarriesColourPowerAndTheLightsFlags)
{
    auto* sphere = MakeLight<OutputSceneSphereLight>("ball", [](OutputSceneSphereLight& l) {
        // The largest component goes into the power and the colour is divided by it: {2, 1, 0.5}
        // is written as (1, 0.5, 0.25) with power 2. The product is the colour that was set.
        l.color = {2, 1, 0.5f};
        l.radius = 0.25f;
        l.specular = 0;
    });
    auto* rect = MakeLight<OutputSceneRectLight>("panel", [](OutputSceneRectLight& l) {
        l.width = 2;
        l.height = 3;
        l.intensity = 4;
        l.exposure = 1;
        l.shadowEnable = true;
        l.shadowColor = {0.1f, 0.2f, 0.3f};
    });
    Update();
    // BuildLight() is called after Update() and gives the light's own node, without the placement
    // that Placed() would show above it.
    ApiNode* ball = sphere->BuildLight(Graph(), false, false);
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(Value<float>(ball, Quorel::P_RADIUS), 0.25f);
    ApiNode* emission = EmissionOf(ball);
    ASSERT_NE(emission, nullptr);
    EXPECT_EQ(emission->type(), Quorel::NT_EMIS_TEXTURE);
    EXPECT_EQ(Value<Vec3>(emission, Quorel::P_TEX_OR_EFF), Vec3(1, 0.5f, 0.25f));
    EXPECT_EQ(Value<float>(emission, Quorel::P_POWER), 2.0f);
    // An unshaped light still has a distribution, a constant of 1. The node type is checked apart
    // from the value because shaping puts a texture chain on this same pin.
    EXPECT_EQ(TypeAt(emission, Quorel::P_DISTRIBUTION), Quorel::NT_TEX_FLOAT);
    EXPECT_EQ(Value<float>(emission, Quorel::P_DISTRIBUTION), 1.0f);
    EXPECT_EQ(Value<bool>(emission, Quorel::P_DOUBLE_SIDED), true);
    EXPECT_EQ(Value<bool>(emission, Quorel::P_SURFACE_BRIGHTNESS), true) << "not normalized";
    EXPECT_EQ(Value<bool>(emission, Quorel::P_VISIBLE_ON_SPECULAR), false);
    // NT_UNKNOWN is what TypeAt() gives for a pin with nothing connected: without shadowEnable no
    // shadow colour may reach the material's transmission. The object layer below turns its shadow
    // visibility off to match.
    EXPECT_EQ(TypeAt(At(ball, Quorel::P_MATERIAL1), Quorel::P_TRANSMISSION), Quorel::NT_UNKNOWN);
    ApiNode* layer = At(ball, Quorel::P_OBJECT_LAYER);
    EXPECT_EQ(Value<bool>(layer, Quorel::P_CAMERA_VISIBILITY), false);
    EXPECT_EQ(Value<bool>(layer, Quorel::P_SHADOW_VISIBILITY), false);
    EXPECT_EQ(Value<int>(layer, Quorel::P_LIGHT_PASS_MASK), 1023);

    ApiNode* panel = rect->BuildLight(Graph(), false, false);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Value<QuorelVec::Vec2<float>>(panel, Quorel::P_SIZE), QuorelVec::Vec2<float>(2, 3));
    // Exposure counts in powers of two: 4 * 2^1 = 8.
    EXPECT_EQ(Value<float>(EmissionOf(panel), Quorel::P_POWER), 8.0f) << "intensity times two stops";
    EXPECT_EQ(Value<bool>(EmissionOf(panel), Quorel::P_DOUBLE_SIDED), false);
    EXPECT_EQ(Value<Vec3>(At(panel, Quorel::P_MATERIAL1), Quorel::P_TRANSMISSION), Vec3(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(Value<bool>(At(panel, Quorel::P_OBJECT_LAYER), Quorel::P_SHADOW_VISIBILITY), true);
}

// The written values stay within limits: power up to 1e8, angle from 0 to 60 degrees. What the
// power loses must come back through the distribution, so that 3e8 is written as 1e8 times a
// factor of 3, while an angle out of range is simply cut off.
TEST_F(OutputLightNodes, DistantLightsKeepTheirPowerBelowALimitAndTheirAngleWithinSixtyDegrees)
{
    struct Case {
        char const* name;
        float intensity, angle;
        bool normalize;
        float power, factor, writtenAngle;
    };
    // With normalize off the power is scaled by half the squared sine of the angle. For 30 degrees
    // and intensity 8 that is 8 * 0.25 / 2 = 1. The factor 0.017453292 turns degrees into radians.
    const float sine = std::sin(30 * 0.017453292f);
    const Case cases[] = {
        {"power 3e8", 3e8f, 0.53f, true, 1e8f, 3, 0.53f},
        {"angle 75", 1, 75, true, 1, 1, 60},
        {"angle -5", 1, -5, true, 1, 1, 0},
        {"normalize off", 8, 30, false, 8 * sine * sine / 2, 1, 30},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        MakeScene(8, 6);
        auto* light = MakeLight<OutputSceneDistantLight>("sun", [&](OutputSceneDistantLight& l) {
            l.intensity = c.intensity;
            l.angle = c.angle;
            l.normalize = c.normalize;
            l.shaping = true; // distant lights stay unshaped
        });
        Update();
        ApiNode* map = light->BuildLight(Graph(), false, false);
        ASSERT_NE(map, nullptr);
        // A distant light is not returned bare: an object layer map comes first and holds the
        // directional light on its geometry pin, so emission and angle are read one step further
        // down.
        ASSERT_EQ(map->type(), Quorel::NT_OBJECTLAYER_MAP);
        ApiNode* directional = At(map, Quorel::P_GEOMETRY);
        ASSERT_NE(directional, nullptr);
        ASSERT_EQ(directional->type(), Quorel::NT_LIGHT_DIRECTIONAL);
        EXPECT_FLOAT_EQ(*Value<float>(directional, Quorel::P_DIR_ANALYTIC_LIGHT_ANGLE), c.writtenAngle);
        ApiNode* emission = At(directional, Quorel::P_EMISSION);
        EXPECT_FLOAT_EQ(*Value<float>(emission, Quorel::P_POWER), c.power);
        // Shaping was switched on above, so a constant here shows that it was left out, and the
        // constant is free to carry the factor by which the power was cut.
        EXPECT_EQ(TypeAt(emission, Quorel::P_DISTRIBUTION), Quorel::NT_TEX_FLOAT);
        EXPECT_FLOAT_EQ(*Value<float>(emission, Quorel::P_DISTRIBUTION), c.factor);
    }
}

TEST_F(OutputLightNodes, ADistantLightIsTurnedFromItsMinusXOntoTheHostsMinusZ)
{
    // Turned −90 degrees about Y: the host's −Z becomes +X.
    auto* light = MakeLight<OutputSceneDistantLight>("sun");
    // The arguments are the images of the X, Y and Z axes, then the position. Z goes to (-1, 0,
    // 0), so the host's shining direction -Z goes to (1, 0, 0).
    Move(*light, {Transform({0, 0, 1}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 0})});
    // SetupTransformation() is called by hand between Move() and Update(): it changes the
    // transform that Update() then takes over, so after Update() it would come too late for this
    // build.
    light->SetupTransformation();
    Update();
    ApiNode* directional = At(light->BuildLight(Graph(), false, false), Quorel::P_GEOMETRY);
    // Column 0 of the renderer's matrix is where its X axis goes. (-1, 0, 0) there sends -X to +X,
    // the same direction that the host's -Z has.
    const auto m = Attribute<Matrix>(At(directional, Quorel::P_TRANSFORM), Quorel::A_TRANSFORM);
    ASSERT_TRUE(m.has_value());
    // Its −X, the way it shines, is the world's +X.
    EXPECT_NEAR(m->m[0][0], -1, 1e-6f);
    EXPECT_NEAR(m->m[1][0], 0, 1e-6f);
    EXPECT_NEAR(m->m[2][0], 0, 1e-6f);
}

TEST_F(OutputLightNodes, DiskAndCylinderLightsAreEmissiveMeshesUnderAnObjectLayerMap)
{
    auto* disk = MakeLight<OutputSceneDiskLight>("disk", [](OutputSceneDiskLight& l) { l.radius = 0; });
    auto* tube = MakeLight<OutputSceneCylinderLight>("tube", [](OutputSceneCylinderLight& l) {
        l.radius = 0.5f;
        l.length = 4;
    });
    Update();
    struct Case {
        char const* name;
        OutputSceneLight* light;
        size_t vertices;
        // The disk's radius of 0 is raised to 1e-6, so the mesh never collapses to a point. For
        // the tube half the length, 4 / 2 = 2, exceeds the radius of 0.5 and is the extent.
        float extent; ///< the largest coordinate
    };
    const Case cases[] = {{"a disk of radius 0 is one of radius 1e-6", disk, 32, 0.000001f},
                          {"an open tube of 8 segments", tube, 34, 2}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ApiNode* map = c.light->BuildLight(Graph(), false, false);
        ASSERT_NE(map, nullptr);
        ASSERT_EQ(map->type(), Quorel::NT_OBJECTLAYER_MAP);
        ApiNode* mesh = At(map, Quorel::P_GEOMETRY);
        ASSERT_NE(mesh, nullptr);
        ASSERT_EQ(mesh->type(), Quorel::NT_GEO_MESH);
        const auto points = Quorel::Testing::attribute(mesh, Quorel::A_VERTICES);
        ASSERT_TRUE(points.has_value());
        EXPECT_EQ(points->count, c.vertices);
        float extent = 0;
        for (size_t i = 0; i < points->count; ++i) {
            const Vec3 p = points->get<Vec3>(i);
            extent = std::max({extent, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
        }
        EXPECT_FLOAT_EQ(extent, c.extent);
        // The material is reached by index, as the mesh has no fixed pin for it here. On the map
        // the fixed pins are counted first, so the object layer sits at index staticPinCount().
        ApiNode* material = mesh->connectedNodeIx(0);
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(material->type(), Quorel::NT_MAT_DIFFUSE);
        EXPECT_EQ(TypeAt(material, Quorel::P_EMISSION), Quorel::NT_EMIS_TEXTURE);
        ApiNode* layer = map->connectedNodeIx(map->staticPinCount());
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->type(), Quorel::NT_OBJECTLAYER);
        EXPECT_EQ(Value<bool>(layer, Quorel::P_CAMERA_VISIBILITY), false);

        // A rebuild makes the mesh anew.
        ApiNode* rebuilt = At(c.light->BuildLight(Graph(), true, false), Quorel::P_GEOMETRY);
        EXPECT_NE(rebuilt, mesh);
        // The old mesh must be gone after the rebuild, or meshes would pile up in the graph.
        EXPECT_FALSE(Quorel::Testing::isLive(mesh));
    }
}

// The toon flag swaps the whole node type. A distant light usually sits under a map, so switching
// back has to make the map and link the directional light to it again, and the toon node has to
// go.
TEST_F(OutputLightNodes, ToonLightsCarryColourPowerPassAndShadowsAndADistantOneLightsAgainAfterwards)
{
    auto* point = MakeLight<OutputScenePointLight>("dot", [](OutputScenePointLight& l) {
        l.toon = true;
        l.color = {0, 1, 0};
        l.intensity = 3;
        l.exposure = 1;
        l.toonPassId = 4;
        l.toonCastShadows = false;
    });
    auto* sun = MakeLight<OutputSceneDistantLight>("sun", [](OutputSceneDistantLight& l) { l.toon = true; });
    // The Z axis is given with length 2, so the direction pin shows whether it was normalised: (0,
    // 2, 0) must arrive as (0, 1, 0). The position (5, 6, 7) must leave no trace in it.
    Move(*sun, {Transform({1, 0, 0}, {0, 0, -1}, {0, 2, 0}, {5, 6, 7})});
    sun->SetupTransformation();
    Update();

    ApiNode* dot = point->BuildLight(Graph(), false, false);
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->type(), Quorel::NT_TOON_POINT_LIGHT);
    EXPECT_EQ(Value<Vec3>(dot, Quorel::P_TEX_OR_EFF), Vec3(0, 1, 0));
    // Intensity 3 at one stop of exposure: 3 * 2 = 6.
    EXPECT_EQ(Value<float>(dot, Quorel::P_POWER), 6.0f);
    EXPECT_EQ(Value<int>(dot, Quorel::P_LIGHT_PASS_ID), 4);
    EXPECT_EQ(Value<bool>(dot, Quorel::P_CAST_SHADOWS), false);

    ApiNode* toon = sun->BuildLight(Graph(), false, false);
    ASSERT_NE(toon, nullptr);
    EXPECT_EQ(toon->type(), Quorel::NT_TOON_DIRECTIONAL_LIGHT);
    EXPECT_EQ(Value<Vec3>(toon, Quorel::P_SUN_DIR), Vec3(0, 1, 0)) << "its Z axis, normalised";

    // Plain again: the new map links the directional light.
    Refill(*sun, [](OutputSceneDistantLight& l) { l.toon = false; });
    Update();
    ApiNode* map = sun->BuildLight(Graph(), false, false);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->type(), Quorel::NT_OBJECTLAYER_MAP);
    EXPECT_EQ(TypeAt(map, Quorel::P_GEOMETRY), Quorel::NT_LIGHT_DIRECTIONAL);
    EXPECT_FALSE(Quorel::Testing::isLive(toon));

    // And the point light as a plain sphere.
    Refill(*point, [](OutputScenePointLight& l) { l.toon = false; });
    Update();
    EXPECT_EQ(point->BuildLight(Graph(), false, false)->type(), Quorel::NT_LIGHT_SPHERE);
}

TEST_F(OutputLightNodes, LightsWhoseSettingsDifferBuildTwoLightNodes)
{
    // Clear() comes first, so a refill replaces the setting instead of adding a second one of the
    // same name.
    const auto roughness = [](OutputSceneSphereLight& l, float value) {
        l.MaterialSettings().Clear();
        l.MaterialSettings().AddNodeSetting("P_ROUGHNESS", Quorel::AT_FLOAT, &value, 1);
    };
    auto* plain = MakeLight<OutputSceneSphereLight>("a");
    auto* rough = MakeLight<OutputSceneSphereLight>("b", [&](OutputSceneSphereLight& l) { roughness(l, 0.5f); });
    // The second light is moved, so that once both are equal the scatter has two different places
    // to hold.
    Move(*rough, {Translation(1)});
    Update();
    ApiNode* first = plain->BuildLight(Graph(), false, false);
    ApiNode* second = rough->BuildLight(Graph(), false, false);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Extra material settings are part of a light's equality. If they were ignored, both lights
    // would share one node and one of the two roughness values would be lost.
    EXPECT_NE(first, second);
    EXPECT_EQ(Value<float>(At(second, Quorel::P_MATERIAL1), Quorel::P_ROUGHNESS), 0.5f);
    EXPECT_EQ(Value<float>(At(first, Quorel::P_MATERIAL1), Quorel::P_ROUGHNESS), 0.0f);
    EXPECT_NE(Placed(1), nullptr) << "two inputs";

    // Equal settings: one light, scattered.
    Refill(*plain, [&](OutputSceneSphereLight& l) { roughness(l, 0.5f); });
    Update();
    // With equal settings the second input has to vanish: both lights hang below a single scatter.
    EXPECT_EQ(Placed(1), nullptr);
    EXPECT_EQ(Placed()->type(), Quorel::NT_GEO_SCATTER);
}

TEST_F(OutputLightNodes, ARemovedLightTakesItsNodesAlong)
{
    auto* light = MakeLight<OutputSceneRectLight>("panel");
    Update();
    // An unmoved rect light has a placement because of its Z flip, which gives a chain of three
    // nodes: placement, quad, material. They are fetched before the removal, when they can still
    // be reached from the target.
    ApiNode* placement = Placed();
    ApiNode* quad = At(placement, Quorel::P_GEOMETRY);
    ApiNode* material = At(quad, Quorel::P_MATERIAL1);
    ASSERT_NE(material, nullptr);
    light->RemoveItem();
    Update();
    for (ApiNode* node : {placement, quad, material}) EXPECT_FALSE(Quorel::Testing::isLive(node));
    EXPECT_EQ(Placed(), nullptr);
}

// ---- the dome --------------------------------------------------------------------------------

class OutputDomeLight : public OutputLightTest {
protected:
    void SetUp() override
    {
        // The base class comes first, as Scene() is used right after it.
        OutputLightTest::SetUp();
        Scene().SetBackgroundEnvironment(Quorel::NT_UNKNOWN); // dome lights reach type 0 only
    }
    OutputSceneDomeLight* Dome(std::string const& name, std::string const& path = "", float intensity = 1)
    {
        return MakeLight<OutputSceneDomeLight>(name, [&](OutputSceneDomeLight& l) {
            l.SetPath(path);
            l.intensity = intensity;
        });
    }
    /// What the environment's texture pin holds.
    static ApiNode* Texture() { return At(At(Target(), Quorel::P_ENVIRONMENT), Quorel::P_TEXTURE); }
};

TEST_F(OutputDomeLight, AColourDomeIsItsColourTimesItsPowerAndBlackbodyTint)
{
    struct Case {
        char const* name;
        float kelvin; ///< 0: no colour temperature
        Vec3 expected;
    };
    const Case cases[] = {
        {"colour times power", 0, Vec3(1, 0.5f, 2)},         {"6500 K", 6500, Vec3(1, 0.9926f, 0.9767f)},
        {"2000 K", 2000, Vec3(1, 0.5346f, 0.0543f)},         {"1000 K", 1000, Vec3(1, 0.2653f, 0)},
        {"below 1000 K", 200, Vec3(1, 0.2653f, 0)},          {"40000 K", 40000, Vec3(0.5925f, 0.7247f, 1)},
        {"above 40000 K", 90000, Vec3(0.5925f, 0.7247f, 1)},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        MakeScene(8, 6);
        // MakeScene() replaces the scene that SetUp() prepared, so the background type has to be
        // set again for each row.
        Scene().SetBackgroundEnvironment(Quorel::NT_UNKNOWN);
        MakeLight<OutputSceneDomeLight>("sky", [&](OutputSceneDomeLight& l) {
            // A row sets either the temperature or the colour and intensity. The plain row
            // multiplies (0.5, 0.25, 1) by 2 to (1, 0.5, 2), unclamped. Temperatures outside 1000
            // to 40000 are held at the nearer end, so 200 K gives the tint of 1000 K and 90000 K
            // that of 40000 K.
            if (c.kelvin > 0) {
                l.colorTemperatureEnable = true;
                l.colorTemperature = c.kelvin;
            } else {
                l.color = {0.5f, 0.25f, 1};
                l.intensity = 2;
            }
        });
        Update();
        ApiNode* texture = Texture();
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->type(), Quorel::NT_TEX_RGB);
        const Vec3 got = *Value<Vec3>(At(Target(), Quorel::P_ENVIRONMENT), Quorel::P_TEXTURE);
        EXPECT_NEAR(got.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(got.y, c.expected.y, 1e-4f);
        EXPECT_NEAR(got.z, c.expected.z, 1e-4f);
    }
}

TEST_F(OutputDomeLight, AnImageDomeKeepsItsTextureWhileThePathStaysAndReloadsOnANewOne)
{
    TemporaryFolder folder;
    // Just the existence of the files matters for this path: the renderer is given the name, and
    // the content is never looked at as an image.
    folder.WriteFile("sky.hdr", "not read here");
    folder.WriteFile("dusk.hdr", "not read here");
    auto* dome = Dome("sky", folder.Path() + "/sky.hdr", 2);
    Update();
    ApiNode* image = Texture();
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->type(), Quorel::NT_TEX_IMAGE);
    EXPECT_EQ(image->name(), "sky.hdr");
    EXPECT_EQ(Quorel::Testing::attribute(image, Quorel::A_FILENAME)->text(), folder.Path() + "/sky.hdr");
    EXPECT_EQ(Value<float>(image, Quorel::P_GAMMA), 1.0f);
    // The intensity fills all three channels of the power, so changing it needs no new texture.
    EXPECT_EQ(Value<Vec3>(image, Quorel::P_POWER), Vec3(2, 2, 2));
    ApiNode* projection = At(image, Quorel::P_PROJECTION);
    EXPECT_EQ(projection->type(), Quorel::NT_PROJ_SPHERICAL);
    const Matrix turn = *Attribute<Matrix>(At(projection, Quorel::P_TRANSFORM), Quorel::A_TRANSFORM);
    EXPECT_EQ(turn.m[0][0], -1.0f) << "a half turn about Y";
    EXPECT_EQ(turn.m[2][2], -1.0f);
    EXPECT_EQ(Attribute<Vec3>(At(image, Quorel::P_TRANSFORM), Quorel::A_SCALE), Vec3(1, 1, 1));

    // The same path: the texture stays, its power follows.
    Refill(*dome, [](OutputSceneDomeLight& l) { l.intensity = 3; });
    Update();
    // The same pointer means that the image was not loaded again for a mere change of intensity.
    EXPECT_EQ(Texture(), image);
    EXPECT_EQ(Value<Vec3>(image, Quorel::P_POWER), Vec3(3, 3, 3));

    // A new path: a new texture.
    Refill(*dome, [&](OutputSceneDomeLight& l) { l.SetPath(folder.Path() + "/dusk.hdr"); });
    Update();
    ApiNode* dusk = Texture();
    ASSERT_NE(dusk, nullptr);
    EXPECT_NE(dusk, image);
    EXPECT_FALSE(Quorel::Testing::isLive(image));
    EXPECT_EQ(dusk->name(), "dusk.hdr");

    // Paths that name no file on disk go to the asset resolver's loader, not
    // to the renderer's file reader.
    for (std::string const& unread : {folder.Path() + "/none.hdr", folder.Path()}) {
        // The first path does not exist and the second is a folder, so testing for existence alone
        // would not be enough. A missing file name on the texture shows that the renderer was not
        // asked to read it.
        SCOPED_TRACE(unread);
        Refill(*dome, [&](OutputSceneDomeLight& l) { l.SetPath(unread); });
        Update();
        ASSERT_NE(Texture(), nullptr);
        EXPECT_EQ(Texture()->type(), Quorel::NT_TEX_IMAGE);
        EXPECT_FALSE(Quorel::Testing::attribute(Texture(), Quorel::A_FILENAME).has_value());
        // The intensity of 3 was set two refills ago: Refill() keeps what its callback leaves
        // alone.
        EXPECT_EQ(Value<Vec3>(Texture(), Quorel::P_POWER), Vec3(3, 3, 3));
    }

    // No path: a colour.
    Refill(*dome, [](OutputSceneDomeLight& l) { l.SetPath(""); });
    Update();
    ASSERT_NE(Texture(), nullptr);
    EXPECT_EQ(Texture()->type(), Quorel::NT_TEX_RGB);
    EXPECT_EQ(Value<Vec3>(At(Target(), Quorel::P_ENVIRONMENT), Quorel::P_TEXTURE), Vec3(3, 3, 3));
}

// A dome remembers nodes that other parts of the scene may destroy. Each row replaces the nodes
// around a dome in a different way, then removes the dome, whose clean-up must not touch what is
// already gone.
TEST_F(OutputDomeLight, ADomeRemovedAfterItsEnvironmentWasRebuiltCallsNoDeadNode)
{
    struct Case {
        char const* name;
        std::function<void()> rebuild;
    };
    const Case cases[] = {
        {"the environment type changed and came back",
         [this] {
             Scene().SetBackgroundEnvironment(Quorel::NT_ENV_DAYLIGHT);
             // The update in between is what makes the environment really change; without it the
             // scene would see the same type before and after.
             Update();
             Scene().SetBackgroundEnvironment(Quorel::NT_UNKNOWN);
         }},
        {"a second dome inserted an addition", [this] { Dome("second", "", 2); }},
        {"the render-target material was rebuilt", [this] { (new OutputSceneRenderTargetMaterial(&Scene()))->Update(); }},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        MakeScene(8, 6);
        Scene().SetBackgroundEnvironment(Quorel::NT_UNKNOWN);
        OutputSceneDomeLight* dome = Dome("first");
        Update();
        ApiNode* before = Texture();
        ASSERT_NE(before, nullptr);
        c.rebuild();
        Update();
        dome->RemoveItem();
        Update();
        // A second update after the removal also catches a call on a dead node that comes one
        // round late.
        Update();
        for (Quorel::Testing::GraphJournalEntry const& refused : Quorel::Testing::graphRefusals())
            EXPECT_NE(refused.problem, "destroyed item") << refused.op;
    }
}

TEST_F(OutputDomeLight, ADomeColourFillsTheRenderedBackground)
{
    MakeLight<OutputSceneDomeLight>("sky", [](OutputSceneDomeLight& l) {
        l.color = {0.25f, 0.5f, 1};
        l.intensity = 2;
    });
    Update();
    // Expected is colour times intensity, (0.25, 0.5, 1) * 2 = (0.5, 1, 2), in all 48 pixels. Blue
    // lies above 1 and must not be clamped.
    ASSERT_GE(Quorel::Testing::renderSamples(1), 1u);
    for (uint32_t y = 0; y < 6; ++y)
        for (uint32_t x = 0; x < 8; ++x) {
            SCOPED_TRACE(testing::Message() << x << ", " << y);
            const std::array<float, 4> pixel = PixelAt("color", x, y);
            EXPECT_NEAR(pixel[0], 0.5f, 1e-5f);
            EXPECT_NEAR(pixel[1], 1.0f, 1e-5f);
            EXPECT_NEAR(pixel[2], 2.0f, 1e-5f);
        }
}

// ---- rendered by the stand-in's caster -------------------------------------------------------

/// Lights built by the scene's update, rendered with a white quad beside them
/// in the scene geometry.
class RenderedLights : public OutputLightTest {
protected:
    /// A new scene of an 8 x 6 film without sky light.
    void NewScene()
    {
        MakeScene(8, 6);
        // With a default projection matrix and no sky, what a pixel shows comes from the light
        // under test and the quad.
        Scene().Camera()->SetProjection(SceneMatrix());
        Scene().SetBackgroundEnvironment(Quorel::NT_UNKNOWN);
    }
    /// Updates, adds the quad of `corners` (counter-clockwise about its
    /// normal) to the geometry and renders one sample.
    void Render(std::array<Vec3, 4> const& corners)
    {
        Scene().SetSubsampling(1); // the film at the buffer's size
        // Update() has to run before the quad is added, because it builds the lights and the
        // geometry input that the group below takes over.
        Update();
        ApiNode* quad = ApiNode::create(Quorel::NT_GEO_MESH, Graph(), true);
        const int counts[] = {4}, indices[] = {0, 1, 2, 3};
        quad->set(Quorel::A_VERTICES, corners.data(), corners.size());
        quad->set(Quorel::A_VERTICES_PER_POLY, counts, 1);
        quad->set(Quorel::A_POLY_VERTEX_INDICES, indices, 4);
        ApiNode* white = ApiNode::create(Quorel::NT_MAT_DIFFUSE, Graph(), true);
        white->setPinValue(Quorel::P_DIFFUSE, Vec3(1, 1, 1));
        quad->connectToIx(0, white);
        ApiNode* root = At(Target(), Quorel::P_MESH);
        ASSERT_NE(root, nullptr);
        ApiNode* group = ApiNode::create(Quorel::NT_GEO_GROUP, Graph(), true);
        // The group needs its two inputs before anything can be connected to them by index.
        group->set(Quorel::A_PIN_COUNT, 2);
        group->connectToIx(0, quad);
        // The lights' geometry is read from the root before the next line puts the group in its
        // place. In the other order the lights would be lost and the group would be its own input.
        group->connectToIx(1, root->connectedNode(Quorel::P_GEOMETRY));
        root->connectTo(Quorel::P_GEOMETRY, group);
        Quorel::ApiChangeManager::update();
        ASSERT_GE(Quorel::Testing::renderSamples(1), 1u);
    }
    /// The red of the rendered pixel (x, y) of the 8 x 6 film, y from the top.
    float Red(uint32_t x, uint32_t y) const { return PixelAt("color", x, y)[0]; }
};

TEST_F(RenderedLights, ASphereLightAboveAPlaneLightsTheSpotBelowItAndAConeNarrowsIt)
{
    struct Case {
        char const* name;
        float cone; ///< 0: none
        bool edgeLit;
    };
    const Case cases[] = {{"no cone", 0, true}, {"a 20 degree cone", 10, false}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        NewScene();
        // Three units above a plane at depth 5 that faces the camera.
        auto* light = MakeLight<OutputSceneSphereLight>("bulb", [&](OutputSceneSphereLight& l) {
            l.radius = 0.01f;
            // A cone of 0 leaves shaping off. Otherwise coneAngle is the half angle, 10 for a cone
            // of 20 degrees, and a softness of 0 gives it a hard edge, so the pixel outside can be
            // compared with exactly 0.
            l.shaping = c.cone > 0;
            l.coneAngle = c.cone;
            l.coneSoftness = 0;
        });
        Move(*light, {Translation(0, 0, -2)});
        Render({Vec3(-20, -20, -5), Vec3(20, -20, -5), Vec3(20, 20, -5), Vec3(-20, 20, -5)});
        // With the light 3 units above the plane, the cone lights a spot of radius 3 * tan(10°),
        // about 0.53. Pixel (4, 3) lies next to the middle of the film, (0, 3) at its left edge.
        EXPECT_GT(Red(4, 3), 0.5f) << "the spot below the light";
        if (c.edgeLit) EXPECT_GT(Red(0, 3), 0.0f);
        else EXPECT_EQ(Red(0, 3), 0.0f);
    }
}

TEST_F(RenderedLights, ADistantLightTurnedAboutYLightsFacesTurnedTowardsIt)
{
    struct Case {
        char const* name;
        std::array<double, 16> turn;
        // The cosine between the normal and the direction to the light. Shining along +X puts the
        // light towards -X, which gives 1 / √2 = 0.707; shining along -X puts it behind the face,
        // so 0.
        float lit; ///< on a face whose normal is (−1, 0, 1) / √2
    };
    const Case cases[] = {
        {"turned -90 degrees: shining along +X", Transform({0, 0, 1}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 0}),
         std::sqrt(0.5f)},
        {"turned 90 degrees: shining along -X", Transform({0, 0, -1}, {0, 1, 0}, {1, 0, 0}, {0, 0, 0}), 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        NewScene();
        // With normalize on, the power does not depend on the light's angle, so the white face
        // shows the bare cosine.
        auto* sun = MakeLight<OutputSceneDistantLight>("sun", [](OutputSceneDistantLight& l) { l.normalize = true; });
        Move(*sun, {c.turn});
        sun->SetupTransformation();
        // A face at depth 5 turned 45 degrees from the camera towards −X.
        const float h = std::sqrt(0.5f) * 2;
        Render({Vec3(-h, -2, -5 - h), Vec3(h, -2, -5 + h), Vec3(h, 2, -5 + h), Vec3(-h, 2, -5 - h)});
        EXPECT_NEAR(Red(4, 3), c.lit, 1e-3f);
    }
}

} // namespace
