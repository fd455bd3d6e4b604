#pragma once

// The renderer object inside each render delegate: the host's AOV bindings
// and the render passes of the output scene that serve them, the viewport,
// and the render time and sample counters that the render statistics report.
//
// Each binding becomes a pass buffer of the output scene that points straight
// into the bound render buffer's memory, keyed by the render buffer's
// address. The bindings are rebuilt only when the host's bindings, the
// viewport or a bound buffer's allocation changed; a rebuild drops every pass
// of the output scene and makes them again, in binding order.

#include "pxr/pxr.h"
#include "pxr/imaging/hd/aov.h"
#include "pxr/base/tf/token.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class OutputScene;

PXR_NAMESPACE_OPEN_SCOPE

class HdQuorelRenderBuffer;

/// Pairs of a settings file that maps host keys to node-setting keys: the
/// key as the host names it (an AOV setting, a render setting) and the
/// colon-separated node-setting key that receives its value.
using HdQuorelSettingKeys = std::vector<std::pair<TfToken, std::string>>;

/// One per render delegate, by value. The render pass uses it on the host's
/// render thread; the statistics read its counters from any host thread, so
/// those are atomics.
class HdQuorelRenderer final {
public:
    HdQuorelRenderer() = default;
    HdQuorelRenderer(const HdQuorelRenderer&) = delete;
    HdQuorelRenderer& operator=(const HdQuorelRenderer&) = delete;

    /// The delegate's output scene: set by the delegate when it starts,
    /// cleared before the scene is deleted. Not owned.
    OutputScene* GetOutputScene() const { return _outputScene; }
    void SetOutputScene(OutputScene* outputScene) { _outputScene = outputScene; }

    /// Stores the render buffers' size and the requested aspect ratio. True
    /// when they changed, and until the next rebuild of the bindings.
    bool SetViewport(unsigned int width, unsigned int height, float aspect);
    float ViewportAspectRatio() const { return _aspect; }

    /// Takes the host's bindings: when they, the viewport or the allocation
    /// of a bound buffer changed, rebuilds the output scene's passes (buffers
    /// bound before forget their pass first). `settings` maps AOV settings to
    /// the node settings of their pass (may be null). Returns whether the
    /// bindings still await validation: true from a rebuild until the next
    /// `MarkAovBuffersUnconverged`.
    bool SetAovBindings(const HdRenderPassAovBindingVector& bindings, const HdQuorelSettingKeys* settings);
    /// Binds one buffer as AOV `name`: creates or joins the pass of the
    /// renderer's pass of that name and applies the binding's AOV settings
    /// to a new pass. False when nothing was bound (no or foreign buffer,
    /// unsupported format, unknown AOV; the buffer of an unknown AOV counts
    /// as converged).
    bool SetAovBinding(const HdRenderPassAovBinding& binding, const HdParsedAovToken& name,
                       const HdQuorelSettingKeys* settings);
    bool AovBindingsNeedValidation() const { return _needsValidation; }

    /// Validates the bindings once per rebuild (warning about each problem)
    /// and marks the bound buffers unconverged when they are valid, converged
    /// when not. Returns the validation's result.
    bool MarkAovBuffersUnconverged();
    /// Marks every bound buffer converged: the render has completed.
    void MarkAovBuffersConverged();

    /// The descriptor a host should allocate for AOV `name`; Hydra's invalid
    /// descriptor for "elementId" and names the renderer does not know.
    HdAovDescriptor GetDefaultAovDescriptor(const TfToken& name) const;

    /// Seconds since the output scene's last update began.
    double GetRenderTime() const { return _renderTime.load(); }
    void SetRenderTime(double seconds) { _renderTime.store(seconds); }
    /// Samples per pixel the render aims at.
    int GetTotalSamples() const { return _totalSamples.load(); }
    void SetTotalSamples(int samples) { _totalSamples.store(samples); }
    /// Samples per pixel finished so far.
    int GetCompletedSamples() const { return _completedSamples.load(); }
    void SetCompletedSamples(int samples) { _completedSamples.store(samples); }

    /// The frame's update: on `changed` the bound buffers are marked
    /// unconverged (after validation); the output scene then rebuilds what
    /// changed and keeps its render going.
    void UpdateScene(bool changed);
    /// Lets the output scene finish pending scene exports.
    void TerminateScene();

private:
    // Whether the bindings need no rebuild: the same host bindings over the
    // same allocations, and no viewport change since the last rebuild.
    bool _BindingsCurrent(const HdRenderPassAovBindingVector& bindings) const;
    bool _ValidateAovBindings();
    static VtValue _GetAOVSetting(const HdRenderPassAovBinding& binding, const TfToken& key);
    // Prints the binding's AOV name and each of its AOV settings with type
    // and value; a debugging aid that nothing calls.
    static void _DumpAOVSettings(const HdRenderPassAovBinding& binding);

    HdRenderPassAovBindingVector _bindings;
    std::vector<HdParsedAovToken> _parsedNames;
    // Per binding: its buffer's allocation count at the rebuild.
    std::vector<uint64_t> _allocations;
    // The buffers the last rebuild gave a pass.
    std::vector<HdQuorelRenderBuffer*> _passBuffers;
    bool _viewportChanged = false;
    bool _needsValidation = false;
    bool _bindingsValid = false;
    unsigned int _viewportWidth = 0;
    unsigned int _viewportHeight = 0;
    float _aspect = 0.0f;
    OutputScene* _outputScene = nullptr;
    std::atomic<double> _renderTime{0.0};
    std::atomic<int> _totalSamples{0};
    std::atomic<int> _completedSamples{0};
};

PXR_NAMESPACE_CLOSE_SCOPE
