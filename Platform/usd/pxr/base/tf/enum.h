#ifndef PXR_BASE_TF_ENUM_H
#define PXR_BASE_TF_ENUM_H

#include "pxr/pxr.h"

#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

PXR_NAMESPACE_OPEN_SCOPE

/// A value of any enum type together with its type, so that values of
/// different enums can be stored, compared and named through one type.
/// Names are registered with TF_ADD_ENUM_NAME in TF_REGISTRY_FUNCTION(TfEnum).
class TfEnum
{
public:
    TfEnum() : _typeInfo(&typeid(int)), _value(0) {}

    template <class T, class = std::enable_if_t<std::is_enum<T>::value>>
    TfEnum(T value) : _typeInfo(&typeid(T)), _value(int(value))
    {
    }

    TfEnum(const std::type_info &ti, int value) : _typeInfo(&ti), _value(value)
    {
    }

    bool operator==(const TfEnum &t) const
    {
        return t._value == _value && *t._typeInfo == *_typeInfo;
    }
    bool operator!=(const TfEnum &t) const { return !(*this == t); }
    bool operator<(const TfEnum &t) const
    {
        return _typeInfo->before(*t._typeInfo) ||
               (!t._typeInfo->before(*_typeInfo) && _value < t._value);
    }

    template <class T, class = std::enable_if_t<std::is_enum<T>::value>>
    bool operator==(T value) const
    {
        return int(value) == _value && typeid(T) == *_typeInfo;
    }
    template <class T, class = std::enable_if_t<std::is_enum<T>::value>>
    bool operator!=(T value) const
    {
        return !(*this == value);
    }

    template <class T>
    bool IsA() const
    {
        return typeid(T) == *_typeInfo;
    }
    const std::type_info &GetType() const { return *_typeInfo; }
    const int &GetValueAsInt() const { return _value; }

    template <typename T>
    T GetValue() const
    {
        return T(_value);
    }

    /// The registered name of the value (scope qualifiers removed), or the
    /// empty string when none was registered.
    static std::string GetName(TfEnum val);
    /// The type's name and the value's name, "Type::Value".
    static std::string GetFullName(TfEnum val);
    /// The registered display name, or the name when none was given.
    static std::string GetDisplayName(TfEnum val);

    /// Every registered name of values of the enum type \p ti.
    static std::vector<std::string> GetAllNames(const std::type_info &ti);
    template <class T>
    static std::vector<std::string> GetAllNames()
    {
        return GetAllNames(typeid(T));
    }

    /// The value of enum type \p T registered under \p name.
    template <class T>
    static T GetValueFromName(const std::string &name, bool *foundIt = nullptr)
    {
        TfEnum e = GetValueFromName(typeid(T), name, foundIt);
        return T(e.GetValueAsInt());
    }
    static TfEnum GetValueFromName(const std::type_info &ti,
                                   const std::string &name,
                                   bool *foundIt = nullptr);

    /// Registers \p valName for \p val. Used by TF_ADD_ENUM_NAME.
    static void _AddName(TfEnum val, const std::string &valName,
                         const std::string &displayName = "");

private:
    const std::type_info *_typeInfo;
    int _value;
};

#define _TF_ENUM_STR(x) #x
#define TF_ADD_ENUM_NAME(VAL, ...) \
    ::PXR_NS::TfEnum::_AddName(VAL, _TF_ENUM_STR(VAL), ##__VA_ARGS__)

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_BASE_TF_ENUM_H
