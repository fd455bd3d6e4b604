#ifndef PXR_BASE_TF_DEBUG_H
#define PXR_BASE_TF_DEBUG_H

// Debug codes: named switches that enable trace output at run time.
//
//   TF_DEBUG_CODES(MY_CODE);       // in a header, inside the pxr namespace
//   TF_REGISTRY_FUNCTION(TfDebug) {
//       TF_DEBUG_ENVIRONMENT_SYMBOL(MY_CODE, "what it traces");
//   }
//   TF_DEBUG(MY_CODE).Msg("value %d\n", v);
//
// A code is enabled by TfDebug::Enable, by TfDebug::SetDebugSymbolsByName
// or by naming it in the environment variable TF_DEBUG (names separated by
// spaces; a trailing '*' matches a prefix).

#include "pxr/pxr.h"
#include "pxr/base/tf/enum.h"
#include "pxr/base/tf/registryManager.h"

#include <cstdarg>
#include <string>
#include <vector>

PXR_NAMESPACE_OPEN_SCOPE

class TfDebug
{
public:
    template <class T>
    static bool IsEnabled(T val)
    {
        static_assert(_Traits<T>::IsDeclared, "Must declare debug codes with TF_DEBUG_CODES()");
        return _Traits<T>::CompileTimeEnabled && _IsEnabled(TfEnum(val), Tf_DebugGetEnumName(val));
    }
    template <class T>
    static void Enable(T val)
    {
        _SetEnabled(TfEnum(val), true);
    }
    template <class T>
    static void Disable(T val)
    {
        _SetEnabled(TfEnum(val), false);
    }
    /// Every code of the enum T (name the type: EnableAll<MyCodes>()).
    template <class T>
    static void EnableAll()
    {
        for (int i = 0; i != _Traits<T>::NumCodes; ++i) {
            _SetEnabled(TfEnum(static_cast<T>(i)), true);
        }
    }
    template <class T>
    static void DisableAll()
    {
        for (int i = 0; i != _Traits<T>::NumCodes; ++i) {
            _SetEnabled(TfEnum(static_cast<T>(i)), false);
        }
    }
    template <class T>
    static bool IsCompileTimeEnabled()
    {
        static_assert(_Traits<T>::IsDeclared, "Must declare debug codes with TF_DEBUG_CODES()");
        return _Traits<T>::CompileTimeEnabled;
    }
    template <class T>
    static size_t GetNumDebugCodes()
    {
        static_assert(_Traits<T>::IsDeclared, "Must declare debug codes with TF_DEBUG_CODES()");
        return _Traits<T>::NumCodes;
    }

    /// Enables or disables every registered code matching \p pattern
    /// (exact name, or a prefix followed by '*'); returns their names.
    static std::vector<std::string>
    SetDebugSymbolsByName(const std::string &pattern, bool value);

    static bool IsDebugSymbolNameEnabled(const std::string &name);
    static std::vector<std::string> GetDebugSymbolNames();
    static std::string GetDebugSymbolDescription(const std::string &name);

    /// What TF_DEBUG(code) gives when the code is enabled: prints the
    /// message (printf arguments, or a string) to standard output.
    struct Helper {
        static void Msg(const std::string &msg);
        static void Msg(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
    };

    // For TF_DEBUG_ENVIRONMENT_SYMBOL only.
    template <class T>
    static void _RegisterDebugSymbol(T val, const char *name, const char *description)
    {
        static_assert(_Traits<T>::IsDeclared, "Must declare debug codes with TF_DEBUG_CODES()");
        _RegisterDebugSymbolImpl(TfEnum(val), name, description);
    }

    // For TF_DEBUG_CODES only: what it declares of each enum of codes.
    template <class T>
    struct _Traits {
        static constexpr bool IsDeclared = false;
    };

private:
    static bool _IsEnabled(TfEnum val, const char *name);
    static void _SetEnabled(TfEnum val, bool enabled);
    static void _RegisterDebugSymbolImpl(TfEnum val, const char *name, const char *description);
};

/// The name of the code at \p index of the comma-separated \p names (the
/// text of a TF_DEBUG_CODES list).
const char *Tf_DebugCodeName(const char *names, int index);

/// Declares debug codes as the enumerators of the enum <first code>__DebugCodes.
#define TF_DEBUG_CODES(...) \
    TF_CONDITIONALLY_COMPILE_TIME_ENABLED_DEBUG_CODES(true, __VA_ARGS__)

/// As TF_DEBUG_CODES; when \p condition is false the codes never enable.
#define TF_CONDITIONALLY_COMPILE_TIME_ENABLED_DEBUG_CODES(condition, ...)                  \
    enum _TF_DEBUG_ENUM_NAME(__VA_ARGS__) {                                                \
        __VA_ARGS__,                                                                       \
        _TF_DEBUG_CAT(_TF_DEBUG_ENUM_NAME(__VA_ARGS__), __PAST_END)                        \
    };                                                                                     \
    template <>                                                                            \
    struct TfDebug::_Traits<_TF_DEBUG_ENUM_NAME(__VA_ARGS__)> {                            \
        static constexpr bool IsDeclared = true;                                           \
        static constexpr int NumCodes = _TF_DEBUG_CAT(_TF_DEBUG_ENUM_NAME(__VA_ARGS__), __PAST_END); \
        static constexpr bool CompileTimeEnabled = (condition);                            \
    };                                                                                     \
    inline const char *Tf_DebugGetEnumName(_TF_DEBUG_ENUM_NAME(__VA_ARGS__) val)           \
    {                                                                                      \
        return ::PXR_NS::Tf_DebugCodeName(#__VA_ARGS__, static_cast<int>(val));            \
    }

#define _TF_DEBUG_CAT(a, b) _TF_DEBUG_CAT_I(a, b)
#define _TF_DEBUG_CAT_I(a, b) a##b
// 'dummy' gives _TF_DEBUG_FIRST_CODE a second argument for one-code lists.
#define _TF_DEBUG_ENUM_NAME(...) _TF_DEBUG_CAT(_TF_DEBUG_FIRST_CODE(__VA_ARGS__, dummy), __DebugCodes)
#define _TF_DEBUG_FIRST_CODE(first, ...) first

/// TF_DEBUG(code).Msg(...): the arguments are evaluated only when the code
/// is enabled.
#define TF_DEBUG(enumVal) \
    if (!::PXR_NS::TfDebug::IsEnabled(enumVal)) /* empty */; else ::PXR_NS::TfDebug::Helper()

#define TF_DEBUG_MSG(enumVal, ...) \
    if (!::PXR_NS::TfDebug::IsEnabled(enumVal)) /* empty */; else ::PXR_NS::TfDebug::Helper().Msg(__VA_ARGS__)

#define TF_INFO(x) TF_DEBUG(x)

#define TF_DEBUG_ENVIRONMENT_SYMBOL(VAL, descrip) \
    ::PXR_NS::TfDebug::_RegisterDebugSymbol(VAL, #VAL, descrip)

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_BASE_TF_DEBUG_H
