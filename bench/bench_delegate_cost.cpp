// The render delegate's end-to-end cost against the test host's minimal
// render delegate, both in the same run on the same scene, with the same
// camera and viewer buffers ("color", "depth", "primId"); building the scene
// is not timed:
//
// - one mesh of 1,000,000 quads with normals, UVs and display colour: first
//   SyncAll, goal at most 2 times the minimal delegate's; peak heap through
//   the SyncAll and through the first frame (which builds the renderer's
//   mesh node; the SDK keeps its own copy), goal at most 1.2 times the
//   minimal delegate's (the arrays are borrowed, not copied);
// - 10,000 equal meshes, not instanced: first SyncAll, goal at most 1.5
//   times; after the first frame the renderer's graph holds one mesh node;
// - an instancer of 100,000 coloured instances of a cube: first SyncAll,
//   goal at most 3 times;
// - a transform edit of one mesh among 10,000 distinct ones: the next
//   frame's sync and render update against the first SyncAll of the same
//   scene, goal at most 0.01 (the cost follows the change, not the scene),
//   and the sync alone against the same.
//
// Each measurement keeps its fastest iteration (on a shared machine, the
// least disturbed one); the ratios of the run are printed at the end. The
// renderer stand-in runs in manual mode, so no render thread competes.

#include "HydraDelegate/HdQuorelRenderDelegate.h"
#include "support/HydraTestHost/TestFrameRunner.h"
#include "support/HydraTestHost/TestRenderDelegate.h"

#include "Quorel/Testing.h"
#include "Quorel/TestingEngine.h"

#include "pxr/base/gf/matrix4d.h"
#include "pxr/base/gf/vec2f.h"
#include "pxr/base/gf/vec3d.h"
#include "pxr/base/gf/vec4f.h"
#include "pxr/imaging/hd/meshTopology.h"
#include "pxr/imaging/hd/tokens.h"
#include "pxr/imaging/pxOsd/tokens.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

// The heap in use and its peak, over every allocation of the process (the
// host's arrays, Hydra's, ours and the renderer stand-in's): malloc and its
// relatives are replaced by glibc's own, counted by their usable size.
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace {
std::atomic<size_t> gInUse{0};
std::atomic<size_t> gPeak{0};

void* Counted(void* p)
{
    if (p) {
        const size_t now = gInUse.fetch_add(malloc_usable_size(p), std::memory_order_relaxed) + malloc_usable_size(p);
        size_t peak = gPeak.load(std::memory_order_relaxed);
        while (now > peak && !gPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
        }
    }
    return p;
}

void Uncount(void* p)
{
    if (p)
        gInUse.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
}

/// Starts a peak measurement from the heap in use now.
size_t StartPeak()
{
    const size_t now = gInUse.load();
    gPeak.store(now);
    return now;
}
} // namespace

extern "C" {
void* malloc(size_t size) { return Counted(__libc_malloc(size)); }
void* calloc(size_t count, size_t size) { return Counted(__libc_calloc(count, size)); }
void free(void* p)
{
    Uncount(p);
    __libc_free(p);
}
void* realloc(void* p, size_t size)
{
    if (!p)
        return malloc(size);
    const size_t before = malloc_usable_size(p);
    void* moved = __libc_realloc(p, size);
    if (moved || size == 0) {
        gInUse.fetch_sub(before, std::memory_order_relaxed);
        Counted(moved);
    }
    return moved;
}
void* memalign(size_t alignment, size_t size) { return Counted(__libc_memalign(alignment, size)); }
void* aligned_alloc(size_t alignment, size_t size) { return memalign(alignment, size); }
int posix_memalign(void** out, size_t alignment, size_t size)
{
    void* p = memalign(alignment, size);
    if (!p)
        return 12; // ENOMEM
    *out = p;
    return 0;
}
}

PXR_NAMESPACE_USING_DIRECTIVE

namespace {

using Clock = std::chrono::steady_clock;

enum class Delegate { Minimal, Ours };
enum class Case { Quads, EqualMeshes, Instances, DistinctMeshes };

const char* const kDelegateNames[] = {"minimal", "ours"};
const char* const kCaseNames[] = {"1M quads", "10k equal meshes", "100k instances", "10k distinct meshes"};

/// The fastest time and the smallest peak heap per measurement name.
struct Results {
    std::map<std::string, double> seconds;
    std::map<std::string, double> bytes;

    void Keep(std::map<std::string, double>& into, const std::string& name, double value)
    {
        const auto found = into.find(name);
        if (found == into.end() || value < found->second)
            into[name] = value;
    }
    double Find(const std::map<std::string, double>& in, const std::string& name) const
    {
        const auto found = in.find(name);
        return found == in.end() ? 0.0 : found->second;
    }
};
Results gResults;

std::string Name(const char* what, Case c, Delegate d)
{
    return std::string(what) + " " + kCaseNames[int(c)] + " " + kDelegateNames[int(d)];
}

template <class Run>
double Seconds(Run&& run)
{
    const Clock::time_point start = Clock::now();
    run();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

HdMeshTopology Topology(VtIntArray counts, VtIntArray indices)
{
    return HdMeshTopology(PxOsdOpenSubdivTokens->none, HdTokens->rightHanded, counts, indices);
}

HdMeshTopology CubeTopology()
{
    return Topology(VtIntArray(6, 4), {0, 3, 2, 1, 4, 5, 6, 7, 0, 1, 5, 4, 2, 3, 7, 6, 1, 2, 6, 5, 0, 4, 7, 3});
}

VtVec3fArray CubePoints(float size)
{
    const float h = size * 0.5f;
    return {GfVec3f(-h, -h, -h), GfVec3f(h, -h, -h), GfVec3f(h, h, -h), GfVec3f(-h, h, -h),
            GfVec3f(-h, -h, h),  GfVec3f(h, -h, h),  GfVec3f(h, h, h),  GfVec3f(-h, h, h)};
}

GfMatrix4d Translation(double x, double y, double z)
{
    GfMatrix4d m(1.0);
    m.SetTranslate(GfVec3d(x, y, z));
    return m;
}

/// A grid of n x n quads with per-point normals, UVs and colours.
void AddQuadGrid(TestSceneDelegate& scene, const SdfPath& id, int n)
{
    const size_t side = size_t(n) + 1;
    VtVec3fArray points(side * side), normals(side * side, GfVec3f(0, 0, 1)), colors(side * side);
    VtVec2fArray st(side * side);
    for (size_t y = 0; y < side; ++y)
        for (size_t x = 0; x < side; ++x) {
            const size_t i = y * side + x;
            points[i] = GfVec3f(float(x) / float(n) - 0.5f, float(y) / float(n) - 0.5f, 0.0f);
            st[i] = GfVec2f(float(x) / float(n), float(y) / float(n));
            colors[i] = GfVec3f(st[i][0], st[i][1], 0.5f);
        }
    VtIntArray counts(size_t(n) * size_t(n), 4), indices(counts.size() * 4);
    for (size_t y = 0; y < size_t(n); ++y)
        for (size_t x = 0; x < size_t(n); ++x) {
            const size_t q = (y * size_t(n) + x) * 4, corner = y * side + x;
            indices[q] = int(corner);
            indices[q + 1] = int(corner + 1);
            indices[q + 2] = int(corner + side + 1);
            indices[q + 3] = int(corner + side);
        }
    scene.AddMesh(id, Topology(counts, indices), points);
    scene.SetPrimvar(id, HdTokens->normals, HdInterpolationVertex, VtValue(normals), HdPrimvarRoleTokens->normal);
    scene.SetPrimvar(id, TfToken("st"), HdInterpolationVertex, VtValue(st), HdPrimvarRoleTokens->textureCoordinate);
    scene.SetPrimvar(id, HdTokens->displayColor, HdInterpolationVertex, VtValue(colors), HdPrimvarRoleTokens->color);
}

/// `count` cubes in a row, equal or each of its own size.
void AddCubes(TestSceneDelegate& scene, int count, bool equal)
{
    for (int i = 0; i < count; ++i) {
        const SdfPath id("/cubes/cube" + std::to_string(i));
        scene.AddMesh(id, CubeTopology(), CubePoints(equal ? 1.0f : 1.0f + 1e-4f * float(i)));
        scene.SetTransform(id, Translation(1.5 * (i % 100), 1.5 * (i / 100), -200.0));
    }
}

/// An instancer of `count` coloured instances of one cube.
void AddInstancedCubes(TestSceneDelegate& scene, int count)
{
    const SdfPath cube("/instancer/cube"), instancer("/instancer");
    scene.AddMesh(cube, CubeTopology(), CubePoints(1.0f));
    scene.AddInstancer(instancer, {cube});
    const size_t n = size_t(count);
    VtVec3fArray translations(n), colors(n);
    VtIntArray indices(n);
    for (int i = 0; i < count; ++i) {
        translations[size_t(i)] = GfVec3f(1.5f * float(i % 300), 1.5f * float(i / 300), -400.0f);
        colors[size_t(i)] = GfVec3f(float(i % 7) / 7.0f, float(i % 5) / 5.0f, 0.5f);
        indices[size_t(i)] = i;
    }
    scene.SetPrimvar(instancer, HdInstancerTokens->instanceTranslations, HdInterpolationInstance,
                     VtValue(translations));
    scene.SetPrimvar(instancer, HdTokens->displayColor, HdInterpolationInstance, VtValue(colors),
                     HdPrimvarRoleTokens->color);
    scene.SetInstanceIndices(instancer, cube, indices);
}

/// A delegate in the test host with one case's scene, a camera and the
/// viewer's three buffers.
struct Host {
    Host(Delegate kind, Case c)
    {
        if (kind == Delegate::Minimal)
            delegate = std::make_unique<TestRenderDelegate>();
        else
            delegate = std::make_unique<HdQuorelRenderDelegate>();
        runner = std::make_unique<TestFrameRunner>(delegate.get());
        TestSceneDelegate& scene = runner->GetSceneDelegate();
        switch (c) {
        case Case::Quads: AddQuadGrid(scene, SdfPath("/grid"), 1000); break;
        case Case::EqualMeshes: AddCubes(scene, 10000, true); break;
        case Case::Instances: AddInstancedCubes(scene, 100000); break;
        case Case::DistinctMeshes: AddCubes(scene, 10000, false); break;
        }
        const SdfPath camera("/camera");
        scene.AddCamera(camera);
        scene.SetTransform(camera, Translation(0.0, 0.0, 3.0));
        runner->SetCamera(camera);
        runner->SetViewport(GfVec4d(0, 0, 320, 240));
        const struct {
            TfToken aov;
            HdFormat format;
            VtValue clear;
        } buffers[] = {{HdAovTokens->color, HdFormatFloat32Vec4, VtValue(GfVec4f(0.0f))},
                       {HdAovTokens->depth, HdFormatFloat32, VtValue(1.0f)},
                       {HdAovTokens->primId, HdFormatInt32, VtValue(-1)}};
        for (const auto& buffer : buffers) {
            const SdfPath id = SdfPath("/buffers").AppendChild(buffer.aov);
            scene.AddRenderBuffer(id, HdRenderBufferDescriptor(GfVec3i(320, 240, 1), buffer.format, false));
            runner->AddAovBinding(buffer.aov, id, buffer.clear);
        }
    }
    /// The render index goes before its delegate.
    ~Host() { runner.reset(); }

    std::unique_ptr<HdRenderDelegate> delegate;
    std::unique_ptr<TestFrameRunner> runner;
};

/// Tells our delegate, as its renderer would, that the committed change
/// finished rendering, so that the next change is committed at once.
void FinishRender()
{
    Quorel::RenderResultStatistics statistics;
    statistics.changeLevel = Quorel::Testing::committedChangeLevel();
    statistics.renderState = Quorel::RENDER_STATE_FINISHED;
    statistics.samplesPerPixel = statistics.maxSamplesPerPixel = 16;
    Quorel::Testing::setRenderStatistics(statistics);
    Quorel::Testing::fireNewStatistics();
}

size_t MeshNodes()
{
    const std::vector<const Quorel::ApiNode*> nodes = Quorel::Testing::rootGraphNodes();
    return size_t(std::count_if(nodes.begin(), nodes.end(),
                                [](const Quorel::ApiNode* node) { return node->type() == Quorel::NT_GEO_MESH; }));
}

void BM_FirstSyncAll(benchmark::State& state)
{
    const auto kind = static_cast<Delegate>(state.range(0));
    const auto c = static_cast<Case>(state.range(1));
    for (auto _ : state) {
        Quorel::Testing::resetEngine();
        Quorel::Testing::setEngineMode(Quorel::Testing::EngineMode::Manual);
        const size_t before = StartPeak();
        Host host(kind, c);
        const double sync = Seconds([&] { host.runner->SyncAll(); });
        state.SetIterationTime(sync);
        gResults.Keep(gResults.seconds, Name("sync", c, kind), sync);
        gResults.Keep(gResults.bytes, Name("peak sync", c, kind), double(gPeak.load() - before));
        host.runner->RunFrame();
        gResults.Keep(gResults.bytes, Name("peak", c, kind), double(gPeak.load() - before));
        if (kind == Delegate::Ours && c == Case::EqualMeshes && MeshNodes() != 1)
            state.SkipWithError("the renderer's graph does not hold exactly one mesh node");
        if (kind == Delegate::Ours && c == Case::DistinctMeshes) {
            FinishRender();
            host.runner->GetSceneDelegate().SetTransform(SdfPath("/cubes/cube5000"), Translation(0, 0, -10));
            host.runner->GetSceneDelegate().MarkDirty(SdfPath("/cubes/cube5000"), HdChangeTracker::DirtyTransform);
            const uint64_t committed = Quorel::Testing::committedChangeLevel();
            // The frame's sync, then the rest of it (the render update).
            const double editSync = Seconds([&] { host.runner->SyncAll(); });
            const double editUpdate = Seconds([&] { host.runner->RunFrame(); });
            gResults.Keep(gResults.seconds, "edit frame", editSync + editUpdate);
            gResults.Keep(gResults.seconds, "edit sync", editSync);
            if (Quorel::Testing::committedChangeLevel() == committed)
                state.SkipWithError("the transform edit was not committed");
        }
    }
    Quorel::Testing::resetEngine();
}
BENCHMARK(BM_FirstSyncAll)
    ->ArgsProduct({{int(Delegate::Minimal), int(Delegate::Ours)},
                   {int(Case::Quads), int(Case::EqualMeshes), int(Case::Instances), int(Case::DistinctMeshes)}})
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

void PrintRatio(const char* goal, double x, double y, double limit)
{
    if (x <= 0.0 || y <= 0.0)
        return;
    const double ratio = x / y;
    std::printf("%-72s %9.3g  (goal <= %.2f: %s)\n", goal, ratio, limit, ratio <= limit ? "met" : "missed");
}

void PrintSyncRatio(Case c, double limit)
{
    const std::string goal = std::string("first SyncAll, ") + kCaseNames[int(c)] + ": ours / minimal";
    PrintRatio(goal.c_str(), gResults.Find(gResults.seconds, Name("sync", c, Delegate::Ours)),
               gResults.Find(gResults.seconds, Name("sync", c, Delegate::Minimal)), limit);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\nRatios of this run:\n");
    PrintSyncRatio(Case::Quads, 2.0);
    PrintSyncRatio(Case::EqualMeshes, 1.5);
    PrintSyncRatio(Case::Instances, 3.0);
    PrintRatio("transform edit among 10k distinct meshes: next frame / first SyncAll",
               gResults.Find(gResults.seconds, "edit frame"),
               gResults.Find(gResults.seconds, Name("sync", Case::DistinctMeshes, Delegate::Ours)), 0.01);
    PrintRatio("  of which its sync: edit SyncAll / first SyncAll", gResults.Find(gResults.seconds, "edit sync"),
               gResults.Find(gResults.seconds, Name("sync", Case::DistinctMeshes, Delegate::Ours)), 0.01);
    PrintRatio("peak heap, 1M quads (scene and SyncAll): ours / minimal",
               gResults.Find(gResults.bytes, Name("peak sync", Case::Quads, Delegate::Ours)),
               gResults.Find(gResults.bytes, Name("peak sync", Case::Quads, Delegate::Minimal)), 1.2);
    PrintRatio("peak heap, 1M quads (scene, SyncAll, first frame): ours / minimal",
               gResults.Find(gResults.bytes, Name("peak", Case::Quads, Delegate::Ours)),
               gResults.Find(gResults.bytes, Name("peak", Case::Quads, Delegate::Minimal)), 1.2);
    benchmark::Shutdown();
    return 0;
}
