/*
 * Renders a scene progressively: each step adds one sample per pixel to running sums, tile by tile
 * on the worker pool, and turns the sums into one image per requested pass. begin() takes the job
 * and must supply a scene before step() runs; step() then allocates the film and prepares the
 * scene when their flags are down. Samples must come in the order 0, 1, 2, because a tile renders
 * only the sample that equals its own count. Those per-tile counts also let an abandoned step be
 * repeated, and tell hitAt() which pixels hold results.
 */
#include "Caster.h"

#include "Srgb.h"
#include "WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <new>

namespace Quorel::Internal {
namespace {

// Tiles are the unit of parallel work and of progress. No two of them share a pixel, so
// renderTile() and writeTile() touch the film without locks.
constexpr uint32_t kTileSize = 16;
/// Surfaces receive this share of the environment's mean colour.
constexpr float kAmbient = 0.1f;

enum class PassKind
{
    Beauty,
    Environment,
    Depth,
    ObjectId,
    MaterialId,
    Zero, ///< passes the caster does not render
};

PassKind kindOf(RenderPassId pass)
{
    switch (pass) {
    case RENDER_PASS_BEAUTY: return PassKind::Beauty;
    case RENDER_PASS_ENVIRONMENT: return PassKind::Environment;
    case RENDER_PASS_Z_DEPTH: return PassKind::Depth;
    case RENDER_PASS_OBJECT_ID: return PassKind::ObjectId;
    case RENDER_PASS_MATERIAL_ID: return PassKind::MaterialId;
    default: return PassKind::Zero;
    }
}

/// Whether each sample changes the pass (else sample 0 settles it).
bool accumulates(PassKind kind)
{
    return kind == PassKind::Beauty || kind == PassKind::Environment;
}

ImageType imageType(RenderPassId pass, TonemapBufferType buffer)
{
    // Depth stays a single float whatever the buffer type; the other passes follow the buffer.
    if (pass == RENDER_PASS_Z_DEPTH) return IMAGE_TYPE_R32F;
    return buffer == TONEMAP_BUFFER_TYPE_HDR ? IMAGE_TYPE_RGBA32F : IMAGE_TYPE_RGBA8;
}

// Every step can be undone modulo 2^32 (xor-shifts and odd multipliers), so different inputs never
// collide; 0 stays 0.
uint32_t mix(uint32_t h)
{
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    h ^= h >> 16;
    return h;
}

/// A number in [0, 1) for dimension `d` of sample `k` at pixel (x, y).
float jitter(uint32_t x, uint32_t y, uint32_t k, uint32_t d)
{
    // Depends on the arguments alone, so the noise is the same whichever thread renders the pixel.
    // Keeping 24 bits makes the float conversion exact: the largest result is 16777215/16777216,
    // never rounded up to 1.
    const uint32_t h = mix(x * 0x8da6b343u ^ mix(y * 0xd8163841u ^ mix(k * 0xcb1ab31fu ^ d * 0x165667b1u)));
    return float(h >> 8) * (1.0f / 16777216.0f);
}

std::string filmError(uint32_t width, uint32_t height)
{
    return "Cannot allocate the render passes of a " + std::to_string(width) + " x " + std::to_string(height) +
           " film; rendering waits for the next change";
}

uint8_t toByte(float v)
{
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

} // namespace

// Deals the number's bits out to red, green and blue in turn, lowest bits to the highest colour
// bits, so that neighbouring numbers look far apart. 1 gives (128, 0, 0), 2 gives (0, 128, 0), 3
// gives (128, 128, 0) and 8 gives (64, 0, 0). Zero is black; bits above the 24th are dropped, so
// numbers differing only there share a colour.
void idColour(uint32_t number, uint8_t rgb[3])
{
    rgb[0] = rgb[1] = rgb[2] = 0;
    for (int k = 0; k < 8; ++k)
        for (int c = 0; c < 3; ++c)
            if (number >> (3 * k + c) & 1u) rgb[c] |= uint8_t(0x80u >> k);
}

/// One image a step makes.
struct Caster::Output
{
    PixelKey key;
    PassKind kind;
    std::shared_ptr<std::vector<uint8_t>> pixels; ///< null: settled before, not written
    std::shared_ptr<const std::vector<uint8_t>> image;
};

void Caster::begin(const RenderJob& job)
{
    // The film's buffers stay while its size does: sample 0 overwrites
    // every pixel it renders.
    const bool sameFilm = mFilmReady && mJob.scene && job.scene && mJob.scene->width == job.scene->width &&
                          mJob.scene->height == job.scene->height;
    // Must follow the size comparison, which still needs the previous job.
    mJob = job;
    mScenePrepared = false;
    mScene = CasterScene();
    mSettled.clear();
    // Zeroed counts make step() start again at sample 0 and hide the previous scene's records from
    // hitAt().
    if (sameFilm) std::fill(mTileSamples.begin(), mTileSamples.end(), 0u);
    else mFilmReady = false;
}

// Assigns new vectors instead of calling their clear(), which would keep the capacity allocated.
void Caster::clear()
{
    mJob = RenderJob();
    mFilmReady = mScenePrepared = false;
    mScene = CasterScene();
    mTileSamples = std::vector<uint32_t>();
    mBeauty = std::vector<float>();
    mEnvironment = std::vector<float>();
    mRecords = std::vector<PixelRecord>();
    mSettled.clear();
}

// Tiles are numbered row by row, and those at the right and bottom edges are cut to the film. At a
// width of 100 there are 7 per row, the last spanning x from 96 to 100.
Caster::Tile Caster::tile(size_t index) const
{
    const Snapshot& s = *mJob.scene;
    const uint32_t tx = uint32_t(index % mTilesX), ty = uint32_t(index / mTilesX);
    return {tx * kTileSize, ty * kTileSize, std::min(s.width, (tx + 1) * kTileSize),
            std::min(s.height, (ty + 1) * kTileSize)};
}

// Adds sample `sample` and appends one image per distinct pass to `batch`. The look may change
// between steps, since images are made from the sums. After Abandoned the batch is unchanged and
// the same sample can be asked for again.
Caster::Outcome Caster::step(uint32_t sample, const Testing::EngineSettings& look, uint64_t memory, WorkerPool& pool,
                             const std::function<bool()>& interrupted, Batch& batch, std::vector<std::string>& log)
{
    const Snapshot& s = *mJob.scene;
    std::vector<PixelKey> keys;
    uint64_t bytes = 0;
    for (RenderPassId pass : look.tonemapPasses) {
        const PixelKey key{pass, imageType(pass, look.bufferType), look.colorSpace};
        if (std::find(keys.begin(), keys.end(), key) != keys.end()) continue;
        keys.push_back(key);
        bytes += uint64_t(s.width) * s.height * bytesPerPixel(std::get<1>(key));
    }
    // Counts only the output images, and runs before anything is rendered, so a refusal leaves the
    // tile counts as they were.
    if (bytes > memory) {
        log.push_back(filmError(s.width, s.height));
        return Outcome::Failed;
    }
    try {
        if (!mFilmReady) {
            const size_t pixels = size_t(s.width) * s.height;
            mTilesX = (s.width + kTileSize - 1) / kTileSize;
            mTilesY = (s.height + kTileSize - 1) / kTileSize;
            mTileSamples.assign(size_t(mTilesX) * mTilesY, 0);
            mBeauty.resize(pixels * 4);
            mEnvironment.resize(pixels * 4);
            mRecords.resize(pixels);
            // Raised last: if an allocation above throws, the film does not count as ready.
            mFilmReady = true;
        }
        if (!mScenePrepared) {
            const std::vector<std::string> problems = mScene.prepare(mJob.scene, pool);
            log.insert(log.end(), problems.begin(), problems.end());
            mScenePrepared = true;
        }
        std::vector<Output> outputs;
        for (const PixelKey& key : keys) {
            Output out{key, kindOf(std::get<0>(key)), nullptr, nullptr};
            auto settled = mSettled.find(key);
            if (settled != mSettled.end()) {
                out.image = settled->second;
            } else {
                // The vector starts zeroed, which writeTile() relies on for Zero passes and for
                // pixels outside the region.
                out.pixels = std::make_shared<std::vector<uint8_t>>(size_t(s.width) * s.height *
                                                                    bytesPerPixel(std::get<1>(key)));
                out.image = out.pixels;
            }
            outputs.push_back(std::move(out));
        }

        std::atomic<bool> abandoned{false};
        pool.parallelFor(mTileSamples.size(), [&](size_t t) {
            // Tiles already under way finish; the flag only makes the remaining ones return at
            // once.
            if (abandoned.load(std::memory_order_relaxed) || interrupted()) {
                abandoned.store(true, std::memory_order_relaxed);
                return;
            }
            const Tile area = tile(t);
            // When a step is repeated after being abandoned, some tiles already hold this sample
            // and must not add it twice. At sample 3, a tile whose count is 4 skips rendering but
            // is still written, as the output buffers are new.
            if (mTileSamples[t] == sample) {
                renderTile(area, sample);
                mTileSamples[t] = sample + 1;
            }
            for (const Output& out : outputs)
                if (out.pixels) writeTile(area, out, sample + 1);
        });
        // Leaves before anything is stored, so a partly written image can neither settle nor reach
        // the batch.
        if (abandoned) return Outcome::Abandoned;

        for (Output& out : outputs) {
            if (out.pixels && !accumulates(out.kind)) mSettled.emplace(out.key, out.image);
            StoredImage stored;
            stored.pixels = out.image;
            stored.image = {std::get<1>(out.key), s.width,    s.height,     out.image->data(), std::get<0>(out.key),
                            sample + 1,           s.maxSamples, mJob.changeLevel};
            // The record carries a raw pixel pointer; the shared pointer in `batch.stored` keeps
            // that memory alive.
            batch.records.push_back(stored.image);
            batch.stored.push_back(std::move(stored));
        }
        return Outcome::Rendered;
    } catch (const std::bad_alloc&) {
        // The machine's own limit; never let it end the process.
        const RenderJob job = mJob;
        // Wipes mJob too, hence the copy taken first. begin() then restarts the job with an empty
        // film, so rendering resumes from sample 0.
        clear();
        begin(job);
        batch = Batch();
        log.push_back(filmError(s.width, s.height));
        return Outcome::Failed;
    }
}

void Caster::renderTile(const Tile& area, uint32_t k)
{
    const Snapshot& s = *mJob.scene;
    const uint32_t x0 = std::max(area.x0, s.x0), x1 = std::min(area.x1, s.x1);
    const uint32_t y0 = std::max(area.y0, s.y0), y1 = std::min(area.y1, s.y1);
    const bool traced = s.camera.valid && !mScene.empty();
    for (uint32_t y = y0; y < y1; ++y)
        for (uint32_t x = x0; x < x1; ++x) {
            // Sample 0 goes through the pixel's centre without jitter. Depth and ids come from
            // that sample alone, so they carry no noise.
            const float jx = k ? jitter(x, y, k, 0) : 0.5f, jy = k ? jitter(x, y, k, 1) : 0.5f;
            const float lu = k ? jitter(x, y, k, 2) : 0.5f, lv = k ? jitter(x, y, k, 3) : 0.5f;
            const float px = float(x) + jx, py = float(y) + jy;
            const Ray ray = s.camera.valid ? s.camera.ray(px / float(s.width), py / float(s.height), lu, lv) : Ray();
            // The background's colour blends row by row, from the top row to
            // the bottom one, whatever the sample's place in its pixel; its
            // images follow the ray.
            const Vec3f environment =
                s.environment.at(s.height > 1 ? float(y) / float(s.height - 1) : 0.0f, ray.direction);

            // With an alpha channel the background has alpha 0 and surfaces 1, so the average is
            // coverage: one hit in four samples gives 0.25.
            float beauty[4] = {environment.x, environment.y, environment.z, s.alphaChannel ? 0.0f : 1.0f};
            float shown[4] = {environment.x, environment.y, environment.z, 1.0f};
            PixelRecord record;
            // A ray that meets nothing reports the far clip distance as its depth.
            record.depth = s.camera.farClip;
            CasterScene::Hit hit;
            if (traced && mScene.intersect(ray, kCameraRays, hit)) {
                const Instance& instance = s.instances[hit.instance];
                const Material& material = s.materials[hitMaterial(s, instance, hit.mesh)];
                SurfacePoint point;
                point.mesh = instance.sphere() ? nullptr : s.meshes[instance.mesh].get();
                point.hit = hit.mesh;
                point.instance = instance.index;
                const Vec3f normal = mScene.normal(ray, hit);
                const Vec3f position = ray.origin + ray.direction * hit.t;
                const Vec3f light = s.environment.mean * kAmbient +
                                    directLight(s.lights, position, normal, [this](const Ray& shadow) {
                                        CasterScene::Hit blocker;
                                        return mScene.intersect(shadow, kShadowRays, blocker);
                                    });
                const Vec3f colour = material.base.evaluate(point) * light;
                beauty[0] = colour.x;
                beauty[1] = colour.y;
                beauty[2] = colour.z;
                beauty[3] = 1.0f;
                // The environment pass is black where a surface hides the background; its alpha
                // stays 1.
                shown[0] = shown[1] = shown[2] = 0.0f;
                record = {hit.t, instance.object, instance.index, material.number, instance.userId};
            }
            const size_t at = size_t(y) * s.width + x;
            // Overwriting instead of adding is what lets begin() keep a film without clearing it.
            // Records are taken here only.
            if (k == 0) {
                std::copy(beauty, beauty + 4, &mBeauty[at * 4]);
                std::copy(shown, shown + 4, &mEnvironment[at * 4]);
                mRecords[at] = record;
                continue;
            }
            for (int c = 0; c < 4; ++c) {
                mBeauty[at * 4 + c] += beauty[c];
                mEnvironment[at * 4 + c] += shown[c];
            }
        }
}

// `samples` must be the number of samples the tile's sums hold, as it is their divisor.
void Caster::writeTile(const Tile& area, const Output& out, uint32_t samples) const
{
    const Snapshot& s = *mJob.scene;
    if (out.kind == PassKind::Zero) return; // the buffer starts zeroed
    const ImageType type = std::get<1>(out.key);
    const bool srgb = std::get<2>(out.key) == NAMED_COLOR_SPACE_SRGB;
    const size_t bpp = bytesPerPixel(type);
    const float scale = 1.0f / float(samples);
    // Outside the region the buffer keeps its zeros.
    const uint32_t x0 = std::max(area.x0, s.x0), x1 = std::min(area.x1, s.x1);
    const uint32_t y0 = std::max(area.y0, s.y0), y1 = std::min(area.y1, s.y1);
    for (uint32_t y = y0; y < y1; ++y)
        for (uint32_t x = x0; x < x1; ++x) {
            const size_t at = size_t(y) * s.width + x;
            uint8_t* px = out.pixels->data() + at * bpp;
            const PixelRecord& record = mRecords[at];
            switch (out.kind) {
            case PassKind::Beauty:
            case PassKind::Environment: {
                const float* sum = (out.kind == PassKind::Beauty ? mBeauty.data() : mEnvironment.data()) + at * 4;
                float rgba[4];
                for (int c = 0; c < 4; ++c) rgba[c] = sum[c] * scale;
                // Only colour is sRGB encoded; alpha stays linear. Float images get the plain
                // averages, neither clamped nor encoded.
                if (type == IMAGE_TYPE_RGBA8)
                    for (int c = 0; c < 4; ++c) px[c] = c < 3 && srgb ? srgbByte(rgba[c]) : toByte(rgba[c]);
                else
                    std::memcpy(px, rgba, sizeof rgba);
                break;
            }
            case PassKind::Depth: {
                // Not clamped: with zDepthMax at 100, a hit at 25 stores 0.25 and one at 200
                // stores 2.
                const float depth = record.depth / s.zDepthMax;
                std::memcpy(px, &depth, sizeof depth);
                break;
            }
            case PassKind::ObjectId:
            case PassKind::MaterialId: {
                // Exact bytes, never colour-space encoded.
                uint8_t rgba[4] = {0, 0, 0, 255};
                // Fills the first three bytes only, leaving alpha at 255.
                idColour(out.kind == PassKind::ObjectId ? record.object : record.material, rgba);
                if (type == IMAGE_TYPE_RGBA8) {
                    std::memcpy(px, rgba, 4);
                } else {
                    const float v[4] = {rgba[0] / 255.0f, rgba[1] / 255.0f, rgba[2] / 255.0f, 1.0f};
                    std::memcpy(px, v, sizeof v);
                }
                break;
            }
            case PassKind::Zero: break;
            }
        }
}

// Answers from sample 0's record, with the depth undivided. A pixel showing background still
// yields a result, at the far clip distance.
std::optional<Testing::PixelHit> Caster::hitAt(uint32_t x, uint32_t y) const
{
    // Also guards the scene access below: the film is ready only while a job with a scene is held.
    if (!mFilmReady) return std::nullopt;
    const Snapshot& s = *mJob.scene;
    if (x < s.x0 || x >= s.x1 || y < s.y0 || y >= s.y1) return std::nullopt;
    // A count of 0 means the record may be left over from the previous job. On a film 100 wide,
    // pixel (40, 20) lies in tile 1 * 7 + 2 = 9.
    if (mTileSamples[size_t(y / kTileSize) * mTilesX + x / kTileSize] == 0) return std::nullopt;
    const PixelRecord& r = mRecords[size_t(y) * s.width + x];
    return Testing::PixelHit{r.object, r.instance, r.userId, r.material, r.depth};
}

} // namespace Quorel::Internal
