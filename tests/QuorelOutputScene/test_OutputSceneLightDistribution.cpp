// The distribution under a light's emission: which chain of texture nodes
// shapes it, what its pins hold and what its lookup tables sample.

#include "OutputLightTest.h"

#include "QuorelSDK/QuorelSDK.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using ApiNode = Quorel::ApiNode;
using Vec3 = QuorelVec::Vec3<float>;

/// The chain below a distribution pin: each node's type, a multiplication
/// with its two inputs in brackets.
std::string Chain(ApiNode const* node)
{
    // A missing node gets a word of its own, so a gap in the chain is visible in the compared
    // string. Only multiplications are followed further, so a spotlight, for example, ends the
    // text whatever hangs below it.
    if (node == nullptr) return "none";
    std::string out = QuorelSDK::NodeType(node->type());
    if (node->type() == Quorel::NT_TEX_MULTIPLY)
        out += "(" + Chain(node->connectedNode(Quorel::P_TEXTURE1)) + ", " +
               Chain(node->connectedNode(Quorel::P_TEXTURE2)) + ")";
    return out;
}

/// Entry `i` of an image's float buffer.
float Sample(ApiNode const* image, size_t i)
{
    const auto buffer = Quorel::Testing::attribute(image, Quorel::A_BUFFER);
    // NAN fails both EXPECT_EQ and EXPECT_NEAR, so a missing buffer cannot pass for an entry of 0.
    return buffer ? buffer->get<float>(i) : NAN;
}

// A row of the table below: the settings that shape the light, the chain of node types expected
// under its emission, and optional checks on pins and tables.
struct ShapeCase {
    char const* name;
    bool rect; ///< a rect light, else a sphere light
    std::function<void(SceneLight&)> shape;
    std::string chain;
    /// Checks the nodes, given the emission's P_DISTRIBUTION node.
    std::function<void(ApiNode const*)> check;
};

// GoogleTest finds this overload by the argument's type and prints the row's name instead of its
// raw bytes.
void PrintTo(ShapeCase const& c, std::ostream* out)
{
    *out << c.name;
}

class OutputLightDistribution : public OutputLightTest, public testing::WithParamInterface<ShapeCase> {};

// The base of the shaped cases. The angle is a half angle: 30 here is a cone of 60 degrees in the
// spotlight node.
const auto kCone = [](SceneLight& l) {
    l.shaping = true;
    l.coneAngle = 30;
    l.coneSoftness = 0.2f;
};
const auto kDoors = [](SceneLight& l, std::vector<float> const& doors) {
    kCone(l);
    // Doors that the list does not mention keep their values. As the cases use it, entry 0 is the
    // left door, 1 the right one and 4 the softness of the left. The list must not be longer than
    // barnDoors.
    for (size_t i = 0; i < doors.size(); ++i) l.barnDoors[i] = doors[i];
};

ApiNode const* In(ApiNode const* node, Quorel::PinId pin)
{
    // Passing null through lets calls be nested along a chain: a missing link gives null at the
    // end, and the comparison fails instead of the program.
    return node ? node->connectedNode(pin) : nullptr;
}
Quorel::NodeType TypeOf(ApiNode const* node)
{
    return node ? node->type() : Quorel::NT_UNKNOWN;
}
/// The horizontal and vertical door images under a barn multiply.
ApiNode const* Doors(ApiNode const* barn, Quorel::PinId which)
{
    return In(In(barn, Quorel::P_TEXTURE1), which);
}

template <class T>
T PinValue(ApiNode const* node, Quorel::PinId pin)
{
    const auto value = Quorel::Testing::pinValue(node, pin);
    // A pin without a value reads as T(), so for numbers as 0.
    return value ? value->get<T>() : T();
}
template <class T>
T AttributeValue(ApiNode const* node, Quorel::AttributeId id)
{
    const auto value = Quorel::Testing::attribute(node, id);
    return value ? value->get<T>() : T();
}

} // namespace

TEST_P(OutputLightDistribution, ShapesTheEmission)
{
    ShapeCase const& c = GetParam();
    SceneLight* light = nullptr;
    if (c.rect) light = MakeLight<OutputSceneRectLight>("light", [&](OutputSceneRectLight& l) { c.shape(l); });
    else light = MakeLight<OutputSceneSphereLight>("light", [&](OutputSceneSphereLight& l) { c.shape(l); });
    Update();
    // The light is held as a SceneLight so that one shape function serves both classes; the cast
    // crosses over to the renderer's side of the object, where BuildLight() is.
    ApiNode* node = dynamic_cast<OutputSceneLight*>(light)->BuildLight(Graph(), false, false);
    ApiNode const* distribution = In(EmissionOf(node), Quorel::P_DISTRIBUTION);
    EXPECT_EQ(Chain(distribution), c.chain);
    // Rows without a check hold a null function, which must not be called.
    if (c.check) c.check(distribution);

    // A second build keeps the chain's nodes.
    const std::string before = Chain(distribution);
    // This time the rebuild flag is set. The distribution must still be the same node with the
    // same chain, so its nodes are reused and not stacked up with each build.
    dynamic_cast<OutputSceneLight*>(light)->BuildLight(Graph(), true, false);
    EXPECT_EQ(In(EmissionOf(node), Quorel::P_DISTRIBUTION), distribution);
    EXPECT_EQ(Chain(distribution), before);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, OutputLightDistribution,
    testing::Values(
        ShapeCase{"NoCone", false, [](SceneLight&) {}, "NT_TEX_FLOAT",
                  [](ApiNode const* d) { EXPECT_EQ(AttributeValue<float>(d, Quorel::A_VALUE), 1.0f); }},
        ShapeCase{"ASoftenedCone", false, kCone, "NT_TEX_SPOTLIGHT",
                  [](ApiNode const* spot) {
                      EXPECT_EQ(PinValue<float>(spot, Quorel::P_CONE_ANGLE), 60.0f);
                      // Hardness is the reverse of softness: 1 - 0.2 = 0.8.
                      EXPECT_FLOAT_EQ(PinValue<float>(spot, Quorel::P_HARDNESS), 0.8f);
                      EXPECT_EQ(PinValue<Vec3>(spot, Quorel::P_TARGET), Vec3(0, 0, -1));
                      EXPECT_EQ(PinValue<int>(spot, Quorel::P_ORIENTATION), 3);
                  }},
        ShapeCase{"ARectLightsConeAimsAtItsFlippedZ", true, kCone, "NT_TEX_SPOTLIGHT",
                  [](ApiNode const* spot) { EXPECT_EQ(PinValue<Vec3>(spot, Quorel::P_TARGET), Vec3(0, 0, 1)); }},
        ShapeCase{"AnIesProfile", false,
                  [](SceneLight& l) {
                      kCone(l);
                      l.iesProfilePath = "/lights/beam.ies";
                  },
                  "NT_TEX_IMAGE",
                  [](ApiNode const* ies) {
                      EXPECT_EQ(Quorel::Testing::attribute(ies, Quorel::A_FILENAME)->text(), "/lights/beam.ies");
                      // Mode 2 goes with a normalised profile; the next row turns iesNormalize off
                      // and expects 3.
                      EXPECT_EQ(AttributeValue<int>(ies, Quorel::A_IES_PHOTOMETRY_MODE), 2);
                      EXPECT_EQ(PinValue<int>(ies, Quorel::P_BORDER_MODE_V), 3);
                      ApiNode const* projection = In(ies, Quorel::P_PROJECTION);
                      ASSERT_NE(projection, nullptr);
                      EXPECT_EQ(projection->type(), Quorel::NT_PROJ_SPHERICAL);
                      const auto turn =
                          AttributeValue<QuorelVec::Matrix<float>>(In(projection, Quorel::P_TRANSFORM), Quorel::A_TRANSFORM);
                      EXPECT_EQ(turn.m[1][2], -1.0f) << "a quarter turn about X";
                      EXPECT_EQ(turn.m[2][1], 1.0f);
                      // An angle scale of 1 is limited to 0.999.
                      EXPECT_NEAR(AttributeValue<Vec3>(In(ies, Quorel::P_TRANSFORM), Quorel::A_SCALE).y, 1000.0f,
                                  0.05f);
                  }},
        ShapeCase{"AnIesProfileNotNormalizedWithANegativeScale", false,
                  [](SceneLight& l) {
                      kCone(l);
                      l.iesProfilePath = "beam.ies";
                      l.iesNormalize = false;
                      l.iesAngleScale = -0.5f;
                  },
                  "NT_TEX_IMAGE",
                  [](ApiNode const* ies) {
                      EXPECT_EQ(AttributeValue<int>(ies, Quorel::A_IES_PHOTOMETRY_MODE), 3);
                      // A positive scale s gives 1 / (1 - s), so 0.5 gives 2 and the limit of
                      // 0.999 gives 1000. For -0.5 that would be 0.667; the expected 0.5 shows
                      // that negative scales are worked out differently.
                      EXPECT_EQ(AttributeValue<Vec3>(In(ies, Quorel::P_TRANSFORM), Quorel::A_SCALE), Vec3(1, 0.5f, 1));
                  }},
        ShapeCase{"AnIesAngleScaleOfAHalfDoubles", false,
                  [](SceneLight& l) {
                      kCone(l);
                      l.iesProfilePath = "beam.ies";
                      l.iesAngleScale = 0.5f;
                  },
                  "NT_TEX_IMAGE",
                  [](ApiNode const* ies) {
                      EXPECT_EQ(AttributeValue<Vec3>(In(ies, Quorel::P_TRANSFORM), Quorel::A_SCALE), Vec3(1, 2, 1));
                  }},
        ShapeCase{"AnExtensionInCapitalsIsNoProfile", false,
                  [](SceneLight& l) {
                      kCone(l);
                      // The extension is compared with its case, so this path is passed over and
                      // the plain cone remains.
                      l.iesProfilePath = "/lights/beam.IES";
                  },
                  "NT_TEX_SPOTLIGHT", nullptr},
        ShapeCase{"APathWithoutExtensionIsNoProfile", false,
                  [](SceneLight& l) {
                      kCone(l);
                      // The dot belongs to the folder, so a search for the last dot in the whole
                      // path must not take "d/beam" for an extension.
                      l.iesProfilePath = "/lights.d/beam";
                  },
                  "NT_TEX_SPOTLIGHT", nullptr},
        ShapeCase{"AHardLeftDoor", false, [](SceneLight& l) { kDoors(l, {0.2f}); },
                  "NT_TEX_MULTIPLY(NT_TEX_MULTIPLY(NT_TEX_FLOATIMAGE, NT_TEX_FLOATIMAGE), NT_TEX_SPOTLIGHT)",
                  [](ApiNode const* barn) {
                      ApiNode const* horizontal = Doors(barn, Quorel::P_TEXTURE1);
                      EXPECT_EQ(AttributeValue<QuorelVec::Vec2<int>>(horizontal, Quorel::A_SIZE),
                                QuorelVec::Vec2<int>(1024, 1));
                      EXPECT_EQ(AttributeValue<int>(horizontal, Quorel::A_TYPE), 3);
                      // The buffer is counted in bytes: 1024 floats of 4 bytes each.
                      EXPECT_EQ(Quorel::Testing::attribute(horizontal, Quorel::A_BUFFER)->count, 4096u);
                      // Entry i stands for x = i / 1023, which puts the edge of a door at 0.2
                      // between entries 204 and 205.
                      EXPECT_EQ(Sample(horizontal, 204), 0.0f) << "x = 0.1994";
                      EXPECT_EQ(Sample(horizontal, 205), 1.0f) << "x = 0.2004";
                      EXPECT_EQ(Sample(horizontal, 1023), 1.0f);
                      const float t = std::tan(30 * 0.017453292f);
                      // The image is stretched by the tangent of the half angle, tan(30°) = 0.577,
                      // so that the doors span the cone.
                      EXPECT_FLOAT_EQ(AttributeValue<Vec3>(In(horizontal, Quorel::P_TRANSFORM), Quorel::A_SCALE).x, t);
                      EXPECT_EQ(TypeOf(In(horizontal, Quorel::P_PROJECTION)), Quorel::NT_PROJ_PERSPECTIVE);
                      // The vertical doors are open.
                      ApiNode const* vertical = Doors(barn, Quorel::P_TEXTURE2);
                      EXPECT_EQ(AttributeValue<QuorelVec::Vec2<int>>(vertical, Quorel::A_SIZE),
                                QuorelVec::Vec2<int>(1, 1024));
                      EXPECT_EQ(Sample(vertical, 0), 1.0f);
                      EXPECT_FLOAT_EQ(AttributeValue<Vec3>(In(vertical, Quorel::P_TRANSFORM), Quorel::A_SCALE).y, t);
                  }},
        ShapeCase{"ASoftLeftDoorRisesAsAHalfCosine", false, [](SceneLight& l) { kDoors(l, {0.2f, 0, 0, 0, 1}); },
                  "NT_TEX_MULTIPLY(NT_TEX_MULTIPLY(NT_TEX_FLOATIMAGE, NT_TEX_FLOATIMAGE), NT_TEX_SPOTLIGHT)",
                  [](ApiNode const* barn) {
                      ApiNode const* horizontal = Doors(barn, Quorel::P_TEXTURE1);
                      EXPECT_EQ(Sample(horizontal, 204), 0.0f);
                      // The rise runs from the door's edge at 0.2 to 1. Its middle is 0.6, entry
                      // 614, where a half cosine passes 0.5.
                      EXPECT_NEAR(Sample(horizontal, 614), 0.5f, 0.002f) << "halfway, x = 0.6";
                      EXPECT_NEAR(Sample(horizontal, 1023), 1.0f, 1e-6f);
                  }},
        ShapeCase{"ARightDoorOfOneShutsEverything", false, [](SceneLight& l) { kDoors(l, {0, 1}); },
                  "NT_TEX_MULTIPLY(NT_TEX_MULTIPLY(NT_TEX_FLOATIMAGE, NT_TEX_FLOATIMAGE), NT_TEX_SPOTLIGHT)",
                  [](ApiNode const* barn) {
                      ApiNode const* horizontal = Doors(barn, Quorel::P_TEXTURE1);
                      // Both ends and the middle are sampled: no strip may stay open at either
                      // side.
                      for (size_t i : {size_t(0), size_t(512), size_t(1023)}) EXPECT_EQ(Sample(horizontal, i), 0.0f);
                  }},
        ShapeCase{"DoorsOfAConeWiderThanEightyAreIgnored", false,
                  [](SceneLight& l) {
                      kDoors(l, {0.2f});
                      // Written after kDoors(), which sets the angle to 30 itself. Above 80 the
                      // doors are dropped, while the cone stays.
                      l.coneAngle = 90;
                  },
                  "NT_TEX_SPOTLIGHT", nullptr},
        ShapeCase{"DoorsApplyToAnIesProfile", false,
                  [](SceneLight& l) {
                      kDoors(l, {0.2f});
                      // The same 90 that drops the doors in the row before has no such effect with
                      // a profile: 80 is used for them, and tan(80°) = 5.67 is the scale.
                      l.coneAngle = 90;
                      l.iesProfilePath = "beam.ies";
                  },
                  "NT_TEX_MULTIPLY(NT_TEX_MULTIPLY(NT_TEX_FLOATIMAGE, NT_TEX_FLOATIMAGE), NT_TEX_IMAGE)",
                  [](ApiNode const* barn) {
                      const float t = std::tan(80 * 0.017453292f); // the profile's shaping angle
                      EXPECT_FLOAT_EQ(
                          AttributeValue<Vec3>(In(Doors(barn, Quorel::P_TEXTURE1), Quorel::P_TRANSFORM), Quorel::A_SCALE).x,
                          t);
                  }},
        ShapeCase{"AFocusTintRunsFromTheTintToWhite", false,
                  [](SceneLight& l) {
                      kCone(l);
                      // The focus is the exponent of the blend from tint to white, hence the
                      // square in the checks below.
                      l.focus = 2;
                      l.focusTint = {1, 0, 0, 1};
                  },
                  "NT_TEX_MULTIPLY(NT_TEX_IMAGE, NT_TEX_SPOTLIGHT)",
                  [](ApiNode const* multiply) {
                      ApiNode const* focus = In(multiply, Quorel::P_TEXTURE1);
                      EXPECT_EQ(AttributeValue<QuorelVec::Vec2<int>>(focus, Quorel::A_SIZE), QuorelVec::Vec2<int>(1, 1024));
                      EXPECT_EQ(AttributeValue<int>(focus, Quorel::A_TYPE), 2);
                      // 1024 entries of four channels with 4 bytes each.
                      EXPECT_EQ(Quorel::Testing::attribute(focus, Quorel::A_BUFFER)->count, 16384u);
                      // RGBA entries: red at x = 0, white at x = 1, green = x² between.
                      const float first[4] = {Sample(focus, 0), Sample(focus, 1), Sample(focus, 2), Sample(focus, 3)};
                      EXPECT_EQ(std::vector<float>(first, first + 4), (std::vector<float>{1, 0, 0, 1}));
                      // Index 4 * entry + channel; channel 1 is green, and green starts at 0 in
                      // this red tint, so it shows the blend.
                      EXPECT_NEAR(Sample(focus, 4 * 1023 + 1), 1.0f, 1e-6f);
                      const float x = 511 * 0.0009775171f;
                      // Entry 511 lies at x = 511 / 1023 = 0.4995, so green is about 0.2495. Red
                      // is 1 in the tint and in white, and therefore stays 1 throughout.
                      EXPECT_NEAR(Sample(focus, 4 * 511 + 1), x * x, 1e-6f);
                      EXPECT_EQ(Sample(focus, 4 * 511), 1.0f);
                      EXPECT_EQ(TypeOf(In(focus, Quorel::P_PROJECTION)), Quorel::NT_PROJ_SPHERICAL);
                      EXPECT_NEAR(AttributeValue<Vec3>(In(focus, Quorel::P_TRANSFORM), Quorel::A_SCALE).x,
                                  1.0f / std::cos(30 * 0.017453292f), 1e-6f);
                  }},
        ShapeCase{"AWhiteFocusTintChangesNothing", false,
                  [](SceneLight& l) {
                      kCone(l);
                      // The tint is left at its default here; the focus value alone must not add a
                      // node, as white times anything changes nothing.
                      l.focus = 2;
                  },
                  "NT_TEX_SPOTLIGHT", nullptr},
        ShapeCase{"FocusAndDoorsTogether", false,
                  [](SceneLight& l) {
                      // The order of nesting matters to the string: the focus multiplies the
                      // outside, and the doors multiply the cone within it.
                      kDoors(l, {0.1f});
                      l.focus = 1;
                      l.focusTint = {0.5f, 0.5f, 0.5f, 1};
                  },
                  "NT_TEX_MULTIPLY(NT_TEX_IMAGE, NT_TEX_MULTIPLY(NT_TEX_MULTIPLY(NT_TEX_FLOATIMAGE, "
                  "NT_TEX_FLOATIMAGE), NT_TEX_SPOTLIGHT))",
                  nullptr}),
    [](testing::TestParamInfo<ShapeCase> const& info) { return std::string(info.param.name); });

TEST_F(OutputLightTest, TheShapeGoesWhenTheConeDoes)
{
    auto* sphere = MakeLight<OutputSceneSphereLight>("ball", [](OutputSceneSphereLight& l) { kCone(l); });
    Update();
    ApiNode* emission = EmissionOf(sphere->BuildLight(Graph(), false, false));
    ApiNode* spot = At(emission, Quorel::P_DISTRIBUTION);
    ASSERT_EQ(Chain(spot), "NT_TEX_SPOTLIGHT");
    Refill(*sphere, [](OutputSceneSphereLight& l) { l.shaping = false; });
    Update();
    // The emission from the first build is read again without a second BuildLight(), so Update()
    // itself has to swap the spotlight for the constant and destroy the old node.
    EXPECT_EQ(Chain(At(emission, Quorel::P_DISTRIBUTION)), "NT_TEX_FLOAT");
    EXPECT_FALSE(Quorel::Testing::isLive(spot));
}
