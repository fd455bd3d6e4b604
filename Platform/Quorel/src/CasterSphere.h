#pragma once

#include "CasterMath.h"

#include <cmath>

// Analytic spheres, as the ray caster draws NT_LIGHT_SPHERE nodes: a sphere
// of its radius about the origin of its instance's space, so that a scatter
// of one sphere draws points of any size from the scale of their matrices.

namespace Quorel::Internal {

/// The sphere's box in its own space.
inline Aabb sphereBounds(float radius)
{
    Aabb box;
    box.grow(Vec3f(-radius));
    box.grow(Vec3f(radius));
    return box;
}

/// The nearest parameter in (ray.tmin, tmax) where `ray` (in the sphere's
/// space, its direction of any length) meets the sphere; lowers `tmax` to it.
inline bool intersectSphere(const Ray& ray, float radius, float& tmax)
{
    const Vec3f& o = ray.origin;
    const Vec3f& d = ray.direction;
    const float a = dot(d, d);
    if (!(a > 0.0f)) return false;
    const float h = dot(o, d);
    const float c = dot(o, o) - radius * radius;
    const float discriminant = h * h - a * c;
    if (!(discriminant >= 0.0f)) return false;
    const float root = std::sqrt(discriminant);
    for (const float t : {(-h - root) / a, (-h + root) / a})
        if (t > ray.tmin && t < tmax) {
            tmax = t;
            return true;
        }
    return false;
}

} // namespace Quorel::Internal
