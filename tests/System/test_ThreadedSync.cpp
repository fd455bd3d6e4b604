// The whole scene synced from 16 threads at once, as Hydra's sync workers
// call the rprims, draws what one thread's sync drew.

#include "WholeSceneTest.h"

#include "pxr/imaging/hd/changeTracker.h"
#include "pxr/imaging/hd/renderIndex.h"
#include "pxr/imaging/hd/repr.h"

#include <atomic>
#include <string>
#include <thread>

namespace {

using W = TestWholeScene;

TEST_F(WholeSceneTest, SixteenThreadsSyncWhatOneThreadSynced)
{
    // More equal and distinct meshes behind the scene, filing into the same
    // registries at once.
    for (int i = 0; i < 64; ++i) {
        const SdfPath equal("/More/copy" + std::to_string(i)), distinct("/More/own" + std::to_string(i));
        Scene().AddMesh(equal, W::CubeTopology(), W::CubePoints(0.7f));
        Scene().SetTransform(equal, W::Translation(i % 8 - 4.0, i / 8 - 4.0, -30));
        Scene().SetMaterialId(equal, W::red);
        Scene().AddMesh(distinct, W::CubeTopology(), W::CubePoints(0.5f + 0.01f * float(i)));
        Scene().SetTransform(distinct, W::Translation(i % 8 - 4.0, i / 8 - 4.0, -40));
    }
    Converge();
    const Frame serial = Read();
    // The equal red cubes: drawn under a representative's id. Re-filed at once
    // by many threads, their group may elect another representative, or split
    // in two (never mixing contents), as the scene description allows.
    std::set<int32_t> cubes{Id(W::copyA), Id(W::copyB)};
    for (int i = 0; i < 64; ++i)
        cubes.insert(Id(SdfPath("/More/copy" + std::to_string(i))));

    // Every rprim and instancer dirty again, synced by 16 threads.
    HdRenderIndex& index = m_runner->GetRenderIndex();
    HdChangeTracker& tracker = index.GetChangeTracker();
    const SdfPathVector rprims = index.GetRprimIds();
    for (const SdfPath& id : rprims)
        tracker.MarkRprimDirty(id, HdChangeTracker::AllDirty);
    for (const SdfPath& id : {W::outerInstancer, W::innerInstancer})
        tracker.MarkInstancerDirty(id, HdChangeTracker::AllDirty);
    std::vector<HdDirtyBits> bits(rprims.size());
    for (size_t i = 0; i < rprims.size(); ++i)
        bits[i] = tracker.GetRprimDirtyBits(rprims[i]);

    std::atomic<size_t> next{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 16; ++t)
        threads.emplace_back([&] {
            for (size_t i = next++; i < rprims.size(); i = next++) {
                // Hydra's workers hold the rprims mutable; the index hands them out const.
                auto* rprim = const_cast<HdRprim*>(index.GetRprim(rprims[i]));
                rprim->Sync(index.GetSceneDelegateForRprim(rprims[i]), m_delegate->GetRenderParam(), &bits[i],
                            HdReprTokens->hull);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    for (size_t i = 0; i < rprims.size(); ++i)
        tracker.MarkRprimClean(rprims[i], bits[i]);

    Converge();
    const Frame threaded = Read();
    int moved = 0;
    for (size_t i = 0; i < serial.primId.size(); ++i)
        if (threaded.primId[i] != serial.primId[i] && !(cubes.count(threaded.primId[i]) && cubes.count(serial.primId[i])))
            ++moved;
    EXPECT_EQ(moved, 0) << "pixels showing another prim";
    EXPECT_EQ(threaded.depth, serial.depth);
    const GfVec3f a = serial.MeanColor(Id(W::quad)), b = threaded.MeanColor(Id(W::quad));
    EXPECT_NEAR(a[0], b[0], 1e-3f);
}

} // namespace
