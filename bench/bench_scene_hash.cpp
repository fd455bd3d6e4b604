// Content hashing against memcpy of the same buffer, and the cost of filing
// items into a registry as the registry grows.

#include "Scene/Scene.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr size_t kBufferBytes = size_t(64) << 20;

std::vector<unsigned char> const& Buffer()
{
    static const std::vector<unsigned char> buffer = [] {
        std::vector<unsigned char> b(kBufferBytes);
        for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<unsigned char>(i * 131 + (i >> 12));
        return b;
    }();
    return buffer;
}

void BM_Memcpy64MiB(benchmark::State& state)
{
    auto const& source = Buffer();
    std::vector<unsigned char> target(source.size());
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.size()));
}
BENCHMARK(BM_Memcpy64MiB)->Unit(benchmark::kMillisecond);

void BM_AddHash64MiB(benchmark::State& state)
{
    auto const& source = Buffer();
    for (auto _ : state) {
        SceneHashObject object;
        object.AddHash(source.data(), source.size());
        benchmark::DoNotOptimize(object.GetHash());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.size()));
}
BENCHMARK(BM_AddHash64MiB)->Unit(benchmark::kMillisecond);

// One number of content, hashed as its bytes: the cheapest possible kind, so
// the registry's own cost is what is measured.
class BenchItem final : public SceneItem {
public:
    BenchItem(SceneItemHash* registry, int content) : SceneItem(registry), m_content(content) {}
    SceneHashValue GetHash() override
    {
        if (HashEmpty()) AddHash(&m_content, sizeof m_content);
        return m_hash;
    }
    using SceneItem::IsEqual;
    bool IsEqual(SceneItem const* other) const override
    {
        return static_cast<BenchItem const*>(other)->m_content == m_content;
    }

private:
    int m_content;
};

// Files `count` new items of one registry (distinct or all equal content);
// the seconds the filing took. Construction and teardown are not timed.
double FilingSeconds(int count, bool distinct)
{
    auto scene = std::make_unique<Scene>();
    std::vector<BenchItem*> items;
    items.reserve(size_t(count));
    for (int i = 0; i < count; ++i) items.push_back(new BenchItem(scene->MeshRegistry(), distinct ? i : 0));
    const auto start = std::chrono::steady_clock::now();
    for (BenchItem* item : items) item->Update();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    benchmark::DoNotOptimize(scene->MeshRegistry()->NumReferences());
    return elapsed.count();
}

void FileItems(benchmark::State& state, bool distinct)
{
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) state.SetIterationTime(FilingSeconds(count, distinct));
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
}

void BM_FileDistinctItems(benchmark::State& state) { FileItems(state, true); }
void BM_FileEqualItems(benchmark::State& state) { FileItems(state, false); }
BENCHMARK(BM_FileDistinctItems)->RangeMultiplier(10)->Range(10000, 1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileEqualItems)->RangeMultiplier(10)->Range(10000, 1000000)->UseManualTime()->Unit(benchmark::kMillisecond);

// The goal: filing a million distinct items costs at most twice per item what
// filing ten thousand does. Each size is filed several times and its fastest
// run counts, so that other load on the machine does not decide the ratio.
void BM_FileDistinctItemsRatio(benchmark::State& state)
{
    auto fastest = [](int count, int runs) {
        double best = 1e300;
        for (int i = 0; i < runs; ++i) best = std::min(best, FilingSeconds(count, true));
        return best * 1e9 / count;
    };
    double small = 0, large = 0;
    for (auto _ : state) {
        small = fastest(10000, 50);
        large = fastest(1000000, 5);
    }
    state.counters["ns_per_item_10k"] = small;
    state.counters["ns_per_item_1M"] = large;
    state.counters["ratio_1M_to_10k"] = large / small;
}
BENCHMARK(BM_FileDistinctItemsRatio)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
