#include "pxr/base/tf/registryManager.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <utility>

PXR_NAMESPACE_OPEN_SCOPE

namespace {

struct Pending {
    std::string key;
    std::string library;
    void (*func)();
};

// One process-wide table, never destroyed (libraries may file functions
// from static initialisers in any order).
struct RegistryState {
    // mutex guards pending; callers take it only to move functions out and
    // run them with it released, so a registry function may itself subscribe
    // or file further functions.
    std::mutex mutex;
    std::deque<Pending> pending;
    // Size of pending, written under mutex; read without it so that the
    // lookups that subscribe before every query cost one load when nothing
    // is pending.
    std::atomic<size_t> pendingCount{0};
};

RegistryState &State()
{
    static RegistryState *state = new RegistryState;
    return *state;
}

// Removes and returns the first pending function of key, if any.
bool TakePending(const std::string &key, Pending *out)
{
    RegistryState &state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    for (auto it = state.pending.begin(); it != state.pending.end(); ++it) {
        if (it->key == key) {
            *out = std::move(*it);
            state.pending.erase(it);
            state.pendingCount.store(state.pending.size());
            return true;
        }
    }
    return false;
}

} // namespace

TfRegistryManager &TfRegistryManager::GetInstance()
{
    static TfRegistryManager *manager = new TfRegistryManager;
    return *manager;
}

void TfRegistryManager::_SubscribeTo(const std::type_info &key)
{
    if (State().pendingCount.load() == 0) {
        return;
    }
    const std::string name = key.name();
    Pending next;
    while (TakePending(name, &next)) {
        next.func();
    }
}

void TfRegistryManager::_UnsubscribeFrom(const std::type_info &)
{
    // Functions run on request only, so there is nothing to stop.
}

void Tf_RegistryAdd(const std::type_info &key, const char *libraryName,
                    void (*func)())
{
    RegistryState &state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.pending.push_back(
        Pending{key.name(), libraryName ? libraryName : "", func});
    state.pendingCount.store(state.pending.size());
}

PXR_NAMESPACE_CLOSE_SCOPE
