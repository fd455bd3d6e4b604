#pragma once

#include "Quorel/ApiNodeGraph.h"

#include <cstdint>

// The SDK's project: its node graph, its settings, and the hand-over of
// graph changes to the render engine.

namespace Quorel {

/// The project the SDK works on. Its items live as long as the library and
/// cannot be destroyed.
class ApiProjectManager final
{
public:
    ApiProjectManager() = delete;

    /// The graph every client builds its nodes in.
    static ApiRootNodeGraph& rootNodeGraph();
    /// The project's settings node (NT_PROJECT_SETTINGS).
    static ApiNode& projectSettings();
    /// The application's preferences node (NT_LOCAL_APP_PREFS).
    static ApiNode& applicationPreferences();
};

/// Hand-over of graph changes to the render engine.
class ApiChangeManager final
{
public:
    ApiChangeManager() = delete;

    /// Sends every change made since the previous call to the render engine:
    /// the graph's change level becomes the committed level that the engine
    /// renders and reports. Calls from several threads run one after another;
    /// the engine renders the last one's job, at the highest level.
    static void update();
};

} // namespace Quorel
