// The test host: scene edits reach the prims through dirty bits, render
// tags choose what is synced, and sampled values come back in full.

#include "support/HydraTestHost/TestFrameRunner.h"
#include "support/HydraTestHost/TestRenderDelegate.h"

#include "pxr/base/gf/range1d.h"
#include "pxr/base/gf/range1f.h"
#include "pxr/base/gf/vec2f.h"
#include "pxr/imaging/hd/camera.h"
#include "pxr/imaging/hd/light.h"
#include "pxr/imaging/hd/material.h"
#include "pxr/imaging/hd/rprim.h"
#include "pxr/imaging/hd/tokens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

PXR_NAMESPACE_USING_DIRECTIVE

namespace {

// Two points prims, one of them a guide.
class TestFrameRunnerTest : public ::testing::Test {
protected:
    // Members are initialised in declaration order, so the runner gets a constructed delegate and
    // the scene reference comes from a finished runner.
    TestFrameRunnerTest() : runner(&renderDelegate), scene(runner.GetSceneDelegate())
    {
        scene.AddPoints(a, VtVec3fArray{GfVec3f(0.0f)});
        scene.AddPoints(guide, VtVec3fArray{GfVec3f(1.0f)});
        // The other prim keeps the default geometry tag. Setting this one before the first frame
        // needs no dirty bit, as neither prim has synced yet.
        scene.SetRenderTag(guide, HdRenderTagTokens->guide);
    }

    // Compares whole log entries, such as "rprim /a", so an id that merely starts the same does
    // not match.
    bool Synced(const std::vector<std::string>& log, const SdfPath& id)
    {
        return std::find(log.begin(), log.end(), "rprim " + id.GetString()) != log.end();
    }

    // The declaration order matters at destruction too: the runner goes first, while the delegate
    // it points to is still alive.
    TestRenderDelegate renderDelegate;
    TestFrameRunner runner;
    TestSceneDelegate& scene;
    const SdfPath a{"/a"};
    const SdfPath guide{"/guide"};
};

} // namespace

// A prim left out by its tag keeps its initial dirty bits and syncs once the tag is let in.
TEST_F(TestFrameRunnerTest, RenderTagsChooseTheRprimsThatSync)
{
    runner.RunFrame();
    // Take also empties the log, so the next call reports the second frame alone.
    std::vector<std::string> log = renderDelegate.Log().Take();
    EXPECT_TRUE(Synced(log, a));
    EXPECT_FALSE(Synced(log, guide));

    runner.SetRenderTags({HdRenderTagTokens->geometry, HdRenderTagTokens->guide});
    runner.RunFrame();
    log = renderDelegate.Log().Take();
    // Its tag is still included, but it is clean after the first frame and has nothing to sync.
    EXPECT_FALSE(Synced(log, a));
    EXPECT_TRUE(Synced(log, guide));
}

TEST_F(TestFrameRunnerTest, EditsReachThePrimThroughItsDirtyBits)
{
    runner.RunFrame();
    // The pointer is kept across frames, which holds as long as the prim is not removed from the
    // index.
    const HdRprim* prim = runner.GetRenderIndex().GetRprim(a);
    ASSERT_NE(prim, nullptr);
    EXPECT_TRUE(prim->IsVisible());

    // Changes only the delegate's copy. The prim goes on showing the old value until the change
    // tracker sends it back to read.
    scene.SetVisible(a, false);
    runner.RunFrame();
    EXPECT_TRUE(prim->IsVisible()) << "not marked dirty yet";

    scene.MarkDirty(a, HdChangeTracker::DirtyVisibility);
    runner.RunFrame();
    EXPECT_FALSE(prim->IsVisible());
    // The result is dropped on purpose: this clears the log so that the next check sees only the
    // later frame.
    renderDelegate.Log().Take();

    // An invisible prim waits for a visibility change to sync again.
    scene.MarkDirty(a, HdChangeTracker::DirtyPoints);
    runner.RunFrame();
    EXPECT_FALSE(Synced(renderDelegate.Log().Take(), a));
    scene.SetVisible(a, true);
    scene.MarkDirty(a, HdChangeTracker::DirtyVisibility);
    runner.RunFrame();
    EXPECT_TRUE(Synced(renderDelegate.Log().Take(), a));
    EXPECT_TRUE(prim->IsVisible());
}

TEST_F(TestFrameRunnerTest, MaterialBindingsAndRemovalFollowTheScene)
{
    // An empty resource will do, since only the binding is checked.
    scene.AddMaterial(SdfPath("/mat"), VtValue());
    scene.SetMaterialId(a, SdfPath("/mat"));
    runner.RunFrame();
    // This id was read by the prim during its sync, so the check covers the way from the delegate
    // to the prim.
    EXPECT_EQ(runner.GetRenderIndex().GetRprim(a)->GetMaterialId(), SdfPath("/mat"));

    // Drops the first frame's entry for the prim, which would otherwise make the last check fail.
    renderDelegate.Log().Take();
    scene.Remove(a);
    // Checked before the next frame: removal takes effect at once and does not wait for a sync.
    EXPECT_EQ(runner.GetRenderIndex().GetRprim(a), nullptr);
    runner.RunFrame();
    EXPECT_FALSE(Synced(renderDelegate.Log().Take(), a));
}

TEST_F(TestFrameRunnerTest, MaterialsReadTheirNetworkAsTheEmulationDeliversIt)
{
    // Gives each node a parameter, so that the test can tell whether parameters survive the
    // conversion.
    const auto node = [](const char* path, const char* id) {
        HdMaterialNode n;
        n.path = SdfPath(path);
        n.identifier = TfToken(id);
        n.parameters[TfToken("scale")] = VtValue(2.0f);
        return n;
    };
    HdMaterialNetwork surface;
    // The terminal stands last. The first node is linked to nothing and must be dropped, while b
    // reaches the terminal only through a.
    surface.nodes = {node("/mat/unused", "u"), node("/mat/b", "b"), node("/mat/a", "a"), node("/mat/out", "o")};
    surface.relationships = {{SdfPath("/mat/a"), TfToken("rgb"), SdfPath("/mat/out"), TfToken("color")},
                             {SdfPath("/mat/b"), TfToken("r"), SdfPath("/mat/a"), TfToken("in")}};
    // Expected to be missing from what the material reads, like the empty volume network below.
    surface.primvars = {TfToken("st")};
    HdMaterialNetwork displacement;
    displacement.nodes = {node("/mat/disp", "d")};
    HdMaterialNetworkMap given;
    given.map[HdMaterialTerminalTokens->surface] = surface;
    given.map[HdMaterialTerminalTokens->displacement] = displacement;
    given.map[HdMaterialTerminalTokens->volume] = HdMaterialNetwork();
    // Surface first here, yet the result lists displacement first, because networks are delivered
    // in terminal-name order.
    given.terminals = {SdfPath("/mat/out"), SdfPath("/mat/disp")};
    const SdfPath id("/mat");
    scene.AddMaterial(id, VtValue(given));
    runner.RunFrame();

    const auto* material = dynamic_cast<const TestMaterial*>(
        runner.GetRenderIndex().GetSprim(HdPrimTypeTokens->material, id));
    // Fatal, as the lines below dereference the pointer. The cast gives null both for a missing
    // prim and for one of another class.
    ASSERT_NE(material, nullptr);
    ASSERT_TRUE(material->GetResource().IsHolding<HdMaterialNetworkMap>());
    const HdMaterialNetworkMap& read = material->GetResource().UncheckedGet<HdMaterialNetworkMap>();
    EXPECT_EQ(read.terminals, (SdfPathVector{SdfPath("/mat/disp"), SdfPath("/mat/out")}));
    // Three networks went in and the empty one is left out. The check is fatal because at() below
    // throws on a missing key.
    ASSERT_EQ(read.map.size(), 2u);
    const HdMaterialNetwork& network = read.map.at(HdMaterialTerminalTokens->surface);
    std::vector<std::string> order;
    for (const HdMaterialNode& n : network.nodes) {
        order.push_back(n.path.GetString());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"/mat/b", "/mat/a", "/mat/out"}));
    // The indices differ because the unused node is gone: "/mat/b" was second in the input and is
    // first in the output.
    EXPECT_EQ(network.nodes[0].parameters, surface.nodes[1].parameters);
    // Both links stay, since the nodes at their ends are all reached from the terminal.
    EXPECT_EQ(network.relationships.size(), 2u);
    EXPECT_TRUE(network.primvars.empty());

    // The emulation may widen the bits: assert at least the ones marked.
    scene.MarkDirty(id, HdMaterial::DirtyResource);
    runner.RunFrame();
    EXPECT_TRUE(renderDelegate.Log().LastSyncBits(id) & HdMaterial::DirtyResource);
}

TEST_F(TestFrameRunnerTest, CamerasReadUsdImagingsTypesAndDefaults)
{
    const SdfPath id("/camera");
    scene.AddCamera(id);
    // There is no sample at time 0, so the transform must be interpolated: halfway between x = 0
    // and x = 2 gives the x = 1 expected below.
    scene.SetTransformSamples(id, {-0.5f, 0.5f},
                              {GfMatrix4d(1.0), GfMatrix4d(1.0).SetTranslate(GfVec3d(2.0, 0.0, 0.0))});
    runner.RunFrame();
    const auto* camera = dynamic_cast<const HdCamera*>(runner.GetRenderIndex().GetSprim(HdPrimTypeTokens->camera, id));
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetProjection(), HdCamera::Perspective);
    EXPECT_FLOAT_EQ(camera->GetHorizontalAperture(), 2.0955f);
    EXPECT_FLOAT_EQ(camera->GetVerticalAperture(), 1.52908f);
    EXPECT_FLOAT_EQ(camera->GetFocalLength(), 5.0f);
    EXPECT_EQ(camera->GetClippingRange(), GfRange1f(1.0f, 1000000.0f));
    EXPECT_EQ(camera->GetTransform().ExtractTranslation(), GfVec3d(1.0, 0.0, 0.0));

    // Doubles and other range types reach the camera as UsdImaging's types.
    scene.SetCameraParam(id, HdCameraTokens->focalLength, VtValue(3.5));
    // Covers the GfVec2f form of the range, and the GfRange1d form follows further down. Both must
    // arrive as a GfRange1f.
    scene.SetCameraParam(id, HdCameraTokens->clippingRange, VtValue(GfVec2f(0.5f, 20.0f)));
    scene.MarkDirty(id, HdCamera::DirtyParams);
    runner.RunFrame();
    EXPECT_TRUE(renderDelegate.Log().LastSyncBits(id) & HdCamera::DirtyParams);
    // An exact comparison is fine, because 3.5 has an exact float value.
    EXPECT_EQ(camera->GetFocalLength(), 3.5f);
    EXPECT_EQ(camera->GetClippingRange(), GfRange1f(0.5f, 20.0f));
    // Only the range changes in this round. It needs its own dirty mark, as the last frame cleared
    // the previous one.
    scene.SetCameraParam(id, HdCameraTokens->clippingRange, VtValue(GfRange1d(2.0, 4.0)));
    scene.MarkDirty(id, HdCamera::DirtyParams);
    runner.RunFrame();
    EXPECT_EQ(camera->GetClippingRange(), GfRange1f(2.0f, 4.0f));
}

TEST_F(TestFrameRunnerTest, SamplingWrappersFetchEveryAuthoredSample)
{
    // Four samples, twice the capacity of the arrays below. Time 0 is among them, so GetTransform
    // must return that sample, number 1, unchanged.
    const std::vector<float> times = {-0.5f, 0.0f, 0.25f, 0.5f};
    std::vector<GfMatrix4d> transforms;
    for (float t : times) {
        // The x translation equals the sample's time, so an interpolated result can be read off
        // directly.
        transforms.push_back(GfMatrix4d(1.0).SetTranslate(GfVec3d(t, 0.0, 0.0)));
    }
    scene.SetTransformSamples(a, times, transforms);

    HdTimeSampleArray<GfMatrix4d, 2> samples;
    // The wrapper first asks for two samples, learns that there are four, grows the array and asks
    // again. This works only if the delegate returns the full count and not the number it wrote.
    scene.SampleTransform(a, &samples);
    ASSERT_EQ(samples.count, 4u);
    for (size_t i = 0; i < samples.count; ++i) {
        EXPECT_EQ(samples.times[i], times[i]);
        EXPECT_EQ(samples.values[i], transforms[i]);
    }
    // Midway between the samples at 0.0 and 0.25.
    EXPECT_EQ(samples.Resample(0.125f).ExtractTranslation(), GfVec3d(0.125, 0.0, 0.0));
    // A delegate that does not sample by interval gives every sample.
    HdTimeSampleArray<GfMatrix4d, 2> inInterval;
    // Only the sample at 0.0 lies inside this interval, yet four come back.
    scene.SampleTransform(a, -0.1f, 0.1f, &inInterval);
    EXPECT_EQ(inInterval.count, 4u);
    EXPECT_EQ(scene.GetTransform(a), transforms[1]);

    // No plain value is set for this primvar, so the samples have to be found on their own.
    TestSceneDelegate::Samples widths{{0.0f, 1.0f}, {VtValue(VtFloatArray{1.0f}), VtValue(VtFloatArray{3.0f})}};
    scene.SetPrimvarSamples(a, HdTokens->widths, widths);
    HdTimeSampleArray<VtValue, 4> boxed;
    scene.SamplePrimvar(a, HdTokens->widths, &boxed);
    HdTimeSampleArray<VtFloatArray, 4> unboxed;
    // Unboxing fails when a value does not hold the target type, so this also checks that the
    // boxed type is kept. Widths 1 and 3 then blend to 2 at time 0.5.
    ASSERT_TRUE(unboxed.UnboxFrom(boxed));
    ASSERT_EQ(unboxed.count, 2u);
    EXPECT_EQ(unboxed.Resample(0.5f), VtFloatArray{2.0f});
}

// Looks only at whether each prim is synced, so the geometry can be minimal.
TEST(TestFrameRunner, EveryPrimKindOfTheHostSyncs)
{
    TestRenderDelegate renderDelegate;
    TestFrameRunner runner(&renderDelegate);
    TestSceneDelegate& scene = runner.GetSceneDelegate();
    const VtVec3fArray points{GfVec3f(0.0f), GfVec3f(1.0f)};
    // Just two points are shared by the prims here, so the triangle repeats index 1 and has no
    // area.
    scene.AddMesh(SdfPath("/mesh"),
                  HdMeshTopology(TfToken("none"), TfToken("rightHanded"), VtIntArray{3}, VtIntArray{0, 1, 1}),
                  points);
    scene.AddBasisCurves(SdfPath("/curves"),
                         HdBasisCurvesTopology(HdTokens->linear, TfToken(), HdTokens->nonperiodic, VtIntArray{2},
                                               VtIntArray()),
                         points);
    scene.AddField(TfToken("openvdbAsset"), SdfPath("/density"));
    // The type and id must match the field added above, which is how a volume refers to it.
    scene.AddVolume(SdfPath("/volume"),
                    {HdVolumeFieldDescriptor(TfToken("density"), TfToken("openvdbAsset"), SdfPath("/density"))});
    scene.AddLight(HdPrimTypeTokens->domeLight, SdfPath("/dome"));
    scene.SetLightParam(SdfPath("/dome"), HdLightTokens->intensity, VtValue(2.0f));
    scene.AddMaterial(SdfPath("/material"), VtValue(HdMaterialNetworkMap()));
    // One pixel of four 8-bit channels, hence the four bytes read back at the end.
    scene.AddRenderBuffer(SdfPath("/buffer"), HdRenderBufferDescriptor(GfVec3i(1, 1, 1), HdFormatUNorm8Vec4, false));
    runner.RunFrame();

    const std::vector<std::string> log = renderDelegate.Log().Take();
    // Geometry is logged with the prefix "rprim", while fields, lights, materials and buffers are
    // logged with "sync".
    for (const char* event : {"rprim /mesh", "rprim /curves", "rprim /volume", "sync /density", "sync /dome",
                              "sync /material", "sync /buffer"}) {
        // Adding the event to the message shows which prim kind failed, as the loop shares one
        // check.
        EXPECT_NE(std::find(log.begin(), log.end(), event), log.end()) << event;
    }
    EXPECT_EQ(scene.GetLightParamValue(SdfPath("/dome"), HdLightTokens->intensity), VtValue(2.0f));
    EXPECT_EQ(scene.GetVolumeFieldDescriptors(SdfPath("/volume")).size(), 1u);
    EXPECT_EQ(runner.ReadBuffer(SdfPath("/buffer")).size(), 4u);
}
