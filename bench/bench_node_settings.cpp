// Node-settings trees against the work they stand for: filling a tree from
// keys against the name lookups of the keys' tokens alone, and hashing and
// comparing a tree against one hash over its values' bytes. Each benchmark
// times both sides in every iteration and reports their ratio as a counter.

#include "QuorelOutputScene/OutputSceneNodeSettings.h"
#include "QuorelSDK/QuorelSDK.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace Quorel;

template <class Run>
double Seconds(Run&& run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Key {
    std::string text;
    std::string parent, leaf; // its tokens
    AttributeType type;
    int value; // the bytes of an int or a float
};

// 1,000 keys: ten pins of the render target, each with 100 value pins under
// it, holding ints, floats and bools in turn.
std::vector<Key> const& Keys()
{
    static const std::vector<Key> keys = [] {
        const char* parents[] = {"P_KERNEL",        "P_CAMERA",        "P_ENVIRONMENT",    "P_IMAGER",
                                 "P_FILM_SETTINGS", "P_ANIMATION",     "P_RENDER_LAYER",   "P_POST_PROCESSING",
                                 "P_RENDER_PASSES", "P_VISIBLE_ENVIRONMENT"};
        std::vector<std::string> leaves;
        for (int id = 1; id < 4096 && leaves.size() < 100; ++id) {
            const std::string name = QuorelSDK::PinId(id);
            if (name.compare(0, 2, "P_") == 0) leaves.push_back(name);
        }
        const AttributeType types[] = {AT_INT, AT_FLOAT, AT_BOOL};
        std::vector<Key> out;
        for (char const* parent : parents) {
            for (std::string const& leaf : leaves) {
                const AttributeType type = types[out.size() % 3];
                int value = int(out.size());
                if (type == AT_FLOAT) {
                    const float f = 0.5f * float(out.size());
                    std::memcpy(&value, &f, sizeof value);
                } else if (type == AT_BOOL) {
                    value = int(out.size() % 2);
                }
                out.push_back({std::string(parent) + ":" + leaf, parent, leaf, type, value});
            }
        }
        return out;
    }();
    return keys;
}

void Fill(OutputSceneNodeSettings& tree)
{
    for (Key const& key : Keys()) tree.AddNodeSetting(key.text, key.type, &key.value, 1);
}

void BM_FillVersusTokenLookups(benchmark::State& state)
{
    OutputSceneNodeSettings tree(nullptr, NT_RENDERTARGET);
    double ours = 0, baseline = 0;
    for (auto _ : state) {
        tree.Clear();
        const double filled = Seconds([&] { Fill(tree); });
        baseline += Seconds([&] {
            for (Key const& key : Keys()) {
                benchmark::DoNotOptimize(QuorelSDK::PinId(key.parent));
                benchmark::DoNotOptimize(QuorelSDK::PinId(key.leaf));
            }
        });
        ours += filled;
        state.SetIterationTime(filled);
    }
    state.counters["ratio"] = ours / baseline; // goal: at most 2
}
BENCHMARK(BM_FillVersusTokenLookups)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_HashAndEqualityVersusOneHash(benchmark::State& state)
{
    OutputSceneNodeSettings tree(nullptr, NT_RENDERTARGET), equal(nullptr, NT_RENDERTARGET);
    Fill(equal);
    // Each value's id, type and bytes, as the settings hold them.
    std::vector<uint8_t> bytes;
    for (Key const& key : Keys()) {
        const uint32_t fields[] = {uint32_t(QuorelSDK::PinId(key.leaf)), uint32_t(key.type)};
        bytes.insert(bytes.end(), reinterpret_cast<uint8_t const*>(fields), reinterpret_cast<uint8_t const*>(fields + 2));
        uint8_t value[4] = {};
        std::memcpy(value, &key.value, key.type == AT_BOOL ? 1 : 4);
        bytes.insert(bytes.end(), value, value + 4);
    }
    double hashing = 0, comparing = 0, baseline = 0;
    for (auto _ : state) {
        tree.Clear();
        Fill(tree); // a fresh fill: its hash is not taken yet
        SceneHashValue hash;
        bool same = false;
        const double hashed = Seconds([&] { hash = tree.GetHash(); });
        const double compared = Seconds([&] { same = tree.IsEqual(&equal); });
        baseline += Seconds([&] {
            SceneHashObject object;
            object.AddHash(bytes.data(), bytes.size());
            benchmark::DoNotOptimize(object.GetHash());
        });
        benchmark::DoNotOptimize(hash);
        benchmark::DoNotOptimize(same);
        hashing += hashed;
        comparing += compared;
        state.SetIterationTime(hashed + compared);
    }
    state.counters["hashRatio"] = hashing / baseline;      // goal: at most 2
    state.counters["isEqualRatio"] = comparing / baseline; // goal: at most 2
}
BENCHMARK(BM_HashAndEqualityVersusOneHash)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
