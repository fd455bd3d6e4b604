#pragma once

// What every prim of a render delegate is handed in Sync and Finalize: the
// delegate's scene-change counter and its output scene.

#include "pxr/pxr.h"
#include "pxr/imaging/hd/renderDelegate.h"
#include "pxr/base/tf/diagnostic.h"

#include <atomic>

class OutputScene;

PXR_NAMESPACE_OPEN_SCOPE

class HdSceneDelegate;

/// The render delegate's render param. The delegate owns it (and everything
/// it points at) and outlives every prim that receives it.
///
/// Contract with the prims: a prim whose sync changes the scene counts one
/// change (`CountSceneChange`), on whichever sync thread it runs; the render
/// pass compares the counter between frames on the render thread.
class HdQuorelRenderParam final : public HdRenderParam {
public:
    /// Points at the delegate's counter and output scene (either may be set
    /// later: the scene is created after the param).
    HdQuorelRenderParam(std::atomic<int>* sceneChangeCounter, OutputScene* outputScene)
        : _sceneChangeCounter(sceneChangeCounter), _outputScene(outputScene)
    {
    }
    ~HdQuorelRenderParam() override = default;

    /// Adds one to the delegate's scene-change counter (an atomic increment,
    /// safe from any sync thread) and returns the output scene.
    OutputScene* CountSceneChange() const
    {
        if (_sceneChangeCounter != nullptr)
            _sceneChangeCounter->fetch_add(1);
        return _outputScene;
    }

    /// The start of a prim's Sync: verifies that there are a scene delegate
    /// and a render param of ours with an output scene (a failed verify and
    /// null otherwise), then counts one scene change and returns the scene.
    static OutputScene* BeginSync(HdSceneDelegate* sceneDelegate, HdRenderParam* renderParam)
    {
        if (!TF_VERIFY(sceneDelegate != nullptr))
            return nullptr;
        auto* param = static_cast<HdQuorelRenderParam*>(renderParam);
        if (!TF_VERIFY(param != nullptr && param->GetOutputScene() != nullptr))
            return nullptr;
        return param->CountSceneChange();
    }

    std::atomic<int>* GetSceneChangeCounter() const { return _sceneChangeCounter; }
    /// The delegate's output scene, not owned.
    OutputScene* GetOutputScene() const { return _outputScene; }
    /// Set once by the delegate while it starts, before any prim exists.
    void SetOutputScene(OutputScene* outputScene) { _outputScene = outputScene; }

private:
    std::atomic<int>* const _sceneChangeCounter;
    OutputScene* _outputScene;
};

PXR_NAMESPACE_CLOSE_SCOPE
