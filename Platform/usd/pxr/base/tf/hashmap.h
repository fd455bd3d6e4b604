/*
 * Puts a subscript operator on top of the shared hash container, with std::unordered_map as the
 * private storage. Construction, lookup, insertion and erasure come from the base unchanged.
 */
#ifndef PXR_BASE_TF_HASHMAP_H
#define PXR_BASE_TF_HASHMAP_H

/// \file tf/hashmap.h
/// USD's hash map wrapper; see tf/hashContainerImpl.h for what it offers.

#include "pxr/pxr.h"
#include "pxr/base/tf/hashContainerImpl.h"

#include <memory>
#include <unordered_map>

PXR_NAMESPACE_OPEN_SCOPE

template <class Key, class Mapped, class HashFn = Tf_HashContainerDefaultHash<Key>,
          class EqualKey = std::equal_to<Key>, class Alloc = std::allocator<std::pair<const Key, Mapped>>>
class TfHashMap
    : public Tf_HashContainerImpl<std::unordered_map<Key, Mapped, HashFn, EqualKey, Alloc>,
                                  TfHashMap<Key, Mapped, HashFn, EqualKey, Alloc>>
{
    using _Impl = Tf_HashContainerImpl<std::unordered_map<Key, Mapped, HashFn, EqualKey, Alloc>, TfHashMap>;

public:
    using mapped_type = Mapped;
    using _Impl::_Impl;
    TfHashMap() = default;

    // A missing key is inserted with a value-initialised Mapped, so reading through this can grow
    // the map and needs a non-const one; find does neither.
    mapped_type& operator[](const typename _Impl::key_type& k) { return this->_Container()[k]; }
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_BASE_TF_HASHMAP_H
