#pragma once

#include "Quorel/ApiNodeGraph.h"

#include <cstdint>
#include <ostream>
#include <vector>

// What the engine-side sources of the stand-in (render engine, delivered
// images, exporters) read of the node graph. Thread-safe: each call takes
// the graph's lock.

namespace Quorel::Internal {

/// The graph's change level now, committed or not; every accepted write
/// raises it.
uint64_t graphChangeLevel();

/// Whether `node` is a live node.
bool isLiveNode(const ApiNode* node);

/// Writes a text description of `roots` and of every node their pins own
/// (links are named, not followed); dead roots are skipped.
void describeNodes(std::ostream& out, const std::vector<const ApiNode*>& roots);

} // namespace Quorel::Internal
