// The geometry prims side by side: 300 points, volume and hair prims synced
// by the host's sync threads at once, each filing its own items.

#include "HydraDelegate/HdQuorelBasisCurves.h"
#include "HydraDelegate/HdQuorelHair.h"
#include "HydraDelegate/HdQuorelPoints.h"
#include "HydraDelegate/HdQuorelVolume.h"
#include "HydraDelegate/HydraPrimTest.h"
#include "QuorelOutputScene/OutputSceneMesh.h"
#include "QuorelOutputScene/OutputSceneParticles.h"
#include "QuorelOutputScene/OutputSceneVolume.h"

#include "support/TemporaryFolder.h"

#include "pxr/imaging/hd/basisCurvesTopology.h"
#include "pxr/imaging/hd/field.h"
#include "pxr/usd/sdf/assetPath.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace {

using HdQuorelGeometryPrims = HydraPrimTest;

// All 300 prims are added before the one SyncPrims(), so every item is created and filed within
// the same sync. An item lost or mixed up between threads then shows up as a wrong count.
TEST_F(HdQuorelGeometryPrims, ManyKindsSyncAtOnce)
{
    constexpr int kEach = 100;
    TemporaryFolder files;
    files.WriteFile("smoke.vdb", "vdb");
    const TfToken openVdb("openvdbAsset");
    const VtVec3fArray points{GfVec3f(0), GfVec3f(1, 0, 0), GfVec3f(1, 1, 0), GfVec3f(0, 1, 0)};
    // Two curves of two vertices use exactly the four shared points, so the hair prims sync
    // without a size warning.
    const HdBasisCurvesTopology curves(HdTokens->linear, HdTokens->bspline, HdTokens->nonperiodic, VtIntArray{2, 2},
                                       VtIntArray());
    for (int i = 0; i < kEach; ++i) {
        const std::string n = std::to_string(i);
        Scene().AddPoints(SdfPath("/World/points" + n), points);
        Scene().AddBasisCurves(SdfPath("/World/hair" + n), curves, points);
        const SdfPath volume("/World/volume" + n);
        const SdfPath field = volume.AppendChild(TfToken("density"));
        Scene().AddField(openVdb, field);
        Scene().SetValue(field, HdFieldTokens->filePath, VtValue(SdfAssetPath(files.Path() + "/smoke.vdb")));
        Scene().AddVolume(volume, {HdVolumeFieldDescriptor(TfToken("density"), openVdb, field)});
    }
    SyncPrims();

    // Paths go into a set, so 100 entries mean 100 different prims were filed; two items under one
    // path would count once.
    const auto paths = [](const auto& items) {
        std::set<std::string> set;
        for (const auto* item : items)
            set.insert(item->Path());
        return set;
    };
    EXPECT_EQ(paths(Items<OutputSceneParticles>(Output().ParticlesRegistry())).size(), size_t(kEach));
    EXPECT_EQ(paths(Items<OutputSceneHair>(Output().MeshRegistry())).size(), size_t(kEach));
    EXPECT_EQ(paths(Items<OutputSceneVolume>(Output().VolumeRegistry())).size(), size_t(kEach));
    for (const OutputSceneHair* hair : Items<OutputSceneHair>(Output().MeshRegistry()))
        EXPECT_EQ(hair->positions.size(), 4u);
    // One scene change for each prim: 3 * 100 = 300.
    EXPECT_EQ(SceneChanges(), 3 * kEach);
    EXPECT_TRUE(Warnings().empty());
}

// A prim that cannot read its data must raise an error, change nothing in the output scene and
// keep its dirty bits. Were the bits cleared, the prim would pass for synced and its data would
// not be fetched later.
TEST_F(HdQuorelGeometryPrims, WithoutASceneDelegateSyncChangesNothing)
{
    const SdfPath id("/World/prim");
    std::unique_ptr<HdRprim> prims[] = {std::make_unique<HdQuorelPoints>(id), std::make_unique<HdQuorelVolume>(id),
                                        std::make_unique<HdQuorelHair>(id), std::make_unique<HdQuorelBasisCurves>(id)};
    for (const std::unique_ptr<HdRprim>& prim : prims) {
        // Each prim has its own mark, so an error from one cannot satisfy the check for the next.
        TfErrorMark errors;
        HdDirtyBits bits = prim->GetInitialDirtyBitsMask();
        EXPECT_EQ(bits, ~HdDirtyBits(0));
        prim->Sync(nullptr, m_delegate->GetRenderParam(), &bits, TfToken("hull"));
        EXPECT_FALSE(errors.IsClean());
        // The error is expected; left in place, Tf would report it when the mark goes out of
        // scope.
        errors.Clear();
        EXPECT_EQ(bits, ~HdDirtyBits(0));
    }
    EXPECT_EQ(SceneChanges(), 0);
}

} // namespace
