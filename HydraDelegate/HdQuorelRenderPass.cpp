/*
 * Turns the host's render pass state into one step of the output scene. A frame first passes a row
 * of guards, then hands over camera, matrices, viewport and bindings, publishes progress figures
 * to the renderer, and folds all changes into one flag for UpdateScene. The constructor takes the
 * settings in first, so the AOV keys loaded there are at hand when bindings are set.
 */
#include "HydraDelegate/HdQuorelRenderPass.h"

#include "HydraDelegate/HdQuorelCamera.h"
#include "HydraDelegate/HdQuorelRenderBuffer.h"
#include "HydraDelegate/HdQuorelRenderDelegate.h"
#include "QuorelOutputScene/OutputScene.h"
#include "QuorelOutputScene/OutputSceneCamera.h"
#include "Scene/SceneMatrix.h"

#include "pxr/imaging/hd/renderIndex.h"
#include "pxr/imaging/hd/renderPassState.h"

PXR_NAMESPACE_OPEN_SCOPE

namespace {

SceneMatrix ToSceneMatrix(const GfMatrix4d& matrix)
{
    // Both row-major with the translation in the last row.
    SceneMatrix out;
    out.Set(matrix.GetArray(), false);
    return out;
}

} // namespace

HdQuorelRenderPass::HdQuorelRenderPass(HdRenderIndex* index, const HdRprimCollection& collection,
                                       HdQuorelRenderer* renderer, std::atomic<int>* sceneChangeCounter)
    : HdRenderPass(index, collection),
      _delegate(dynamic_cast<HdQuorelRenderDelegate*>(index->GetRenderDelegate())),
      _renderer(renderer),
      _sceneChangeCounter(sceneChangeCounter)
{
    _UpdateRenderSettings(index);
}

HdQuorelRenderPass::~HdQuorelRenderPass()
{
    if (_renderer != nullptr)
        _renderer->TerminateScene();
}

bool HdQuorelRenderPass::IsConverged() const
{
    return _converged.load();
}

void HdQuorelRenderPass::_MarkCollectionDirty() {}

void HdQuorelRenderPass::_Execute(const HdRenderPassStateSharedPtr& renderPassState, const TfTokenVector&)
{
    OutputScene* scene = _renderer != nullptr ? _renderer->GetOutputScene() : nullptr;
    // This and the guards below return before any seen value is stored, so a counter or camera
    // version that moves during a skipped frame is still noticed by the next full one.
    if (scene == nullptr || !scene->renderingActive.load())
        return;
    const auto* camera = dynamic_cast<const HdQuorelCamera*>(renderPassState->GetCamera());
    OutputSceneCamera* sceneCamera = camera != nullptr ? camera->SceneCamera() : nullptr;
    if (sceneCamera == nullptr)
        return;
    const HdRenderPassAovBindingVector& bindings = renderPassState->GetAovBindings();
    if (bindings.empty())
        return;
    const auto* first = dynamic_cast<const HdQuorelRenderBuffer*>(bindings.front().renderBuffer);
    if (first == nullptr)
        return;
    const unsigned int width = first->GetWidth();
    const unsigned int height = first->GetHeight();
    if (width < 4 || height < 4)
        return;
    unsigned int requestedWidth = 0, requestedHeight = 0;
    first->GetRequestedSize(requestedWidth, requestedHeight);
    // Cast before dividing: 1920 by 1080 gives about 1.78, where integer division would give 1. A
    // zero height gives 0.
    const float aspect = requestedHeight != 0 ? float(requestedWidth) / float(requestedHeight) : 0.0f;

    // Camera: another camera item, a new prim version, a moved view.
    bool viewChanged = scene->SetCamera(sceneCamera) || camera->Version() != _cameraVersionSeen;
    _cameraVersionSeen = camera->Version();
    if (sceneCamera->SetView(ToSceneMatrix(renderPassState->GetWorldToViewMatrix()))) {
        sceneCamera->SetDirty();
        viewChanged = true;
    }
    if (sceneCamera->SetProjection(ToSceneMatrix(renderPassState->GetProjectionMatrix()))) {
        sceneCamera->SetDirty();
        viewChanged = true;
    }
    // The |= operator evaluates its right side even when the flag is already true, so viewport and
    // bindings are both handed over in every full frame.
    viewChanged |= _renderer->SetViewport(width, height, aspect);
    viewChanged |= _renderer->SetAovBindings(bindings, _aovSettings.get());

    _renderer->SetRenderTime(scene->RenderTime() - scene->renderTime);
    const bool completed = scene->RenderCompleted();
    const int beautySamples = scene->BeautySamples();
    _renderer->SetTotalSamples(beautySamples);
    // A completed render reports its full count, so one that ends with 480 of 500 samples still
    // shows 500.
    _renderer->SetCompletedSamples(completed ? beautySamples : scene->CurrentSamples());
    if (completed) {
        // Buffers are marked before the flag goes up, so a thread polling IsConverged doesn't see
        // it turn true ahead of them.
        _renderer->MarkAovBuffersConverged();
        _converged.store(true);
    }

    // Loaded once, and that copy is stored: if it reads 7 and a prim raises the counter to 8
    // afterwards, the next frame sees 8 against 7 and counts a change.
    const int counter = _sceneChangeCounter != nullptr ? _sceneChangeCounter->load() : 0;
    bool changed = viewChanged;
    if (counter != _counterSeen) {
        _counterSeen = counter;
        changed = true;
    }
    // Each term runs whatever the others say: the intake and the aspect
    // ratio must be taken in every frame.
    changed |= scene->CheckUpdate();
    changed |= _UpdateRenderSettings(GetRenderIndex());
    changed |= sceneCamera->SetTargetAspectRatio(_renderer->ViewportAspectRatio());
    if (changed)
        _converged.store(false);
    _renderer->UpdateScene(changed);
}

PXR_NAMESPACE_CLOSE_SCOPE
