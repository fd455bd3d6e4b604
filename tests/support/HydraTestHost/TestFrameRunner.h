#pragma once

// What a viewer does each frame, for tests: one render index over a render
// delegate, a TestSceneDelegate, and a render task that syncs a render pass
// of the render delegate's and executes it with a camera, a viewport and
// AOV bindings. RunFrame syncs and executes through HdEngine; ReadBuffer
// maps a render buffer and copies its texels.

#include "support/HydraTestHost/TestSceneDelegate.h"

#include "pxr/imaging/hd/aov.h"
#include "pxr/imaging/hd/engine.h"
#include "pxr/imaging/hd/renderDelegate.h"
#include "pxr/imaging/hd/renderIndex.h"
#include "pxr/imaging/hd/rprimCollection.h"
#include "pxr/imaging/hd/task.h"

#include <cstdint>
#include <memory>
#include <vector>

PXR_NAMESPACE_OPEN_SCOPE

class HdRenderPass;
class HdRenderPassState;

/// The render task's settings.
struct TestRenderTaskParams {
    HdRprimCollection collection;
    SdfPath camera;
    GfVec4d viewport{0, 0, 1, 1};
    HdRenderPassAovBindingVector aovBindings;
    TfTokenVector renderTags{HdRenderTagTokens->geometry};
};

/// Syncs a render pass over the collection; binds the camera and the
/// buffers in Prepare, when every prim is synced; executes the pass.
class TestRenderTask final : public HdTask {
public:
    TestRenderTask(HdSceneDelegate* delegate, const SdfPath& id);

    /// Takes effect at the next sync (the task is marked dirty).
    void SetParams(const TestRenderTaskParams& params);

    void Sync(HdSceneDelegate* delegate, HdTaskContext* ctx, HdDirtyBits* dirtyBits) override;
    void Prepare(HdTaskContext* ctx, HdRenderIndex* renderIndex) override;
    void Execute(HdTaskContext* ctx) override;
    const TfTokenVector& GetRenderTags() const override;
    /// Whether the render pass has converged.
    bool IsConverged() const;

    const std::shared_ptr<HdRenderPass>& GetRenderPass() const { return _pass; }

private:
    HdRenderIndex* _index;
    TestRenderTaskParams _params;
    std::shared_ptr<HdRenderPass> _pass;
    std::shared_ptr<HdRenderPassState> _state;
};

class TestFrameRunner final {
public:
    /// \p renderDelegate must outlive the runner.
    explicit TestFrameRunner(HdRenderDelegate* renderDelegate);
    ~TestFrameRunner();

    HdRenderIndex& GetRenderIndex() { return *_index; }
    TestSceneDelegate& GetSceneDelegate() { return *_sceneDelegate; }
    TestRenderTask& GetRenderTask();

    /// The render task renders the whole scene (repr "hull") by default.
    void SetCollection(const HdRprimCollection& collection);
    void SetCamera(const SdfPath& cameraId);
    void SetViewport(const GfVec4d& viewport);
    /// Binds AOV \p aovName to render buffer prim \p bufferId.
    void AddAovBinding(const TfToken& aovName, const SdfPath& bufferId, const VtValue& clearValue = VtValue(),
                       const HdAovSettingsMap& aovSettings = HdAovSettingsMap());
    void ClearAovBindings();
    void SetRenderTags(const TfTokenVector& renderTags);

    /// One frame: sync, prepare, commit, execute.
    void RunFrame();
    /// Only the frame's sync: the render task, then every dirty prim.
    void SyncAll();
    /// The texels of render buffer \p bufferId (empty when it has none).
    std::vector<uint8_t> ReadBuffer(const SdfPath& bufferId);
    bool IsConverged();

private:
    void _UpdateParams();

    std::unique_ptr<HdRenderIndex> _index;
    std::unique_ptr<TestSceneDelegate> _sceneDelegate;
    HdEngine _engine;
    SdfPath _taskId;
    TestRenderTaskParams _params;
};

PXR_NAMESPACE_CLOSE_SCOPE
