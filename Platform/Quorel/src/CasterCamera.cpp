/*
 * Turns a camera node's pins into a `Camera`, and a `Camera` into rays. `readCamera` first checks
 * the values that define the view and hands back the still invalid default when one is unusable;
 * after that, a bad shift, clip depth or lens value merely leaves its default in place.
 * `Camera::ray` relies on what was set up there: `right` and `up` are perpendicular to `forward`
 * and already scaled to the film.
 */
#include "CasterCamera.h"

#include "GraphReader.h"

#include <cmath>

namespace Quorel::Internal {
namespace {

constexpr float kPi = 3.14159265358979f;
/// Scene units are metres; the aperture is given in centimetres.
constexpr float kCentimetre = 0.01f;

Vec3f readVector(const GraphReader& graph, const ItemState* camera, PinId pin)
{
    float v[3] = {0.0f, 0.0f, 0.0f};
    graph.floats(camera, pin, v, 3);
    return {v[0], v[1], v[2]};
}

float readFloat(const GraphReader& graph, const ItemState* camera, PinId pin)
{
    float v = 0.0f;
    graph.floats(camera, pin, &v, 1);
    return v;
}

/// A point of the unit disk for a point of the unit square, area kept
/// (concentric mapping); the square's centre maps to the disk's.
void squareToDisk(float u, float v, float& x, float& y)
{
    const float a = 2.0f * u - 1.0f, b = 2.0f * v - 1.0f;
    if (a == 0.0f && b == 0.0f) {
        x = y = 0.0f;
        return;
    }
    float r, phi;
    // Dividing by the larger magnitude keeps the ratio within -1 to 1. `r` keeps its sign, which
    // carries points across the centre: (0, 0.5) gives a = -1 and b = 0, so r = -1, phi = 0 and
    // the result is (-1, 0).
    if (std::fabs(a) > std::fabs(b)) {
        r = a;
        phi = kPi / 4.0f * (b / a);
    } else {
        r = b;
        phi = kPi / 2.0f - kPi / 4.0f * (a / b);
    }
    x = r * std::cos(phi);
    y = r * std::sin(phi);
}

} // namespace

Ray Camera::ray(float fx, float fy, float lu, float lv) const
{
    Ray out;
    out.origin = position;
    // `fy` runs down the film, so its term is reversed against `fx`. A shift of 1 is a whole film
    // width, two lengths of `right`, hence the factor 2.
    out.direction = forward + right * (2.0f * fx - 1.0f + 2.0f * shiftX) + up * (1.0f - 2.0f * fy + 2.0f * shiftY);
    if (lensRadius > 0.0f && focalDepth > 0.0f) {
        float x, y;
        squareToDisk(lu, lv, x, y);
        // Through the same point of the focal plane from elsewhere on the
        // lens; the lens lies across the view axis, so the component along
        // it stays 1.
        const Vec3f focus = position + out.direction * focalDepth;
        out.origin = position + (normalize(right) * x + normalize(up) * y) * lensRadius;
        out.direction = (focus - out.origin) * (1.0f / focalDepth);
    }
    out.tmin = nearClip;
    out.tmax = farClip;
    return out;
}

Camera readCamera(const GraphReader& graph, const ItemState* node, uint32_t width, uint32_t height)
{
    Camera camera;
    if (!node || node->type != NT_CAM_THINLENS || width == 0 || height == 0) return camera;
    const Vec3f position = readVector(graph, node, P_POSITION);
    const Vec3f target = readVector(graph, node, P_TARGET);
    const Vec3f upVector = readVector(graph, node, P_UP);
    const float fov = readFloat(graph, node, P_FOV);
    const Vec3f forward = normalize(target - position);
    const Vec3f right = normalize(cross(forward, upVector));
    // The comparisons are negated so that NaN is rejected as well.
    if (!isFinite(position) || !isFinite(forward) || !(dot(forward, forward) > 0.0f) || !isFinite(right) ||
        !(dot(right, right) > 0.0f) || !(fov > 0.0f && fov < 180.0f))
        return camera;

    // Half the angle in radians: 90 degrees gives tan 45° = 1, and a 1920 × 1080 film then gets an
    // `up` of length 0.5625.
    const float halfWidth = std::tan(fov * kPi / 360.0f);
    camera.position = position;
    camera.forward = forward;
    camera.right = right * halfWidth;
    camera.up = cross(right, forward) * (halfWidth * float(height) / float(width));
    float shift[2] = {0.0f, 0.0f};
    graph.floats(node, P_LENS_SHIFT, shift, 2);
    if (std::isfinite(shift[0]) && std::isfinite(shift[1])) {
        camera.shiftX = shift[0];
        camera.shiftY = shift[1];
    }
    const float nearClip = readFloat(graph, node, P_NEAR_CLIP_DEPTH);
    if (nearClip > 0.0f && std::isfinite(nearClip)) camera.nearClip = nearClip;
    float farClip = 0.0f;
    // Compared with the near clip accepted above, so the range cannot be empty or reversed.
    if (graph.floats(node, P_FAR_CLIP_DEPTH, &farClip, 1) && farClip > camera.nearClip && farClip < kNoFarClip)
        camera.farClip = farClip;
    const float aperture = readFloat(graph, node, P_APERTURE);
    const float focalDepth = readFloat(graph, node, P_FOCAL_DEPTH);
    // Depth of field needs both values; otherwise the radius stays 0 and `ray` starts at
    // `position`.
    if (aperture > 0.0f && std::isfinite(aperture) && focalDepth > 0.0f && std::isfinite(focalDepth)) {
        camera.lensRadius = aperture * kCentimetre;
        camera.focalDepth = focalDepth;
    }
    camera.valid = true;
    return camera;
}

} // namespace Quorel::Internal
