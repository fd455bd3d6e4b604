// The mesh prim's syncs of one mesh of 1,000,000 triangles (points, normals,
// st and displayColor, all per point), each timed against the host's own
// cost:
//   - first Sync: against a null prim that pulls the same values from the
//     same scene delegate and hashes them once (VtValue::GetHash, and the
//     topology's and tags' ComputeHash). Counter "vsNullPrim"; goal at most
//     1.5. Counter "allocatedPercent": bytes allocated by the Sync as a share
//     of the arrays' bytes; goal below 1.
//   - a points-only edit: against hashing the new points once. Counter
//     "vsHashPoints"; goal at most 1.5 (no unchanged primvar is hashed
//     again). "vsHostAndHash" adds what the host itself spends handing the
//     edit over (the points and the extent it computes from them).
//   - a transform-only edit, from 1,000 to 1,000,000 triangles. Counter
//     "vsThousand": the time per Sync over the time at 1,000 triangles;
//     goal: flat (about 1).

#include "HydraDelegate/HdQuorelMesh.h"
#include "HydraDelegate/HdQuorelRenderDelegate.h"

#include "support/HydraTestHost/TestFrameRunner.h"

#include "Quorel/TestingEngine.h"

#include "pxr/imaging/hd/changeTracker.h"
#include "pxr/imaging/hd/renderIndex.h"
#include "pxr/imaging/hd/tokens.h"
#include "pxr/imaging/pxOsd/tokens.h"
#include "pxr/base/gf/vec2f.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>

// Every allocation of the program passes here; only those made while
// `gCounting` is set are summed.
namespace {
std::atomic<bool> gCounting{false};
std::atomic<size_t> gAllocated{0};

void* Allocate(size_t size, size_t alignment)
{
    if (gCounting.load(std::memory_order_relaxed))
        gAllocated.fetch_add(size, std::memory_order_relaxed);
    void* p = alignment <= alignof(std::max_align_t)
        ? std::malloc(size == 0 ? 1 : size)
        : std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}
} // namespace

void* operator new(size_t size) { return Allocate(size, alignof(std::max_align_t)); }
void* operator new[](size_t size) { return Allocate(size, alignof(std::max_align_t)); }
void* operator new(size_t size, std::align_val_t a) { return Allocate(size, static_cast<size_t>(a)); }
void* operator new[](size_t size, std::align_val_t a) { return Allocate(size, static_cast<size_t>(a)); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { std::free(p); }

PXR_NAMESPACE_USING_DIRECTIVE

namespace {

const SdfPath kMesh("/mesh");
const TfToken kSt("st");

template <class Run>
double Seconds(Run&& run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One mesh of `triangles` triangles: a grid of quads, each split in two,
// with a value per point of every primvar.
struct MeshScene {
    explicit MeshScene(size_t triangles) : runner(&renderDelegate), scene(runner.GetSceneDelegate())
    {
        const size_t columns = 1000 < triangles ? 1000 : triangles / 2;
        const size_t rows = triangles / (2 * columns);
        const size_t across = columns + 1;
        VtIntArray counts(2 * columns * rows, 3);
        VtIntArray indices;
        indices.reserve(6 * columns * rows);
        for (size_t r = 0; r < rows; ++r) {
            for (size_t c = 0; c < columns; ++c) {
                const int a = int(r * across + c), b = a + 1, d = int(a + across), e = d + 1;
                for (int i : {a, b, e, a, e, d})
                    indices.push_back(i);
            }
        }
        const size_t n = across * (rows + 1);
        VtVec3fArray points(n), normals(n, GfVec3f(0, 0, 1)), colors(n);
        VtVec2fArray st(n);
        for (size_t i = 0; i < n; ++i) {
            const float x = float(i % across), y = float(i / across);
            points[i] = GfVec3f(x, y, 0);
            st[i] = GfVec2f(x / float(columns), y / float(rows));
            colors[i] = GfVec3f(x / float(columns), y / float(rows), 0.5f);
        }
        arrayBytes = indices.size() * sizeof(int) + counts.size() * sizeof(int) +
                     n * (3 * sizeof(GfVec3f) + sizeof(GfVec2f));
        scene.AddMesh(kMesh, HdMeshTopology(PxOsdOpenSubdivTokens->none, HdTokens->rightHanded, counts, indices),
                      points);
        scene.SetPrimvar(kMesh, HdTokens->normals, HdInterpolationVertex, VtValue(normals),
                         HdPrimvarRoleTokens->normal);
        scene.SetPrimvar(kMesh, kSt, HdInterpolationVertex, VtValue(st), HdPrimvarRoleTokens->textureCoordinate);
        scene.SetPrimvar(kMesh, HdTokens->displayColor, HdInterpolationVertex, VtValue(colors),
                         HdPrimvarRoleTokens->color);
    }

    HdRenderParam* Param() const { return renderDelegate.GetRenderParam(); }

    // A prim's Sync of `bits`.
    void Sync(HdQuorelMesh& mesh, HdDirtyBits bits)
    {
        mesh.Sync(&scene, Param(), &bits, HdReprTokens->hull);
    }

    // What a prim that translates nothing pulls for its first sync, hashed
    // once.
    size_t NullPrim()
    {
        size_t sum = 0;
        const HdMeshTopology topology = scene.GetMeshTopology(kMesh);
        sum += topology.ComputeHash();
        sum += scene.GetSubdivTags(kMesh).ComputeHash();
        sum += size_t(scene.GetDisplayStyle(kMesh).refineLevel);
        sum += scene.GetMaterialId(kMesh).GetHash();
        sum += scene.GetRenderTag(kMesh).Hash();
        sum += size_t(scene.GetVisible(kMesh));
        sum += size_t(scene.GetExtent(kMesh).GetMax()[0]);
        float times[6];
        GfMatrix4d matrices[6];
        sum += scene.SampleTransform(kMesh, 6, times, matrices);
        for (int i = HdInterpolationConstant; i < HdInterpolationCount; ++i) {
            for (const HdPrimvarDescriptor& d : scene.GetPrimvarDescriptors(kMesh, HdInterpolation(i)))
                sum += scene.Get(kMesh, d.name).GetHash();
        }
        return sum;
    }

    HdQuorelRenderDelegate renderDelegate;
    TestFrameRunner runner;
    TestSceneDelegate& scene;
    size_t arrayBytes = 0;
};

class EngineScope {
public:
    EngineScope()
    {
        Quorel::Testing::resetEngine();
        Quorel::Testing::setEngineMode(Quorel::Testing::EngineMode::Manual);
    }
    ~EngineScope() { Quorel::Testing::resetEngine(); }
};

void BM_FirstSync(benchmark::State& state)
{
    EngineScope engine;
    MeshScene mesh(1000000);
    double nullSeconds = 0, syncSeconds = 0;
    size_t allocated = 0;
    for (auto _ : state) {
        nullSeconds += Seconds([&] { benchmark::DoNotOptimize(mesh.NullPrim()); });
        auto prim = std::make_unique<HdQuorelMesh>(kMesh);
        gAllocated = 0;
        gCounting = true;
        const double seconds = Seconds([&] { mesh.Sync(*prim, prim->GetInitialDirtyBitsMask()); });
        gCounting = false;
        allocated += gAllocated;
        syncSeconds += seconds;
        state.SetIterationTime(seconds);
    }
    const double iterations = double(state.iterations());
    state.counters["vsNullPrim"] = syncSeconds / nullSeconds;
    state.counters["nullPrimMs"] = nullSeconds / iterations * 1e3;
    state.counters["allocatedPercent"] = 100.0 * double(allocated) / iterations / double(mesh.arrayBytes);
}
BENCHMARK(BM_FirstSync)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_PointsEdit(benchmark::State& state)
{
    EngineScope engine;
    MeshScene mesh(1000000);
    HdQuorelMesh prim(kMesh);
    mesh.Sync(prim, prim.GetInitialDirtyBitsMask());
    VtVec3fArray points = mesh.scene.Get(kMesh, HdTokens->points).Get<VtVec3fArray>();
    double hashSeconds = 0, hostSeconds = 0, syncSeconds = 0;
    float z = 0;
    for (auto _ : state) {
        // The host's new points, every one moved.
        VtVec3fArray moved(points.size());
        z += 1;
        for (size_t i = 0; i < points.size(); ++i)
            moved[i] = points[i] + GfVec3f(0, 0, z);
        mesh.scene.SetPrimvar(kMesh, HdTokens->points, HdInterpolationVertex, VtValue(moved),
                              HdPrimvarRoleTokens->point);
        hashSeconds += Seconds([&] { benchmark::DoNotOptimize(VtValue(moved).GetHash()); });
        hostSeconds += Seconds([&] {
            benchmark::DoNotOptimize(mesh.scene.Get(kMesh, HdTokens->points));
            benchmark::DoNotOptimize(mesh.scene.GetExtent(kMesh));
        });
        const double seconds = Seconds([&] { mesh.Sync(prim, HdChangeTracker::DirtyPoints); });
        syncSeconds += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["vsHashPoints"] = syncSeconds / hashSeconds;
    state.counters["vsHostAndHash"] = syncSeconds / (hashSeconds + hostSeconds);
    state.counters["hashMs"] = hashSeconds / double(state.iterations()) * 1e3;
}
BENCHMARK(BM_PointsEdit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

double gThousandSeconds = 0;

void BM_TransformEdit(benchmark::State& state)
{
    EngineScope engine;
    const size_t triangles = size_t(state.range(0));
    MeshScene mesh(triangles);
    HdQuorelMesh prim(kMesh);
    mesh.Sync(prim, prim.GetInitialDirtyBitsMask());
    double seconds = 0;
    double x = 0;
    for (auto _ : state) {
        x += 1;
        mesh.scene.SetTransform(kMesh, GfMatrix4d(1.0).SetTranslate(GfVec3d(x, 0, 0)));
        const double s = Seconds([&] { mesh.Sync(prim, HdChangeTracker::DirtyTransform); });
        seconds += s;
        state.SetIterationTime(s);
    }
    const double perSync = seconds / double(state.iterations());
    if (triangles == 1000)
        gThousandSeconds = perSync;
    if (gThousandSeconds > 0)
        state.counters["vsThousand"] = perSync / gThousandSeconds;
}
BENCHMARK(BM_TransformEdit)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(2000);

} // namespace

BENCHMARK_MAIN();
