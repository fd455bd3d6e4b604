#ifndef PXR_BASE_TF_HASHMAP_H
#define PXR_BASE_TF_HASHMAP_H

#include "pxr/pxr.h"
#include "pxr/base/tf/hash.h"

#include <unordered_map>

PXR_NAMESPACE_OPEN_SCOPE

/// A hash map with USD's default hash.
template <class Key, class Mapped, class HashFn = TfHash,
          class EqualKey = std::equal_to<Key>,
          class Alloc = std::allocator<std::pair<const Key, Mapped>>>
class TfHashMap : public std::unordered_map<Key, Mapped, HashFn, EqualKey, Alloc>
{
    using _Base = std::unordered_map<Key, Mapped, HashFn, EqualKey, Alloc>;

public:
    using _Base::_Base;
    TfHashMap() = default;
};

/// The multimap form of TfHashMap.
template <class Key, class Mapped, class HashFn = TfHash,
          class EqualKey = std::equal_to<Key>,
          class Alloc = std::allocator<std::pair<const Key, Mapped>>>
class TfHashMultiMap
    : public std::unordered_multimap<Key, Mapped, HashFn, EqualKey, Alloc>
{
    using _Base = std::unordered_multimap<Key, Mapped, HashFn, EqualKey, Alloc>;

public:
    using _Base::_Base;
    TfHashMultiMap() = default;
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_BASE_TF_HASHMAP_H
