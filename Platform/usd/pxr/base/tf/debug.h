#ifndef PXR_BASE_TF_DEBUG_H
#define PXR_BASE_TF_DEBUG_H

// Debug codes: named switches that enable trace output at run time.
//
//   TF_DEBUG_CODES(MY_CODE);                          // in a header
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
        return _IsEnabled(TfEnum(val));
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

    /// Enables or disables every registered code matching \p pattern
    /// (exact name, or a prefix followed by '*'); returns their names.
    static std::vector<std::string>
    SetDebugSymbolsByName(const std::string &pattern, bool value);

    static bool IsDebugSymbolNameEnabled(const std::string &name);
    static std::vector<std::string> GetDebugSymbolNames();
    static std::string GetDebugSymbolDescription(const std::string &name);

    /// Prints the message (printf arguments) to standard output.
    static void Helper_Msg(const char *fmt, ...)
        __attribute__((format(printf, 1, 2)));
    static void Helper_Msg(const std::string &msg);

    /// Used by TF_DEBUG_ENVIRONMENT_SYMBOL.
    static void _RegisterDebugSymbol(TfEnum val, const char *name,
                                     const char *description);

    /// What TF_DEBUG(code) evaluates to.
    class _Helper
    {
    public:
        explicit _Helper(bool enabled) : _enabled(enabled) {}
        bool IsEnabled() const { return _enabled; }
        template <class... Args>
        void Msg(const Args &...args) const
        {
            if (_enabled) {
                Helper_Msg(args...);
            }
        }

    private:
        bool _enabled;
    };

private:
    static bool _IsEnabled(TfEnum val);
    static void _SetEnabled(TfEnum val, bool enabled);
};

#define _TF_DEBUG_CAT(a, b) _TF_DEBUG_CAT_I(a, b)
#define _TF_DEBUG_CAT_I(a, b) a##b

/// Declares debug codes as enumerators of a new enum type.
#define TF_DEBUG_CODES(...) \
    enum _TF_DEBUG_CAT(Tf_DebugCodes_, __LINE__) { __VA_ARGS__ }

#define TF_DEBUG(enumVal) \
    ::PXR_NS::TfDebug::_Helper(::PXR_NS::TfDebug::IsEnabled(enumVal))

#define TF_DEBUG_MSG(enumVal, ...) TF_DEBUG(enumVal).Msg(__VA_ARGS__)

#define TF_DEBUG_ENVIRONMENT_SYMBOL(VAL, descrip) \
    ::PXR_NS::TfDebug::_RegisterDebugSymbol(VAL, #VAL, descrip)

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_BASE_TF_DEBUG_H
