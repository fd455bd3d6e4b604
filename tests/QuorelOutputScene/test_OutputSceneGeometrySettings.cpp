/*
 * Checks how a SceneGeometrySettings record is carried over to mesh, volume and placement nodes.
 * Each test fills a record, makes a node through the fixture, applies one setter of
 * OutputSceneGeometrySettings and reads the values back, as attributes for meshes and volumes and
 * as pins for placements. At the end each test also expects an empty list of refusals, which shows
 * that the graph accepted the values written.
 */
#include "NodeGraphTest.h"

#include "QuorelOutputScene/OutputSceneGeometrySettings.h"
#include "QuorelSDK/QuorelSDK.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

using testing::ElementsAre;

namespace {

using Quorel::ApiNode;
using Quorel::Testing::attribute;
using Quorel::Testing::pinValue;

class OutputSceneGeometrySettingsTest : public NodeGraphTest {
protected:
    template <class T>
    static T Attribute(ApiNode const* node, Quorel::AttributeId id)
    {
        const auto value = attribute(node, id);
        // An ASSERT cannot be used in a function that returns a value. The missing attribute is
        // reported here and T{} returned, so a caller that expects 0 or false still belongs to a
        // failed test.
        EXPECT_TRUE(value.has_value()) << QuorelSDK::AttributeId(id);
        return value ? value->get<T>() : T{};
    }
};

TEST_F(OutputSceneGeometrySettingsTest, WithoutASchemeAMeshGetsTheValuesOfNoSubdivision)
{
    SceneGeometrySettings record;
    record.scaleUnit = 2;
    record.maxSmoothAngle = 30;
    record.windingOrder = 1;
    // Scheme 0 stands for no subdivision. The fields after it are deliberately given other values
    // than the ones expected on the node, to show that they are ignored.
    record.subdivisionScheme = 0;
    record.subdivisionLevel = 3;
    record.subdivisionSharpness = 0.5f;
    record.boundaryInterpolation = 2;
    record.faceVaryingBoundaryInterpolation = 2;
    record.propagateCorners = true;
    ApiNode* mesh = Make(Quorel::NT_GEO_MESH);
    OutputSceneGeometrySettings(record).SetMeshNodeSettings(mesh);

    EXPECT_EQ(Attribute<int>(mesh, Quorel::A_GEOIMP_SCALE_UNIT), 2);
    EXPECT_EQ(Attribute<float>(mesh, Quorel::A_GEOIMP_MAX_SMOOTH_ANGLE), 30.0f);
    EXPECT_EQ(Attribute<int>(mesh, Quorel::A_WINDING_ORDER), 1);
    // The node gets 3 where the record says 0, so the two do not number "no subdivision" alike.
    // The rest falls back too: level 3 becomes 0, sharpness 0.5 becomes 0 and boundary
    // interpolation 2 becomes 1.
    EXPECT_EQ(Attribute<int>(mesh, Quorel::A_SUBD_SCHEME), 3);
    EXPECT_EQ(Attribute<int>(mesh, Quorel::A_SUBD_LEVEL), 0);
    EXPECT_EQ(Attribute<float>(mesh, Quorel::A_SUBD_SHARPNESS), 0.0f);
    EXPECT_EQ(Attribute<int>(mesh, Quorel::A_SUBD_BOUND_INTERP), 1);
    EXPECT_EQ(Attribute<int>(mesh, Quorel::A_SUBD_FVR_BOUND_INTERP), 0);
    EXPECT_EQ(Attribute<bool>(mesh, Quorel::A_SUBD_FVR_PROPAGATE_CORNERS), false);

    // With a scheme chosen, the same record's other fields reach the same node unchanged,
    // replacing the values written before.
    record.subdivisionScheme = 1;
    OutputSceneGeometrySettings(record).SetMeshNodeSettings(mesh);
    EXPECT_EQ(Attribute<int>(mesh, Quorel::A_SUBD_SCHEME), 1);
    EXPECT_EQ(Attribute<int>(mesh, Quorel::A_SUBD_LEVEL), 3);
    EXPECT_EQ(Attribute<float>(mesh, Quorel::A_SUBD_SHARPNESS), 0.5f);
    EXPECT_EQ(Attribute<int>(mesh, Quorel::A_SUBD_BOUND_INTERP), 2);
    EXPECT_EQ(Attribute<int>(mesh, Quorel::A_SUBD_FVR_BOUND_INTERP), 2);
    EXPECT_EQ(Attribute<bool>(mesh, Quorel::A_SUBD_FVR_PROPAGATE_CORNERS), true);
    EXPECT_THAT(Quorel::Testing::graphRefusals(), testing::IsEmpty());
    // Covers both rounds above: the setter must leave evaluation to its caller.
    for (auto const& call : Calls(mesh, "set")) EXPECT_FALSE(call.evaluate) << "the mesh's builder evaluates";
}

TEST_F(OutputSceneGeometrySettingsTest, TheVolumeChannelsListEachGridOnce)
{
    SceneGeometrySettings record;
    // Four grid fields give two channels: the empty scatter name is left out and the second
    // "density" is not repeated.
    record.absorptionGrid = "density";
    record.scatterGrid = "";
    record.emissionGrid = "density";
    record.velocityGrid = "temperature";
    record.isoValue = 0.25f;
    ApiNode* volume = Make(Quorel::NT_GEO_VOLUME);
    OutputSceneGeometrySettings(record).SetVolumeNodeSettings(volume);

    const auto channels = attribute(volume, Quorel::A_VOLUME_CHANNEL_IDS);
    ASSERT_TRUE(channels.has_value());
    EXPECT_THAT(channels->texts(), ElementsAre("density", "temperature"));
    // The list drops repeats, but each use still names its own grid through a separate attribute.
    EXPECT_EQ(attribute(volume, Quorel::A_VOLUME_ABSORPTION_ID)->text(), "density");
    EXPECT_EQ(attribute(volume, Quorel::A_VOLUME_VELOCITY_ID)->text(), "temperature");
    EXPECT_EQ(Attribute<float>(volume, Quorel::A_VOLUME_ISOVALUE), 0.25f);
    EXPECT_THAT(Quorel::Testing::graphRefusals(), testing::IsEmpty());
}

TEST_F(OutputSceneGeometrySettingsTest, ObjectLayerPinsComeFromTheRecord)
{
    SceneGeometrySettings record;
    record.renderLayerId = 4;
    record.generalVisibility = 0.5f;
    record.cameraVisibility = false;
    record.randomColorSeed = 9;
    record.lightPassMask = 5;
    record.color = {10, 20, 30};
    record.bakingGroupId = 2;
    ApiNode* placement = Make(Quorel::NT_GEO_PLACEMENT);
    OutputSceneGeometrySettings(record).SetLayerNodeSettings(placement);
    // A null node must be accepted quietly, without a crash and without a refusal in the list
    // checked below.
    OutputSceneGeometrySettings(record).SetLayerNodeSettings(nullptr);

    EXPECT_EQ(pinValue(placement, Quorel::P_LAYER_ID)->get<int>(), 4);
    EXPECT_EQ(pinValue(placement, Quorel::P_GENERAL_VISIBILITY)->get<float>(), 0.5f);
    EXPECT_EQ(pinValue(placement, Quorel::P_CAMERA_VISIBILITY)->get<bool>(), false);
    // Not set in this test, so this is the record's default carried over to the pin.
    EXPECT_EQ(pinValue(placement, Quorel::P_SHADOW_VISIBILITY)->get<bool>(), true);
    EXPECT_EQ(pinValue(placement, Quorel::P_RANDOM_SEED)->get<int>(), 9);
    EXPECT_EQ(pinValue(placement, Quorel::P_LIGHT_PASS_MASK)->get<int>(), 5);
    // The extra parentheses around the expected colour keep the macro from splitting it at the
    // commas inside the braces.
    EXPECT_EQ(pinValue(placement, Quorel::P_OBJECT_COLOR)->get<QuorelVec::Vec3<int>>(),
              (QuorelVec::Vec3<int>{10, 20, 30}));
    EXPECT_EQ(pinValue(placement, Quorel::P_BAKING_GROUP_ID)->get<int>(), 2);
    EXPECT_THAT(Quorel::Testing::graphRefusals(), testing::IsEmpty());
}

} // namespace
