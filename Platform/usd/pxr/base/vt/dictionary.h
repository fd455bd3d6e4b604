#ifndef PXR_BASE_VT_DICTIONARY_H
#define PXR_BASE_VT_DICTIONARY_H

/// \file vt/dictionary.h

#include "pxr/pxr.h"
#include "pxr/base/vt/value.h"

#include <initializer_list>
#include <map>
#include <ostream>
#include <string>
#include <utility>

PXR_NAMESPACE_OPEN_SCOPE

/// A map from strings to VtValues with the interface of std::map.
class VtDictionary {
    using _Map = std::map<std::string, VtValue, std::less<>>;

public:
    using key_type = _Map::key_type;
    using mapped_type = _Map::mapped_type;
    using value_type = _Map::value_type;
    using size_type = _Map::size_type;
    using iterator = _Map::iterator;
    using const_iterator = _Map::const_iterator;

    VtDictionary() = default;
    VtDictionary(std::initializer_list<value_type> init) : _map(init) {}
    template <class InputIt>
    VtDictionary(InputIt first, InputIt last) : _map(first, last)
    {
    }

    VtValue& operator[](const std::string& key) { return _map[key]; }
    VtValue& operator[](std::string&& key) { return _map[std::move(key)]; }
    size_type count(const std::string& key) const { return _map.count(key); }
    size_type count(const char* key) const { return _map.count(key); }
    size_type erase(const std::string& key) { return _map.erase(key); }
    iterator erase(iterator it) { return _map.erase(it); }
    iterator erase(iterator first, iterator last) { return _map.erase(first, last); }
    void clear() { _map.clear(); }
    iterator find(const std::string& key) { return _map.find(key); }
    const_iterator find(const std::string& key) const { return _map.find(key); }
    iterator begin() { return _map.begin(); }
    const_iterator begin() const { return _map.begin(); }
    iterator end() { return _map.end(); }
    const_iterator end() const { return _map.end(); }
    size_type size() const { return _map.size(); }
    bool empty() const { return _map.empty(); }
    void swap(VtDictionary& other) { _map.swap(other._map); }
    std::pair<iterator, bool> insert(const value_type& v) { return _map.insert(v); }
    template <class InputIt>
    void insert(InputIt first, InputIt last)
    {
        _map.insert(first, last);
    }

    /// The value at a path of keys joined by \p delimiters (nested
    /// dictionaries); null when a step is missing.
    const VtValue* GetValueAtPath(const std::string& keyPath, const char* delimiters = ":") const;
    /// Stores \p value at the key path, creating nested dictionaries on the way.
    void SetValueAtPath(const std::string& keyPath, const VtValue& value, const char* delimiters = ":");
    void EraseValueAtPath(const std::string& keyPath, const char* delimiters = ":");

    bool operator==(const VtDictionary& o) const { return _map == o._map; }
    bool operator!=(const VtDictionary& o) const { return !(*this == o); }

    friend size_t hash_value(const VtDictionary& d)
    {
        size_t h = d.size();
        for (const auto& [key, value] : d) {
            Vt_HashCombine(h, std::hash<std::string>()(key));
            Vt_HashCombine(h, value.GetHash());
        }
        return h;
    }

private:
    _Map _map;
};

std::ostream& operator<<(std::ostream& out, const VtDictionary& d);

/// The one shared empty dictionary.
const VtDictionary& VtGetEmptyDictionary();

/// Ends the process with the fatal error of a key that is not in a dictionary.
[[noreturn]] void Vt_DictionaryMissingKey(const std::string& key);

/// Whether \p dictionary has \p key holding a T.
template <class T>
bool VtDictionaryIsHolding(const VtDictionary& dictionary, const std::string& key)
{
    const auto it = dictionary.find(key);
    return it != dictionary.end() && it->second.IsHolding<T>();
}

/// The T at \p key; the caller guarantees VtDictionaryIsHolding<T>. A
/// missing key is a fatal error; a value of another type is a coding error
/// and gives a default T.
template <class T>
const T& VtDictionaryGet(const VtDictionary& dictionary, const std::string& key)
{
    const auto it = dictionary.find(key);
    if (it == dictionary.end()) {
        Vt_DictionaryMissingKey(key);
    }
    return it->second.Get<T>();
}

// What "VtDefault = value" gives: the default of VtDictionaryGet.
template <class T>
struct Vt_DefaultHolder {
    explicit Vt_DefaultHolder(const T& t) : val(t) {}
    const T& val;
};

struct Vt_DefaultGenerator {
    template <class T>
    Vt_DefaultHolder<T> operator=(const T& t)
    {
        return Vt_DefaultHolder<T>(t);
    }
};

/// Spells the default of VtDictionaryGet: VtDictionaryGet<bool>(d, "key", VtDefault = false).
extern Vt_DefaultGenerator VtDefault;

/// The T at \p key, or the default when the key is missing or holds
/// another type.
template <class T, class U>
T VtDictionaryGet(const VtDictionary& dictionary, const std::string& key, const Vt_DefaultHolder<U>& def)
{
    const auto it = dictionary.find(key);
    if (it == dictionary.end() || !it->second.IsHolding<T>()) {
        return def.val;
    }
    return it->second.UncheckedGet<T>();
}

/// \p a with the entries of \p b added where \p a lacks them.
VtDictionary VtDictionaryOver(const VtDictionary& strong, const VtDictionary& weak);

PXR_NAMESPACE_CLOSE_SCOPE

#endif
