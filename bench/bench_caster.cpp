// The renderer stand-in's ray caster on a million triangles: a 1000 x 500
// quad grid with a gentle wave filling a 640 x 480 film. Its goal is that
// the first sample shows about as soon as a host has synced the triangles;
// every goal is a ratio of two measurements of the same run (each one's
// fastest iteration), printed at the end:
// - preparing the grid's mesh (triangulation and BVH) against std::sort of
//   1,000,000 random floats: at most 3 times on one thread, at most once on
//   8;
// - primary rays per second on one thread through the BVH against the same
//   rays each tested on 64 of the grid's triangles by the caster's own test:
//   at least 1.5;
// - a commit to its first image on 8 threads: at most 1.5 sorts; a commit of
//   the camera alone: at most 0.2 of that; 100,000 scattered cubes: at most
//   one sort.

#include "CasterMesh.h"
#include "WorkerPool.h"

#include "Quorel/ApiProjectManager.h"
#include "Quorel/ApiRenderEngine.h"
#include "Quorel/Testing.h"
#include "Quorel/TestingEngine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace Quorel;
using Internal::CasterMesh;
using Internal::MeshArrays;
using Internal::Vec3f;
using Internal::WorkerPool;
using Clock = std::chrono::steady_clock;

constexpr int kColumns = 1000, kRows = 500;
constexpr int kFilmWidth = 640, kFilmHeight = 480;
constexpr float kFov = 66.0f; // the grid (2 x 1 at distance 1) fills the film
constexpr int kRenderThreads = 8;

/// The fastest iteration of each measurement: on a machine that others
/// share, the least disturbed one.
std::map<std::string, double>& fastest()
{
    static std::map<std::string, double> t;
    return t;
}

void record(benchmark::State& state, const std::string& name, double seconds)
{
    state.SetIterationTime(seconds);
    auto it = fastest().find(name);
    if (it == fastest().end() || seconds < it->second) fastest()[name] = seconds;
}

double fastestOf(const std::string& name)
{
    auto it = fastest().find(name);
    return it == fastest().end() ? 0.0 : it->second;
}

double since(Clock::time_point begin)
{
    return std::chrono::duration<double>(Clock::now() - begin).count();
}

/// The grid as the host hands it over: 1001 x 501 points, one quad a cell.
struct Grid
{
    std::vector<QuorelVec::Vec3<float>> points;
    std::vector<int> counts;
    std::vector<int> indices;

    explicit Grid(float phase = 0.0f)
    {
        for (int r = 0; r <= kRows; ++r)
            for (int c = 0; c <= kColumns; ++c) {
                const float x = -1.0f + 2.0f * float(c) / kColumns, y = -0.5f + float(r) / kRows;
                points.emplace_back(x, y, 0.01f * std::sin(12.0f * x + phase) * std::cos(9.0f * y));
            }
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c) {
                const int a = r * (kColumns + 1) + c;
                counts.push_back(4);
                for (int k : {a, a + 1, a + kColumns + 2, a + kColumns + 1}) indices.push_back(k);
            }
    }

    MeshArrays arrays() const
    {
        MeshArrays out;
        out.vertices.reserve(points.size());
        for (const auto& p : points) out.vertices.emplace_back(p.x, p.y, p.z);
        out.verticesPerPoly = counts;
        out.polyVertexIndices = indices;
        return out;
    }
};

const Grid& grid()
{
    static const Grid g;
    return g;
}

// ---- the reference ------------------------------------------------------------

void BM_SortMillionFloats(benchmark::State& state)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(0.0f, 1.0f);
    std::vector<float> source(1000000);
    for (float& v : source) v = value(random);
    for (auto _ : state) {
        std::vector<float> data = source;
        const Clock::time_point begin = Clock::now();
        std::sort(data.begin(), data.end());
        record(state, "sort", since(begin));
        benchmark::DoNotOptimize(data.data());
    }
}
BENCHMARK(BM_SortMillionFloats)->UseManualTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);

// ---- the mesh's BVH -----------------------------------------------------------

void BM_PrepareGrid(benchmark::State& state)
{
    WorkerPool pool(unsigned(state.range(0)));
    for (auto _ : state) {
        CasterMesh mesh(grid().arrays());
        const Clock::time_point begin = Clock::now();
        mesh.prepare(pool);
        record(state, state.range(0) == 1 ? "prepare 1" : "prepare 8", since(begin));
        if (mesh.triangleCount() != 2u * kColumns * kRows) state.SkipWithError("triangles lost");
    }
}
BENCHMARK(BM_PrepareGrid)->ArgName("threads")->Arg(1)->Arg(8)->UseManualTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);

// ---- primary rays -------------------------------------------------------------

/// The film's pixel-centre rays from (0, 0, 1) looking down −Z.
std::vector<Internal::Ray> primaryRays()
{
    std::vector<Internal::Ray> rays;
    const float half = std::tan(kFov * 3.14159265f / 360.0f);
    for (int y = 0; y < kFilmHeight; ++y)
        for (int x = 0; x < kFilmWidth; ++x) {
            Internal::Ray ray;
            ray.origin = Vec3f(0, 0, 1);
            const float sx = (2.0f * (x + 0.5f) / kFilmWidth - 1.0f) * half;
            const float sy = (1.0f - 2.0f * (y + 0.5f) / kFilmHeight) * half * kFilmHeight / kFilmWidth;
            ray.direction = Vec3f(sx, sy, -1.0f);
            rays.push_back(ray);
        }
    return rays;
}

const CasterMesh& preparedGrid()
{
    static const CasterMesh* mesh = [] {
        auto* m = new CasterMesh(grid().arrays());
        WorkerPool pool(kRenderThreads);
        m->prepare(pool);
        return m;
    }();
    return *mesh;
}

void BM_PrimaryRaysThroughTheBvh(benchmark::State& state)
{
    const CasterMesh& mesh = preparedGrid();
    const std::vector<Internal::Ray> rays = primaryRays();
    size_t hits = 0;
    for (auto _ : state) {
        const Clock::time_point begin = Clock::now();
        for (const Internal::Ray& ray : rays) {
            float tmax = ray.tmax;
            Internal::MeshHit hit;
            hits += mesh.intersect(ray, tmax, hit);
        }
        record(state, "bvh rays", since(begin));
    }
    if (hits != size_t(state.iterations()) * rays.size()) state.SkipWithError("a ray missed the grid");
    state.SetItemsProcessed(int64_t(state.iterations() * rays.size()));
}
BENCHMARK(BM_PrimaryRaysThroughTheBvh)->UseManualTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);

void BM_PrimaryRaysOn64Triangles(benchmark::State& state)
{
    // The first 64 triangles of the grid, a strip along its first row.
    const Grid& g = grid();
    std::vector<Vec3f> corners;
    for (int q = 0; q < 32; ++q) {
        const int* i = &g.indices[size_t(q) * 4];
        for (int k : {0, 1, 2, 0, 2, 3}) {
            const auto& p = g.points[size_t(i[k])];
            corners.emplace_back(p.x, p.y, p.z);
        }
    }
    const std::vector<Internal::Ray> rays = primaryRays();
    for (auto _ : state) {
        const Clock::time_point begin = Clock::now();
        for (const Internal::Ray& ray : rays) {
            float tmax = ray.tmax;
            const Internal::TriangleRay sheared(ray);
            for (size_t t = 0; t < corners.size(); t += 3) {
                float d, u, v;
                if (Internal::intersectTriangle(sheared, corners[t], corners[t + 1], corners[t + 2], tmax, d, u, v))
                    tmax = d;
            }
            benchmark::DoNotOptimize(tmax);
        }
        record(state, "64 triangles", since(begin));
    }
    state.SetItemsProcessed(int64_t(state.iterations() * rays.size()));
}
BENCHMARK(BM_PrimaryRaysOn64Triangles)->UseManualTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);

// ---- commits through the SDK ----------------------------------------------------

/// Waits for the first image of a committed level.
struct FirstImage
{
    std::mutex mutex;
    std::condition_variable arrived;
    uint64_t wanted = 0;
    bool seen = false;

    static void onImages(const ApiArray<ApiRenderImage>& images, void* user)
    {
        auto* f = static_cast<FirstImage*>(user);
        std::lock_guard<std::mutex> lock(f->mutex);
        if (images.size() && images[0].changeLevel >= f->wanted) f->seen = true;
        f->arrived.notify_all();
    }

    /// Commits and returns the seconds until the commit's first image.
    double commit()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            wanted = Testing::changeLevel();
            seen = false;
        }
        const Clock::time_point begin = Clock::now();
        ApiChangeManager::update();
        std::unique_lock<std::mutex> lock(mutex);
        arrived.wait(lock, [this] { return seen; });
        return since(begin);
    }
};

/// A render target of 640 x 480 with one sample, rendering on 8 threads,
/// its camera at (0, 0, `height`) looking down −Z.
struct Session
{
    ApiNode* target = nullptr;
    ApiNode* camera = nullptr;
    FirstImage first;

    explicit Session(float height)
    {
        Testing::resetEngine();
        Testing::resetGraph();
        Testing::setRenderThreads(kRenderThreads);
        target = ApiNode::create(NT_RENDERTARGET, ApiProjectManager::rootNodeGraph(), true);
        target->connectedNode(P_FILM_SETTINGS)->setPinValue(P_RESOLUTION, QuorelVec::Vec2<int>(kFilmWidth, kFilmHeight));
        target->connectedNode(P_KERNEL)->setPinValue(P_MAX_SAMPLES, 1);
        camera = target->connectedNode(P_CAMERA);
        aim(0.0f, height);
        camera->setPinValue(P_UP, QuorelVec::Vec3<float>(0, 1, 0));
        camera->setPinValue(P_FOV, kFov);
        const RenderPassId passes[] = {RENDER_PASS_BEAUTY, RENDER_PASS_Z_DEPTH};
        ApiRenderEngine::setAsyncTonemapRenderPasses(passes, 2);
        ApiRenderEngine::setOnNewImageCallback(FirstImage::onImages, &first);
        ApiRenderEngine::setRenderTargetNode(target);
    }
    ~Session()
    {
        Testing::resetEngine();
        Testing::resetGraph();
    }
    void aim(float x, float height)
    {
        camera->setPinValue(P_POSITION, QuorelVec::Vec3<float>(x, 0, height));
        camera->setPinValue(P_TARGET, QuorelVec::Vec3<float>(x, 0, 0));
    }
};

void setGrid(ApiNode* mesh, const Grid& g)
{
    mesh->set(A_VERTICES, g.points.data(), g.points.size(), false);
    mesh->set(A_VERTICES_PER_POLY, g.counts.data(), g.counts.size(), false);
    mesh->set(A_POLY_VERTEX_INDICES, g.indices.data(), g.indices.size(), false);
}

void BM_CommitToFirstImage(benchmark::State& state)
{
    Session session(1.0f);
    ApiNode* mesh = ApiNode::create(NT_GEO_MESH, ApiProjectManager::rootNodeGraph(), true);
    session.target->connectTo(P_MESH, mesh);
    const Grid other(1.0f);
    int round = 0;
    for (auto _ : state) {
        // The host syncs new points: the commit copies and prepares anew.
        setGrid(mesh, ++round % 2 ? other : grid());
        record(state, "first image", session.first.commit());
    }
}
BENCHMARK(BM_CommitToFirstImage)->UseManualTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);

void BM_CameraOnlyCommit(benchmark::State& state)
{
    Session session(1.0f);
    ApiNode* mesh = ApiNode::create(NT_GEO_MESH, ApiProjectManager::rootNodeGraph(), true);
    setGrid(mesh, grid());
    session.target->connectTo(P_MESH, mesh);
    session.first.commit();
    int round = 0;
    for (auto _ : state) {
        session.aim(++round % 2 ? 0.01f : 0.0f, 1.0f);
        record(state, "camera only", session.first.commit());
    }
}
BENCHMARK(BM_CameraOnlyCommit)->UseManualTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);

void BM_ScatteredCubes(benchmark::State& state)
{
    Session session(200.0f);
    // A unit cube of 6 quads.
    ApiNode* cube = ApiNode::create(NT_GEO_MESH, ApiProjectManager::rootNodeGraph(), true);
    const QuorelVec::Vec3<float> corners[] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                              {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    const int faces[] = {0, 3, 2, 1, 4, 5, 6, 7, 0, 1, 5, 4, 2, 3, 7, 6, 1, 2, 6, 5, 0, 4, 7, 3};
    const int fours[] = {4, 4, 4, 4, 4, 4};
    cube->set(A_VERTICES, corners, 8);
    cube->set(A_VERTICES_PER_POLY, fours, 6);
    cube->set(A_POLY_VERTEX_INDICES, faces, 24);
    ApiNode* scatter = ApiNode::create(NT_GEO_SCATTER, ApiProjectManager::rootNodeGraph(), true);
    scatter->connectTo(P_GEOMETRY, cube);
    session.target->connectTo(P_MESH, scatter);

    // 400 x 250 cubes on the plane, each turned and sized by a little noise.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> noise(0.0f, 1.0f);
    std::vector<QuorelVec::Matrix<float>> matrices;
    for (int r = 0; r < 250; ++r)
        for (int c = 0; c < 400; ++c) {
            const float angle = 6.2831853f * noise(random), size = 0.2f + 0.2f * noise(random);
            QuorelVec::Matrix<float> m;
            m[0][0] = std::cos(angle) * size;
            m[0][1] = -std::sin(angle) * size;
            m[1][0] = std::sin(angle) * size;
            m[1][1] = std::cos(angle) * size;
            m[2][2] = size;
            m[0][3] = float(c) - 200.0f + noise(random) * 0.3f;
            m[1][3] = float(r) - 125.0f + noise(random) * 0.3f;
            m[2][3] = noise(random);
            matrices.push_back(m);
        }
    int round = 0;
    for (auto _ : state) {
        // The instancer moves every cube a little.
        for (QuorelVec::Matrix<float>& m : matrices) m[2][3] += ++round % 2 ? 0.01f : -0.01f;
        scatter->set(A_TRANSFORMS, matrices.data(), matrices.size(), false);
        record(state, "cubes", session.first.commit());
    }
}
BENCHMARK(BM_ScatteredCubes)->UseManualTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);

void printRatio(const char* goal, const std::string& a, const std::string& b, double limit, bool atMost)
{
    const double x = fastestOf(a), y = fastestOf(b);
    if (x <= 0.0 || y <= 0.0) return;
    const double ratio = x / y;
    std::printf("%-58s %6.3f  (goal %s %.1f: %s)\n", goal, ratio, atMost ? "<=" : ">=", limit,
                (atMost ? ratio <= limit : ratio >= limit) ? "met" : "missed");
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\nRatios of this run:\n");
    printRatio("grid BVH build, 1 thread / sort of 1M floats", "prepare 1", "sort", 3.0, true);
    printRatio("grid BVH build, 8 threads / sort of 1M floats", "prepare 8", "sort", 1.0, true);
    // Rays per second: the inverse ratio of the times for the same rays.
    printRatio("primary rays per second, BVH / each on 64 triangles", "64 triangles", "bvh rays", 1.5, false);
    printRatio("commit to first image, 8 threads / sort", "first image", "sort", 1.5, true);
    printRatio("camera-only commit / first commit", "camera only", "first image", 0.2, true);
    printRatio("100,000 scattered cubes, commit to first image / sort", "cubes", "sort", 1.0, true);
    benchmark::Shutdown();
    return 0;
}
