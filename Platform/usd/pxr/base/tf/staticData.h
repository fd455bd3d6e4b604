#ifndef PXR_BASE_TF_STATIC_DATA_H
#define PXR_BASE_TF_STATIC_DATA_H

#include "pxr/pxr.h"

#include <atomic>

PXR_NAMESPACE_OPEN_SCOPE

template <class T>
struct Tf_StaticDataDefaultFactory {
    static T *New() { return new T; }
};

/// A global object created on first access, safely from any thread and from
/// static initialisers of other libraries (the holder is constant-initialised,
/// so it exists before any dynamic initialiser runs). The object is never
/// destroyed, so it stays usable while other statics are torn down.
template <class T, class Factory = Tf_StaticDataDefaultFactory<T>>
class TfStaticData
{
public:
    constexpr TfStaticData() noexcept : _data(nullptr) {}

    T *operator->() const { return Get(); }
    T &operator*() const { return *Get(); }

    /// The object, created by this call when it did not exist yet.
    T *Get() const
    {
        T *p = _data.load(std::memory_order_acquire);
        return p ? p : _TryToCreateData();
    }

    bool IsInitialized() const
    {
        return _data.load(std::memory_order_acquire) != nullptr;
    }

private:
    // Two threads may both build an object; the loser discards its own.
    T *_TryToCreateData() const
    {
        T *fresh = Factory::New();
        T *expected = nullptr;
        if (_data.compare_exchange_strong(expected, fresh,
                                          std::memory_order_acq_rel)) {
            return fresh;
        }
        delete fresh;
        return expected;
    }

    mutable std::atomic<T *> _data;
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_BASE_TF_STATIC_DATA_H
