// The render-target build of a built target when nothing changed, over a
// scene of 1,000 filed meshes and one of 100,000, timed side by side in
// every iteration. The counter "largeVsSmall" is the ratio of the two build
// times; goal: about 1 (the build costs O(1) in the scene's size).

#include "QuorelOutputScene/OutputScene.h"
#include "QuorelOutputScene/OutputSceneCamera.h"
#include "QuorelOutputScene/OutputSceneMesh.h"

#include "Quorel/ApiProjectManager.h"
#include "Quorel/TestingEngine.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <memory>
#include <vector>

namespace {

template <class Run>
double Seconds(Run&& run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

const int kIndices[] = {0, 1, 2};
const int kCounts[] = {3};
const float kTime0 = 0.0f;

// A started scene with a camera, one colour buffer and `meshes` triangles of
// different shapes (so none is drawn as another's instance), built once.
struct BuiltScene {
    explicit BuiltScene(size_t meshes) : points(meshes * 3), pixels(64 * 48 * 16)
    {
        scene = std::make_unique<OutputScene>();
        scene->SetCamera(new OutputSceneCamera(scene.get()));
        OutputSceneRenderPass* pass = nullptr;
        scene->AddRenderPass(pass, pixels.data(), 64, 48, OutputSceneBufferFormatFloat32Vec4, "color",
                             Quorel::RENDER_PASS_BEAUTY, Quorel::P_UNKNOWN, Quorel::NT_UNKNOWN, -1, pixels.data());
        for (size_t i = 0; i < meshes; ++i) {
            points[3 * i + 1] = {1.0f + float(i), 0, 0};
            points[3 * i + 2] = {0, 1, 0};
            auto* mesh = new OutputSceneMesh(scene.get()); // owned by the mesh registry
            mesh->SetDirty();
            mesh->AddVertexPositions(&points[3 * i], 3, 0);
            mesh->AddVertexIndices(kIndices, 3, 0);
            mesh->AddVertexCounts(kCounts, 1, 0);
            const std::array<double, 16> placed = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, double(i), 0, 0, 1};
            mesh->SetTransformation(1, &kTime0, placed.data());
            mesh->Update();
        }
        scene->RenderUpdate(true);
    }

    Quorel::ApiNode* Build()
    {
        return scene->RenderTarget().BuildRenderTarget(Quorel::ApiProjectManager::rootNodeGraph());
    }

    std::vector<QuorelVec::Vec3<float>> points;
    std::vector<float> pixels;
    std::unique_ptr<OutputScene> scene;
};

void BM_UnchangedBuild(benchmark::State& state)
{
    Quorel::Testing::resetEngine();
    Quorel::Testing::setEngineMode(Quorel::Testing::EngineMode::Manual);
    {
        BuiltScene small(1000), large(100000);
        if (small.scene->meshes.size() != 1000 || large.scene->meshes.size() != 100000)
            state.SkipWithError("the meshes were not collected");
        double smallSeconds = 0, largeSeconds = 0;
        for (auto _ : state) {
            smallSeconds += Seconds([&] { benchmark::DoNotOptimize(small.Build()); });
            const double seconds = Seconds([&] { benchmark::DoNotOptimize(large.Build()); });
            largeSeconds += seconds;
            state.SetIterationTime(seconds);
        }
        state.counters["largeVsSmall"] = largeSeconds / smallSeconds;
        state.counters["smallNs"] = smallSeconds / double(state.iterations()) * 1e9;
    }
    Quorel::Testing::resetEngine();
}
BENCHMARK(BM_UnchangedBuild)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2000);

} // namespace

BENCHMARK_MAIN();
