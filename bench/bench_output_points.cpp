// Points through the render update, at 10,000 and 100,000 of each, timed
// side by side in every iteration:
// - BM_PointsBuild: a points item of that many coloured points rebuilt (one
//   sphere scattered per point, the colours in one image);
// - BM_PointsPlacement: one point placed at that many instances, every
//   instance moved before each update.
// The counter "perItemLargeVsSmall" is the time per point (per instance) at
// 100,000 over the time at 10,000; goal: about 1 (linear in the count).

#include "QuorelOutputScene/OutputScene.h"
#include "QuorelOutputScene/OutputSceneCamera.h"
#include "QuorelOutputScene/OutputSceneParticles.h"

#include "Quorel/TestingEngine.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <memory>
#include <vector>

namespace {

using Vec3 = QuorelVec::Vec3<float>;

template <class Run>
double Seconds(Run&& run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

const float kTime0 = 0.0f;

/// A started scene with a camera, one colour buffer and one points item of
/// `points` coloured points placed at `instances` instances, built once.
struct PointsScene {
    PointsScene(size_t points, size_t instances) : positions(points), colors(points), pixels(64 * 48 * 4)
    {
        for (size_t i = 0; i < points; ++i) {
            positions[i] = Vec3(float(i % 1000), float(i / 1000), 0);
            colors[i] = Vec3(float(i % 7) / 7.0f, 0.5f, 1.0f);
        }
        scene = std::make_unique<OutputScene>();
        scene->SetCamera(new OutputSceneCamera(scene.get()));
        OutputSceneRenderPass* pass = nullptr;
        scene->AddRenderPass(pass, pixels.data(), 64, 48, OutputSceneBufferFormatFloat32Vec4, "color",
                             Quorel::RENDER_PASS_BEAUTY, Quorel::P_UNKNOWN, Quorel::NT_UNKNOWN, -1, pixels.data());
        item = new OutputSceneParticles(scene.get()); // owned by the particles registry
        item->SetPrimId(1);
        Refill();
        if (instances > 1) {
            item->SetNumInstances(static_cast<unsigned long>(instances));
            Move(0.0);
        }
        scene->RenderUpdate(true);
    }

    /// Hands the point arrays over again, as the points prim does on sync.
    void Refill()
    {
        item->SetDirty();
        item->AddParticlePositions(static_cast<unsigned long>(positions.size()), positions.data(), nullptr, 1);
        item->AddParticleColors(static_cast<unsigned long>(colors.size()), colors.data());
        item->Update();
    }

    /// Moves every instance to a row shifted by `offset`.
    void Move(double offset)
    {
        for (unsigned long k = 0; k < item->NumInstances(); ++k) {
            const std::array<double, 16> m = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, double(k), offset, 0, 1};
            double const* samples[] = {m.data()};
            item->SetInstanceTransformation(k, 1, &kTime0, samples);
        }
    }

    std::vector<Vec3> positions;
    std::vector<Vec3> colors;
    std::vector<float> pixels;
    std::unique_ptr<OutputScene> scene;
    OutputSceneParticles* item = nullptr;
};

/// Runs `prepare` untimed, then times the render update, on a scene of
/// 10,000 and one of 100,000 items in each iteration (only the large one as
/// the iteration's time), and reports the per-item ratio.
template <class Make, class Prepare>
void SideBySide(benchmark::State& state, Make&& make, Prepare&& prepare)
{
    Quorel::Testing::resetEngine();
    Quorel::Testing::setEngineMode(Quorel::Testing::EngineMode::Manual);
    {
        PointsScene small = make(10000), large = make(100000);
        double smallSeconds = 0, largeSeconds = 0;
        int round = 0;
        for (auto _ : state) {
            ++round;
            prepare(small, round);
            smallSeconds += Seconds([&] { small.scene->RenderUpdate(true); });
            prepare(large, round);
            const double seconds = Seconds([&] { large.scene->RenderUpdate(true); });
            largeSeconds += seconds;
            state.SetIterationTime(seconds);
        }
        state.counters["perItemLargeVsSmall"] = (largeSeconds / 100000.0) / (smallSeconds / 10000.0);
        state.counters["smallUs"] = smallSeconds / double(state.iterations()) * 1e6;
    }
    Quorel::Testing::resetEngine();
}

void BM_PointsBuild(benchmark::State& state)
{
    SideBySide(
        state, [](size_t n) { return PointsScene(n, 1); },
        [](PointsScene& s, int) { s.Refill(); });
}
BENCHMARK(BM_PointsBuild)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_PointsPlacement(benchmark::State& state)
{
    SideBySide(
        state, [](size_t n) { return PointsScene(1, n); },
        [](PointsScene& s, int round) { s.Move(double(round)); });
}
BENCHMARK(BM_PointsPlacement)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

BENCHMARK_MAIN();
