#pragma once

#include "HydraDelegate/HdQuorelRenderDelegate.h"
#include "HydraDelegate/HdQuorelRenderParam.h"
#include "support/HydraTestHost/TestFrameRunner.h"
#include "support/HydraTestHost/TestWholeScene.h"
#include "support/PngImage.h"
#include "support/SessionTest.h"
#include "support/TemporaryFolder.h"

#include "Quorel/Testing.h"
#include "Quorel/TestingEngine.h"

#include "pxr/base/gf/vec2f.h"
#include "pxr/base/gf/vec3f.h"
#include "pxr/base/gf/vec4f.h"
#include "pxr/imaging/hd/renderBuffer.h"
#include "pxr/imaging/hd/rprim.h"
#include "pxr/imaging/hd/tokens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <vector>

PXR_NAMESPACE_USING_DIRECTIVE

/// What the bound buffers hold after a frame.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<GfVec4f> color;
    std::vector<float> depth;
    std::vector<int32_t> primId;

    /// The pixels that show prim id `id`.
    std::vector<int> PixelsOf(int32_t id) const
    {
        std::vector<int> pixels;
        for (int i = 0; i < int(primId.size()); ++i)
            if (primId[size_t(i)] == id)
                pixels.push_back(i);
        return pixels;
    }
    /// The mean column and row of the pixels that show `id`.
    GfVec2f Centre(int32_t id) const
    {
        const std::vector<int> pixels = PixelsOf(id);
        GfVec2f sum(0.0f);
        for (int i : pixels)
            sum += GfVec2f(float(i % width), float(i / width));
        return pixels.empty() ? sum : sum / float(pixels.size());
    }
    /// The mean colour of the pixels that show `id`.
    GfVec3f MeanColor(int32_t id) const
    {
        const std::vector<int> pixels = PixelsOf(id);
        GfVec3f sum(0.0f);
        for (int i : pixels)
            sum += GfVec3f(color[size_t(i)][0], color[size_t(i)][1], color[size_t(i)][2]);
        return pixels.empty() ? sum : sum / float(pixels.size());
    }
    std::set<int32_t> Ids() const
    {
        std::set<int32_t> ids(primId.begin(), primId.end());
        ids.erase(-1);
        return ids;
    }
};

/// Our delegate in the test host over the whole scene, its four buffers
/// bound, the stand-in rendering on its own threads; a few samples a frame
/// so that renders converge quickly.
class WholeSceneTest : public SessionTest {
public:
    static constexpr int kWidth = 96;
    static constexpr int kHeight = 72;
    static inline const TfToken kMaxSamples{"quorel:global:maxsamples"};

protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        Quorel::Testing::setEngineMode(Quorel::Testing::EngineMode::Running);
        m_files.WriteFile("blue.png", PngBytes(2, 2, std::vector<uint8_t>{20, 40, 230, 255, 20, 40, 230, 255, 20, 40,
                                                                        230, 255, 20, 40, 230, 255}));
        m_files.WriteFile("smoke.vdb", "volume");
        m_delegate = std::make_unique<HdQuorelRenderDelegate>();
        m_delegate->SetRenderSetting(kMaxSamples, VtValue(4));
        m_delegate->SetRenderSetting(TfToken("quorel:global:subsampling"), VtValue(0));
        m_runner = std::make_unique<TestFrameRunner>(m_delegate.get());
        m_scene.Add(Scene());
        for (const TestWholeScene::Buffer& buffer : TestWholeScene::Buffers()) {
            Scene().AddRenderBuffer(buffer.id,
                                    HdRenderBufferDescriptor(GfVec3i(kWidth, kHeight, 1), buffer.format, false));
            m_runner->AddAovBinding(buffer.aov, buffer.id);
        }
        m_runner->SetCamera(TestWholeScene::camera);
        m_runner->SetViewport(GfVec4d(0, 0, kWidth, kHeight));
    }
    void TearDown() override
    {
        m_runner.reset();
        m_delegate.reset();
        SessionTest::TearDown();
    }

    TestSceneDelegate& Scene() { return m_runner->GetSceneDelegate(); }

    /// Frames, as a host runs them, until the render converged; a change the
    /// commit gate held back goes out in the frame after the renderer
    /// finished the one before.
    void Converge()
    {
        m_runner->RunFrame();
        for (int frame = 0; frame < 8 && !m_runner->IsConverged(); ++frame) {
            // A safety limit, not a measurement.
            ASSERT_TRUE(Quorel::Testing::waitForRenderState(Quorel::RENDER_STATE_FINISHED, 120));
            m_runner->RunFrame();
        }
        ASSERT_TRUE(m_runner->IsConverged());
    }

    template <class T>
    std::vector<T> Read(const SdfPath& id)
    {
        const std::vector<uint8_t> bytes = m_runner->ReadBuffer(id);
        std::vector<T> values(bytes.size() / sizeof(T));
        std::memcpy(values.data(), bytes.data(), values.size() * sizeof(T));
        return values;
    }
    Frame Read()
    {
        Frame frame;
        const auto* buffer = static_cast<HdRenderBuffer*>(
            m_runner->GetRenderIndex().GetBprim(HdPrimTypeTokens->renderBuffer, TestWholeScene::primIdBuffer));
        frame.width = int(buffer->GetWidth());
        frame.height = int(buffer->GetHeight());
        frame.color = Read<GfVec4f>(TestWholeScene::colorBuffer);
        frame.depth = Read<float>(TestWholeScene::depthBuffer);
        frame.primId = Read<int32_t>(TestWholeScene::primIdBuffer);
        return frame;
    }

    /// The Hydra prim id of rprim `path` (what the "primId" AOV holds).
    int32_t Id(const SdfPath& path)
    {
        const HdRprim* rprim = m_runner->GetRenderIndex().GetRprim(path);
        return rprim ? rprim->GetPrimId() : -1;
    }

    /// Mesh nodes in the renderer's graph.
    static size_t MeshNodes()
    {
        const std::vector<const Quorel::ApiNode*> nodes = Quorel::Testing::rootGraphNodes();
        return size_t(std::count_if(nodes.begin(), nodes.end(),
                                    [](const Quorel::ApiNode* node) { return node->type() == Quorel::NT_GEO_MESH; }));
    }

    TemporaryFolder m_files;
    TestWholeScene m_scene{m_files.Path()};
    std::unique_ptr<HdQuorelRenderDelegate> m_delegate;
    std::unique_ptr<TestFrameRunner> m_runner;
};
