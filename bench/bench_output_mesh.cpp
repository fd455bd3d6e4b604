// Mesh output through the scene's render update.
//
// BM_MeshFirstBuild: the build that first makes the node of a mesh of
// 1,000,000 quads with per-point normals and UVs (a new mesh item every
// iteration), against a memcpy of the bytes the build hands to the SDK; then
// the update with nothing changed. commit:0 times the output scene's build
// (the update pass and the render-target build), commit:1 the whole render
// update, which also commits the change, and the stand-in renderer copies the
// mesh into its snapshot. Counters: "buildVsMemcpy" (goal: at most 3);
// "buildVsSdkStores", over the SDK's own stores of the same arrays into a
// fresh node (the copies the SDK makes whatever the build does);
// "unchangedVsBuild" (goal: below 0.01).
//
// BM_Placement: the update after every instance of one mesh moved, for
// 10,000 and for 100,000 instances side by side. Counter
// "perInstance100kVs10k", the time per instance of the large case over the
// small one's (goal: about 1, placement linear in the count).

#include "QuorelOutputScene/OutputScene.h"
#include "QuorelOutputScene/OutputSceneCamera.h"
#include "QuorelOutputScene/OutputSceneMesh.h"

#include "Quorel/ApiNodeGraph.h"
#include "Quorel/ApiProjectManager.h"
#include "Quorel/TestingEngine.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using Vec2 = QuorelVec::Vec2<float>;
using Vec3 = QuorelVec::Vec3<float>;

template <class Run>
double Seconds(Run&& run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

const float kTime0 = 0.0f;

std::array<double, 16> Translation(double x, double y)
{
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, 0, 1};
}

// A started scene with a camera and one small colour buffer.
struct BenchScene {
    BenchScene() : pixels(64 * 48 * 4)
    {
        scene = std::make_unique<OutputScene>();
        scene->SetCamera(new OutputSceneCamera(scene.get()));
        OutputSceneRenderPass* pass = nullptr;
        scene->AddRenderPass(pass, pixels.data(), 64, 48, OutputSceneBufferFormatFloat32Vec4, "color",
                             Quorel::RENDER_PASS_BEAUTY, Quorel::P_UNKNOWN, Quorel::NT_UNKNOWN, -1);
        scene->SetSubsampling(1);
        scene->RenderUpdate(true);
    }
    void Update() { scene->RenderUpdate(true); }

    std::vector<float> pixels;
    std::unique_ptr<OutputScene> scene;
};

// A grid of n x n quads with a normal and a UV per point.
struct QuadGrid {
    explicit QuadGrid(int n)
    {
        const int side = n + 1;
        points.reserve(size_t(side) * side);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                points.emplace_back(float(x), float(y), 0.0f);
                uvs.emplace_back(float(x) / float(n), float(y) / float(n));
            }
        normals.assign(points.size(), Vec3(0, 0, 1));
        counts.assign(size_t(n) * n, 4);
        indices.reserve(counts.size() * 4);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const int a = y * side + x;
                indices.insert(indices.end(), {a, a + 1, a + side + 1, a + side});
            }
    }
    // Points, normals and the widened UVs; counts, vertex indices and the
    // normal and UV indices (the vertex indices again).
    size_t BytesHandedToTheSdk() const
    {
        return points.size() * 3 * sizeof(Vec3) + counts.size() * sizeof(int) + indices.size() * 3 * sizeof(int);
    }

    std::vector<Vec3> points;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<int> counts;
    std::vector<int> indices;
};

OutputSceneMesh* FiledMesh(OutputScene& scene, QuadGrid const& grid)
{
    auto* mesh = new OutputSceneMesh(&scene); // owned by the mesh registry
    mesh->SetDirty();
    mesh->AddVertexPositions(grid.points.data(), grid.points.size(), 0);
    mesh->AddVertexNormals(grid.normals.data(), grid.normals.size(), 0, kInterpolationVertex);
    mesh->AddVertexUVs(grid.uvs.data(), grid.uvs.size(), 0, kInterpolationVertex);
    mesh->AddVertexIndices(grid.indices.data(), grid.indices.size(), 0);
    mesh->AddVertexCounts(grid.counts.data(), grid.counts.size(), 0);
    const std::array<double, 16> placed = Translation(0, 0);
    mesh->SetTransformation(1, &kTime0, placed.data());
    mesh->Update();
    return mesh;
}

void BM_MeshFirstBuild(benchmark::State& state)
{
    const bool commit = state.range(0) != 0;
    Quorel::Testing::resetEngine();
    Quorel::Testing::setEngineMode(Quorel::Testing::EngineMode::Manual);
    {
        const QuadGrid grid(1000);
        const size_t bytes = grid.BytesHandedToTheSdk();
        std::vector<char> source(bytes, 1), destination(bytes, 0);
        const std::vector<Vec3> widened(grid.points.size());
        BenchScene bench;
        Quorel::ApiNodeGraph& graph = Quorel::ApiProjectManager::rootNodeGraph();
        double buildSeconds = 0, unchangedSeconds = 0, copySeconds = 0, storeSeconds = 0;
        OutputSceneMesh* mesh = nullptr;
        for (auto _ : state) {
            if (mesh != nullptr) {
                mesh->RemoveItem();
                bench.Update(); // the previous mesh's nodes go outside the timing
            }
            mesh = FiledMesh(*bench.scene, grid);
            const double seconds = Seconds([&] {
                if (commit) {
                    bench.Update();
                } else {
                    bench.scene->Scene::RenderUpdate(true);
                    bench.scene->RenderTarget().BuildRenderTarget(graph);
                }
            });
            if (!commit)
                bench.Update(); // the commit, outside the timing
            buildSeconds += seconds;
            state.SetIterationTime(seconds);
            unchangedSeconds += Seconds([&] { bench.Update(); });
            copySeconds += Seconds([&] { std::memcpy(destination.data(), source.data(), bytes); });
            benchmark::DoNotOptimize(destination.data());

            Quorel::ApiNode* node = Quorel::ApiNode::create(Quorel::NT_GEO_MESH, graph, true);
            storeSeconds += Seconds([&] {
                node->set(Quorel::A_VERTICES_PER_POLY, grid.counts.data(), grid.counts.size(), false);
                node->set(Quorel::A_POLY_VERTEX_INDICES, grid.indices.data(), grid.indices.size(), false);
                node->set(Quorel::A_VERTICES, grid.points.data(), grid.points.size(), false);
                node->set(Quorel::A_NORMALS, grid.normals.data(), grid.normals.size(), false);
                node->set(Quorel::A_POLY_NORMAL_INDICES, grid.indices.data(), grid.indices.size(), false);
                node->set(Quorel::A_UVWS, widened.data(), widened.size(), false);
                node->set(Quorel::A_POLY_UVW_INDICES, grid.indices.data(), grid.indices.size(), false);
                node->evaluate();
            });
            node->destroy();
        }
        if (bench.scene->meshes.size() != 1)
            state.SkipWithError("the mesh was not collected");
        state.counters["bytes"] = double(bytes);
        state.counters["buildVsMemcpy"] = buildSeconds / copySeconds;
        state.counters["buildVsSdkStores"] = buildSeconds / storeSeconds;
        state.counters["unchangedVsBuild"] = unchangedSeconds / buildSeconds;
    }
    Quorel::Testing::resetEngine();
}
BENCHMARK(BM_MeshFirstBuild)
    ->ArgName("commit")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// One triangle with `count` instances, placed once.
struct InstancedScene {
    explicit InstancedScene(size_t count) : matrices(count)
    {
        mesh = new OutputSceneMesh(bench.scene.get()); // owned by the mesh registry
        mesh->SetDirty();
        mesh->AddVertexPositions(kPoints, 3, 0);
        mesh->AddVertexIndices(kIndices, 3, 0);
        mesh->AddVertexCounts(kCounts, 1, 0);
        mesh->SetNumInstances(count);
        Move(0);
        mesh->Update();
        bench.Update();
    }
    // Every instance to a new place.
    void Move(double offset)
    {
        for (size_t i = 0; i < matrices.size(); ++i) {
            matrices[i] = Translation(double(i % 1000) + offset, double(i / 1000));
            double const* sample = matrices[i].data();
            mesh->SetInstanceTransformation(i, 1, &kTime0, &sample);
        }
    }
    double TimedUpdate(double offset)
    {
        Move(offset);
        return Seconds([&] { bench.Update(); });
    }

    static constexpr Vec3 kPoints[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    static constexpr int kIndices[] = {0, 1, 2};
    static constexpr int kCounts[] = {3};
    BenchScene bench;
    std::vector<std::array<double, 16>> matrices;
    OutputSceneMesh* mesh = nullptr;
};

void BM_Placement(benchmark::State& state)
{
    Quorel::Testing::resetEngine();
    Quorel::Testing::setEngineMode(Quorel::Testing::EngineMode::Manual);
    {
        InstancedScene small(10000), large(100000);
        double smallSeconds = 0, largeSeconds = 0;
        double offset = 0;
        for (auto _ : state) {
            offset += 1;
            smallSeconds += small.TimedUpdate(offset);
            const double seconds = large.TimedUpdate(offset);
            largeSeconds += seconds;
            state.SetIterationTime(seconds);
        }
        state.counters["ms10k"] = smallSeconds / double(state.iterations()) * 1e3;
        state.counters["ms100k"] = largeSeconds / double(state.iterations()) * 1e3;
        state.counters["perInstance100kVs10k"] = (largeSeconds / 100000) / (smallSeconds / 10000);
    }
    Quorel::Testing::resetEngine();
}
BENCHMARK(BM_Placement)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

BENCHMARK_MAIN();
