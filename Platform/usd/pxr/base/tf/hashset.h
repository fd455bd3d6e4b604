#ifndef PXR_BASE_TF_HASHSET_H
#define PXR_BASE_TF_HASHSET_H

#include "pxr/pxr.h"
#include "pxr/base/tf/hash.h"

#include <unordered_set>

PXR_NAMESPACE_OPEN_SCOPE

/// A hash set with USD's default hash.
template <class Key, class HashFn = TfHash, class EqualKey = std::equal_to<Key>,
          class Alloc = std::allocator<Key>>
class TfHashSet : public std::unordered_set<Key, HashFn, EqualKey, Alloc>
{
    using _Base = std::unordered_set<Key, HashFn, EqualKey, Alloc>;

public:
    using _Base::_Base;
    TfHashSet() = default;
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_BASE_TF_HASHSET_H
