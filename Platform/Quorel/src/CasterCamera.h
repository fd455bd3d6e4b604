#pragma once

#include "CasterMath.h"

#include <cstdint>

// The thin-lens camera of the ray caster. Its rays leave the lens with a unit
// component along the view axis, so a ray's parameter is the view depth:
// the clip depths bound it directly and a hit's parameter is its Z depth.

namespace Quorel::Internal {

class GraphReader;
struct ItemState;

/// Far clip of a camera without one.
inline constexpr float kNoFarClip = 1e30f;

struct Camera
{
    bool valid = false; ///< false: misses everywhere
    Vec3f position;
    Vec3f forward;      ///< unit view axis
    Vec3f right, up;    ///< half the film's width and height at depth 1
    float shiftX = 0.0f, shiftY = 0.0f; ///< lens shift in film widths and heights
    float nearClip = 0.0f;
    float farClip = kNoFarClip;
    float lensRadius = 0.0f;
    float focalDepth = 0.0f;

    /// The ray through the film at (`fx`, `fy`) (fractions of its width and
    /// height from the top left) from the lens point at (`lu`, `lv`)
    /// (fractions of its square; 0.5, 0.5 is the centre).
    Ray ray(float fx, float fy, float lu, float lv) const;
};

/// The camera a thin-lens camera node describes for a film of `width` ×
/// `height` (P_POSITION, P_TARGET, P_UP, P_FOV horizontal degrees,
/// P_LENS_SHIFT, P_NEAR_CLIP_DEPTH, P_FAR_CLIP_DEPTH, P_APERTURE a lens
/// radius in centimetres focused at P_FOCAL_DEPTH). Unset values read as 0;
/// a node of another type, a position at the target, an up along the view
/// or a field of view outside (0°, 180°) give an invalid camera.
Camera readCamera(const GraphReader& graph, const ItemState* camera, uint32_t width, uint32_t height);

} // namespace Quorel::Internal
