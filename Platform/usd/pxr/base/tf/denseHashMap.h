#ifndef PXR_BASE_TF_DENSE_HASH_MAP_H
#define PXR_BASE_TF_DENSE_HASH_MAP_H

#include "pxr/pxr.h"
#include "pxr/base/tf/hash.h"

#include <unordered_map>

PXR_NAMESPACE_OPEN_SCOPE

/// A hash map for small key sets (render settings, for example). Same
/// interface as std::unordered_map; iteration order is unspecified.
template <class Key, class Data, class HashFn = TfHash,
          class EqualKey = std::equal_to<Key>, unsigned Threshold = 128>
class TfDenseHashMap : public std::unordered_map<Key, Data, HashFn, EqualKey>
{
    using _Base = std::unordered_map<Key, Data, HashFn, EqualKey>;

public:
    using _Base::_Base;
    TfDenseHashMap() = default;

    /// Releases spare capacity.
    void shrink_to_fit() { this->rehash(0); }
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_BASE_TF_DENSE_HASH_MAP_H
