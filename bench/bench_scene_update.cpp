// Filing meshes that borrow large arrays, and one update pass over a scene of
// many shared meshes: 100,000 meshes of 10 distinct contents, so 10
// representatives with 10,000 placements each.

#include "QuorelOutputScene/OutputScene.h"
#include "QuorelOutputScene/OutputSceneMesh.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kMeshes = 100000;
constexpr int kContents = 10;

using Vec3 = QuorelVec::Vec3<float>;

// The host's arrays: one point and index array per distinct content, with the
// content hash the host computes once per array.
struct HostArrays {
    explicit HostArrays(size_t vertices)
    {
        for (int c = 0; c < kContents; ++c) {
            std::vector<Vec3> p(vertices);
            for (size_t i = 0; i < vertices; ++i)
                p[i] = Vec3(static_cast<float>(i), static_cast<float>(c), static_cast<float>(i % 7));
            points.push_back(std::move(p));
            std::vector<int> index(vertices);
            for (size_t i = 0; i < vertices; ++i) index[i] = static_cast<int>(i);
            indices.push_back(std::move(index));
            SceneHashValue h;
            h.Hash(points.back().data(), vertices * sizeof(Vec3));
            pointHashes.push_back(h.h1);
            h.Hash(indices.back().data(), vertices * sizeof(int));
            indexHashes.push_back(h.h1);
        }
        counts.assign(vertices / 3, 3);
    }

    std::vector<std::vector<Vec3>> points;
    std::vector<std::vector<int>> indices;
    std::vector<int> counts;
    std::vector<unsigned long> pointHashes;
    std::vector<unsigned long> indexHashes;
};

// Fills and files one mesh as a host sync thread does.
void FileMesh(OutputScene& scene, HostArrays const& host, int i)
{
    const int c = i % kContents;
    auto* mesh = new OutputSceneMesh(&scene);
    mesh->SetDirty();
    const unsigned long vertices = static_cast<unsigned long>(host.points[c].size());
    mesh->AddVertexPositions(host.points[c].data(), vertices, host.pointHashes[c]);
    mesh->AddVertexIndices(host.indices[c].data(), vertices, host.indexHashes[c]);
    mesh->AddVertexCounts(host.counts.data(), static_cast<unsigned long>(host.counts.size()), 1);
    mesh->SetPrimId(i);
    const float time = 0.0f;
    const double matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, static_cast<double>(i), 0, 0, 1};
    mesh->SetTransformation(1, &time, matrix);
    mesh->Update();
}

// Files 100,000 meshes into a fresh scene per iteration; the scene's set-up
// and teardown are not timed.
void FileAll(benchmark::State& state, HostArrays const& host)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<OutputScene>();
        state.ResumeTiming();
        for (int i = 0; i < kMeshes; ++i) FileMesh(*scene, host, i);
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kMeshes);
}

// Filing 100,000 meshes; the host's hashes stand for the arrays, so the cost
// must not depend on the vertex count (the argument).
void BM_FileMeshes(benchmark::State& state)
{
    const HostArrays host(static_cast<size_t>(state.range(0)));
    FileAll(state, host);
}
BENCHMARK(BM_FileMeshes)->ArgName("vertices")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The same with no host hash: every filing hashes its borrowed arrays once.
void BM_FileMeshesHashingArrays(benchmark::State& state)
{
    HostArrays host(static_cast<size_t>(state.range(0)));
    std::fill(host.pointHashes.begin(), host.pointHashes.end(), 0);
    std::fill(host.indexHashes.begin(), host.indexHashes.end(), 0);
    FileAll(state, host);
    state.SetBytesProcessed(int64_t(state.iterations()) * kMeshes * state.range(0) * int64_t(sizeof(Vec3) + sizeof(int)));
}
BENCHMARK(BM_FileMeshesHashingArrays)->ArgName("vertices")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// One update pass that re-collects every placement of every group.
void BM_UpdatePass(benchmark::State& state)
{
    const HostArrays host(10000);
    OutputScene scene;
    for (int i = 0; i < kMeshes; ++i) FileMesh(scene, host, i);
    scene.Scene::RenderUpdate(true);
    if (scene.meshes.size() != kContents) state.SkipWithError("expected one representative per content");

    for (auto _ : state) {
        for (OutputSceneMesh* representative : scene.meshes) representative->SetTransformationDirty();
        scene.Scene::RenderUpdate(true);
        benchmark::DoNotOptimize(scene.meshes.front()->collectedTransforms.data());
    }
    size_t placements = 0;
    for (OutputSceneMesh* representative : scene.meshes) placements += representative->collectedTransforms.size();
    if (placements != kMeshes) state.SkipWithError("placements lost");
    state.SetItemsProcessed(int64_t(state.iterations()) * kMeshes);
}
BENCHMARK(BM_UpdatePass)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
