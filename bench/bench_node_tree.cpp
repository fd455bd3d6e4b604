// Node trees against the work they stand for: building a network against a
// plain loop making the same SDK calls, and hashing and comparing two equal
// networks against one hash over the same bytes. Each benchmark times both
// sides in every iteration and reports their ratio as the counter "ratio".

#include "QuorelOutputScene/OutputSceneNodeTree.h"

#include "Quorel/ApiNodeGraph.h"
#include "Quorel/ApiProjectManager.h"
#include "Quorel/Testing.h"
#include "Quorel/TestingEngine.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace Quorel;

constexpr int kPrototypes = 10000;

template <class Run>
double Seconds(Run&& run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Pairs of texture nodes, each node with a colour pin, two attributes and
// one link: the first of a pair feeds the second, the second a sink that is
// never built. (Long chains would measure the stand-in's cycle checks.)
void FillChain(OutputSceneNodeTree& tree)
{
    std::vector<OutputSceneNodePrototype*> chain;
    for (int i = 0; i < kPrototypes; ++i) {
        OutputSceneNodePrototype* prototype = tree.AddNode("/m/add" + std::to_string(i), NT_TEX_ADD, false);
        const QuorelVec::Vec3<float> color(0.1f * float(i % 7), 0.5f, 1.0f);
        const float scale = 1.0f + float(i % 3);
        prototype->AddValue(&color, P_TEXTURE2, A_UNKNOWN, AT_FLOAT3, 1);
        prototype->AddValue(&scale, P_UNKNOWN, A_SCALE, AT_FLOAT, 1);
        prototype->AddValue(&i, P_UNKNOWN, A_INDEX, AT_INT, 1);
        chain.push_back(prototype);
    }
    OutputSceneNodePrototype* sink = tree.AddNode("/m/sink", NT_TEX_ADD, false);
    for (int i = 0; i < kPrototypes; ++i)
        chain[size_t(i)]->AddNodeOutput(i % 2 == 0 ? chain[size_t(i) + 1] : sink, P_TEXTURE1);
}

// The SDK calls that building the chain makes, in the same order.
void PlainBuild(std::vector<ApiNode*>& nodes, std::vector<std::string> const& names)
{
    std::vector<ApiNode*> previous;
    previous.swap(nodes);
    nodes.assign(size_t(kPrototypes), nullptr);
    ApiNodeGraph& graph = ApiProjectManager::rootNodeGraph();
    for (int i = 0; i < kPrototypes; ++i) {
        ApiNode* node = ApiNode::create(NT_TEX_ADD, graph, true);
        node->setName(names[size_t(i)].c_str());
        const QuorelVec::Vec3<float> color(0.1f * float(i % 7), 0.5f, 1.0f);
        benchmark::DoNotOptimize(node->pinType(P_TEXTURE2));
        node->createInternal(P_TEXTURE2, NT_TEX_RGB, true, false);
        node->setPinValue(P_TEXTURE2, color, false);
        if (node->hasAttr(A_SCALE)) node->set(A_SCALE, 1.0f + float(i % 3), false);
        if (node->hasAttr(A_INDEX)) node->set(A_INDEX, i, false);
        node->evaluate();
        nodes[size_t(i)] = node;
    }
    for (int i = 0; i < kPrototypes; i += 2) {
        ApiNode* target = nodes[size_t(i) + 1];
        if (target->hasPin(P_TEXTURE1)) target->connectTo(P_TEXTURE1, nodes[size_t(i)], true, false);
    }
    for (ApiNode* node : previous)
        if (node != nullptr) node->destroy();
}

void BM_BuildNodesVersusPlainCalls(benchmark::State& state)
{
    Testing::resetEngine();
    Testing::resetGraph();
    Testing::setSharedStarted(true);
    OutputSceneNodeTree tree(nullptr);
    FillChain(tree);
    std::vector<std::string> names;
    for (int i = 0; i < kPrototypes; ++i) names.push_back("add" + std::to_string(i));

    NodeList list;
    std::vector<ApiNode*> plain;
    double ours = 0, baseline = 0;
    // No `Testing::Recording` is alive: the stand-in journals nothing.
    for (auto _ : state) {
        const double built = Seconds([&] { tree.BuildNodes(list, ApiProjectManager::rootNodeGraph(), false); });
        baseline += Seconds([&] { PlainBuild(plain, names); });
        ours += built;
        state.SetIterationTime(built);
    }
    for (ApiNode* node : plain) node->destroy();
    list = NodeList();
    Testing::resetGraph();
    state.counters["ratio"] = ours / baseline; // goal: at most 1.5
}
BENCHMARK(BM_BuildNodesVersusPlainCalls)->UseManualTime()->Unit(benchmark::kMillisecond);

// The bytes a chain prototype's content spans: value records and data,
// the link and the node type.
std::vector<uint8_t> ContentBytes(OutputSceneNodeTree const& tree)
{
    std::vector<uint8_t> bytes;
    for (int i = 0; i <= kPrototypes; ++i) {
        OutputSceneNodePrototype const* prototype = tree.GetNodePrototype(i < kPrototypes ? "/m/add" + std::to_string(i) : "/m/sink");
        const NodeType type = prototype->GetNodeType();
        bytes.insert(bytes.end(), reinterpret_cast<uint8_t const*>(&type), reinterpret_cast<uint8_t const*>(&type + 1));
        for (unsigned v = 0; v < prototype->GetValueCount(); ++v) {
            std::string name;
            PinId pin;
            AttributeId attribute;
            AttributeType valueType;
            unsigned count, size;
            auto const* data = static_cast<uint8_t const*>(
                prototype->GetValue(v, name, pin, attribute, valueType, count, size));
            bytes.insert(bytes.end(), 16, uint8_t(v)); // the record
            bytes.insert(bytes.end(), data, data + size);
        }
        if (i < kPrototypes) bytes.insert(bytes.end(), 16, uint8_t(i)); // the link
    }
    return bytes;
}

// Reads two cache lines of every prototype: the least any pass over the
// prototypes costs.
uint64_t TouchFirstValues(std::vector<OutputSceneNodePrototype const*> const& prototypes)
{
    uint64_t sum = 0;
    std::string name;
    PinId pin;
    AttributeId attribute;
    AttributeType type;
    unsigned count, size;
    for (OutputSceneNodePrototype const* prototype : prototypes)
        sum += uint64_t(prototype->GetNodeType()) +
               *static_cast<uint8_t const*>(prototype->GetValue(0, name, pin, attribute, type, count, size));
    return sum;
}

void BM_TreeHashAndEqualityVersusOneHash(benchmark::State& state)
{
    OutputSceneNodeTree a(nullptr), b(nullptr);
    FillChain(a);
    FillChain(b);
    const std::vector<uint8_t> bytes = ContentBytes(a);
    double hashing = 0, comparing = 0, baseline = 0, touching = 0;
    std::vector<OutputSceneNodePrototype const*> prototypes;
    for (int i = 0; i < kPrototypes; ++i) prototypes.push_back(a.GetNodePrototype("/m/add" + std::to_string(i)));
    for (auto _ : state) {
        SceneHashValue hash;
        bool equal = false;
        const double hashed = Seconds([&] { hash = a.GetHash(); });
        const double compared = Seconds([&] { equal = a.IsEqual(&b); });
        touching += Seconds([&] { benchmark::DoNotOptimize(TouchFirstValues(prototypes)); });
        baseline += Seconds([&] {
            SceneHashObject object;
            object.AddHash(bytes.data(), bytes.size());
            benchmark::DoNotOptimize(object.GetHash());
        });
        benchmark::DoNotOptimize(hash);
        benchmark::DoNotOptimize(equal);
        hashing += hashed;
        comparing += compared;
        state.SetIterationTime(hashed + compared);
    }
    state.counters["hashRatio"] = hashing / baseline;    // goal: at most 2
    state.counters["isEqualRatio"] = comparing / baseline; // goal: at most 2
    state.counters["bytes"] = double(bytes.size());
    // For scale: only reading each prototype's type and first value.
    state.counters["touchRatio"] = touching / baseline;
}
BENCHMARK(BM_TreeHashAndEqualityVersusOneHash)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
