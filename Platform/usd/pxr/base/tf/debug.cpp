/*
 * Holds the run-time state of the debug codes and answers whether a code is on. Registration
 * stores a code's name and description and applies the TF_DEBUG patterns to it; switching by value
 * or by name writes the same map that queries read. Functions that depend on registration call
 * SubscribeTo, which runs the registry functions, and only then lock the state. Messages go to
 * standard output.
 */
#include "pxr/base/tf/debug.h"

#include "pxr/base/tf/stringUtils.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <sstream>

PXR_NAMESPACE_OPEN_SCOPE

namespace {

struct Symbol {
    TfEnum value;
    std::string description;
};

struct DebugState {
    // mutex guards all three maps: registration and enabling write under a
    // unique lock, IsEnabled reads under a shared lock.
    std::shared_mutex mutex;
    std::map<std::pair<std::string, int>, bool> enabled;
    std::map<std::string, Symbol> symbols;
    // Patterns from TF_DEBUG, applied to codes as they are registered.
    std::vector<std::string> environmentPatterns;
};

DebugState &State()
{
    // The state is never deleted, so codes can still be queried from static destructors. The
    // lambda runs once, on the first call, so later changes to TF_DEBUG have no effect.
    static DebugState *state = [] {
        auto *s = new DebugState;
        if (const char *env = std::getenv("TF_DEBUG")) {
            std::istringstream words(env);
            std::string word;
            while (words >> word) {
                s->environmentPatterns.push_back(word);
            }
        }
        return s;
    }();
    return *state;
}

bool Matches(const std::string &pattern, const std::string &name)
{
    // Only a trailing '*' is special: "USD_*" accepts names starting with "USD_", and "*" alone
    // leaves an empty prefix, which accepts every name.
    if (!pattern.empty() && pattern.back() == '*') {
        return TfStringStartsWith(name, pattern.substr(0, pattern.size() - 1));
    }
    return pattern == name;
}

std::pair<std::string, int> Key(TfEnum val)
{
    // The type is part of the key because codes of different enums share the same small integers.
    return {val.GetType().name(), val.GetValueAsInt()};
}

} // namespace

bool TfDebug::_IsEnabled(TfEnum val, const char *name)
{
    // Must come before any lock: the registry functions it runs reach _RegisterDebugSymbolImpl,
    // which takes the mutex exclusively, and a std::shared_mutex cannot be locked again by its
    // holder.
    TfRegistryManager::GetInstance().SubscribeTo<TfDebug>();
    DebugState &state = State();
    {
        std::shared_lock<std::shared_mutex> lock(state.mutex);
        auto it = state.enabled.find(Key(val));
        if (it != state.enabled.end()) {
            return it->second;
        }
    }
    // First query of a code nobody set: TF_DEBUG decides by its name.
    std::unique_lock<std::shared_mutex> lock(state.mutex);
    bool enabled = false;
    for (const std::string &pattern : state.environmentPatterns) {
        enabled = enabled || Matches(pattern, name);
    }
    // The mutex was free between the two locks, so another thread may have stored a value
    // meanwhile; emplace keeps that one and returns it.
    return state.enabled.emplace(Key(val), enabled).first->second;
}

void TfDebug::_SetEnabled(TfEnum val, bool enabled)
{
    DebugState &state = State();
    std::unique_lock<std::shared_mutex> lock(state.mutex);
    state.enabled[Key(val)] = enabled;
}

std::vector<std::string> TfDebug::SetDebugSymbolsByName(const std::string &pattern,
                                                        bool value)
{
    TfRegistryManager::GetInstance().SubscribeTo<TfDebug>();
    DebugState &state = State();
    std::unique_lock<std::shared_mutex> lock(state.mutex);
    std::vector<std::string> names;
    // Codes not registered yet are neither changed nor remembered for later. The names come out in
    // the map's sorted order.
    for (const auto &entry : state.symbols) {
        if (Matches(pattern, entry.first)) {
            state.enabled[Key(entry.second.value)] = value;
            names.push_back(entry.first);
        }
    }
    return names;
}

bool TfDebug::IsDebugSymbolNameEnabled(const std::string &name)
{
    TfRegistryManager::GetInstance().SubscribeTo<TfDebug>();
    DebugState &state = State();
    std::shared_lock<std::shared_mutex> lock(state.mutex);
    auto symbol = state.symbols.find(name);
    if (symbol == state.symbols.end()) {
        return false;
    }
    // A registered code without an entry is off: registration has already stored true for those
    // that TF_DEBUG matches.
    auto it = state.enabled.find(Key(symbol->second.value));
    return it != state.enabled.end() && it->second;
}

std::vector<std::string> TfDebug::GetDebugSymbolNames()
{
    TfRegistryManager::GetInstance().SubscribeTo<TfDebug>();
    DebugState &state = State();
    std::shared_lock<std::shared_mutex> lock(state.mutex);
    std::vector<std::string> names;
    for (const auto &entry : state.symbols) {
        names.push_back(entry.first);
    }
    return names;
}

std::string TfDebug::GetDebugSymbolDescription(const std::string &name)
{
    TfRegistryManager::GetInstance().SubscribeTo<TfDebug>();
    DebugState &state = State();
    std::shared_lock<std::shared_mutex> lock(state.mutex);
    auto it = state.symbols.find(name);
    return it == state.symbols.end() ? std::string() : it->second.description;
}

void TfDebug::_RegisterDebugSymbolImpl(TfEnum val, const char *name,
                                       const char *description)
{
    DebugState &state = State();
    std::unique_lock<std::shared_mutex> lock(state.mutex);
    state.symbols[name] = Symbol{val, description ? description : ""};
    // A match only turns a code on; without one, an earlier entry stays as it is.
    for (const std::string &pattern : state.environmentPatterns) {
        if (Matches(pattern, name)) {
            state.enabled[Key(val)] = true;
        }
    }
}

const char *Tf_DebugCodeName(const char *names, int index)
{
    // One split list per TF_DEBUG_CODES text; the texts are literals, so
    // their addresses identify them.
    static std::mutex mutex;
    static std::map<const char *, std::vector<std::string>> *lists =
        new std::map<const char *, std::vector<std::string>>;
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<std::string> &list = (*lists)[names];
    // An empty list means the first call for this text. For "A, B" the split leaves " B", hence
    // the trim, and index 1 gives "B".
    if (list.empty()) {
        for (const std::string &word : TfStringSplit(names, ",")) {
            list.push_back(TfStringTrim(word));
        }
    }
    // The pointer stays valid for the life of the process, since a filled list is never changed or
    // freed. An index out of range gives "".
    return index >= 0 && size_t(index) < list.size() ? list[index].c_str() : "";
}

void TfDebug::Helper::Msg(const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    std::string msg = TfVStringPrintf(fmt, ap);
    va_end(ap);
    Msg(msg);
}

void TfDebug::Helper::Msg(const std::string &msg)
{
    // fputs, not printf, so a '%' in the finished text is printed as it stands.
    fputs(msg.c_str(), stdout);
    fflush(stdout);
}

PXR_NAMESPACE_CLOSE_SCOPE
