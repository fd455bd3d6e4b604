/*
 * Covers the particle item of a scene: its state when new, the arrays it takes from open and close
 * samples, its entry in the registry and the matrix that places it. Each test works on its own
 * scene from the fixture. Apart from the test of the untouched state, they start from a helper
 * that adds two points and calls Update, which files the item.
 */
#include "QuorelOutputScene/OutputScene.h"
#include "QuorelOutputScene/OutputSceneMaterial.h"
#include "QuorelOutputScene/OutputSceneParticles.h"

#include <gtest/gtest.h>

namespace {

using Vec2 = QuorelVec::Vec2<float>;
using Vec3 = QuorelVec::Vec3<float>;

// Entry 1 moves from (2, 0, 0) to (4, 2, 0), so halfway is (3, 1, 0), exact in float and equal to
// neither end.
const Vec3 kOpen[] = {{0, 0, 0}, {2, 0, 0}};
const Vec3 kClose[] = {{2, 2, 0}, {4, 2, 0}};

class SceneParticlesTest : public testing::Test {
protected:
    OutputSceneParticles* NewParticles()
    {
        auto* particles = new OutputSceneParticles(&scene);
        particles->AddParticlePositions(2, kOpen, nullptr, 1.0f);
        particles->Update();
        return particles;
    }

    // GoogleTest builds a new fixture for each test, so reference counts start from zero.
    OutputScene scene;
};

} // namespace

TEST_F(SceneParticlesTest, StartsEmptyAndVisibleAndClearKeepsSettingsAndExtent)
{
    auto* particles = new OutputSceneParticles(&scene);
    EXPECT_EQ(particles->Registry(), scene.ParticlesRegistry());
    EXPECT_TRUE(particles->CheckDirty());
    EXPECT_TRUE(particles->Visible());
    EXPECT_TRUE(particles->TransformationDirty());
    EXPECT_EQ(particles->transform.times, std::vector<float>{0.0f});
    EXPECT_TRUE(particles->transform.matrices[0].IsIdentity());
    EXPECT_EQ(particles->vertexMatrix, QuorelVec::Matrix<float>());
    EXPECT_EQ(particles->material, nullptr);
    EXPECT_TRUE(particles->positions.empty());
    EXPECT_EQ(particles->NumInstances(), 0u);
    // The largest finite float, so the first real minimum put into the extent replaces it.
    EXPECT_EQ(particles->extentMin.x, 3.4028235e38f);

    particles->settings.absorptionGrid = "heat";
    particles->SetExtent(Vec3(-1, -1, -1), Vec3(1, 1, 1));
    // Hidden first, so that the check after Clear can tell a reset flag from one left alone.
    particles->SetVisible(false);
    particles->Clear();
    EXPECT_TRUE(particles->Visible());
    EXPECT_EQ(particles->settings.absorptionGrid, "heat");
    EXPECT_EQ(particles->extentMax, Vec3(1, 1, 1));
}

TEST_F(SceneParticlesTest, EveryItemIsItsOwnRepresentative)
{
    OutputSceneParticles* first = NewParticles();
    OutputSceneParticles* second = NewParticles();
    // Both items hold the same two points, yet neither stands in for the other.
    EXPECT_EQ(SceneParticles::GetReference(second), second);
    EXPECT_EQ(SceneParticles::GetReference(first), first);
    SceneItemReference* reference = second->Reference();
    // A second Update without changes has to keep the same reference instead of filing another.
    second->Update();
    EXPECT_EQ(second->Reference(), reference);
    EXPECT_EQ(scene.ParticlesRegistry()->NumReferences(), 2u);
    EXPECT_EQ(SceneParticles::GetReference(nullptr), nullptr);
}

TEST_F(SceneParticlesTest, PositionsAndMotion)
{
    OutputSceneParticles* particles = NewParticles();
    particles->AddParticlePositions(2, kOpen, kOpen, 0.5f);
    EXPECT_TRUE(particles->closePositions.empty()) << "the same array is no close array";

    // The calls replace the points, so the size stays 2.
    particles->AddParticlePositions(2, kOpen, kClose, 0.5f);
    ASSERT_EQ(particles->positions.size(), 2u);
    EXPECT_EQ(particles->positions[1], Vec3(3, 1, 0));
    EXPECT_EQ(particles->closePositions[1], kClose[1]);

    const float widths[] = {1, 2}, closeWidths[] = {3, 4};
    particles->AddParticleWidths(2, widths, closeWidths);
    EXPECT_EQ(particles->closeWidths, (std::vector<float>{3, 4}));
    // Passing one array twice must also empty the close widths left by the call before.
    particles->AddParticleWidths(2, widths, widths);
    EXPECT_TRUE(particles->closeWidths.empty());
}

TEST_F(SceneParticlesTest, UVsAndUVWsShareOneList)
{
    OutputSceneParticles* particles = NewParticles();
    const Vec2 uvs[] = {{0.5f, 0.25f}};
    const Vec3 uvws[] = {{1, 2, 3}, {4, 5, 6}};
    particles->AddParticleUVs(1, uvs);
    EXPECT_EQ(particles->uvws, std::vector<Vec3>{Vec3(0.5f, 0.25f, 0)});
    particles->AddParticleUVWs(2, uvws);
    EXPECT_EQ(particles->uvws, (std::vector<Vec3>{uvws[0], uvws[1]}));
}

TEST_F(SceneParticlesTest, RemovedMaterialIsForgotten)
{
    OutputSceneParticles* particles = NewParticles();
    auto* material = new OutputSceneUSDPreviewSurfaceMaterial(&scene, Vec3(1, 0, 0));
    material->Update();
    particles->SetMaterial(material);
    material->RemoveItem();
    EXPECT_EQ(particles->material, nullptr);
}

TEST_F(SceneParticlesTest, PlacedTransformAppliesTheVertexMatrixFirst)
{
    OutputSceneParticles* particles = NewParticles();
    particles->vertexMatrix[0][3] = 5.0f; // translate x
    particles->vertexMatrix[0][1] = 2.0f; // x' = x + 2y
    // The item's own transform is still the identity, so only the vertex matrix shows, transposed:
    // [0][3] arrives at (3, 0) and [0][1] at (1, 0).
    const SceneTimeMatrix placed = particles->PlacedTransform();
    EXPECT_EQ(placed.matrices[0](3, 0), 5.0);
    EXPECT_EQ(placed.matrices[0](1, 0), 2.0);

    particles->Clear();
    EXPECT_EQ(particles->vertexMatrix, QuorelVec::Matrix<float>());
    EXPECT_TRUE(particles->positions.empty());
    EXPECT_TRUE(particles->Visible());
}
