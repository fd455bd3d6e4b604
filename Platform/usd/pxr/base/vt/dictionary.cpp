/*
 * Implements the path access, printing, merging and fatal-error parts of VtDictionary. A key path
 * is split into keys, and each key but the last must name a value that is itself a VtDictionary.
 * Reads walk the nested dictionaries in place, while writes and erases copy the nested dictionary,
 * change the copy by recursion and store it back.
 */
#include "pxr/base/vt/dictionary.h"

#include "pxr/base/tf/diagnostic.h"

#include <vector>

PXR_NAMESPACE_OPEN_SCOPE

Vt_DefaultGenerator VtDefault;

namespace {

// Empty pieces are dropped, so "a::b" and ":a:b:" both give {a, b} with ":" as delimiter, and an
// empty path gives no keys. Each character of delimiters separates on its own.
std::vector<std::string> _SplitPath(const std::string& path, const char* delimiters)
{
    std::vector<std::string> keys;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = path.find_first_of(delimiters, start);
        const size_t stop = end == std::string::npos ? path.size() : end;
        if (stop > start) {
            keys.push_back(path.substr(start, stop - start));
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return keys;
}

} // namespace

const VtValue* VtDictionary::GetValueAtPath(const std::string& keyPath, const char* delimiters) const
{
    const std::vector<std::string> keys = _SplitPath(keyPath, delimiters);
    const VtDictionary* dict = this;
    // Stays null for a path without keys, so an empty path finds nothing.
    const VtValue* value = nullptr;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (!dict) {
            return nullptr;
        }
        const auto it = dict->find(keys[i]);
        if (it == dict->end()) {
            return nullptr;
        }
        value = &it->second;
        // A value that is no dictionary ends the walk: it is returned if this was the last key,
        // otherwise the next pass returns null.
        dict = value->IsHolding<VtDictionary>() ? &value->UncheckedGet<VtDictionary>() : nullptr;
    }
    return value;
}

void VtDictionary::SetValueAtPath(const std::string& keyPath, const VtValue& value, const char* delimiters)
{
    std::vector<std::string> keys = _SplitPath(keyPath, delimiters);
    if (keys.empty()) {
        return;
    }
    if (keys.size() == 1) {
        (*this)[keys[0]] = value;
        return;
    }
    // A first key that is missing or holds another type starts from an empty dictionary, so a
    // plain value in the middle of a path is replaced.
    VtDictionary inner = VtDictionaryIsHolding<VtDictionary>(*this, keys[0])
                             ? find(keys[0])->second.UncheckedGet<VtDictionary>()
                             : VtDictionary();
    std::string rest;
    for (size_t i = 1; i < keys.size(); ++i) {
        // Rejoins the remaining keys with the first delimiter, which the recursive call splits
        // again: {a, b, c} recurses with "b:c".
        rest += (i > 1 ? std::string(1, delimiters[0]) : std::string()) + keys[i];
    }
    inner.SetValueAtPath(rest, value, delimiters);
    (*this)[keys[0]] = inner;
}

void VtDictionary::EraseValueAtPath(const std::string& keyPath, const char* delimiters)
{
    std::vector<std::string> keys = _SplitPath(keyPath, delimiters);
    if (keys.empty()) {
        return;
    }
    if (keys.size() == 1) {
        erase(keys[0]);
        return;
    }
    // Nothing to erase below a missing key or a plain value; unlike setting, erasing creates no
    // dictionaries.
    if (!VtDictionaryIsHolding<VtDictionary>(*this, keys[0])) {
        return;
    }
    VtDictionary inner = find(keys[0])->second.UncheckedGet<VtDictionary>();
    std::string rest;
    for (size_t i = 1; i < keys.size(); ++i) {
        rest += (i > 1 ? std::string(1, delimiters[0]) : std::string()) + keys[i];
    }
    // A nested dictionary emptied by this is stored back empty, not removed.
    inner.EraseValueAtPath(rest, delimiters);
    (*this)[keys[0]] = inner;
}

std::ostream& operator<<(std::ostream& out, const VtDictionary& d)
{
    out << '{';
    bool first = true;
    for (const auto& [key, value] : d) {
        out << (first ? "" : ", ") << '\'' << key << "': " << value;
        first = false;
    }
    return out << '}';
}

const VtDictionary& VtGetEmptyDictionary()
{
    // Allocated once and not destroyed, so the reference stays valid even during static
    // destruction.
    static const VtDictionary* empty = new VtDictionary;
    return *empty;
}

VtDictionary VtDictionaryOver(const VtDictionary& strong, const VtDictionary& weak)
{
    VtDictionary result = strong;
    // A map insert skips keys already present, which is what lets strong win. Nested dictionaries
    // are not merged: the whole value from strong is kept.
    result.insert(weak.begin(), weak.end());
    return result;
}

void Vt_DictionaryMissingKey(const std::string& key)
{
    TF_FATAL_ERROR("Attempted to get value for key '%s', which is not in the dictionary.", key.c_str());
}

PXR_NAMESPACE_CLOSE_SCOPE
