/*
 * Checks how scene meshes store their geometry, share equal content and track where they are
 * placed. Each mesh is built against a scene, filled with a triangle and filed by Update, which
 * hashes the content and joins the mesh to an earlier one with the same content or makes it the
 * representative of its own group. Placement, such as transform values, visibility and instances,
 * stays out of the hash and instead marks the representative as having to collect its placements
 * again. Further tests cover default materials, material slots and the rules of the array setters.
 */
#include "QuorelOutputScene/OutputScene.h"
#include "QuorelOutputScene/OutputSceneMaterial.h"
#include "QuorelOutputScene/OutputSceneMesh.h"

#include "support/SceneTriangle.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

namespace {

using namespace scene_triangle;
using Vec2 = QuorelVec::Vec2<float>;
using Vec3 = QuorelVec::Vec3<float>;

const Vec3 kColors[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
const float kTimes[] = {-0.25f, 0.25f};

class SceneMeshTest : public testing::Test {
protected:
    // Hands back a filled mesh that is still dirty, so a test can change its content before Update
    // decides which group it joins.
    OutputSceneMesh* NewMesh()
    {
        auto* mesh = new OutputSceneMesh(&scene);
        FillTriangle(*mesh);
        return mesh;
    }

    // The order of calls matters to the tests: among equal meshes, the first one filed becomes the
    // representative.
    OutputSceneMesh* FiledMesh()
    {
        OutputSceneMesh* mesh = NewMesh();
        mesh->Update();
        return mesh;
    }

    OutputScene scene;
};

} // namespace

TEST_F(SceneMeshTest, Defaults)
{
    // Without a scene the mesh has no registry. Clear and RemoveItem must still work on it, as the
    // end of this block checks.
    OutputSceneMesh mesh(nullptr);
    EXPECT_EQ(mesh.Registry(), nullptr);
    EXPECT_EQ(mesh.color, Vec3(0.18f, 0.18f, 0.18f));
    EXPECT_TRUE(mesh.Visible());
    EXPECT_TRUE(mesh.TransformationDirty());
    EXPECT_EQ(mesh.transform.times, std::vector<float>{0.0f});
    EXPECT_TRUE(mesh.transform.matrices[0].IsIdentity());
    EXPECT_TRUE(mesh.vertexMatrix.IsIdentity());
    EXPECT_EQ(mesh.positionScale, 1.0f);
    // The empty box is inverted, with the largest float as minimum and its negative as maximum, so
    // the first point taken in with min and max replaces both.
    EXPECT_EQ(mesh.extentMin.x, 3.4028235e38f);
    EXPECT_EQ(mesh.extentMax.z, -3.4028235e38f);
    EXPECT_TRUE(mesh.positions.empty());
    EXPECT_TRUE(mesh.materials.empty());
    EXPECT_EQ(mesh.NumInstances(), 0u);
    EXPECT_EQ(mesh.GetDefaultMaterial(), nullptr);
    mesh.Clear();
    mesh.RemoveItem();

    OutputSceneMesh* filed = NewMesh();
    EXPECT_EQ(filed->Registry(), scene.MeshRegistry());
    EXPECT_TRUE(filed->CheckDirty());
}

struct SharingCase {
    std::string name;
    std::function<void(OutputSceneMesh&)> change;
    // Whether a mesh with this change should still join the unchanged one.
    bool shared;
};

void PrintTo(SharingCase const& c, std::ostream* os) { *os << c.name; }

class SceneMeshSharing : public SceneMeshTest, public testing::WithParamInterface<SharingCase> {};

TEST_P(SceneMeshSharing, SecondMeshJoinsOnlyEqualContent)
{
    OutputSceneMesh* first = FiledMesh();
    OutputSceneMesh* second = NewMesh();
    // The change has to come before Update, since that is when the content is compared.
    GetParam().change(*second);
    second->Update();

    EXPECT_EQ(SceneItem::ReferenceItem(second) == first, GetParam().shared);
    // The count includes the representative itself, so a group of two gives 2 and an unshared mesh
    // gives 1.
    EXPECT_EQ(first->Reference()->Count(), GetParam().shared ? 2u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Content, SceneMeshSharing,
    testing::Values(SharingCase{"Equal", [](OutputSceneMesh&) {}, true},
                    SharingCase{"OtherTransformValues",
                                [](OutputSceneMesh& m) {
                                    // Only the matrix differs, not the number or times of the
                                    // samples. Values are placement, while sample times are
                                    // content, as the OtherSampleTimes case shows.
                                    auto t = Translation(5);
                                    m.SetTransformation(1, &kTime0, t.data());
                                },
                                true},
                    SharingCase{"InvisibleAndInstancedOthers",
                                [](OutputSceneMesh& m) {
                                    m.SetVisible(false);
                                    m.instanceColors.AddFloatData("w", &kTime0, 1, 0, 0);
                                },
                                true},
                    SharingCase{"OtherSampleTimes",
                                [](OutputSceneMesh& m) {
                                    auto a = Translation(0), b = Translation(1);
                                    // Two matrices back to back, one for each of the two sample
                                    // times.
                                    double both[32];
                                    std::copy(a.begin(), a.end(), both);
                                    std::copy(b.begin(), b.end(), both + 16);
                                    m.SetTransformation(2, kTimes, both);
                                },
                                false},
                    SharingCase{"OtherUVs", [](OutputSceneMesh& m) { m.AddVertexUVs(kOtherUVs, 3, 0, kInterpolationVertex); },
                                false},
                    SharingCase{"OtherInterpolation",
                                [](OutputSceneMesh& m) { m.AddVertexUVs(kUVs, 3, 0, kInterpolationFaceVarying); },
                                false},
                    SharingCase{"OtherColour", [](OutputSceneMesh& m) { m.color = Vec3(1, 1, 1); }, false},
                    SharingCase{"OtherSettings", [](OutputSceneMesh& m) { m.settings.subdivisionLevel = 2; }, false},
                    SharingCase{"ExtraPrimvar",
                                [](OutputSceneMesh& m) { m.extraPrimvars.AddFloatData("w", &kTime0, 1, 0, 0); },
                                false},
                    SharingCase{"OwnInstances", [](OutputSceneMesh& m) { m.SetNumInstances(2); }, false}),
    [](auto const& info) { return info.param.name; });

TEST_F(SceneMeshTest, EqualExtraPrimvarsStillNeverShare)
{
    OutputSceneMesh* first = NewMesh();
    first->extraPrimvars.AddFloatData("w", &kTime0, 1, 0, 0);
    first->Update();
    OutputSceneMesh* second = NewMesh();
    second->extraPrimvars.AddFloatData("w", &kTime0, 1, 0, 0);
    second->Update();
    // Equal hashes are not enough to share. Extra primvars rule it out even when both meshes hold
    // the same ones.
    EXPECT_EQ(first->GetHash(), second->GetHash());
    EXPECT_NE(SceneItem::ReferenceItem(second), first);
}

TEST_F(SceneMeshTest, MeshWithoutInstancesJoinsAnInstancedRepresentative)
{
    OutputSceneMesh* first = NewMesh();
    first->Update();
    // Added after filing, so the mesh already represents its group. Instances keep a mesh from
    // joining others, but don't keep others from joining it.
    first->SetNumInstances(3);
    OutputSceneMesh* second = FiledMesh();
    EXPECT_EQ(SceneItem::ReferenceItem(second), first);
}

TEST_F(SceneMeshTest, PlacementSettersLeaveContentAlone)
{
    OutputSceneMesh* mesh = FiledMesh();
    const SceneHashValue hash = mesh->GetHash();
    auto t = Translation(3);
    const double* each[] = {t.data()};
    mesh->SetTransformation(1, &kTime0, t.data());
    mesh->SetNumInstances(2);
    mesh->SetInstanceTransformation(1, 1, &kTime0, each);
    mesh->SetInstanceTransformation(7, 1, &kTime0, each); // past the end: ignored
    mesh->SetVisible(false);
    // The stored hash must still be there. Otherwise the equality below could come from computing
    // it again, not from the setters leaving it alone.
    EXPECT_FALSE(mesh->HashEmpty());
    EXPECT_EQ(mesh->GetHash(), hash);
    EXPECT_EQ(mesh->instances[1].matrices[0](3, 0), 3.0);

    // Repeats do nothing at all: the instance colours survive.
    mesh->instanceColors.AddFloatData("w", &kTime0, 1, 0, 0);
    mesh->ClearTransformationDirty();
    mesh->SetNumInstances(2);
    mesh->SetVisible(false);
    EXPECT_EQ(mesh->instanceColors.size(), 1u);
    EXPECT_FALSE(mesh->TransformationDirty());

    // Going from 2 to 1 is a real change, so the colours go and the placement is marked dirty.
    mesh->SetNumInstances(1);
    EXPECT_TRUE(mesh->instanceColors.empty());
    EXPECT_TRUE(mesh->TransformationDirty());
}

TEST_F(SceneMeshTest, PlacementChangesOfASharerDirtyTheRepresentative)
{
    OutputSceneMesh* first = FiledMesh();
    OutputSceneMesh* second = FiledMesh();
    first->ClearTransformationDirty();
    second->ClearTransformationDirty();
    // Placements are collected by the representative on behalf of its group, so the flag goes up
    // on the first mesh and not on the one that was changed.
    second->SetVisible(false);
    EXPECT_TRUE(first->TransformationDirty());
    EXPECT_FALSE(second->TransformationDirty());
}

// Membership changes move placements between groups: every representative
// whose group changed must re-collect.
TEST_F(SceneMeshTest, MembershipChangesDirtyTheRepresentatives)
{
    // Filed in this order, a represents the group and b and c join it.
    OutputSceneMesh* a = FiledMesh();
    OutputSceneMesh* b = FiledMesh();
    OutputSceneMesh* c = FiledMesh();
    // Filing and regrouping raise the flags themselves, so each step starts from cleared ones to
    // show only its own effect.
    auto clean = [&] {
        for (OutputSceneMesh* m : {a, b, c}) m->ClearTransformationDirty();
    };

    clean();
    // Reopens the filed mesh for a content change. The following Update then takes it out of its
    // old group and files it again.
    b->SetDirty();
    b->AddVertexUVs(kOtherUVs, 3, 0, kInterpolationVertex);
    b->Update();
    EXPECT_TRUE(a->TransformationDirty()) << "the group b left";
    EXPECT_TRUE(b->TransformationDirty()) << "the group b founded";

    clean();
    // Removing the representative hands the group to a remaining member, which has to take over
    // the collecting. The separate group of b isn't touched.
    a->RemoveItem();
    EXPECT_EQ(SceneItem::ReferenceItem(c), c);
    EXPECT_TRUE(c->TransformationDirty()) << "the new representative";
    EXPECT_FALSE(b->TransformationDirty());
}

TEST_F(SceneMeshTest, DefaultMaterial)
{
    OutputSceneMesh* plain = NewMesh();
    // Set before the first GetDefaultMaterial call, because later calls return the same material.
    plain->color = Vec3(0.5f, 0.25f, 0.0f);
    OutputSceneMaterial* material = plain->GetDefaultMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(plain->GetDefaultMaterial(), material);
    // The default material is kept apart from the slots, so asking for it doesn't make the mesh
    // look as if it had a material assigned.
    EXPECT_TRUE(plain->materials.empty());
    EXPECT_EQ(material->Name(), "Diffuse Color");
    EXPECT_EQ(material->Path(), "");
    auto* surface = dynamic_cast<SceneUSDPreviewSurfaceMaterial*>(material);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->parameters.diffuseColor, Vec3(0.5f, 0.25f, 0.0f));
    EXPECT_TRUE(material->Active());

    OutputSceneMesh* coloured = NewMesh();
    // Vertex colours take precedence over the single mesh colour and select a material that reads
    // them from the displayColor attribute.
    coloured->AddVertexColors(kColors, 3, 0, kInterpolationVertex);
    OutputSceneMaterial* vertexMaterial = coloured->GetDefaultMaterial();
    EXPECT_EQ(vertexMaterial->Name(), "Diffuse Color Vertices");
    auto* fromVertices = dynamic_cast<SceneColorVertexMaterial*>(vertexMaterial);
    ASSERT_NE(fromVertices, nullptr);
    EXPECT_EQ(fromVertices->attributeName, "displayColor");

    // Equal default materials share.
    OutputSceneMesh* another = NewMesh();
    another->color = plain->color;
    EXPECT_EQ(SceneItem::ReferenceItem(another->GetDefaultMaterial()), static_cast<SceneItem*>(material));

    // Released with the slots, and with the mesh.
    plain->ClearMaterials();
    EXPECT_FALSE(material->Active());
    coloured->RemoveItem();
    EXPECT_FALSE(vertexMaterial->Active());
}

TEST_F(SceneMeshTest, RemovedMaterialLeavesANullSlot)
{
    OutputSceneMesh* reference = FiledMesh();
    const SceneHashValue withoutSlots = reference->GetHash();

    auto* material = new OutputSceneUSDPreviewSurfaceMaterial(&scene, Vec3(1, 0, 0));
    material->Update();
    OutputSceneMesh* mesh = NewMesh();
    // The result is the index of the slot, and slots count from 0.
    EXPECT_EQ(mesh->AddMaterial(material), 0);
    mesh->Update();
    EXPECT_NE(mesh->GetHash(), withoutSlots);

    // The slot stays and only its pointer becomes null, so the indices of other slots wouldn't
    // shift. Code that walks the materials has to expect null entries.
    material->RemoveItem();
    ASSERT_EQ(mesh->materials.size(), 1u);
    EXPECT_EQ(mesh->materials[0], nullptr);
    EXPECT_TRUE(mesh->CheckDependencyDirty());
    // Drops the stored hash so that GetHash computes it again. A null slot adds nothing to it, so
    // the result equals that of a mesh with no slots.
    mesh->ClearHash();
    EXPECT_EQ(mesh->GetHash(), withoutSlots);
}

TEST_F(SceneMeshTest, ArraySetters)
{
    OutputSceneMesh* mesh = NewMesh();
    mesh->AddVertexNormals(kPoints, 3, 0, kInterpolationFaceVarying);
    EXPECT_EQ(mesh->normals.Interpolation(), 4u);
    // A count of zero empties the array completely, including the data pointer and the
    // interpolation, even though a valid pointer was passed.
    mesh->AddVertexNormals(kPoints, 0, 0, kInterpolationFaceVarying);
    EXPECT_TRUE(mesh->normals.empty());
    EXPECT_EQ(mesh->normals.Interpolation(), 0u);
    EXPECT_EQ(mesh->normals.data(), nullptr);

    // Indices behave differently: with a count of zero the pointer is still stored. It is the
    // caller's own address, so the data isn't copied and must outlive its use by the mesh.
    mesh->AddVertexIndices(kIndices, 0, 0);
    EXPECT_EQ(mesh->vertexIndices.data(), kIndices);
    EXPECT_EQ(mesh->vertexIndices.size(), 0u);

    mesh->AddVertexPositions(kPoints, kPoints, 3, 0, 0);
    EXPECT_EQ(mesh->closePositions.size(), 3u);
    // The vertex matrix and scale belong to the positions they were set for, so setting new
    // positions must bring both back to neutral.
    mesh->vertexMatrix(3, 0) = 2.0;
    mesh->positionScale = 4.0f;
    EXPECT_TRUE(mesh->AddVertexPositions(kPoints, 3, 0));
    EXPECT_TRUE(mesh->closePositions.empty());
    EXPECT_TRUE(mesh->vertexMatrix.IsIdentity());
    EXPECT_EQ(mesh->positionScale, 1.0f);
    EXPECT_FALSE(mesh->ProcessVertexPositions());

    mesh->ClearMeshArrays();
    EXPECT_TRUE(mesh->positions.empty());
    EXPECT_TRUE(mesh->vertexIndices.empty());
    EXPECT_TRUE(mesh->vertexCounts.empty());
    EXPECT_TRUE(mesh->uvs.empty());
}

TEST_F(SceneMeshTest, ClearResetsEverythingButSettings)
{
    OutputSceneMesh* mesh = FiledMesh();
    mesh->settings.subdivisionLevel = 3;
    mesh->color = Vec3(1, 1, 1);
    mesh->SetNumInstances(2);
    mesh->SetVisible(false);
    mesh->GetDefaultMaterial();
    mesh->Clear();
    EXPECT_TRUE(mesh->CheckDirty());
    EXPECT_TRUE(mesh->positions.empty());
    EXPECT_EQ(mesh->color, Vec3(0.18f, 0.18f, 0.18f));
    EXPECT_EQ(mesh->NumInstances(), 0u);
    EXPECT_TRUE(mesh->Visible());
    // Settings are the one thing Clear keeps, so a level chosen earlier still applies when the
    // mesh is refilled.
    EXPECT_EQ(mesh->settings.subdivisionLevel, 3);
}

TEST_F(SceneMeshTest, PlacedTransformAppliesTheVertexMatrixFirst)
{
    OutputSceneMesh* mesh = FiledMesh();
    mesh->vertexMatrix(0, 0) = 2.0; // scale x, then translate
    auto t = Translation(1);
    mesh->SetTransformation(1, &kTime0, t.data());
    const SceneTimeMatrix placed = mesh->PlacedTransform();
    EXPECT_EQ(placed.matrices[0](0, 0), 2.0);
    // Scaling first leaves the offset at 1. If the translation came first, the scale would double
    // it to 2.
    EXPECT_EQ(placed.matrices[0](3, 0), 1.0);
}
