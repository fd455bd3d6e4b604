#ifndef PXR_BASE_TF_SINGLETON_H
#define PXR_BASE_TF_SINGLETON_H

#include "pxr/pxr.h"

#include <atomic>

PXR_NAMESPACE_OPEN_SCOPE

/// The one instance of T, made on first use and thread-safely. T makes
/// TfSingleton<T> a friend and keeps its constructor private; the library
/// that owns T instantiates the singleton once with TF_INSTANTIATE_SINGLETON
/// (pxr/base/tf/instantiateSingleton.h), so the process has one instance.
template <class T>
class TfSingleton
{
public:
    static T &GetInstance()
    {
        T *instance = _instance.load(std::memory_order_acquire);
        return instance ? *instance : _CreateInstance(_instance);
    }

    static bool CurrentlyExists() { return _instance.load() != nullptr; }

    /// Called by T's constructor when its methods may be used before the
    /// constructor returns (GetInstance then gives \p instance).
    static void SetInstanceConstructed(T &instance);

    /// Destroys the instance; the next GetInstance makes a new one.
    static void DeleteInstance();

private:
    static T &_CreateInstance(std::atomic<T *> &instance);

    static std::atomic<T *> _instance;
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_BASE_TF_SINGLETON_H
