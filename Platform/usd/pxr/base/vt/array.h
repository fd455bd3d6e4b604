#ifndef PXR_BASE_VT_ARRAY_H
#define PXR_BASE_VT_ARRAY_H

/// \file vt/array.h

#include "pxr/pxr.h"
#include "pxr/base/tf/diagnostic.h"
#include "pxr/base/vt/hash.h"
#include "pxr/base/vt/types.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <ostream>
#include <type_traits>
#include <utility>

PXR_NAMESPACE_OPEN_SCOPE

/// A contiguous array with shared copy-on-write storage.
///
/// Copies share one buffer: copying is O(1) and a pointer taken with cdata()
/// from any copy stays valid for as long as some copy still holds that
/// buffer unchanged. The first non-const access (data(), operator[], begin(),
/// resize(), push_back(), ...) on an array whose buffer is shared detaches
/// it: that array gets its own copy and the others keep the old buffer.
///
/// Thread safety is that of a value: distinct VtArray objects (copies of one
/// another included) may be used from different threads at once; one object
/// may be read concurrently but not written while read.
template <class ELEM>
class VtArray {
public:
    using ElementType = ELEM;
    using value_type = ELEM;
    using size_type = size_t;
    using difference_type = std::ptrdiff_t;
    using reference = ELEM&;
    using const_reference = const ELEM&;
    using pointer = ELEM*;
    using const_pointer = const ELEM*;
    using iterator = ELEM*;
    using const_iterator = const ELEM*;
    using reverse_iterator = std::reverse_iterator<iterator>;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;

    VtArray() noexcept = default;
    /// \p n value-initialised elements.
    explicit VtArray(size_t n) { assign(n, value_type()); }
    /// \p n copies of \p value.
    VtArray(size_t n, const value_type& value) { assign(n, value); }
    VtArray(std::initializer_list<ELEM> values) { assign(values.begin(), values.end()); }
    template <class InputIt, class = typename std::iterator_traits<InputIt>::iterator_category>
    VtArray(InputIt first, InputIt last)
    {
        assign(first, last);
    }

    /// Shares \p other's buffer.
    VtArray(const VtArray& other) noexcept : _size(other._size), _buffer(other._buffer) { _Retain(); }
    VtArray(VtArray&& other) noexcept : _size(other._size), _buffer(other._buffer)
    {
        other._size = 0;
        other._buffer = nullptr;
    }
    VtArray& operator=(const VtArray& other) noexcept
    {
        if (this != &other) {
            VtArray(other).swap(*this);
        }
        return *this;
    }
    VtArray& operator=(VtArray&& other) noexcept
    {
        if (this != &other) {
            VtArray(std::move(other)).swap(*this);
        }
        return *this;
    }
    VtArray& operator=(std::initializer_list<ELEM> values)
    {
        assign(values.begin(), values.end());
        return *this;
    }
    ~VtArray() { _Release(); }

    // -- Read access: never detaches ----------------------------------------

    size_t size() const { return _size; }
    size_t capacity() const { return _buffer ? _buffer->capacity : 0; }
    bool empty() const { return _size == 0; }
    static constexpr size_t max_size() { return size_t(-1) / sizeof(ELEM) / 2; }

    /// The elements; valid while this array's buffer is unchanged.
    const ELEM* cdata() const { return _buffer ? _buffer->Elements() : nullptr; }
    const ELEM* data() const { return cdata(); }
    const_iterator begin() const { return cdata(); }
    const_iterator end() const { return cdata() + _size; }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }
    const ELEM& operator[](size_t i) const { return cdata()[i]; }
    const ELEM& front() const { return cdata()[0]; }
    const ELEM& back() const { return cdata()[_size - 1]; }

    /// True when both arrays share one buffer (and size).
    bool IsIdentical(const VtArray& other) const { return _buffer == other._buffer && _size == other._size; }

    // -- Write access: detaches a shared buffer first -----------------------

    ELEM* data()
    {
        _Detach();
        return _buffer ? _buffer->Elements() : nullptr;
    }
    iterator begin() { return data(); }
    iterator end() { return data() + _size; }
    reverse_iterator rbegin() { return reverse_iterator(end()); }
    reverse_iterator rend() { return reverse_iterator(begin()); }
    ELEM& operator[](size_t i) { return data()[i]; }
    ELEM& front() { return data()[0]; }
    ELEM& back() { return data()[_size - 1]; }

    void reserve(size_t n)
    {
        if (n > capacity()) {
            _Reallocate(n);
        }
    }
    void resize(size_t n) { resize(n, value_type()); }
    void resize(size_t n, const value_type& value)
    {
        if (n == _size) {
            return;
        }
        if (n < _size) {
            if (_IsShared()) {
                _Reallocate(n, n);
            } else {
                std::destroy(_buffer->Elements() + n, _buffer->Elements() + _size);
                _size = n;
            }
            return;
        }
        if (_IsShared() || n > capacity()) {
            _Reallocate(std::max(n, _GrowCapacity()));
        }
        std::uninitialized_fill(_buffer->Elements() + _size, _buffer->Elements() + n, value);
        _size = n;
    }
    void clear()
    {
        if (_IsShared()) {
            _Release();
            _buffer = nullptr;
        } else if (_buffer) {
            std::destroy(_buffer->Elements(), _buffer->Elements() + _size);
        }
        _size = 0;
    }
    void push_back(const ELEM& e) { emplace_back(e); }
    void push_back(ELEM&& e) { emplace_back(std::move(e)); }
    template <class... Args>
    void emplace_back(Args&&... args)
    {
        if (_IsShared() || _size == capacity()) {
            // Build the element first: args may refer into this array.
            ELEM e(std::forward<Args>(args)...);
            _Reallocate(_GrowCapacity());
            ::new (static_cast<void*>(_buffer->Elements() + _size)) ELEM(std::move(e));
        } else {
            ::new (static_cast<void*>(_buffer->Elements() + _size)) ELEM(std::forward<Args>(args)...);
        }
        ++_size;
    }
    void pop_back()
    {
        _Detach();
        std::destroy_at(_buffer->Elements() + _size - 1);
        --_size;
    }

    void assign(size_t n, const value_type& value)
    {
        VtArray fresh;
        if (n) {
            fresh._Allocate(n);
            std::uninitialized_fill_n(fresh._buffer->Elements(), n, value);
            fresh._size = n;
        }
        swap(fresh);
    }
    template <class InputIt, class = typename std::iterator_traits<InputIt>::iterator_category>
    void assign(InputIt first, InputIt last)
    {
        VtArray fresh;
        if constexpr (std::is_base_of_v<std::forward_iterator_tag,
                                        typename std::iterator_traits<InputIt>::iterator_category>) {
            // No elements, no buffer.
            if (const size_t n = static_cast<size_t>(std::distance(first, last))) {
                fresh._Allocate(n);
                std::uninitialized_copy(first, last, fresh._buffer->Elements());
                fresh._size = n;
            }
        } else {
            for (; first != last; ++first) {
                fresh.push_back(*first);
            }
        }
        swap(fresh);
    }
    void assign(std::initializer_list<ELEM> values) { assign(values.begin(), values.end()); }

    /// Removes [first, last) and returns an iterator to the element after them.
    iterator erase(const_iterator first, const_iterator last)
    {
        const size_t from = static_cast<size_t>(first - cdata());
        const size_t to = static_cast<size_t>(last - cdata());
        ELEM* e = data();
        std::move(e + to, e + _size, e + from);
        std::destroy(e + _size - (to - from), e + _size);
        _size -= to - from;
        return e + from;
    }
    iterator erase(const_iterator pos) { return erase(pos, pos + 1); }

    void swap(VtArray& other) noexcept
    {
        std::swap(_size, other._size);
        std::swap(_buffer, other._buffer);
    }

    /// Equal when identical or of equal size and elements.
    bool operator==(const VtArray& other) const
    {
        return IsIdentical(other) || (_size == other._size && std::equal(begin(), end(), other.begin()));
    }
    bool operator!=(const VtArray& other) const { return !(*this == other); }

private:
    // The shared buffer: a reference count, the capacity, then the elements.
    struct _Buffer {
        std::atomic<size_t> refCount{1};
        size_t capacity = 0;

        ELEM* Elements() { return reinterpret_cast<ELEM*>(reinterpret_cast<char*>(this) + _ElementsOffset()); }
        static constexpr size_t _ElementsOffset()
        {
            return (sizeof(_Buffer) + alignof(ELEM) - 1) / alignof(ELEM) * alignof(ELEM);
        }
    };
    static constexpr std::align_val_t _Alignment()
    {
        return std::align_val_t(std::max(alignof(_Buffer), alignof(ELEM)));
    }

    bool _IsShared() const { return _buffer && _buffer->refCount.load(std::memory_order_acquire) > 1; }
    size_t _GrowCapacity() const { return std::max<size_t>(8, capacity() * 2); }

    void _Retain()
    {
        if (_buffer) {
            _buffer->refCount.fetch_add(1, std::memory_order_relaxed);
        }
    }
    void _Release()
    {
        if (_buffer && _buffer->refCount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            std::destroy(_buffer->Elements(), _buffer->Elements() + _size);
            _buffer->~_Buffer();
            ::operator delete(static_cast<void*>(_buffer), _Alignment());
        }
    }
    // A fresh, unshared, empty buffer of \p capacity elements (none for 0).
    void _Allocate(size_t capacity)
    {
        _Release();
        _buffer = nullptr;
        _size = 0;
        if (capacity) {
            void* raw = ::operator new(_Buffer::_ElementsOffset() + capacity * sizeof(ELEM), _Alignment());
            _buffer = ::new (raw) _Buffer;
            _buffer->capacity = capacity;
        }
    }
    // Moves to a new buffer of \p capacity keeping the first \p keep elements
    // (all by default): copied when the old buffer is shared, moved otherwise.
    void _Reallocate(size_t capacity, size_t keep = size_t(-1))
    {
        keep = std::min(keep, _size);
        VtArray fresh;
        fresh._Allocate(std::max(capacity, keep));
        if (keep) {
            if (_IsShared()) {
                std::uninitialized_copy_n(_buffer->Elements(), keep, fresh._buffer->Elements());
            } else {
                std::uninitialized_move_n(_buffer->Elements(), keep, fresh._buffer->Elements());
            }
        }
        fresh._size = keep;
        swap(fresh);
    }
    void _Detach()
    {
        if (_IsShared()) {
            _Reallocate(_size);
        }
    }

    size_t _size = 0;
    _Buffer* _buffer = nullptr;
};

template <class T>
inline void swap(VtArray<T>& a, VtArray<T>& b) noexcept
{
    a.swap(b);
}

/// Prints "[a, b, ...]".
template <class T>
std::ostream& operator<<(std::ostream& out, const VtArray<T>& array)
{
    out << '[';
    for (size_t i = 0; i < array.size(); ++i) {
        out << (i ? ", " : "") << array[i];
    }
    return out << ']';
}

/// Hash of the size and every element (for hashable element types).
template <class T, std::enable_if_t<VtIsHashable<T>(), int> = 0>
size_t hash_value(const VtArray<T>& array)
{
    size_t h = array.size();
    for (const T& e : array) {
        Vt_HashCombine(h, VtHashValue(e));
    }
    return h;
}

/// Detects VtArray instantiations.
template <class T> struct VtIsArray : public std::false_type {};
template <class T> struct VtIsArray<VtArray<T>> : public std::true_type {};

PXR_NAMESPACE_CLOSE_SCOPE

#endif
