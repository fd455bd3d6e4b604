// The render delegate's frame against the test host's minimal render
// delegate, both in the same test host with the same scene (one mesh), the
// same camera and the same three buffers ("color", "depth", "primId"):
//
// - the first SyncAll (the render task, the camera, the buffers and the
//   mesh; setting the scene up is not timed) over a mesh of 1,000 and of
//   1,000,000 triangles at 1920 x 1080. Goals: ours at most 1.5 times the
//   minimal delegate's, and flat in the mesh size while meshes are not
//   translated;
// - an unchanged frame after the render converged, at 640 x 480, 1920 x 1080
//   and 3840 x 2160. Goals: ours at most the minimal delegate's (which fills
//   its buffers every frame) at 1920 x 1080, and flat in the size: no work
//   per pixel on the render thread.
//
// Each measurement keeps its fastest iteration (on a shared machine, the
// least disturbed one); the ratios of this run are printed at the end. The
// renderer stand-in runs in manual mode: no render thread competes with the
// frames, and convergence is reported to the delegate as the renderer would.

#include "HydraDelegate/HdQuorelRenderDelegate.h"
#include "support/HydraTestHost/TestFrameRunner.h"
#include "support/HydraTestHost/TestRenderDelegate.h"

#include "Quorel/TestingEngine.h"

#include "pxr/base/gf/matrix4d.h"
#include "pxr/base/gf/vec3d.h"
#include "pxr/base/gf/vec4f.h"
#include "pxr/imaging/hd/meshTopology.h"
#include "pxr/imaging/hd/tokens.h"
#include "pxr/imaging/pxOsd/tokens.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

PXR_NAMESPACE_USING_DIRECTIVE

namespace {

using Clock = std::chrono::steady_clock;

std::map<std::string, double>& Fastest()
{
    static std::map<std::string, double> times;
    return times;
}

void Record(benchmark::State& state, const std::string& name, double seconds)
{
    state.SetIterationTime(seconds);
    const auto found = Fastest().find(name);
    if (found == Fastest().end() || seconds < found->second)
        Fastest()[name] = seconds;
}

template <class Run>
double Seconds(Run&& run)
{
    const Clock::time_point start = Clock::now();
    run();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

enum class Delegate { Minimal, Ours };

std::unique_ptr<HdRenderDelegate> MakeDelegate(Delegate kind)
{
    if (kind == Delegate::Minimal)
        return std::make_unique<TestRenderDelegate>();
    return std::make_unique<HdQuorelRenderDelegate>();
}

const char* Name(Delegate kind)
{
    return kind == Delegate::Minimal ? "minimal" : "ours";
}

/// A delegate in the test host with a strip of `triangles` triangles, a
/// camera looking at it and the three buffers of `width` x `height`.
struct Frame {
    Frame(Delegate kind, int triangles, int width, int height) : kind(kind), delegate(MakeDelegate(kind))
    {
        runner = std::make_unique<TestFrameRunner>(delegate.get());
        TestSceneDelegate& scene = runner->GetSceneDelegate();
        VtVec3fArray points(size_t(triangles) + 2);
        for (size_t i = 0; i < points.size(); ++i)
            points[i] = GfVec3f(float(i / 2) * 0.01f, float(i % 2), 0.0f);
        VtIntArray counts(size_t(triangles), 3);
        VtIntArray indices(size_t(triangles) * 3);
        for (size_t i = 0; i < size_t(triangles); ++i)
            for (size_t k = 0; k < 3; ++k)
                indices[i * 3 + k] = int(i + k);
        scene.AddMesh(SdfPath("/mesh"),
                      HdMeshTopology(PxOsdOpenSubdivTokens->none, HdTokens->rightHanded, counts, indices), points);

        const SdfPath camera("/camera");
        scene.AddCamera(camera);
        GfMatrix4d transform(1.0);
        transform.SetTranslate(GfVec3d(0.0, 0.5, 10.0));
        scene.SetTransform(camera, transform);
        runner->SetCamera(camera);
        runner->SetViewport(GfVec4d(0, 0, width, height));

        const struct {
            TfToken aov;
            HdFormat format;
            VtValue clear;
        } buffers[] = {{HdAovTokens->color, HdFormatFloat32Vec4, VtValue(GfVec4f(0.0f))},
                       {HdAovTokens->depth, HdFormatFloat32, VtValue(1.0f)},
                       {HdAovTokens->primId, HdFormatInt32, VtValue(-1)}};
        for (const auto& buffer : buffers) {
            const SdfPath id = SdfPath("/buffers").AppendChild(buffer.aov);
            scene.AddRenderBuffer(id, HdRenderBufferDescriptor(GfVec3i(width, height, 1), buffer.format, false));
            runner->AddAovBinding(buffer.aov, id, buffer.clear);
        }
    }
    /// The render index goes before its delegate.
    ~Frame() { runner.reset(); }

    /// Runs frames until the render pass reports convergence, telling our
    /// delegate, as its renderer would, that the render finished. The
    /// minimal delegate has nothing to converge: it fills its buffers in
    /// every frame, so its frames after the first are its unchanged ones.
    bool Converge()
    {
        if (kind == Delegate::Minimal) {
            runner->RunFrame();
            return true;
        }
        for (int frame = 0; frame < 4; ++frame) {
            runner->RunFrame();
            if (runner->IsConverged())
                return true;
            Quorel::RenderResultStatistics statistics;
            statistics.changeLevel = Quorel::Testing::committedChangeLevel();
            statistics.renderState = Quorel::RENDER_STATE_FINISHED;
            statistics.samplesPerPixel = statistics.maxSamplesPerPixel = 128;
            Quorel::Testing::setRenderStatistics(statistics);
        }
        return false;
    }

    Delegate kind;
    std::unique_ptr<HdRenderDelegate> delegate;
    std::unique_ptr<TestFrameRunner> runner;
};

void InManualMode()
{
    Quorel::Testing::resetEngine();
    Quorel::Testing::setEngineMode(Quorel::Testing::EngineMode::Manual);
}

void BM_FirstSyncAll(benchmark::State& state)
{
    InManualMode();
    const auto kind = static_cast<Delegate>(state.range(0));
    const int triangles = int(state.range(1));
    const std::string name = std::string("sync ") + Name(kind) + " " + std::to_string(triangles);
    for (auto _ : state) {
        Frame frame(kind, triangles, 1920, 1080);
        Record(state, name, Seconds([&] { frame.runner->SyncAll(); }));
    }
    Quorel::Testing::resetEngine();
}
BENCHMARK(BM_FirstSyncAll)
    ->ArgsProduct({{int(Delegate::Minimal), int(Delegate::Ours)}, {1000, 1000000}})
    ->UseManualTime()
    ->Iterations(24)
    ->Unit(benchmark::kMillisecond);

void BM_UnchangedConvergedFrame(benchmark::State& state)
{
    InManualMode();
    const auto kind = static_cast<Delegate>(state.range(0));
    const int width = int(state.range(1)), height = int(state.range(2));
    const std::string name = std::string("frame ") + Name(kind) + " " + std::to_string(width);
    {
        Frame frame(kind, 1000, width, height);
        if (!frame.Converge())
            state.SkipWithError("the render did not converge");
        for (auto _ : state) {
            Record(state, name, Seconds([&] { frame.runner->RunFrame(); }));
            if (kind == Delegate::Ours && !frame.runner->IsConverged())
                state.SkipWithError("an unchanged frame ended convergence");
        }
    }
    Quorel::Testing::resetEngine();
}
BENCHMARK(BM_UnchangedConvergedFrame)
    ->Args({int(Delegate::Minimal), 1920, 1080})
    ->Args({int(Delegate::Ours), 640, 480})
    ->Args({int(Delegate::Ours), 1920, 1080})
    ->Args({int(Delegate::Ours), 3840, 2160})
    ->UseManualTime()
    ->Iterations(200)
    ->Unit(benchmark::kMicrosecond);

void PrintRatio(const char* goal, const std::string& a, const std::string& b, double limit)
{
    const auto found = [](const std::string& name) {
        const auto it = Fastest().find(name);
        return it == Fastest().end() ? 0.0 : it->second;
    };
    const double x = found(a), y = found(b);
    if (x <= 0.0 || y <= 0.0)
        return;
    const double ratio = x / y;
    std::printf("%-66s %9.3g  (goal <= %.2f: %s)\n", goal, ratio, limit, ratio <= limit ? "met" : "missed");
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\nRatios of this run:\n");
    PrintRatio("first SyncAll, 1,000,000 triangles: ours / minimal", "sync ours 1000000", "sync minimal 1000000", 1.5);
    PrintRatio("first SyncAll, ours: 1,000,000 / 1,000 triangles (flat)", "sync ours 1000000", "sync ours 1000",
               1.25);
    PrintRatio("unchanged converged frame, 1920 x 1080: ours / minimal", "frame ours 1920", "frame minimal 1920", 1.0);
    PrintRatio("unchanged converged frame, ours: 3840 x 2160 / 640 x 480 (flat)", "frame ours 3840", "frame ours 640",
               1.25);
    benchmark::Shutdown();
    return 0;
}
