// The session's SDK windows, network-rendering profiles and settings folder.

#include "QuorelSDK/QuorelSession.h"

#include "QuorelSDK/QuorelSettingsFolder.h"
#include "Scene/Scene.h"

#include "Quorel/ApiNetRenderManager.h"
#include "Quorel/ApiRenderEngine.h"

namespace {

// Leads to m_sessionMutex only. Taking m_controlMutex here could block against a host operation
// that is waiting for callbacks to end.
void mainWindowCallback(void*)
{
    QuorelSession::QuorelWindowClosed();
}

// The final-render profile's file, or "" without a settings folder.
std::string finalProfilePath()
{
    const std::string& folder = QuorelSession::SettingsFolder();
    return folder.empty() ? std::string() : folder + "NetRenderingSettings.txt";
}

} // namespace

bool QuorelSession::ShowQuorelWindow(bool show)
{
    std::lock_guard<std::recursive_mutex> control(m_controlMutex);
    if (!m_renderStarted)
        return false;
    // Hiding keeps the window pointer, so the next show request reuses the same window.
    if (!show) {
        if (m_quorelMainWindow != nullptr)
            m_quorelMainWindow->hide();
        return false;
    }
    if (m_quorelMainWindow == nullptr)
        m_quorelMainWindow = Quorel::ApiMainWindow::fetchOrCreateInstance(mainWindowCallback, nullptr);
    // If the fetch gave no window, the request still returns true, and the pointer left null makes
    // the next request fetch again.
    if (m_quorelMainWindow != nullptr)
        m_quorelMainWindow->show(false);
    return true;
}

bool QuorelSession::ShowQuorelLog(bool show)
{
    std::lock_guard<std::recursive_mutex> control(m_controlMutex);
    if (!m_renderStarted)
        return false;
    if (show)
        Quorel::ApiLogManager::openQuorelLogWindow();
    return show;
}

bool QuorelSession::ShowQuorelDevice(bool show)
{
    std::lock_guard<std::recursive_mutex> control(m_controlMutex);
    if (!m_renderStarted)
        return false;
    if (show)
        Quorel::ApiRenderEngine::openDeviceSettings();
    return show;
}

bool QuorelSession::ShowQuorelNetRendering(bool show)
{
    std::lock_guard<std::recursive_mutex> control(m_controlMutex);
    if (!m_renderStarted || !m_netRenderingSupported || !show)
        return false;
    // Returns once the user has closed the preferences.
    Quorel::ApiNetRenderManager::openQuorelPreferences();
    // Both values are read after the dialog closes, so they include the user's edits.
    // m_controlMutex is held all the while, so other host operations wait for the dialog.
    m_netRenderingSettings.Assign(Quorel::ApiNetRenderManager::configuration());
    m_netRenderingEnabled = Quorel::ApiNetRenderManager::isEnabled();
    return true;
}

// Borrows the SDK's single configuration to edit the final profile: load it, show the dialog, read
// the result back, then put the current profile in its place again.
bool QuorelSession::ShowFinalNetRendering(bool show)
{
    std::lock_guard<std::recursive_mutex> control(m_controlMutex);
    if (!m_renderStarted || !m_netRenderingSupported || !show)
        return false;

    // The dialog opens on the final profile when there is one, else on the
    // SDK's configuration with network rendering off.
    Quorel::ApiNetRenderManager::enable(false);
    if (LoadFinalNetRendering()) {
        // Configured while network rendering is off, and switched on afterwards only if the
        // profile says so; the restore below keeps the same order.
        Quorel::ApiNetRenderManager::configure(m_finalNetRenderingSettings.Settings());
        if (m_finalNetRenderingEnabled)
            Quorel::ApiNetRenderManager::enable(true);
    }
    Quorel::ApiNetRenderManager::openQuorelPreferences();
    // Must come before the restore below, which overwrites the configuration the user has just
    // edited.
    m_finalNetRenderingSettings.Assign(Quorel::ApiNetRenderManager::configuration());
    m_finalNetRenderingEnabled = Quorel::ApiNetRenderManager::isEnabled();
    // The result does not matter here: if the file cannot be written, the edited profile still
    // stands in the members for SetFinalNetRendering.
    SaveFinalNetRendering();

    // Viewport renders go on with the current profile.
    Quorel::ApiNetRenderManager::enable(false);
    Quorel::ApiNetRenderManager::configure(m_netRenderingSettings.Settings());
    if (m_netRenderingEnabled)
        Quorel::ApiNetRenderManager::enable(true);
    // Comes after the restore, so the SDK is asked to save the current profile and not the final
    // one.
    Quorel::ApiNetRenderManager::saveConfiguration();
    return true;
}

bool QuorelSession::SetFinalNetRendering()
{
    std::lock_guard<std::recursive_mutex> control(m_controlMutex);
    if (!m_finalNetRenderingEnabled)
        return false;
    Quorel::ApiNetRenderManager::enable(false);
    // A refusal returns before the current profile's members are touched.
    if (!Quorel::ApiNetRenderManager::configure(m_finalNetRenderingSettings.Settings()))
        return false;
    Quorel::ApiNetRenderManager::enable(true);
    m_netRenderingSettings = m_finalNetRenderingSettings;
    // Asked of the SDK rather than assumed, since the request to enable may not take effect; this
    // answer is also the return value.
    m_netRenderingEnabled = Quorel::ApiNetRenderManager::isEnabled();
    Quorel::ApiNetRenderManager::saveConfiguration();
    return m_netRenderingEnabled;
}

bool QuorelSession::SaveFinalNetRendering()
{
    std::lock_guard<std::recursive_mutex> control(m_controlMutex);
    const std::string path = finalProfilePath();
    if (path.empty())
        return false;
    std::string error;
    // The enabled flag is passed separately because it is kept beside the profile object, not
    // inside it.
    if (!m_finalNetRenderingSettings.Save(path, m_finalNetRenderingEnabled, error)) {
        Scene::ShowError("%s", error.c_str());
        return false;
    }
    return true;
}

bool QuorelSession::LoadFinalNetRendering()
{
    std::lock_guard<std::recursive_mutex> control(m_controlMutex);
    const std::string path = finalProfilePath();
    if (path.empty())
        return false;
    std::string error;
    const bool loaded = m_finalNetRenderingSettings.Load(path, m_finalNetRenderingEnabled, error);
    // The text, not the result, decides whether a line is printed, so a load that fails without a
    // message stays silent.
    if (!error.empty())
        Scene::ShowError("%s", error.c_str());
    return loaded;
}

bool QuorelSession::NetRenderingEnabled()
{
    std::lock_guard<std::recursive_mutex> control(m_controlMutex);
    return m_netRenderingEnabled;
}

const Quorel::NetRenderSettings* QuorelSession::NetRenderingSettings()
{
    std::lock_guard<std::recursive_mutex> control(m_controlMutex);
    return &m_netRenderingSettings.Settings();
}

const std::string& QuorelSession::SettingsFolder()
{
    // Both statics are initialised once, even with concurrent first calls. The library path is
    // therefore looked up a single time, while Find runs on every call. No session lock is needed.
    static QuorelSettingsFolder folder;
    static const std::string library = moduleFilePath();
    return folder.Find(library);
}
