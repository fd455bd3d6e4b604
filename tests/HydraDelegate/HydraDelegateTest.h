#pragma once

#include "HydraDelegate/HdQuorelRenderDelegate.h"

#include "support/HydraTestHost/TestFrameRunner.h"
#include "support/SessionTest.h"

#include "pxr/imaging/hd/renderIndex.h"
#include "pxr/imaging/hd/task.h"
#include "pxr/imaging/hd/tokens.h"

#include <memory>

PXR_NAMESPACE_USING_DIRECTIVE

/// A render delegate of ours in the test host's render index, with the
/// renderer stand-in in manual mode. `SyncPrims` syncs what the scene
/// delegate marked dirty, as a frame's sync does before any task runs.
class HydraDelegateTest : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        m_delegate = std::make_unique<HdQuorelRenderDelegate>();
        m_runner = std::make_unique<TestFrameRunner>(m_delegate.get());
    }
    void TearDown() override
    {
        m_runner.reset();
        m_delegate.reset();
        SessionTest::TearDown();
    }

    TestSceneDelegate& Scene() { return m_runner->GetSceneDelegate(); }
    HdRenderIndex& Index() { return m_runner->GetRenderIndex(); }

    void SyncPrims()
    {
        HdTaskSharedPtrVector noTasks;
        HdTaskContext context;
        Index().SyncAll(&noTasks, &context);
    }

    /// The delegate's count of scene changes so far.
    int SceneChanges() const
    {
        return static_cast<HdQuorelRenderParam*>(m_delegate->GetRenderParam())->GetSceneChangeCounter()->load();
    }

    std::unique_ptr<HdQuorelRenderDelegate> m_delegate;
    std::unique_ptr<TestFrameRunner> m_runner;
};
