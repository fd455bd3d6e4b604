#pragma once

#include "Quorel/ApiNetRenderManager.h"
#include "Quorel/ApiRenderEngine.h"
#include "Quorel/ApiWindows.h"
#include "Quorel/Testing.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Test controls of the SDK's session, engine, saving, scene export, windows,
// log and network rendering. Tests use them to observe what a client asked of
// the SDK and to play the part of the user and of the renderer; clients never
// include this.
// Everything here is thread-safe.

namespace Quorel::Testing {

/// Puts everything this header controls back to its process start state:
/// SDK not started, start succeeds, engine in running mode without a render
/// target, callbacks and images, one render thread per hardware thread, one
/// render-capable device without a film memory limit, asynchronous saves written, deep images available, windows
/// closed and a main window available, network rendering supported with an
/// empty configuration, empty journal.
/// Call it at the start of a test, while no other thread uses the SDK.
void resetEngine();

// ---- journal ----------------------------------------------------------------

/// Every SDK call of the session, engine (saving included), scene export,
/// window, log and network-rendering families since the last reset, in call
/// order, as "Class::method(args)" (for example "ApiMainWindow::show(false)",
/// "ApiNetRenderManager::enable(true)"). Only calls made while a
/// `Testing::Recording` ("Quorel/Testing.h") was alive are journalled.
std::vector<std::string> engineJournal();

/// Empties the journal.
void clearEngineJournal();

// ---- shared-mode start --------------------------------------------------------

enum class StartBehaviour
{
    Succeed,            ///< the SDK starts
    Fail,               ///< the start fails with the failure text
    SucceedUnstarted,   ///< the start reports success, yet the SDK stays stopped
};

/// What the next `apiMode_Shared_start` calls do; `failureText` is the error
/// text they hand out for `Fail`.
void setStartBehaviour(StartBehaviour behaviour, const std::string& failureText = {});

/// Marks the SDK as started (as if another client had started it) or stopped.
void setSharedStarted(bool started);

/// Number of `apiMode_Shared_start` calls since the last reset.
int sharedStartCount();

// ---- windows and log ------------------------------------------------------------

/// Whether `ApiMainWindow::fetchOrCreateInstance` gives a window (default
/// true); without one it returns null, as an SDK without a window system
/// does.
void setMainWindowAvailable(bool available);

/// True while the main window exists and is shown.
bool mainWindowShown();

/// Plays the user closing the main window: hides it and calls its close
/// callback on the calling thread. False (and nothing happens) while the
/// window was never created.
bool closeMainWindow();

/// Sends one log message to the registered log callback on the calling
/// thread; false when none is registered.
bool emitLogMessage(ApiLogManager::LogMessageType type, const std::string& text);

/// Number of times the log window was opened.
int logWindowOpenCount();

// ---- network rendering ------------------------------------------------------------

/// Whether this SDK build supports network rendering (default true).
void setNetRenderSupported(bool supported);

/// Whether `configure` accepts records (default true).
void setNetRenderConfigureAccepted(bool accepted);

/// Runs `whileOpen` inside every `openQuorelPreferences` call, as the user's
/// edits while the dialog is open (it may call `configure` and `enable`).
/// An empty function removes the hook.
void setPreferencesDialogHook(std::function<void()> whileOpen);

/// The network configuration with its arrays and enabled flag, copied.
struct NetRenderState
{
    uint16_t firstValue = 0;
    uint16_t secondValue = 0;
    std::vector<uint32_t> values;
    std::vector<std::string> strings;
    bool enabled = false;

    bool operator==(const NetRenderState& o) const
    {
        return firstValue == o.firstValue && secondValue == o.secondValue && values == o.values &&
               strings == o.strings && enabled == o.enabled;
    }
};

/// The current configuration.
NetRenderState netRenderState();

/// The configuration last stored by `saveConfiguration` (empty before).
NetRenderState savedNetRenderState();

// ---- render engine ----------------------------------------------------------------

enum class EngineMode
{
    Running, ///< the render thread renders every committed change (default)
    Manual,  ///< nothing runs by itself: the test renders (`renderSamples`) or plays the render thread
};

/// Switches the engine's mode; switching stops a render in progress.
void setEngineMode(EngineMode mode);

/// Bytes the render devices have for the film's render passes (default: no
/// limit but the host's memory). In running mode, a film whose tonemapped
/// passes need more leaves the engine waiting for the next commit, with one
/// error in the SDK's log.
void setFilmMemory(uint64_t bytes);

/// The render devices the engine reports (default: one, supported, rendering).
struct Device
{
    bool supported = true;
    bool canRender = true;
};
void setDevices(const std::vector<Device>& devices);

/// Threads that render the tiles of each step, the stepping thread included
/// (default 0: one per hardware thread). Images do not depend on it. Takes
/// effect at the next step.
void setRenderThreads(unsigned threads);

/// The engine's settings as clients last set them.
struct EngineSettings
{
    bool forceCallbacksInRenderThreads = false;
    int renderPriority = 1;
    TonemapBufferType bufferType = TONEMAP_BUFFER_TYPE_LDR;
    bool cryptomatteFinal = false;
    NamedColorSpace colorSpace = NAMED_COLOR_SPACE_SRGB;
    PremultipliedAlphaType premultipliedAlpha = PREMULTIPLIED_ALPHA_TYPE_NONE;
    std::vector<RenderPassId> tonemapPasses;
    float fps = 24.0f;
    bool paused = false;
    uint64_t outOfCoreBytes = 0; ///< 0: out-of-core memory disabled
};
EngineSettings engineSettings();

/// The change level of the last `ApiChangeManager::update()` (0 before any).
uint64_t committedChangeLevel();

/// Waits until the statistics report `state` at the latest committed change
/// level, or `timeoutSeconds` have passed; true when it got there. A safety
/// limit for running-mode tests, not a measurement.
bool waitForRenderState(RenderState state, double timeoutSeconds);

// ---- the ray caster ----

/// Renders up to `count` steps of the committed render target on the
/// calling thread, as the render thread does in running mode: a new
/// commit's job is announced (async-update callback) and starts from its
/// first sample; each step adds one sample, keeps its images for saving,
/// delivers them and updates and announces the statistics. Nothing is
/// rendered while paused or stopped, once the kernel's limit is reached,
/// or in running mode. Pause and stop called meanwhile wait for the step
/// in flight, as they do for the render thread. Returns the samples per
/// pixel of the job.
uint32_t renderSamples(uint32_t count);

/// What the first sample of the current job met at a pixel.
struct PixelHit
{
    uint32_t object = 0;         ///< object number, 0 for a miss
    uint32_t instance = 0;       ///< instance index within its scatter
    int32_t userInstanceId = -1; ///< -1 for none
    uint32_t material = 0;       ///< material number, 0 for none
    float depth = 0.0f;          ///< along the view axis; a miss holds the far clip (1e30 without one)
};

/// The pixel's hit; none outside the film's rendered region or before the
/// first sample reached it. Waits for the step in flight.
std::optional<PixelHit> hitAt(uint32_t x, uint32_t y);

// ---- playing the render thread ----

// Manual mode: the test plays the render thread. Each call runs the client's
// callback synchronously on the calling thread (any thread the test picks)
// and returns false when no callback is set. `pauseRendering` and
// `stopRendering` do not wait for these calls: the test decides what its
// render thread does.

/// Replaces the statistics that `getRenderResultStatistics` reports.
void setRenderStatistics(const RenderResultStatistics& statistics);
bool fireAsyncUpdate(uint64_t changeLevel);
bool fireNewStatistics();

/// Delivers one batch. Images with pixels are also kept as each pass's
/// latest image for saving (copied); the callback gets the records as given.
bool deliverImages(const std::vector<ApiRenderImage>& images);

/// An image with pixel storage of its own, for `deliverImages`.
struct OwnedImage
{
    ApiRenderImage image;        ///< `image.pixels` is refreshed by `record()`
    std::vector<uint8_t> pixels;

    /// The record pointing at this object's pixels.
    ApiRenderImage record() const
    {
        ApiRenderImage r = image;
        r.pixels = pixels.empty() ? nullptr : pixels.data();
        return r;
    }
};

/// An image whose channel c of pixel (x, y) holds a value that differs by
/// pixel, channel and pass: for 8-bit types (x * 7 + y * 13 + c * 51 + pass) mod 256,
/// for float types that value divided by 256.
OwnedImage makeImage(ImageType type, uint32_t width, uint32_t height, RenderPassId pass,
                     uint32_t samplesPerPixel = 1, uint32_t maxSamplesPerPixel = 16,
                     uint64_t changeLevel = 1);

// ---- saving ------------------------------------------------------------------

/// Whether the current render can be saved as a deep image (default true).
void setDeepImagesAvailable(bool available);

/// While set, asynchronous saves are accepted (the call returns true) and
/// then fail on the writer thread: nothing is written and the SDK's log gets
/// one error per save. Applies to the saves requested while it is set.
void setAsyncSavesFail(bool fail);

/// Returns once every asynchronous save requested so far has been written.
void waitForAsyncSaves();

// ---- scene files ---------------------------------------------------------------

/// A scene text (".qsc") or package (".qpak") as read back.
struct SceneFile
{
    /// A node line and the texts among its attributes, escapes undone.
    struct Node
    {
        uint64_t serial = 0;
        int type = 0;                     ///< its `NodeType` value
        std::string name;
        std::map<int, std::string> texts; ///< text attributes by `AttributeId` value
    };
    struct Sample
    {
        double begin = 0.0, end = 0.0;
        size_t nodeCount = 0;    ///< node lines counted, owned nodes included
        std::string text;        ///< the sample's node lines
        std::vector<Node> nodes; ///< its nodes, in line order
    };
    struct Reference
    {
        std::string path;
        std::string state; ///< "packed", "referenced" or "missing"
        std::string entry; ///< the package entry of a packed file
    };

    bool valid = false;  ///< the file was read and is well formed
    bool packed = false; ///< a package
    double frameDuration = 0.0;
    double frameRate = 0.0;
    std::vector<Reference> files;
    std::vector<Sample> samples;
    std::map<std::string, std::string> entries; ///< a package's entries by name, the scene text's included
};

/// Reads `path`; `valid` is false for a missing file, an unknown header, a
/// cut-off package or a sample whose node count does not match its lines.
SceneFile readSceneFile(const std::string& path);

} // namespace Quorel::Testing
