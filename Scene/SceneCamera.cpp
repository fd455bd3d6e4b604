/*
 * Turns a camera's time-sampled transform and lens values into positions, targets, up vectors and
 * a field of view. The setters store a value only when it differs and return whether it did; those
 * for the transform, the view, the projection and the shutter samples also mark the setup as
 * needed. `SetupCamera` does the deferred work, rebuilding the samples only when marked but
 * computing the angle on every call. `AddBounds` reads the positions left by the last setup, so
 * that has to run first for a moved camera.
 */
#include "Scene/SceneCamera.h"

#include "QuorelOutputScene/OutputScene.h"

#include <cmath>

namespace {

SceneItemHash* CameraRegistryOf(OutputScene* scene)
{
    return scene ? static_cast<Scene*>(scene)->CameraRegistry() : nullptr;
}

using Vec3 = QuorelVec::Vec3<float>;

float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Stores one sample's time and value, growing the list when it is short.
void StoreSample(SceneTimeFloat3& list, size_t i, float time, Vec3 value)
{
    // Growing keeps the earlier samples: storing index 3 in a list of one makes four entries, the
    // new ones at time 0 until they are written.
    if (list.times.size() < i + 1) {
        list.times.resize(i + 1, 0.0f);
        list.values.resize(i + 1);
    }
    if (list.times[i] != time) list.times[i] = time;
    if (list.values[i] != value) list.values[i] = value;
}

// Whether `t` is unset (0), unusable, or equal to the film back's aspect.
bool Conforms(float target, float film)
{
    // Written as !(x > 0) rather than x <= 0 so that a NaN, which fails every comparison, counts
    // as conforming too and the angle stays unscaled.
    return target == 0.0f || !(target > 0.0f) || !std::isfinite(target) || !(film > 0.0f) || !std::isfinite(film) ||
           target == film;
}

} // namespace

SceneCamera::SceneCamera(OutputScene* scene) : SceneItem(CameraRegistryOf(scene)), m_scene(scene) {}

SceneCamera::~SceneCamera() = default;

Scene* SceneCamera::OwnerScene() const
{
    return m_scene;
}

// The hash comes from the object's own address and `IsEqual` denies every match, so two cameras
// with the same values are not taken for equal. The value differs from run to run and must not be
// stored.
SceneHashValue SceneCamera::GetHash()
{
    const auto address = static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(this));
    SetHash(address);
    return SceneItem::GetHash();
}

bool SceneCamera::IsEqual(SceneItem const*) const
{
    return false;
}

bool SceneCamera::SetTransformation(unsigned long count, float const* times, double const* matrices)
{
    const bool changed = m_transformation.Set(count, times, matrices, 16);
    // Only raised here, not assigned from `changed`: a call that changes nothing must not cancel a
    // setup still owed to an earlier one.
    if (changed) m_setupNeeded = true;
    return changed;
}

bool SceneCamera::SetView(SceneMatrix const& view)
{
    if (view == m_view) return false;
    m_view = view;
    m_setupNeeded = true;
    return true;
}

bool SceneCamera::SetProjection(SceneMatrix const& projection)
{
    {
        // Comparison and store share one lock, so `Projection` on another thread copies either the
        // old matrix or the new one, never a mixture. The mutex covers the matrix alone.
        std::lock_guard<std::mutex> lock(m_projectionMutex);
        if (projection == m_projection) return false;
        m_projection = projection;
    }
    m_setupNeeded = true;
    return true;
}

bool SceneCamera::SetTargetAspectRatio(float ratio)
{
    if (ratio == m_targetAspectRatio) return false;
    // No setup mark is needed, because `SetupCamera` computes the angle, the one value that uses
    // this ratio, on every call.
    m_targetAspectRatio = ratio;
    return true;
}

bool SceneCamera::SetShutter(float open, float close)
{
    Scene* scene = OwnerScene();
    const unsigned long n =
        scene ? static_cast<unsigned long>(scene->MotionBlurSamples()) : static_cast<unsigned long>(m_samples.times.size());
    // The count is compared too, so an unchanged interval is still resampled once the scene's
    // sample count has moved on. Without a scene the present count is kept.
    if (open == m_shutterOpen && close == m_shutterClose && m_samples.times.size() == n) return false;
    m_shutterOpen = open;
    m_shutterClose = close;
    m_samples.Resize(n, open, close);
    if (scene) scene->timeSamplesChanged = true;
    m_setupNeeded = true;
    return true;
}

bool SceneCamera::SetMotionBlurSamples(int n)
{
    n = Scene::CapMotionBlurSamples(n);
    // The sign is tested before the cast, since -1 as a `size_t` would be the largest value.
    // Counts below 1 that get past this line are resized to one sample.
    if (n >= 0 && m_samples.times.size() == static_cast<size_t>(n)) return false;
    m_samples.Resize(static_cast<unsigned long>(n < 1 ? 1 : n), m_shutterOpen, m_shutterClose);
    if (Scene* scene = OwnerScene()) scene->timeSamplesChanged = true;
    m_setupNeeded = true;
    return true;
}

bool SceneCamera::SetBeautySamples(int n)
{
    const int value = n < 1 ? 1000 : n;
    // Compared after the replacement, so 0 following 1000 is no change and does not mark the
    // camera dirty.
    if (value == m_beautySamples) return false;
    m_beautySamples = value;
    SetDirty();
    return true;
}

bool SceneCamera::SetInfoSamples(int n)
{
    const int value = n < 2 ? 1 : n;
    if (value == m_infoSamples) return false;
    m_infoSamples = value;
    SetDirty();
    return true;
}

bool SceneCamera::SetFOVPolicy(SceneCameraFOVPolicy policy)
{
    if (policy == m_fovPolicy) return false;
    m_fovPolicy = policy;
    SetDirty();
    return true;
}

float SceneCamera::ComputeFOV() const
{
    constexpr double kDegreesPerHalfTurn = 114.59155902616465; // 360 / pi
    // An aperture of 36 with a focal length of 18 gives 36 / 36 = 1, whose arc tangent of 45
    // degrees makes an angle of 90. A focal length of 0 with a positive aperture gives infinity
    // and thus 180 degrees.
    const double halfTangent = double(horizontalAperture) / (2.0 * double(focalLength));
    // No film back and no lens (0 / 0): keep the last angle rather than a NaN
    // that would count as a change on every call.
    if (std::isnan(halfTangent)) return m_fov;

    // The angle follows the target aspect through the tangent of the half
    // angle, which scales with the film-back width.
    const float film = horizontalAperture / verticalAperture;
    const float target = m_targetAspectRatio;
    double ratio = 1.0;
    if (!Conforms(target, film)) {
        // With a film back of 36 by 24 (1.5), a target of 2 scales the tangent by 1.333 for
        // vertical matching and fit, and by 1 for crop. A target of 1 scales it by 0.667 for
        // vertical matching and crop, and by 1 for fit. Other policies keep the film back's own
        // angle.
        const bool wider = target > film;
        switch (m_fovPolicy) {
        case SceneCameraFOVMatchVertically: ratio = double(target) / double(film); break;
        case SceneCameraFOVFit: ratio = wider ? double(target) / double(film) : 1.0; break;
        case SceneCameraFOVCrop: ratio = wider ? 1.0 : double(target) / double(film); break;
        default: break;
        }
    }
    return static_cast<float>(kDegreesPerHalfTurn * std::atan(ratio * halfTangent));
}

bool SceneCamera::SetupCamera()
{
    bool changed = false;
    if (m_setupNeeded) {
        const size_t n = m_transformation.times.size();
        // `StoreSample` can only lengthen the lists, so surplus samples have to be removed here
        // when the transform has fewer than before.
        if (m_positions.times.size() != n) {
            m_positions.Resize(n);
            m_targets.Resize(n);
            m_ups.Resize(n);
            changed = true;
        }
        for (size_t i = 0; i < n; ++i) {
            const float t = m_transformation.times[i];
            SceneMatrix const& m = m_transformation.matrices[i];
            auto row = [&m](int r) { return Vec3(float(m(r, 0)), float(m(r, 1)), float(m(r, 2))); };
            const Vec3 up = row(1);
            Vec3 z = row(2);
            const float length = std::sqrt(Dot(z, z));
            // A flattened transform has no viewing axis; look down -z rather
            // than hand the renderer a NaN target.
            z = length > 0.0f && std::isfinite(length) ? Vec3(z.x / length, z.y / length, z.z / length)
                                                       : Vec3(0.0f, 0.0f, 1.0f);
            const Vec3 position = row(3);
            // The target is placed level with the world origin along the viewing axis, at least
            // 0.1 ahead. For z = (0, 0, 1), position (0, 0, 5) gives d = 5 and target (0, 0, 0);
            // position (0, 0, -5) gives d = 0.1 and target (0, 0, -5.1).
            const float along = Dot(position, z);
            const float d = along > 0.1f ? along : 0.1f; // a NaN gives 0.1 too
            const Vec3 target{position.x - z.x * d, position.y - z.y * d, position.z - z.z * d};
            if (i < m_positions.values.size() && m_positions.values[i] == position && m_targets.values[i] == target &&
                m_ups.values[i] == up)
                continue;
            StoreSample(m_positions, i, t, position);
            StoreSample(m_targets, i, t, target);
            StoreSample(m_ups, i, t, up);
            changed = true;
        }
        m_setupNeeded = false;
    }
    // Outside the block above because the film back, the lens, the policy and the target aspect
    // can change without marking the setup as needed.
    const float fov = ComputeFOV();
    if (fov != m_fov) {
        m_fov = fov;
        changed = true;
    }
    return changed;
}

void SceneCamera::Transformation(SceneMatrix& out) const
{
    // Gives the first time sample only. The transform must hold at least one matrix, as `front()`
    // requires.
    out = m_transformation.matrices.front();
}

void SceneCamera::View(SceneMatrix& out) const
{
    out = m_view;
}

void SceneCamera::Projection(SceneMatrix& out) const
{
    std::lock_guard<std::mutex> lock(m_projectionMutex);
    out = m_projection;
}

void SceneCamera::AddBounds(SceneBounds& bounds) const
{
    // A NaN is handled differently from `SceneBounds::Grow`, which passes over it: here it
    // replaces the bound, and the next number then replaces the NaN. Coordinates 1, NaN, 3 leave
    // both low and high at 3.
    auto grow = [](float& low, float& high, float p) {
        low = (std::isnan(p) || std::isnan(low) || p < low) ? p : low;
        high = (std::isnan(p) || std::isnan(high) || p > high) ? p : high;
    };
    const size_t n = m_positions.times.size() < m_positions.values.size() ? m_positions.times.size()
                                                                           : m_positions.values.size();
    for (size_t i = 0; i < n; ++i) {
        const Vec3 p = m_positions.values[i];
        grow(bounds.minX, bounds.maxX, p.x);
        grow(bounds.minY, bounds.maxY, p.y);
        grow(bounds.minZ, bounds.maxZ, p.z);
    }
}
