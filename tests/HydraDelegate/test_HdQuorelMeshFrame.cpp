// Meshes through whole frames of the test host: what the renderer's node
// graph holds once the render pass has sent the synced meshes.

#include "HydraFrameTest.h"

#include "Quorel/QuorelVec.h"

#include "pxr/imaging/hd/camera.h"
#include "pxr/imaging/hd/tokens.h"
#include "pxr/imaging/pxOsd/tokens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Matrix = QuorelVec::Matrix<float>;

const SdfPath kInstancer("/World/instancer");
const SdfPath kCube("/World/cube");

// Six quads over the corners that CubePoints numbers. The winding is counter-clockwise seen from
// outside, which matches rightHanded: face 0, 1, 3, 2 lies on x = -0.5 and its normal points to
// -x. Reordering the points means rewriting these indices.
HdMeshTopology CubeTopology()
{
    return HdMeshTopology(PxOsdOpenSubdivTokens->none, HdTokens->rightHanded, VtIntArray(6, 4),
                          VtIntArray{0, 1, 3, 2, 2, 3, 7, 6, 6, 7, 5, 4, 4, 5, 1, 0, 2, 6, 4, 0, 7, 3, 1, 5});
}

// Unit cube centred on the origin. The bits of the index choose the signs: 4 for x, 2 for y, 1 for
// z, so corner 5 is (0.5, -0.5, 0.5).
VtVec3fArray CubePoints()
{
    VtVec3fArray points;
    for (int i = 0; i < 8; ++i)
        points.push_back(GfVec3f(i & 4 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 1 ? 0.5f : -0.5f));
    return points;
}

/// Frames of the test host with the built-in scene's geometry taken out.
class HdQuorelMeshFrame : public HydraFrameTest {
protected:
    void SetUp() override
    {
        HydraFrameTest::SetUp();
        // The tests expect exact node counts, so a built-in prim left here could add its own mesh
        // or scatter to what Live finds.
        Scene().Remove(TestBuiltInScene::Ground());
        for (const SdfPath& box : TestBuiltInScene::Boxes())
            Scene().Remove(box);
        Scene().Remove(TestBuiltInScene::Balls());
        Scene().Remove(TestBuiltInScene::Wire());
        Scene().Remove(TestBuiltInScene::Instancer().AppendChild(TfToken("cube")));
        Scene().Remove(TestBuiltInScene::Instancer());
        BindViewerBuffers();
    }

    /// The live nodes of `type` that the plug-in made.
    static std::vector<const Quorel::ApiNode*> Live(Quorel::NodeType type)
    {
        // The result borrows the nodes and is a snapshot, so collect it after RunFrame.
        std::vector<const Quorel::ApiNode*> out;
        for (const Quorel::ApiNode* node : Quorel::Testing::rootGraphNodes())
            if (Quorel::Testing::isLive(node) && node->type() == type)
                out.push_back(node);
        return out;
    }
    // The translation is read from the last column, whereas a GfMatrix4d keeps it in the last row.
    static float TranslationX(const Matrix& m) { return m.m[0][3]; }
    static float TranslationY(const Matrix& m) { return m.m[1][3]; }
};

} // namespace

TEST_F(HdQuorelMeshFrame, TenThousandEqualCubesAreOneMeshScatteredTenThousandTimes)
{
    constexpr int kCubes = 10000;
    for (int i = 0; i < kCubes; ++i) {
        const SdfPath id("/World/cube" + std::to_string(i));
        Scene().AddMesh(id, CubeTopology(), CubePoints());
        // Only the transform differs between cubes, so topology and points give no reason for a
        // second mesh. Cube 3 sits at x = 6, leaving a gap of one unit to each neighbour.
        Scene().SetTransform(id, GfMatrix4d(1.0).SetTranslate(GfVec3d(2.0 * i, 0, -10)));
    }
    RunFrame();
    EXPECT_EQ(Live(Quorel::NT_GEO_MESH).size(), 1u);
    const std::vector<const Quorel::ApiNode*> scatters = Live(Quorel::NT_GEO_SCATTER);
    // Asserted rather than expected, because scatters[0] is read next.
    ASSERT_EQ(scatters.size(), 1u);
    const auto transforms = Quorel::Testing::attribute(scatters[0], Quorel::A_TRANSFORMS);
    ASSERT_TRUE(transforms.has_value());
    EXPECT_EQ(transforms->count, size_t(kCubes));
}

TEST_F(HdQuorelMeshFrame, InstancesMovingOverTheShutterAnimateTheScatterSampleAfterSample)
{
    // Two samples match the two ends of the shutter set below, which are also the two times
    // authored on the translations.
    m_delegate->SetRenderSetting(QuorelRenderSettingsTokens->motionBlurSamples, VtValue(2u));
    Scene().SetCameraParam(TestBuiltInScene::Camera(), HdCameraTokens->shutterOpen, VtValue(-0.25));
    Scene().SetCameraParam(TestBuiltInScene::Camera(), HdCameraTokens->shutterClose, VtValue(0.25));
    Scene().AddMesh(kCube, CubeTopology(), CubePoints());
    Scene().AddInstancer(kInstancer, {kCube});
    const VtVec3fArray open = {GfVec3f(0, 0, 0), GfVec3f(1, 0, 0), GfVec3f(2, 0, 0)};
    const VtVec3fArray close = {GfVec3f(0, 10, 0), GfVec3f(1, 10, 0), GfVec3f(2, 10, 0)};
    // The unsampled value equals the opening pose, so a result built from it alone would lack the
    // move to y = 10.
    Scene().SetPrimvar(kInstancer, HdInstancerTokens->instanceTranslations, HdInterpolationInstance, VtValue(open));
    Scene().SetPrimvarSamples(kInstancer, HdInstancerTokens->instanceTranslations,
                              {{-0.25f, 0.25f}, {VtValue(open), VtValue(close)}});
    Scene().SetInstanceIndices(kInstancer, kCube, VtIntArray{0, 1, 2});
    RunFrame();

    const std::vector<const Quorel::ApiNode*> scatters = Live(Quorel::NT_GEO_SCATTER);
    ASSERT_EQ(scatters.size(), 1u);
    const auto animation = Quorel::Testing::animation(scatters[0], Quorel::A_TRANSFORMS);
    ASSERT_TRUE(animation.has_value());
    ASSERT_EQ(animation->times.size(), 2u);
    // Two times with three instances each make the six values that the loop below reads.
    ASSERT_EQ(animation->perSample(), 3u);
    // Every instance at the open time, then every instance at the close.
    std::vector<std::pair<float, float>> placed;
    // Value i belongs to sample i / 3 and instance i % 3: i = 4 is instance 1 at the close,
    // expected at (1, 10).
    for (size_t i = 0; i < 6; ++i) {
        const Matrix m = animation->values.get<Matrix>(i);
        placed.emplace_back(TranslationX(m), TranslationY(m));
    }
    EXPECT_EQ(placed, (std::vector<std::pair<float, float>>{{0, 0}, {1, 0}, {2, 0}, {0, 10}, {1, 10}, {2, 10}}));
}
