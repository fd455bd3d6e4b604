#pragma once

#include "Quorel/ApiArray.h"
#include "Quorel/ApiImageTypes.h"
#include "Quorel/QuorelEnums.h"

#include <cstddef>
#include <cstdint>

// The render engine: renders the committed render target progressively on the
// SDK's own render thread and hands the results to its clients through
// callbacks.
//
// Change levels. Every `ApiChangeManager::update()` commits the node graph's
// changes under a new, larger change level. The engine reports the level it has
// started to render through the async-update callback, stamps every delivered
// image with the level it shows, and keeps the level of the image it is
// refining in its statistics. A client knows an image reflects its latest
// change when the image's level equals the last reported update level.
//
// What this build renders of a render target: a CPU preview by ray casting,
// not the renderer's own images. The film settings' P_RESOLUTION (64 x 48
// when unset) outside P_REGION_OFFSET and P_REGION_SIZE stays zero; up to
// the kernel's P_MAX_SAMPLES (16 when unset), one sample per step. It draws
// the meshes that the walk from P_MESH reaches through groups, placements,
// scatters and object-layer maps, seen by a thin-lens camera and lit
// directly, without shadows, by quad, sphere and directional lights (a
// headlight without any) and a tenth of the environment's mean colour.
// Misses show the background that P_ENVIRONMENT gives (a texture
// environment's colour, a daylight sky, black without one), transparent
// with the kernel's P_ALPHA_CHANNEL. Passes: beauty, environment, Z depth
// (depth along the view axis over the Z-depth AOV's P_Z_DEPTH_MAX, 5 when
// unset), object and material ids (colour-coded numbers); every other pass
// is zero. A render target the engine cannot render leaves it waiting, and
// so does a film whose passes cannot be allocated (with one error in the
// log).
//
// Commits. Several threads may commit at once; they are taken one after
// another, and the job of the last one, at the highest level, is the one
// rendered.

namespace Quorel {

class ApiNode;
class ApiOutputColorSpaceInfo;

/// One render pass to save and the name it is saved under: the file name
/// (for separate files, inside the folder) or the layer name (layered EXR).
struct RenderPassExport
{
    RenderPassId renderPassId = RENDER_PASS_BEAUTY;
    const char* name = nullptr;
};

/// One key and value written into a saved file's header (EXR only).
struct ApiImageMetadata
{
    const char* key = nullptr;
    const char* value = nullptr;
};

/// State of the current render, `RenderResultStatistics::renderState`.
enum RenderState : uint32_t
{
    RENDER_STATE_STOPPED   = 0, ///< nothing to render, or `stopRendering`
    RENDER_STATE_WAITING   = 1, ///< a render target is set, no change committed yet
    RENDER_STATE_RENDERING = 2, ///< samples are being added
    RENDER_STATE_FINISHED  = 3, ///< maximum samples reached at the latest change level
    RENDER_STATE_PAUSED    = 4, ///< `pauseRendering` holds the render
};

/// The engine's statistics of the render it shows.
struct RenderResultStatistics
{
    uint64_t changeLevel = 0;        ///< change level of the image being refined
    uint32_t samplesPerPixel = 0;    ///< samples rendered so far at that level
    uint32_t maxSamplesPerPixel = 0; ///< the kernel's maximum samples
    uint32_t renderState = RENDER_STATE_STOPPED; ///< a `RenderState`
    uint32_t width = 0;              ///< film resolution of the render
    uint32_t height = 0;

    /// Back to the values of a default-constructed record.
    void clear() { *this = RenderResultStatistics(); }
};

/// One delivered image of one render pass. Rows run top to bottom, pixels are
/// tightly packed in the layout of `type`. The pixels belong to the engine and
/// are valid during the callback only.
struct ApiRenderImage
{
    ImageType type = IMAGE_TYPE_RGBA8;
    uint32_t width = 0;
    uint32_t height = 0;
    const void* pixels = nullptr;
    RenderPassId renderPassId = RENDER_PASS_BEAUTY;
    uint32_t samplesPerPixel = 0;    ///< samples this image shows
    uint32_t maxSamplesPerPixel = 0; ///< the render's maximum samples
    uint64_t changeLevel = 0;        ///< change level this image shows
};

/// Buffer type of the images delivered for tonemapped passes.
enum TonemapBufferType : int32_t
{
    TONEMAP_BUFFER_TYPE_LDR = 0,  ///< 8-bit RGBA (IMAGE_TYPE_RGBA8)
    TONEMAP_BUFFER_TYPE_HDR = 1,  ///< 32-bit float RGBA (IMAGE_TYPE_RGBA32F)
};

/// The render engine; every member is static and thread-safe.
class ApiRenderEngine final
{
public:
    using AsyncUpdateCallback = void (*)(unsigned long long changeLevel, void* user);
    using OnNewStatisticsCallback = void (*)(void* user);
    using OnNewImageCallback = void (*)(const ApiArray<ApiRenderImage>& images, void* user);

    // ---- callbacks ----------------------------------------------------------
    // Setting a callback replaces the previous one; null removes it. Once a
    // setter has returned, the previous callback is never called again: a
    // call already running on another thread has finished (so a callback must
    // not wait for the thread that replaces it). Called from inside the
    // callback itself, a setter does not wait for that call.

    /// Asks for the callbacks to be called on the engine's render thread
    /// rather than through the main window's dispatch loop. This build always
    /// calls from its render thread; the setting is kept.
    static void setForceCallbacksInRenderThreads(bool force);

    /// Called with the change level the engine has started to render.
    static void setAsyncUpdateCallback(AsyncUpdateCallback callback, void* user);

    /// Called after the statistics changed.
    static void setOnNewStatisticsCallback(OnNewStatisticsCallback callback, void* user);

    /// Called with one image per tonemapped render pass after every render step.
    static void setOnNewImageCallback(OnNewImageCallback callback, void* user);

    // ---- rendering ----------------------------------------------------------

    /// Share of the machine the engine may use: 0 lowest (idle) to 3 highest.
    static void setRenderPriority(int priority);

    /// Stops the current render: no further samples or images until the next
    /// committed change. Returns once the render step in flight has ended,
    /// its image and statistics callbacks included; no statistics callback
    /// follows before the next commit. The caller must therefore hold no lock that a callback takes
    /// (it would wait for itself). Called from inside a callback, it does not
    /// wait.
    static void stopRendering();

    /// The render target node the engine renders (null: nothing). The node
    /// belongs to the client; the engine takes effect at the next commit.
    static void setRenderTargetNode(ApiNode* renderTarget);
    static ApiNode* getRenderTargetNode();

    /// Layout, colour space and alpha of the images delivered for the
    /// tonemapped passes; `cryptomatteFinal` is kept for the caller.
    static void setAsyncTonemapParams(TonemapBufferType bufferType,
                                      bool cryptomatteFinal,
                                      NamedColorSpace colorSpace,
                                      PremultipliedAlphaType premultipliedAlpha);

    /// The render passes delivered through the image callback, in this order;
    /// the array is copied.
    static void setAsyncTonemapRenderPasses(const RenderPassId* passes, size_t count);

    /// Frames per second of the project's animation time.
    static void setFps(float fps);

    /// Holds the render at its current sample count; returns once no further
    /// sample will be added: the render step in flight has ended, its image
    /// and statistics callbacks included, and no statistics callback follows
    /// until `continueRendering` resumes the render. As for `stopRendering`,
    /// the caller must hold no lock that a callback takes, and a call from
    /// inside a callback does not wait.
    static void pauseRendering();
    static void continueRendering();

    /// Lets the engine keep up to `bytes` of scene data in host memory;
    /// `disableOutOfCore` withdraws it.
    static void enableOutOfCore(uint64_t bytes);
    static void disableOutOfCore();

    // ---- devices --------------------------------------------------------------

    /// Number of render devices in the machine.
    static uint32_t getDeviceCount();
    /// Whether device `index` is supported by this SDK; false beyond the count.
    static bool isSupportedDevice(uint32_t index);
    /// Whether device `index` is supported and enabled for rendering.
    static bool deviceCanRender(uint32_t index);

    /// Opens the device-settings dialog; returns once it is closed.
    static void openDeviceSettings();

    // ---- results ----------------------------------------------------------------

    /// Copies the current statistics into `statistics`.
    static void getRenderResultStatistics(RenderResultStatistics& statistics);

    // ---- saving ------------------------------------------------------------------
    // The saves write the image last delivered for each listed pass. They fail
    // (false) when a pass has no delivered image, a name is missing, the format
    // is unknown or a file cannot be written; a failed save leaves no file
    // behind, neither partial nor complete: files are written beside their
    // target under a temporary name and renamed once all of them are done.
    // With `async` the images are taken at the call, the files are written on a
    // thread of the SDK, and the result only tells whether the request was
    // accepted; a write that fails there is reported in the SDK's log. Every
    // save copies its path, the pass names and what `colorSpace` says during
    // the call, so the caller may free them once it returns, also with `async`.
    // `colorSpace` may be null (sRGB for PNG, linear for EXR).
    // `compressionLevel` is the DWA compression level. Metadata go into EXR
    // headers as text attributes; PNG files carry none.

    /// One file per pass: `folder` followed by the pass's export name. PNG
    /// files hold 8 or 16 bits per channel, EXR files half or float channels
    /// (R, G, B, A; Y for single-channel passes).
    static bool saveRenderPasses(const char* folder,
                                 const RenderPassExport* passes,
                                 size_t passCount,
                                 ImageSaveFormat format,
                                 const ApiOutputColorSpaceInfo* colorSpace,
                                 PremultipliedAlphaType premultipliedAlpha,
                                 ExrCompressionType compression,
                                 float compressionLevel,
                                 const ApiImageMetadata* metadata,
                                 size_t metadataCount,
                                 bool async);

    /// One EXR file with one layer per pass ("<name>.R" and so on), half
    /// channels when `halfFloat`, float channels otherwise.
    static bool saveRenderPassesMultiExr(const char* file,
                                         const RenderPassExport* passes,
                                         size_t passCount,
                                         bool halfFloat,
                                         const ApiOutputColorSpaceInfo* colorSpace,
                                         PremultipliedAlphaType premultipliedAlpha,
                                         ExrCompressionType compression,
                                         float compressionLevel,
                                         const ApiImageMetadata* metadata,
                                         size_t metadataCount,
                                         bool async);

    /// One deep scanline EXR file: one sample per pixel holding every pass's
    /// layer and the sample's depth "Z" (from RENDER_PASS_Z_DEPTH when listed,
    /// else 0). Fails while `canSaveDeepImage()` is false.
    static bool saveRenderPassesDeepExr(const char* file,
                                        const RenderPassExport* passes,
                                        size_t passCount,
                                        NamedColorSpace colorSpace,
                                        ExrCompressionType compression,
                                        const ApiImageMetadata* metadata,
                                        size_t metadataCount,
                                        bool async);

    /// True when the current render can be saved as a deep image.
    static bool canSaveDeepImage();

    ApiRenderEngine() = delete;
};

} // namespace Quorel
