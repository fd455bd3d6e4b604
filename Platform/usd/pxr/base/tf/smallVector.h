/*
 * Elements live either in the inline buffer _local or in one heap block, and _heap alone says
 * which: null means inline, and _capacity is then N. Element access goes through data(), which
 * makes that choice, so the other methods read the same for both. emplace_back and resize call for
 * more room through _Grow; insertion appends first and then rotates the new elements into place.
 * Slots from _size up to _capacity are raw memory, so elements are made there by placement new and
 * destroyed by hand.
 */
#ifndef PXR_BASE_TF_SMALL_VECTOR_H
#define PXR_BASE_TF_SMALL_VECTOR_H

#include "pxr/pxr.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

PXR_NAMESPACE_OPEN_SCOPE

/// A vector that keeps up to N elements inside itself and moves them to the
/// heap only when it grows beyond that. Iterators and references are
/// invalidated by any operation that changes the capacity.
template <typename T, uint32_t N>
class TfSmallVector
{
public:
    using value_type = T;
    using reference = T &;
    using const_reference = const T &;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using iterator = T *;
    using const_iterator = const T *;
    using reverse_iterator = std::reverse_iterator<iterator>;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;

    /// Tag for constructors that default-initialise (not value-initialise).
    enum DefaultInitTag { DefaultInit };

    TfSmallVector() = default;

    explicit TfSmallVector(size_type n) { resize(n); }
    TfSmallVector(size_type n, const value_type &v) { resize(n, v); }
    // Leaves elements as default construction does: an int is indeterminate and must be written
    // before it is read, whereas TfSmallVector(n) gives zeros.
    TfSmallVector(size_type n, DefaultInitTag)
    {
        reserve(n);
        for (size_type i = 0; i < n; ++i) {
            new (data() + i) value_type;
        }
        _size = n;
    }

    // The second template parameter removes this overload for types that are not iterators.
    // Without it, TfSmallVector<int, 4>(3, 7) would match here with It = int instead of making
    // three sevens.
    template <typename It, typename = typename std::iterator_traits<It>::iterator_category>
    TfSmallVector(It first, It last)
    {
        assign(first, last);
    }

    TfSmallVector(std::initializer_list<T> values)
    {
        assign(values.begin(), values.end());
    }

    TfSmallVector(const TfSmallVector &rhs)
    {
        // One reservation up front spares assign from growing step by step. It follows the size of
        // rhs, not its capacity, so a heap vector that has shrunk to N elements or fewer is copied
        // into the inline buffer.
        reserve(rhs.size());
        assign(rhs.begin(), rhs.end());
    }

    TfSmallVector(TfSmallVector &&rhs) noexcept(
        std::is_nothrow_move_constructible<T>::value)
    {
        _TakeFrom(rhs);
    }

    ~TfSmallVector()
    {
        clear();
        _FreeHeap();
    }

    TfSmallVector &operator=(const TfSmallVector &rhs)
    {
        // assign clears this vector first, so on self-assignment the source would be destroyed
        // before it was copied.
        if (this != &rhs) {
            assign(rhs.begin(), rhs.end());
        }
        return *this;
    }

    TfSmallVector &operator=(TfSmallVector &&rhs) noexcept(
        std::is_nothrow_move_constructible<T>::value)
    {
        if (this != &rhs) {
            // _TakeFrom overwrites _heap and the element slots without looking at them, so the old
            // elements and the old block must go first. _FreeHeap also brings _capacity back to N,
            // which the inline case relies on.
            clear();
            _FreeHeap();
            _TakeFrom(rhs);
        }
        return *this;
    }

    TfSmallVector &operator=(std::initializer_list<T> values)
    {
        assign(values.begin(), values.end());
        return *this;
    }

    void swap(TfSmallVector &rhs)
    {
        // Heap blocks change hands by pointer, but inline elements are moved one by one, so
        // references to those do not follow their element into the other vector.
        TfSmallVector tmp(std::move(rhs));
        rhs = std::move(*this);
        *this = std::move(tmp);
    }

    template <typename It, typename = typename std::iterator_traits<It>::iterator_category>
    void assign(It first, It last)
    {
        clear();
        for (; first != last; ++first) {
            push_back(*first);
        }
    }

    void assign(std::initializer_list<T> values) { assign(values.begin(), values.end()); }

    template <typename... Args>
    void emplace_back(Args &&...args)
    {
        if (_size == _capacity) {
            // args may refer to an element of this vector: build first.
            value_type tmp(std::forward<Args>(args)...);
            _Grow(_NextCapacity(_size + 1));
            new (data() + _size) value_type(std::move(tmp));
        } else {
            new (data() + _size) value_type(std::forward<Args>(args)...);
        }
        ++_size;
    }

    void push_back(const value_type &v) { emplace_back(v); }
    void push_back(value_type &&v) { emplace_back(std::move(v)); }

    // The vector must not be empty: _size is unsigned and is decremented before it is used as the
    // index of the last element.
    void pop_back()
    {
        data()[--_size].~value_type();
    }

    iterator insert(const_iterator pos, const value_type &v) { return _InsertOne(pos, v); }
    iterator insert(const_iterator pos, value_type &&v) { return _InsertOne(pos, std::move(v)); }

    template <typename It, typename = typename std::iterator_traits<It>::iterator_category>
    void insert(iterator pos, It first, It last)
    {
        // Kept as an index because push_back may reallocate and leave pos dangling.
        const size_type index = size_type(pos - begin());
        const size_type oldSize = _size;
        for (; first != last; ++first) {
            push_back(*first);
        }
        // Brings the appended tail to the insertion point and keeps both orders: inserting x, y at
        // index 1 of a, b, c gives a, b, c, x, y and then a, x, y, b, c.
        std::rotate(begin() + index, begin() + oldSize, end());
    }
    void insert(iterator pos, std::initializer_list<T> values) { insert(pos, values.begin(), values.end()); }

    iterator erase(const_iterator pos) { return erase(pos, pos + 1); }

    iterator erase(const_iterator first, const_iterator last)
    {
        iterator f = begin() + (first - begin());
        iterator l = begin() + (last - begin());
        // Closes the gap by move assignment, then destroys the leftover slots at the end. Erasing
        // indices 1 and 2 of a, b, c, d, e moves d and e to slots 1 and 2, destroys slots 3 and 4,
        // and returns the position of d.
        iterator newEnd = std::move(l, end(), f);
        const size_type removed = size_type(end() - newEnd);
        for (iterator it = newEnd; it != end(); ++it) {
            it->~value_type();
        }
        _size -= removed;
        return f;
    }

    void resize(size_type n, const value_type &v = value_type())
    {
        if (n < _size) {
            erase(begin() + n, end());
            return;
        }
        if (n > _capacity) {
            // v may be an element of this vector: copy it before moving.
            const value_type copy(v);
            reserve(n);
            for (size_type i = _size; i < n; ++i) {
                new (data() + i) value_type(copy);
            }
        } else {
            // Nothing is relocated here, so v can be read directly even when it is an element of
            // this vector.
            for (size_type i = _size; i < n; ++i) {
                new (data() + i) value_type(v);
            }
        }
        _size = n;
    }

    // May give more than n, since _Grow at least doubles: with N = 4, reserve(5) on an inline
    // vector yields a capacity of 8.
    void reserve(size_type n)
    {
        if (n > _capacity) {
            _Grow(n);
        }
    }

    // Keeps the storage, so a vector on the heap stays there and can be refilled without a new
    // allocation.
    void clear()
    {
        for (size_type i = 0; i < _size; ++i) {
            data()[i].~value_type();
        }
        _size = 0;
    }

    size_type size() const { return _size; }
    static constexpr size_type max_size() { return UINT32_MAX; }
    bool empty() const { return _size == 0; }
    size_type capacity() const { return _capacity; }
    static constexpr size_type internal_capacity() { return N; }

    iterator begin() { return data(); }
    const_iterator begin() const { return data(); }
    const_iterator cbegin() const { return data(); }
    iterator end() { return data() + _size; }
    const_iterator end() const { return data() + _size; }
    const_iterator cend() const { return data() + _size; }
    reverse_iterator rbegin() { return reverse_iterator(end()); }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator crbegin() const { return rbegin(); }
    reverse_iterator rend() { return reverse_iterator(begin()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }
    const_reverse_iterator crend() const { return rend(); }

    reference front() { return data()[0]; }
    const_reference front() const { return data()[0]; }
    reference back() { return data()[_size - 1]; }
    const_reference back() const { return data()[_size - 1]; }
    reference operator[](size_type i) { return data()[i]; }
    const_reference operator[](size_type i) const { return data()[i]; }

    value_type *data()
    {
        // launder is needed because the elements were created by placement new inside an array of
        // unsigned char.
        return _heap ? _heap : std::launder(reinterpret_cast<T *>(_local));
    }
    const value_type *data() const
    {
        return _heap ? _heap
                     : std::launder(reinterpret_cast<const T *>(_local));
    }

    bool operator==(const TfSmallVector &rhs) const
    {
        // The sizes are compared first because std::equal takes no end for rhs and would read past
        // it if rhs were shorter.
        return _size == rhs._size && std::equal(begin(), end(), rhs.begin());
    }
    bool operator!=(const TfSmallVector &rhs) const { return !(*this == rhs); }

private:
    template <typename V>
    iterator _InsertOne(const_iterator pos, V &&v)
    {
        const size_type index = size_type(pos - begin());
        emplace_back(std::forward<V>(v));
        // The new element is last at this point; the rotation moves it to index and shifts the
        // others up by one. At the end position it changes nothing.
        std::rotate(begin() + index, end() - 1, end());
        return begin() + index;
    }

    static size_type _NextCapacity(size_type needed)
    {
        // The first heap block holds at least twice N, or 2 elements when N is 0. Later growth is
        // governed by the doubling in _Grow.
        return std::max<size_type>(needed, 2 * std::max<size_type>(N, 1));
    }

    // Moves the elements into new heap storage of capacity n.
    void _Grow(size_type n)
    {
        n = std::max(n, size_type(2 * _capacity));
        T *fresh = static_cast<T *>(::operator new(sizeof(T) * n, std::align_val_t(alignof(T))));
        std::uninitialized_move(begin(), end(), fresh);
        // Moved-from elements are still live objects and need their destructors run before the old
        // block is released.
        for (size_type i = 0; i < _size; ++i) {
            data()[i].~value_type();
        }
        // Must come before the two assignments below, as it resets _heap and _capacity.
        _FreeHeap();
        _heap = fresh;
        _capacity = n;
    }

    // Releases memory only; the caller has already destroyed the elements or moved them out.
    void _FreeHeap()
    {
        if (_heap) {
            ::operator delete(_heap, std::align_val_t(alignof(T)));
            _heap = nullptr;
            _capacity = N;
        }
    }

    // Takes rhs's elements; rhs ends empty with its local storage.
    void _TakeFrom(TfSmallVector &rhs)
    {
        // Expects this vector to be empty and inline. A heap block is taken over as it is, so its
        // elements are not touched and references to them stay valid.
        if (rhs._heap) {
            _heap = rhs._heap;
            _capacity = rhs._capacity;
            _size = rhs._size;
            rhs._heap = nullptr;
            rhs._capacity = N;
            rhs._size = 0;
            return;
        }
        // Both vectors share the same N, so inline elements of rhs fit here. The size is copied
        // before rhs.clear() zeroes it.
        std::uninitialized_move(rhs.begin(), rhs.end(), data());
        _size = rhs._size;
        rhs.clear();
    }

    // One byte when N is 0, as an array may not have zero length; _capacity is then 0, so that
    // byte never holds an element.
    alignas(T) unsigned char _local[N > 0 ? N * sizeof(T) : 1];
    T *_heap = nullptr;
    size_type _size = 0;
    size_type _capacity = N;
};

template <typename T, uint32_t N>
void swap(TfSmallVector<T, N> &a, TfSmallVector<T, N> &b)
{
    a.swap(b);
}

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_BASE_TF_SMALL_VECTOR_H
