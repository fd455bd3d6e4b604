/*
 * Drives one HdRenderIndex, holding a single render task, the way an application's frame loop
 * would. The runner keeps its own copy of the task's parameters; each setter edits that copy and
 * sends it whole to the task. In a frame the task's Sync creates or updates the render pass,
 * Prepare turns the camera and buffer paths into prims, and Execute runs the pass. ReadBuffer
 * copies the result out afterwards.
 */
#include "support/HydraTestHost/TestFrameRunner.h"

#include "pxr/imaging/hd/camera.h"
#include "pxr/imaging/hd/renderBuffer.h"
#include "pxr/imaging/hd/renderPass.h"
#include "pxr/imaging/hd/renderPassState.h"
#include "pxr/imaging/hd/tokens.h"

#include <cstring>

PXR_NAMESPACE_OPEN_SCOPE

// -- TestRenderTask ----------------------------------------------------------------

TestRenderTask::TestRenderTask(HdSceneDelegate* delegate, const SdfPath& id)
    : HdTask(id), _index(&delegate->GetRenderIndex())
{
}

void TestRenderTask::SetParams(const TestRenderTaskParams& params)
{
    _params = params;
    _index->GetChangeTracker().MarkTaskDirty(GetId(), HdChangeTracker::DirtyParams);
}

void TestRenderTask::Sync(HdSceneDelegate*, HdTaskContext*, HdDirtyBits* dirtyBits)
{
    HdRenderDelegate* renderDelegate = _index->GetRenderDelegate();
    // Pass and state are created once and kept, so a later change of collection reaches the same
    // pass.
    if (!_pass) {
        _pass = renderDelegate->CreateRenderPass(_index, _params.collection);
        _state = renderDelegate->CreateRenderPassState();
    }
    // The collection has to be set before the pass syncs: HdRenderPass::Sync enqueues it with the
    // index, which decides the rprims to sync.
    _pass->SetRprimCollection(_params.collection);
    _pass->Sync();
    *dirtyBits = HdChangeTracker::Clean;
}

void TestRenderTask::Prepare(HdTaskContext*, HdRenderIndex* renderIndex)
{
    if (!_state) {
        return;
    }
    // Looked up by path each frame, so a camera prim that was removed and added again is found;
    // the cast gives null where the path names no camera.
    _state->SetCamera(dynamic_cast<const HdCamera*>(renderIndex->GetSprim(HdPrimTypeTokens->camera, _params.camera)));
    _state->SetViewport(_params.viewport);
    // Buffers are resolved in a copy. `_params` keeps only what the caller set, so a pointer found
    // here is not reused in a later frame.
    HdRenderPassAovBindingVector bindings = _params.aovBindings;
    for (HdRenderPassAovBinding& binding : bindings) {
        if (!binding.renderBuffer) {
            binding.renderBuffer = dynamic_cast<HdRenderBuffer*>(
                renderIndex->GetBprim(HdPrimTypeTokens->renderBuffer, binding.renderBufferId));
        }
    }
    _state->SetAovBindings(bindings);
    _state->Prepare(renderIndex->GetResourceRegistry());
}

void TestRenderTask::Execute(HdTaskContext*)
{
    if (_pass) {
        _pass->Execute(_state, GetRenderTags());
    }
}

const TfTokenVector& TestRenderTask::GetRenderTags() const
{
    return _params.renderTags;
}

bool TestRenderTask::IsConverged() const
{
    // Before the first Sync there is no pass and the answer is true, so a loop waiting for
    // convergence must run a frame before it asks.
    return _pass ? _pass->IsConverged() : true;
}

// -- TestFrameRunner -------------------------------------------------------------

TestFrameRunner::TestFrameRunner(HdRenderDelegate* renderDelegate)
    : _index(HdRenderIndex::New(renderDelegate, HdDriverVector())), _taskId("/renderTask")
{
    // The order matters: the scene delegate needs the index, the task needs the scene delegate,
    // and _UpdateParams dereferences the task it finds by id.
    _sceneDelegate = std::make_unique<TestSceneDelegate>(_index.get(), SdfPath::AbsoluteRootPath());
    _index->InsertTask<TestRenderTask>(_sceneDelegate.get(), _taskId);
    _params.collection = HdRprimCollection(HdTokens->geometry, HdReprSelector(HdReprTokens->hull));
    _UpdateParams();
}

// Default member destruction would run the other way round, as _sceneDelegate is declared after
// _index.
TestFrameRunner::~TestFrameRunner()
{
    // The prims go before the scene delegate they were made from.
    _index.reset();
    _sceneDelegate.reset();
}

TestRenderTask& TestFrameRunner::GetRenderTask()
{
    // The static cast holds because the constructor inserted a TestRenderTask under this id.
    return *std::static_pointer_cast<TestRenderTask>(_index->GetTask(_taskId));
}

void TestFrameRunner::_UpdateParams()
{
    GetRenderTask().SetParams(_params);
}

void TestFrameRunner::SetCollection(const HdRprimCollection& collection)
{
    _params.collection = collection;
    _UpdateParams();
}

void TestFrameRunner::SetCamera(const SdfPath& cameraId)
{
    _params.camera = cameraId;
    _UpdateParams();
}

void TestFrameRunner::SetViewport(const GfVec4d& viewport)
{
    _params.viewport = viewport;
    _UpdateParams();
}

void TestFrameRunner::AddAovBinding(const TfToken& aovName, const SdfPath& bufferId, const VtValue& clearValue,
                                    const HdAovSettingsMap& aovSettings)
{
    // The binding's buffer pointer stays null; Prepare fills it in from the id. Calls accumulate
    // until ClearAovBindings.
    HdRenderPassAovBinding binding;
    binding.aovName = aovName;
    binding.renderBufferId = bufferId;
    binding.clearValue = clearValue;
    binding.aovSettings = aovSettings;
    _params.aovBindings.push_back(binding);
    _UpdateParams();
}

void TestFrameRunner::ClearAovBindings()
{
    _params.aovBindings.clear();
    _UpdateParams();
}

void TestFrameRunner::SetRenderTags(const TfTokenVector& renderTags)
{
    _params.renderTags = renderTags;
    _UpdateParams();
}

void TestFrameRunner::RunFrame()
{
    HdTaskSharedPtrVector tasks = {_index->GetTask(_taskId)};
    _engine.Execute(_index.get(), &tasks);
}

void TestFrameRunner::SyncAll()
{
    HdTaskSharedPtrVector tasks = {_index->GetTask(_taskId)};
    // A throwaway context, separate from the engine's. Prepare does not run here, so a new camera
    // or binding reaches the pass state only with RunFrame.
    HdTaskContext context;
    _index->SyncAll(&tasks, &context);
}

std::vector<uint8_t> TestFrameRunner::ReadBuffer(const SdfPath& bufferId)
{
    auto* buffer = dynamic_cast<HdRenderBuffer*>(_index->GetBprim(HdPrimTypeTokens->renderBuffer, bufferId));
    if (!buffer) {
        return {};
    }
    buffer->Resolve();
    // Widening the first factor makes the whole product size_t: 640 x 480 x 1 texels of 4 bytes
    // are 1228800 bytes.
    const size_t size = size_t(buffer->GetWidth()) * buffer->GetHeight() * buffer->GetDepth()
        * HdDataSizeOfFormat(buffer->GetFormat());
    std::vector<uint8_t> texels(size);
    const void* data = buffer->Map();
    if (data && size) {
        std::memcpy(texels.data(), data, size);
    }
    // Unmap pairs with Map even when Map returned null.
    buffer->Unmap();
    return data ? texels : std::vector<uint8_t>();
}

bool TestFrameRunner::IsConverged()
{
    return GetRenderTask().IsConverged();
}

PXR_NAMESPACE_CLOSE_SCOPE
