#pragma once

#include <cstdint>

// Network rendering: the SDK can distribute a render over other machines.
// The configuration is one record; the SDK interprets its values, clients
// only copy, store and restore it.

namespace Quorel {

/// The network-rendering configuration. The arrays are not owned by the
/// record: a record returned by `ApiNetRenderManager::configuration()` points
/// into the SDK's storage (see there); a record handed to `configure` is
/// copied during the call and may be released afterwards.
struct NetRenderSettings
{
    uint16_t firstValue = 0;
    uint16_t secondValue = 0;
    const uint32_t* values = nullptr;      ///< `valueCount` entries
    uint32_t valueCount = 0;
    const char* const* strings = nullptr;  ///< `stringCount` NUL-terminated texts
    uint32_t stringCount = 0;
};

/// The SDK's network-rendering service. All functions are thread-safe.
class ApiNetRenderManager final
{
public:
    /// True when this SDK build can render over the network.
    static bool isSupported();

    /// True while network rendering is switched on.
    static bool isEnabled();

    /// Switches network rendering on or off; without support it stays off.
    static void enable(bool enabled);

    /// The current configuration. Its arrays belong to the SDK and stay valid
    /// until the next accepted `configure` call; copy them to keep them longer.
    static NetRenderSettings configuration();

    /// Replaces the configuration with a copy of `settings` (a null array with
    /// a non-zero count, or a null string, is refused). Returns false, and
    /// changes nothing, when the SDK refuses the record.
    static bool configure(const NetRenderSettings& settings);

    /// Saves the current configuration and enabled state in the SDK's own
    /// preferences; true on success.
    static bool saveConfiguration();

    /// Opens the SDK's preferences at the network-rendering page and returns
    /// once the user has closed them.
    static void openQuorelPreferences();

    ApiNetRenderManager() = delete;
};

} // namespace Quorel
