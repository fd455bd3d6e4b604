#pragma once

#include "CasterMath.h"

#include <cstdint>
#include <vector>

// What lights a surface in the ray caster: the scene's lights, each reduced
// at commit to a kind, a place or direction and a radiance, and the
// environment, which shows on misses and lends a tenth of its mean colour
// to every surface. Lighting is direct and unshadowed, without falloff.
//
// A new light kind is one `LightKind`, read where the snapshot's walk meets
// its node, and its case in `towardsLight`; shadows would test the ray that
// `towardsLight` gives before a light counts, in `directLight`.

namespace Quorel::Internal {

class GraphReader;
struct ItemState;

enum class LightKind : uint8_t
{
    Point,       ///< light from `position`
    Directional, ///< light from the direction `towards`
};

struct Light
{
    LightKind kind = LightKind::Directional;
    Vec3f position;
    Vec3f towards;  ///< unit direction towards the light (directional lights)
    Vec3f radiance; ///< colour × power
};

/// The unit direction from `point` towards the light; false where there is
/// none (a point light at the point).
bool towardsLight(const Light& light, const Vec3f& point, Vec3f& out);

/// Σ radiance × max(0, N·L) over `lights` at `point` with unit normal `normal`.
Vec3f directLight(const std::vector<Light>& lights, const Vec3f& point, const Vec3f& normal);

/// Colour × power of an emission node (P_TEX_OR_EFF, P_POWER): black
/// without one, power 1 when unset.
Vec3f readEmission(const GraphReader& graph, const ItemState* emission);

/// The background misses show: a vertical blend from the top row of the film
/// to the bottom row.
struct Environment
{
    Vec3f top, bottom;
    Vec3f mean; ///< the mean colour over the film

    /// The colour at `t`, 0 at the top row and 1 at the bottom one.
    Vec3f at(float t) const { return top + (bottom - top) * t; }
};

/// The environment node's background: a texture environment's colour, a
/// daylight sky, black without either, all times its P_POWER.
Environment readEnvironment(const GraphReader& graph, const ItemState* environment);

} // namespace Quorel::Internal
