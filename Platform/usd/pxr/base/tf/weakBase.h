#ifndef PXR_BASE_TF_WEAK_BASE_H
#define PXR_BASE_TF_WEAK_BASE_H

#include "pxr/pxr.h"

#include <atomic>

PXR_NAMESPACE_OPEN_SCOPE

template <class T> class TfWeakPtr;

/// What a TfWeakBase leaves behind for its weak pointers: it outlives the
/// object and records that the object has gone. Shared between the object
/// and its weak pointers by an atomic count.
class Tf_Remnant
{
public:
    bool IsExpired() const { return _expired.load(std::memory_order_acquire); }

    void AddRef() { _count.fetch_add(1, std::memory_order_relaxed); }
    void RemoveRef()
    {
        if (_count.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            delete this;
        }
    }

private:
    Tf_Remnant() = default;
    void _Expire() { _expired.store(true, std::memory_order_release); }

    std::atomic<int> _count{1};
    std::atomic<bool> _expired{false};

    friend class TfWeakBase;
};

/// Base of objects that TfWeakPtr may point to. A weak pointer knows when
/// its object has been destroyed; it does not keep the object alive.
///
/// The remnant is made on the first weak pointer, so objects that never get
/// one pay only for a null pointer.
class TfWeakBase
{
public:
    TfWeakBase() = default;
    // A copy is a new object: the original's weak pointers stay with it.
    TfWeakBase(const TfWeakBase &) {}
    TfWeakBase &operator=(const TfWeakBase &) { return *this; }

    /// An identifier of this object that stays unique while it lives.
    const void *GetUniqueIdentifier() const { return _Register(); }

protected:
    ~TfWeakBase()
    {
        if (Tf_Remnant *remnant = _remnant.load(std::memory_order_acquire)) {
            remnant->_Expire();
            remnant->RemoveRef();
        }
    }

private:
    // The remnant, made on first use; thread-safe. The caller does not own
    // a reference.
    Tf_Remnant *_Register() const
    {
        Tf_Remnant *remnant = _remnant.load(std::memory_order_acquire);
        if (remnant) {
            return remnant;
        }
        Tf_Remnant *fresh = new Tf_Remnant;
        if (_remnant.compare_exchange_strong(remnant, fresh,
                                             std::memory_order_acq_rel)) {
            return fresh;
        }
        delete fresh;
        return remnant;
    }

    mutable std::atomic<Tf_Remnant *> _remnant{nullptr};

    template <class T> friend class TfWeakPtr;
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_BASE_TF_WEAK_BASE_H
