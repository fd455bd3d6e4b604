#include "Quorel/ApiNetRenderManager.h"

#include "EngineInternal.h"
#include "Quorel/TestingEngine.h"

#include <memory>
#include <mutex>

namespace Quorel {
namespace {

/// The arrays behind one accepted configuration. Records handed out point
/// into it; the next accepted configure replaces it, which is why those
/// records are valid only until then.
struct ConfigurationStorage
{
    uint16_t firstValue = 0;
    uint16_t secondValue = 0;
    std::vector<uint32_t> values;
    std::vector<std::string> strings;
    std::vector<const char*> stringPointers;

    NetRenderSettings record() const
    {
        NetRenderSettings r;
        r.firstValue = firstValue;
        r.secondValue = secondValue;
        r.values = values.empty() ? nullptr : values.data();
        r.valueCount = static_cast<uint32_t>(values.size());
        r.strings = stringPointers.empty() ? nullptr : stringPointers.data();
        r.stringCount = static_cast<uint32_t>(stringPointers.size());
        return r;
    }

    Testing::NetRenderState state(bool enabled) const
    {
        return {firstValue, secondValue, values, strings, enabled};
    }
};

struct NetRenderService
{
    std::mutex mutex;
    bool supported = true;                            ///< under mutex
    bool configureAccepted = true;                    ///< under mutex
    bool enabled = false;                             ///< under mutex
    std::unique_ptr<ConfigurationStorage> current;    ///< under mutex, never null
    Testing::NetRenderState saved;                    ///< under mutex
    std::function<void()> preferencesHook;            ///< under mutex; run without it

    NetRenderService() : current(std::make_unique<ConfigurationStorage>()) {}
};

NetRenderService& net()
{
    static NetRenderService state;
    return state;
}

/// A copy of `settings`, or null when its arrays are inconsistent.
std::unique_ptr<ConfigurationStorage> copyOf(const NetRenderSettings& settings)
{
    if ((settings.valueCount && !settings.values) || (settings.stringCount && !settings.strings))
        return nullptr;
    auto copy = std::make_unique<ConfigurationStorage>();
    copy->firstValue = settings.firstValue;
    copy->secondValue = settings.secondValue;
    copy->values.assign(settings.values, settings.values + settings.valueCount);
    copy->strings.reserve(settings.stringCount);
    for (uint32_t i = 0; i < settings.stringCount; ++i) {
        if (!settings.strings[i]) return nullptr;
        copy->strings.emplace_back(settings.strings[i]);
    }
    for (const std::string& text : copy->strings) copy->stringPointers.push_back(text.c_str());
    return copy;
}

} // namespace

bool ApiNetRenderManager::isSupported()
{
    Internal::journalCall("ApiNetRenderManager::isSupported()");
    NetRenderService& n = net();
    std::lock_guard<std::mutex> lock(n.mutex);
    return n.supported;
}

bool ApiNetRenderManager::isEnabled()
{
    Internal::journalCall("ApiNetRenderManager::isEnabled()");
    NetRenderService& n = net();
    std::lock_guard<std::mutex> lock(n.mutex);
    return n.enabled;
}

void ApiNetRenderManager::enable(bool enabled)
{
    Internal::journalCall(std::string("ApiNetRenderManager::enable(") + Internal::boolText(enabled) + ")");
    NetRenderService& n = net();
    std::lock_guard<std::mutex> lock(n.mutex);
    n.enabled = enabled && n.supported;
}

NetRenderSettings ApiNetRenderManager::configuration()
{
    Internal::journalCall("ApiNetRenderManager::configuration()");
    NetRenderService& n = net();
    std::lock_guard<std::mutex> lock(n.mutex);
    return n.current->record();
}

bool ApiNetRenderManager::configure(const NetRenderSettings& settings)
{
    Internal::journalCall("ApiNetRenderManager::configure(" + std::to_string(settings.valueCount) + " values, " +
                          std::to_string(settings.stringCount) + " strings)");
    NetRenderService& n = net();
    std::lock_guard<std::mutex> lock(n.mutex);
    if (!n.configureAccepted) return false;
    // Copied before the old storage goes: `settings` may point into it.
    std::unique_ptr<ConfigurationStorage> copy = copyOf(settings);
    if (!copy) return false;
    n.current = std::move(copy);
    return true;
}

bool ApiNetRenderManager::saveConfiguration()
{
    Internal::journalCall("ApiNetRenderManager::saveConfiguration()");
    NetRenderService& n = net();
    std::lock_guard<std::mutex> lock(n.mutex);
    n.saved = n.current->state(n.enabled);
    return true;
}

void ApiNetRenderManager::openQuorelPreferences()
{
    Internal::journalCall("ApiNetRenderManager::openQuorelPreferences()");
    std::function<void()> hook;
    {
        NetRenderService& n = net();
        std::lock_guard<std::mutex> lock(n.mutex);
        hook = n.preferencesHook;
    }
    if (hook) hook();
}

namespace Internal {

void resetNetRender()
{
    NetRenderService& n = net();
    std::lock_guard<std::mutex> lock(n.mutex);
    n.supported = true;
    n.configureAccepted = true;
    n.enabled = false;
    n.current = std::make_unique<ConfigurationStorage>();
    n.saved = {};
    n.preferencesHook = nullptr;
}

} // namespace Internal

namespace Testing {

void setNetRenderSupported(bool supported)
{
    NetRenderService& n = net();
    std::lock_guard<std::mutex> lock(n.mutex);
    n.supported = supported;
    if (!supported) n.enabled = false;
}

void setNetRenderConfigureAccepted(bool accepted)
{
    NetRenderService& n = net();
    std::lock_guard<std::mutex> lock(n.mutex);
    n.configureAccepted = accepted;
}

void setPreferencesDialogHook(std::function<void()> whileOpen)
{
    NetRenderService& n = net();
    std::lock_guard<std::mutex> lock(n.mutex);
    n.preferencesHook = std::move(whileOpen);
}

NetRenderState netRenderState()
{
    NetRenderService& n = net();
    std::lock_guard<std::mutex> lock(n.mutex);
    return n.current->state(n.enabled);
}

NetRenderState savedNetRenderState()
{
    NetRenderService& n = net();
    std::lock_guard<std::mutex> lock(n.mutex);
    return n.saved;
}

} // namespace Testing
} // namespace Quorel
