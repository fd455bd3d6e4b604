#ifndef PXR_BASE_TF_REGISTRY_MANAGER_H
#define PXR_BASE_TF_REGISTRY_MANAGER_H

#include "pxr/pxr.h"

#include <typeinfo>

PXR_NAMESPACE_OPEN_SCOPE

/// Runs the registry functions that libraries file with
/// TF_REGISTRY_FUNCTION(KEY). The pending functions of a key run, in the
/// order they were filed, when that key is subscribed to; TfType, TfEnum and
/// TfDebug subscribe before every lookup, so functions of a library loaded
/// later run at the next lookup.
class TfRegistryManager
{
public:
    static TfRegistryManager &GetInstance();

    /// Runs every pending registry function of key \p T, now and from now on.
    template <class T>
    void SubscribeTo()
    {
        _SubscribeTo(typeid(T *));
    }

    /// Kept for interface parity; functions only run on subscription.
    template <class T>
    void UnsubscribeFrom()
    {
        _UnsubscribeFrom(typeid(T *));
    }

private:
    TfRegistryManager() = default;
    void _SubscribeTo(const std::type_info &key);
    void _UnsubscribeFrom(const std::type_info &key);
};

/// Files \p func for \p key (the type_info of a pointer to the key type,
/// which may be incomplete) under \p libraryName. Used by
/// TF_REGISTRY_FUNCTION only.
void Tf_RegistryAdd(const std::type_info &key, const char *libraryName,
                    void (*func)());

#define _TF_REG_CAT(a, b) _TF_REG_CAT_I(a, b)
#define _TF_REG_CAT_I(a, b) a##b
#define _TF_REG_STR(x) _TF_REG_STR_I(x)
#define _TF_REG_STR_I(x) #x

#if defined(MFB_ALT_PACKAGE_NAME)
#define _TF_REG_LIBRARY _TF_REG_STR(MFB_ALT_PACKAGE_NAME)
#elif defined(MFB_PACKAGE_NAME)
#define _TF_REG_LIBRARY _TF_REG_STR(MFB_PACKAGE_NAME)
#else
#define _TF_REG_LIBRARY ""
#endif

#define _TF_REGISTRY_FUNCTION_IMPL(KEY_TYPE, FN)                          \
    static void FN();                                                     \
    namespace {                                                           \
    struct _TF_REG_CAT(FN, _Filer) {                                      \
        _TF_REG_CAT(FN, _Filer)()                                         \
        {                                                                 \
            ::PXR_NS::Tf_RegistryAdd(typeid(KEY_TYPE *), _TF_REG_LIBRARY, \
                                     &FN);                                \
        }                                                                 \
    } _TF_REG_CAT(FN, _filer);                                            \
    }                                                                     \
    static void FN()

/// Defines a function that runs when the key type's registry asks for it;
/// filed under the library name the build defines (MFB_ALT_PACKAGE_NAME).
#define TF_REGISTRY_FUNCTION(KEY_TYPE) \
    _TF_REGISTRY_FUNCTION_IMPL(KEY_TYPE, \
        _TF_REG_CAT(_Tf_RegistryFunction_, __LINE__))

#define TF_REGISTRY_FUNCTION_WITH_TAG(KEY_TYPE, TAG) \
    _TF_REGISTRY_FUNCTION_IMPL(KEY_TYPE, \
        _TF_REG_CAT(_TF_REG_CAT(_Tf_RegistryFunction_, TAG), __LINE__))

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_BASE_TF_REGISTRY_MANAGER_H
