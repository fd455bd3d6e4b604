/*
 * Starts or joins the renderer SDK, routes its image and update callbacks to the last scene on a
 * stack, and undoes this when the stack empties. StartScene goes through StartRendering to
 * StartQuorel before it pushes the scene; StopScene unregisters first and then goes through
 * StopRendering to StopQuorel. The callbacks read the stack under m_sessionMutex, so both paths
 * release that lock before they start or stop the SDK, while m_controlMutex stays held throughout.
 */
#include "QuorelSDK/QuorelSession.h"

#include "HydraDelegate/HdQuorelLog.h"
#include "QuorelOutputScene/OutputScene.h"
#include "Scene/Scene.h"

#include "Quorel/ApiMode.h"
#include "Quorel/ApiNetRenderManager.h"
#include "Quorel/ApiRenderEngine.h"

#include <algorithm>
#include <cstdio>

std::recursive_mutex QuorelSession::m_controlMutex;
std::mutex QuorelSession::m_sessionMutex;
std::vector<OutputScene*> QuorelSession::m_quorelScenes;
std::atomic<bool> QuorelSession::m_runDispatchLoop{true};
std::string QuorelSession::m_errorMsg;
Quorel::ApiMainWindow* QuorelSession::m_quorelMainWindow = nullptr;
bool QuorelSession::m_quorelSDKStarted = false;
bool QuorelSession::m_renderStarted = false;
bool QuorelSession::m_netRenderingSupported = false;
bool QuorelSession::m_netRenderingEnabled = false;
QuorelNetRenderingProfile QuorelSession::m_netRenderingSettings;
QuorelNetRenderingProfile QuorelSession::m_finalNetRenderingSettings;
bool QuorelSession::m_finalNetRenderingEnabled = false;

namespace {

// How this plug-in names itself to the SDK's shared mode.
constexpr const char* kClientIdentifier = "hdQuorel";

// Render priority while a scene is registered, and once none is.
constexpr int kActivePriority = 2;
constexpr int kIdlePriority = 0;

// Only errors that carry text are printed; every other message type is dropped here.
void logCallback(Quorel::ApiLogManager::LogMessageType type, const char* text)
{
    if (type != Quorel::ApiLogManager::LOG_ERROR || text == nullptr)
        return;
    printf2("Quorel Error: %s\n", text);
    fflush(stdout);
}

} // namespace

// The callbacks below reach the scenes; they live in the session's scope so
// that they may take its lock.
struct QuorelSessionCallbacks final {
    // The level goes to the top scene only and is dropped when no scene is registered. The back of
    // a non-empty stack needs no null check, because StopScene trims null entries off the end.
    static void updateCallback(unsigned long long level, void*)
    {
        std::lock_guard<std::mutex> lock(QuorelSession::m_sessionMutex);
        if (!QuorelSession::m_quorelScenes.empty())
            QuorelSession::m_quorelScenes.back()->SetRendererUpdateLevel(level);
    }

    static void newStatisticsCallback(void*) {}

    // Holds the lock until DisplayImages returns, so StopScene cannot finish unregistering a scene
    // that is still taking these images.
    static void imageCallback(const Quorel::ApiArray<Quorel::ApiRenderImage>& images, void*)
    {
        std::lock_guard<std::mutex> lock(QuorelSession::m_sessionMutex);
        if (!QuorelSession::m_quorelScenes.empty())
            QuorelSession::m_quorelScenes.back()->DisplayImages(images);
    }
};

// Takes no lock because it reads no session member. The answer can differ from m_quorelSDKStarted,
// which StopQuorel clears although the SDK stays started.
bool QuorelSession::QuorelSDKStarted()
{
    return Quorel::apiMode_Shared_isStarted();
}

bool QuorelSession::StartQuorel()
{
    std::lock_guard<std::recursive_mutex> control(m_controlMutex);
    if (!m_quorelSDKStarted) {
        // Another client of the process may have started the shared mode already; the session then
        // joins it and skips its own start.
        m_quorelSDKStarted = Quorel::apiMode_Shared_isStarted();
        if (!m_quorelSDKStarted) {
            const char* errorText = nullptr;
            // A start that reports success is still confirmed by asking the SDK. The dispatch-loop
            // argument is true only until the first StopQuorel, so a later start passes false.
            if (Quorel::apiMode_Shared_start(kClientIdentifier, m_runDispatchLoop.load(), &errorText, nullptr, nullptr, false))
                m_quorelSDKStarted = Quorel::apiMode_Shared_isStarted();
            else
                m_errorMsg = std::string("Could not initialize Quorel DLL:\n") + (errorText != nullptr ? errorText : "");
        }

        // Installed whatever the start's outcome: the next attempt starts from
        // the beginning and installs them again.
        Quorel::ApiRenderEngine::setForceCallbacksInRenderThreads(true);
        Quorel::ApiLogManager::registerLogCallbackProc(logCallback);
        Quorel::ApiRenderEngine::setAsyncUpdateCallback(QuorelSessionCallbacks::updateCallback, nullptr);
        Quorel::ApiRenderEngine::setOnNewStatisticsCallback(QuorelSessionCallbacks::newStatisticsCallback, nullptr);
        Quorel::ApiRenderEngine::setOnNewImageCallback(QuorelSessionCallbacks::imageCallback, nullptr);
        Quorel::ApiRenderEngine::setRenderPriority(kActivePriority);
        // Returning here leaves the network-rendering members as they were.
        if (!m_quorelSDKStarted)
            return false;
    }

    // Every further scene refreshes the current profile from the SDK.
    m_netRenderingSupported = Quorel::ApiNetRenderManager::isSupported();
    // Without support only the enabled flag is reset; the settings keep their last values.
    if (m_netRenderingSupported) {
        m_netRenderingEnabled = Quorel::ApiNetRenderManager::isEnabled();
        m_netRenderingSettings.Assign(Quorel::ApiNetRenderManager::configuration());
    } else {
        m_netRenderingEnabled = false;
    }
    return true;
}

void QuorelSession::StopQuorel()
{
    std::lock_guard<std::recursive_mutex> control(m_controlMutex);
    if (!m_quorelSDKStarted)
        return;
    // The SDK may have been shut down by another client since StartQuorel ran.
    if (!Quorel::apiMode_Shared_isStarted()) {
        // Nothing of ours is left in the SDK; forget it, so that the next start
        // really starts.
        m_quorelSDKStarted = false;
        m_quorelMainWindow = nullptr;
        return;
    }

    // m_renderStarted still has its old value here, because StopRendering clears it only after
    // this method returns.
    if (m_renderStarted && m_quorelMainWindow != nullptr)
        m_quorelMainWindow->hide();
    // Both wait for callbacks that are running: m_sessionMutex is not held here.
    Quorel::ApiRenderEngine::stopRendering();
    Quorel::ApiRenderEngine::setOnNewImageCallback(nullptr, nullptr);
    Quorel::ApiRenderEngine::setOnNewStatisticsCallback(nullptr, nullptr);
    Quorel::ApiRenderEngine::setAsyncUpdateCallback(nullptr, nullptr);
    Quorel::ApiRenderEngine::setForceCallbacksInRenderThreads(false);
    Quorel::ApiRenderEngine::setRenderPriority(kIdlePriority);

    m_runDispatchLoop = false;
    m_quorelMainWindow = nullptr;
    // With this cleared, the next StartQuorel runs its whole first block again and reinstalls the
    // callbacks removed above, even though the SDK is found started.
    m_quorelSDKStarted = false;
}

bool QuorelSession::StartRendering(OutputScene*)
{
    std::lock_guard<std::recursive_mutex> control(m_controlMutex);
    const bool started = StartQuorel();
    if (started)
        m_renderStarted = true;
    else if (!m_errorMsg.empty())
        Scene::ShowError("%s", m_errorMsg.c_str());
    return started;
}

bool QuorelSession::StopRendering()
{
    std::lock_guard<std::recursive_mutex> control(m_controlMutex);
    StopQuorel();
    // Read after StopQuorel, which needs the mark but does not change it.
    const bool wasStarted = m_renderStarted;
    m_renderStarted = false;
    return wasStarted;
}

bool QuorelSession::StartScene(OutputScene* scene)
{
    if (scene == nullptr)
        return false;
    std::lock_guard<std::recursive_mutex> control(m_controlMutex);
    {
        std::lock_guard<std::mutex> lock(m_sessionMutex);
        // With A and B registered in that order, StartScene(B) returns true here, while
        // StartScene(A) fails the next test and returns false. A scene is therefore on the stack
        // at most once, which StopScene relies on.
        if (!m_quorelScenes.empty() && m_quorelScenes.back() == scene)
            return true;
        if (std::find(m_quorelScenes.begin(), m_quorelScenes.end(), scene) != m_quorelScenes.end())
            return false;
    }

    // Starting installs the callbacks, which take m_sessionMutex.
    if (!StartRendering(scene))
        return false;

    // The stack is still as it was checked above: m_controlMutex has been held since then, and
    // both methods that change the stack take it.
    std::lock_guard<std::mutex> lock(m_sessionMutex);
    // The old top is switched off before the new scene goes on, all under one lock, so no callback
    // sees two active scenes.
    if (!m_quorelScenes.empty())
        m_quorelScenes.back()->RenderActivate(false);
    m_quorelScenes.push_back(scene);
    scene->RenderActivate(true);
    return true;
}

// A scene that leaves from below the top becomes a null entry, so the order of the others is kept.
// With A, B, C registered, StopScene(B) leaves A, null, C and returns false; StopScene(C) then
// removes C and the null, activates A and returns true.
bool QuorelSession::StopScene(OutputScene* scene)
{
    std::lock_guard<std::recursive_mutex> control(m_controlMutex);
    bool wasActive = false;
    bool noneLeft = false;
    {
        std::lock_guard<std::mutex> lock(m_sessionMutex);
        if (scene != nullptr)
            scene->RenderActivate(false);
        if (!m_quorelScenes.empty() && m_quorelScenes.back() == scene) {
            wasActive = true;
            m_quorelScenes.pop_back();
            // Removes the gaps that the departed top was covering, so that the new back is a real
            // scene or the stack is empty.
            while (!m_quorelScenes.empty() && m_quorelScenes.back() == nullptr)
                m_quorelScenes.pop_back();
        }
        noneLeft = m_quorelScenes.empty();
        if (!noneLeft) {
            // After a pop the scene is no longer found and this changes nothing; it matters for a
            // scene that was below the top.
            std::replace(m_quorelScenes.begin(), m_quorelScenes.end(), scene, static_cast<OutputScene*>(nullptr));
            // Runs also when the top did not change, so RenderActivate(true) can reach a scene
            // that is already active.
            m_quorelScenes.back()->RenderActivate(true);
        }
    }

    // Stopping waits for running callbacks, so it runs without m_sessionMutex.
    if (noneLeft)
        StopRendering();
    return wasActive;
}

OutputScene* QuorelSession::ActiveScene()
{
    std::lock_guard<std::mutex> lock(m_sessionMutex);
    return m_quorelScenes.empty() ? nullptr : m_quorelScenes.back();
}

bool QuorelSession::IsActive(OutputScene* scene)
{
    std::lock_guard<std::mutex> lock(m_sessionMutex);
    // The empty test comes first because back() on an empty vector is undefined; a null scene
    // gives false.
    return !m_quorelScenes.empty() && m_quorelScenes.back() == scene;
}

void QuorelSession::RunDispatchLoop()
{
    // No session lock: the dispatch may call the window-close callback.
    if (m_runDispatchLoop.load())
        Quorel::ApiMainWindow::runDispatchLoopUntil(0);
}

// Visits every registered scene, not just the active one, and skips the gaps StopScene leaves.
// m_sessionMutex is not recursive, so no caller may hold it while SDK window events are
// dispatched.
void QuorelSession::QuorelWindowClosed()
{
    std::lock_guard<std::mutex> lock(m_sessionMutex);
    for (OutputScene* scene : m_quorelScenes) {
        if (scene != nullptr)
            scene->QuorelWindowClosed();
    }
}
