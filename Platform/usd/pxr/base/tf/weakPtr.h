#ifndef PXR_BASE_TF_WEAK_PTR_H
#define PXR_BASE_TF_WEAK_PTR_H

#include "pxr/pxr.h"
#include "pxr/base/tf/nullPtr.h"
#include "pxr/base/tf/refPtr.h"
#include "pxr/base/tf/weakBase.h"

#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

PXR_NAMESPACE_OPEN_SCOPE

/// A pointer to a TfWeakBase-derived object that knows when the object has
/// been destroyed: it then tests false and gives null. It does not keep the
/// object alive. Copying weak pointers to a living object is thread-safe;
/// testing one while another thread destroys its object is not.
template <class T>
class TfWeakPtr
{
public:
    using DataType = T;

    TfWeakPtr() noexcept = default;
    TfWeakPtr(TfNullPtrType) noexcept {}
    TfWeakPtr(std::nullptr_t) noexcept {}

    template <class U, typename = std::enable_if_t<std::is_convertible<U *, T *>::value>>
    TfWeakPtr(U *ptr) : _ptr(ptr)
    {
        _Attach();
    }

    template <class U, typename = std::enable_if_t<std::is_convertible<U *, T *>::value>>
    TfWeakPtr(const TfRefPtr<U> &p) : _ptr(get_pointer(p))
    {
        _Attach();
    }

    TfWeakPtr(const TfWeakPtr &rhs) : _ptr(rhs._ptr), _remnant(rhs._remnant)
    {
        if (_remnant) {
            _remnant->AddRef();
        }
    }
    TfWeakPtr(TfWeakPtr &&rhs) noexcept : _ptr(rhs._ptr), _remnant(rhs._remnant)
    {
        rhs._ptr = nullptr;
        rhs._remnant = nullptr;
    }

    template <class U, typename = std::enable_if_t<std::is_convertible<U *, T *>::value>>
    TfWeakPtr(const TfWeakPtr<U> &rhs) : _ptr(rhs._ptr), _remnant(rhs._remnant)
    {
        if (_remnant) {
            _remnant->AddRef();
        }
    }

    ~TfWeakPtr()
    {
        if (_remnant) {
            _remnant->RemoveRef();
        }
    }

    TfWeakPtr &operator=(TfWeakPtr rhs) noexcept
    {
        swap(rhs);
        return *this;
    }

    void swap(TfWeakPtr &rhs) noexcept
    {
        std::swap(_ptr, rhs._ptr);
        std::swap(_remnant, rhs._remnant);
    }

    /// True when this pointed to an object that has since been destroyed.
    bool IsExpired() const { return _remnant && _remnant->IsExpired(); }
    /// True when this points to a living object.
    bool IsValid() const { return _ptr && !IsExpired(); }

    /// The object, or null when there is none or it has been destroyed.
    T *operator->() const { return IsValid() ? _ptr : nullptr; }
    T &operator*() const { return *operator->(); }
    explicit operator bool() const { return IsValid(); }
    bool operator!() const { return !IsValid(); }

    /// The object's identifier (stays distinct from every other living
    /// object's), or null for a null pointer.
    const void *GetUniqueIdentifier() const { return _remnant; }

    template <class U>
    bool operator==(const TfWeakPtr<U> &rhs) const
    {
        return GetUniqueIdentifier() == rhs.GetUniqueIdentifier();
    }
    template <class U>
    bool operator!=(const TfWeakPtr<U> &rhs) const { return !(*this == rhs); }
    template <class U>
    bool operator<(const TfWeakPtr<U> &rhs) const
    {
        return std::less<const void *>()(GetUniqueIdentifier(),
                                         rhs.GetUniqueIdentifier());
    }
    bool operator==(std::nullptr_t) const { return !IsValid(); }
    bool operator!=(std::nullptr_t) const { return IsValid(); }

private:
    void _Attach()
    {
        if (_ptr) {
            _remnant = static_cast<const TfWeakBase *>(_ptr)->_Register();
            _remnant->AddRef();
        }
    }

    T *_ptr = nullptr;
    Tf_Remnant *_remnant = nullptr;

    template <class U> friend class TfWeakPtr;
};

/// A weak pointer to \p ptr.
template <class T>
TfWeakPtr<T> TfCreateWeakPtr(T *ptr)
{
    return TfWeakPtr<T>(ptr);
}

/// The object, or null when it has been destroyed.
template <class T>
T *get_pointer(const TfWeakPtr<T> &p)
{
    return p.operator->();
}

template <class T, class U>
TfWeakPtr<T> TfConst_cast(const TfWeakPtr<U> &p)
{
    return TfWeakPtr<T>(const_cast<T *>(get_pointer(p)));
}

template <class T, class U>
TfWeakPtr<T> TfStatic_cast(const TfWeakPtr<U> &p)
{
    return TfWeakPtr<T>(static_cast<T *>(get_pointer(p)));
}

template <class T, class U>
TfWeakPtr<T> TfDynamic_cast(const TfWeakPtr<U> &p)
{
    return TfWeakPtr<T>(dynamic_cast<T *>(get_pointer(p)));
}

template <class HashState, class T>
void TfHashAppend(HashState &h, const TfWeakPtr<T> &p)
{
    h.Append(p.GetUniqueIdentifier());
}

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_BASE_TF_WEAK_PTR_H
