/*
 * Traces rays against the instances of a snapshot through two levels of trees. Preparing readies
 * the meshes first, because the instance boxes are made from their bounds, and then builds a tree
 * over those boxes in world space. A ray walks that tree, is carried into each instance's own
 * space by the stored inverse transform and is tested there against a sphere or the mesh's own
 * tree. Both intersect and normal rely on the snapshot and inverses left by the last prepare.
 */
#include "CasterScene.h"

#include "CasterSphere.h"
#include "WorkerPool.h"

#include <algorithm>
#include <memory>

namespace Quorel::Internal {
namespace {

/// Meshes with more faces than this are prepared one at a time on the whole
/// pool; smaller ones several at once, each on one thread.
constexpr size_t kLargeMesh = 1u << 15;
constexpr size_t kInstanceChunk = 1u << 14;
constexpr uint32_t kMaxLeafInstances = 2;

} // namespace

std::vector<std::string> CasterScene::prepare(std::shared_ptr<const Snapshot> snapshot, WorkerPool& pool)
{
    mSnapshot = std::move(snapshot);
    const Snapshot& s = *mSnapshot;
    std::vector<std::string> problems(s.meshes.size());
    std::vector<size_t> small;
    for (size_t i = 0; i < s.meshes.size(); ++i) {
        if (s.meshes[i]->faceCount() > kLargeMesh) problems[i] = s.meshes[i]->prepare(pool);
        else small.push_back(i);
    }
    pool.parallelFor(small.size(), [&](size_t k) {
        WorkerPool alone(1);
        // Each task writes only its own mesh's slot, so the messages need no lock and stay in mesh
        // order.
        problems[small[k]] = s.meshes[small[k]]->prepare(alone);
    });
    problems.erase(std::remove(problems.begin(), problems.end(), std::string()), problems.end());

    const size_t count = s.instances.size();
    mToMesh.assign(count, Affine());
    std::unique_ptr<BvhPrimitive[]> drawn(new BvhPrimitive[count]);
    // Bytes rather than vector<bool>, whose neighbouring flags share storage that tasks would
    // write at the same time.
    std::vector<uint8_t> keep(count, 0);
    pool.parallelFor((count + kInstanceChunk - 1) / kInstanceChunk, [&](size_t c) {
        const size_t end = std::min(count, (c + 1) * kInstanceChunk);
        for (size_t i = c * kInstanceChunk; i < end; ++i) {
            const Instance& instance = s.instances[i];
            const Aabb box = instance.toWorld.box(instance.sphere() ? sphereBounds(instance.radius)
                                                                     : s.meshes[instance.mesh]->bounds());
            // Leaves out instances with nothing to draw, an infinite box or a transform that
            // flattens them, such as a zero scale. The last condition also stores the inverse that
            // later rays use.
            if (box.empty() || !isFinite(box.lo) || !isFinite(box.hi) || !instance.toWorld.invert(mToMesh[i]))
                continue;
            drawn[i] = BvhPrimitive::of(box, uint32_t(i));
            keep[i] = 1;
        }
    });
    size_t kept = 0;
    // Packs the kept entries in place; the write position never passes the read position. Each
    // entry carries its instance index, so the gaps do not matter.
    for (size_t i = 0; i < count; ++i)
        if (keep[i]) drawn[kept++] = drawn[i];
    mBvh = buildBvh(drawn.get(), uint32_t(kept), pool, kMaxLeafInstances);
    return problems;
}

bool CasterScene::intersect(const Ray& ray, uint8_t rays, Hit& hit) const
{
    const Snapshot& s = *mSnapshot;
    float tmax = ray.tmax;
    bool found = false;
    const auto visit = [&](uint32_t first, uint32_t count) {
        for (uint32_t k = first; k < first + count; ++k) {
            const uint32_t i = mBvh.order[k];
            const Instance& instance = s.instances[i];
            if (!(instance.rays & rays)) continue;
            const Affine& toMesh = mToMesh[i];
            Ray local;
            local.origin = toMesh.point(ray.origin);
            // Deliberately not normalised, so the parameter means the same in both spaces. Under a
            // scale of 2, direction (0, 0, 1) becomes (0, 0, 0.5), and a surface at world depth 6
            // lies at local depth 3: t is 6 either way. One tmax can therefore be compared across
            // instances.
            local.direction = toMesh.vector(ray.direction);
            local.tmin = ray.tmin;
            MeshHit meshHit;
            if (instance.sphere() ? intersectSphere(local, instance.radius, tmax)
                                  : s.meshes[instance.mesh]->intersect(local, tmax, meshHit)) {
                // For a sphere the mesh part keeps its defaults and has no meaning.
                hit = {tmax, i, meshHit};
                found = true;
            }
        }
    };
    // One instance: its mesh's own tree bounds it as well.
    if (mBvh.order.size() == 1) visit(0, 1);
    else traverseBvh(mBvh, ray, tmax, visit);
    return found;
}

Vec3f CasterScene::normal(const Ray& ray, const Hit& hit) const
{
    const Snapshot& s = *mSnapshot;
    const Instance& instance = s.instances[hit.instance];
    Vec3f local;
    if (instance.sphere()) {
        // The point's own direction from the centre, in the sphere's space.
        const Affine& toMesh = mToMesh[hit.instance];
        local = toMesh.point(ray.origin) + toMesh.vector(ray.direction) * hit.t;
    } else {
        const CasterMesh& mesh = *s.meshes[instance.mesh];
        if (!mesh.vertexNormal(hit.mesh, local)) local = mesh.faceNormal(hit.mesh);
    }
    // Normals go by the inverse's transpose.
    Vec3f n = normalize(mToMesh[hit.instance].transposedVector(local));
    // Turned to face the incoming ray, so both sides of a surface shade alike.
    if (dot(n, ray.direction) > 0.0f) n = -n;
    return n;
}

} // namespace Quorel::Internal
