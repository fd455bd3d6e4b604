/*
 * Gives the shared hash container std::unordered_set as its private storage and adds no operation
 * of its own. Passing TfHashSet as Derived makes swap and the comparisons take whole sets.
 */
#ifndef PXR_BASE_TF_HASHSET_H
#define PXR_BASE_TF_HASHSET_H

/// \file tf/hashset.h
/// USD's hash set wrapper; see tf/hashContainerImpl.h for what it offers.

#include "pxr/pxr.h"
#include "pxr/base/tf/hashContainerImpl.h"

#include <memory>
#include <unordered_set>

PXR_NAMESPACE_OPEN_SCOPE

template <class Key, class HashFn = Tf_HashContainerDefaultHash<Key>, class EqualKey = std::equal_to<Key>,
          class Alloc = std::allocator<Key>>
class TfHashSet
    : public Tf_HashContainerImpl<std::unordered_set<Key, HashFn, EqualKey, Alloc>,
                                  TfHashSet<Key, HashFn, EqualKey, Alloc>>
{
    using _Impl = Tf_HashContainerImpl<std::unordered_set<Key, HashFn, EqualKey, Alloc>, TfHashSet>;

public:
    using _Impl::_Impl;
    // Inheriting constructors leaves out the base's default one.
    TfHashSet() = default;
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_BASE_TF_HASHSET_H
