#ifndef PXR_BASE_TF_INSTANTIATE_SINGLETON_H
#define PXR_BASE_TF_INSTANTIATE_SINGLETON_H

// Included only by the one source file that instantiates TfSingleton<T>.

#include "pxr/pxr.h"
#include "pxr/base/tf/diagnostic.h"
#include "pxr/base/tf/singleton.h"

#include <mutex>

PXR_NAMESPACE_OPEN_SCOPE

template <class T>
std::atomic<T *> TfSingleton<T>::_instance;

// Guards the making of instances; recursive, since T's constructor may ask
// for the instance once it has called SetInstanceConstructed.
inline std::recursive_mutex &Tf_SingletonMutex()
{
    static std::recursive_mutex *mutex = new std::recursive_mutex;
    return *mutex;
}

template <class T>
void TfSingleton<T>::SetInstanceConstructed(T &instance)
{
    T *previous = _instance.exchange(&instance);
    if (previous && previous != &instance) {
        TF_CODING_ERROR("this function may not be called after GetInstance or "
                        "another SetInstanceConstructed has completed");
    }
}

template <class T>
T &TfSingleton<T>::_CreateInstance(std::atomic<T *> &instance)
{
    std::lock_guard<std::recursive_mutex> lock(Tf_SingletonMutex());
    if (T *existing = instance.load()) {
        return *existing;
    }
    T *made = new T;
    instance.store(made, std::memory_order_release);
    return *made;
}

template <class T>
void TfSingleton<T>::DeleteInstance()
{
    std::lock_guard<std::recursive_mutex> lock(Tf_SingletonMutex());
    delete _instance.exchange(nullptr);
}

/// Instantiates TfSingleton<T> in this library.
#define TF_INSTANTIATE_SINGLETON(T) template class PXR_NS_GLOBAL::TfSingleton<T>

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_BASE_TF_INSTANTIATE_SINGLETON_H
