/*
 * Checks the update pass that gathers filed scene items into the lists and placements to be drawn.
 * Tests create items on one scene, file them with Update, run Pass and read the collected
 * transforms, prim ids and instance indices. Items of equal content form a group whose
 * representative carries the placements of its visible members. Calling Built between two passes
 * resets the change flags, so that the second pass shows what a single edit sets off. The threaded
 * tests edit items concurrently but join the threads before they run the pass.
 */
#include "QuorelOutputScene/OutputScene.h"
#include "QuorelOutputScene/OutputSceneCamera.h"
#include "QuorelOutputScene/OutputSceneLight.h"
#include "QuorelOutputScene/OutputSceneMaterial.h"
#include "QuorelOutputScene/OutputSceneMesh.h"
#include "QuorelOutputScene/OutputSceneParticles.h"
#include "QuorelOutputScene/OutputSceneVolume.h"

#include "support/SceneTriangle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace scene_triangle;
using Vec2 = QuorelVec::Vec2<float>;
using Vec3 = QuorelVec::Vec3<float>;

// The x translation of every collected placement, in order.
std::vector<double> PlacedX(ScenePlacedItem const& item)
{
    std::vector<double> x;
    // The translation is in the last row of the matrix, and the first time sample is the one read.
    for (SceneTimeMatrix const& t : item.collectedTransforms) x.push_back(t.matrices[0](3, 0));
    return x;
}

class SceneUpdatePassTest : public testing::Test {
protected:
    // A triangle mesh at x, filed; equal meshes share.
    OutputSceneMesh* Mesh(double x, int primId = -1, Vec2 const* uvs = kUVs)
    {
        // The fixture keeps no pointer to the mesh and no test deletes it. Once an item has been
        // removed, a later pass may delete it, so its pointer must not be used after that.
        auto* mesh = new OutputSceneMesh(&scene);
        FillTriangle(*mesh, uvs);
        // Neither the prim id nor the transform is part of the content: meshes that differ in
        // these two alone still share.
        mesh->SetPrimId(primId);
        auto t = Translation(x);
        mesh->SetTransformation(1, &kTime0, t.data());
        mesh->Update();
        return mesh;
    }

    OutputSceneRectLight* Light(double x, float coneAngle = 40)
    {
        auto* light = new OutputSceneRectLight(&scene);
        // The cone angle is content, so lights with different angles stay in separate groups,
        // while x merely places them.
        light->coneAngle = coneAngle;
        auto t = Translation(x);
        light->SetTransformation(1, &kTime0, t.data());
        light->Update();
        return light;
    }

    // What the output scene does once it has built the render target.
    void Built()
    {
        // Without this reset a later test step could not tell which kind its own edit had marked
        // as changed.
        for (std::atomic<bool>* flag :
             {&scene.sceneChanged, &scene.camerasChanged, &scene.environmentChanged, &scene.lightsChanged, &scene.meshesChanged,
              &scene.particlesChanged, &scene.volumesChanged, &scene.materialsChanged, &scene.texturesChanged})
            *flag = false;
        // These loops walk the lists that the pass has filled, so Built has an effect on items
        // only after a Pass.
        for (OutputSceneMesh* mesh : scene.meshes) mesh->ClearTransformationDirty();
        for (OutputSceneLight* light : scene.lights) light->ClearTransformationDirty();
        for (OutputSceneParticles* p : scene.particles) p->ClearTransformationDirty();
        for (OutputSceneVolume* v : scene.volumes) v->ClearTransformationDirty();
    }

    // The qualified name calls the base class step directly, even if OutputScene overrides it.
    // What would follow a pass is imitated by Built.
    void Pass() { scene.Scene::RenderUpdate(true); }

    OutputScene scene;
};

} // namespace

TEST_F(SceneUpdatePassTest, NothingChangedCollectsNothing)
{
    OutputSceneMesh* mesh = Mesh(1);
    Pass();
    Built();
    ASSERT_EQ(scene.meshes.size(), 1u);
    // With every flag reset and no edit since, there must be nothing left to update.
    EXPECT_FALSE(scene.CheckUpdate());

    mesh->collectedTransforms.clear(); // would be refilled by a collection
    Pass();
    EXPECT_FALSE(scene.sceneChanged);
    EXPECT_EQ(scene.meshes.size(), 1u);
    EXPECT_TRUE(mesh->collectedTransforms.empty());
}

TEST_F(SceneUpdatePassTest, OnlyTheChangedKindIsCollected)
{
    OutputSceneMesh* mesh = Mesh(1);
    Pass();
    Built();
    scene.meshes.clear(); // marks what a mesh collection would rebuild

    auto* target = new OutputSceneRenderTargetMaterial(&scene);
    target->Update();
    Pass();
    EXPECT_TRUE(scene.sceneChanged);
    EXPECT_TRUE(scene.materialsChanged);
    EXPECT_FALSE(scene.meshesChanged);
    // The mesh is still filed, so a collection of meshes would have put it back into the list
    // emptied above.
    EXPECT_TRUE(scene.meshes.empty());
    EXPECT_EQ(scene.renderTargetMaterial, target);
    EXPECT_EQ(scene.materials.size(), 1u);
    (void)mesh;
}

TEST_F(SceneUpdatePassTest, SingleMeshCarriesItsOwnPlacement)
{
    OutputSceneMesh* mesh = Mesh(2, 7);
    Pass();
    ASSERT_EQ(scene.meshes, std::vector<OutputSceneMesh*>{mesh});
    EXPECT_EQ(PlacedX(*mesh), std::vector<double>{2});
    // Without instances the mesh gives one entry with its own prim id, and -1 marks that the entry
    // is no instance.
    EXPECT_EQ(mesh->collectedPrimIds, std::vector<int>{7});
    EXPECT_EQ(mesh->collectedInstanceIndices, std::vector<int>{-1});
    // Both ends of the box along x are the position of the one placement.
    EXPECT_EQ(scene.bounds.minX, 2.0f);
    EXPECT_EQ(scene.bounds.maxX, 2.0f);
}

TEST_F(SceneUpdatePassTest, InstancesFollowTheMeshTransform)
{
    OutputSceneMesh* mesh = Mesh(1, 4);
    // The number of instances is set first; the loop then fills each index below it.
    mesh->SetNumInstances(3);
    for (unsigned long j = 0; j < 3; ++j) {
        auto t = Translation(0, 10.0 * static_cast<double>(j));
        // One matrix pointer per time sample, here a single one.
        const double* each[] = {t.data()};
        mesh->SetInstanceTransformation(j, 1, &kTime0, each);
    }
    Pass();
    // All instances repeat the prim id of the mesh and are told apart by their index.
    EXPECT_EQ(mesh->collectedPrimIds, (std::vector<int>{4, 4, 4}));
    EXPECT_EQ(mesh->collectedInstanceIndices, (std::vector<int>{0, 1, 2}));
    ASSERT_EQ(mesh->collectedTransforms.size(), 3u);
    // The placement combines both transforms: x 1 comes from the mesh and y 10 x 2 = 20 from the
    // third instance.
    EXPECT_EQ(mesh->collectedTransforms[2].matrices[0](3, 0), 1.0);
    EXPECT_EQ(mesh->collectedTransforms[2].matrices[0](3, 1), 20.0);
    EXPECT_EQ(scene.bounds.maxY, 20.0f);
}

TEST_F(SceneUpdatePassTest, SharersArePlacementsOfTheRepresentative)
{
    // The first mesh filed becomes the representative, so the list holds it alone although two
    // meshes are drawn.
    OutputSceneMesh* a = Mesh(1, 1);
    OutputSceneMesh* b = Mesh(2, 2);
    Pass();
    ASSERT_EQ(scene.meshes, std::vector<OutputSceneMesh*>{a});
    // Active list order: newest first.
    EXPECT_EQ(PlacedX(*a), (std::vector<double>{2, 1}));
    // The prim ids run parallel to the transforms: entry 0 belongs to the second mesh in both.
    EXPECT_EQ(a->collectedPrimIds, (std::vector<int>{2, 1}));
    EXPECT_EQ(a->collectedInstanceIndices, (std::vector<int>{-1, -1}));
    // A sharer has to stay without placements of its own, or it would be drawn twice.
    EXPECT_TRUE(b->collectedTransforms.empty());
}

TEST_F(SceneUpdatePassTest, InvisibleMembersContributeNothing)
{
    OutputSceneMesh* a = Mesh(1);
    OutputSceneMesh* b = Mesh(2);
    OutputSceneMesh* c = Mesh(3);
    // The representative itself is hidden but must still carry the placement of its visible
    // sharer, so x 2 alone is left of 1, 2 and 3.
    a->SetVisible(false);
    c->SetVisible(false);
    Pass();
    EXPECT_EQ(PlacedX(*a), std::vector<double>{2});
    (void)b;
}

TEST_F(SceneUpdatePassTest, CleanRepresentativeKeepsItsPlacements)
{
    OutputSceneMesh* a = Mesh(1, 1);
    // Different UVs put this mesh in its own group, so moving it later leaves the first group
    // untouched.
    OutputSceneMesh* other = Mesh(5, 5, kOtherUVs);
    Pass();
    Built();
    auto t = Translation(9);
    other->SetTransformation(1, &kTime0, t.data());
    Pass();
    // The pass collects meshes again because one moved. The unchanged representative must neither
    // lose its entry nor gain it a second time.
    EXPECT_EQ(PlacedX(*a), std::vector<double>{1});
    EXPECT_EQ(a->collectedPrimIds, std::vector<int>{1});
    EXPECT_EQ(PlacedX(*other), std::vector<double>{9});
}

TEST_F(SceneUpdatePassTest, BoundsOnlyGrow)
{
    OutputSceneMesh* mesh = Mesh(0);
    Pass();
    Built();
    auto t = Translation(10);
    mesh->SetTransformation(1, &kTime0, t.data());
    Pass();
    // The mesh has moved from 0 to 10, yet the old position stays inside the box: a pass extends
    // the bounds and does not start them afresh.
    EXPECT_LE(scene.bounds.minX, 0.0f);
    EXPECT_GE(scene.bounds.maxX, 10.0f);
}

TEST_F(SceneUpdatePassTest, ListsAreSortedByNameAndPath)
{
    OutputSceneMesh* b = Mesh(1, -1, kUVs);
    b->SetName("Box");
    b->SetPath("/b");
    // Filed second but expected first: the names are equal, so the path decides. Different UVs
    // keep the two in separate groups, as different angles do for the lights below, so that each
    // appears in its list.
    OutputSceneMesh* a = Mesh(2, -1, kOtherUVs);
    a->SetName("Box");
    a->SetPath("/a");
    OutputSceneRectLight* key = Light(0, 30);
    key->SetName("Key");
    OutputSceneRectLight* fill = Light(0, 60);
    fill->SetName("Fill");
    Pass();
    EXPECT_EQ(scene.meshes, (std::vector<OutputSceneMesh*>{a, b}));
    EXPECT_EQ(scene.lights, (std::vector<OutputSceneLight*>{fill, key}));
}

TEST_F(SceneUpdatePassTest, Lights)
{
    OutputSceneRectLight* rect = Light(3);
    rect->headlight = true;
    // The light was already filed by the helper, so it is marked dirty and filed once more after
    // the change.
    rect->SetDirty();
    rect->Update();
    Pass();
    // True while the one light in the scene is a headlight; the dome light added below ends that.
    EXPECT_TRUE(scene.singleHeadlight);
    ASSERT_EQ(rect->collectedTransforms.size(), 1u);
    EXPECT_EQ(rect->collectedTransforms[0].matrices[0](3, 0), 3.0);
    EXPECT_TRUE(scene.bounds.Empty()) << "lights do not grow the bounds";

    auto* dome = new OutputSceneDomeLight(&scene);
    dome->Update();
    Pass();
    EXPECT_FALSE(scene.singleHeadlight);
    EXPECT_EQ(scene.lights.size(), 2u);
    // A dome light is listed twice: among all lights and in a list of its own.
    EXPECT_EQ(scene.domeLights, std::vector<OutputSceneLight*>{dome});
}

TEST_F(SceneUpdatePassTest, RemovedSceneCameraIsDropped)
{
    auto* camera = new OutputSceneCamera(&scene);
    camera->Update();
    // The scene now points to the camera, so removing the item must also clear that pointer in the
    // next pass, not just shorten the list.
    scene.SetCamera(camera);
    Pass();
    EXPECT_EQ(scene.cameras, std::vector<OutputSceneCamera*>{camera});
    camera->RemoveItem();
    Pass();
    EXPECT_EQ(scene.Camera(), nullptr);
    EXPECT_TRUE(scene.cameras.empty());
}

// Group membership changes must move the placements with the members.
TEST_F(SceneUpdatePassTest, RemovedSharerIsNoLongerDrawn)
{
    OutputSceneMesh* a = Mesh(1);
    OutputSceneMesh* b = Mesh(2);
    Pass();
    Built();
    // The representative has not been edited itself. The removal of its sharer has to make it
    // collect again, or x 2 would still be drawn.
    b->RemoveItem();
    Pass();
    EXPECT_EQ(PlacedX(*a), std::vector<double>{1});
}

TEST_F(SceneUpdatePassTest, NewRepresentativeCarriesTheGroupsPlacements)
{
    OutputSceneMesh* a = Mesh(1);
    OutputSceneMesh* b = Mesh(2);
    OutputSceneMesh* c = Mesh(3);
    Pass();
    Built();
    // Removing the representative hands its role to a remaining member, which had no placements
    // until now and must collect those of the whole group.
    a->RemoveItem();
    Pass();
    ASSERT_EQ(scene.meshes.size(), 1u);
    OutputSceneMesh* representative = scene.meshes[0];
    EXPECT_NE(representative, a);
    // The order is again newest first, whichever of the two members took over.
    EXPECT_EQ(PlacedX(*representative), (std::vector<double>{3, 2}));
    (void)b;
    (void)c;
}

TEST_F(SceneUpdatePassTest, MemberThatLeavesItsGroupIsDrawnOnce)
{
    OutputSceneMesh* a = Mesh(1);
    OutputSceneMesh* b = Mesh(2);
    Pass();
    Built();
    // A refill runs from SetDirty to Update. The new UVs take this mesh out of the group, so its
    // placement has to move from the old representative to the mesh itself.
    b->SetDirty();
    b->AddVertexUVs(kOtherUVs, 3, 0, kInterpolationVertex);
    b->Update();
    Pass();
    EXPECT_EQ(scene.meshes.size(), 2u);
    EXPECT_EQ(PlacedX(*a), std::vector<double>{1});
    EXPECT_EQ(PlacedX(*b), std::vector<double>{2});
}

TEST_F(SceneUpdatePassTest, RemovedEqualLightIsNoLongerDrawn)
{
    OutputSceneRectLight* first = Light(1);
    OutputSceneRectLight* second = Light(2);
    Pass();
    // Both lights have the default angle, so the first one carries two placements.
    ASSERT_EQ(first->collectedTransforms.size(), 2u);
    Built();
    second->RemoveItem();
    Pass();
    // Lights have to follow the same rule as meshes: the placement goes with the removed sharer.
    EXPECT_EQ(first->collectedTransforms.size(), 1u);
}

// A sharer must never be drawn with another item's material.
TEST_F(SceneUpdatePassTest, MeshesFollowTheirMaterialsGroups)
{
    // Each call makes a separate material, and two of the same red are equal in content and share.
    auto material = [&](float red) {
        auto* m = new OutputSceneUSDPreviewSurfaceMaterial(&scene, Vec3(red, 0, 0));
        m->Update();
        return m;
    };
    OutputSceneUSDPreviewSurfaceMaterial* m1 = material(1);
    OutputSceneUSDPreviewSurfaceMaterial* m2 = material(1);
    auto withMaterial = [&](double x, OutputSceneMaterial* m) {
        OutputSceneMesh* mesh = Mesh(x);
        // The helper has already filed the mesh without a material, so it takes a second refill to
        // add one.
        mesh->SetDirty();
        mesh->AddMaterial(m);
        mesh->Update();
        return mesh;
    };
    OutputSceneMesh* a = withMaterial(1, m1);
    OutputSceneMesh* b = withMaterial(2, m2);
    Pass();
    // The meshes point to two different material objects and still share, because those materials
    // belong to one group.
    ASSERT_EQ(SceneItem::ReferenceItem(b), a);
    Built();

    // b's material changes content: b leaves a's group.
    m2->SetDirty();
    m2->parameters.diffuseColor = Vec3(0, 0, 1);
    m2->Update();
    // Neither mesh was edited. The change has to travel from the material to the mesh that uses
    // it, which must be hashed and filed again before placements are collected.
    Pass();
    EXPECT_EQ(SceneItem::ReferenceItem(b), b);
    EXPECT_EQ(scene.meshes.size(), 2u);
    EXPECT_EQ(PlacedX(*a), std::vector<double>{1});
    EXPECT_EQ(PlacedX(*b), std::vector<double>{2});
    Built();

    // ... and joins again once it is equal again.
    m2->SetDirty();
    // This matches the colour of the first material again, so the materials share, and through
    // them the meshes.
    m2->parameters.diffuseColor = Vec3(1, 0, 0);
    m2->Update();
    Pass();
    EXPECT_EQ(SceneItem::ReferenceItem(b), a);
    EXPECT_EQ(PlacedX(*a), (std::vector<double>{2, 1}));
    Built();

    // The representative's material goes: it no longer equals b.
    m1->RemoveItem();
    Pass();
    // The first mesh has lost its material while the second still has one, so their contents
    // differ and each carries its own placement.
    EXPECT_NE(SceneItem::ReferenceItem(b), a);
    EXPECT_EQ(PlacedX(*a), std::vector<double>{1});
    EXPECT_EQ(PlacedX(*b), std::vector<double>{2});
}

TEST_F(SceneUpdatePassTest, ParticlesAndVolumes)
{
    auto* particles = new OutputSceneParticles(&scene);
    // Here the translation is in the last column. The collected matrix has it in the last row, so
    // the pass must transpose it for 4 to be read back as x.
    particles->vertexMatrix[0][3] = 4.0f;
    particles->SetPrimId(3);
    particles->Update();
    auto* volume = new OutputSceneVolume(&scene);
    volume->path = "smoke.vdb";
    auto t = Translation(-2);
    volume->SetTransformation(1, &kTime0, t.data());
    volume->SetPrimId(9);
    volume->Update();
    Pass();
    ASSERT_EQ(scene.particles, std::vector<OutputSceneParticles*>{particles});
    EXPECT_EQ(PlacedX(*particles), std::vector<double>{4});
    EXPECT_EQ(particles->collectedPrimIds, std::vector<int>{3});
    ASSERT_EQ(scene.volumes, std::vector<OutputSceneVolume*>{volume});
    EXPECT_EQ(PlacedX(*volume), std::vector<double>{-2});
    EXPECT_EQ(volume->collectedInstanceIndices, std::vector<int>{-1});
    // Volumes and particles both extend the bounds, the volume to -2 and the particles to 4.
    EXPECT_EQ(scene.bounds.minX, -2.0f);
    EXPECT_EQ(scene.bounds.maxX, 4.0f);
}

// Host sync threads fill and file items at once; every placement arrives.
TEST_F(SceneUpdatePassTest, FillingFromSeveralThreads)
{
    constexpr int kThreads = 8, kPerThread = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([this, t] {
            for (int i = 0; i < kPerThread; ++i) {
                // Ids run from 0 to 1599 without repeats, so every mesh and light has its own
                // position. Odd and even i alternate between two UV sets and two cone angles,
                // which gives two groups of each kind.
                const int id = t * kPerThread + i;
                OutputSceneMesh* mesh = Mesh(id, id, (i % 2) ? kUVs : kOtherUVs);
                // Default materials of equal colour share across threads.
                mesh->SetDirty();
                mesh->AddMaterial(mesh->GetDefaultMaterial());
                mesh->Update();
                OutputSceneRectLight* light = Light(id, (i % 2) ? 30.0f : 60.0f);
                // Removes 20 of the 200 lights of each thread, some of which may be the
                // representative of their group at that moment.
                if (i % 10 == 0) light->RemoveItem();
            }
        });
    }
    // The pass must not start before the last thread has filed its items.
    for (std::thread& thread : threads) thread.join();
    Pass();

    // Which item represents a group depends on how the threads ran, so the placements are added up
    // over the representatives instead of being compared one by one.
    size_t meshPlacements = 0, lightPlacements = 0;
    for (OutputSceneMesh* mesh : scene.meshes) meshPlacements += mesh->collectedTransforms.size();
    for (OutputSceneLight* light : scene.lights) lightPlacements += light->collectedTransforms.size();
    EXPECT_EQ(scene.meshes.size(), 2u);
    EXPECT_EQ(meshPlacements, static_cast<size_t>(kThreads * kPerThread));
    EXPECT_EQ(scene.materials.size(), 1u);
    EXPECT_EQ(scene.lights.size(), 2u);
    // 8 x 200 = 1600 lights less the tenth that was removed leaves 1440.
    EXPECT_EQ(lightPlacements, static_cast<size_t>(kThreads * kPerThread * 9 / 10));
}

// A sync thread moves members while another re-files their groups'
// representatives, handing the role back and forth; afterwards every member is
// drawn once, at its last place.
TEST_F(SceneUpdatePassTest, MovingMembersWhileTheirGroupsChange)
{
    // Index 0 is filed first and so represents its pair. The main thread re-files index 0 while
    // the other thread moves index 1, so neither thread edits an item of the other.
    OutputSceneMesh* meshes[] = {Mesh(0), Mesh(0)};
    OutputSceneRectLight* lights[] = {Light(0), Light(0)};
    ASSERT_EQ(SceneItem::ReferenceItem(meshes[1]), meshes[0]);
    ASSERT_EQ(SceneItem::ReferenceItem(lights[1]), lights[0]);
    Pass();
    Built();

    constexpr int kMoves = 2000;
    std::thread mover([&] {
        for (int i = 1; i <= kMoves; ++i) {
            // The last move is to x 2000, the position the final check looks for.
            const auto t = Translation(i);
            meshes[1]->SetTransformation(1, &kTime0, t.data());
            lights[1]->SetTransformation(1, &kTime0, t.data());
        }
    });
    // 200 rounds: odd ones split both pairs by changing content and even ones join them again.
    // Round 200 is even, so both pairs end up as groups.
    for (int i = 1; i <= kMoves / 10; ++i) {
        const bool equal = i % 2 == 0; // ends equal
        meshes[0]->SetDirty();
        meshes[0]->AddVertexUVs(equal ? kUVs : kOtherUVs, 3, 0, kInterpolationVertex);
        meshes[0]->Update();
        lights[0]->SetDirty();
        lights[0]->coneAngle = equal ? 40.0f : 30.0f;
        lights[0]->Update();
    }
    mover.join();
    Pass();

    // Either member may hold the role in the end, so the representative is looked up through the
    // member that moved.
    auto* mesh = dynamic_cast<OutputSceneMesh*>(SceneItem::ReferenceItem(meshes[1]));
    ASSERT_NE(mesh, nullptr);
    std::vector<double> x = PlacedX(*mesh);
    std::sort(x.begin(), x.end());
    // Sorted first, because the order of placements depends on which member was filed last. The
    // resting member gives 0 and the moved one 2000, with no earlier position left over.
    EXPECT_EQ(x, (std::vector<double>{0, kMoves}));

    auto* light = dynamic_cast<OutputSceneLight*>(SceneItem::ReferenceItem(lights[1]));
    ASSERT_NE(light, nullptr);
    x.clear();
    for (SceneTimeMatrix const& t : light->collectedTransforms) x.push_back(t.matrices[0](3, 0));
    std::sort(x.begin(), x.end());
    EXPECT_EQ(x, (std::vector<double>{0, kMoves}));
}

// A refill that keeps an item's material (a mesh's slots, a volume's medium, a
// particle set's material) must keep it a dependency: otherwise the
// material's removal never reaches the item, the purge deletes the material,
// and the item's next hash reads freed memory.
struct KeptMaterialCase {
    std::string name;
    // Makes an item of the kind that points to `material`, and files it.
    std::function<SceneItem*(OutputScene&, OutputSceneMaterial*)> make;
    // Reads back the pointer the item holds now, or null once it was cleared.
    std::function<SceneItem*(SceneItem*)> pointer;
};

void PrintTo(KeptMaterialCase const& c, std::ostream* os) { *os << c.name; }

// The base fixture already is a GoogleTest class, so the parameter comes from the interface alone,
// without a second test base.
class SceneKeptMaterials : public SceneUpdatePassTest, public testing::WithParamInterface<KeptMaterialCase> {
protected:
    OutputSceneMaterial* Material()
    {
        auto* material = new OutputSceneUSDPreviewSurfaceMaterial(&scene, Vec3(1, 0, 0));
        material->Update();
        return material;
    }
};

TEST_P(SceneKeptMaterials, RemovingAMaterialKeptThroughARefillClearsThePointer)
{
    // The removal must reach the item both while it is between SetDirty and Update and after it
    // has been filed again.
    for (bool removedWhileRefilling : {false, true}) {
        SCOPED_TRACE(removedWhileRefilling ? "removed while refilling" : "removed after the refill");
        OutputSceneMaterial* material = Material();
        SceneItem* item = GetParam().make(scene, material);
        ASSERT_EQ(GetParam().pointer(item), material);

        item->Dirty(); // built: the next SetDirty drops the dependencies
        item->SetDirty(); // the refill writes no material: it keeps its pointer
        // At this moment the item has dropped its dependencies and has not been filed again, yet
        // it still points to the material.
        if (removedWhileRefilling) material->RemoveItem();
        item->Update();
        if (!removedWhileRefilling) material->RemoveItem();

        EXPECT_EQ(GetParam().pointer(item), nullptr);
        Pass(); // deletes the material
        // A second refill after the material is gone would read freed memory if the pointer had
        // survived anywhere in the item.
        item->Dirty();
        item->SetDirty();
        item->Update(); // hashes what the item still points to
        EXPECT_EQ(GetParam().pointer(item), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SceneKeptMaterials,
    testing::Values(
        KeptMaterialCase{"MeshSlot",
                         [](OutputScene& scene, OutputSceneMaterial* material) -> SceneItem* {
                             auto* mesh = new OutputSceneMesh(&scene);
                             mesh->SetDirty();
                             mesh->AddVertexPositions(kPoints, 3, 0);
                             mesh->AddMaterial(material);
                             mesh->Update();
                             return mesh;
                         },
                         [](SceneItem* item) -> SceneItem* {
                             auto* mesh = dynamic_cast<OutputSceneMesh*>(item);
                             // An empty slot list counts as null, so the test accepts a slot that
                             // was dropped as well as one that was cleared.
                             return mesh->materials.empty() ? nullptr : mesh->materials[0];
                         }},
        KeptMaterialCase{"VolumeMedium",
                         [](OutputScene& scene, OutputSceneMaterial* material) -> SceneItem* {
                             auto* volume = new OutputSceneVolume(&scene);
                             volume->SetDirty();
                             volume->path = "smoke.vdb";
                             // The volume calls its material a medium; the lambda below reads the
                             // same pointer back.
                             volume->SetMaterial(material);
                             volume->Update();
                             return volume;
                         },
                         [](SceneItem* item) -> SceneItem* { return dynamic_cast<OutputSceneVolume*>(item)->medium; }},
        KeptMaterialCase{"ParticlesMaterial",
                         [](OutputScene& scene, OutputSceneMaterial* material) -> SceneItem* {
                             auto* particles = new OutputSceneParticles(&scene);
                             particles->SetDirty();
                             particles->SetMaterial(material);
                             particles->Update();
                             return particles;
                         },
                         [](SceneItem* item) -> SceneItem* {
                             return dynamic_cast<OutputSceneParticles*>(item)->material;
                         }}),
    [](auto const& info) { return info.param.name; });

// `Clear` takes a sharer's placements away: its representative must collect
// again, whether the sharer had instances or was hidden.
struct ClearedSharerCase {
    std::string name;
    // A filed item at x, of content equal to every other one the case makes.
    std::function<ScenePlacedItem*(SceneUpdatePassTest&, OutputScene&, double)> make;
    // Refills a cleared item with that same content, at x.
    std::function<void(ScenePlacedItem*, double)> refill;
};

void PrintTo(ClearedSharerCase const& c, std::ostream* os) { *os << c.name; }

class SceneClearedSharer : public SceneUpdatePassTest, public testing::WithParamInterface<ClearedSharerCase> {
public:
    // The mesh helper is protected in the base fixture; this public method lets the case table
    // below reach it.
    OutputSceneMesh* FiledMesh(double x) { return Mesh(x); }
};

TEST_P(SceneClearedSharer, RepresentativeCollectsAgain)
{
    ClearedSharerCase const& c = GetParam();
    ScenePlacedItem* a = c.make(*this, scene, 1);
    ScenePlacedItem* b = c.make(*this, scene, 2);
    // The item filed first is the representative whose placements are checked from here on.
    ASSERT_EQ(SceneItem::ReferenceItem(b), a);
    auto const identity = Translation(0);
    double const* instance[] = {identity.data()};
    b->SetNumInstances(3);
    // Three identity instances put the sharer at the same spot three times, which makes 1 + 3 = 4
    // placements in the group.
    for (unsigned long i = 0; i < 3; ++i) b->SetInstanceTransformation(i, 1, &kTime0, instance);
    Pass();
    ASSERT_EQ(a->collectedTransforms.size(), 4u);
    Built();

    // After clearing, the sharer is refilled with equal content and joins the same group, but now
    // without instances. The representative must drop from four placements to two.
    b->Clear();
    c.refill(b, 2);
    b->Update();
    Pass();
    EXPECT_EQ(PlacedX(*a), (std::vector<double>{2, 1})) << "the instances are gone";
    Built();

    // Hiding the sharer leaves the representative with its own placement. The Clear below has to
    // undo the hiding as well, or x 2 would stay missing.
    b->SetVisible(false);
    Pass();
    EXPECT_EQ(PlacedX(*a), std::vector<double>{1});
    Built();
    b->Clear(); // visible again
    c.refill(b, 2);
    b->Update();
    Pass();
    EXPECT_EQ(PlacedX(*a), (std::vector<double>{2, 1})) << "drawn again once visible";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SceneClearedSharer,
    testing::Values(
        ClearedSharerCase{"Mesh",
                          [](SceneUpdatePassTest& test, OutputScene&, double x) -> ScenePlacedItem* {
                              // The test body passes itself in as the fixture, so the reference
                              // really is a SceneClearedSharer and the cast holds.
                              return static_cast<SceneClearedSharer&>(test).FiledMesh(x);
                          },
                          [](ScenePlacedItem* item, double x) {
                              auto* mesh = dynamic_cast<OutputSceneMesh*>(item);
                              // Clearing takes the mesh data away, so every array is written
                              // again. It must equal what the mesh had before, or the mesh would
                              // not return to its group.
                              mesh->AddVertexPositions(kPoints, 3, 0);
                              mesh->AddVertexIndices(kIndices, 3, 0);
                              mesh->AddVertexCounts(kCounts, 1, 0);
                              mesh->AddVertexUVs(kUVs, 3, 0, kInterpolationVertex);
                              auto t = Translation(x);
                              mesh->SetTransformation(1, &kTime0, t.data());
                          }},
        ClearedSharerCase{"Volume",
                          [](SceneUpdatePassTest&, OutputScene& scene, double x) -> ScenePlacedItem* {
                              auto* volume = new OutputSceneVolume(&scene);
                              volume->SetDirty();
                              // Equal paths make the volumes share; the transform is set
                              // separately for each.
                              volume->path = "smoke.vdb";
                              auto t = Translation(x);
                              volume->SetTransformation(1, &kTime0, t.data());
                              volume->Update();
                              return volume;
                          },
                          [](ScenePlacedItem* item, double) {
                              dynamic_cast<OutputSceneVolume*>(item)->path = "smoke.vdb"; // the transform stays
                          }}),
    [](auto const& info) { return info.param.name; });

// Equal default materials make one group whose representative changes every
// time a mesh re-syncs its own; meshes filed on other threads meanwhile hash
// and compare their materials by that representative.
TEST_F(SceneUpdatePassTest, MeshesResyncDefaultMaterialsWhileOthersFile)
{
    constexpr int kThreads = 4, kMeshes = 8, kRounds = 100;
    // Each thread works on its own row of meshes, so no mesh is edited by two threads; what they
    // share are the groups.
    std::vector<std::vector<OutputSceneMesh*>> owned(kThreads);
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kMeshes; ++i) {
            OutputSceneMesh* mesh = Mesh(t * kMeshes + i);
            mesh->SetDirty();
            // Each mesh brings its own default material. The materials are equal in content, so
            // they form the single group whose role moves about below.
            mesh->AddMaterial(mesh->GetDefaultMaterial());
            mesh->Update();
            owned[size_t(t)].push_back(mesh);
        }
    Pass();
    Built();

    // Every thread re-syncs its own meshes, so that the role keeps moving (a
    // leaving representative hands it to the newest member); every other
    // round a thread also files a new mesh.
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value because the loop goes on changing it; what is
        // captured by reference outlives the join below.
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                for (OutputSceneMesh* mesh : owned[size_t(t)]) {
                    mesh->SetDirty();
                    mesh->ClearMaterials(); // may hand the group's role on
                    mesh->AddMaterial(mesh->GetDefaultMaterial());
                    mesh->Update();
                }
                // Lets each thread file a mesh in 50 of its 100 rounds, with odd and even threads
                // taking turns.
                if ((round + t) % 2 == 0) continue;
                // Positions start at 1000, clear of the 32 used above, and do not repeat between
                // threads and rounds.
                OutputSceneMesh* mesh = Mesh(1000 + t * kRounds + round);
                mesh->SetDirty();
                mesh->AddMaterial(mesh->GetDefaultMaterial());
                mesh->Update();
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    Pass();

    size_t placements = 0;
    for (OutputSceneMesh* mesh : scene.meshes) {
        placements += mesh->collectedTransforms.size();
        SceneMaterial* drawn = SceneMaterial::GetReference(mesh->materials.at(0));
        // Walks from the representative through its sharers. Every member must use a material of
        // the same group as the one drawn, or it would be drawn with the wrong one.
        for (SceneItem* member = mesh; member != nullptr; member = member->NextSharer())
            EXPECT_EQ(SceneMaterial::GetReference(dynamic_cast<OutputSceneMesh*>(member)->materials.at(0)), drawn);
    }
    // 4 x 8 = 32 meshes from the start plus 4 x 100 / 2 = 200 filed by the threads: 232
    // placements, so none was lost or collected twice.
    EXPECT_EQ(placements, size_t(kThreads * kMeshes + kThreads * kRounds / 2));
    EXPECT_EQ(scene.materials.size(), 1u);
}
