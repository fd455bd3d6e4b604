#pragma once

// The renderer object inside each render delegate: the output scene it drives,
// and the render time and sample counters that the render statistics report.
// The host's AOV bindings are kept here too; until they are, it hands out no
// default AOV descriptors.

#include "pxr/pxr.h"
#include "pxr/imaging/hd/aov.h"
#include "pxr/base/tf/token.h"

#include <atomic>

class OutputScene;

PXR_NAMESPACE_OPEN_SCOPE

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

    /// Seconds since the output scene's last update began.
    double GetRenderTime() const { return _renderTime.load(); }
    void SetRenderTime(double seconds) { _renderTime.store(seconds); }
    /// Samples per pixel the render aims at.
    int GetTotalSamples() const { return _totalSamples.load(); }
    void SetTotalSamples(int samples) { _totalSamples.store(samples); }
    /// Samples per pixel finished so far.
    int GetCompletedSamples() const { return _completedSamples.load(); }
    void SetCompletedSamples(int samples) { _completedSamples.store(samples); }

    /// The descriptor a host should allocate for AOV `name`; Hydra's invalid
    /// descriptor while the renderer names none.
    HdAovDescriptor GetDefaultAovDescriptor(const TfToken& name) const
    {
        (void)name;
        return HdAovDescriptor();
    }

private:
    OutputScene* _outputScene = nullptr;
    std::atomic<double> _renderTime{0.0};
    std::atomic<int> _totalSamples{0};
    std::atomic<int> _completedSamples{0};
};

PXR_NAMESPACE_CLOSE_SCOPE
