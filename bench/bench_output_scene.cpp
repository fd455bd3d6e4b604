// The output scene's per-frame and per-batch costs, as ratios within one run:
//   - a batch of 8 delivered images against a plain loop that takes one mutex,
//     reads the clock and indexes a vector by each image's pass id (goal: at
//     most 1.5x);
//   - the same batch with 100 bound passes against 2 (goal: within 20%);
//   - a render update that the commit gate stops against an uncontended
//     std::mutex lock and unlock (goal: at most 2x); the two SDK calls the
//     gate must make are measured beside it, as the floor the SDK sets.

#include "QuorelOutputScene/OutputScene.h"
#include "QuorelOutputScene/OutputSceneCamera.h"
#include "QuorelSDK/QuorelSession.h"

#include "Quorel/TestingEngine.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr int kImages = 8;

// The machine is shared: every ratio compares medians of several runs.
void Repeated(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Repetitions(7)->ReportAggregatesOnly(true);
}

// A started, active scene in the manual-mode stand-in (nothing renders by
// itself) with `passes` bound passes of ids 0, 1, 2, ...
struct BenchScene {
    explicit BenchScene(int passes) : pixels(size_t(passes) * 16 * 4)
    {
        Quorel::Testing::resetEngine();
        Quorel::Testing::setEngineMode(Quorel::Testing::EngineMode::Manual);
        scene = std::make_unique<OutputScene>();
        scene->SetCamera(new OutputSceneCamera(scene.get()));
        for (int i = 0; i < passes; ++i) {
            OutputSceneRenderPass* pass = nullptr;
            scene->AddRenderPass(pass, pixels.data() + size_t(i) * 16 * 4, 4, 4,
                                 static_cast<OutputSceneBufferFormat>(15), "pass" + std::to_string(i),
                                 static_cast<Quorel::RenderPassId>(i), Quorel::P_UNKNOWN, Quorel::NT_UNKNOWN, -1,
                                 pixels.data() + size_t(i) * 16 * 4);
        }
        // Images spread over the passes, the last pass among them.
        for (int i = 0; i < kImages; ++i) {
            const int id = passes == 1 ? 0 : (i * (passes - 1)) / (kImages - 1);
            owned.push_back(Quorel::Testing::makeImage(Quorel::IMAGE_TYPE_RGBA32F, 4, 4,
                                                       static_cast<Quorel::RenderPassId>(id)));
            records.push_back(owned.back().record());
        }
    }
    ~BenchScene()
    {
        scene.reset();
        Quorel::Testing::resetEngine();
    }

    std::vector<float> pixels;
    std::unique_ptr<OutputScene> scene;
    std::vector<Quorel::Testing::OwnedImage> owned;
    std::vector<Quorel::ApiRenderImage> records;
};

void BM_DisplayImages(benchmark::State& state)
{
    BenchScene bench(static_cast<int>(state.range(0)));
    const Quorel::ApiArray<Quorel::ApiRenderImage> batch(bench.records.data(), bench.records.size());
    for (auto _ : state)
        bench.scene->DisplayImages(batch);
    if (bench.scene->GetUpdate() != uint64_t(state.iterations()))
        state.SkipWithError("batches lost");
}
BENCHMARK(BM_DisplayImages)->ArgName("passes")->Arg(2)->Arg(100)->Apply(Repeated);

// What a batch needs at least: the lock, the clock, and per image of the same
// batch one table read by its render pass id.
void BM_PlainDeliveryLoop(benchmark::State& state)
{
    BenchScene bench(2);
    std::mutex mutex;
    std::vector<uint64_t> table(2, 1);
    for (auto _ : state) {
        std::lock_guard<std::mutex> lock(mutex);
        timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        benchmark::DoNotOptimize(now);
        uint64_t sum = 0;
        for (const Quorel::ApiRenderImage& image : bench.records)
            sum += table[size_t(image.renderPassId)];
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PlainDeliveryLoop)->Apply(Repeated);

// A frame without changes while the renderer has not caught up: the gate
// reads the statistics and stops.
void BM_GatedRenderUpdate(benchmark::State& state)
{
    BenchScene bench(1);
    OutputScene& scene = *bench.scene;
    scene.RenderUpdate(true);
    Quorel::Testing::fireAsyncUpdate(5);
    if (!scene.IsRendering())
        state.SkipWithError("no render in progress");
    const uint64_t committed = Quorel::Testing::committedChangeLevel();
    for (auto _ : state)
        scene.RenderUpdate(false);
    if (Quorel::Testing::committedChangeLevel() != committed)
        state.SkipWithError("the gate let a commit through");
}
BENCHMARK(BM_GatedRenderUpdate)->Apply(Repeated);

// The two SDK calls the stopped gate cannot do without: whether the SDK is
// started, and the statistics. Reported for reference.
void BM_GateSdkCalls(benchmark::State& state)
{
    BenchScene bench(1);
    Quorel::RenderResultStatistics statistics;
    for (auto _ : state) {
        benchmark::DoNotOptimize(QuorelSession::QuorelSDKStarted());
        Quorel::ApiRenderEngine::getRenderResultStatistics(statistics);
        benchmark::DoNotOptimize(statistics.changeLevel);
    }
}
BENCHMARK(BM_GateSdkCalls)->Apply(Repeated);

void BM_MutexLockUnlock(benchmark::State& state)
{
    std::mutex mutex;
    for (auto _ : state) {
        mutex.lock();
        mutex.unlock();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MutexLockUnlock)->Apply(Repeated);

// Prints the console report, then the ratios of the goals, from the medians.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median")
                continue;
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty())
                name += "/" + run.run_name.args;
            m_nanoseconds[name] = run.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                                  benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatios() const
    {
        Ratio("8 images / plain loop", "BM_DisplayImages/passes:2", "BM_PlainDeliveryLoop", "<= 1.5");
        Ratio("8 images, 100 passes / 2 passes", "BM_DisplayImages/passes:100", "BM_DisplayImages/passes:2",
              "0.8 to 1.2");
        Ratio("gated render update / mutex lock and unlock", "BM_GatedRenderUpdate", "BM_MutexLockUnlock", "<= 2");
        Ratio("the gate's SDK calls / mutex lock and unlock", "BM_GateSdkCalls", "BM_MutexLockUnlock", "reference");
    }

private:
    void Ratio(const char* what, const std::string& numerator, const std::string& denominator,
               const char* goal) const
    {
        const auto n = m_nanoseconds.find(numerator), d = m_nanoseconds.find(denominator);
        if (n == m_nanoseconds.end() || d == m_nanoseconds.end() || d->second <= 0)
            return;
        std::printf("ratio %s: %.2f (goal %s)\n", what, n->second / d->second, goal);
    }

    std::map<std::string, double> m_nanoseconds;
};

} // namespace

int main(int argc, char** argv)
{
    // Repetitions interleave, so that a change of the machine's load reaches
    // both sides of a ratio alike; a flag on the command line still wins.
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    argc = static_cast<int>(args.size());
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
