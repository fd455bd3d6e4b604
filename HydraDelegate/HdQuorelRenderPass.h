#pragma once

// The render pass: the frame step on the host's render thread. It takes the
// camera, the viewport and the AOV bindings from the host's render pass
// state, takes the render settings in when their version moved, ORs every
// source of change together and hands the frame to the renderer object,
// which updates the output scene and keeps the renderer going.
//
// What counts as a change of the frame: the scene-change counter moved (a
// prim or buffer synced), the camera prim's version or the view moved, the
// viewport or the bindings were rebuilt, the scene's own change flags or
// registries, the render settings, or the aspect ratio. The counter is the
// only thing the sync threads touch; the rest is compared on the render
// thread.

#include "HydraDelegate/HdQuorelRenderer.h"

#include "pxr/pxr.h"
#include "pxr/imaging/hd/renderPass.h"
#include "pxr/base/tf/token.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

class OutputScene;

PXR_NAMESPACE_OPEN_SCOPE

class HdQuorelRenderDelegate;
class VtValue;

/// One per collection the host renders; lives until the host drops it.
class HdQuorelRenderPass final : public HdRenderPass {
public:
    /// Drives `renderer`'s output scene and compares `sceneChangeCounter`
    /// (both the render delegate's) between frames; takes the render
    /// settings in at once.
    HdQuorelRenderPass(HdRenderIndex* index, const HdRprimCollection& collection, HdQuorelRenderer* renderer,
                       std::atomic<int>* sceneChangeCounter);
    /// Lets the output scene finish pending scene exports.
    ~HdQuorelRenderPass() override;

    /// True from the frame in which the render completed, with the final
    /// image in every bound buffer, until the next frame with a change.
    bool IsConverged() const override;

protected:
    /// The frame step. Does nothing without an active output scene, an
    /// output camera of this renderer, bindings whose first buffer is one of
    /// this renderer's, or buffers of at least 4 x 4 pixels. The render tags
    /// are not used.
    void _Execute(const HdRenderPassStateSharedPtr& renderPassState, const TfTokenVector& renderTags) override;
    /// Nothing: the output scene renders every prim the host syncs.
    void _MarkCollectionDirty() override;

private:
    // The settings intake; returns whether anything changed, or the scene's
    // changed flag is up.
    bool _UpdateRenderSettings(HdRenderIndex* index);
    // The steps of the intake on a new settings version.
    bool _TakeRenderSettings(OutputScene& scene);
    bool _TakeRenderTargetSettings(OutputScene& scene);
    bool _TakeExportSettings(OutputScene& scene);
    bool _TakeKernelSettings(OutputScene& scene);
    void _ReadSettingsFiles(OutputScene const& scene);

    // Reads the render setting `key` into `target` when present and of a
    // type the target takes; true when the target changed.
    bool _RenderSetting(const TfToken& key, bool& target) const;
    bool _RenderSetting(const TfToken& key, int& target) const;
    bool _RenderSetting(const TfToken& key, std::string& target) const;
    template <class E, class = std::enable_if_t<std::is_enum_v<E>>>
    bool _RenderSetting(const TfToken& key, E& target) const
    {
        int value = static_cast<int>(target);
        if (!_RenderSetting(key, value))
            return false;
        target = static_cast<E>(value);
        return true;
    }
    // The value of `key`, or empty.
    VtValue _Setting(const TfToken& key) const;
    // Prints every entry of the delegate's render-settings map with its type
    // and value; a debugging aid that nothing calls.
    void _DumpSettings(HdRenderIndex* index) const;

    HdQuorelRenderDelegate* _delegate;
    HdQuorelRenderer* _renderer;
    // "QuorelAOVSettings.txt" and "QuorelGlobalSettings.txt", read at the
    // first intake; null until then.
    std::unique_ptr<HdQuorelSettingKeys> _aovSettings;
    std::unique_ptr<HdQuorelSettingKeys> _globalSettings;
    std::atomic<int>* _sceneChangeCounter;
    int _counterSeen = 0;
    unsigned int _settingsVersionSeen = 0;
    uint64_t _cameraVersionSeen = 0;
    // Set on the render thread, polled by the host on any.
    std::atomic<bool> _converged{false};
};

PXR_NAMESPACE_CLOSE_SCOPE
