/*
 * Turns a render target in the node graph into the snapshot that the render threads draw. While
 * the store is locked, readGraph reads the film, kernel and camera, then a Walk descends from
 * P_MESH with a list of placements and a mask of rays, appending meshes, materials, instances and
 * lights. These refer to each other by index, so order matters: the grey material goes in before
 * the walk starts. MeshCache carries meshes over to the next snapshot and is told that this one
 * has ended only after the walk. readSnapshot loads the environment once the lock is released.
 */
#include "CasterSnapshot.h"

#include "CasterHair.h"
#include "GraphReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace Quorel::Internal {
namespace {

// These stand in when the film, kernel or Z-depth pass does not give a value of its own.
constexpr int kDefaultWidth = 64;
constexpr int kDefaultHeight = 48;
constexpr int kDefaultMaxSamples = 16;
constexpr float kDefaultZDepthMax = 5.0f;
/// Nodes the walk visits at most, so that links shared along many paths
/// cannot make it run for ever.
constexpr size_t kMaxVisits = size_t(1) << 24;

/// Where the walk has placed the subtree it is in: one entry per instance.
struct Placement
{
    // An empty list of placements is meaningful: the subtree is still walked, so that its objects
    // take their numbers, but nothing in it is drawn or lights.
    Affine toWorld;
    uint32_t index = 0;
    int32_t userId = -1;
};
using Placements = std::vector<Placement>;

// The comparison is exact, so a matrix that is off by rounding merely counts as a transform and is
// multiplied in by place().
bool isIdentity(const Affine& m)
{
    const Affine identity;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            if (m.m[r][c] != identity.m[r][c]) return false;
    return true;
}

/// The rays an object-layer or placement node lets its geometry answer.
uint8_t layerRays(const GraphReader& graph, const ItemState* layer)
{
    // No layer means no restriction. The caller ANDs the result into the mask it inherited, so a
    // node further down can take rays away but never give them back.
    if (!layer) return kAllRays;
    float general = 1.0f;
    // Only exactly 0 hides the geometry; a general visibility of 0.5 still answers the rays that
    // the two switches below leave.
    if (graph.floats(layer, P_GENERAL_VISIBILITY, &general, 1) && general == 0.0f) return 0;
    uint8_t rays = kAllRays;
    bool visible = true;
    // With the camera switch off, 3 & ~1 leaves 2: the object is unseen but still casts shadows.
    if (graph.boolean(layer, P_CAMERA_VISIBILITY, visible) && !visible) rays &= uint8_t(~kCameraRays);
    if (graph.boolean(layer, P_SHADOW_VISIBILITY, visible) && !visible) rays &= uint8_t(~kShadowRays);
    return rays;
}

/// A node of hairs and no polygons draws its hairs as tubes.
void readHair(const GraphReader& graph, const ItemState& node, const std::string& colourName, MeshArrays& arrays)
{
    HairArrays hair;
    hair.verticesPerHair = graph.array<int32_t>(&node, A_VERTICES_PER_HAIR, AT_INT);
    // Without hairs the arrays stay as they were, which leaves a node with neither polygons nor
    // hairs as a mesh without faces.
    if (hair.verticesPerHair.empty()) return;
    hair.vertices = graph.array<Vec3f>(&node, A_HAIR_VERTICES, AT_FLOAT3);
    hair.thickness = graph.array<float>(&node, A_HAIR_THICKNESS, AT_FLOAT);
    const std::vector<float> fallback = graph.array<float>(&node, A_GEOIMP_DEFAULT_HAIR_THICKNESS, AT_FLOAT);
    // The fallback thickness is taken only from an array of exactly one value; otherwise the
    // default of HairArrays stays.
    if (fallback.size() == 1) hair.defaultThickness = fallback.front();
    hair.colours = graph.array<Vec3f>(&node, A_HAIR_COLOR_ATTRIBUTE1, AT_FLOAT3);
    makeHairTubes(hair, colourName, arrays);
}

// Copies the node's geometry out of the graph, so the mesh built from it can be used after the
// lock is gone. The costly part of a commit, it runs only when MeshCache has no current copy.
MeshArrays readMeshArrays(const GraphReader& graph, const ItemState& node)
{
    MeshArrays arrays;
    arrays.name = node.name;
    arrays.vertices = graph.array<Vec3f>(&node, A_VERTICES, AT_FLOAT3);
    arrays.verticesPerPoly = graph.array<int32_t>(&node, A_VERTICES_PER_POLY, AT_INT);
    arrays.polyVertexIndices = graph.array<int32_t>(&node, A_POLY_VERTEX_INDICES, AT_INT);
    arrays.normals.values = graph.array<Vec3f>(&node, A_NORMALS, AT_FLOAT3);
    arrays.normals.indices = graph.array<int32_t>(&node, A_POLY_NORMAL_INDICES, AT_INT);
    arrays.uvws.values = graph.array<Vec3f>(&node, A_UVWS, AT_FLOAT3);
    arrays.uvws.indices = graph.array<int32_t>(&node, A_POLY_UVW_INDICES, AT_INT);
    const std::string colourName = graph.text(&node, A_COLOR_ATTRIBUTE_NAME1);
    // The colour attribute is found by its name, so colours without a name are left out.
    if (!colourName.empty()) {
        ColourAttribute colour;
        colour.name = colourName;
        colour.colours.values = graph.array<Vec3f>(&node, A_COLOR_ATTRIBUTE1, AT_FLOAT3);
        colour.colours.indices = graph.array<int32_t>(&node, A_COLOR_ATTRIBUTE_INDICES1, AT_INT);
        arrays.colours.push_back(std::move(colour));
    }
    arrays.polyMaterialIndices = graph.array<int32_t>(&node, A_POLY_MATERIAL_INDICES, AT_INT);
    // Polygons win: hairs are looked at only when the node has no polygons.
    if (arrays.verticesPerPoly.empty()) readHair(graph, node, colourName, arrays);
    return arrays;
}

class Walk final
{
public:
    Walk(const GraphReader& graph, MeshCache& cache, ImageCache& images, Snapshot& snapshot,
         std::vector<std::string>& problems)
        : mGraph(graph), mCache(cache), mImages(images), mSnapshot(snapshot), mProblems(problems)
    {
    }

    /// Walks from the node at the render target's P_MESH.
    void run(const ItemState* root)
    {
        // The walk starts with one placement, the identity with index 0 and no user id, so a mesh
        // wired straight to P_MESH gives one instance.
        if (root) visit(root, Placements{Placement{}}, kAllRays, 0);
    }

    /// Whether the walk met a light node (and so the scene has no headlight).
    bool metLight() const { return mMetLight; }

private:
    // Recursive and depth first; `node` must not be null, so callers test their pins first.
    // Siblings share `placements` by reference, and a node that changes it builds a new list for
    // its own subtree. A node reached along two paths is visited twice and gets a number each
    // time.
    void visit(const ItemState* node, const Placements& placements, uint8_t rays, int depth)
    {
        if (depth >= kMaxWalkDepth) return limit(mDepthLimited, "the walk from P_MESH stops at 64 levels");
        // The count is never reset, so once it passes the limit each further visit returns here at
        // once and the recursion unwinds quickly.
        if (++mVisits > kMaxVisits) return limit(mVisitsLimited, "the walk from P_MESH stops after 2^24 nodes");
        switch (node->type) {
        case NT_GEO_GROUP:
            for (uint32_t i = 0; i < node->pins.size(); ++i) {
                // An empty pin uses up a number: a group of a mesh, an empty pin and a light
                // numbers them 1, 2 and 3.
                if (const ItemState* child = mGraph.atIndex(node, i)) visit(child, placements, rays, depth + 1);
                else ++mNextObject;
            }
            return;
        case NT_GEO_PLACEMENT: return place(node, placements, rays, depth);
        case NT_GEO_SCATTER: return scatter(node, placements, rays, depth);
        case NT_OBJECTLAYER_MAP:
            // The object layer sits in the first pin after the static ones.
            if (const ItemState* child = mGraph.at(node, P_GEOMETRY))
                visit(child, placements, rays & layerRays(mGraph, mGraph.atIndex(node, node->staticPins)), depth + 1);
            return;
        default: break;
        }
        // The number is taken before the type is looked at, so hidden geometry, lights and unknown
        // types shift the numbers that follow just as drawn objects do.
        const uint32_t object = mNextObject++;
        switch (node->type) {
        case NT_GEO_MESH: addMesh(*node, placements, rays, object); return;
        case NT_LIGHT_SPHERE:
            // A sphere with an emission is a light, its shape unseen like a
            // quad's; without one it is drawn (points are spheres).
            if (mGraph.at(mGraph.at(node, P_MATERIAL1), P_EMISSION)) addLights(*node, placements);
            else addSphere(*node, placements, rays, object);
            return;
        case NT_LIGHT_QUAD:
        case NT_LIGHT_DIRECTIONAL:
        case NT_TOON_POINT_LIGHT:
        case NT_TOON_DIRECTIONAL_LIGHT: addLights(*node, placements); return;
        default: return; // counted, not drawn
        }
    }

    void place(const ItemState* node, const Placements& placements, uint8_t rays, int depth)
    {
        const ItemState* child = mGraph.at(node, P_GEOMETRY);
        if (!child) return;
        // Stays the identity when no transform is connected or its matrix cannot be read.
        Affine own;
        float rows[12];
        const ItemState* transform = mGraph.at(node, P_TRANSFORM);
        // A transform that is not finite places nothing; the walk goes on
        // so that the numbers below stay those of the id list.
        const bool finite = !(transform && mGraph.matrix(transform, rows)) || Affine::fromRows(rows, own);
        const GraphReader::Values userId = mGraph.values(node, A_USER_INSTANCE_ID);
        const bool hasUserId = userId.bytes && userId.type == AT_INT && userId.count >= 1;
        rays &= layerRays(mGraph, node);
        // A placement that changes nothing passes the parent's list on and saves copying it, which
        // counts below a large scatter.
        if (finite && isIdentity(own) && !hasUserId) return visit(child, placements, rays, depth + 1);
        Placements placed;
        if (finite) {
            int32_t id = 0;
            // Copied byte by byte because the attribute's bytes need not be aligned for an int.
            if (hasUserId) std::memcpy(&id, userId.bytes, sizeof id);
            placed.reserve(placements.size());
            // The index of an enclosing scatter is kept, while a user id set here replaces the one
            // from above, so the innermost id wins.
            for (const Placement& p : placements) placed.push_back({p.toWorld * own, p.index, hasUserId ? id : p.userId});
        }
        visit(child, placed, rays, depth + 1);
    }

    // Multiplies the placements by the matrices: 2 placements and 3 matrices give 6, with indices
    // 0, 1, 2, 0, 1, 2. Below nested scatters the index is therefore that of the innermost one.
    void scatter(const ItemState* node, const Placements& placements, uint8_t rays, int depth)
    {
        const ItemState* child = mGraph.at(node, P_GEOMETRY);
        if (!child) return;
        const GraphReader::Values matrices = mGraph.values(node, A_TRANSFORMS);
        const std::vector<int32_t> userIds = mGraph.array<int32_t>(node, A_USER_INSTANCE_IDS, AT_INT);
        Placements placed;
        // Without usable matrices `placed` stays empty, and the child is walked for its numbers
        // only.
        if (matrices.bytes && matrices.type == AT_MATRIX) {
            std::vector<Affine> own(matrices.count);
            std::vector<bool> finite(matrices.count);
            for (size_t i = 0; i < matrices.count; ++i) {
                float rows[12];
                // A matrix is 12 packed floats, 48 bytes, so matrix i starts at byte 48 × i.
                std::memcpy(rows, matrices.bytes + i * sizeof rows, sizeof rows);
                finite[i] = Affine::fromRows(rows, own[i]);
            }
            for (const Placement& p : placements)
                for (size_t i = 0; i < own.size(); ++i) {
                    // Skipping keeps `i` in step with the attribute: if matrix 1 of 3 is not
                    // finite, the others keep indices 0 and 2 and their own user ids.
                    if (!finite[i]) continue;
                    // Caps this list before any instance exists, since nested scatters multiply.
                    // The break leaves the inner loop only, but later placements stop at the same
                    // test.
                    if (placed.size() == kMaxInstances) {
                        limit(mInstancesLimited, "the scene stops at 2^24 instances");
                        break;
                    }
                    // A list of user ids shorter than the matrices covers the first ones; the rest
                    // inherit the id from above.
                    placed.push_back({p.toWorld * own[i], uint32_t(i), i < userIds.size() ? userIds[i] : p.userId});
                }
        }
        visit(child, placed, rays, depth + 1);
    }

    void addMesh(const ItemState& node, const Placements& placements, uint8_t rays, uint32_t object)
    {
        // The material pins follow the static ones (meshes have none), one
        // per material slot; numbered in walk order, drawn or not.
        std::vector<uint32_t> slots;
        // Runs before any early return below, because materialOf numbers materials as it meets
        // them and hidden meshes must take part.
        for (uint32_t pin = node.staticPins; pin < node.pins.size(); ++pin)
            slots.push_back(materialOf(mGraph.atIndex(&node, pin)));
        const uint32_t material = slots.empty() ? 0 : slots.front();
        // The first slot's emission makes the mesh a light.
        const ItemState* surface = mGraph.atIndex(&node, node.staticPins);
        // Comes before the visibility test, so an emissive mesh that answers no rays still lights
        // the scene.
        if (const ItemState* emission = mGraph.at(surface, P_EMISSION)) addEmitter(node, *emission, placements);
        if (!rays || placements.empty()) return;
        auto known = mMeshes.find(&node);
        // A node met again reuses its mesh. `meshes` and `slotMaterials` grow together here and
        // nowhere else, so one index serves both; a push to only one of them would give later
        // meshes the wrong materials.
        if (known == mMeshes.end()) {
            known = mMeshes.emplace(&node, uint32_t(mSnapshot.meshes.size())).first;
            mSnapshot.meshes.push_back(mCache.mesh(mGraph, node));
            mSnapshot.slotMaterials.push_back(std::move(slots));
        }
        const auto slotList = int32_t(known->second);
        for (const Placement& p : placements) {
            if (mSnapshot.instances.size() == kMaxInstances)
                return limit(mInstancesLimited, "the scene stops at 2^24 instances");
            Instance instance{p.toWorld, known->second, object, p.index, p.userId, material, rays};
            instance.slots = slotList;
            mSnapshot.instances.push_back(instance);
        }
    }

    /// A sphere of its P_RADIUS (1 unset) at every placement, answering the
    /// rays its object layer lets it.
    void addSphere(const ItemState& node, const Placements& placements, uint8_t rays, uint32_t object)
    {
        // Keeps its 1 when the pin gives no value.
        float radius = 1.0f;
        mGraph.floats(&node, P_RADIUS, &radius, 1);
        const uint32_t material = materialOf(mGraph.at(&node, P_MATERIAL1));
        rays &= layerRays(mGraph, mGraph.at(&node, P_OBJECT_LAYER));
        // Written as !(radius > 0) so that NaN is refused too; a radius of 0 would also make
        // Instance::sphere() take the instance for a mesh.
        if (!rays || !(radius > 0.0f) || !std::isfinite(radius)) return;
        for (const Placement& p : placements) {
            if (mSnapshot.instances.size() == kMaxInstances)
                return limit(mInstancesLimited, "the scene stops at 2^24 instances");
            // The mesh index 0 is a filler that means nothing here: the radius marks the instance
            // as a sphere, and `slots` stays -1, so hitMaterial uses the instance's own material.
            Instance instance{p.toWorld, 0, object, p.index, p.userId, material, rays};
            instance.radius = radius;
            mSnapshot.instances.push_back(instance);
        }
    }

    void addLights(const ItemState& node, const Placements& placements)
    {
        switch (node.type) {
        case NT_LIGHT_QUAD:
        case NT_LIGHT_SPHERE: {
            // Without an emission the shape is no light (a particle's sphere).
            const ItemState* emissionNode = mGraph.at(mGraph.at(&node, P_MATERIAL1), P_EMISSION);
            if (!emissionNode) return;
            // Set even if no light is kept in the end, for want of placements or because addLight
            // drops it. A scene with a light node thus never falls back to the headlight.
            mMetLight = true;
            const Emission emission = readEmission(mGraph, emissionNode);
            for (const Placement& p : placements) {
                Light light{LightKind::Point, p.toWorld.point(Vec3f()), Vec3f(), Vec3f(), emission.radiance,
                            emission.cone(p.toWorld)};
                Affine toLight;
                if (node.type == NT_LIGHT_QUAD) {
                    // A quad flattened by its transform has no normal to face along and is
                    // skipped; a sphere needs only its centre and is kept.
                    if (!p.toWorld.invert(toLight)) continue;
                    light.kind = LightKind::Facing;
                    light.facing = normalize(toLight.transposedVector(Vec3f(0.0f, 0.0f, 1.0f)));
                }
                addLight(light);
            }
            return;
        }
        case NT_TOON_POINT_LIGHT: {
            mMetLight = true;
            const Emission emission = readEmission(mGraph, &node);
            for (const Placement& p : placements)
                addLight({LightKind::Point, p.toWorld.point(Vec3f()), Vec3f(), Vec3f(), emission.radiance, Cone()});
            return;
        }
        case NT_TOON_DIRECTIONAL_LIGHT: {
            mMetLight = true;
            float sun[3] = {0.0f, 0.0f, 0.0f};
            mGraph.floats(&node, P_SUN_DIR, sun, 3);
            // An unset sun direction stays zero. Whatever normalize makes of it, zero or NaN,
            // addLight drops the light.
            const Vec3f towards = normalize(Vec3f(sun[0], sun[1], sun[2]));
            const Emission emission = readEmission(mGraph, &node);
            // The placements only set how many lights are added; their transforms do not turn the
            // sun.
            for (size_t i = 0; i < placements.size(); ++i)
                addLight({LightKind::Directional, Vec3f(), towards, Vec3f(), emission.radiance, Cone()});
            return;
        }
        default: break;
        }
        // A directional light: its own transform alone turns it.
        mMetLight = true;
        const Emission emission = readEmission(mGraph, mGraph.at(&node, P_EMISSION));
        Affine own;
        float rows[12];
        const ItemState* transform = mGraph.at(&node, P_TRANSFORM);
        if (transform && mGraph.matrix(transform, rows) && !Affine::fromRows(rows, own)) return;
        // The light comes from along the transform's first axis, so without a transform it shines
        // from +X.
        const Vec3f towards = normalize(own.column(0));
        for (size_t i = 0; i < placements.size(); ++i)
            addLight({LightKind::Directional, Vec3f(), towards, Vec3f(), emission.radiance, Cone()});
    }

    /// The patches of an emissive mesh at each placement.
    void addEmitter(const ItemState& mesh, const ItemState& emissionNode, const Placements& placements)
    {
        mMetLight = true;
        const Emission emission = readEmission(mGraph, &emissionNode);
        if (placements.empty()) return;
        // The patches are found once in mesh space, then moved to each placement. Each makes its
        // own light, so 3 placements of 4 patches use up 12 of the scene's lights.
        const std::vector<Patch> patches = meshPatches(mGraph, mesh);
        for (const Placement& p : placements) {
            Affine toMesh;
            if (!p.toWorld.invert(toMesh)) continue;
            const Cone cone = emission.cone(p.toWorld);
            for (const Patch& patch : patches) {
                // Normals go through the transposed inverse to stay perpendicular under uneven
                // scale: with x doubled, (1, 1, 0) becomes (0.5, 1, 0) before normalizing, not (2,
                // 1, 0). A double-sided emission makes point lights, which shine to both sides.
                Light light{emission.doubleSided ? LightKind::Point : LightKind::Facing,
                            p.toWorld.point(patch.centre), Vec3f(),
                            normalize(toMesh.transposedVector(patch.normal)), emission.radiance * patch.share, cone};
                addLight(light);
            }
        }
    }

    /// Keeps a light that can light anything.
    void addLight(const Light& light)
    {
        // The comparison is false for NaN as well as for zero, so a direction that could not be
        // normalized is caught here rather than by the callers.
        const bool placed = light.kind == LightKind::Directional
                                ? dot(light.towards, light.towards) > 0.0f && isFinite(light.towards)
                                : isFinite(light.position);
        if (!placed || !isFinite(light.radiance)) return;
        if (mSnapshot.lights.size() == kMaxLights) return limit(mLightsLimited, "the scene stops at 2^16 lights");
        mSnapshot.lights.push_back(light);
    }

    /// The material's index, numbered by first meeting; 0 for none.
    uint32_t materialOf(const ItemState* material)
    {
        if (!material) return 0;
        auto known = mMaterials.find(material);
        if (known != mMaterials.end()) return known->second;
        // Slot 0 already holds the grey when the walk starts, so the first material met gets 1.
        // Were it not pushed first, that material would share 0 with "none".
        const uint32_t index = uint32_t(mSnapshot.materials.size());
        mSnapshot.materials.push_back(readMaterial(mGraph, material, index, &mImages));
        mMaterials.emplace(material, index);
        return index;
    }

    // Reports a limit once however often it is met, which is why each limit has its own flag.
    void limit(bool& reported, const char* what)
    {
        if (!reported) mProblems.push_back(what);
        reported = true;
    }

    const GraphReader& mGraph;
    MeshCache& mCache;
    ImageCache& mImages;
    Snapshot& mSnapshot;
    std::vector<std::string>& mProblems;
    uint32_t mNextObject = 1;
    size_t mVisits = 0;
    bool mMetLight = false;
    bool mDepthLimited = false, mVisitsLimited = false, mInstancesLimited = false, mLightsLimited = false;
    // Keyed by node address, which is sound only while the graph stays locked. MeshCache outlives
    // the lock and so keys by serial instead.
    std::unordered_map<const ItemState*, uint32_t> mMeshes;
    std::unordered_map<const ItemState*, uint32_t> mMaterials;
};

/// The film's region: offset and size in pixels, the whole film when unset
/// or empty.
void readRegion(const GraphReader& graph, const ItemState* film, Snapshot& s)
{
    s.x0 = s.y0 = 0;
    s.x1 = s.width;
    s.y1 = s.height;
    int offset[2] = {0, 0}, size[2] = {0, 0};
    graph.ints(film, P_REGION_OFFSET, offset, 2);
    // An offset without a usable size is ignored and the whole film is rendered.
    if (!graph.ints(film, P_REGION_SIZE, size, 2) || size[0] <= 0 || size[1] <= 0) return;
    const auto clampTo = [](int64_t v, uint32_t side) { return uint32_t(std::clamp<int64_t>(v, 0, side)); };
    s.x0 = clampTo(offset[0], s.width);
    s.y0 = clampTo(offset[1], s.height);
    // Summed in 64 bits, as offset plus size can overflow an int. On a film 64 wide, offset -10
    // and size 20 give [0, 10); offset 70 gives the empty [64, 64).
    s.x1 = clampTo(int64_t(offset[0]) + size[0], s.width);
    s.y1 = clampTo(int64_t(offset[1]) + size[1], s.height);
}

float readZDepthMax(const GraphReader& graph, const ItemState* passes)
{
    if (passes)
        for (uint32_t i = 0; i < passes->pins.size(); ++i) {
            const ItemState* pass = graph.atIndex(passes, i);
            float max = 0.0f;
            // The first Z-depth pass decides, even when its maximum is unusable and the default is
            // returned; later ones are not looked at.
            if (pass && pass->type == NT_AOV_Z_DEPTH)
                return graph.floats(pass, P_Z_DEPTH_MAX, &max, 1) && max > 0.0f && std::isfinite(max)
                           ? max
                           : kDefaultZDepthMax;
        }
    return kDefaultZDepthMax;
}

} // namespace

uint32_t hitMaterial(const Snapshot& snapshot, const Instance& instance, const MeshHit& hit)
{
    if (instance.slots < 0) return instance.material;
    const std::vector<uint32_t>& slots = snapshot.slotMaterials[size_t(instance.slots)];
    const int32_t slot = snapshot.meshes[instance.mesh]->materialSlot(hit);
    // The slot comes from mesh data and may exceed the pins: with 2 pins, slot 2 draws the grey.
    return slot >= 0 && size_t(slot) < slots.size() ? slots[size_t(slot)] : 0;
}

std::shared_ptr<const CasterMesh> MeshCache::mesh(const GraphReader& graph, const ItemState& node)
{
    // Within one snapshot the graph is locked, so an entry made earlier in it needs no level
    // check.
    auto current = mCurrent.find(node.serial);
    if (current != mCurrent.end()) return current->second.mesh;
    Entry entry;
    auto previous = mPrevious.find(node.serial);
    // The serial says it is the same node, the level that its attributes have not changed. Both
    // must match, or an edited mesh would go on being drawn in its old shape.
    if (previous != mPrevious.end() && previous->second.attributeLevel == node.attributeLevel)
        entry = previous->second;
    else
        entry = {node.attributeLevel, std::make_shared<const CasterMesh>(readMeshArrays(graph, node))};
    mCurrent.emplace(node.serial, entry);
    return entry.mesh;
}

void MeshCache::endSnapshot()
{
    // A mesh left out of one snapshot is dropped here and copied again if it returns. Snapshots
    // that use it keep it alive through their shared pointers.
    mPrevious = std::move(mCurrent);
    // A moved-from map may still hold entries, so it is emptied explicitly.
    mCurrent.clear();
}

void MeshCache::clear()
{
    mPrevious.clear();
    mCurrent.clear();
}

namespace {

// Returns false only before the walk, so a refused target leaves both caches as they were; the
// half-filled `s` is then thrown away by readSnapshot.
bool readGraph(const ApiNode* renderTarget, MeshCache& cache, ImageCache& images, Snapshot& s,
               std::vector<std::string>& problems)
{
    GraphStore& store = GraphStore::instance();
    std::lock_guard<std::mutex> lock(store.mutex);
    const GraphReader graph(store);
    const ItemState* target = graph.node(renderTarget);
    if (!target || target->type != NT_RENDERTARGET) return false;

    const ItemState* film = graph.at(target, P_FILM_SETTINGS);
    int size[2] = {kDefaultWidth, kDefaultHeight};
    graph.ints(film, P_RESOLUTION, size, 2);
    // Tested before the conversion to unsigned, where a negative side would turn into a huge one.
    if (size[0] < 1 || size[1] < 1 || size[0] > kLargestFilmSide || size[1] > kLargestFilmSide) return false;
    s.width = uint32_t(size[0]);
    s.height = uint32_t(size[1]);
    readRegion(graph, film, s);

    const ItemState* kernel = graph.at(target, P_KERNEL);
    int maxSamples = kDefaultMaxSamples;
    graph.ints(kernel, P_MAX_SAMPLES, &maxSamples, 1);
    // Zero or negative sample counts become 1.
    s.maxSamples = uint32_t(std::max(maxSamples, 1));
    graph.boolean(kernel, P_ALPHA_CHANNEL, s.alphaChannel);
    s.zDepthMax = readZDepthMax(graph, graph.at(target, P_RENDER_PASSES));

    // Needs the film's size, so the film is read first.
    s.camera = readCamera(graph, graph.at(target, P_CAMERA), s.width, s.height);
    s.environment = readEnvironment(graph, graph.at(target, P_ENVIRONMENT));
    s.materials.push_back({0, Texture::uniform(kDefaultGrey)});
    Walk walk(graph, cache, images, s, problems);
    walk.run(graph.at(target, P_MESH));
    cache.endSnapshot();
    images.endSnapshot();
    // Without lights a white headlight shines along the view.
    if (!walk.metLight() && s.camera.valid)
        s.lights.push_back({LightKind::Directional, Vec3f(), -s.camera.forward, Vec3f(), Vec3f(1.0f), Cone()});
    return true;
}

} // namespace

// The snapshot is writable only in here; callers get it as const, which lets render threads share
// it without a lock.
std::shared_ptr<const Snapshot> readSnapshot(const ApiNode* renderTarget, MeshCache& cache, ImageCache& images,
                                             EnvironmentCache& environments, std::vector<std::string>& problems)
{
    auto snapshot = std::make_shared<Snapshot>();
    if (!readGraph(renderTarget, cache, images, *snapshot, problems)) return nullptr;
    // Environment image files are read without the graph's lock.
    loadEnvironment(snapshot->environment, environments, problems);
    return snapshot;
}

} // namespace Quorel::Internal
