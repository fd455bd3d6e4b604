// Frames through the test host: what the renderer delivers reaches the bound
// buffers as the output scene converts it, and the pass reports convergence
// exactly while the buffers hold the final image.

#include "HydraFrameTest.h"

#include "QuorelOutputScene/OutputSceneMesh.h"
#include "support/SceneTriangle.h"

#include "pxr/base/gf/matrix4d.h"
#include "pxr/base/gf/vec3d.h"
#include "pxr/base/gf/vec4f.h"
#include "pxr/imaging/hd/camera.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <array>

namespace {

using testing::Each;

class HdQuorelFrame : public HydraFrameTest {
protected:
    /// The other two id AOVs, beside the viewer's buffers.
    void BindIdBuffers()
    {
        m_instanceId = Bind(HdAovTokens->instanceId, HdFormatInt32, "instanceId");
        m_elementId = Bind(HdAovTokens->elementId, HdFormatInt32, "elementId");
    }

    std::vector<SdfPath> AllBuffers() const { return {m_color, m_depth, m_primId, m_instanceId, m_elementId}; }

    void ExpectBuffersConverged(bool converged)
    {
        for (const SdfPath& id : AllBuffers())
            EXPECT_EQ(Buffer(id)->IsConverged(), converged) << id;
    }

    /// Moves the camera as a host does on a scene change.
    void MoveCamera()
    {
        GfMatrix4d transform(1.0);
        transform.SetTranslate(GfVec3d(0.5, 2.5, 8.0));
        Scene().SetTransform(TestBuiltInScene::Camera(), transform);
        Scene().MarkDirty(TestBuiltInScene::Camera(), HdCamera::DirtyTransform);
    }

    SdfPath m_instanceId, m_elementId;
};

TEST_F(HdQuorelFrame, TheBuffersFillAndConvergeWithTheFinalImage)
{
    BindViewerBuffers();
    BindIdBuffers();
    RunFrame();
    EXPECT_EQ(Commits(), 1) << "the first frame starts a render";
    EXPECT_THAT(Read<float>(m_depth), Each(1.0f)) << "far before any image";
    for (const SdfPath& id : {m_primId, m_instanceId, m_elementId})
        EXPECT_THAT(Read<int32_t>(id), Each(-1)) << id;
    EXPECT_FALSE(IsConverged());
    ExpectBuffersConverged(false);

    // The first image: the boxes on the ground under the sky.
    Render(1);
    RunFrame();
    EXPECT_FALSE(IsConverged());
    ExpectTheSceneIsDrawn();

    EXPECT_EQ(Render(1000), 128u) << "the default samples";
    RunFrame();
    EXPECT_TRUE(IsConverged());
    ExpectBuffersConverged(true);
    EXPECT_EQ(Statistic(HdPerfTokens->numCompletedSamples.GetString()), VtValue(128));
    EXPECT_EQ(Statistic("percentDone"), VtValue(100.0f));
    EXPECT_EQ(Commits(), 1);

    RunFrame();
    EXPECT_TRUE(IsConverged()) << "a frame without changes";
    EXPECT_EQ(Commits(), 1) << "does not render again";

    MoveCamera();
    RunFrame();
    EXPECT_FALSE(IsConverged());
    ExpectBuffersConverged(false);
    EXPECT_EQ(Commits(), 2);
}

// The renderer played by the test: each delivered image lands in the buffer
// of its AOV, converted as the output scene converts it.
TEST_F(HdQuorelFrame, DeliveredImagesReachTheBuffersOfTheirAovs)
{
    using namespace scene_triangle;
    // A prim's item, filed as the mesh prim will file it: its prim id is the
    // first of the render's id list.
    auto* mesh = new OutputSceneMesh(&Output()); // owned by the mesh registry
    FillTriangle(*mesh);
    mesh->SetPrimId(7);
    const std::array<double, 16> at = Translation(0, 0, 0);
    mesh->SetTransformation(1, &kTime0, at.data());
    mesh->Update();

    BindViewerBuffers();
    BindIdBuffers();
    RunFrame();

    using Quorel::Testing::makeImage;
    Quorel::Testing::OwnedImage beauty = makeImage(Quorel::IMAGE_TYPE_RGBA32F, kWidth, kHeight,
                                                   Quorel::RENDER_PASS_BEAUTY, 1, 128, 1);
    Quorel::Testing::OwnedImage depth = makeImage(Quorel::IMAGE_TYPE_R32F, kWidth, kHeight,
                                                  Quorel::RENDER_PASS_Z_DEPTH, 1, 128, 1);
    Quorel::Testing::OwnedImage ids = makeImage(Quorel::IMAGE_TYPE_RGBA8, kWidth, kHeight,
                                                Quorel::RENDER_PASS_OBJECT_ID, 1, 128, 1);
    // The image's first row ends up last: buffers are filled upside down.
    const size_t last = size_t(kHeight - 1) * kWidth;
    const float nearClip = 1.0f / 5.0f; // the near clip over the Z-depth maximum
    std::memcpy(depth.pixels.data() + last * 4, &nearClip, 4);
    std::fill_n(depth.pixels.data() + (last + 1) * 4, 4, 0); // no distance: a miss
    const uint8_t first[4] = {128, 0, 0, 255}, black[4] = {0, 0, 0, 255};
    std::memcpy(ids.pixels.data() + last * 4, first, 4);
    std::memcpy(ids.pixels.data() + (last + 1) * 4, black, 4);
    Quorel::Testing::deliverImages({beauty.record(), depth.record(), ids.record()});

    const std::vector<float> color = Read<float>(m_color);
    for (int y : {0, kHeight - 1}) {
        const float* row = reinterpret_cast<const float*>(beauty.pixels.data()) + size_t(kHeight - 1 - y) * kWidth * 4;
        EXPECT_TRUE(std::equal(row, row + kWidth * 4, color.begin() + size_t(y) * kWidth * 4)) << "row " << y;
    }
    const std::vector<float> depths = Read<float>(m_depth);
    EXPECT_NEAR(depths[0], 0.0f, 1e-6f) << "at the near clip";
    EXPECT_EQ(depths[1], 1.0f) << "a miss is far";
    const std::vector<int32_t> primIds = Read<int32_t>(m_primId);
    EXPECT_EQ(primIds[0], 7) << "the first id of the render";
    EXPECT_EQ(primIds[1], -1) << "black: nothing";
    EXPECT_THAT(Read<int32_t>(m_instanceId), Each(-1));
    EXPECT_THAT(Read<int32_t>(m_elementId), Each(-1));
}

TEST_F(HdQuorelFrame, AnyChangeEndsConvergenceAndStartsARender)
{
    BindViewerBuffers();
    RunFrame();
    Render(1000);
    RunFrame();
    ASSERT_TRUE(IsConverged());

    // The camera syncs unchanged: only the scene-change counter moves.
    Scene().MarkDirty(TestBuiltInScene::Camera(), HdCamera::DirtyParams);
    RunFrame();
    EXPECT_FALSE(IsConverged());
    EXPECT_EQ(Commits(), 2);
    Render(1000);
    RunFrame();
    EXPECT_TRUE(IsConverged());

    // A render setting of the host's.
    m_delegate->SetRenderSetting(QuorelRenderSettingsTokens->subsampling, VtValue(0));
    RunFrame();
    EXPECT_FALSE(IsConverged());
    EXPECT_EQ(Commits(), 3);
}

// Frames that cannot render do nothing at all: no render starts.
TEST_F(HdQuorelFrame, FramesThatCannotRenderDoNothing)
{
    struct Case {
        const char* name;
        SdfPath camera;
        int size;
        bool bindBuffer;
    };
    const Case cases[] = {
        {"buffers of 3 x 3 pixels", TestBuiltInScene::Camera(), 3, true},
        {"no camera", SdfPath(), kWidth, true},
        {"a first binding without a buffer", TestBuiltInScene::Camera(), kWidth, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        m_runner->SetCamera(c.camera);
        if (c.bindBuffer)
            Bind(HdAovTokens->color, HdFormatFloat32Vec4, "color", c.size, c.size);
        else
            m_runner->AddAovBinding(HdAovTokens->color, SdfPath("/buffers/none"));
        RunFrame();
        RunFrame();
        EXPECT_EQ(Commits(), 0);
        EXPECT_FALSE(IsConverged());
    }
}

TEST_F(HdQuorelFrame, TheRendererConvergesOnItsOwnThreads)
{
    Quorel::Testing::setEngineMode(Quorel::Testing::EngineMode::Running);
    BindViewerBuffers();
    RunFrame();
    ExpectTheRenderConvergesOnTheScene();
}

} // namespace
