#pragma once

#include "HydraDelegateTest.h"
#include "WarningRecorder.h"

#include "HydraDelegate/HdQuorelRenderBuffer.h"
#include "QuorelOutputScene/OutputScene.h"
#include "support/HydraTestHost/TestBuiltInScene.h"

#include "Quorel/Testing.h"
#include "Quorel/TestingEngine.h"

#include "pxr/imaging/hd/aov.h"
#include "pxr/imaging/hd/renderBuffer.h"
#include "pxr/imaging/hd/rprim.h"
#include "pxr/base/tf/diagnosticMgr.h"

#include <gmock/gmock.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

/// Frames of our delegate through the test host: the built-in scene, render
/// buffers bound to AOVs, and the stand-in in manual mode rendering when the
/// test says.
class HydraFrameTest : public HydraDelegateTest {
protected:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 48;

    void SetUp() override
    {
        HydraDelegateTest::SetUp();
        Quorel::Testing::clearGraphJournal();
        TestBuiltInScene::Add(Scene());
        m_runner->SetCamera(TestBuiltInScene::Camera());
    }

    /// A render buffer prim `/buffers/<name>` of `format`, bound as `aov`.
    SdfPath Bind(const TfToken& aov, HdFormat format, const std::string& name, int width = kWidth,
                 int height = kHeight)
    {
        const SdfPath id = AddBuffer(name, format, width, height);
        m_runner->AddAovBinding(aov, id);
        return id;
    }
    SdfPath AddBuffer(const std::string& name, HdFormat format, int width = kWidth, int height = kHeight)
    {
        const SdfPath id = SdfPath("/buffers").AppendChild(TfToken(name));
        Scene().AddRenderBuffer(id, HdRenderBufferDescriptor(GfVec3i(width, height, 1), format, false));
        return id;
    }
    /// The viewer's three buffers: "color", "depth" and "primId".
    void BindViewerBuffers()
    {
        m_color = Bind(HdAovTokens->color, HdFormatFloat32Vec4, "color");
        m_depth = Bind(HdAovTokens->depth, HdFormatFloat32, "depth");
        m_primId = Bind(HdAovTokens->primId, HdFormatInt32, "primId");
    }

    void RunFrame() { m_runner->RunFrame(); }
    bool IsConverged() { return m_runner->IsConverged(); }
    /// Lets the stand-in render `samples` samples of the committed scene.
    /// Returns the job's samples per pixel.
    static uint32_t Render(uint32_t samples) { return Quorel::Testing::renderSamples(samples); }

    /// The delegate's statistic `key`; empty when absent.
    VtValue Statistic(const std::string& key) const
    {
        const VtDictionary stats = m_delegate->GetRenderStats();
        const auto found = stats.find(key);
        return found == stats.end() ? VtValue() : found->second;
    }

    HdQuorelRenderBuffer* Buffer(const SdfPath& id)
    {
        return dynamic_cast<HdQuorelRenderBuffer*>(Index().GetBprim(HdPrimTypeTokens->renderBuffer, id));
    }
    template <class T>
    std::vector<T> Read(const SdfPath& id)
    {
        const std::vector<uint8_t> bytes = m_runner->ReadBuffer(id);
        std::vector<T> values(bytes.size() / sizeof(T));
        std::memcpy(values.data(), bytes.data(), values.size() * sizeof(T));
        return values;
    }

    /// Runs frames, as a host does, while the stand-in renders on its own
    /// threads: the render must converge on the built-in scene. A change the
    /// commit gate held back is sent in the first frame after the renderer
    /// finished the one before it.
    void ExpectTheRenderConvergesOnTheScene()
    {
        for (int frame = 0; frame < 4 && !IsConverged(); ++frame) {
            // A safety limit, not a measurement.
            ASSERT_TRUE(Quorel::Testing::waitForRenderState(Quorel::RENDER_STATE_FINISHED, 120));
            RunFrame();
        }
        EXPECT_TRUE(IsConverged());
        ExpectTheSceneIsDrawn();
    }
    /// The ground and every box are hit, and the sky above them is not.
    void ExpectTheSceneIsDrawn()
    {
        const std::vector<int32_t> ids = Read<int32_t>(m_primId);
        EXPECT_THAT(ids, testing::Contains(PrimId(TestBuiltInScene::Ground()))) << "the ground";
        for (const SdfPath& box : TestBuiltInScene::Boxes())
            EXPECT_THAT(ids, testing::Contains(PrimId(box))) << box;
        EXPECT_THAT(ids, testing::Contains(-1)) << "the sky";
        EXPECT_THAT(Read<float>(m_depth), testing::Contains(testing::Lt(1.0f)));
    }
    /// The id the rprim's pixels carry.
    int32_t PrimId(const SdfPath& id) { return Index().GetRprim(id)->GetPrimId(); }

    OutputScene& Output()
    {
        return *static_cast<HdQuorelRenderParam*>(m_delegate->GetRenderParam())->GetOutputScene();
    }

    SdfPath m_color, m_depth, m_primId;
};
