/*
 * Times QuorelSDK lookups one call per iteration, by enum value or by text; the text keys are
 * built before the loop, so constructing the string is not timed.
 */
#include "QuorelSDK/QuorelSDK.h"

#include <benchmark/benchmark.h>

#include <string>

// Material networks and node settings name every node, pin and attribute by
// text; these are the lookups each built node goes through.

static void BM_NodeTypeByValue(benchmark::State& state)
{
    int value = 0;
    for (auto _ : state) {
        // The mask cycles through eight consecutive values from NT_MAT_DIFFUSE, so value 9 gives
        // offset 1 and the argument varies between iterations.
        benchmark::DoNotOptimize(QuorelSDK::NodeType(Quorel::NT_MAT_DIFFUSE + (value & 7)));
        ++value;
    }
}
BENCHMARK(BM_NodeTypeByValue);

static void BM_NodeTypeByName(benchmark::State& state)
{
    const std::string name = "NT_TEX_COMPOSITE_LAYER_ADJUST_SATURATION_HSL";
    // DoNotOptimize keeps the otherwise unused result alive, so the compiler cannot drop the
    // lookup.
    for (auto _ : state)
        benchmark::DoNotOptimize(QuorelSDK::NodeType(name));
}
BENCHMARK(BM_NodeTypeByName);

static void BM_PinIdNameByShortName(benchmark::State& state)
{
    const std::string name = "albedo";
    for (auto _ : state)
        benchmark::DoNotOptimize(QuorelSDK::PinIdName(name));
}
BENCHMARK(BM_PinIdNameByShortName);

static void BM_PinIdNameWithUnderscoreRetry(benchmark::State& state)
{
    const std::string name = "efficiency_or_texture";
    for (auto _ : state)
        benchmark::DoNotOptimize(QuorelSDK::PinIdName(name));
}
BENCHMARK(BM_PinIdNameWithUnderscoreRetry);

static void BM_UnknownName(benchmark::State& state)
{
    // This key goes to PinId, not to PinIdName as in the two benchmarks above, so the times belong
    // to different calls.
    const std::string name = "P_NOT_A_PIN_OF_THE_RENDERER";
    for (auto _ : state)
        benchmark::DoNotOptimize(QuorelSDK::PinId(name));
}
BENCHMARK(BM_UnknownName);

static void BM_RenderPassInfoByName(benchmark::State& state)
{
    const std::string name = "renderPassDiffuseIndirect";
    for (auto _ : state)
        benchmark::DoNotOptimize(QuorelSDK::RenderPassInfo(name));
}
BENCHMARK(BM_RenderPassInfoByName);

BENCHMARK_MAIN();
