/*
 * Drives one renderer scene from start-up to the finished image: it joins the shared session,
 * turns changed frames into renderer updates and reports when the image is done.
 * UpdateChangedFrame rebuilds the render target and marks an update as pending. The first such
 * update of a render is committed at once; later ones wait in GatePasses until the renderer has
 * moved on. RenderCompleted ends the render, so the next changed frame starts a new one.
 * m_isRendering, m_updatePending and m_reducedResolution carry this state between calls, and
 * neither RenderUpdate nor RenderCompleted does anything until InitQuorel has set m_started.
 */
#include "QuorelOutputScene/OutputScene.h"

#include "QuorelOutputScene/OutputSceneCamera.h"
#include "QuorelOutputScene/OutputSceneMaterial.h"
#include "QuorelOutputScene/OutputSceneRenderPass.h"
#include "QuorelOutputScene/OutputSceneTexture.h"
#include "QuorelSDK/QuorelSDK.h"
#include "QuorelSDK/QuorelSession.h"

#include "Quorel/ApiNodeGraph.h"
#include "Quorel/ApiProjectManager.h"
#include "Quorel/ApiSceneExporter.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

// Raised by the first render of the process, final or not: only a first
// render that is final applies the final network-rendering profile.
std::atomic<bool> s_renderedBefore{false};

constexpr char kDebugFolderName[] = "hdQuorelScenes/";
constexpr char kWaitFileName[] = "hdQuorelWait.txt";
constexpr char kAutomaticExportName[] = "hdQuorelExport.qpak";
constexpr auto kWaitFilePollInterval = std::chrono::milliseconds(100);

timespec Now()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

// $HOME, or the user's home folder from the user database; may be empty.
std::string HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return home;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when the system sets no limit, hence the fallback size. The strings of
    // the entry live in this buffer, so the folder is copied into the returned string before the
    // buffer goes away.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr)
        return found->pw_dir;
    return {};
}

bool IsDirectory(std::string const& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool IsExistingFile(std::string const& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

std::string Lowercase(std::string text)
{
    // tolower is undefined for negative values other than EOF, so each character goes in as
    // unsigned char; bytes above 127 in a UTF-8 path would otherwise be negative where char is
    // signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Stores a changed value; returns whether it changed.
template <class T>
bool Store(T& stored, T value)
{
    if (stored == value)
        return false;
    stored = value;
    return true;
}

} // namespace

// ---- construction and the session --------------------------------------------------

OutputScene::OutputScene()
{
    // Every pass buffer this scene binds reads delivered rows last to first.
    flip = true;
    m_renderStatistics.clear();
    m_startTime = Now();
    InitQuorel();
}

OutputScene::~OutputScene()
{
    FinishQuorel();
    ClearRenderPasses();
    PurgeHash();
}

bool OutputScene::InitQuorel()
{
    // A second call is harmless once the scene runs. After a failed start m_started is still
    // false, so a later call goes through the whole start again.
    if (m_started)
        return true;

    m_automaticSceneExport.baseFileName.clear();
    m_automaticSceneExport.exportScene = false;
    m_automaticSceneExport.exportViewportScenes = false;
    m_deviceCount = m_supportedDeviceCount = m_renderDeviceCount = 1;

    // The debug folder lets a developer attach to the host before the scene
    // starts (the wait file), and keeps a dump of the first node graph.
    m_debugFolder = HomeFolder() + "/" + kDebugFolderName;
    if (IsDirectory(m_debugFolder)) {
        const std::string waitFile = m_debugFolder + kWaitFileName;
        if (IsExistingFile(waitFile)) {
            ShowInfo("Waiting until %s is removed", waitFile.c_str());
            // This blocks the calling thread, and with it the constructor, for as long as the file
            // exists.
            while (IsExistingFile(waitFile))
                std::this_thread::sleep_for(kWaitFilePollInterval);
        }
        m_automaticSceneExport.baseFileName = m_debugFolder + kAutomaticExportName;
        m_automaticSceneExport.exportViewportScenes = true;
    }

    m_settingsFolder = QuorelSession::SettingsFolder();
    // On failure the device counts keep the placeholder value 1 set above, and the methods that
    // test m_started do nothing.
    if (!QuorelSession::StartScene(this))
        return false;

    const uint32_t devices = Quorel::ApiRenderEngine::getDeviceCount();
    m_deviceCount = static_cast<int>(devices);
    // The two counts are separate because a supported device need not be able to render. With
    // three devices, all supported and one able to render, they end as 3 and 1; only the second
    // decides whether updates are committed.
    m_supportedDeviceCount = m_renderDeviceCount = 0;
    for (uint32_t i = 0; i < devices; ++i) {
        m_supportedDeviceCount += Quorel::ApiRenderEngine::isSupportedDevice(i) ? 1 : 0;
        m_renderDeviceCount += Quorel::ApiRenderEngine::deviceCanRender(i) ? 1 : 0;
    }

    // Animated values are sent in frames: one frame a second keeps the
    // renderer's time equal to frame time.
    Quorel::ApiProjectManager::projectSettings().set(Quorel::A_FRAMES_PER_SECOND, 1.0f, true);
    Quorel::ApiProjectManager::applicationPreferences().set(Quorel::A_TIME_DISPLAY, 1, true);

    {
        // Images may arrive from here on.
        std::lock_guard<std::mutex> lock(SceneMutex());
        // The start time is shared with the image delivery, so it is set under the scene mutex,
        // and again here so that the start-up itself is not counted.
        m_startTime = Now();
    }
    m_started = true;
    return true;
}

void OutputScene::FinishQuorel()
{
    if (!m_started)
        return;
    QuorelSession::StopScene(this);
    m_started = false;
}

void OutputScene::RenderActivate(bool active)
{
    Scene::RenderActivate(active);
    // Switching either way drops the render in progress, so the next changed frame is treated as
    // the start of a new one.
    m_isRendering.store(false);
}

void OutputScene::PauseRendering(bool pause)
{
    // Requests that repeat the current state are dropped, so pause and continue calls reach the
    // engine strictly in turn.
    if (!m_started || !QuorelSession::QuorelSDKStarted() || pause == m_paused)
        return;
    if (pause)
        Quorel::ApiRenderEngine::pauseRendering();
    else
        Quorel::ApiRenderEngine::continueRendering();
    m_paused = pause;
}

void OutputScene::RenderTerminate()
{
    // An exporter that is still set belongs to an animation export that has not been closed yet;
    // it is completed here.
    if (m_userSceneExport.sceneExporter != nullptr || m_userSceneExport.geometryExporter != nullptr)
        ExportAnimationComplete();
}

// ---- update, gate and completion ----------------------------------------------------

void OutputScene::RenderUpdate(bool changed)
{
    if (Camera() == nullptr || !m_started || !QuorelSession::QuorelSDKStarted())
        return;

    // UpdateChangedFrame returns true only when it starts a render. For a change during a render
    // it returns false, and the gate decides in the same call whether the change can go out now.
    // Unchanged calls also reach the gate, which is how a change held back earlier is sent later.
    if ((changed && UpdateChangedFrame()) || (m_isRendering.load() && GatePasses()))
        Commit();
    if (m_showQuorelWindow.load())
        QuorelSession::RunDispatchLoop();
}

bool OutputScene::UpdateChangedFrame()
{
    // The order matters: the time is set before the base class updates the scene, the extra flags
    // are raised before the render target is built, and StartRendering still reads sceneChanged.
    // The flags may therefore be cleared only after all of these.
    renderTime = RenderTime();
    Scene::RenderUpdate(true);
    if (m_renderTargetSettings && m_renderTargetSettings->CheckDirty())
        sceneChanged = true;
    if (UpdateFrameTimeSamples())
        timeSamplesChanged = true;
    Quorel::ApiNode* target = m_renderTarget.BuildRenderTarget(Quorel::ApiProjectManager::rootNodeGraph());
    StartRenderPasses();
    StartRendering(target);

    m_updatePending = true;
    ClearUpdateFlags();
    if (m_isRendering.load())
        return false;

    // The first changed frame since construction, activation or the last
    // completion starts a new render and commits at once.
    m_isRendering.store(true);
    // Without a device that can render, or for a final scene export that asks for no render,
    // nothing is sent to the renderer. RenderCompleted then reports completion at its first call
    // instead of waiting for samples that never come.
    m_commitEnabled = m_renderDeviceCount > 0;
    if (m_commitEnabled && finalRender && m_userSceneExport.exportScene && m_userSceneExport.exportWithoutRender &&
        !m_userSceneExport.baseFileName.empty() && Quorel::ApiSceneExporter::isSupported())
        m_commitEnabled = false;
    m_committedStatisticsLevel = StatisticsChangeLevel();
    // The exchange comes first in the condition on purpose: a first render that is not final also
    // sets the flag, and later final renders then skip the profile.
    if (!s_renderedBefore.exchange(true) && finalRender) {
        QuorelSession::LoadFinalNetRendering();
        QuorelSession::SetFinalNetRendering();
    }
    return true;
}

bool OutputScene::GatePasses()
{
    const uint64_t statisticsLevel = StatisticsChangeLevel();
    const uint64_t imageLevel = m_imageUpdateLevel.load();
    // The gate opens when the statistics have passed the level of the last commit, or when the
    // newest image has reached the renderer's update level. With committed and statistics level 4,
    // renderer level 4 and image level 3 it stays shut; once image 4 arrives it opens. Level 0 on
    // both sides means no image has come yet, which counts as caught up only if a change is
    // waiting.
    const bool caughtUp = imageLevel == m_rendererUpdateLevel.load() && (m_updatePending || imageLevel != 0);
    if (statisticsLevel <= m_committedStatisticsLevel && !caughtUp)
        return false;
    if (m_updatePending) {
        m_committedStatisticsLevel = statisticsLevel;
        return true;
    }
    // At full resolution with no change waiting there is nothing to commit. Recording the level
    // keeps the same statistics from opening the gate again.
    if (!m_reducedResolution) {
        m_committedStatisticsLevel = statisticsLevel;
        return false;
    }
    // Caught up with nothing to send: time for the full resolution.
    m_renderTarget.SetResolution({static_cast<int>(RenderWidth()), static_cast<int>(RenderHeight())});
    m_reducedResolution = false;
    // The level is read afresh after the resolution change, so that the commit which follows is
    // measured from the newest state.
    m_committedStatisticsLevel = StatisticsChangeLevel();
    return true;
}

void OutputScene::StartRendering(Quorel::ApiNode* renderTarget)
{
    Quorel::ApiRenderEngine::setRenderTargetNode(renderTarget);
    if (sceneChanged && m_showQuorelWindow.load())
        Quorel::ApiProjectManager::rootNodeGraph().unfold(false);

    if (!m_debugFolder.empty() && !IsExistingFile(m_automaticSceneExport.baseFileName)) {
        m_automaticSceneExport.exportViewportScenes = true;
        ExportQPAK(m_automaticSceneExport);
        m_automaticSceneExport.exportViewportScenes = false;
    }

    const int subsampling = Subsampling();
    if (subsampling >= 2 && !finalRender) {
        const auto reduced = [subsampling](uint32_t size) {
            // Rounds up, so a size above zero never becomes zero: 1921 pixels at a subsampling of
            // 4 give (1921 + 3) / 4 = 481. The 64-bit sum cannot wrap for large sizes.
            return static_cast<int>((uint64_t(size) + uint64_t(subsampling) - 1) / uint64_t(subsampling));
        };
        m_renderTarget.SetResolution({reduced(RenderWidth()), reduced(RenderHeight())});
        // Tells GatePasses that the full resolution is still owed, and keeps RenderCompleted from
        // accepting the reduced image as the result.
        m_reducedResolution = true;
    } else {
        m_reducedResolution = false;
    }

    Quorel::ApiRenderEngine::setAsyncTonemapParams(Quorel::TONEMAP_BUFFER_TYPE_HDR, false,
                                                   Quorel::NAMED_COLOR_SPACE_LINEAR_SRGB,
                                                   Quorel::PREMULTIPLIED_ALPHA_TYPE_NONE);
    // The pass table changes only on this thread.
    Quorel::ApiRenderEngine::setAsyncTonemapRenderPasses(m_passIds.data(), m_passIds.size());
}

void OutputScene::Commit()
{
    m_completed = false;
    m_updatePending = false;
    if (OutputSceneCamera* camera = Camera())
        camera->currentSamples = 0;
    // The pending mark is cleared above even when commits are disabled; otherwise an update that
    // will never be sent would stay pending.
    if (m_commitEnabled) {
        Quorel::ApiChangeManager::update();
        Quorel::ApiRenderEngine::getRenderResultStatistics(m_renderStatistics);
    }
}

void OutputScene::ClearUpdateFlags()
{
    // The passes-changed flag is the render target's to clear.
    for (std::atomic<bool>* flag :
         {&timeSamplesChanged, &sceneChanged, &camerasChanged, &environmentChanged, &lightsChanged, &meshesChanged,
          &particlesChanged, &volumesChanged, &materialsChanged, &texturesChanged})
        flag->store(false);
}

uint64_t OutputScene::StatisticsChangeLevel()
{
    // Reading the level also refreshes m_renderStatistics as a whole, so the other values in it
    // change with this call.
    Quorel::ApiRenderEngine::getRenderResultStatistics(m_renderStatistics);
    return m_renderStatistics.changeLevel;
}

bool OutputScene::RenderCompleted()
{
    OutputSceneCamera* camera = Camera();
    if (camera == nullptr || !m_started || !QuorelSession::QuorelSDKStarted() || !m_isRendering.load())
        return false;
    Quorel::ApiRenderEngine::getRenderResultStatistics(m_renderStatistics);
    camera->currentSamples = static_cast<int>(m_renderStatistics.samplesPerPixel);
    // A change the gate still holds back is not in the finished image.
    if (m_commitEnabled &&
        (m_updatePending || m_reducedResolution || m_renderStatistics.renderState != Quorel::RENDER_STATE_FINISHED ||
         m_renderStatistics.changeLevel < m_rendererUpdateLevel.load()))
        return false;
    m_completed = true;
    m_isRendering.store(false);
    m_reducedResolution = false;
    ExportFrameComplete();
    return true;
}

// ---- windows -----------------------------------------------------------------------

bool OutputScene::ShowQuorelWindow(bool show)
{
    // The exchange stores the new state and fetches the old one in a single step, so of two equal
    // requests at the same time only one reaches the session.
    if (m_showQuorelWindow.exchange(show) == show)
        return false;
    return QuorelSession::ShowQuorelWindow(show);
}

bool OutputScene::ShowQuorelLog(bool show)
{
    // When the value is unchanged the right side is not evaluated, so the session is not called
    // and the result is false. The device and network switches below work the same way.
    return Store(m_showQuorelLog, show) && QuorelSession::ShowQuorelLog(show);
}

bool OutputScene::ShowQuorelDeviceSettings(bool show)
{
    return Store(m_showQuorelDeviceSettings, show) && QuorelSession::ShowQuorelDevice(show);
}

bool OutputScene::ShowQuorelNetRendering(bool show)
{
    return Store(m_showQuorelNetRendering, show) && QuorelSession::ShowQuorelNetRendering(show);
}

bool OutputScene::ShowFinalNetRendering(bool show)
{
    return Store(m_showFinalNetRendering, show) && QuorelSession::ShowFinalNetRendering(show);
}

void OutputScene::QuorelWindowClosed()
{
    // Only the flags are reset, since the window is already gone. A later ShowQuorelWindow(true)
    // then counts as a change and opens it again.
    m_showQuorelWindow.store(false);
    sdkWindow.store(false);
}

// ---- settings ----------------------------------------------------------------------

bool OutputScene::SetOutOfCoreSize(int gib)
{
    if (!m_started || !QuorelSession::QuorelSDKStarted())
        return false;
    // Sizes below 1, negative ones included, are stored as 0, which means off. A request made
    // before the session runs returns earlier and is not remembered.
    if (!Store(m_outOfCoreSize, gib < 1 ? 0 : gib))
        return false;
    if (m_outOfCoreSize >= 1)
        Quorel::ApiRenderEngine::enableOutOfCore(uint64_t(m_outOfCoreSize) << 30);
    else
        Quorel::ApiRenderEngine::disableOutOfCore();
    return true;
}

bool OutputScene::SetKernel(Quorel::NodeType kernel)
{
    return Store(m_kernel, kernel);
}

bool OutputScene::SetBackgroundEnvironment(Quorel::NodeType environment)
{
    if (!Store(m_environment, environment))
        return false;
    environmentChanged = true;
    return true;
}

bool OutputScene::SetBackgroundColor(QuorelVec::Vec3<float> color)
{
    return Store(m_backgroundColor, color);
}

// ---- time ----------------------------------------------------------------------------

float OutputScene::TimeFPS() const
{
    // The real frame rate is used only where motion blur spreads a frame over several times. At 24
    // frames per second a final render with two samples gets a frame of 1/24 second; with one
    // sample the frame lasts one second.
    if (finalRender && MotionBlurSamples() >= 2 && !m_userSceneExport.legacyOneFramePerSecond)
        return static_cast<float>(framesPerSecond);
    return 1.0f;
}

float OutputScene::TimeFrame() const
{
    return 1.0f / TimeFPS();
}

float OutputScene::TimeShutterOpen() const
{
    // Moves a shutter given around the frame's centre so that it counts from the frame's start:
    // -0.25 becomes 0.25, and a close of 0.25 becomes 0.75.
    return ShutterOpen() + 0.5f;
}

float OutputScene::TimeShutterClose() const
{
    return ShutterClose() + 0.5f;
}

bool OutputScene::UpdateFrameTimeSamples()
{
    const float frame = TimeFrame();
    const float open = frame * TimeShutterOpen();
    const float close = frame * TimeShutterClose();
    const int samples = MotionBlurSamples();
    // Exact comparison of floats works here because unchanged settings go through the same
    // arithmetic and give identical values. The sample count is compared too, as it can change
    // while the shutter stays the same.
    if (frame == m_timeSpan.frameDuration && open == m_timeSpan.shutterOpen && close == m_timeSpan.shutterClose &&
        m_frameTimeSamples.times.size() == static_cast<size_t>(samples))
        return false;

    m_timeSpan.shutterOpen = open;
    m_timeSpan.shutterClose = close;
    m_timeSpan.frameDuration = frame;
    m_frameTimeSamples.Resize(static_cast<unsigned long>(samples), open, close);
    std::vector<float> const& times = m_frameTimeSamples.times;
    // Fewer than two times describe no motion, so a plain sampling from 0 is used. For a
    // one-second frame with the shutter from 0.25 to 0.75, the other branch passes a length of 0.5
    // and an end of 0.75.
    if (times.size() < 2)
        m_timeSampling = Quorel::ApiTimeSampling(0.0, Quorel::ApiTimeSampling::endTimeAuto(), Quorel::ANIMATION_TYPE_ONCE);
    else
        m_timeSampling =
            Quorel::ApiTimeSampling(times.data(), times.size(), close - open, close, Quorel::ANIMATION_TYPE_ONCE);
    return true;
}

// ---- lookups -------------------------------------------------------------------------

Quorel::ApiNode* OutputScene::FindMaterialTextureNode(std::string const& name)
{
    if (name.empty())
        return nullptr;
    for (OutputSceneMaterial* material : materials) {
        // The cast gives null for materials that are not node trees, and these are skipped. The
        // first material with a matching, already built texture node wins.
        auto* network = dynamic_cast<OutputSceneNodeTreeMaterial*>(SceneItem::ReferenceItem(material));
        OutputSceneNodePrototype* prototype = network ? network->Tree().GetNodePrototype(name) : nullptr;
        if (prototype == nullptr)
            continue;
        const char* type = QuorelSDK::NodeType(prototype->GetNodeType());
        if (type == nullptr || std::strncmp(type, "NT_TEX_", 7) != 0)
            continue;
        // A network that has not built the node yet leaves the search going.
        if (Quorel::ApiNode* node = network->GetNode(prototype))
            return node;
    }
    return nullptr;
}

Quorel::ApiNode* OutputScene::FindTextureNode(std::string const& name, bool alpha)
{
    if (name.empty() || !m_started || !QuorelSession::QuorelSDKStarted())
        return nullptr;
    if (Quorel::ApiNode* node = FindMaterialTextureNode(name))
        return node;

    // Material nodes are looked up by the name as given; image files match more loosely, ignoring
    // case and anywhere in the path, so "wood" finds "/maps/Wood_01.png".
    const std::string wanted = Lowercase(name);
    Quorel::ApiNode* fallback = nullptr;
    for (OutputSceneTexture* texture : textures) {
        Quorel::ApiNode* node = alpha ? texture->AlphaImageNode() : texture->ColorImageNode();
        if (node == nullptr || Lowercase(texture->filePath).find(wanted) == std::string::npos)
            continue;
        const Quorel::NodeType type = node->type();
        if (alpha ? type == Quorel::NT_TEX_ALPHAIMAGE
                  : type == Quorel::NT_TEX_IMAGE || type == Quorel::NT_TEX_IMAGE_TILES)
            return node;
        // A node of the wanted kind has already returned above. Among the rest a float image
        // replaces any earlier candidate, while other kinds are kept only if nothing was found
        // before, so the search has to run to the end of the list.
        if (type == Quorel::NT_TEX_FLOATIMAGE || fallback == nullptr)
            fallback = node;
    }
    return fallback;
}
