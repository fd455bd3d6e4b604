/*
 * Checks the node graph that a scene builds for its render target: kernel, film, camera,
 * environment, geometry and render layer. Tests change the scene, run either its full update or
 * the render-target build alone, and then read pin values from the resulting nodes. Several keep a
 * node pointer across updates, because nodes are expected to be reused and rewritten, not
 * replaced. The scene, the engine and the graph journal are shared state, so dirty flags and the
 * order of change, update and check matter. The last test lets the engine render and looks at the
 * pixels.
 */
#include "OutputSceneTest.h"

#include "QuorelOutputScene/OutputSceneLight.h"
#include "QuorelOutputScene/OutputSceneMesh.h"
#include "QuorelSDK/QuorelSDK.h"
#include "support/SceneTriangle.h"

#include "Quorel/ApiProjectManager.h"
#include "Quorel/TestingEngine.h"

#include <gmock/gmock.h>

#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

using testing::ElementsAre;

namespace {

using namespace scene_triangle;
using Quorel::ApiNode;
using Vec3 = QuorelVec::Vec3<float>;

/// A started scene with a camera and one 8 x 6 colour buffer; the render
/// target built through the scene's update, as the host drives it.
class OutputSceneRenderTargetTest : public OutputSceneTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run before a scene is made in it.
        OutputSceneTest::SetUp();
        MakeScene(8, 6);
        Camera().SetProjection(SceneMatrix());
    }

    OutputScene& Scene() { return *m_scene; }
    // Dereferences the scene's camera, so it must not be used while the scene has none, as in the
    // first test.
    OutputSceneCamera& Camera() { return *Scene().Camera(); }
    static Quorel::ApiNodeGraph& Graph() { return Quorel::ApiProjectManager::rootNodeGraph(); }

    // Builds the graph without the rest of RenderUpdate, so the result is taken from the return
    // value and not from Target().
    ApiNode* Build() { return Scene().RenderTarget().BuildRenderTarget(Graph()); }
    /// The render target the renderer was handed by the last update.
    static ApiNode* Target() { return Quorel::ApiRenderEngine::getRenderTargetNode(); }


    /// Adds `key` = the value at `data` to the render-target settings.
    void Setting(char const* key, Quorel::AttributeType type, void const* data)
    {
        // The settings object is made on first use and then kept, so later calls add to it and a
        // test can change one key between two builds.
        if (Scene().RenderTargetSettings() == nullptr)
            Scene().SetRenderTargetSettings(
                std::make_unique<OutputSceneNodeSettings>(&Scene(), Quorel::NT_RENDERTARGET));
        Scene().RenderTargetSettings()->AddNodeSetting(key, type, data, 1);
    }
    // Passes the address of the parameter, which is gone after the call.
    void Setting(char const* key, int value) { Setting(key, Quorel::AT_INT, &value); }
    // The text pointer itself is the data, with a count of 1 for the whole string.
    void Setting(char const* key, char const* text) { Setting(key, Quorel::AT_STRING, text); }

    /// A filed triangle mesh at (x, y, z) with the prim id; meshes of other
    /// UVs are drawn on their own, those of the same UVs as instances.
    OutputSceneMesh* Mesh(double x, double y, double z, int primId, QuorelVec::Vec2<float> const* uvs = kUVs)
    {
        // Created with a bare `new` and filed by Update(), so the UVs, the id and the transform
        // are set before that call.
        auto* mesh = new OutputSceneMesh(&Scene()); // owned by the mesh registry
        FillTriangle(*mesh, uvs);
        mesh->SetPrimId(primId);
        const std::array<double, 16> t = Translation(x, y, z);
        mesh->SetTransformation(1, &kTime0, t.data());
        mesh->Update();
        return mesh;
    }

    /// Places the camera at `position` (one transform sample).
    void CameraAt(double x, double y, double z)
    {
        const std::array<double, 16> t = Translation(x, y, z);
        Camera().SetTransformation(1, &kTime0, t.data());
        // The new transform is followed by the dirty mark so that the next build reads the camera
        // again.
        Camera().SetDirty();
    }

    /// The journal's calls other than evaluations and commits: what changed
    /// the graph.
    static std::vector<std::string> Writes()
    {
        std::vector<std::string> writes;
        // The journal keeps growing, so clear it before the step under test. Each entry becomes
        // text such as the operation followed by its pin, which makes a failed comparison
        // readable.
        for (Quorel::Testing::GraphJournalEntry const& entry : Quorel::Testing::graphJournal())
            if (entry.op != "evaluate" && entry.op != "update")
                writes.push_back(entry.op + " " + QuorelSDK::PinId(entry.pin));
        return writes;
    }
};

TEST_F(OutputSceneRenderTargetTest, NothingIsBuiltWithoutACameraOrAStartedSdk)
{
    // Without a camera the build returns null and must not leave half-built nodes behind, hence
    // the live node count.
    Scene().SetCamera(nullptr);
    EXPECT_EQ(Build(), nullptr);
    EXPECT_EQ(Quorel::Testing::liveNodeCount(), 0u);

    Scene().SetCamera(new OutputSceneCamera(&Scene()));
    Quorel::Testing::setSharedStarted(false);
    EXPECT_EQ(Build(), nullptr);
    // The started flag is shared beyond this test, so it is set back before the last check.
    Quorel::Testing::setSharedStarted(true);
    EXPECT_EQ(Quorel::Testing::liveNodeCount(), 0u);
}

TEST_F(OutputSceneRenderTargetTest, ACameraOnlySceneGetsKernelFilmShutterAndDaylight)
{
    Scene().SetBeautySamples(200);
    Scene().RenderUpdate(true);
    ApiNode* target = Target();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->type(), Quorel::NT_RENDERTARGET);
    // The node handed to the engine and the one the scene holds must be the same, or later edits
    // would go to a node that is not rendered.
    EXPECT_EQ(target, Scene().RenderTarget().TargetNode());

    ApiNode* kernel = At(target, Quorel::P_KERNEL);
    EXPECT_EQ(Value<int>(kernel, Quorel::P_MAX_SAMPLES), 200);
    ApiNode* animation = At(target, Quorel::P_ANIMATION);
    EXPECT_EQ(Value<int>(animation, Quorel::P_SHUTTER_ALIGNMENT), 3);
    EXPECT_EQ(Value<float>(animation, Quorel::P_SHUTTER_TIME), 1.0f);
    // With a shutter time of one whole frame, the sub-frame range 0.25 to 0.75 picks its middle
    // half.
    EXPECT_EQ(Value<float>(animation, Quorel::P_SUBFRAME_START), 0.25f);
    EXPECT_EQ(Value<float>(animation, Quorel::P_SUBFRAME_END), 0.75f);
    EXPECT_EQ(Quorel::Testing::engineSettings().fps, 1.0f);

    ApiNode* daylight = At(target, Quorel::P_ENVIRONMENT);
    ASSERT_NE(daylight, nullptr);
    EXPECT_EQ(daylight->type(), Quorel::NT_ENV_DAYLIGHT);
    EXPECT_EQ(Value<float>(daylight, Quorel::P_NORTHOFFSET), 0.5f);
    EXPECT_EQ(Value<float>(daylight, Quorel::P_POWER), 1.0f);
    EXPECT_EQ(At(target, Quorel::P_VISIBLE_ENVIRONMENT), nullptr);
    EXPECT_EQ(At(target, Quorel::P_MESH), nullptr) << "no geometry";

    ApiNode* layer = At(target, Quorel::P_RENDER_LAYER);
    // The layer node is present even though the feature is off, with its neutral values written.
    EXPECT_EQ(Value<bool>(layer, Quorel::P_ENABLED), false);
    EXPECT_EQ(Value<int>(layer, Quorel::P_LAYER_ID), 1);
    EXPECT_EQ(Value<bool>(layer, Quorel::P_INVERT), false);
    EXPECT_EQ(Value<int>(layer, Quorel::P_MODE), 0);

    // The film renders at the reduced size of an interactive start.
    EXPECT_EQ(Resolution(), (std::vector<int>{2, 2}));
    Scene().SetSubsampling(1);
    // The flag makes the next update treat the scene as changed, so that the new subsampling
    // reaches the film and it takes the full 8 x 6.
    Scene().sceneChanged = true;
    Scene().RenderUpdate(true);
    EXPECT_EQ(Resolution(), (std::vector<int>{8, 6}));
}

TEST_F(OutputSceneRenderTargetTest, SettingsAreAppliedOnceAndTheGlobalFlagKeepsTheirSampleCount)
{
    Setting("P_KERNEL:P_MAX_SAMPLES", 77);
    Build();
    ApiNode* kernel = At(Scene().RenderTarget().TargetNode(), Quorel::P_KERNEL);
    // The setting asked for 77, but the scene's own sample count of 128 is written in its place.
    // The build still counts the settings as applied, so their dirty mark is cleared.
    EXPECT_EQ(Value<int>(kernel, Quorel::P_MAX_SAMPLES), 128) << "the scene's count wins without the flag";
    EXPECT_FALSE(Scene().RenderTargetSettings()->CheckDirty());

    Scene().SetGlobalSettings(true);
    // Adding the key again with a new value makes the settings dirty once more. `kernel` is still
    // valid, as the second build writes to the same node.
    Setting("P_KERNEL:P_MAX_SAMPLES", 64);
    Build();
    EXPECT_EQ(Value<int>(kernel, Quorel::P_MAX_SAMPLES), 64);
}

TEST_F(OutputSceneRenderTargetTest, TheRenderLayerFollowsTheImageExport)
{
    // A reference, so the assignments change the scene's own export settings.
    OutputScene::ExportImageSettings& image = Scene().UserImageExport();
    image.renderLayer = true;
    image.activeLayerId = 3;
    image.layerInvert = true;
    image.layerMode = 2;
    ApiNode* layer = At(Build(), Quorel::P_RENDER_LAYER);
    EXPECT_EQ(Value<bool>(layer, Quorel::P_ENABLED), true);
    EXPECT_EQ(Value<int>(layer, Quorel::P_LAYER_ID), 3);
    EXPECT_EQ(Value<bool>(layer, Quorel::P_INVERT), true);
    EXPECT_EQ(Value<int>(layer, Quorel::P_MODE), 2);

    // Only the switch is turned off; the id 3, the inversion and mode 2 remain in the settings.
    // The node must nevertheless go back to 1, false and 0 and not keep the old values.
    image.renderLayer = false;
    Build();
    EXPECT_EQ(Value<bool>(layer, Quorel::P_ENABLED), false);
    EXPECT_EQ(Value<int>(layer, Quorel::P_LAYER_ID), 1);
    EXPECT_EQ(Value<bool>(layer, Quorel::P_INVERT), false);
    EXPECT_EQ(Value<int>(layer, Quorel::P_MODE), 0);
}

TEST_F(OutputSceneRenderTargetTest, ASecondBuildWithNothingChangedWritesNothing)
{
    Scene().SetSubsampling(1);
    Mesh(1, 2, 3, 7);
    // Other UVs make this mesh a geometry of its own, so the graph under test includes a group of
    // two inputs.
    Mesh(4, 5, 6, 8, kOtherUVs);
    Scene().RenderUpdate(true);
    ASSERT_NE(Target(), nullptr);

    // Drops the entries of the first build; what is left in the journal comes from the repeats.
    // Both the full update and a direct build are checked.
    Quorel::Testing::clearGraphJournal();
    Scene().RenderUpdate(true);
    EXPECT_THAT(Writes(), testing::IsEmpty());
    EXPECT_EQ(Build(), Target());
    EXPECT_THAT(Writes(), testing::IsEmpty());
}

TEST_F(OutputSceneRenderTargetTest, TheDaylightGoesWhenALightComesAndStaysForTheHeadlight)
{
    auto* headlight = new OutputSceneDistantLight(&Scene()); // owned by the light registry
    // The flag is set before Update(), so the light is filed as a headlight from the start.
    headlight->headlight = true;
    headlight->Update();
    Scene().RenderUpdate(true);
    EXPECT_EQ(TypeAt(Target(), Quorel::P_ENVIRONMENT), Quorel::NT_ENV_DAYLIGHT);
    EXPECT_TRUE(Scene().HeadlightCleared()) << "the daylight lights the scene instead";

    // A headlight alone does not displace the daylight, but a real light does. The daylight then
    // leaves the environment pin empty, and the headlight is no longer cleared.
    auto* rect = new OutputSceneRectLight(&Scene());
    rect->Update();
    Scene().RenderUpdate(true);
    EXPECT_EQ(At(Target(), Quorel::P_ENVIRONMENT), nullptr);
    EXPECT_FALSE(Scene().HeadlightCleared());
}

TEST_F(OutputSceneRenderTargetTest, ABackgroundColourIsATextureEnvironment)
{
    Scene().SetBackgroundEnvironment(Quorel::NT_ENV_TEXTURE);
    Scene().SetBackgroundColor({0.25f, 0.5f, 0.75f});
    ApiNode* environment = At(Build(), Quorel::P_ENVIRONMENT);
    ASSERT_NE(environment, nullptr);
    EXPECT_EQ(environment->type(), Quorel::NT_ENV_TEXTURE);
    EXPECT_EQ(Value<Vec3>(environment, Quorel::P_TEXTURE), Vec3(0.25f, 0.5f, 0.75f));
    EXPECT_EQ(Value<float>(environment, Quorel::P_POWER), 1.0f);

    Scene().SetBackgroundColor({1, 0, 0});
    // The environment is looked up again after each build, so the test does not depend on the node
    // being kept.
    environment = At(Build(), Quorel::P_ENVIRONMENT);
    EXPECT_EQ(Value<Vec3>(environment, Quorel::P_TEXTURE), Vec3(1, 0, 0));

    // A node type of NONE in the render-target settings overrides the scene's background, although
    // the scene still has its colour.
    Setting("P_ENVIRONMENT:NODE_TYPE", "NONE");
    EXPECT_EQ(At(Build(), Quorel::P_ENVIRONMENT), nullptr) << "the settings leave the environment empty";
}

TEST_F(OutputSceneRenderTargetTest, DomeLightsAreSummedIntoTheEnvironmentTexture)
{
    // No background of its own, so what appears in the environment comes from the dome lights.
    Scene().SetBackgroundEnvironment(Quorel::NT_UNKNOWN);
    std::vector<OutputSceneDomeLight*> domes;
    for (int i = 0; i < 3; ++i) {
        domes.push_back(new OutputSceneDomeLight(&Scene())); // owned by the light registry
        domes.back()->SetName("dome" + std::to_string(i));
        domes.back()->intensity = float(1 + i); // equal lights would share
        domes.back()->Update();
    }
    Scene().RenderUpdate(true);
    ApiNode* environment = At(Target(), Quorel::P_ENVIRONMENT);
    ASSERT_NE(environment, nullptr);
    EXPECT_EQ(environment->type(), Quorel::NT_ENV_TEXTURE);
    EXPECT_EQ(Value<float>(environment, Quorel::P_POWER), 1.0f);
    EXPECT_EQ(Value<bool>(environment, Quorel::P_IMPORTANCE_SAMPLING), true);
    // Three lights need two additions in a chain: the first adds one light to the second, and the
    // second adds the remaining two. That is why neither input of the second may be another
    // addition.
    ApiNode* first = At(environment, Quorel::P_TEXTURE);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->type(), Quorel::NT_TEX_ADD);
    ApiNode* second = At(first, Quorel::P_TEXTURE2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->type(), Quorel::NT_TEX_ADD);
    EXPECT_NE(TypeAt(second, Quorel::P_TEXTURE1), Quorel::NT_TEX_ADD);
    EXPECT_NE(TypeAt(second, Quorel::P_TEXTURE2), Quorel::NT_TEX_ADD);
    EXPECT_FALSE(Scene().environmentChanged);

    // Two lights: the first addition is kept.
    domes.back()->RemoveItem();
    Scene().RenderUpdate(true);
    EXPECT_EQ(At(Target(), Quorel::P_ENVIRONMENT), environment);
    EXPECT_EQ(At(environment, Quorel::P_TEXTURE), first);
}

TEST_F(OutputSceneRenderTargetTest, GeometryInputsJoinUnderAGroupFromTwoOn)
{
    Scene().RenderUpdate(true);
    EXPECT_EQ(At(Target(), Quorel::P_MESH), nullptr);
    EXPECT_TRUE(Scene().builtPrimIds.empty());

    Mesh(0, 0, 0, 11);
    Scene().RenderUpdate(true);
    ApiNode* placement = At(Target(), Quorel::P_MESH);
    ASSERT_NE(placement, nullptr);
    EXPECT_EQ(placement->type(), Quorel::NT_GEO_PLACEMENT);
    // The placement takes the single input directly; the group appears between the two once a
    // second input comes, while the placement node itself stays.
    EXPECT_NE(TypeAt(placement, Quorel::P_GEOMETRY), Quorel::NT_GEO_GROUP) << "one input needs no group";
    EXPECT_THAT(Scene().builtPrimIds, ElementsAre(11));

    // With the same UVs this would be an instance of the first mesh and not a second input.
    Mesh(5, 0, 0, 12, kOtherUVs);
    Scene().RenderUpdate(true);
    EXPECT_EQ(At(Target(), Quorel::P_MESH), placement);
    ApiNode* group = At(placement, Quorel::P_GEOMETRY);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->type(), Quorel::NT_GEO_GROUP);
    EXPECT_EQ(Quorel::Testing::attribute(group, Quorel::A_PIN_COUNT)->get<int>(), 2);
    // Checks the number of ids and leaves their order open.
    EXPECT_EQ(Scene().builtPrimIds.size(), 2u);
}

TEST_F(OutputSceneRenderTargetTest, TheRayEpsilonFollowsTheSceneExtentWithoutMovingItsBounds)
{
    Mesh(-20, 0, -5, 1);
    Mesh(3, 40, 2, 2);
    CameraAt(0, 10, 0);
    Scene().RenderUpdate(true);
    ApiNode* kernel = At(Target(), Quorel::P_KERNEL);
    // Both expected values are 1e-5 of the largest coordinate in size: 40 from the second mesh
    // gives 0.0004, and the camera's 100 gives 0.001. The span from -5 to 100 would give 0.00105
    // instead.
    EXPECT_FLOAT_EQ(*Value<float>(kernel, Quorel::P_RAY_EPSILON), 0.0004f);

    CameraAt(0, 0, 100);
    Scene().RenderUpdate(true);
    EXPECT_FLOAT_EQ(*Value<float>(kernel, Quorel::P_RAY_EPSILON), 0.001f) << "the camera counts";
    // The camera widens the extent for the epsilon calculation alone. If it were merged into the
    // stored bounds, maxZ would be 100 here.
    EXPECT_EQ(Scene().bounds.maxZ, 2.0f) << "but stays out of the scene's bounds";
    EXPECT_EQ(Scene().bounds.maxY, 40.0f);

    // An epsilon set by hand replaces the derived one, whatever the extent is.
    Scene().SetRayEpsilon(0.05f);
    Scene().sceneChanged = true;
    Scene().RenderUpdate(true);
    EXPECT_EQ(Value<float>(kernel, Quorel::P_RAY_EPSILON), 0.05f);
}

// ---- the camera --------------------------------------------------------------------------

struct LensCase {
    const char* name;
    float fStop, focalLength, horizontalAperture, verticalAperture, horizontalOffset, verticalOffset;
    float aperture;
    Vec3 lensShift;
};

TEST_F(OutputSceneRenderTargetTest, LensValuesReachTheCameraAsFiniteNumbers)
{
    // In the second row the aperture is 50 / 20 / 2 = 1.25 and the shift is 2 / 20 = 0.1 and -3 /
    // 10 = -0.3. Where a divisor is 0 the result is 0 instead of infinity or NaN. In the last row
    // that affects just the vertical shift, while 40 / 10 / 4 = 1 still holds.
    const LensCase cases[] = {
        {"an f-stop of 0 is a pinhole", 0, 50, 20, 10, 0, 0, 0, {0, 0, 0}},
        {"focal length over aperture over f-stop", 2, 50, 20, 10, 2, -3, 1.25f, {0.1f, -0.3f, 0}},
        {"zero apertures", 2, 50, 0, 0, 2, -3, 0, {0, 0, 0}},
        {"a vertical aperture of 0", 4, 40, 10, 0, 1, 1, 1, {0.1f, 0, 0}},
    };
    for (LensCase const& c : cases) {
        SCOPED_TRACE(c.name);
        // The same camera serves all the cases, so each one sets every lens field it depends on.
        OutputSceneCamera& camera = Camera();
        camera.fStop = c.fStop;
        camera.focalLength = c.focalLength;
        camera.horizontalAperture = c.horizontalAperture;
        camera.verticalAperture = c.verticalAperture;
        camera.horizontalApertureOffset = c.horizontalOffset;
        camera.verticalApertureOffset = c.verticalOffset;
        camera.focusDistance = 7;
        camera.nearClip = 0.5f;
        camera.farClip = 900;
        camera.SetDirty();
        ApiNode* node = At(Build(), Quorel::P_CAMERA);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(camera.CameraNode(), node);
        EXPECT_FLOAT_EQ(*Value<float>(node, Quorel::P_APERTURE), c.aperture);
        const Vec3 shift = *Value<Vec3>(node, Quorel::P_LENS_SHIFT);
        EXPECT_FLOAT_EQ(shift.x, c.lensShift.x);
        EXPECT_FLOAT_EQ(shift.y, c.lensShift.y);
        EXPECT_EQ(shift.z, 0.0f);
        EXPECT_EQ(Value<float>(node, Quorel::P_FOCAL_DEPTH), 7.0f);
        EXPECT_EQ(Value<float>(node, Quorel::P_NEAR_CLIP_DEPTH), 0.5f);
        EXPECT_EQ(Value<float>(node, Quorel::P_FAR_CLIP_DEPTH), 900.0f);
        EXPECT_EQ(Value<float>(node, Quorel::P_FOV), camera.FOV());
    }
}

TEST_F(OutputSceneRenderTargetTest, AMovingCameraIsAnimatedOverTheShutterWhereTheRendererTakesIt)
{
    const std::array<double, 16> from = Translation(0, 0, 10), to = Translation(2, 0, 10);
    // Two 4 x 4 matrices one after the other, as SetTransformation expects for two samples.
    const double matrices[32] = {from[0],  from[1],  from[2],  from[3],  from[4],  from[5],  from[6],  from[7],
                                 from[8],  from[9],  from[10], from[11], from[12], from[13], from[14], from[15],
                                 to[0],    to[1],    to[2],    to[3],    to[4],    to[5],    to[6],    to[7],
                                 to[8],    to[9],    to[10],   to[11],   to[12],   to[13],   to[14],   to[15]};
    const float times[2] = {-0.25f, 0.25f};
    // The animation needs as many camera samples as motion blur samples, so this matches the two
    // transforms below.
    Scene().SetMotionBlurSamples(2);
    Camera().SetTransformation(2, times, matrices);
    Camera().SetDirty();
    Scene().RenderUpdate(true);
    ApiNode* camera = At(Target(), Quorel::P_CAMERA);
    const auto animated = Quorel::Testing::animation(At(camera, Quorel::P_POSITION), Quorel::A_VALUE);
    ASSERT_TRUE(animated.has_value());
    ASSERT_EQ(animated->times.size(), 2u);
    EXPECT_EQ(animated->values.get<Vec3>(0), Vec3(0, 0, 10));
    EXPECT_EQ(animated->values.get<Vec3>(1), Vec3(2, 0, 10));
    // The move is a pure translation, yet the up vector is animated as well and not just the
    // position.
    EXPECT_TRUE(Quorel::Testing::animation(At(camera, Quorel::P_UP), Quorel::A_VALUE).has_value());

    // Three samples a frame, two camera samples: the renderer would refuse
    // the animation, so the first sample stands.
    Scene().SetMotionBlurSamples(3);
    // The sample count belongs to the scene, so the camera is marked dirty to have its animation
    // written again.
    Camera().SetDirty();
    Scene().RenderUpdate(true);
    EXPECT_FALSE(Quorel::Testing::animation(At(camera, Quorel::P_POSITION), Quorel::A_VALUE).has_value());
    EXPECT_EQ(Value<Vec3>(camera, Quorel::P_POSITION), Vec3(0, 0, 10));
    // An empty list shows that the mismatched animation was never offered to the renderer, which
    // is more than it being refused.
    EXPECT_THAT(Quorel::Testing::graphRefusals(), testing::IsEmpty());
}

// ---- rendering ---------------------------------------------------------------------------

TEST_F(OutputSceneRenderTargetTest, TheDaylightReachesAnEightBitBuffer)
{
    Quorel::Testing::setEngineMode(Quorel::Testing::EngineMode::Running);
    std::vector<unsigned char> pixels(4 * 3 * 4, 0);
    OutputSceneRenderPass* pass = nullptr;
    // Removes the fixture's 8 x 6 buffer, leaving the 4 x 3 one bound below as the sole target.
    Scene().ClearRenderPasses();
    Scene().AddRenderPass(pass, pixels.data(), 4, 3, OutputSceneBufferFormatUNorm8Vec4, "color",
                          Quorel::RENDER_PASS_BEAUTY, Quorel::P_UNKNOWN, Quorel::NT_UNKNOWN, -1, pixels.data());
    Scene().SetSubsampling(1);
    Scene().RenderUpdate(true);
    ASSERT_TRUE(Quorel::Testing::waitForRenderState(Quorel::RENDER_STATE_FINISHED, 30));
    // `pixels` is local and goes away before the scene does, so delivery has to stop before the
    // test ends.
    Quorel::Testing::setEngineMode(Quorel::Testing::EngineMode::Manual); // no image arrives after this

    // Held while the bytes are read, so the checks do not overlap with a write done under the same
    // mutex.
    std::lock_guard<std::mutex> lock(Scene().SceneMutex());
    // The buffer is flipped: its first row is the image's last, the pale
    // horizon; its last row the sky at the top.
    const auto near = [](unsigned char byte, float value) { return std::abs(float(byte) - value * 255.0f) <= 1.0f; };
    const float horizon[3] = {0.625f, 0.725f, 0.9f}, sky[3] = {0.25f, 0.45f, 0.8f};
    for (int c = 0; c < 3; ++c) {
        EXPECT_TRUE(near(pixels[c], horizon[c])) << "channel " << c << ": " << int(pixels[c]);
        // A row is 4 pixels of 4 bytes, so 2 * 16 is the start of the third and last row.
        EXPECT_TRUE(near(pixels[2 * 16 + c], sky[c])) << "channel " << c << ": " << int(pixels[2 * 16 + c]);
    }
    EXPECT_EQ(pixels[3], 255);
    // A render may deliver more than one image before it finishes, so only a lower limit is
    // checked.
    EXPECT_GE(pass->UpdateCounter(), 1u);
}

} // namespace
