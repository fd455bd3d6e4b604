// Material prims through the host's sync: the first SyncAll of 1,000 and of
// 10,000 materials (each a preview surface fed by two textures of its own,
// no geometry), then re-syncing one of them unchanged among all the others.
// Goals, printed as counters of the "Ratio" benchmarks: the first sync's
// cost per material within 2x between the two counts ("perMaterial10kVs1k"
// at most 2), and the re-sync flat in the number of materials
// ("resync10kVs1k" near 1; the prim's own Sync, without the host's walk
// over every prim).

#include "HydraDelegate/HdQuorelRenderDelegate.h"

#include "support/HydraTestHost/TestFrameRunner.h"

#include "Quorel/TestingEngine.h"

#include "pxr/imaging/hd/material.h"
#include "pxr/imaging/hd/renderIndex.h"
#include "pxr/imaging/hd/tokens.h"
#include "pxr/base/gf/vec3f.h"
#include "pxr/usd/sdf/assetPath.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>

PXR_NAMESPACE_USING_DIRECTIVE

namespace {

template <class Run>
double Seconds(Run&& run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A preview surface whose diffuse colour and roughness read textures of
// material `i`'s own files.
HdMaterialNetworkMap TexturedSurface(int i)
{
    const std::string root = "/Looks/M" + std::to_string(i);
    const SdfPath surface(root + "/Surface"), colour(root + "/Colour"), rough(root + "/Rough");
    const std::string file = "textures/m" + std::to_string(i);
    HdMaterialNetworkMap map;
    HdMaterialNetwork& network = map.map[HdMaterialTerminalTokens->surface];
    network.nodes = {
        {colour, TfToken("UsdUVTexture"), {{TfToken("file"), VtValue(SdfAssetPath(file + "_colour.png"))}}},
        {rough, TfToken("UsdUVTexture"), {{TfToken("file"), VtValue(SdfAssetPath(file + "_rough.exr"))}}},
        {surface, TfToken("UsdPreviewSurface"), {{TfToken("metallic"), VtValue(0.5f)}}},
    };
    network.relationships = {{colour, TfToken("rgb"), surface, TfToken("diffuseColor")},
                             {rough, TfToken("r"), surface, TfToken("roughness")}};
    return map;
}

SdfPath MaterialId(int i)
{
    return SdfPath("/Looks/M" + std::to_string(i));
}

// A delegate of ours under the test host with `count` materials added.
struct MaterialScene {
    explicit MaterialScene(int count) : runner(&renderDelegate)
    {
        for (int i = 0; i < count; ++i)
            runner.GetSceneDelegate().AddMaterial(MaterialId(i), VtValue(TexturedSurface(i)));
    }

    void SyncAll()
    {
        HdTaskSharedPtrVector noTasks;
        HdTaskContext context;
        runner.GetRenderIndex().SyncAll(&noTasks, &context);
    }

    HdQuorelRenderDelegate renderDelegate;
    TestFrameRunner runner;
};

struct Engine {
    Engine()
    {
        Quorel::Testing::resetEngine();
        Quorel::Testing::setEngineMode(Quorel::Testing::EngineMode::Manual);
    }
    ~Engine() { Quorel::Testing::resetEngine(); }
};

// Seconds per material of the first sync, and per re-sync, by count.
std::map<int, double> firstPerMaterial;
std::map<int, double> resync;

void BM_FirstSyncAll(benchmark::State& state)
{
    const Engine engine;
    const int count = int(state.range(0));
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<MaterialScene>(count);
        state.ResumeTiming();
        const double seconds = Seconds([&] { scene->SyncAll(); });
        state.SetIterationTime(seconds);
        total += seconds;
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    firstPerMaterial[count] = total / double(state.iterations()) / count;
    state.counters["usPerMaterial"] = firstPerMaterial[count] * 1e6;
}
BENCHMARK(BM_FirstSyncAll)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The dirty prim's own Sync, as the host's SyncAll calls it: the host's
// walk over every prim's dirty bits is left out (it is the host's and grows
// with the count; BM_ResyncOneThroughTheHost shows it).
void BM_ResyncOneUnchanged(benchmark::State& state)
{
    const Engine engine;
    const int count = int(state.range(0));
    MaterialScene scene(count);
    scene.SyncAll();
    HdSprim* prim = scene.runner.GetRenderIndex().GetSprim(HdPrimTypeTokens->material, MaterialId(count / 2));
    HdRenderParam* param = scene.renderDelegate.GetRenderParam();
    double total = 0;
    for (auto _ : state) {
        HdDirtyBits bits = HdMaterial::DirtyResource;
        const double seconds = Seconds([&] { prim->Sync(&scene.runner.GetSceneDelegate(), param, &bits); });
        state.SetIterationTime(seconds);
        total += seconds;
    }
    resync[count] = total / double(state.iterations());
}
BENCHMARK(BM_ResyncOneUnchanged)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond)
    ->Iterations(2000);

void BM_ResyncOneThroughTheHost(benchmark::State& state)
{
    const Engine engine;
    const int count = int(state.range(0));
    MaterialScene scene(count);
    scene.SyncAll();
    const SdfPath one = MaterialId(count / 2);
    for (auto _ : state) {
        scene.runner.GetSceneDelegate().MarkDirty(one, HdMaterial::DirtyResource);
        state.SetIterationTime(Seconds([&] { scene.SyncAll(); }));
    }
}
BENCHMARK(BM_ResyncOneThroughTheHost)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond)
    ->Iterations(2000);

void BM_Ratio(benchmark::State& state)
{
    for (auto _ : state) {
    }
    if (firstPerMaterial.count(1000) && firstPerMaterial.count(10000))
        state.counters["perMaterial10kVs1k"] = firstPerMaterial[10000] / firstPerMaterial[1000];
    if (resync.count(1000) && resync.count(10000))
        state.counters["resync10kVs1k"] = resync[10000] / resync[1000];
}
BENCHMARK(BM_Ratio)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
