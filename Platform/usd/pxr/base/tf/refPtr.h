/*
 * Shares objects whose count lives inside them, in TfRefBase, so a TfRefPtr is just one address.
 * Copies and the raw-pointer constructor add a reference through _AddRef, while moves and the
 * _Adopt constructor take over one already counted. Destruction and Reset give it back through
 * _RemoveRef, which deletes the object at zero.
 */
#ifndef PXR_BASE_TF_REF_PTR_H
#define PXR_BASE_TF_REF_PTR_H

#include "pxr/pxr.h"
#include "pxr/base/tf/nullPtr.h"
#include "pxr/base/tf/refBase.h"

#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

PXR_NAMESPACE_OPEN_SCOPE

/// A shared, intrusively counted pointer to a TfRefBase-derived object.
/// Copies share the object; the last one to go deletes it.
template <class T>
class TfRefPtr
{
public:
    using DataType = T;

    TfRefPtr() noexcept = default;
    TfRefPtr(TfNullPtrType) noexcept {}
    TfRefPtr(std::nullptr_t) noexcept {}

    /// Holds \p ptr, adding a reference; use TfCreateRefPtr for a new object.
    template <class U, typename = std::enable_if_t<std::is_convertible<U *, T *>::value>>
    explicit TfRefPtr(U *ptr) : _ptr(ptr)
    {
        // A new object would go from 1 to 2 here and never get back to zero, so wrap only objects
        // that already have a holder.
        _AddRef();
    }

    TfRefPtr(const TfRefPtr &rhs) : _ptr(rhs._ptr) { _AddRef(); }
    // The reference moves with the address; without nulling rhs, its destructor would drop it a
    // second time.
    TfRefPtr(TfRefPtr &&rhs) noexcept : _ptr(rhs._ptr) { rhs._ptr = nullptr; }

    template <class U, typename = std::enable_if_t<std::is_convertible<U *, T *>::value>>
    TfRefPtr(const TfRefPtr<U> &rhs) : _ptr(rhs._ptr)
    {
        _AddRef();
    }
    template <class U, typename = std::enable_if_t<std::is_convertible<U *, T *>::value>>
    TfRefPtr(TfRefPtr<U> &&rhs) noexcept : _ptr(rhs._ptr)
    {
        rhs._ptr = nullptr;
    }

    ~TfRefPtr() { _RemoveRef(_ptr); }

    // The by-value parameter already owns its reference, so self-assignment works, and the old
    // object is released when rhs is destroyed.
    TfRefPtr &operator=(TfRefPtr rhs) noexcept
    {
        swap(rhs);
        return *this;
    }
    TfRefPtr &operator=(TfNullPtrType)
    {
        Reset();
        return *this;
    }

    void Reset()
    {
        // Cleared before the release, since the object's destructor may run code that reaches this
        // pointer again.
        T *old = _ptr;
        _ptr = nullptr;
        _RemoveRef(old);
    }

    void swap(TfRefPtr &rhs) noexcept { std::swap(_ptr, rhs._ptr); }

    T *operator->() const { return _ptr; }
    T &operator*() const { return *_ptr; }
    explicit operator bool() const { return _ptr != nullptr; }
    bool operator!() const { return _ptr == nullptr; }

    template <class U>
    bool operator==(const TfRefPtr<U> &rhs) const { return _ptr == rhs._ptr; }
    template <class U>
    bool operator!=(const TfRefPtr<U> &rhs) const { return _ptr != rhs._ptr; }
    template <class U>
    bool operator<(const TfRefPtr<U> &rhs) const
    {
        // std::less orders unrelated addresses consistently, which the built-in operator does not
        // promise.
        return std::less<const void *>()(_ptr, rhs._ptr);
    }
    bool operator==(std::nullptr_t) const { return _ptr == nullptr; }
    bool operator!=(std::nullptr_t) const { return _ptr != nullptr; }

    /// The address of the held object, or null.
    const void *GetUniqueIdentifier() const { return _ptr; }

private:
    void _AddRef() const
    {
        if (_ptr) {
            static_cast<const TfRefBase *>(_ptr)->_AddRef();
        }
    }
    static void _RemoveRef(T *ptr)
    {
        // Deletes through T because TfRefBase's destructor is protected; it is virtual, so the
        // most derived object is destroyed.
        if (ptr && static_cast<const TfRefBase *>(ptr)->_RemoveRef()) {
            delete ptr;
        }
    }

    // Adopts the reference a new object starts with.
    struct _Adopt {
    };
    TfRefPtr(T *ptr, _Adopt) noexcept : _ptr(ptr) {}

    T *_ptr = nullptr;

    // Lets the converting constructors reach _ptr in a TfRefPtr of another type.
    template <class U> friend class TfRefPtr;
    template <class U> friend TfRefPtr<U> TfCreateRefPtr(U *ptr);
    template <class U> friend U *get_pointer(const TfRefPtr<U> &p);
};

/// The first TfRefPtr of a newly created object: `TfCreateRefPtr(new T)`.
template <class T>
TfRefPtr<T> TfCreateRefPtr(T *ptr)
{
    return TfRefPtr<T>(ptr, typename TfRefPtr<T>::_Adopt());
}

template <class T>
T *get_pointer(const TfRefPtr<T> &p)
{
    // Adds no reference, so the result is valid only while some TfRefPtr holds the object.
    return p._ptr;
}

template <class T, class U>
TfRefPtr<T> TfStatic_cast(const TfRefPtr<U> &p)
{
    return TfRefPtr<T>(static_cast<T *>(get_pointer(p)));
}

template <class T, class U>
TfRefPtr<T> TfDynamic_cast(const TfRefPtr<U> &p)
{
    // A failed cast gives null, which _AddRef skips, so the result is empty; on success both
    // pointers share one count.
    return TfRefPtr<T>(dynamic_cast<T *>(get_pointer(p)));
}

template <class T>
void swap(TfRefPtr<T> &a, TfRefPtr<T> &b) noexcept
{
    a.swap(b);
}

template <class HashState, class T>
void TfHashAppend(HashState &h, const TfRefPtr<T> &p)
{
    // Hashes the address, in keeping with operator==, not the object's contents.
    h.Append(p.GetUniqueIdentifier());
}

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_BASE_TF_REF_PTR_H
