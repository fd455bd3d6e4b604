// A prototype's first sync under an instancer of 100,000 instances
// (translations, rotations, scales, displayColor): a new instancer's Sync,
// then the prototype's SampleInstanceTransforms and ProcessInstanceColors,
// timed side by side with a plain loop that pulls the same arrays from the
// same scene delegate and composes the same matrices into one array. The
// counter "vsLoop" is the ratio of the two; goal: at most 3.

#include "HydraDelegate/HdQuorelInstancer.h"
#include "HydraDelegate/HdQuorelRenderDelegate.h"
#include "QuorelOutputScene/OutputSceneInstanceColors.h"

#include "support/HydraTestHost/TestFrameRunner.h"

#include "Quorel/TestingEngine.h"

#include "pxr/imaging/hd/changeTracker.h"
#include "pxr/imaging/hd/renderIndex.h"
#include "pxr/imaging/hd/tokens.h"
#include "pxr/imaging/pxOsd/tokens.h"
#include "pxr/base/gf/quatd.h"
#include "pxr/base/gf/quath.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>

PXR_NAMESPACE_USING_DIRECTIVE

namespace {

constexpr size_t kInstances = 100000;
const SdfPath kInstancer("/instancer");
const SdfPath kPrototype("/cube");

// The result of `run` is dropped here, so callers wrap their work in DoNotOptimize to keep it from
// being removed. The steady clock cannot jump backwards, so a duration is never negative.
template <class Run>
double Seconds(Run&& run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One prototype under one instancer whose every instance is that prototype's.
struct InstancedScene {
    // The runner takes the delegate's address and `scene` refers to an object the runner hands
    // out, so both depend on the member order declared below.
    InstancedScene() : runner(&renderDelegate), scene(runner.GetSceneDelegate())
    {
        const HdMeshTopology triangle(PxOsdOpenSubdivTokens->none, HdTokens->rightHanded, VtIntArray{3},
                                      VtIntArray{0, 1, 2});
        scene.AddMesh(kPrototype, triangle, VtVec3fArray{GfVec3f(0), GfVec3f(1, 0, 0), GfVec3f(0, 1, 0)});
        scene.AddInstancer(kInstancer, {kPrototype});
        VtIntArray indices(kInstances);
        VtVec3fArray translations(kInstances), scales(kInstances), colors(kInstances);
        VtQuathArray rotations(kInstances);
        for (size_t i = 0; i < kInstances; ++i) {
            const float f = float(i);
            // The identity mapping gives the prototype all the instances in order; in PlainLoop,
            // `k` and `indices[k]` are therefore equal.
            indices[i] = int(i);
            translations[i] = GfVec3f(f, 0.5f * f, 0.25f * f);
            scales[i] = GfVec3f(1.0f + 0.001f * f);
            const float angle = 0.0001f * f;
            // A quaternion (cos a, 0, 0, sin a) turns by 2a about z, so instance 10,000 with a = 1
            // is turned by 2 radians. It has unit length up to the rounding of half floats.
            rotations[i] = GfQuath(GfHalf(std::cos(angle)), GfHalf(0), GfHalf(0), GfHalf(std::sin(angle)));
            colors[i] = GfVec3f(f / kInstances, 0.5f, 1.0f - f / kInstances);
        }
        scene.SetInstanceIndices(kInstancer, kPrototype, indices);
        const auto instance = [&](const TfToken& name, const VtValue& value, const TfToken& role) {
            scene.SetPrimvar(kInstancer, name, HdInterpolationInstance, value, role);
        };
        instance(HdInstancerTokens->instanceTranslations, VtValue(translations), HdPrimvarRoleTokens->none);
        instance(HdInstancerTokens->instanceRotations, VtValue(rotations), HdPrimvarRoleTokens->none);
        instance(HdInstancerTokens->instanceScales, VtValue(scales), HdPrimvarRoleTokens->none);
        instance(HdTokens->displayColor, VtValue(colors), HdPrimvarRoleTokens->color);
        scene.SetTransform(kInstancer, GfMatrix4d(1.0).SetTranslate(GfVec3d(0, 0, 10)));
    }

    // What the prototype's first sync asks of its instancer.
    size_t FirstSync()
    {
        // A new instancer on each call, with the full initial dirty mask, keeps later iterations a
        // first sync instead of reusing what an earlier instancer gathered.
        HdQuorelInstancer instancer(&scene, kInstancer);
        HdDirtyBits bits = instancer.GetInitialDirtyBitsMask();
        instancer.Sync(&scene, renderDelegate.GetRenderParam(), &bits);
        HdTimeSampleArray<VtMatrix4dArray, 6> transforms;
        instancer.SampleInstanceTransforms(kPrototype, transforms);
        // Only the first time sample is counted, and it is read only if there is one. With no
        // samples the count is 0 and the check in the benchmark fails.
        const size_t count = transforms.count == 0 ? 0 : transforms.values[0].size();
        OutputSceneInstanceColors colors;
        HdQuorelInstancePrimvars gathered;
        instancer.ProcessInstanceColors(colors, gathered, kPrototype, count);
        // Transforms plus colours: 100,000 + 100,000 = 200,000 when both arrive in full.
        return count + colors.colors.size();
    }

    // The plain loop: the same arrays pulled, the same matrices composed.
    size_t PlainLoop()
    {
        const VtIntArray indices = scene.GetInstanceIndices(kInstancer, kPrototype);
        const VtValue translations = scene.Get(kInstancer, HdInstancerTokens->instanceTranslations);
        const VtValue rotations = scene.Get(kInstancer, HdInstancerTokens->instanceRotations);
        const VtValue scales = scene.Get(kInstancer, HdInstancerTokens->instanceScales);
        const VtValue colors = scene.Get(kInstancer, HdTokens->displayColor);
        const GfMatrix4d placement = scene.GetInstancerTransform(kInstancer);
        // UncheckedGet does not verify the held type, so these three must match the array types
        // the constructor stored. The references point into the VtValues above, which have to stay
        // alive through the loop.
        const VtVec3fArray& t = translations.UncheckedGet<VtVec3fArray>();
        const VtQuathArray& r = rotations.UncheckedGet<VtQuathArray>();
        const VtVec3fArray& s = scales.UncheckedGet<VtVec3fArray>();
        VtMatrix4dArray matrices(indices.size());
        for (size_t k = 0; k < indices.size(); ++k) {
            const int i = indices[k];
            GfMatrix4d local(1.0);
            // The order matters: SetRotate overwrites the matrix, so scale and translation come
            // after it.
            local.SetRotate(GfQuatd(r[i]));
            // Gf matrices multiply row vectors, so scaling the rows applies the scale before the
            // rotation.
            for (int row = 0; row < 3; ++row)
                for (int column = 0; column < 3; ++column)
                    local[row][column] *= double(s[i][row]);
            // SetTranslateOnly leaves the scaled rotation in place, where SetTranslate would reset
            // it to identity.
            local.SetTranslateOnly(GfVec3d(t[i]));
            // The instance's own matrix applies first, then the instancer's. Instance 2 has
            // translation (2, 1, 0.5) and ends at (2, 1, 10.5).
            matrices[k] = local * placement;
        }
        return matrices.size() + colors.GetArraySize();
    }

    // Destruction runs in reverse, so the runner goes before the delegate it points to.
    HdQuorelRenderDelegate renderDelegate;
    TestFrameRunner runner;
    TestSceneDelegate& scene;
};

void BM_FirstSyncUnderInstancer(benchmark::State& state)
{
    Quorel::Testing::resetEngine();
    Quorel::Testing::setEngineMode(Quorel::Testing::EngineMode::Manual);
    {
        InstancedScene instanced;
        // This untimed pass checks the result and keeps one-time setup costs out of the sums.
        if (instanced.FirstSync() != 2 * kInstances)
            state.SkipWithError("the prototype did not get its instances and colours");
        double loopSeconds = 0, syncSeconds = 0;
        for (auto _ : state) {
            // Alternating the two within an iteration exposes both to the same machine load.
            loopSeconds += Seconds([&] { benchmark::DoNotOptimize(instanced.PlainLoop()); });
            const double seconds = Seconds([&] { benchmark::DoNotOptimize(instanced.FirstSync()); });
            syncSeconds += seconds;
            state.SetIterationTime(seconds);
        }
        // A ratio of totals, not a mean of ratios: 0.5 s of syncs over 0.25 s of loops gives 2,
        // and over 50 iterations `loopMs` is 5.
        state.counters["vsLoop"] = syncSeconds / loopSeconds;
        state.counters["loopMs"] = loopSeconds / double(state.iterations()) * 1e3;
    }
    Quorel::Testing::resetEngine();
}
// Manual time makes the reported time cover the sync alone, without the plain loop run in the same
// iteration.
BENCHMARK(BM_FirstSyncUnderInstancer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace

BENCHMARK_MAIN();
