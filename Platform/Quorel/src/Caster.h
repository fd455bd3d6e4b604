#pragma once

#include "CasterScene.h"
#include "EngineImages.h"

#include "Quorel/TestingEngine.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

// The render side of the ray caster: one job's film and the steps that add
// samples to it. A step traces one sample per pixel, tile by tile on the
// worker pool, and makes the images of the tonemapped passes from the film.
// Sample 0 goes through pixel centres and the lens centre, sample k through
// points jittered by a hash of (x, y, k), so an image depends on the job and
// the sample count alone. The beauty and environment passes show the mean of
// the samples so far; depth and ids are sample 0's.
//
// A step that is interrupted (pause, stop, a newer commit) stops at its next
// tile and delivers nothing; tiles remember how many samples they hold, so
// the same step taken again renders only the tiles it lacks.
//
// Only one thread at a time steps a caster (the engine's stepping thread);
// `hitAt` may be called only while no step runs.

namespace Quorel::Internal {

class WorkerPool;

/// One step's images: kept for saving, and the records the client gets.
struct Batch
{
    std::vector<StoredImage> stored;
    std::vector<ApiRenderImage> records;
};

class Caster final
{
public:
    enum class Outcome
    {
        Rendered,  ///< `batch` holds the images
        Abandoned, ///< interrupted; nothing to deliver
        Failed,    ///< the film or the scene did not fit; the log says why
    };

    /// Makes `job` the one steps render, from its first sample.
    void begin(const RenderJob& job);
    /// Forgets the job and frees its film.
    void clear();

    /// Renders sample `sample` (the samples the job holds so far) and makes
    /// the images of `look`'s tonemapped passes, which then show
    /// `sample + 1` samples. Fails when those images need more than
    /// `memory` bytes or cannot be allocated. `log` gets the lines to report
    /// (bad input the meshes left out, a failure's reason).
    Outcome step(uint32_t sample, const Testing::EngineSettings& look, uint64_t memory, WorkerPool& pool,
                 const std::function<bool()>& interrupted, Batch& batch, std::vector<std::string>& log);

    /// Sample 0's hit at a pixel of the current job.
    std::optional<Testing::PixelHit> hitAt(uint32_t x, uint32_t y) const;

private:
    /// Sample 0's answers at a pixel.
    struct PixelRecord
    {
        float depth = 0.0f;
        uint32_t object = 0;
        uint32_t instance = 0;
        uint32_t material = 0;
        int32_t userId = -1;
    };
    struct Tile
    {
        uint32_t x0, y0, x1, y1;
    };
    struct Output;
    using PixelKey = std::tuple<RenderPassId, ImageType, NamedColorSpace>;

    Tile tile(size_t index) const;
    void renderTile(const Tile& tile, uint32_t sample);
    void writeTile(const Tile& tile, const Output& output, uint32_t samples) const;

    RenderJob mJob;
    bool mFilmReady = false;
    bool mScenePrepared = false;
    CasterScene mScene;
    uint32_t mTilesX = 0, mTilesY = 0;
    std::vector<uint32_t> mTileSamples;   ///< samples each tile holds
    std::vector<float> mBeauty;           ///< RGBA sums per pixel
    std::vector<float> mEnvironment;      ///< RGBA sums per pixel
    std::vector<PixelRecord> mRecords;
    /// Images that no later sample changes (depth, ids, passes left zero).
    std::map<PixelKey, std::shared_ptr<const std::vector<uint8_t>>> mSettled;
};

/// The colour an id number is coded in: bit 3k of the number is bit 7 − k of
/// red, bit 3k + 1 that of green, bit 3k + 2 that of blue (24 bits).
void idColour(uint32_t number, uint8_t rgb[3]);

} // namespace Quorel::Internal
