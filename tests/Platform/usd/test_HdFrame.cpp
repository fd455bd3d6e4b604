// Conformance of Hydra's frame: what SyncAll syncs and in which order,
// and reading a render buffer after the render pass wrote it.

#include "support/HydraTestHost/TestFrameRunner.h"
#include "support/HydraTestHost/TestRenderDelegate.h"

#include "pxr/imaging/hd/camera.h"
#include "pxr/imaging/hd/renderPassState.h"
#include "pxr/imaging/cameraUtil/framing.h"
#include "pxr/imaging/hd/renderBuffer.h"
#include "pxr/imaging/hd/rprim.h"
#include "pxr/imaging/hd/tokens.h"
#include "pxr/base/gf/vec4f.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

// Runs whole frames over a small scene, then checks the logged events, the buffer's bytes and the
// state the prims took over. The fixture fills the scene and binds the camera and colour buffer
// before the first frame. A test that changes something already synced also has to mark it dirty
// and run another frame. Taking the log hands over the events so far, so a second frame can be
// looked at alone. The framing test at the end works on plain matrices and needs no scene.
PXR_NAMESPACE_USING_DIRECTIVE

namespace {

HdMeshTopology Quad()
{
    // One face with four vertices; the indices refer to the four points of QuadPoints, so the two
    // functions have to change together.
    return HdMeshTopology(TfToken("none"), TfToken("rightHanded"), VtIntArray{4}, VtIntArray{0, 1, 2, 3});
}

VtVec3fArray QuadPoints()
{
    return VtVec3fArray{GfVec3f(0, 0, 0), GfVec3f(1, 0, 0), GfVec3f(1, 1, 0), GfVec3f(0, 1, 0)};
}

// Returns the position of the first match, or log.size() if the event is absent. Comparing the
// result with log.size() therefore tests for presence.
size_t IndexOf(const std::vector<std::string>& log, const std::string& event)
{
    return static_cast<size_t>(std::find(log.begin(), log.end(), event) - log.begin());
}

// A mesh instanced by a nested instancer, a camera, a light and a 2x2
// colour buffer.
class HdFrameTest : public ::testing::Test {
protected:
    HdFrameTest() : runner(&renderDelegate), scene(runner.GetSceneDelegate())
    {
        scene.AddRenderBuffer(buffer, HdRenderBufferDescriptor(GfVec3i(2, 2, 1), HdFormatFloat32Vec4, false));
        scene.AddCamera(camera);
        scene.AddLight(HdPrimTypeTokens->sphereLight, light);
        scene.AddMesh(mesh, Quad(), QuadPoints());
        // inner places the mesh and is itself placed by outer, so the chain seen from the mesh is
        // inner, then outer.
        scene.AddInstancer(inner, {mesh}, outer);
        scene.AddInstancer(outer, {inner});
        runner.SetCamera(camera);
        // The buffer test expects this colour in all four texels. Its components are exact in
        // float, so it can be compared for equality.
        runner.AddAovBinding(HdAovTokens->color, buffer, VtValue(GfVec4f(0.25f, 0.5f, 0.75f, 1.0f)));
    }

    // runner keeps to this delegate and scene refers into runner, so the three have to be declared
    // in this order.
    TestRenderDelegate renderDelegate;
    TestFrameRunner runner;
    TestSceneDelegate& scene;
    const SdfPath buffer{"/Render/color"};
    const SdfPath camera{"/Cameras/main"};
    const SdfPath light{"/Lights/key"};
    const SdfPath mesh{"/World/mesh"};
    const SdfPath inner{"/World/inner"};
    const SdfPath outer{"/World/outer"};
};

} // namespace

TEST_F(HdFrameTest, SyncsBprimsSprimsTasksThenRprimsAfterTheirInstancers)
{
    runner.RunFrame();
    const std::vector<std::string> log = renderDelegate.Log().Take();

    const size_t bufferSync = IndexOf(log, "sync " + buffer.GetString());
    const size_t cameraSync = IndexOf(log, "sync " + camera.GetString());
    const size_t lightSync = IndexOf(log, "sync " + light.GetString());
    const size_t taskSync = IndexOf(log, "pass geometry");
    const size_t innerSync = IndexOf(log, "instancer " + inner.GetString());
    const size_t outerSync = IndexOf(log, "instancer " + outer.GetString());
    const size_t meshSync = IndexOf(log, "rprim " + mesh.GetString());
    const size_t commit = IndexOf(log, "commit");
    const size_t execute = IndexOf(log, "execute geometry");
    // Anchors the whole chain: the comparisons below place the other events, directly or through
    // one another, before this one, so they must be in the log as well.
    ASSERT_LT(execute, log.size());
    // The camera and the light are both sprims. Each is compared with the buffer and the task, but
    // their order between themselves is left open.
    EXPECT_LT(bufferSync, cameraSync);
    EXPECT_LT(bufferSync, lightSync);
    EXPECT_LT(cameraSync, taskSync);
    EXPECT_LT(lightSync, taskSync);
    // The mesh syncs its instancer chain, innermost first, then itself.
    EXPECT_LT(taskSync, meshSync);
    EXPECT_LT(innerSync, outerSync);
    EXPECT_LT(outerSync, meshSync);
    EXPECT_LT(meshSync, commit);
    EXPECT_LT(commit, execute);
    // One entry for the whole frame: the instancer is not synced a second time.
    EXPECT_EQ(std::count(log.begin(), log.end(), "instancer " + inner.GetString()), 1);
}

TEST_F(HdFrameTest, ACleanSceneSyncsNoPrimOnTheNextFrame)
{
    runner.RunFrame();
    // Drops the first frame's events, so that the next Take returns those of the second frame
    // alone.
    renderDelegate.Log().Take();
    runner.RunFrame();
    // The render pass still syncs, commits and executes in a clean frame; what disappears are the
    // entries of the prims.
    EXPECT_EQ(renderDelegate.Log().Take(), (std::vector<std::string>{"pass geometry", "commit", "execute geometry"}));
}

TEST_F(HdFrameTest, AChangedInstancerResyncsItsPrototypes)
{
    runner.RunFrame();
    renderDelegate.Log().Take();
    // Marks the outermost instancer and nothing else. The checks below show the change travelling
    // down the chain to inner and the mesh, neither of which was marked here.
    scene.MarkDirty(outer, HdChangeTracker::DirtyPrimvar);
    runner.RunFrame();
    const std::vector<std::string> log = renderDelegate.Log().Take();
    EXPECT_LT(IndexOf(log, "instancer " + outer.GetString()), IndexOf(log, "rprim " + mesh.GetString()));
    EXPECT_LT(IndexOf(log, "instancer " + inner.GetString()), log.size());
    // The mesh names its direct instancer; outer is reached through inner.
    EXPECT_EQ(runner.GetRenderIndex().GetRprim(mesh)->GetInstancerId(), inner);
}

TEST_F(HdFrameTest, RenderBufferMapGivesTheTexelsThePassWrote)
{
    runner.RunFrame();
    const std::vector<uint8_t> texels = runner.ReadBuffer(buffer);
    ASSERT_EQ(texels.size(), 4 * sizeof(GfVec4f));
    for (size_t i = 0; i < 4; ++i) {
        GfVec4f texel;
        // The buffer arrives as raw bytes, so each texel is copied into a real GfVec4f instead of
        // being read through a cast pointer. Texel i starts at byte i * 16.
        std::memcpy(texel.data(), texels.data() + i * sizeof(GfVec4f), sizeof(GfVec4f));
        EXPECT_EQ(texel, GfVec4f(0.25f, 0.5f, 0.75f, 1.0f)) << "texel " << i;
    }
    auto* renderBuffer =
        dynamic_cast<HdRenderBuffer*>(runner.GetRenderIndex().GetBprim(HdPrimTypeTokens->renderBuffer, buffer));
    ASSERT_NE(renderBuffer, nullptr);
    EXPECT_EQ(renderBuffer->GetWidth(), 2u);
    EXPECT_EQ(renderBuffer->GetFormat(), HdFormatFloat32Vec4);
    // Reading must leave no mapping open behind it.
    EXPECT_FALSE(renderBuffer->IsMapped());
}

TEST_F(HdFrameTest, ANewDescriptorReallocatesTheBuffer)
{
    runner.RunFrame();
    scene.SetRenderBufferDescriptor(buffer, HdRenderBufferDescriptor(GfVec3i(3, 1, 1), HdFormatFloat32, false));
    // The prim has been synced already, so the new descriptor is picked up once this bit is set.
    // The size then drops from 4 texels of 16 bytes to 3 texels of 4 bytes.
    scene.MarkDirty(buffer, HdRenderBuffer::DirtyDescription);
    runner.RunFrame();
    EXPECT_EQ(runner.ReadBuffer(buffer).size(), 3 * sizeof(float));
}

TEST_F(HdFrameTest, TheCameraSyncReadsItsParameters)
{
    // Set before the first frame, when the camera is synced in full anyway, so these need no
    // MarkDirty. The later change of fStop does.
    scene.SetCameraParam(camera, HdCameraTokens->focalLength, VtValue(3.5f));
    scene.SetCameraParam(camera, HdCameraTokens->clippingRange, VtValue(GfRange1f(0.5f, 20.0f)));
    scene.SetCameraParam(camera, HdCameraTokens->windowPolicy, VtValue(CameraUtilCrop));
    scene.SetCameraParam(camera, HdCameraTokens->fStop, VtValue(2.8f));
    runner.RunFrame();
    const auto* cam =
        dynamic_cast<const HdCamera*>(runner.GetRenderIndex().GetSprim(HdPrimTypeTokens->camera, camera));
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->GetFocalLength(), 3.5f);
    EXPECT_EQ(cam->GetClippingRange(), GfRange1f(0.5f, 20.0f));
    EXPECT_EQ(cam->GetWindowPolicy(), CameraUtilCrop);
    EXPECT_EQ(cam->GetFStop(), 2.8f);

    // A parameter of the wrong type is a coding error and reads as 0.
    scene.SetCameraParam(camera, HdCameraTokens->fStop, VtValue(std::string("2.8")));
    scene.MarkDirty(camera, HdCamera::DirtyParams);
    runner.RunFrame();
    // The same camera object is read again, since a dirty prim is synced in place. The 0 also
    // shows that the old 2.8 is not kept.
    EXPECT_EQ(cam->GetFStop(), 0.0f);
}

TEST_F(HdFrameTest, RenderPassStateConformsTheProjectionToTheViewport)
{
    // A 4 x 2 filmback at focal length 1: the window is 4 x 2 at distance 1.
    scene.SetCameraParam(camera, HdCameraTokens->horizontalAperture, VtValue(4.0f));
    scene.SetCameraParam(camera, HdCameraTokens->verticalAperture, VtValue(2.0f));
    scene.SetCameraParam(camera, HdCameraTokens->focalLength, VtValue(1.0f));
    scene.SetTransform(camera, GfMatrix4d(1.0).SetTranslate(GfVec3d(0.0, 0.0, 5.0)));
    runner.RunFrame();
    const auto* cam =
        dynamic_cast<const HdCamera*>(runner.GetRenderIndex().GetSprim(HdPrimTypeTokens->camera, camera));
    ASSERT_NE(cam, nullptr);

    HdRenderPassState state;
    state.SetCamera(cam);
    state.SetViewport(GfVec4d(0, 0, 100, 100));
    // The camera stands at z = 5, so its own position becomes the origin of view space.
    EXPECT_EQ(state.GetWorldToViewMatrix().Transform(GfVec3d(0.0, 0.0, 5.0)), GfVec3d(0.0));

    struct Case {
        CameraUtilConformWindowPolicy policy;
        // Expected scales are 2 * focal length / window size. Unconformed, the 4 x 2 window gives
        // 2/4 = 0.5 and 2/2 = 1; as 4 x 4 it gives 0.5 twice, as 2 x 2 it gives 1 twice.
        double m00, m11;
    };
    // Square pixels: fit widens the height to 4, crop narrows the width to 2.
    const Case cases[] = {{CameraUtilFit, 0.5, 0.5},
                          {CameraUtilCrop, 1.0, 1.0},
                          {CameraUtilMatchVertically, 1.0, 1.0},
                          {CameraUtilMatchHorizontally, 0.5, 0.5},
                          {CameraUtilDontConform, 0.5, 1.0}};
    for (const Case& c : cases) {
        // The override takes the place of the camera's own policy, so one state serves all cases
        // without another frame.
        state.SetOverrideWindowPolicy(c.policy);
        const GfMatrix4d projection = state.GetProjectionMatrix();
        EXPECT_NEAR(projection[0][0], c.m00, 1e-9) << int(c.policy);
        EXPECT_NEAR(projection[1][1], c.m11, 1e-9) << int(c.policy);
        // Marks a perspective projection: w becomes -z, and conforming must leave that alone.
        EXPECT_EQ(projection[2][3], -1.0) << int(c.policy);
    }
}

TEST(CameraUtilFraming, TheDataWindowPartOfTheDisplayWindowFillsClipSpace)
{
    // The right half of a 200 x 100 display window.
    const CameraUtilFraming framing(GfRange2f(GfVec2f(0, 0), GfVec2f(200, 100)),
                                    GfRect2i(GfVec2i(100, 0), 100, 100));
    ASSERT_TRUE(framing.IsValid());
    GfMatrix4d projection(1.0);
    projection[0][0] = 0.5; // a 2:1 orthographic window of half sizes 2 and 1
    // The display window and the projection both have aspect 2, so Fit changes nothing and the
    // result shows the framing alone.
    const GfMatrix4d framed = framing.ApplyToProjectionMatrix(projection, CameraUtilFit);
    // The display window's centre is the data window's left edge.
    const GfVec4d center = GfVec4d(0, 0, 0, 1) * framed;
    // x = 2 is the right edge of both windows and stays at 1, while the centre moves from 0 to -1:
    // the right half is stretched over the full clip range.
    const GfVec4d right = GfVec4d(2, 0, 0, 1) * framed;
    EXPECT_NEAR(center[0] / center[3], -1.0, 1e-9);
    EXPECT_NEAR(right[0] / right[3], 1.0, 1e-9);
    EXPECT_FALSE(CameraUtilFraming().IsValid());
}
