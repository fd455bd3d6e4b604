/*
 * Counts live guards in one atomic, so nested or overlapping recordings, from several threads too,
 * keep the switch on until the last ends.
 */
#include "Recording.h"

#include "Quorel/Testing.h"

#include <atomic>

namespace Quorel {
namespace {

/// Live `Testing::Recording` guards.
std::atomic<int> gRecorders{0};

} // namespace

bool Internal::recording()
{
    return gRecorders.load(std::memory_order_acquire) > 0;
}

Testing::Recording::Recording()
{
    gRecorders.fetch_add(1, std::memory_order_acq_rel);
}

Testing::Recording::~Recording()
{
    gRecorders.fetch_sub(1, std::memory_order_acq_rel);
}

} // namespace Quorel
