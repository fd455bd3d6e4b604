#pragma once

#include "CasterMath.h"

#include <cmath>
#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

// What lights a surface in the ray caster: the scene's lights, each reduced
// at commit to a kind, a place or direction, a radiance and a cone, and the
// environment, which shows on misses and lends a tenth of its mean colour to
// every surface. Lighting is direct and without falloff: a light adds its
// radiance × max(0, N·L) wherever a shadow ray reaches it.
//
// Conventions the output scene builds its lights to:
// - A sphere light and a toon point light shine from their origin every way.
// - A quad shines from its centre, one-sided along its own +Z: a point
//   behind its plane gets nothing (a flip of Z in its placement turns it).
// - An emissive mesh (a mesh whose material has an emission) shines from
//   patches of its faces, each the centre of a run of faces with its share of
//   the area, one-sided along the faces' normal (by their winding) unless the
//   emission is double-sided.
// - A directional light shines along −X of the matrix its P_TRANSFORM node
//   holds; placements above it do not turn it. A toon directional light
//   shines from its P_SUN_DIR.
// - Radiance: P_TEX_OR_EFF × P_POWER × the P_DISTRIBUTION factor (value
//   nodes, multiplied through NT_TEX_MULTIPLY; other stages count as 1), cut
//   by an NT_TEX_SPOTLIGHT cone about P_TARGET in the light's own frame:
//   P_CONE_ANGLE is the full angle, full strength within P_HARDNESS × the
//   half-angle, a smooth step down to the rim. Toon lights carry colour and
//   power themselves.
// - Shadows: a ray from the surface towards the light (its patch, or far
//   away for directional lights) against the instances that answer shadow
//   rays; light shapes answer none, so they never shadow their own light.
//
// A new light kind is one `LightKind`, read where the snapshot's walk meets
// its node (`Walk::addLights`), and its case in `towardsLight`.

namespace Quorel::Internal {

class GraphReader;
struct ItemState;

enum class LightKind : uint8_t
{
    Point,       ///< light from `position`, every way
    Facing,      ///< light from `position` to the side `facing` points to only
    Directional, ///< light from the direction `towards`
};

/// A spotlight's cut: full strength within `cosInner` of `axis`, none beyond
/// `cosOuter`; no cut while `axis` is zero.
struct Cone
{
    Vec3f axis;
    float cosInner = -1.0f;
    float cosOuter = -1.0f;

    /// The share of the light that leaves along the unit direction `out`.
    float factor(const Vec3f& out) const
    {
        if (dot(axis, axis) == 0.0f) return 1.0f;
        const float c = dot(axis, out);
        if (c >= cosInner) return 1.0f;
        if (c <= cosOuter) return 0.0f;
        const float t = (c - cosOuter) / (cosInner - cosOuter);
        return t * t * (3.0f - 2.0f * t);
    }
};

struct Light
{
    LightKind kind = LightKind::Directional;
    Vec3f position;
    Vec3f towards;  ///< unit direction towards the light (directional lights)
    Vec3f facing;   ///< unit side a facing light shines to
    Vec3f radiance; ///< colour × power × distribution factor
    Cone cone;
};

/// The unit direction from `point` towards the light and the distance to it
/// (infinite for directional lights); false where there is none (a light at
/// the point).
bool towardsLight(const Light& light, const Vec3f& point, Vec3f& out, float& distance);

/// The radiance that reaches a point in the unit direction `towards` from it:
/// nothing behind a facing light, the cone's share of the rest.
Vec3f arriving(const Light& light, const Vec3f& towards);

/// How far shadow rays start off the surface at `point`.
inline float shadowOffset(const Vec3f& point)
{
    return 1e-4f * (1.0f + maxOf(std::fabs(point.x), maxOf(std::fabs(point.y), std::fabs(point.z))));
}

/// Σ arriving × max(0, N·L) over `lights` at `point` with unit normal
/// `normal` (facing the viewer), leaving out each light that
/// `occluded(ray)` says a shadow caster hides.
template <typename Occluded>
Vec3f directLight(const std::vector<Light>& lights, const Vec3f& point, const Vec3f& normal, Occluded&& occluded)
{
    Vec3f sum;
    const Vec3f origin = point + normal * shadowOffset(point);
    for (const Light& light : lights) {
        Vec3f towards;
        float distance = 0.0f;
        if (!towardsLight(light, point, towards, distance)) continue;
        const float cosine = dot(normal, towards);
        if (cosine <= 0.0f) continue;
        const Vec3f radiance = arriving(light, towards);
        if (radiance.x <= 0.0f && radiance.y <= 0.0f && radiance.z <= 0.0f) continue;
        Ray shadow;
        shadow.origin = origin;
        shadow.direction = towards;
        // Short of the light, so that no light meets its own patch.
        shadow.tmax = distance * (1.0f - 1e-4f);
        if (!occluded(shadow)) sum += radiance * cosine;
    }
    return sum;
}

/// What an emission node (or a toon light) gives: P_TEX_OR_EFF × P_POWER ×
/// the P_DISTRIBUTION factor, and the distribution's spotlight in the
/// light's own frame.
struct Emission
{
    Vec3f radiance;
    bool doubleSided = false;
    bool shaped = false; ///< a spotlight was found
    Vec3f target{0.0f, 0.0f, -1.0f};
    float coneAngle = 360.0f; ///< full angle, degrees
    float hardness = 1.0f;

    /// The cone in world space for a light placed by `toWorld`.
    Cone cone(const Affine& toWorld) const;
};

/// The emission of a node; nothing (black) without one, power 1 when unset.
Emission readEmission(const GraphReader& graph, const ItemState* emission);

/// One patch of an emissive mesh, in mesh space.
struct Patch
{
    Vec3f centre;
    Vec3f normal; ///< unit, by the faces' winding
    float share = 0.0f;
};
/// Patches of a mesh node's faces: at most this many, each a run of faces.
inline constexpr size_t kMaxPatches = 64;
/// The patches of the mesh node's polygons; none for a mesh without area.
std::vector<Patch> meshPatches(const GraphReader& graph, const ItemState& mesh);

/// A latitude-longitude image of linear colours, the top row first.
struct EnvironmentImage
{
    uint32_t width = 0, height = 0;
    std::vector<Vec3f> texels;
    Vec3f mean;

    /// The texel the unit direction `d` (in the image's own frame: +Y up,
    /// −Z at the image's middle) meets.
    Vec3f at(const Vec3f& d) const;
};

/// The background misses show: a colour that blends from the top row of the
/// film to the bottom row (daylight, or an environment's colours), and
/// latitude-longitude images summed on top by the ray's direction.
struct Environment
{
    struct Map
    {
        std::string file;         ///< A_FILENAME, decoded after the graph's lock
        std::shared_ptr<const EnvironmentImage> image;
        Affine toImage;           ///< world directions into the image's frame
        Vec3f scale{1.0f};        ///< the image's P_POWER × the environment's
    };

    Vec3f top, bottom;
    std::vector<Map> maps;
    Vec3f mean; ///< the mean colour over the film and the images

    /// The colour at `t` (0 at the top row, 1 at the bottom one) for a ray
    /// along `direction`.
    Vec3f at(float t, const Vec3f& direction) const;
};

/// The environment node's background: a texture environment's P_TEXTURE
/// (colours, grey values and images, summed through NT_TEX_ADD), a daylight
/// sky, black without either, all times its P_POWER. Images given by file
/// are named only; `loadEnvironment` decodes them.
Environment readEnvironment(const GraphReader& graph, const ItemState* environment);

/// The decoded environment images by file, so that a commit decodes again
/// only the files that changed on disk. One commit at a time uses it.
class EnvironmentCache final
{
public:
    /// The image of `file`; null (with a line in `problems`) when it cannot
    /// be read.
    std::shared_ptr<const EnvironmentImage> image(const std::string& file, std::vector<std::string>& problems);
    void clear() { mImages.clear(); }

private:
    struct Entry
    {
        timespec modified{};
        off_t size = 0;
        std::shared_ptr<const EnvironmentImage> image;
    };
    std::map<std::string, Entry> mImages;
};

/// Decodes the images `environment` names by file and completes its mean;
/// call without the graph's lock.
void loadEnvironment(Environment& environment, EnvironmentCache& cache, std::vector<std::string>& problems);

} // namespace Quorel::Internal
