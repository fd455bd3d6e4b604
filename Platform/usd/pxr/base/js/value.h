#ifndef PXR_BASE_JS_VALUE_H
#define PXR_BASE_JS_VALUE_H

#include "pxr/pxr.h"
#include "pxr/base/js/types.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

PXR_NAMESPACE_OPEN_SCOPE

#define JS_VALUE_API_VERSION 2

/// A JSON value: an object, an array, a string, a bool, an integer (signed
/// or unsigned 64-bit), a real or null. Copies share the held value, which
/// never changes.
class JsValue
{
public:
    enum Type { ObjectType, ArrayType, StringType, BoolType, IntType, RealType, NullType };

    /// Null.
    JsValue();
    JsValue(const JsObject &value);
    JsValue(JsObject &&value);
    JsValue(const JsArray &value);
    JsValue(JsArray &&value);
    explicit JsValue(const char *value);
    explicit JsValue(const std::string &value);
    explicit JsValue(std::string &&value);
    explicit JsValue(bool value);
    explicit JsValue(int value);
    explicit JsValue(int64_t value);
    explicit JsValue(uint64_t value);
    explicit JsValue(double value);

    /// The held value; on another type each posts a coding error and gives
    /// an empty or zero value.
    const JsObject &GetJsObject() const;
    const JsArray &GetJsArray() const;
    const std::string &GetString() const;
    bool GetBool() const;
    /// The integer, truncated to int.
    int GetInt() const;
    int64_t GetInt64() const;
    uint64_t GetUInt64() const;
    /// The real; an integer is converted.
    double GetReal() const;

    template <typename T,
              typename ReturnType = typename std::conditional<
                  std::is_same<T, JsObject>::value || std::is_same<T, JsArray>::value ||
                      std::is_same<T, std::string>::value,
                  const T &, T>::type>
    ReturnType Get() const
    {
        return _Get(static_cast<T *>(nullptr));
    }

    /// The elements of the held array as T (default values, with a coding
    /// error, for elements of another type).
    template <typename T>
    std::vector<T> GetArrayOf() const;

    Type GetType() const;
    /// "object", "array", "string", "bool", "int", "real" or "null".
    std::string GetTypeName() const;

    bool IsObject() const;
    bool IsArray() const;
    bool IsString() const;
    bool IsBool() const;
    /// True for signed and unsigned integers.
    bool IsInt() const;
    bool IsReal() const;
    /// True for an integer held as unsigned: made from a uint64_t, or parsed
    /// from a non-negative number (which so compares unequal to JsValue(int)).
    bool IsUInt64() const;

    template <typename T>
    bool Is() const
    {
        return _Is(static_cast<T *>(nullptr));
    }

    /// True when the value is an array whose elements are all T.
    template <typename T>
    bool IsArrayOf() const;

    bool IsNull() const;
    /// True when not null.
    explicit operator bool() const;

    /// Same type and equal held values.
    bool operator==(const JsValue &other) const;
    bool operator!=(const JsValue &other) const;

private:
    template <class T>
    struct _InvalidType : std::false_type {
    };

    template <class T>
    T _Get(T *) const
    {
        static_assert(_InvalidType<T>::value, "Invalid type for JsValue");
        return T();
    }
    const JsObject &_Get(JsObject *) const { return GetJsObject(); }
    const JsArray &_Get(JsArray *) const { return GetJsArray(); }
    const std::string &_Get(std::string *) const { return GetString(); }
    bool _Get(bool *) const { return GetBool(); }
    int _Get(int *) const { return GetInt(); }
    int64_t _Get(int64_t *) const { return GetInt64(); }
    uint64_t _Get(uint64_t *) const { return GetUInt64(); }
    double _Get(double *) const { return GetReal(); }

    template <class T>
    bool _Is(T *) const
    {
        static_assert(_InvalidType<T>::value, "Invalid type for JsValue");
        return false;
    }
    bool _Is(JsObject *) const { return IsObject(); }
    bool _Is(JsArray *) const { return IsArray(); }
    bool _Is(std::string *) const { return IsString(); }
    bool _Is(bool *) const { return IsBool(); }
    bool _Is(int *) const { return IsInt(); }
    bool _Is(int64_t *) const { return IsInt(); }
    bool _Is(uint64_t *) const { return IsUInt64(); }
    bool _Is(double *) const { return IsReal(); }

    struct _Holder;
    std::shared_ptr<const _Holder> _holder;
};

template <typename T>
inline std::vector<T> JsValue::GetArrayOf() const
{
    const JsArray &array = GetJsArray();
    std::vector<T> result;
    result.reserve(array.size());
    for (const JsValue &v : array) {
        result.push_back(v.Get<T>());
    }
    return result;
}

template <typename T>
inline bool JsValue::IsArrayOf() const
{
    if (!IsArray()) {
        return false;
    }
    const JsArray &array = GetJsArray();
    return std::all_of(array.begin(), array.end(),
                       [](const JsValue &v) { return v.Is<T>(); });
}

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_BASE_JS_VALUE_H
