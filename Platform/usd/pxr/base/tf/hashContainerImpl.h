#ifndef PXR_BASE_TF_HASH_CONTAINER_IMPL_H
#define PXR_BASE_TF_HASH_CONTAINER_IMPL_H

/// \file tf/hashContainerImpl.h
/// The one implementation behind TfHashMap and TfHashSet: a standard hash
/// container held privately, exposing only what USD's wrappers offer on every
/// platform. No emplace, try_emplace, insert_or_assign, at or initializer
/// list; erasing by iterator returns nothing; copies only (moving copies);
/// no conversion to the standard container. With g++ on Linux USD's default
/// hash is the GNU extension's, which hashes integers and C strings only, so
/// other keys must name their hash; Tf_HashContainerDefaultHash gives the
/// same default here.

#include "pxr/pxr.h"

#include <functional>
#include <utility>

#if defined(__linux__) && defined(__GNUC__) && !defined(__clang__)
#include <backward/hash_fun.h>
#endif

PXR_NAMESPACE_OPEN_SCOPE

#if defined(__linux__) && defined(__GNUC__) && !defined(__clang__)
template <class Key>
using Tf_HashContainerDefaultHash = __gnu_cxx::hash<Key>;
#else
template <class Key>
using Tf_HashContainerDefaultHash = std::hash<Key>;
#endif

/// \p Base is the standard container, \p Derived the wrapper deriving from this.
template <class Base, class Derived>
class Tf_HashContainerImpl : private Base
{
public:
    using typename Base::allocator_type;
    using typename Base::const_iterator;
    using typename Base::const_pointer;
    using typename Base::const_reference;
    using typename Base::difference_type;
    using typename Base::hasher;
    using typename Base::iterator;
    using typename Base::key_equal;
    using typename Base::key_type;
    using typename Base::pointer;
    using typename Base::reference;
    using typename Base::size_type;
    using typename Base::value_type;

    Tf_HashContainerImpl() : Base() {}
    explicit Tf_HashContainerImpl(size_type n, const hasher& hf = hasher(), const key_equal& eql = key_equal(),
                                  const allocator_type& alloc = allocator_type())
        : Base(n, hf, eql, alloc)
    {
    }
    explicit Tf_HashContainerImpl(const allocator_type& alloc) : Base(alloc) {}
    template <class InputIterator>
    Tf_HashContainerImpl(InputIterator first, InputIterator last, size_type n = 0, const hasher& hf = hasher(),
                         const key_equal& eql = key_equal(), const allocator_type& alloc = allocator_type())
        : Base(first, last, n, hf, eql, alloc)
    {
    }
    Tf_HashContainerImpl(const Tf_HashContainerImpl& other) : Base(other) {}
    Tf_HashContainerImpl& operator=(const Tf_HashContainerImpl& rhs)
    {
        Base::operator=(rhs);
        return *this;
    }

    using Base::begin;
    using Base::bucket_count;
    using Base::bucket_size;
    using Base::cbegin;
    using Base::cend;
    using Base::clear;
    using Base::count;
    using Base::empty;
    using Base::end;
    using Base::equal_range;
    using Base::find;
    using Base::get_allocator;
    using Base::hash_function;
    using Base::key_eq;
    using Base::load_factor;
    using Base::max_bucket_count;
    using Base::max_size;
    using Base::rehash;
    using Base::reserve;
    using Base::size;

    size_type erase(const key_type& key) { return Base::erase(key); }
    void erase(const_iterator position) { Base::erase(position); }
    void erase(const_iterator first, const_iterator last) { Base::erase(first, last); }
    std::pair<iterator, bool> insert(const value_type& v) { return Base::insert(v); }
    iterator insert(const_iterator hint, const value_type& v) { return Base::insert(hint, v); }
    template <class InputIterator>
    void insert(InputIterator first, InputIterator last)
    {
        Base::insert(first, last);
    }
    float max_load_factor() const { return Base::max_load_factor(); }
    void swap(Derived& other) { Base::swap(other); }

    friend bool operator==(const Derived& lhs, const Derived& rhs)
    {
        return static_cast<const Base&>(lhs) == static_cast<const Base&>(rhs);
    }
    friend bool operator!=(const Derived& lhs, const Derived& rhs) { return !(lhs == rhs); }
    friend void swap(Derived& lhs, Derived& rhs) { lhs.swap(rhs); }

protected:
    Base& _Container() { return *this; }
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_BASE_TF_HASH_CONTAINER_IMPL_H
