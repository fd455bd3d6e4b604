/*
 * Renders small scenes with the ray caster behind the engine interface and compares pixels, hit
 * records and callback traffic with values worked out by hand. Static helpers build meshes,
 * placements, lights and materials in the root graph; show() hangs them under the render target,
 * render() commits and steps the engine, and image() hands back a copy of what the callbacks
 * stored. Changes to the graph take effect at a commit, so tests change nodes first and render
 * afterwards. The callbacks write into one mutex-guarded record that the test thread reads. Most
 * tests drive the engine in manual mode, while two switch to running mode and wait for its state.
 */
#include "Quorel/ApiProjectManager.h"
#include "Quorel/ApiRenderEngine.h"
#include "Quorel/Testing.h"
#include "Quorel/TestingEngine.h"
#include "Platform/Quorel/SdkErrors.h"
#include "support/TemporaryFolder.h"

#include <stb/stb_image_write.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace Quorel;

namespace {

using Vec3 = QuorelVec::Vec3<float>;
using Matrix = QuorelVec::Matrix<float>;

// In seconds. It merely bounds how long a broken engine can hang a test; a working one returns as
// soon as the awaited state is reached.
constexpr double kPatience = 60.0; // safety limit for running-mode waits
// With a horizontal field of view of 90 degrees the half-width of 32 pixels covers one unit at
// depth 1. A point (x, y) at depth d therefore lands at column 32 + 32x/d and row 24 - 32y/d, the
// rule behind most pixel numbers below. For example x = 0.5 at depth 1 gives column 48.
constexpr uint32_t kWidth = 64, kHeight = 48;
const Vec3 kSky(0.2f, 0.4f, 0.6f);

Matrix translation(float x, float y, float z)
{
    // Fills only the last column and relies on a default-constructed matrix being the identity for
    // the rest.
    Matrix m;
    m[0][3] = x;
    m[1][3] = y;
    m[2][3] = z;
    return m;
}

/// `a` applied after `b`.
Matrix times(const Matrix& a, const Matrix& b)
{
    Matrix out;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) {
            // The matrices have three rows of four, with a fourth row of 0, 0, 0, 1 implied. That
            // row would add the translation of `a` to the last column alone, so it is put in here
            // by hand and the inner loop can stop at three.
            float v = c == 3 ? a[r][3] : 0.0f;
            for (int k = 0; k < 3; ++k) v += a[r][k] * b[k][c];
            out[r][c] = v;
        }
    return out;
}

ApiNodeGraph& graph()
{
    return ApiProjectManager::rootNodeGraph();
}

/// The id number an id colour codes, decoded as the output scene does.
uint32_t decodeId(uint8_t r, uint8_t g, uint8_t b)
{
    uint32_t index = 0;
    // The bits are spread over the channels from the highest bit down, red first. Red 128 gives 1,
    // green 128 gives 2, blue 128 gives 4 and red 64 gives 8, so neighbouring ids differ in strong
    // colour bits.
    for (int k = 0; k < 8; ++k) {
        const uint8_t bit = uint8_t(0x80 >> k);
        if (r & bit) index |= 1u << (3 * k);
        if (g & bit) index |= 1u << (3 * k + 1);
        if (b & bit) index |= 1u << (3 * k + 2);
    }
    return index;
}

/// A delivered image, copied in the callback.
struct Image
{
    // Keeps the metadata of the delivery. Its pixel pointer still refers to the memory handed to
    // the callback, so pixels are read from `bytes` instead.
    ApiRenderImage record;
    std::vector<uint8_t> bytes;

    const float* floats(uint32_t x, uint32_t y) const
    {
        // One float per pixel for the R32F type and four for the others; the byte count in
        // onImages follows the same split. Coordinates are not tested against the size, and an
        // image that was not delivered has no bytes to read.
        const size_t channels = record.type == IMAGE_TYPE_R32F ? 1 : 4;
        return reinterpret_cast<const float*>(bytes.data()) + (size_t(y) * record.width + x) * channels;
    }
    Vec3 rgb(uint32_t x, uint32_t y) const
    {
        const float* p = floats(x, y);
        return {p[0], p[1], p[2]};
    }
    // Meaningful for four-channel images alone: in a depth image the fourth float would belong to
    // a pixel three columns further on.
    float alpha(uint32_t x, uint32_t y) const { return floats(x, y)[3]; }
    float depth(uint32_t x, uint32_t y) const { return floats(x, y)[0]; }
    /// The id a float id image holds (bytes ÷ 255).
    uint32_t id(uint32_t x, uint32_t y) const
    {
        const float* p = floats(x, y);
        // Adding a half rounds instead of cutting off. Should 128 / 255 come back as 127.99, plain
        // truncation would give 127, whose bits are all different from those of 128, and the id
        // would be a wholly different number.
        const auto byte = [](float v) { return uint8_t(v * 255.0f + 0.5f); };
        return decodeId(byte(p[0]), byte(p[1]), byte(p[2]));
    }
};

/// The images of the last batch by pass, and every batch's records.
struct Received
{
    // Guards the fields below. Callbacks may run on engine threads in running mode, so the test
    // thread takes it too before it reads.
    std::mutex mutex;
    std::condition_variable changed;
    std::map<RenderPassId, Image> last;
    // Collects records over all batches in order of delivery, for counting and for their change
    // levels and sample counts. Their pixel pointers are not followed.
    std::vector<ApiRenderImage> records;
    std::vector<uint64_t> levels;
    int statistics = 0;

    static void onImages(const ApiArray<ApiRenderImage>& images, void* user)
    {
        auto* r = static_cast<Received*>(user);
        {
            std::lock_guard<std::mutex> lock(r->mutex);
            for (const ApiRenderImage& image : images) {
                const auto* p = static_cast<const uint8_t*>(image.pixels);
                // Four bytes for a single float or 16 for four of them: a 64 × 48 beauty image
                // takes 49152 bytes. The product starts from size_t so that it is not computed in
                // 32 bits.
                const size_t bytes = size_t(image.width) * image.height * (image.type == IMAGE_TYPE_R32F ? 4 : 16);
                // Copies the pixels while the callback is running and replaces the pass's previous
                // image, so `last` holds the newest batch for each pass.
                r->last[image.renderPassId] = Image{image, std::vector<uint8_t>(p, p + bytes)};
                r->records.push_back(image);
            }
        }
        r->changed.notify_all();
    }
    static void onUpdate(unsigned long long level, void* user)
    {
        auto* r = static_cast<Received*>(user);
        std::lock_guard<std::mutex> lock(r->mutex);
        r->levels.push_back(level);
    }
    static void onStatistics(void* user)
    {
        auto* r = static_cast<Received*>(user);
        std::lock_guard<std::mutex> lock(r->mutex);
        ++r->statistics;
    }
};

/// A render target of 64 × 48 pixels seen by a camera at the origin looking
/// down −Z with a field of view of 90°, before a texture environment; the
/// engine in manual mode delivers float images of the beauty, environment,
/// Z-depth, object-id and material-id passes.
class RayCaster : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Testing::resetEngine();
        Testing::resetGraph();
        // Manual mode means that samples are rendered when a test asks for them, which makes the
        // number of batches and callbacks predictable.
        Testing::setEngineMode(Testing::EngineMode::Manual);
        target = ApiNode::create(NT_RENDERTARGET, graph(), true);
        ASSERT_TRUE(target->connectedNode(P_FILM_SETTINGS)->setPinValue(P_RESOLUTION, QuorelVec::Vec2<int>(kWidth, kHeight)));
        camera = target->connectedNode(P_CAMERA);
        aim(Vec3(0, 0, 0), Vec3(0, 0, -1), Vec3(0, 1, 0), 90.0f);
        // Replaces whatever the configured target had at its environment pin. Tests keep the node
        // and swap what is at its texture pin.
        environment = target->createInternal(P_ENVIRONMENT, NT_ENV_TEXTURE);
        ASSERT_TRUE(environment->setPinValue(P_TEXTURE, kSky));
        const RenderPassId passes[] = {RENDER_PASS_BEAUTY, RENDER_PASS_ENVIRONMENT, RENDER_PASS_Z_DEPTH,
                                       RENDER_PASS_OBJECT_ID, RENDER_PASS_MATERIAL_ID};
        // The count passed here has to match the array. It also fixes how many images a batch
        // delivers, which the pause test counts as five records.
        ApiRenderEngine::setAsyncTonemapRenderPasses(passes, 5);
        ApiRenderEngine::setAsyncTonemapParams(TONEMAP_BUFFER_TYPE_HDR, false, NAMED_COLOR_SPACE_LINEAR_SRGB,
                                               PREMULTIPLIED_ALPHA_TYPE_NONE);
        ApiRenderEngine::setOnNewImageCallback(Received::onImages, &seen);
        ApiRenderEngine::setAsyncUpdateCallback(Received::onUpdate, &seen);
        ApiRenderEngine::setOnNewStatisticsCallback(Received::onStatistics, &seen);
        // Comes after the passes and callbacks have been set, so the target is handed over to an
        // engine that is already set up to deliver.
        ApiRenderEngine::setRenderTargetNode(target);
    }
    void TearDown() override
    {
        // The engine was given the address of `seen`, a member of this fixture. TearDown runs
        // before the fixture is destroyed, so the engine is reset while that address is still
        // good.
        Testing::resetEngine();
        Testing::resetGraph();
    }

    void aim(const Vec3& position, const Vec3& at, const Vec3& up, float fov)
    {
        // A failed ASSERT in a helper leaves that helper and not the calling test, so the caller
        // goes on with the camera as far as it was set.
        ASSERT_TRUE(camera->setPinValue(P_POSITION, position));
        ASSERT_TRUE(camera->setPinValue(P_TARGET, at));
        ASSERT_TRUE(camera->setPinValue(P_UP, up));
        ASSERT_TRUE(camera->setPinValue(P_FOV, fov));
    }

    static ApiNode* mesh(const std::vector<Vec3>& points, const std::vector<int>& counts,
                         const std::vector<int>& indices)
    {
        // The results of the writes are not asserted and the arrays are passed on as they come,
        // which lets the bad-input test hand in broken counts and indices through the same helper.
        ApiNode* node = ApiNode::create(NT_GEO_MESH, graph(), true);
        node->set(A_VERTICES, points.data(), points.size());
        node->set(A_VERTICES_PER_POLY, counts.data(), counts.size());
        node->set(A_POLY_VERTEX_INDICES, indices.data(), indices.size());
        return node;
    }
    /// The corners of a square of side `size` around (x, y) at depth `z`.
    static std::vector<Vec3> squareCorners(float size, float x = 0.0f, float y = 0.0f, float z = -1.0f)
    {
        const float h = size / 2;
        // The order is lower left, lower right, upper right, upper left: counter-clockwise seen
        // from +Z, so the face points at a camera that looks down -Z. Reversing the indices turns
        // the face round, which the emitter test uses.
        return {Vec3(x - h, y - h, z), Vec3(x + h, y - h, z), Vec3(x + h, y + h, z), Vec3(x - h, y + h, z)};
    }
    static ApiNode* square(float size, float x = 0.0f, float y = 0.0f, float z = -1.0f)
    {
        return mesh(squareCorners(size, x, y, z), {4}, {0, 1, 2, 3});
    }
    static ApiNode* placed(ApiNode* geometry, const Matrix& m)
    {
        ApiNode* placement = ApiNode::create(NT_GEO_PLACEMENT, graph(), true);
        placement->setPinValue(P_TRANSFORM, m);
        placement->connectTo(P_GEOMETRY, geometry);
        return placement;
    }
    static ApiNode* layered(ApiNode* geometry)
    {
        ApiNode* map = ApiNode::create(NT_OBJECTLAYER_MAP, graph(), true);
        map->connectTo(P_GEOMETRY, geometry);
        // Pin 1 of the map holds the layer. Tests fetch it again through index 1 to change
        // visibility, so the index must stay in step with them.
        map->createInternalIx(1, NT_OBJECTLAYER, true, true);
        return map;
    }
    static ApiNode* material(const Vec3& diffuse)
    {
        ApiNode* node = ApiNode::create(NT_MAT_DIFFUSE, graph(), true);
        // The configured colour node at the pin takes the value. The material is not connected to
        // anything yet; the caller puts it on a mesh pin.
        node->setPinValue(P_DIFFUSE, diffuse);
        return node;
    }
    /// An emission of `colour` × `power` inside the owner's pin.
    static ApiNode* emission(ApiNode* owner, PinId pin, const Vec3& colour, float power)
    {
        ApiNode* e = owner->createInternal(pin, NT_EMIS_TEXTURE, true, true);
        e->setPinValue(P_TEX_OR_EFF, colour);
        e->setPinValue(P_POWER, power);
        return e;
    }
    /// A quad or sphere light with its emissive material.
    static ApiNode* lightNode(NodeType type, const Vec3& colour, float power, ApiNode** emitted = nullptr)
    {
        ApiNode* light = ApiNode::create(type, graph(), true);
        // The emission sits two levels down, inside a diffuse material inside the light. The
        // optional out parameter hands it back, because a test that adds a distribution could
        // otherwise reach it just by walking the pins.
        ApiNode* e = emission(light->createInternal(P_MATERIAL1, NT_MAT_DIFFUSE, true, true), P_EMISSION, colour, power);
        if (emitted) *emitted = e;
        return light;
    }
    static ApiNode* pointLight(NodeType type, const Vec3& at, const Vec3& colour, float power,
                               ApiNode** emitted = nullptr)
    {
        // Nests placement, layer map and light from the outside in. The light itself stays at its
        // own origin and the placement's translation alone moves it.
        return placed(layered(lightNode(type, colour, power, emitted)), translation(at.x, at.y, at.z));
    }
    /// A directional light whose −X is the direction it shines in: +X of
    /// its matrix points to the light, here at `degrees` from +Z about Y.
    static ApiNode* directional(float degrees, const Vec3& colour, float power)
    {
        ApiNode* light = ApiNode::create(NT_LIGHT_DIRECTIONAL, graph(), true);
        emission(light, P_EMISSION, colour, power);
        Matrix m;
        // These four entries map +X to +Z before the turn is applied. After a turn of 60 degrees
        // the light lies towards (0.87, 0, 0.5), so a wall facing +Z receives the cosine 0.5.
        m[0][0] = 0;
        m[0][2] = -1;
        m[2][0] = 1;
        m[2][2] = 0;
        light->connectedNode(P_TRANSFORM)->set(A_TRANSFORM, times(turnedY(degrees), m));
        return layered(light);
    }
    /// A turn about Y by `degrees`, then a move to `at`.
    static Matrix turnedY(float degrees, const Vec3& at = Vec3(0, 0, 0))
    {
        const float a = degrees * 3.14159265f / 180.0f;
        // Starts from the translation and then overwrites the four entries of the turn. The
        // translation column is untouched, so the move is applied after the turn. A turn of 180
        // degrees takes +Z to -Z, which is how tests turn lights round.
        Matrix m = translation(at.x, at.y, at.z);
        m[0][0] = std::cos(a);
        m[0][2] = std::sin(a);
        m[2][0] = -std::sin(a);
        m[2][2] = std::cos(a);
        return m;
    }
    /// A white square of side `size` facing the camera at depth `z`.
    static ApiNode* whiteWall(float size = 1.0f, float z = -1.0f)
    {
        ApiNode* wall = square(size, 0.0f, 0.0f, z);
        // With a base colour of one in all channels, the beauty at the wall equals the light it
        // receives, so expected values can be read as light directly.
        wall->connectToIx(0, material(Vec3(1, 1, 1)));
        return wall;
    }
    /// The beauty at a pixel, compared within 1e-3.
    void expectBeauty(uint32_t x, uint32_t y, const Vec3& expected)
    {
        // The tolerance covers the half pixel by which the centre of pixel (32, 24) lies off the
        // axis. A sphere light of power 3 at the camera arrives there with a cosine of about
        // 0.99976, which is 2.9993 instead of 3.
        const Vec3 got = image(RENDER_PASS_BEAUTY).rgb(x, y);
        EXPECT_NEAR(got.x, expected.x, 1e-3f) << x << ", " << y;
        EXPECT_NEAR(got.y, expected.y, 1e-3f) << x << ", " << y;
        EXPECT_NEAR(got.z, expected.z, 1e-3f) << x << ", " << y;
    }

    /// Puts `inputs` on the pins of a group (null leaves a pin empty) under
    /// the target's root placement.
    void show(const std::vector<ApiNode*>& inputs)
    {
        ApiNode* group = ApiNode::create(NT_GEO_GROUP, graph(), true);
        // The pin count is set before the connections, since the pins have to exist when they are
        // connected. It is written as an int, because the attribute refuses other types.
        group->set(A_PIN_COUNT, int(inputs.size()));
        for (size_t i = 0; i < inputs.size(); ++i) {
            // A null input still occupies its pin, and the numbering test relies on an empty pin
            // taking an object number. The position in `inputs` therefore matters even where
            // nothing is drawn.
            if (inputs[i]) {
                ASSERT_TRUE(group->connectToIx(uint32_t(i), inputs[i]));
            }
        }
        ApiNode* root = ApiNode::create(NT_GEO_PLACEMENT, graph(), true);
        root->connectTo(P_GEOMETRY, group);
        // Replaces the previous root, so a loop can call show() for each case. Nothing of it is
        // visible until the next commit.
        ASSERT_TRUE(target->connectTo(P_MESH, root));
    }
    /// Commits and renders `samples` samples.
    void render(uint32_t samples = 1)
    {
        ApiChangeManager::update();
        // renderSamples returns the total reached since the commit and not the number just added,
        // so this equality holds only when the commit above starts counting anew. To add samples
        // to a running image, call renderSamples directly.
        ASSERT_EQ(Testing::renderSamples(samples), samples);
    }
    Image image(RenderPassId pass)
    {
        std::lock_guard<std::mutex> lock(seen.mutex);
        // Returns a copy made under the lock. Asking for a pass that was not delivered inserts and
        // returns an empty image, which has no pixels to index.
        return seen.last[pass];
    }
    void expectSky(const Image& beauty, uint32_t x, uint32_t y)
    {
        const Vec3 c = beauty.rgb(x, y);
        // Compared exactly: a ray that hits nothing must pass the environment colour through
        // without any lighting arithmetic.
        EXPECT_EQ(c, kSky) << x << ", " << y;
    }
    /// The object at a pixel, 0 for a miss or before it was rendered.
    static uint32_t objectAt(uint32_t x, uint32_t y)
    {
        const std::optional<Testing::PixelHit> hit = Testing::hitAt(x, y);
        // Object numbers start at 1, which leaves 0 free to stand for a miss.
        return hit ? hit->object : 0;
    }

    ApiNode* target = nullptr;
    ApiNode* camera = nullptr;
    ApiNode* environment = nullptr;
    Received seen;
};

} // namespace

TEST_F(RayCaster, AUnitQuadAtDistanceOneFillsTheMiddleHalfOfTheFilm)
{
    struct Case
    {
        const char* name;
        float zDepthMax; ///< 0: unset
        float depth;
    };
    // Depth is delivered divided by the maximum: the quad at distance 1 gives 1/5 = 0.2 with the
    // default of 5 and 1/2 = 0.5 with a maximum of 2. The unset case must come first, because the
    // pass node added by the other one stays on the target.
    const Case cases[] = {{"default maximum", 0.0f, 0.2f}, {"maximum 2", 2.0f, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.zDepthMax > 0.0f) {
            ApiNode* passes = target->connectedNode(P_RENDER_PASSES);
            // The count opens one pin behind the static ones, so staticPinCount() is the index of
            // that new pin.
            ASSERT_TRUE(passes->set(A_AOV_COUNT, 1));
            ApiNode* aov = passes->createInternalIx(passes->staticPinCount(), NT_AOV_Z_DEPTH, true, true);
            ASSERT_TRUE(aov->setPinValue(P_Z_DEPTH_MAX, c.zDepthMax));
        }
        show({square(1.0f)});
        render();
        const Image beauty = image(RENDER_PASS_BEAUTY), depth = image(RENDER_PASS_Z_DEPTH);
        const Image objects = image(RENDER_PASS_OBJECT_ID), shown = image(RENDER_PASS_ENVIRONMENT);
        ASSERT_EQ(beauty.record.width, kWidth);
        ASSERT_EQ(beauty.record.height, kHeight);
        const float zMax = c.zDepthMax > 0.0f ? c.zDepthMax : 5.0f;
        for (uint32_t y = 0; y < kHeight; ++y)
            for (uint32_t x = 0; x < kWidth; ++x) {
                // The quad runs from -0.5 to 0.5, which is columns 32 ± 16 and rows 24 ± 16, so
                // the last pixels inside are 47 and 39.
                const bool inside = x >= 16 && x <= 47 && y >= 8 && y <= 39;
                // An ASSERT here stops at the first wrong pixel; otherwise a broken image could
                // report up to 3072 failures.
                ASSERT_EQ(objects.id(x, y), inside ? 1u : 0u) << x << ", " << y;
                if (inside) {
                    EXPECT_FLOAT_EQ(depth.depth(x, y), c.depth) << x << ", " << y;
                    EXPECT_EQ(shown.rgb(x, y), Vec3(0, 0, 0));
                } else {
                    // Misses hold a huge distance that is scaled by the same maximum as real
                    // depths, so the expected value changes with the case.
                    EXPECT_FLOAT_EQ(depth.depth(x, y), 1e30f / zMax) << x << ", " << y;
                    expectSky(beauty, x, y);
                    EXPECT_EQ(shown.rgb(x, y), kSky);
                }
            }
        // The id colour of object 1 itself, exact.
        EXPECT_EQ(objects.rgb(30, 20), Vec3(128 / 255.0f, 0, 0));
        const std::optional<Testing::PixelHit> hit = Testing::hitAt(30, 20);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->object, 1u);
        EXPECT_FLOAT_EQ(hit->depth, 1.0f);
        // A column equal to the width is already outside the film and has no hit, rather than
        // wrapping to the next row.
        EXPECT_EQ(Testing::hitAt(kWidth, 0), std::nullopt);
    }
}

TEST_F(RayCaster, AScatterDrawsEachMatrixAsAnInstanceOfOneObject)
{
    ApiNode* scatter = ApiNode::create(NT_GEO_SCATTER, graph(), true);
    const Matrix matrices[] = {translation(-0.6f, 0, 0), translation(0, 0, 0), translation(0.6f, 0, 0)};
    ASSERT_TRUE(scatter->set(A_TRANSFORMS, matrices, 3));
    const int userIds[] = {70, 80, 90};
    ASSERT_TRUE(scatter->set(A_USER_INSTANCE_IDS, userIds, 3));
    // One square feeds the scatter, so the three copies share object number 1 and differ in
    // instance index and user id.
    scatter->connectTo(P_GEOMETRY, layered(square(0.4f)));
    show({scatter});
    render();

    // Squares of 12.8 pixels at columns 6.4–19.2, 25.6–38.4 and 44.8–57.6.
    const uint32_t columns[] = {13, 32, 51};
    for (uint32_t i = 0; i < 3; ++i) {
        const std::optional<Testing::PixelHit> hit = Testing::hitAt(columns[i], 24);
        ASSERT_TRUE(hit) << i;
        EXPECT_EQ(hit->object, 1u) << i;
        EXPECT_EQ(hit->instance, i);
        EXPECT_EQ(hit->userInstanceId, userIds[i]);
    }
    // These columns lie before, between and after the squares. For example 22 falls in the gap
    // from 19.2 to 25.6.
    for (uint32_t x : {3u, 22u, 41u, 60u}) EXPECT_EQ(objectAt(x, 24), 0u) << x;
    EXPECT_EQ(objectAt(32, 10), 0u);
}

TEST_F(RayCaster, PlacementsComposeTheirTransformsParentFirst)
{
    // A scale of 2 about the origin outside a shift of (0.25, 0, 0.5): the
    // square lands at depth 1 with its centre at x = 0.5.
    Matrix scale;
    scale[0][0] = scale[1][1] = scale[2][2] = 2.0f;
    // The inner shift acts first: the square goes from z = -1 to -0.5 and x = 0.25, then the outer
    // scale doubles both. In the opposite order it would sit at depth 1.5 and cover columns 32 to
    // 42, so the expected miss at column 38 tells the two orders apart.
    show({placed(placed(square(0.25f), translation(0.25f, 0, 0.5f)), scale)});
    render();
    // Centre at x = 0.5 / 1 of the half-width: column 48; side 0.5: 16 px.
    EXPECT_EQ(objectAt(48, 24), 1u);
    EXPECT_EQ(objectAt(41, 24), 1u);
    EXPECT_EQ(objectAt(38, 24), 0u);
    EXPECT_EQ(objectAt(57, 24), 0u);
    const std::optional<Testing::PixelHit> hit = Testing::hitAt(48, 24);
    ASSERT_TRUE(hit);
    EXPECT_FLOAT_EQ(hit->depth, 1.0f);
}

TEST_F(RayCaster, RemovedHiddenOrChangedMeshesShowSoAfterTheNextCommit)
{
    // Keeps every level of the chain within reach, so that a case can change the one it is about.
    // The tree is built anew for each case, as the previous change may have destroyed or hidden
    // part of it.
    struct Scene
    {
        ApiNode* mesh;
        ApiNode* map;
        ApiNode* placement;
        ApiNode* group;
    };
    struct Case
    {
        const char* name;
        std::function<void(const Scene&)> change;
        bool drawnAtCentre;
    };
    const Case cases[] = {
        {"mesh destroyed", [](const Scene& s) { s.mesh->destroy(); }, false},
        {"group pin emptied", [](const Scene& s) { s.group->connectToIx(0, nullptr); }, false},
        {"layer hides it from the camera",
         [](const Scene& s) { s.map->ownedItemIx(1)->toNode()->setPinValue(P_CAMERA_VISIBILITY, false); }, false},
        {"placement's general visibility 0",
         [](const Scene& s) { s.placement->setPinValue(P_GENERAL_VISIBILITY, 0.0f); }, false},
        {"vertices moved away",
         [](const Scene& s) {
             // At x = 5 and depth 1 the square's centre would be at column 192, far off the
             // 64-column film. The same points with new positions also show that an edited array
             // is picked up again.
             const std::vector<Vec3> moved = squareCorners(1.0f, 5.0f);
             s.mesh->set(A_VERTICES, moved.data(), moved.size());
         },
         false},
        {"shadows only", [](const Scene& s) { s.placement->setPinValue(P_SHADOW_VISIBILITY, false); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        s.mesh = square(1.0f);
        s.map = layered(s.mesh);
        s.placement = placed(s.map, Matrix());
        s.group = ApiNode::create(NT_GEO_GROUP, graph(), true);
        s.group->set(A_PIN_COUNT, 1);
        s.group->connectToIx(0, s.placement);
        target->connectTo(P_MESH, s.group);
        render();
        // Proves that the square was drawn before the change; a miss afterwards would otherwise
        // say nothing.
        ASSERT_EQ(objectAt(32, 24), 1u);
        c.change(s);
        // Only this second commit may show the change. The placement that gives up its shadows is
        // still drawn, since shadow visibility does not concern camera rays.
        render();
        EXPECT_EQ(objectAt(32, 24), c.drawnAtCentre ? 1u : 0u);
        if (!c.drawnAtCentre) expectSky(image(RENDER_PASS_BEAUTY), 32, 24);
    }
}

TEST_F(RayCaster, AHeadlightShowsAFacingQuadInItsBaseColourAndVertexColoursBlend)
{
    // A black environment removes the ambient share that surfaces receive from it, so that the
    // headlight alone decides the colour.
    ASSERT_TRUE(environment->setPinValue(P_TEXTURE, Vec3(0, 0, 0)));
    ApiNode* plain = square(0.5f, -0.5f);
    plain->connectToIx(0, material(Vec3(0.25f, 0.5f, 0.75f)));

    // Red on the left edge, blue on the right.
    ApiNode* blended = square(0.5f, 0.5f);
    // One colour per corner in the order of squareCorners: both left corners red and both right
    // corners blue, so the colour varies along x and is constant along y.
    const Vec3 colours[] = {Vec3(1, 0, 0), Vec3(0, 0, 1), Vec3(0, 0, 1), Vec3(1, 0, 0)};
    blended->set(A_COLOR_ATTRIBUTE_NAME1, "displayColor");
    blended->set(A_COLOR_ATTRIBUTE1, colours, 4);
    const int corners[] = {0, 1, 2, 3};
    blended->set(A_COLOR_ATTRIBUTE_INDICES1, corners, 4);
    ApiNode* diffuse = ApiNode::create(NT_MAT_DIFFUSE, graph(), true);
    ApiNode* attribute = diffuse->createInternal(P_DIFFUSE, NT_TEX_COLOUR_VERTEXATTRIBUTE, true, true);
    // The texture finds the colours by this name, so it has to equal the name stored on the mesh.
    ASSERT_TRUE(attribute->setPinValue(P_NAME, "displayColor"));
    blended->connectToIx(0, diffuse);
    show({plain, blended});
    render();

    const Image beauty = image(RENDER_PASS_BEAUTY);
    const Vec3 base = beauty.rgb(16, 24);
    // Column 16 is half a unit off the axis, yet the base colour is expected undimmed: the
    // headlight must not weaken towards the side of the film.
    EXPECT_FLOAT_EQ(base.x, 0.25f);
    EXPECT_FLOAT_EQ(base.y, 0.5f);
    EXPECT_FLOAT_EQ(base.z, 0.75f);
    // The blended square spans columns 40–55: red falls and blue rises.
    float lastRed = 2.0f;
    // Red has to fall strictly from column to column while red and blue add up to one. A flat
    // colour per face or per triangle would fail the first, and a wrong corner weight the second.
    for (uint32_t x = 40; x < 56; ++x) {
        const Vec3 c = beauty.rgb(x, 24);
        EXPECT_LT(c.x, lastRed) << x;
        EXPECT_NEAR(c.x + c.z, 1.0f, 1e-5f) << x;
        EXPECT_EQ(c.y, 0.0f) << x;
        lastRed = c.x;
    }
    // The centre of column 47 is 7.5 of 16 pixels into the square, so red is about 0.53 there.
    EXPECT_NEAR(beauty.rgb(47, 24).x, 0.5f, 0.05f);
}

TEST_F(RayCaster, TextureNetworksGiveTheBaseColour)
{
    ASSERT_TRUE(environment->setPinValue(P_TEXTURE, Vec3(0, 0, 0)));
    struct Case
    {
        const char* name;
        std::function<ApiNode*()> material; ///< null: none at the mesh's material pin
        Vec3 colour;
    };
    // Returns the material together with the texture node made at its colour pin, so that a case
    // can fill in the one and hand back the other.
    const auto texture = [](NodeType type) {
        ApiNode* m = ApiNode::create(NT_MAT_DIFFUSE, graph(), true);
        return std::make_pair(m, m->createInternal(P_DIFFUSE, type, true, true));
    };
    const Case cases[] = {
        {"colour", [] { return material(Vec3(0.1f, 0.2f, 0.3f)); }, Vec3(0.1f, 0.2f, 0.3f)},
        {"grey value",
         [] {
             ApiNode* m = ApiNode::create(NT_MAT_DIFFUSE, graph(), true);
             m->createInternal(P_DIFFUSE, NT_TEX_FLOAT, true, true)->set(A_VALUE, 0.4f);
             return m;
         },
         Vec3(0.4f, 0.4f, 0.4f)},
        {"multiply",
         [&] {
             auto [m, t] = texture(NT_TEX_MULTIPLY);
             t->setPinValue(P_TEXTURE1, Vec3(0.5f, 1.0f, 0.2f));
             t->setPinValue(P_TEXTURE2, 0.5f);
             return m;
         },
         Vec3(0.25f, 0.5f, 0.1f)},
        {"add",
         [&] {
             auto [m, t] = texture(NT_TEX_ADD);
             t->setPinValue(P_TEXTURE1, Vec3(0.5f, 0.25f, 0.0f));
             t->setPinValue(P_TEXTURE2, Vec3(0.25f, 0.25f, 0.5f));
             return m;
         },
         Vec3(0.75f, 0.5f, 0.5f)},
        {"invert",
         [&] {
             auto [m, t] = texture(NT_TEX_INVERT);
             t->setPinValue(P_TEXTURE, Vec3(0.25f, 0.5f, 1.0f));
             return m;
         },
         Vec3(0.75f, 0.5f, 0.0f)},
        {"one node feeding both inputs",
         [&] {
             auto [m, t] = texture(NT_TEX_MULTIPLY);
             ApiNode* half = ApiNode::create(NT_TEX_RGB, graph(), true);
             half->set(A_VALUE, Vec3(0.5f, 0.5f, 0.5f));
             t->connectTo(P_TEXTURE1, half);
             t->connectTo(P_TEXTURE2, half);
             return m;
         },
         Vec3(0.25f, 0.25f, 0.25f)},
        {"vertex colour the mesh lacks",
         [&] {
             auto [m, t] = texture(NT_TEX_COLOUR_VERTEXATTRIBUTE);
             t->setPinValue(P_NAME, "displayColor");
             return m;
         },
         Vec3(1, 1, 1)},
        {"albedo of a universal material",
         [] {
             ApiNode* m = ApiNode::create(NT_MAT_UNIVERSAL, graph(), true);
             m->setPinValue(P_ALBEDO, Vec3(0.3f, 0.6f, 0.9f));
             return m;
         },
         Vec3(0.3f, 0.6f, 0.9f)},
        {"empty colour pin", [&] {
             auto [m, t] = texture(NT_TEX_RGB);
             // Emptying the pin gives black, whereas a material whose colour was left alone gives
             // the grey of 0.5. The two cases must not be treated alike.
             m->connectTo(P_DIFFUSE, nullptr);
             (void)t;
             return m;
         }, Vec3(0, 0, 0)},
        {"colour never set", [] { return ApiNode::create(NT_MAT_DIFFUSE, graph(), true); }, Vec3(0.5f, 0.5f, 0.5f)},
        {"texture the caster does not read", [&] { return texture(NT_TEX_GRADIENT).first; }, Vec3(0.5f, 0.5f, 0.5f)},
        {"image without a file or buffer", [&] { return texture(NT_TEX_IMAGE).first; }, Vec3(0.5f, 0.5f, 0.5f)},
        {"material without a colour pin", [] { return ApiNode::create(NT_MAT_COMPOSITE, graph(), true); },
         Vec3(0.5f, 0.5f, 0.5f)},
        {"no material", nullptr, Vec3(0.5f, 0.5f, 0.5f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ApiNode* quad = square(1.0f);
        // An empty std::function throws when it is called, so the case without a material has to
        // be caught here.
        if (c.material) quad->connectToIx(0, c.material());
        show({quad});
        render();
        const Vec3 got = image(RENDER_PASS_BEAUTY).rgb(32, 24);
        EXPECT_NEAR(got.x, c.colour.x, 1e-6f);
        EXPECT_NEAR(got.y, c.colour.y, 1e-6f);
        EXPECT_NEAR(got.z, c.colour.z, 1e-6f);
    }
}

TEST_F(RayCaster, LightsAddColourTimesPowerByTheCosineAndTheEnvironmentATenthOfItsMean)
{
    // A spotlight of a 20 degree cone on a sphere light at the camera, aimed
    // along its own −Z as placed by `aim`.
    const auto spot = [&](const Matrix& aim) {
        ApiNode* e = nullptr;
        // The aim matrix is put on the placement round the light, and the cone turns with it:
        // after half a turn the spotlight shines along +Z, away from the wall.
        ApiNode* light = placed(layered(lightNode(NT_LIGHT_SPHERE, Vec3(1, 1, 1), 2, &e)), aim);
        ApiNode* cone = e->createInternal(P_DISTRIBUTION, NT_TEX_SPOTLIGHT, true, true);
        cone->setPinValue(P_ORIENTATION, 3);
        cone->setPinValue(P_TARGET, Vec3(0, 0, -1));
        cone->setPinValue(P_CONE_ANGLE, 20.0f);
        cone->setPinValue(P_HARDNESS, 1.0f);
        return light;
    };
    // A square of emitting faces at depth 2, facing −Z (towards the wall)
    // unless `turned`, invisible to the camera.
    const auto emitter = [&](bool turned, bool doubleSided) {
        ApiNode* quad = mesh(squareCorners(0.5f, 0, 0, 2), {4}, {0, 1, 2, 3});
        // The emitter stands at z = 2, behind the camera, and squareCorners faces it towards +Z.
        // Reversing the indices makes it face the wall at z = -1, so the unturned case is the one
        // that needs the reversed order.
        if (!turned) quad->set(A_POLY_VERTEX_INDICES, std::vector<int>{3, 2, 1, 0}.data(), 4);
        ApiNode* surface = ApiNode::create(NT_MAT_DIFFUSE, graph(), true);
        emission(surface, P_EMISSION, Vec3(0, 0.5f, 1), 2)->setPinValue(P_DOUBLE_SIDED, doubleSided);
        quad->connectToIx(0, surface);
        ApiNode* shape = layered(quad);
        // Hidden from the camera so that the shape itself cannot be what a pixel shows; it must
        // still count as a light.
        shape->connectedNodeIx(1)->setPinValue(P_CAMERA_VISIBILITY, false);
        return shape;
    };
    const auto toon = [&](NodeType type, const Vec3& colour, float power) {
        ApiNode* light = ApiNode::create(type, graph(), true);
        light->setPinValue(P_TEX_OR_EFF, colour);
        light->setPinValue(P_POWER, power);
        // The direction has length 3 on purpose. The expected light is colour times power, (0,
        // 0.5, 0), so the length must not scale it.
        if (type == NT_TOON_DIRECTIONAL_LIGHT) light->setPinValue(P_SUN_DIR, Vec3(0, 0, 3));
        return light;
    };
    struct Case
    {
        const char* name;
        Vec3 sky;
        std::function<std::vector<ApiNode*>()> lights;
        Vec3 lit; ///< what a white surface facing the camera receives at the film's centre
    };
    using Lights = std::vector<ApiNode*>;
    // Expected values are colour × power × cosine, summed over the lights. The first row has no
    // lights: headlight 1 plus a tenth of the sky (1, 0.5, 0) gives (1.1, 1.05, 1). The rows
    // expecting black show that a light which does not reach the wall still switches the headlight
    // off. The quad at z = 5 arrives at full strength over 6 units, so distance does not weaken
    // it.
    const Case cases[] = {
        {"headlight and a tenth of the sky", Vec3(1, 0.5f, 0), [] { return Lights{}; }, Vec3(1.1f, 1.05f, 1.0f)},
        {"directional, head on", Vec3(0, 0, 0), [&] { return Lights{directional(0, Vec3(1, 0.5f, 0.25f), 2)}; },
         Vec3(2, 1, 0.5f)},
        {"directional at 60 degrees", Vec3(0, 0, 0), [&] { return Lights{directional(60, Vec3(1, 1, 1), 1)}; },
         Vec3(0.5f, 0.5f, 0.5f)},
        {"directional from behind", Vec3(0, 0, 0), [&] { return Lights{directional(180, Vec3(1, 1, 1), 1)}; },
         Vec3(0, 0, 0)},
        {"directional under a turned placement", Vec3(0, 0, 0),
         [&] { return Lights{placed(directional(0, Vec3(1, 1, 1), 1), turnedY(180))}; }, Vec3(1, 1, 1)},
        {"sphere light at the camera", Vec3(0, 0, 0),
         [&] { return Lights{pointLight(NT_LIGHT_SPHERE, Vec3(0, 0, 0), Vec3(0, 1, 0), 3)}; }, Vec3(0, 3, 0)},
        {"distribution factor", Vec3(0, 0, 0),
         [&] {
             ApiNode* e = nullptr;
             ApiNode* light = pointLight(NT_LIGHT_SPHERE, Vec3(0, 0, 0), Vec3(0, 1, 0), 3, &e);
             e->setPinValue(P_DISTRIBUTION, 0.5f);
             return Lights{light};
         },
         Vec3(0, 1.5f, 0)},
        {"spotlight aimed at the surface", Vec3(0, 0, 0), [&] { return Lights{spot(Matrix())}; }, Vec3(2, 2, 2)},
        {"spotlight aimed away", Vec3(0, 0, 0), [&] { return Lights{spot(turnedY(180))}; }, Vec3(0, 0, 0)},
        {"quad turned to face the surface", Vec3(0, 0, 0),
         [&] { return Lights{placed(layered(lightNode(NT_LIGHT_QUAD, Vec3(1, 0, 0), 1)), turnedY(180, Vec3(0, 0, 5)))}; },
         Vec3(1, 0, 0)},
        {"quad facing away", Vec3(0, 0, 0),
         [&] { return Lights{pointLight(NT_LIGHT_QUAD, Vec3(0, 0, 5), Vec3(1, 0, 0), 1)}; }, Vec3(0, 0, 0)},
        {"two lights", Vec3(0, 0, 0),
         [&] {
             return Lights{placed(layered(lightNode(NT_LIGHT_QUAD, Vec3(1, 0, 0), 1)), turnedY(180, Vec3(0, 0, 5))),
                           directional(0, Vec3(0, 0, 1), 1)};
         },
         Vec3(1, 0, 1)},
        {"emissive faces towards the surface", Vec3(0, 0, 0), [&] { return Lights{emitter(false, false)}; },
         Vec3(0, 1, 2)},
        {"emissive faces turned away", Vec3(0, 0, 0), [&] { return Lights{emitter(true, false)}; }, Vec3(0, 0, 0)},
        {"double-sided emissive faces turned away", Vec3(0, 0, 0), [&] { return Lights{emitter(true, true)}; },
         Vec3(0, 1, 2)},
        {"toon point light", Vec3(0, 0, 0),
         [&] { return Lights{placed(toon(NT_TOON_POINT_LIGHT, Vec3(1, 0, 0), 2), translation(0, 0, 1))}; },
         Vec3(2, 0, 0)},
        {"toon directional light by its sun direction", Vec3(0, 0, 0),
         [&] { return Lights{toon(NT_TOON_DIRECTIONAL_LIGHT, Vec3(0, 1, 0), 0.5f)}; }, Vec3(0, 0.5f, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(environment->setPinValue(P_TEXTURE, c.sky));
        // The wall goes first, which makes it object 1 and leaves the lights the later numbers.
        std::vector<ApiNode*> inputs{whiteWall()};
        for (ApiNode* light : c.lights()) inputs.push_back(light);
        show(inputs);
        render();
        expectBeauty(32, 24, c.lit);
    }
}

TEST_F(RayCaster, ShadowCastersBetweenASurfaceAndItsLightsHideThem)
{
    ASSERT_TRUE(environment->setPinValue(P_TEXTURE, Vec3(0, 0, 0)));
    // A small square between the wall and the lights, unseen by the camera.
    const auto blocker = [&](float z, bool castsShadows) {
        // The blocker spans 0.1 to either side of the axis, enough to cover the path from a light
        // on the axis to the middle of the wall at z = -1.
        ApiNode* shape = layered(square(0.2f, 0, 0, z));
        ApiNode* layer = shape->connectedNodeIx(1);
        layer->setPinValue(P_CAMERA_VISIBILITY, false);
        layer->setPinValue(P_SHADOW_VISIBILITY, castsShadows);
        return shape;
    };
    struct Case
    {
        const char* name;
        std::function<std::vector<ApiNode*>()> scene;
        Vec3 lit;
    };
    using Inputs = std::vector<ApiNode*>;
    // The point light stands at z = 0.5. A blocker at -0.5 lies between it and the wall, one at
    // 1.0 lies beyond it and must not count, so shadow rays have to end at the light. A
    // directional light has no such end: even a blocker 50 units away hides it.
    const Case cases[] = {
        {"a point light, nothing between", [&] { return Inputs{pointLight(NT_LIGHT_SPHERE, Vec3(0, 0, 0.5f), Vec3(1, 1, 1), 1)}; },
         Vec3(1, 1, 1)},
        {"a point light behind a shadow caster",
         [&] { return Inputs{blocker(-0.5f, true), pointLight(NT_LIGHT_SPHERE, Vec3(0, 0, 0.5f), Vec3(1, 1, 1), 1)}; },
         Vec3(0, 0, 0)},
        {"a point light behind a shape without shadows",
         [&] { return Inputs{blocker(-0.5f, false), pointLight(NT_LIGHT_SPHERE, Vec3(0, 0, 0.5f), Vec3(1, 1, 1), 1)}; },
         Vec3(1, 1, 1)},
        {"a point light before a shadow caster",
         [&] { return Inputs{blocker(1.0f, true), pointLight(NT_LIGHT_SPHERE, Vec3(0, 0, 0.5f), Vec3(1, 1, 1), 1)}; },
         Vec3(1, 1, 1)},
        {"a directional light behind a shadow caster far away",
         [&] { return Inputs{blocker(50.0f, true), directional(0, Vec3(1, 1, 1), 1)}; }, Vec3(0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ApiNode*> inputs{whiteWall()};
        for (ApiNode* node : c.scene()) inputs.push_back(node);
        show(inputs);
        render();
        expectBeauty(32, 24, c.lit);
        // The wall keeps the centre pixel although a blocker may stand before it. A dark result
        // above is thus a shadow on the wall and not the blocker's own colour.
        EXPECT_EQ(objectAt(32, 24), 1u) << "the camera sees the wall";
    }
}

TEST_F(RayCaster, ASpotlightsConeBoundsTheSpotItLightsAndLightShapesStayUnseen)
{
    ASSERT_TRUE(environment->setPinValue(P_TEXTURE, Vec3(0, 0, 0)));
    // A wall at depth 5 that fills the film (6.4 pixels a unit) and a
    // sphere light at depth 1 on the axis, in front of the camera.
    struct Case
    {
        const char* name;
        float coneAngle; ///< 0: no cone
        float hardness;
        float inner, rim, outside; ///< lit share at 1, 3 and 8 pixels off the centre
    };
    // A 20 degree cone reaches tan(10°) × 4 = 0.71 units, 4.5 pixels, out.
    const Case cases[] = {
        {"no cone", 0.0f, 1.0f, 1.0f, 1.0f, 1.0f},
        {"a hard 20 degree cone", 20.0f, 1.0f, 1.0f, 1.0f, 0.0f},
        {"a soft 20 degree cone", 20.0f, 0.0f, 0.95f, 0.2f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ApiNode* e = nullptr;
        ApiNode* light = pointLight(NT_LIGHT_SPHERE, Vec3(0, 0, -1), Vec3(1, 1, 1), 1, &e);
        if (c.coneAngle > 0.0f) {
            ApiNode* cone = e->createInternal(P_DISTRIBUTION, NT_TEX_SPOTLIGHT, true, true);
            cone->setPinValue(P_TARGET, Vec3(0, 0, -1));
            cone->setPinValue(P_CONE_ANGLE, c.coneAngle);
            cone->setPinValue(P_HARDNESS, c.hardness);
        }
        // The second light emits nothing. Its shape stands between camera and wall, so the centre
        // pixel would show it if light shapes were drawn.
        show({whiteWall(20.0f, -5.0f), light, pointLight(NT_LIGHT_QUAD, Vec3(0, 0, -0.5f), Vec3(0, 0, 0), 1)});
        render();
        const Image beauty = image(RENDER_PASS_BEAUTY);
        // Light reaches the wall at an angle off the centre.
        const auto lit = [&](uint32_t x) { return beauty.rgb(x, 24).x; };
        EXPECT_NEAR(lit(33), c.inner, 0.05f);
        // The soft cone's value near the rim is bounded loosely between 0 and 0.8, so the exact
        // shape of the falloff stays open while a hard edge is ruled out.
        if (c.rim == 1.0f) EXPECT_GT(lit(35), 0.95f);
        else if (c.rim == 0.0f) EXPECT_LT(lit(35), 0.05f);
        else EXPECT_TRUE(lit(35) > 0.0f && lit(35) < 0.8f) << lit(35);
        if (c.outside == 0.0f) EXPECT_EQ(lit(40), 0.0f);
        else EXPECT_GT(lit(40), 0.9f);
        // The lights' shapes in front of the camera are neither seen nor counted.
        EXPECT_EQ(objectAt(32, 24), 1u);
        EXPECT_EQ(image(RENDER_PASS_OBJECT_ID).id(32, 24), 1u);
    }
}

TEST_F(RayCaster, TextureEnvironmentsSumColoursAndLatitudeLongitudeImagesTimesTheirPower)
{
    // A 4 × 2 image, its top row first: the camera's view takes in columns
    // 1 and 2 of it, the top row above the horizon and the bottom row below.
    const uint8_t rows[2][4][3] = {{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}},
                                   {{0, 255, 255}, {255, 0, 255}, {255, 255, 255}, {51, 51, 51}}};
    // A texel times the image's power (1, 0.5, 2) and the environment's 2,
    // plus `plus`.
    const auto texel = [&](int x, int y, float plus = 0.0f) {
        // The factors 2, 1 and 4 are the image powers 1, 0.5 and 2 times the environment's 2. The
        // blue texel (2, 0) thus becomes (0, 0, 4), beyond one, which the float images must carry
        // unclipped.
        return Vec3(rows[y][x][0] * 2.0f / 255 + plus, rows[y][x][1] * 1.0f / 255 + plus,
                    rows[y][x][2] * 4.0f / 255 + plus);
    };
    TemporaryFolder folder;
    std::string ppm = "P6\n4 2\n255\n";
    // The three bytes are appended with an explicit length because they may contain zeros, which
    // would end a C string. After the text header follow 4 × 2 × 3 = 24 raw bytes.
    for (const auto& row : rows)
        for (const auto& rgb : row) ppm.append(reinterpret_cast<const char*>(rgb), 3);
    folder.WriteFile("sky.ppm", ppm);
    // An image under the half turn the output scene's dome writes, so that
    // the view's −Z meets the image's middle.
    const auto image = [&](ApiNode* owner, PinId pin, bool fromFile) {
        ApiNode* node = owner->createInternal(pin, NT_TEX_IMAGE, true, true);
        if (fromFile) {
            node->set(A_FILENAME, folder.Path() + "/sky.ppm");
        } else {
            std::vector<uint8_t> buffer; // its first row at the bottom
            // Buffers start with the bottom row whereas the file starts with the top row. Both
            // must give the same picture, so the rows are walked backwards here.
            for (int y = 1; y >= 0; --y)
                for (const auto& rgb : rows[y]) buffer.insert(buffer.end(), {rgb[0], rgb[1], rgb[2], 255});
            node->set(A_SIZE, QuorelVec::Vec2<int>(4, 2));
            node->set(A_TYPE, 0);
            node->set(A_BUFFER, buffer.data(), buffer.size());
        }
        node->createInternal(P_PROJECTION, NT_PROJ_SPHERICAL, true, true)
            ->createInternal(P_TRANSFORM, NT_TRANSFORM_VALUE, true, true)
            ->set(A_TRANSFORM, turnedY(180));
        node->setPinValue(P_POWER, Vec3(1, 0.5f, 2));
        return node;
    };
    struct Case
    {
        const char* name;
        std::function<void()> build;
        Vec3 topLeft, bottomRight; ///< at pixels (16, 12) and (48, 36)
    };
    // In the view the upper left pixel meets texel column 2 and the lower right one column 1. A
    // mirrored or upside-down lookup would find different colours, as the eight texels all differ.
    // The added colour of 0.25 counts twice through the environment's power, hence the 0.5.
    const Case cases[] = {
        {"two colours summed",
         [&] {
             ApiNode* add = environment->createInternal(P_TEXTURE, NT_TEX_ADD, true, true);
             add->setPinValue(P_TEXTURE1, Vec3(0.1f, 0.2f, 0.3f));
             add->setPinValue(P_TEXTURE2, Vec3(0.3f, 0.2f, 0.1f));
         },
         Vec3(0.8f, 0.8f, 0.8f), Vec3(0.8f, 0.8f, 0.8f)},
        {"an image in a buffer", [&] { image(environment, P_TEXTURE, false); }, texel(2, 0), texel(1, 1)},
        {"an image file", [&] { image(environment, P_TEXTURE, true); }, texel(2, 0), texel(1, 1)},
        {"an image and a colour summed",
         [&] {
             ApiNode* add = environment->createInternal(P_TEXTURE, NT_TEX_ADD, true, true);
             add->setPinValue(P_TEXTURE1, Vec3(0.25f, 0.25f, 0.25f));
             image(add, P_TEXTURE2, false);
         },
         texel(2, 0, 0.5f), texel(1, 1, 0.5f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(environment->setPinValue(P_POWER, 2.0f));
        c.build();
        // An empty group leaves the film to the environment, so both pixels read it directly.
        show({});
        render();
        expectBeauty(16, 12, c.topLeft);
        expectBeauty(48, 36, c.bottomRight);
    }

    // A file that is not there shows nothing and says so.
    SdkErrors errors;
    // Replaces the texture of the last case. Exactly one message is expected, so the failed read
    // must not be reported again for every pixel or thread.
    environment->createInternal(P_TEXTURE, NT_TEX_IMAGE, true, true)->set(A_FILENAME, folder.Path() + "/none.png");
    render();
    expectBeauty(16, 12, Vec3(0, 0, 0));
    ASSERT_EQ(errors.messages().size(), 1u);
    EXPECT_EQ(errors.messages()[0], "Cannot read the environment image " + folder.Path() + "/none.png");
}

TEST_F(RayCaster, ObjectsAndMaterialsAreNumberedInWalkOrder)
{
    ApiNode* first = material(Vec3(1, 0, 0));
    ApiNode* second = material(Vec3(0, 1, 0));
    ApiNode* a = square(0.25f, -0.5f);
    ApiNode* b = square(0.25f, 0.0f);
    ApiNode* c = square(0.25f, 0.5f);
    a->connectToIx(0, second);
    c->connectToIx(0, second);
    // Materials are numbered when the walk first meets them and not when they are created:
    // `second` comes up on the first square and gets 1, while `first` is met on the hidden square
    // and gets 2.
    b->connectToIx(0, first);
    ApiNode* volume = ApiNode::create(NT_GEO_VOLUME, graph(), true);
    ApiNode* hidden = square(0.25f, 0.0f, 0.5f);
    hidden->connectToIx(0, first);
    ApiNode* hiddenPlacement = placed(hidden, Matrix());
    // The hidden square takes object number 4 and brings its material into the numbering, although
    // no camera ray may find it. Numbers therefore stay put when visibility changes.
    hiddenPlacement->setPinValue(P_CAMERA_VISIBILITY, false);
    // Objects: a 1, empty pin 2, volume 3, the hidden square 4, b 5, c 6.
    show({a, nullptr, volume, hiddenPlacement, b, c});
    render();
    struct Expect
    {
        uint32_t x, object, material;
    };
    const Image objects = image(RENDER_PASS_OBJECT_ID), materials = image(RENDER_PASS_MATERIAL_ID);
    // Squares at x = -0.5, 0 and 0.5 are centred on columns 16, 32 and 48. Ids are compared both
    // as decoded colours and as hit records, which must agree.
    for (const Expect& e : {Expect{16, 1, 1}, Expect{32, 5, 2}, Expect{48, 6, 1}}) {
        EXPECT_EQ(objects.id(e.x, 24), e.object) << e.x;
        EXPECT_EQ(materials.id(e.x, 24), e.material) << e.x;
        const std::optional<Testing::PixelHit> hit = Testing::hitAt(e.x, 24);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->object, e.object);
        EXPECT_EQ(hit->material, e.material);
    }
    EXPECT_EQ(objectAt(32, 8), 0u) << "hidden from the camera";
    EXPECT_EQ(materials.id(32, 8), 0u);
}

TEST_F(RayCaster, BadInputIsLeftOutAndWhatIsValidRenders)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Each case draws a valid square at the left (columns 8–23) next to its
    // bad input at the right; `valid` tells whether the square shows.
    struct Case
    {
        const char* name;
        std::function<ApiNode*()> bad;
        bool valid;
        bool logged;
    };
    // The bad face comes first and the valid square is appended after it, its indices shifted by
    // the points already there. With three bad points the square uses 3 to 6. The square shows
    // only if the reader steps over the bad face and keeps its place in the index array.
    const auto withLeft = [](std::vector<Vec3> points, std::vector<int> counts, std::vector<int> indices) {
        const std::vector<Vec3> left = squareCorners(0.5f, -0.5f);
        const int base = int(points.size());
        points.insert(points.end(), left.begin(), left.end());
        counts.push_back(4);
        for (int i = 0; i < 4; ++i) indices.push_back(base + i);
        return mesh(points, counts, indices);
    };
    const std::vector<Vec3> right = squareCorners(0.5f, 0.5f);
    const Case cases[] = {
        {"zero-area triangle", [&] { return withLeft({right[0], right[1], right[1]}, {3}, {0, 1, 2}); }, true,
         false},
        {"vertex not a number",
         [&] { return withLeft({right[0], Vec3(nan, 0, -1), right[2]}, {3}, {0, 1, 2}); }, true, true},
        {"infinite vertex", [&] { return withLeft({right[0], Vec3(0, inf, -1), right[2]}, {3}, {0, 1, 2}); },
         true, true},
        {"face of two corners", [&] { return withLeft(right, {2, 2}, {0, 1, 2, 3}); }, true, true},
        {"index out of range", [&] { return withLeft(right, {4}, {0, 1, 2, 99}); }, true, true},
        {"negative index", [&] { return withLeft(right, {4}, {0, 1, -2, 3}); }, true, true},
        {"negative count ends the faces",
         [&] {
             const std::vector<Vec3> left = squareCorners(0.5f, -0.5f);
             // Here the valid square comes first, since a negative count leaves no way to tell
             // where the next face begins. The faces before it must still be drawn.
             return mesh(left, {4, -1, 4}, {0, 1, 2, 3, 0, 1, 2, 3});
         },
         true, true},
        {"count past the corners",
         [&] { return mesh(squareCorners(0.5f, -0.5f), {4, 40}, {0, 1, 2, 3}); }, true, true},
        {"no arrays", [] { return ApiNode::create(NT_GEO_MESH, graph(), true); }, false, false},
        {"matrix not finite",
         [&] {
             Matrix m = translation(0, 0, 0);
             m[1][1] = nan;
             ApiNode* scatter = ApiNode::create(NT_GEO_SCATTER, graph(), true);
             // The first matrix is good, so one broken instance must not take the others with it,
             // and it passes without a message.
             const Matrix matrices[] = {Matrix(), m};
             scatter->set(A_TRANSFORMS, matrices, 2);
             scatter->connectTo(P_GEOMETRY, square(0.5f, -0.5f));
             return scatter;
         },
         true, false},
        {"singular matrix",
         [&] {
             Matrix flat;
             // A zero x scale flattens the square to a line and leaves a matrix without an
             // inverse.
             flat[0][0] = 0;
             return placed(square(0.5f, -0.5f), flat);
         },
         false, false},
        {"camera at its target",
         [this] {
             // Position and target coincide, so there is no view direction to build a camera from.
             // The up vector along the view has the same effect, as no sideways axis follows from
             // two parallel vectors.
             aim(Vec3(0, 0, 0), Vec3(0, 0, 0), Vec3(0, 1, 0), 90);
             return square(0.5f, -0.5f);
         },
         false, false},
        {"up along the view",
         [this] {
             aim(Vec3(0, 0, 0), Vec3(0, 0, -1), Vec3(0, 0, 2), 90);
             return square(0.5f, -0.5f);
         },
         false, false},
        {"field of view 0",
         [this] {
             // The tangent of half the angle is 0 here and has no finite value for 180 degrees
             // below, so neither gives a usable film plane.
             aim(Vec3(0, 0, 0), Vec3(0, 0, -1), Vec3(0, 1, 0), 0);
             return square(0.5f, -0.5f);
         },
         false, false},
        {"field of view 180",
         [this] {
             aim(Vec3(0, 0, 0), Vec3(0, 0, -1), Vec3(0, 1, 0), 180);
             return square(0.5f, -0.5f);
         },
         false, false},
        {"camera position not a number",
         [this, nan] {
             aim(Vec3(nan, 0, 0), Vec3(0, 0, -1), Vec3(0, 1, 0), 90);
             return square(0.5f, -0.5f);
         },
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Some cases change the camera, which outlives the case, so the good view is restored
        // first.
        aim(Vec3(0, 0, 0), Vec3(0, 0, -1), Vec3(0, 1, 0), 90);
        SdkErrors errors;
        // c.bad() may also aim the camera. It runs while the argument is built, before render()
        // commits, so both changes land in one commit.
        show({c.bad()});
        render();
        EXPECT_EQ(objectAt(16, 24), c.valid ? 1u : 0u);
        EXPECT_EQ(objectAt(48, 24), 0u);
        // Even with an unusable camera the sample is delivered and shows the sky, so bad input
        // does not stop the rendering.
        expectSky(image(RENDER_PASS_BEAUTY), 48, 24);
        EXPECT_EQ(errors.messages().size(), c.logged ? 1u : 0u);
    }
}

TEST_F(RayCaster, AFilmWithoutPixelsRendersNothing)
{
    show({square(1.0f)});
    ASSERT_TRUE(target->connectedNode(P_FILM_SETTINGS)->setPinValue(P_RESOLUTION, QuorelVec::Vec2<int>(0, kHeight)));
    // Commits and steps by hand, because render() would insist on getting the one sample it asked
    // for.
    ApiChangeManager::update();
    EXPECT_EQ(Testing::renderSamples(1), 0u);
    std::lock_guard<std::mutex> lock(seen.mutex);
    EXPECT_TRUE(seen.records.empty());
}

TEST_F(RayCaster, TheRegionBoundsWhatRendersAndAlphaMakesMissesTransparent)
{
    ApiNode* film = target->connectedNode(P_FILM_SETTINGS);
    ASSERT_TRUE(film->setPinValue(P_REGION_OFFSET, QuorelVec::Vec2<int>(8, 4)));
    ASSERT_TRUE(film->setPinValue(P_REGION_SIZE, QuorelVec::Vec2<int>(20, 30)));
    // Makes misses transparent but keeps their colour: inside the region a miss has alpha 0 and
    // still holds the sky in its colour channels.
    ASSERT_TRUE(target->connectedNode(P_KERNEL)->setPinValue(P_ALPHA_CHANNEL, true));
    show({square(1.0f)});
    render();
    const Image beauty = image(RENDER_PASS_BEAUTY), objects = image(RENDER_PASS_OBJECT_ID);
    const Image depth = image(RENDER_PASS_Z_DEPTH);
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x) {
            // Offset (8, 4) and size (20, 30) give columns 8 to 27 and rows 4 to 33; the end is
            // exclusive.
            const bool inRegion = x >= 8 && x < 28 && y >= 4 && y < 34;
            const bool onQuad = x >= 16 && x <= 47 && y >= 8 && y <= 39;
            if (!inRegion) {
                ASSERT_EQ(beauty.rgb(x, y), Vec3(0, 0, 0)) << x << ", " << y;
                ASSERT_EQ(beauty.alpha(x, y), 0.0f) << x << ", " << y;
                ASSERT_EQ(objects.alpha(x, y), 0.0f) << x << ", " << y;
                // Pixels outside the region hold 0, and not the huge value of a miss, which tells
                // "not rendered" from "rendered and nothing hit".
                ASSERT_EQ(depth.depth(x, y), 0.0f) << x << ", " << y;
                EXPECT_EQ(Testing::hitAt(x, y), std::nullopt);
                continue;
            }
            ASSERT_EQ(objects.id(x, y), onQuad ? 1u : 0u) << x << ", " << y;
            EXPECT_EQ(beauty.alpha(x, y), onQuad ? 1.0f : 0.0f) << x << ", " << y;
            if (!onQuad) expectSky(beauty, x, y);
        }
}

TEST_F(RayCaster, LensShiftAndClipDepthsBoundWhatTheCameraSees)
{
    show({square(1.0f)});
    struct Case
    {
        const char* name;
        std::function<void(ApiNode*)> lens;
        int firstColumn; ///< of the quad on row 24; -1 when unseen
        float missDepth; ///< what misses hold in the Z-depth pass
    };
    // The far clip doubles as the depth of a miss: 0.5 divided by the default maximum of 5 is 0.1.
    // Shifting by a quarter of the 64 columns moves the quad's first column from 16 to 0.
    const Case cases[] = {
        {"no shift", [](ApiNode*) {}, 16, 1e30f / 5},
        {"a quarter film's shift right moves it a quarter film left",
         [](ApiNode* cam) { cam->setPinValue(P_LENS_SHIFT, Vec3(0.25f, 0, 0)); }, 0, 1e30f / 5},
        {"far clip before it", [](ApiNode* cam) { cam->setPinValue(P_FAR_CLIP_DEPTH, 0.5f); }, -1, 0.1f},
        {"near clip past it", [](ApiNode* cam) { cam->setPinValue(P_NEAR_CLIP_DEPTH, 2.0f); }, -1, 1e30f / 5},
        {"an aperture keeps sample 0 sharp",
         [](ApiNode* cam) {
             cam->setPinValue(P_APERTURE, 5.0f);
             cam->setPinValue(P_FOCAL_DEPTH, 3.0f);
         },
         16, 1e30f / 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The camera keeps its pins from case to case, so each one starts by clearing them. The
        // first row shows that 0 leaves clipping off: the quad is seen and misses keep their huge
        // depth.
        for (PinId pin : {P_FAR_CLIP_DEPTH, P_NEAR_CLIP_DEPTH, P_APERTURE, P_FOCAL_DEPTH})
            ASSERT_TRUE(camera->setPinValue(pin, 0.0f));
        ASSERT_TRUE(camera->setPinValue(P_LENS_SHIFT, Vec3(0, 0, 0)));
        c.lens(camera);
        render();
        for (uint32_t x = 0; x < kWidth; ++x) {
            const bool seen = c.firstColumn >= 0 && int(x) >= c.firstColumn && int(x) < c.firstColumn + 32;
            EXPECT_EQ(objectAt(x, 24), seen ? 1u : 0u) << x;
        }
        // Pixel (63, 2) lies above the quad's first row 8, so it is a miss in each case.
        EXPECT_FLOAT_EQ(image(RENDER_PASS_Z_DEPTH).depth(63, 2), c.missDepth);
    }
}

TEST_F(RayCaster, AnimatedValuesReadTheirMiddleSample)
{
    // Three samples of the square's corners: left, centre, right.
    ApiNode* quad = square(1.0f);
    std::vector<Vec3> samples = squareCorners(1.0f, -2.0f);
    // The samples lie one after another in a single array, four corners each: indices 0 to 3 left,
    // 4 to 7 centre, 8 to 11 right. Left and right are 64 columns from the centre and thus off the
    // film, so just the middle one can give the hits below.
    for (float x : {0.0f, 2.0f})
        for (const Vec3& p : squareCorners(1.0f, x)) samples.push_back(p);
    const ApiTimeSampling sampling(0.5, 1.0, ANIMATION_TYPE_ONCE);
    ASSERT_EQ(sampling.sampleCount(), 3u);
    ASSERT_TRUE(quad->setAnim(A_VERTICES, sampling, 3, samples.data(), samples.size()));
    show({quad});
    render();
    EXPECT_EQ(objectAt(16, 24), 1u);
    EXPECT_EQ(objectAt(47, 24), 1u);
    EXPECT_EQ(objectAt(15, 24), 0u);
    EXPECT_EQ(objectAt(48, 24), 0u);
}

TEST_F(RayCaster, LaterSamplesAverageJitteredPointsWhileDepthAndIdsKeepTheFirst)
{
    ASSERT_TRUE(environment->setPinValue(P_TEXTURE, Vec3(0, 0, 0)));
    // Edges through the middle of columns 16 and 47: half the samples there
    // hit the white quad.
    std::vector<Vec3> corners = {Vec3(-0.484375f, -0.5f, -1), Vec3(0.484375f, -0.5f, -1), Vec3(0.484375f, 0.5f, -1),
                                 Vec3(-0.484375f, 0.5f, -1)};
    ApiNode* quad = mesh(corners, {4}, {0, 1, 2, 3});
    quad->connectToIx(0, material(Vec3(1, 1, 1)));
    show({quad});
    // Raises the limit so that the 32 samples asked for can be reached.
    ASSERT_TRUE(target->connectedNode(P_KERNEL)->setPinValue(P_MAX_SAMPLES, 32));
    render(1);
    const Image depthAtOne = image(RENDER_PASS_Z_DEPTH), idsAtOne = image(RENDER_PASS_OBJECT_ID);
    // Continues without a commit and returns the total of 32. Going through render() would commit
    // again and compare against the wrong count.
    ASSERT_EQ(Testing::renderSamples(31), 32u);
    const Image beauty = image(RENDER_PASS_BEAUTY);
    EXPECT_EQ(beauty.record.samplesPerPixel, 32u);
    // Whole images are compared byte by byte, edge pixels included, as depths and ids must not be
    // averaged: a mean of two ids would be the number of some other object.
    EXPECT_EQ(image(RENDER_PASS_Z_DEPTH).bytes, depthAtOne.bytes);
    EXPECT_EQ(image(RENDER_PASS_OBJECT_ID).bytes, idsAtOne.bytes);
    EXPECT_EQ(beauty.rgb(30, 24), Vec3(1, 1, 1));
    EXPECT_EQ(beauty.rgb(8, 24), Vec3(0, 0, 0));
    for (uint32_t x : {16u, 47u}) {
        // About half the samples hit at these columns. The wide bounds allow for an uneven spread
        // of 32 points but reject an image in which the points are not moved.
        EXPECT_GT(beauty.rgb(x, 24).x, 0.2f) << x;
        EXPECT_LT(beauty.rgb(x, 24).x, 0.8f) << x;
    }
}

TEST_F(RayCaster, StepsStopAtTheLimitAndANewCommitStartsAtOne)
{
    ASSERT_TRUE(target->connectedNode(P_KERNEL)->setPinValue(P_MAX_SAMPLES, 3));
    show({square(1.0f)});
    ApiChangeManager::update();
    const uint64_t first = Testing::committedChangeLevel();
    // Asking for ten stops at the limit of three.
    EXPECT_EQ(Testing::renderSamples(10), 3u);
    ASSERT_TRUE(camera->setPinValue(P_FOV, 60.0f));
    ApiChangeManager::update();
    const uint64_t second = Testing::committedChangeLevel();
    // The new commit starts its count over, although the previous image had reached its limit.
    EXPECT_EQ(Testing::renderSamples(1), 1u);
    std::lock_guard<std::mutex> lock(seen.mutex);
    EXPECT_EQ(seen.levels, (std::vector<uint64_t>{first, second}));
    std::vector<std::pair<uint64_t, uint32_t>> beauty;
    for (const ApiRenderImage& r : seen.records)
        if (r.renderPassId == RENDER_PASS_BEAUTY) beauty.emplace_back(r.changeLevel, r.samplesPerPixel);
    EXPECT_EQ(beauty, (std::vector<std::pair<uint64_t, uint32_t>>{{first, 1}, {first, 2}, {first, 3}, {second, 1}}));
    // Three steps for the first commit and one for the second. The change level, in contrast, is
    // announced once per commit.
    EXPECT_EQ(seen.statistics, 4);
}

namespace {

/// A scene with several objects, materials, vertex colours and a light.
void buildBusyScene(ApiNode* target)
{
    std::vector<Vec3> points;
    std::vector<int> counts, indices;
    // A wavy strip of quads across the film.
    for (int i = 0; i <= 16; ++i)
        for (int j = 0; j <= 1; ++j) points.push_back(Vec3(-1.0f + i / 8.0f, j - 0.5f, -1.5f + 0.2f * std::sin(float(i))));
    for (int i = 0; i < 16; ++i) {
        counts.push_back(4);
        // Points come in pairs, lower then upper, so column i owns 2i and 2i + 1. The first face
        // is 0, 2, 3, 1, counter-clockwise as the camera sees it.
        for (int k : {2 * i, 2 * i + 2, 2 * i + 3, 2 * i + 1}) indices.push_back(k);
    }
    ApiNode* strip = ApiNode::create(NT_GEO_MESH, graph(), true);
    strip->set(A_VERTICES, points.data(), points.size());
    strip->set(A_VERTICES_PER_POLY, counts.data(), counts.size());
    strip->set(A_POLY_VERTEX_INDICES, indices.data(), indices.size());
    std::vector<Vec3> colours;
    for (size_t i = 0; i < points.size(); ++i) colours.push_back(Vec3(float(i % 3) / 2, float(i % 5) / 4, 0.5f));
    strip->set(A_COLOR_ATTRIBUTE_NAME1, "displayColor");
    strip->set(A_COLOR_ATTRIBUTE1, colours.data(), colours.size());
    // The colours are stored per point, so they can share the index array of the positions.
    strip->set(A_COLOR_ATTRIBUTE_INDICES1, indices.data(), indices.size());
    ApiNode* painted = ApiNode::create(NT_MAT_DIFFUSE, graph(), true);
    painted->createInternal(P_DIFFUSE, NT_TEX_COLOUR_VERTEXATTRIBUTE, true, true)->setPinValue(P_NAME, "displayColor");
    strip->connectToIx(0, painted);

    ApiNode* cube = ApiNode::create(NT_GEO_MESH, graph(), true);
    const Vec3 corners[] = {Vec3(-1, -1, -1), Vec3(1, -1, -1), Vec3(1, 1, -1), Vec3(-1, 1, -1),
                            Vec3(-1, -1, 1),  Vec3(1, -1, 1),  Vec3(1, 1, 1),  Vec3(-1, 1, 1)};
    // Corners 0 to 3 have z = -1 and 4 to 7 have z = 1. Six faces of four corners use the 24
    // indices.
    const int faces[] = {0, 3, 2, 1, 4, 5, 6, 7, 0, 1, 5, 4, 2, 3, 7, 6, 1, 2, 6, 5, 0, 4, 7, 3};
    const int fours[] = {4, 4, 4, 4, 4, 4};
    cube->set(A_VERTICES, corners, 8);
    cube->set(A_VERTICES_PER_POLY, fours, 6);
    cube->set(A_POLY_VERTEX_INDICES, faces, 24);
    ApiNode* red = ApiNode::create(NT_MAT_DIFFUSE, graph(), true);
    red->setPinValue(P_DIFFUSE, Vec3(0.8f, 0.1f, 0.1f));
    cube->connectToIx(0, red);
    ApiNode* scatter = ApiNode::create(NT_GEO_SCATTER, graph(), true);
    std::vector<Matrix> matrices;
    for (int i = 0; i < 5; ++i) {
        Matrix m = translation(-0.8f + 0.4f * i, 0.1f * i - 0.2f, -1.2f);
        m[0][0] = m[1][1] = m[2][2] = 0.08f + 0.01f * i;
        // Adds a growing shear to the growing scale, so the instances have matrices that are more
        // than a move and a uniform size.
        m[0][1] = 0.03f * i;
        matrices.push_back(m);
    }
    scatter->set(A_TRANSFORMS, matrices.data(), matrices.size());
    scatter->connectTo(P_GEOMETRY, cube);

    ApiNode* light = ApiNode::create(NT_LIGHT_SPHERE, graph(), true);
    ApiNode* emission = light->createInternal(P_MATERIAL1, NT_MAT_DIFFUSE, true, true)->createInternal(P_EMISSION, NT_EMIS_TEXTURE, true, true);
    emission->setPinValue(P_TEX_OR_EFF, Vec3(1, 0.9f, 0.8f));
    emission->setPinValue(P_POWER, 1.5f);
    ApiNode* lightPlacement = ApiNode::create(NT_GEO_PLACEMENT, graph(), true);
    lightPlacement->setPinValue(P_TRANSFORM, translation(1, 2, 1));
    lightPlacement->connectTo(P_GEOMETRY, light);

    ApiNode* group = ApiNode::create(NT_GEO_GROUP, graph(), true);
    group->set(A_PIN_COUNT, 3);
    group->connectToIx(0, strip);
    group->connectToIx(1, scatter);
    group->connectToIx(2, lightPlacement);
    target->connectTo(P_MESH, group);
    // Four samples end the image, so running mode reaches its finished state there. A caller that
    // wants another limit has to set it after this function.
    target->connectedNode(P_KERNEL)->setPinValue(P_MAX_SAMPLES, 4);
}

} // namespace

TEST_F(RayCaster, TheThreadCountAndTheModeLeaveEveryByteAsItIs)
{
    buildBusyScene(target);
    const RenderPassId passes[] = {RENDER_PASS_BEAUTY, RENDER_PASS_ENVIRONMENT, RENDER_PASS_Z_DEPTH,
                                   RENDER_PASS_OBJECT_ID, RENDER_PASS_MATERIAL_ID};
    const auto images = [&] {
        std::map<RenderPassId, std::vector<uint8_t>> out;
        for (RenderPassId pass : passes) out[pass] = image(pass).bytes;
        return out;
    };
    // One thread gives the reference, as no order of tiles between threads can play a part in it.
    Testing::setRenderThreads(1);
    render(4);
    const auto reference = images();
    // The strip, the scattered cubes and the sky all show.
    const Image objects = image(RENDER_PASS_OBJECT_ID);
    std::map<uint32_t, int> objectPixels;
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x) ++objectPixels[objects.id(x, y)];
    // Three entries: id 0 for misses, 1 for the strip and 2 for the scattered cubes. It guards
    // against comparing images that are equal because they are empty.
    EXPECT_EQ(objectPixels.size(), 3u);

    Testing::setRenderThreads(8);
    ASSERT_TRUE(camera->setPinValue(P_FOV, 90.0f)); // a new commit, the same scene
    render(4);
    EXPECT_EQ(images(), reference) << "8 threads";

    Testing::setEngineMode(Testing::EngineMode::Running);
    // The target is handed over again after the change of mode and before the commit that sets the
    // rendering going.
    ApiRenderEngine::setRenderTargetNode(target);
    Testing::setRenderThreads(3);
    ApiChangeManager::update();
    ASSERT_TRUE(Testing::waitForRenderState(RENDER_STATE_FINISHED, kPatience));
    // The engine is paused before the images are read, so they stay as they are during the
    // comparison.
    ApiRenderEngine::pauseRendering();
    EXPECT_EQ(image(RENDER_PASS_BEAUTY).record.samplesPerPixel, 4u);
    EXPECT_EQ(images(), reference) << "running mode";
}

TEST_F(RayCaster, APauseBeforeTheFirstTileAbandonsTheStepAndDeliversNothing)
{
    show({square(1.0f)});
    // This callback takes the place of the one that records levels. It runs after the commit and
    // before the first tile, which is what places the pause so exactly.
    ApiRenderEngine::setAsyncUpdateCallback([](unsigned long long, void*) { ApiRenderEngine::pauseRendering(); },
                                            nullptr);
    ApiChangeManager::update();
    EXPECT_EQ(Testing::renderSamples(1), 0u);
    {
        // The block must end before the next renderSamples call: delivering images takes the same
        // mutex, which cannot be locked twice.
        std::lock_guard<std::mutex> lock(seen.mutex);
        EXPECT_TRUE(seen.records.empty());
        EXPECT_EQ(seen.statistics, 0);
    }
    EXPECT_EQ(Testing::renderSamples(1), 0u) << "still paused";
    ApiRenderEngine::continueRendering();
    // The step now goes through, so the update callback does not run a second time for the same
    // commit; otherwise it would pause the engine again.
    EXPECT_EQ(Testing::renderSamples(1), 1u);
    EXPECT_EQ(objectAt(32, 24), 1u);
    std::lock_guard<std::mutex> lock(seen.mutex);
    EXPECT_EQ(seen.records.size(), 5u);
    EXPECT_EQ(seen.statistics, 1);
}

TEST_F(RayCaster, AStepPausedMidwayResumesToTheSameImage)
{
    // Large enough that a pause soon after the start lands among the tiles.
    const int side = 384;
    ASSERT_TRUE(target->connectedNode(P_FILM_SETTINGS)->setPinValue(P_RESOLUTION, QuorelVec::Vec2<int>(side, side)));
    buildBusyScene(target);
    // Has to follow buildBusyScene, which sets a limit of four itself.
    ASSERT_TRUE(target->connectedNode(P_KERNEL)->setPinValue(P_MAX_SAMPLES, 2));
    Testing::setRenderThreads(2);
    const auto begin = std::chrono::steady_clock::now();
    render(2);
    // The average time of one sample, measured with the same two threads, so that the pause can be
    // placed by the speed of the machine instead of a fixed delay.
    const auto step = (std::chrono::steady_clock::now() - begin) / 2;
    const std::vector<uint8_t> reference = image(RENDER_PASS_BEAUTY).bytes;

    Testing::setEngineMode(Testing::EngineMode::Running);
    ApiRenderEngine::setRenderTargetNode(target);
    struct Started
    {
        std::mutex mutex;
        std::condition_variable changed;
        bool started = false;
    } started;
    // The lambda captures nothing, since the engine takes a plain function and a user pointer. The
    // flag and its mutex travel through that pointer.
    ApiRenderEngine::setAsyncUpdateCallback(
        [](unsigned long long, void* user) {
            auto* s = static_cast<Started*>(user);
            std::lock_guard<std::mutex> lock(s->mutex);
            s->started = true;
            s->changed.notify_all();
        },
        &started);
    {
        std::lock_guard<std::mutex> lock(seen.mutex);
        // Drops the records of the reference run so that the batches counted below belong to the
        // paused run.
        seen.records.clear();
    }
    ApiChangeManager::update();
    {
        std::unique_lock<std::mutex> lock(started.mutex);
        // The predicate covers a start that comes before the wait: the flag is then already set
        // and no notification is needed.
        ASSERT_TRUE(started.changed.wait_for(lock, std::chrono::duration<double>(kPatience), [&] { return started.started; }));
    }
    // Halfway through the first step, so that some of its tiles are done;
    // whenever it lands, the image must come out the same.
    std::this_thread::sleep_for(step / 2);
    ApiRenderEngine::pauseRendering();
    RenderResultStatistics paused;
    ApiRenderEngine::getRenderResultStatistics(paused);
    {
        std::lock_guard<std::mutex> lock(seen.mutex);
        size_t beauty = 0;
        for (const ApiRenderImage& r : seen.records)
            if (r.renderPassId == RENDER_PASS_BEAUTY) ++beauty;
        // Holds wherever the pause lands. If it falls into the first step, both sides are 0; after
        // one complete step both are 1.
        EXPECT_EQ(beauty, paused.samplesPerPixel) << "a batch for every sample, none for an abandoned step";
    }
    ApiRenderEngine::continueRendering();
    ASSERT_TRUE(Testing::waitForRenderState(RENDER_STATE_FINISHED, kPatience));
    ApiRenderEngine::pauseRendering();
    // Tiles finished before the pause must be neither lost nor added twice, or the bytes would
    // differ from the uninterrupted run.
    EXPECT_EQ(image(RENDER_PASS_BEAUTY).bytes, reference);
}

// ---- images and spheres ------------------------------------------------------

namespace {

/// Four texels, rows bottom up: red, green / blue, white.
const std::vector<uint8_t> kQuadrants = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};

/// A unit quad at distance 1 whose corners take the texture coordinates
/// (u0, v0) to (u1, v1), lower left to upper right; its material's diffuse
/// colour is the texture node made inside it, which is returned.
ApiNode* texturedQuad(ApiNode*& quad, NodeType type, float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1)
{
    // The mesh comes back through the reference parameter and the texture node as the result,
    // because a test needs both: one to show and one to fill.
    quad = ApiNode::create(NT_GEO_MESH, graph(), true);
    const Vec3 points[] = {{-0.5f, -0.5f, -1}, {0.5f, -0.5f, -1}, {0.5f, 0.5f, -1}, {-0.5f, 0.5f, -1}};
    const Vec3 uvws[] = {{u0, v0, 0}, {u1, v0, 0}, {u1, v1, 0}, {u0, v1, 0}};
    const int counts[] = {4}, indices[] = {0, 1, 2, 3};
    quad->set(A_VERTICES, points, 4);
    quad->set(A_VERTICES_PER_POLY, counts, 1);
    quad->set(A_POLY_VERTEX_INDICES, indices, 4);
    quad->set(A_UVWS, uvws, 4);
    // Texture coordinates have an index array of their own. Here corner n uses coordinate n, so
    // the position indices serve for both.
    quad->set(A_POLY_UVW_INDICES, indices, 4);
    ApiNode* material = ApiNode::create(NT_MAT_DIFFUSE, graph(), true);
    quad->connectToIx(0, material);
    ApiNode* image = material->createInternal(P_DIFFUSE, type, true, true);
    // With a gamma of 1 the texels come through as stored, so a byte of 255 is expected as exactly
    // 1.
    image->setPinValue(P_GAMMA, 1.0f);
    return image;
}

void setBuffer(ApiNode* image, int width, int height, const std::vector<uint8_t>& rgba)
{
    // The vector must hold width × height × 4 bytes, rows from the bottom up, since the size is
    // stated separately and not compared with it here.
    image->set(A_BUFFER, rgba.data(), rgba.size());
    image->set(A_SIZE, QuorelVec::Vec2<int>(width, height));
    image->set(A_TYPE, 0);
}

/// Writes a PNG of `width` × `height` RGBA texels given bottom up, as files
/// run top down.
bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& bottomUp)
{
    std::vector<uint8_t> topDown(bottomUp.size());
    const size_t stride = size_t(width) * 4;
    // Row r moves to row height - 1 - r. Of two rows, row 0 is written last, so the file read back
    // matches a buffer made of the same vector.
    for (int row = 0; row < height; ++row)
        std::copy(bottomUp.begin() + row * stride, bottomUp.begin() + (row + 1) * stride,
                  topDown.begin() + (height - 1 - row) * stride);
    return stbi_write_png(path.c_str(), width, height, 4, topDown.data(), int(stride)) != 0;
}

} // namespace

TEST_F(RayCaster, ImagesGiveTheBaseColourAtTheMeshsTextureCoordinates)
{
    ASSERT_TRUE(environment->setPinValue(P_TEXTURE, Vec3(0, 0, 0)));
    TemporaryFolder folder;
    ASSERT_TRUE(writePng(folder.Path() + "/quadrants.png", 2, 2, kQuadrants));
    struct Case
    {
        const char* name;
        NodeType type;
        std::function<void(ApiNode*)> fill;
        Vec3 lowerLeft, lowerRight, upperLeft, upperRight;
    };
    const Vec3 red(1, 0, 0), green(0, 1, 0), blue(0, 0, 1), white(1, 1, 1), black(0, 0, 0);
    // A byte of 128 is 0.502 and gamma 2 squares it to about 0.252.
    const float squared = (128.0f / 255.0f) * (128.0f / 255.0f);
    const Vec3 kSquaredHalf(squared, squared, squared);
    // The float image uses the red channel alone: the four texels have red 1, 0, 0 and 1, hence
    // white, black, black, white. Inversion comes before power: red turns into (0, 1, 1) and then
    // into (0, 0.5, 0.5), whereas the opposite order would leave 0.5 in the red channel.
    const Case cases[] = {
        {"a buffer", NT_TEX_IMAGE, [](ApiNode* i) { setBuffer(i, 2, 2, kQuadrants); }, red, green, blue, white},
        {"a file", NT_TEX_IMAGE, [&](ApiNode* i) { i->set(A_FILENAME, (folder.Path() + "/quadrants.png").c_str()); },
         red, green, blue, white},
        {"a float image's red", NT_TEX_FLOATIMAGE, [](ApiNode* i) { setBuffer(i, 2, 2, kQuadrants); }, white, black,
         black, white},
        {"an alpha image", NT_TEX_ALPHAIMAGE,
         [](ApiNode* i) { setBuffer(i, 2, 2, {0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255}); }, white, black,
         black, white},
        {"inverted at half power", NT_TEX_IMAGE,
         [](ApiNode* i) {
             setBuffer(i, 2, 2, kQuadrants);
             i->setPinValue(P_INVERT, true);
             i->setPinValue(P_POWER, 0.5f);
         },
         Vec3(0, 0.5f, 0.5f), Vec3(0.5f, 0, 0.5f), Vec3(0.5f, 0.5f, 0), black},
        {"gamma 2", NT_TEX_IMAGE,
         [](ApiNode* i) {
             setBuffer(i, 1, 1, {128, 128, 128, 255});
             i->setPinValue(P_GAMMA, 2.0f);
         },
         kSquaredHalf, kSquaredHalf, kSquaredHalf, kSquaredHalf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ApiNode* quad = nullptr;
        c.fill(texturedQuad(quad, c.type));
        show({quad});
        render();
        // The quad covers columns 16–47 and rows 8–39, v = 0 at the bottom.
        const Image beauty = image(RENDER_PASS_BEAUTY);
        const auto near = [](const Vec3& a, const Vec3& b) {
            return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f && std::fabs(a.z - b.z) < 1e-3f;
        };
        // Row 36 is near the bottom of the film, where v is small, so it must show the first row
        // of the buffer.
        EXPECT_PRED2(near, beauty.rgb(20, 36), c.lowerLeft);
        EXPECT_PRED2(near, beauty.rgb(44, 36), c.lowerRight);
        EXPECT_PRED2(near, beauty.rgb(20, 12), c.upperLeft);
        EXPECT_PRED2(near, beauty.rgb(44, 12), c.upperRight);
    }
}

TEST_F(RayCaster, BorderModesDecideWhatLiesPastTheImagesEdges)
{
    ASSERT_TRUE(environment->setPinValue(P_TEXTURE, Vec3(0, 0, 0)));
    // Red and green texels; the quad runs from u = -0.5 to 1.5, so its
    // left quarter reads u = -0.25 and its right quarter u = 1.25.
    const Vec3 red(1, 0, 0), green(0, 1, 0), black(0, 0, 0);
    struct Case
    {
        const char* name;
        std::function<void(ApiNode*)> mode;
        Vec3 left, right;
    };
    const Case cases[] = {
        {"repeat", [](ApiNode* i) { i->setPinValue(P_BORDER_MODE_U, 0); }, green, red},
        {"mirror", [](ApiNode* i) { i->setPinValue(P_BORDER_MODE_U, 4); }, red, green},
        {"clamp", [](ApiNode* i) { i->setPinValue(P_BORDER_MODE_U, 3); }, red, green},
        {"black", [](ApiNode* i) { i->setPinValue(P_BORDER_MODE_U, 1); }, black, black},
        {"no wrapping without a border mode", [](ApiNode* i) { i->set(A_CAN_WRAP_X, false); }, black, black},
        {"wrapping without a border mode", [](ApiNode*) {}, green, red},
    };
    // Column 18 reads about u = -0.34 and column 45 about 1.34. Repeating takes them to 0.66 and
    // 0.34, green and red; mirroring takes them to 0.34 and 0.66, red and green. Clamping agrees
    // with mirroring here.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ApiNode* quad = nullptr;
        ApiNode* texture = texturedQuad(quad, NT_TEX_IMAGE, -0.5f, 0, 1.5f, 1);
        setBuffer(texture, 2, 1, {255, 0, 0, 255, 0, 255, 0, 255});
        c.mode(texture);
        show({quad});
        render();
        const Image beauty = image(RENDER_PASS_BEAUTY);
        EXPECT_EQ(beauty.rgb(18, 24), c.left);
        EXPECT_EQ(beauty.rgb(45, 24), c.right);
        // Column 28 reads about u = 0.28, within the image, where the border mode must make no
        // difference.
        EXPECT_EQ(beauty.rgb(28, 24), red); // inside the image
    }
}

TEST_F(RayCaster, TiledImagesReadEachUdimTileFromItsOwnFile)
{
    ASSERT_TRUE(environment->setPinValue(P_TEXTURE, Vec3(0, 0, 0)));
    TemporaryFolder folder;
    const std::string red = folder.Path() + "/t.1001.png", green = folder.Path() + "/t.1002.png";
    ASSERT_TRUE(writePng(red, 1, 1, {255, 0, 0, 255}));
    ASSERT_TRUE(writePng(green, 1, 1, {0, 255, 0, 255}));
    // Tiles 1001 and 1002 side by side; the quad spans u 0 to 3 and v 0 to
    // 2, so its last third and its upper half lie on missing tiles.
    ApiNode* quad = nullptr;
    ApiNode* tiles = texturedQuad(quad, NT_TEX_IMAGE_TILES, 0, 0, 3, 2);
    // Three tiles in one row, matching the three names set below. Columns 20, 32 and 44 read u of
    // about 0.4, 1.5 and 2.7, one for each tile.
    ASSERT_TRUE(tiles->set(A_GRID_SIZE, QuorelVec::Vec2<int>(3, 1)));
    const char* files[] = {red.c_str(), green.c_str(), ""};
    ASSERT_TRUE(tiles->set(A_FILENAME, files, 3));
    show({quad});
    render();
    const Image beauty = image(RENDER_PASS_BEAUTY);
    EXPECT_EQ(beauty.rgb(20, 36), Vec3(1, 0, 0));
    EXPECT_EQ(beauty.rgb(32, 36), Vec3(0, 1, 0));
    EXPECT_EQ(beauty.rgb(44, 36), Vec3(0, 0, 0)); // the third tile has no file
    // Row 12 reads v of about 1.7, above the single row of the grid.
    EXPECT_EQ(beauty.rgb(20, 12), Vec3(0, 0, 0)); // no second row of tiles
}

TEST_F(RayCaster, SpheresAreDrawnAtTheirRadiusUnderScattersInTheirInstancesColours)
{
    ASSERT_TRUE(environment->setPinValue(P_TEXTURE, Vec3(0, 0, 0)));
    // Two points: radius 0.2 from the scale of their matrices, left red and
    // right green, each read from the instance-colour image by its index.
    ApiNode* sphere = ApiNode::create(NT_LIGHT_SPHERE, graph(), true);
    ApiNode* surface = sphere->createInternal(P_MATERIAL1, NT_MAT_DIFFUSE, true, true);
    ApiNode* colours = surface->createInternal(P_DIFFUSE, NT_TEX_INSTANCE_COLOR, true, true);
    setBuffer(colours, 2, 1, {255, 0, 0, 255, 0, 255, 0, 255});
    ApiNode* scatter = ApiNode::create(NT_GEO_SCATTER, graph(), true);
    Matrix left = translation(-0.5f, 0, -1), right = translation(0.5f, 0, -1);
    // The sphere's own radius is left as configured, and the matrices shrink it. The size
    // therefore has to come from the transform, which a renderer that looks at the radius pin
    // alone would miss.
    left[0][0] = left[1][1] = left[2][2] = right[0][0] = right[1][1] = right[2][2] = 0.2f;
    const Matrix matrices[] = {left, right};
    ASSERT_TRUE(scatter->set(A_TRANSFORMS, matrices, 2));
    scatter->connectTo(P_GEOMETRY, layered(sphere));

    // A sphere of its own radius, and one that its layer hides from the
    // camera, which still takes its object number (and, as it holds the
    // camera, from shadow rays too).
    ApiNode* big = ApiNode::create(NT_LIGHT_SPHERE, graph(), true);
    big->setPinValue(P_RADIUS, 0.1f);
    ApiNode* hidden = ApiNode::create(NT_LIGHT_SPHERE, graph(), true);
    // The layer sits at the sphere's own pin instead of in a layer map, so visibility must be read
    // from there as well.
    ApiNode* hiddenLayer = hidden->createInternal(P_OBJECT_LAYER, NT_OBJECTLAYER, true, true);
    hiddenLayer->setPinValue(P_CAMERA_VISIBILITY, false);
    hiddenLayer->setPinValue(P_SHADOW_VISIBILITY, false);
    // The order gives the numbers: the scatter is object 1, the hidden sphere 2 and the small one
    // 3.
    show({scatter, hidden, placed(big, translation(0, 0.3f, -1))});
    render();

    // The left point's centre is at column 16, the right one's at 48; the
    // headlight lights them, as no sphere without emission is a light.
    const Image beauty = image(RENDER_PASS_BEAUTY);
    const Vec3 redPoint = beauty.rgb(16, 24), greenPoint = beauty.rgb(48, 24);
    EXPECT_GT(redPoint.x, 0.8f);
    // The other channels must be exactly 0: each instance reads its own texel without blending in
    // its neighbour's.
    EXPECT_EQ(redPoint.y + redPoint.z, 0.0f);
    EXPECT_GT(greenPoint.y, 0.8f);
    EXPECT_EQ(greenPoint.x + greenPoint.z, 0.0f);
    const std::optional<Testing::PixelHit> hit = Testing::hitAt(48, 24);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, 1u);
    // The instance index is what picks the texel, so the right sphere, green, has to report 1.
    EXPECT_EQ(hit->instance, 1u);
    EXPECT_GT(hit->depth, 0.8f); // the near side, seen slightly from the side
    EXPECT_LT(hit->depth, 0.85f);
    // Radius 0.2 is 6.4 pixels: column 22 is in, 23 out.
    EXPECT_EQ(objectAt(22, 24), 1u);
    EXPECT_EQ(objectAt(23, 24), 0u);
    // The small sphere, object 3, 0.1 across (3.2 pixels) about row 14.4.
    EXPECT_EQ(objectAt(32, 14), 3u);
    EXPECT_EQ(objectAt(32, 19), 0u);
    EXPECT_EQ(objectAt(32, 24), 0u); // the hidden sphere, object 2, shows nowhere
    const Vec3 grey = beauty.rgb(32, 14);
    EXPECT_NEAR(grey.x, 0.5f, 0.05f) << "no material: the default grey";
    EXPECT_EQ(grey.x, grey.y);
    EXPECT_EQ(grey.y, grey.z);
}

// ---- material slots and hair -------------------------------------------------------

TEST_F(RayCaster, EachFaceShowsTheMaterialOfItsSlot)
{
    ASSERT_TRUE(environment->setPinValue(P_TEXTURE, Vec3(0, 0, 0)));
    // Three squares side by side in one mesh: slots 1, 0 and one the mesh
    // has no pin for.
    std::vector<Vec3> points;
    std::vector<int> counts, indices;
    for (float x : {-0.6f, 0.0f, 0.6f}) {
        for (const Vec3& p : squareCorners(0.4f, x)) {
            // The index is taken before the point is added, so the twelve corners are numbered 0
            // to 11 in order.
            indices.push_back(int(points.size()));
            points.push_back(p);
        }
        counts.push_back(4);
    }
    ApiNode* node = mesh(points, counts, indices);
    const char* names[] = {"red", "blue"};
    ASSERT_TRUE(node->set(A_MATERIAL_NAMES, names, 2));
    // One slot per face and not per corner: the left square uses slot 1, the middle one slot 0 and
    // the right one slot 5.
    const int slots[] = {1, 0, 5};
    ASSERT_TRUE(node->set(A_POLY_MATERIAL_INDICES, slots, 3));
    ASSERT_TRUE(node->connectToIx(0, material(Vec3(1, 0, 0))));
    ASSERT_TRUE(node->connectToIx(1, material(Vec3(0, 0, 1))));
    show({node});
    render();

    const Image beauty = image(RENDER_PASS_BEAUTY);
    EXPECT_EQ(beauty.rgb(13, 24), Vec3(0, 0, 1));
    EXPECT_EQ(beauty.rgb(32, 24), Vec3(1, 0, 0));
    EXPECT_EQ(beauty.rgb(51, 24), Vec3(0.5f, 0.5f, 0.5f)) << "no pin for slot 5: the default grey";
    // Blue is met on the first face but has number 2, because the walk numbers a mesh's materials
    // by pin and not by the order of its faces. A face without a material reports 0.
    EXPECT_EQ(Testing::hitAt(13, 24)->material, 2u) << "numbered in pin order";
    EXPECT_EQ(Testing::hitAt(32, 24)->material, 1u);
    EXPECT_EQ(Testing::hitAt(51, 24)->material, 0u);
}

TEST_F(RayCaster, HairIsATubeOfItsThicknessInItsColours)
{
    ASSERT_TRUE(environment->setPinValue(P_TEXTURE, Vec3(0, 0, 0)));
    // One hair across the view at depth 1, 0.25 thick, red at its left end
    // and blue at its right; and one of a single vertex, which is left out.
    ApiNode* hair = ApiNode::create(NT_GEO_MESH, graph(), true);
    // The counts divide the vertex arrays in order: the first hair takes vertices 0 and 1, the
    // second the single vertex 2. Thickness and colour have an entry for each of the three, also
    // for the one that is not drawn.
    const int counts[] = {2, 1};
    const Vec3 vertices[] = {Vec3(-0.5f, 0, -1), Vec3(0.5f, 0, -1), Vec3(0, 0.5f, -1)};
    const float thickness[] = {0.25f, 0.25f, 0.25f};
    const Vec3 colours[] = {Vec3(1, 0, 0), Vec3(0, 0, 1), Vec3(0, 1, 0)};
    ASSERT_TRUE(hair->set(A_VERTICES_PER_HAIR, counts, 2));
    ASSERT_TRUE(hair->set(A_HAIR_VERTICES, vertices, 3));
    ASSERT_TRUE(hair->set(A_HAIR_THICKNESS, thickness, 3));
    ASSERT_TRUE(hair->set(A_COLOR_ATTRIBUTE_NAME1, "displayColor"));
    ASSERT_TRUE(hair->set(A_HAIR_COLOR_ATTRIBUTE1, colours, 3));
    ApiNode* diffuse = ApiNode::create(NT_MAT_DIFFUSE, graph(), true);
    ASSERT_TRUE(diffuse->createInternal(P_DIFFUSE, NT_TEX_COLOUR_VERTEXATTRIBUTE, true, true)
                    ->setPinValue(P_NAME, "displayColor"));
    hair->connectToIx(0, diffuse);
    show({hair});
    render();

    // Its near side at depth 0.875 spans rows 19.4 to 28.6 and columns 13.7
    // to 50.3.
    for (uint32_t y = 20; y <= 27; ++y) EXPECT_EQ(objectAt(32, y), 1u) << y;
    for (uint32_t y : {18u, 29u}) EXPECT_EQ(objectAt(32, y), 0u) << y;
    for (uint32_t x : {12u, 51u}) EXPECT_EQ(objectAt(x, 24), 0u) << x;
    EXPECT_EQ(objectAt(32, 8), 0u) << "no tube for one vertex";
    const Image beauty = image(RENDER_PASS_BEAUTY);
    const Vec3 left = beauty.rgb(18, 24), right = beauty.rgb(45, 24);
    // The ends are compared rather than fixed, since the colour blends along the hair and is
    // dimmed by the curve of the tube. Green belongs to the vertex left out and must not appear.
    EXPECT_GT(left.x, left.z);
    EXPECT_GT(right.z, right.x);
    EXPECT_EQ(left.y, 0.0f);
    EXPECT_GT(Testing::hitAt(32, 24)->depth, 0.85f) << "the tube's near side, less than its radius before the axis";
    EXPECT_LT(Testing::hitAt(32, 24)->depth, 0.9f);
}
