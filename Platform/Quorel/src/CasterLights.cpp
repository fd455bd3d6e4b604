#include "CasterLights.h"

#include "CasterMaterial.h"
#include "GraphReader.h"

#include <algorithm>

namespace Quorel::Internal {
namespace {

constexpr Vec3f kDefaultSky{0.25f, 0.45f, 0.8f};

} // namespace

bool towardsLight(const Light& light, const Vec3f& point, Vec3f& out)
{
    switch (light.kind) {
    case LightKind::Point: out = normalize(light.position - point); return dot(out, out) > 0.0f;
    case LightKind::Directional: out = light.towards; return true;
    }
    return false;
}

Vec3f directLight(const std::vector<Light>& lights, const Vec3f& point, const Vec3f& normal)
{
    Vec3f sum;
    for (const Light& light : lights) {
        Vec3f towards;
        if (towardsLight(light, point, towards)) sum += light.radiance * std::max(0.0f, dot(normal, towards));
    }
    return sum;
}

Vec3f readEmission(const GraphReader& graph, const ItemState* emission)
{
    if (!emission) return Vec3f();
    float power = 1.0f;
    graph.floats(emission, P_POWER, &power, 1);
    return compileTexture(graph, graph.at(emission, P_TEX_OR_EFF)).evaluate(SurfacePoint()) * power;
}

Environment readEnvironment(const GraphReader& graph, const ItemState* environment)
{
    Environment out;
    if (!environment) return out;
    float power = 1.0f;
    graph.floats(environment, P_POWER, &power, 1);
    power = std::max(power, 0.0f);
    float value[4];
    if (environment->type == NT_ENV_TEXTURE) {
        // A colour or a grey value; any other texture shows white.
        const int width = graph.valueFloats(graph.at(environment, P_TEXTURE), value);
        out.top = width >= 3 ? Vec3f(value[0], value[1], value[2]) : width == 1 ? Vec3f(value[0]) : Vec3f(1.0f);
        out.bottom = out.top;
    } else if (environment->type == NT_ENV_DAYLIGHT) {
        const int width = graph.valueFloats(graph.at(environment, P_SKY_COLOR), value);
        out.top = width >= 3 ? Vec3f(value[0], value[1], value[2]) : kDefaultSky;
        // The sky pales towards the horizon at the bottom of the frame.
        out.bottom = (out.top + Vec3f(1.0f)) * 0.5f;
    }
    out.top = out.top * power;
    out.bottom = out.bottom * power;
    out.mean = (out.top + out.bottom) * 0.5f;
    return out;
}

} // namespace Quorel::Internal
