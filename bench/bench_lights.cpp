// The render update that first builds a scene of n equal sphere lights at
// different places (one light node and one scatter of n matrices), for
// n = 1,000 and 10,000, and the same update of n equal meshes (one mesh node,
// one scatter), timed side by side in every iteration. Counters:
// "largeVsSmall", the 10,000-light update over the 1,000-light one (goal:
// about 10, linear in the count), and "lightsVsMeshes", the 10,000-light
// update over the 10,000-mesh one (goal: at most 2).

#include "QuorelOutputScene/OutputScene.h"
#include "QuorelOutputScene/OutputSceneCamera.h"
#include "QuorelOutputScene/OutputSceneLight.h"
#include "QuorelOutputScene/OutputSceneMesh.h"

#include "Quorel/TestingEngine.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <memory>
#include <vector>

namespace {

const QuorelVec::Vec3<float> kPoints[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
const int kIndices[] = {0, 1, 2};
const int kCounts[] = {3};
const float kTime0 = 0.0f;

std::array<double, 16> Place(size_t i)
{
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, double(i % 100), double(i / 100), 0, 1};
}

// A started scene with a camera, one colour buffer and n equal items of the
// kind `fill` files, not built yet.
struct Scene {
    template <class Fill>
    Scene(size_t n, Fill const& fill) : pixels(64 * 48 * 16)
    {
        scene = std::make_unique<OutputScene>();
        scene->SetCamera(new OutputSceneCamera(scene.get()));
        OutputSceneRenderPass* pass = nullptr;
        scene->AddRenderPass(pass, pixels.data(), 64, 48, OutputSceneBufferFormatFloat32Vec4, "color",
                             Quorel::RENDER_PASS_BEAUTY, Quorel::P_UNKNOWN, Quorel::NT_UNKNOWN, -1);
        for (size_t i = 0; i < n; ++i) fill(*scene, Place(i));
    }

    std::vector<float> pixels;
    std::unique_ptr<OutputScene> scene;
};

void SphereLight(OutputScene& scene, std::array<double, 16> const& place)
{
    auto* light = new OutputSceneSphereLight(&scene); // owned by the light registry
    light->SetTransformation(1, &kTime0, place.data());
    light->Update();
}

void Triangle(OutputScene& scene, std::array<double, 16> const& place)
{
    auto* mesh = new OutputSceneMesh(&scene); // owned by the mesh registry
    mesh->SetDirty();
    mesh->AddVertexPositions(kPoints, 3, 0);
    mesh->AddVertexIndices(kIndices, 3, 0);
    mesh->AddVertexCounts(kCounts, 1, 0);
    mesh->SetTransformation(1, &kTime0, place.data());
    mesh->Update();
}

template <class Fill>
double UpdateSeconds(size_t n, Fill const& fill)
{
    Scene built(n, fill);
    const auto start = std::chrono::steady_clock::now();
    built.scene->RenderUpdate(true);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return seconds;
}

void BM_SphereLightUpdate(benchmark::State& state)
{
    Quorel::Testing::resetEngine();
    Quorel::Testing::setEngineMode(Quorel::Testing::EngineMode::Manual);
    double small = 0, large = 0, meshes = 0;
    for (auto _ : state) {
        small += UpdateSeconds(1000, SphereLight);
        const double seconds = UpdateSeconds(10000, SphereLight);
        large += seconds;
        meshes += UpdateSeconds(10000, Triangle);
        state.SetIterationTime(seconds);
    }
    state.counters["largeVsSmall"] = large / small;
    state.counters["lightsVsMeshes"] = large / meshes;
    state.counters["smallUs"] = small / double(state.iterations()) * 1e6;
    Quorel::Testing::resetEngine();
}
BENCHMARK(BM_SphereLightUpdate)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

BENCHMARK_MAIN();
