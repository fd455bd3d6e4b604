#pragma once

#include "Quorel/ApiNodeGraph.h"

#include <cstdint>

// What the engine-side sources of the stand-in (render engine, delivered
// images, exporters) read of the node graph. Thread-safe: each call takes
// the graph's lock.

namespace Quorel::Internal {

/// The graph's change level now, committed or not; every accepted write
/// raises it.
uint64_t graphChangeLevel();

/// Whether `node` is a live node.
bool isLiveNode(const ApiNode* node);

} // namespace Quorel::Internal
