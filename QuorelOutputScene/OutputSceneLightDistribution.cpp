// What a light's emission sends where: the chain of renderer texture nodes
// under its P_DISTRIBUTION pin. Unshaped lights get a plain factor; shaped
// ones multiply, in this order, a focus tint, four barn doors with soft edges
// and either a spotlight cone or an IES profile:
//
//   emission.P_DISTRIBUTION → focus multiply  (P_TEXTURE1: focus image)
//                           → barn multiply   (P_TEXTURE1: door multiply of the
//                                              horizontal and vertical door images)
//                           → spotlight or IES image
//
// with each stage only while it changes anything. The focus and door shapes
// are 1024-sample lookup images computed here, on the stack, on every shaped
// build; the chain's nodes are kept while they keep their types.

#include "QuorelOutputScene/OutputSceneLight.h"

#include "Quorel/ApiNodeGraph.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

using Quorel::ApiNode;
using Vec3 = QuorelVec::Vec3<float>;

namespace {

constexpr int kTableSize = 1024;
// i / 1023 in single precision.
constexpr float kTableStep = 0.0009775171f;
constexpr float kDegrees = 0.017453292f;
constexpr float kPi = 3.14159265358979f;
// The widest cone the focus and the doors are drawn for, and the one an IES
// profile stands in.
constexpr float kShapingLimit = 80.0f;
// Border mode 3 holds the edge texel; position type and orientation 3 read
// the light's own frame.
constexpr int kBorderClamp = 3;
constexpr int kLightSpace = 3;
// Buffer types: RGBA floats, one float.
constexpr int kFloatRgba = 2;
constexpr int kFloatGrey = 3;

using FocusTable = std::array<float, 4 * kTableSize>;
using DoorTable = std::array<float, kTableSize>;

/// Entry i: p + (1 − p) × tint per component, p = x^focus.
void FillFocusTable(float focus, QuorelVec::Vec4<float> const& tint, FocusTable& table)
{
    const float components[4] = {tint.x, tint.y, tint.z, tint.w};
    for (int i = 0; i < kTableSize; ++i) {
        const float p = std::pow(float(i) * kTableStep, focus);
        for (int c = 0; c < 4; ++c) table[size_t(4 * i + c)] = p + (1.0f - p) * components[c];
    }
}

/// The opening between a door at `near` (softened up to `nearEdge`) and the
/// opposite one at `far` (up to `farEdge`), from x = 0 to 1.
void FillDoorTable(float near, float nearEdge, float far, float farEdge, DoorTable& table)
{
    const auto rise = [](float at, float door, float edge) {
        return at < edge ? 0.5f - 0.5f * std::cos(kPi * (at - door) / (edge - door)) : 1.0f;
    };
    for (int i = 0; i < kTableSize; ++i) {
        const float x = float(i) * kTableStep;
        const float y = 1.0f - x;
        const bool shut = x < near || y < far || near == 1.0f || far == 1.0f;
        table[size_t(i)] = shut ? 0.0f : rise(x, near, nearEdge) * rise(y, far, farEdge);
    }
}

/// A door value and its edge's end: the value limited to 0 .. 1, the end
/// that far into the rest of the opening.
std::pair<float, float> Door(float value, float edge)
{
    const float door = std::clamp(value, 0.0f, 1.0f);
    return {door, door + (1.0f - door) * std::clamp(edge, 0.0f, 1.0f)};
}

/// Whether the path names an IES profile: its extension is ".ies" exactly.
bool IsIesProfile(std::string const& path)
{
    const size_t dot = path.rfind('.');
    return dot != std::string::npos && path.compare(dot, std::string::npos, ".ies") == 0;
}

} // namespace

void OutputSceneLight::BuildShapedLight(ApiNode* emission, float factor, bool evaluate)
{
    if (!shaping || kind == kDistant) {
        PinNode(emission, Quorel::P_DISTRIBUTION, Quorel::NT_TEX_FLOAT, true);
        emission->setPinValue(Quorel::P_DISTRIBUTION, factor, true);
        return;
    }

    const bool ies = IsIesProfile(iesProfilePath);
    const float shapingAngle = ies ? kShapingLimit : coneAngle;
    const auto [left, leftEdge] = Door(barnDoors[0], barnDoors[4]);
    const auto [right, rightEdge] = Door(barnDoors[1], barnDoors[5]);
    const auto [top, topEdge] = Door(barnDoors[2], barnDoors[6]);
    const auto [bottom, bottomEdge] = Door(barnDoors[3], barnDoors[7]);
    const bool doors = (barnDoors[2] != 0.0f || left != 0.0f || bottom != 0.0f || right != 0.0f) &&
                       shapingAngle <= kShapingLimit;
    const bool focusing = focus > 0.0f && focusTint != QuorelVec::Vec4<float>(1, 1, 1, 1);

    const auto done = [evaluate](ApiNode* node) {
        if (!evaluate) node->evaluate();
    };
    // A lookup image at the pin, read through a projection of `projection`
    // in the light's own frame, holding `bytes` of `type` texels.
    const auto lookup = [&](ApiNode* parent, Quorel::PinId pin, Quorel::NodeType image, Quorel::NodeType projection,
                            QuorelVec::Vec2<int> size, int type, void const* bytes, size_t count) -> ApiNode* {
        ApiNode* node = PinNode(parent, pin, image, evaluate);
        if (node == nullptr) return nullptr;
        if (ApiNode* projector = PinNode(node, Quorel::P_PROJECTION, projection, evaluate)) {
            projector->setPinValue(Quorel::P_POSITION_TYPE, kLightSpace, evaluate);
            if (projection == Quorel::NT_PROJ_SPHERICAL)
                if (ApiNode* turn = PinNode(projector, Quorel::P_TRANSFORM, Quorel::NT_TRANSFORM_VALUE, evaluate)) {
                    turn->set(Quorel::A_ROTATION, Vec3(-90, 0, 0), evaluate);
                    done(turn);
                }
            done(projector);
        }
        node->set(Quorel::A_CAN_WRAP_X, false, evaluate);
        node->set(Quorel::A_CAN_WRAP_Y, false, evaluate);
        node->setPinValue(Quorel::P_BORDER_MODE_U, kBorderClamp, evaluate);
        node->setPinValue(Quorel::P_BORDER_MODE_V, kBorderClamp, evaluate);
        node->setPinValue(Quorel::P_INVERT, false, evaluate);
        node->setPinValue(Quorel::P_LINEAR_SPACE_INVERT, false, evaluate);
        node->setPinValue(Quorel::P_GAMMA, 1.0f, evaluate);
        node->set(Quorel::A_SIZE, size, evaluate);
        node->set(Quorel::A_TYPE, type, evaluate);
        node->set(Quorel::A_BUFFER, static_cast<uint8_t const*>(bytes), count, evaluate);
        return node;
    };
    const auto scaled = [&](ApiNode* image, Vec3 const& scale) {
        if (ApiNode* transform = PinNode(image, Quorel::P_TRANSFORM, Quorel::NT_TRANSFORM_VALUE, evaluate)) {
            transform->set(Quorel::A_SCALE, scale, evaluate);
            done(transform);
        }
    };

    ApiNode* parent = emission;
    Quorel::PinId pin = Quorel::P_DISTRIBUTION;
    if (focusing) {
        ApiNode* multiply = PinNode(parent, pin, Quorel::NT_TEX_MULTIPLY, evaluate);
        if (multiply == nullptr) return;
        FocusTable table;
        FillFocusTable(focus, focusTint, table);
        if (ApiNode* image = lookup(multiply, Quorel::P_TEXTURE1, Quorel::NT_TEX_IMAGE, Quorel::NT_PROJ_SPHERICAL,
                                    {1, kTableSize}, kFloatRgba, table.data(), sizeof table)) {
            scaled(image, Vec3(1.0f / std::cos(shapingAngle * kDegrees), 1, 1));
            image->evaluate();
        }
        parent = multiply;
        pin = Quorel::P_TEXTURE2;
    }
    if (doors) {
        const float t = std::tan(shapingAngle * kDegrees);
        ApiNode* barn = PinNode(parent, pin, Quorel::NT_TEX_MULTIPLY, evaluate);
        if (barn == nullptr) return;
        if (ApiNode* door = PinNode(barn, Quorel::P_TEXTURE1, Quorel::NT_TEX_MULTIPLY, evaluate)) {
            DoorTable table;
            FillDoorTable(left, leftEdge, right, rightEdge, table);
            if (ApiNode* image = lookup(door, Quorel::P_TEXTURE1, Quorel::NT_TEX_FLOATIMAGE,
                                        Quorel::NT_PROJ_PERSPECTIVE, {kTableSize, 1}, kFloatGrey, table.data(),
                                        sizeof table)) {
                scaled(image, Vec3(t, 1, 1));
                done(image);
            }
            FillDoorTable(top, topEdge, bottom, bottomEdge, table);
            if (ApiNode* image = lookup(door, Quorel::P_TEXTURE2, Quorel::NT_TEX_FLOATIMAGE,
                                        Quorel::NT_PROJ_PERSPECTIVE, {1, kTableSize}, kFloatGrey, table.data(),
                                        sizeof table)) {
                scaled(image, Vec3(1, t, 1));
                done(image);
            }
        }
        parent = barn;
        pin = Quorel::P_TEXTURE2;
    }

    if (ies) {
        ApiNode* profile = PinNode(parent, pin, Quorel::NT_TEX_IMAGE, evaluate);
        if (profile == nullptr) return;
        profile->set(Quorel::A_FILENAME, iesProfilePath, evaluate);
        profile->set(Quorel::A_IES_PHOTOMETRY_MODE, iesNormalize ? 2 : 3, evaluate);
        profile->setPinValue(Quorel::P_BORDER_MODE_V, kBorderClamp, evaluate);
        if (ApiNode* projector = PinNode(profile, Quorel::P_PROJECTION, Quorel::NT_PROJ_SPHERICAL, evaluate)) {
            projector->setPinValue(Quorel::P_POSITION_TYPE, kLightSpace, evaluate);
            if (ApiNode* turn = PinNode(projector, Quorel::P_TRANSFORM, Quorel::NT_TRANSFORM_VALUE, evaluate)) {
                // A quarter turn about X, with the single-precision cosine of 90 degrees.
                constexpr float kCos90 = -4.371139e-8f;
                QuorelVec::Matrix<float> quarterTurn;
                quarterTurn.m[1][1] = kCos90;
                quarterTurn.m[1][2] = -1.0f;
                quarterTurn.m[2][1] = 1.0f;
                quarterTurn.m[2][2] = kCos90;
                turn->set(Quorel::A_TRANSFORM, quarterTurn, evaluate);
                done(turn);
            }
            done(projector);
        }
        const float s = iesAngleScale < 0.0f ? 1.0f + iesAngleScale : 1.0f / (1.0f - std::min(iesAngleScale, 0.999f));
        if (ApiNode* transform = PinNode(profile, Quorel::P_TRANSFORM, Quorel::NT_TRANSFORM_VALUE, evaluate)) {
            transform->set(Quorel::A_SCALE, Vec3(1, s, 1), true);
            done(transform);
        }
        done(profile);
        return;
    }
    ApiNode* spot = PinNode(parent, pin, Quorel::NT_TEX_SPOTLIGHT, evaluate);
    if (spot == nullptr) return;
    spot->setPinValue(Quorel::P_ORIENTATION, kLightSpace, evaluate);
    spot->setPinValue(Quorel::P_TARGET, Vec3(0, 0, flipZ ? 1.0f : -1.0f), evaluate);
    spot->setPinValue(Quorel::P_CONE_ANGLE, 2.0f * coneAngle, evaluate);
    spot->setPinValue(Quorel::P_HARDNESS, 1.0f - coneSoftness, evaluate);
    done(spot);
}
