// The first sync of one hair prim of 100,000 curves of 10 vertices with
// per-vertex widths and colours, timed side by side with a null prim that
// pulls the same values from the same test scene delegate and hashes them
// once (VtValue::GetHash, the topology's ComputeHash). Both call Sync
// directly, without the render index around it. Goals: the counter
// "vsReference" at most 1.5, and "allocatedShare", the bytes the hair's sync
// allocates over the bytes of its arrays, below 0.01.

#include "HydraDelegate/HdQuorelHair.h"
#include "HydraDelegate/HdQuorelRenderDelegate.h"
#include "QuorelOutputScene/OutputScene.h"
#include "Scene/SceneMesh.h"

#include "support/HydraTestHost/TestFrameRunner.h"

#include "Quorel/TestingEngine.h"

#include "pxr/imaging/hd/basisCurvesTopology.h"
#include "pxr/imaging/hd/changeTracker.h"
#include "pxr/imaging/hd/renderIndex.h"
#include "pxr/imaging/hd/tokens.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <string>

namespace {

std::atomic<bool> g_counting{false};
std::atomic<size_t> g_allocated{0};

} // namespace

void* operator new(size_t size)
{
    if (g_counting.load(std::memory_order_relaxed))
        g_allocated.fetch_add(size, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    std::abort(); // a benchmark out of memory has nothing to report
}
// The replaced operator new allocates with malloc, so free is its match.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

PXR_NAMESPACE_USING_DIRECTIVE

namespace {

constexpr size_t kCurves = 100000;
constexpr size_t kVertices = 10;
const SdfPath kHair("/hair");

template <class Run>
double Seconds(Run&& run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct HairScene {
    HairScene() : runner(&renderDelegate), scene(runner.GetSceneDelegate())
    {
        const size_t n = kCurves * kVertices;
        VtVec3fArray points(n), colors(n);
        VtFloatArray widths(n);
        for (size_t i = 0; i < n; ++i) {
            const float f = float(i);
            points[i] = GfVec3f(f, 0.5f * f, float(i % kVertices));
            colors[i] = GfVec3f(f / float(n), 0.5f, 1.0f);
            widths[i] = 0.01f + 0.001f * float(i % kVertices);
        }
        const HdBasisCurvesTopology topology(HdTokens->cubic, HdTokens->bspline, HdTokens->nonperiodic,
                                             VtIntArray(kCurves, int(kVertices)), VtIntArray());
        scene.AddBasisCurves(kHair, topology, points);
        scene.SetPrimvar(kHair, HdTokens->widths, HdInterpolationVertex, VtValue(widths));
        scene.SetPrimvar(kHair, HdTokens->displayColor, HdInterpolationVertex, VtValue(colors),
                         HdPrimvarRoleTokens->color);
        arrayBytes = n * (sizeof(GfVec3f) * 2 + sizeof(float)) + kCurves * sizeof(int);
    }

    OutputScene& Output()
    {
        return *static_cast<HdQuorelRenderParam*>(renderDelegate.GetRenderParam())->GetOutputScene();
    }

    // The hair prim's first sync; returns the positions it lent.
    size_t FirstSync(size_t* allocated)
    {
        size_t lent = 0;
        {
            HdQuorelHair hair(kHair);
            HdDirtyBits bits = hair.GetInitialDirtyBitsMask();
            g_allocated = 0;
            g_counting = true;
            hair.Sync(&scene, renderDelegate.GetRenderParam(), &bits, HdReprTokens->hull);
            g_counting = false;
            *allocated = g_allocated;
            for (SceneItem* item = Output().MeshRegistry()->FirstItem(); item != nullptr; item = item->NextItem())
                if (auto* mesh = dynamic_cast<SceneMesh*>(item))
                    lent += mesh->positions.size();
        }
        Output().PurgeHash();
        return lent;
    }

    // The reference: the same values pulled and hashed once.
    size_t NullSync()
    {
        size_t hash = scene.GetBasisCurvesTopology(kHair).ComputeHash();
        hash ^= std::hash<std::string>()(scene.GetRenderTag(kHair).GetString());
        hash ^= size_t(scene.GetExtent(kHair).GetMin()[0]);
        for (int interpolation = 0; interpolation < HdInterpolationCount; ++interpolation) {
            for (const HdPrimvarDescriptor& primvar :
                 scene.GetPrimvarDescriptors(kHair, HdInterpolation(interpolation))) {
                hash ^= scene.Get(kHair, primvar.name).GetHash();
            }
        }
        return hash;
    }

    HdQuorelRenderDelegate renderDelegate;
    TestFrameRunner runner;
    TestSceneDelegate& scene;
    size_t arrayBytes = 0;
};

void BM_FirstHairSync(benchmark::State& state)
{
    Quorel::Testing::resetEngine();
    Quorel::Testing::setEngineMode(Quorel::Testing::EngineMode::Manual);
    {
        HairScene hair;
        size_t allocated = 0;
        if (hair.FirstSync(&allocated) != kCurves * kVertices)
            state.SkipWithError("the hair did not lend its points");
        double referenceSeconds = 0, syncSeconds = 0;
        size_t mostAllocated = 0;
        for (auto _ : state) {
            referenceSeconds += Seconds([&] { benchmark::DoNotOptimize(hair.NullSync()); });
            const double seconds = Seconds([&] { benchmark::DoNotOptimize(hair.FirstSync(&allocated)); });
            mostAllocated = std::max(mostAllocated, allocated);
            syncSeconds += seconds;
            state.SetIterationTime(seconds);
        }
        state.counters["vsReference"] = syncSeconds / referenceSeconds;
        state.counters["referenceMs"] = referenceSeconds / double(state.iterations()) * 1e3;
        state.counters["allocatedShare"] = double(mostAllocated) / double(hair.arrayBytes);
        state.counters["allocatedBytes"] = double(mostAllocated);
    }
    Quorel::Testing::resetEngine();
}
BENCHMARK(BM_FirstHairSync)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace

BENCHMARK_MAIN();
