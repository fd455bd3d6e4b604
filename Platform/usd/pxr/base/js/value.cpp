/*
 * Implements JsValue as a shared pointer to a constant variant, with an empty pointer for null.
 * GetType derives the kind from the variant's index, and the type tests and getters rely on it. A
 * getter checks the kind before it touches the variant, and on a mismatch posts an error and
 * returns an empty or zero value. Copies share one holder, so copying is cheap and references
 * point into shared data.
 */
#include "pxr/base/js/value.h"
#include "pxr/base/tf/diagnostic.h"

#include <variant>

PXR_NAMESPACE_OPEN_SCOPE

struct JsValue::_Holder {
    // GetType reads the kind from the alternative held.
    std::variant<std::monostate, JsObject, JsArray, std::string, bool, int64_t,
                 uint64_t, double>
        value;
};

namespace {

const char *_TypeName(JsValue::Type type)
{
    switch (type) {
    case JsValue::ObjectType: return "object";
    case JsValue::ArrayType: return "array";
    case JsValue::StringType: return "string";
    case JsValue::BoolType: return "bool";
    case JsValue::IntType: return "int";
    case JsValue::RealType: return "real";
    case JsValue::NullType: return "null";
    }
    return "null";
}

} // namespace

JsValue::JsValue() = default;
JsValue::JsValue(const JsObject &value) : _holder(std::make_shared<_Holder>(_Holder{value})) {}
JsValue::JsValue(JsObject &&value) : _holder(std::make_shared<_Holder>(_Holder{std::move(value)})) {}
JsValue::JsValue(const JsArray &value) : _holder(std::make_shared<_Holder>(_Holder{value})) {}
JsValue::JsValue(JsArray &&value) : _holder(std::make_shared<_Holder>(_Holder{std::move(value)})) {}
// A null pointer becomes an empty string, not a null value. Without this overload a string literal
// would convert to bool.
JsValue::JsValue(const char *value) : _holder(std::make_shared<_Holder>(_Holder{std::string(value ? value : "")})) {}
JsValue::JsValue(const std::string &value) : _holder(std::make_shared<_Holder>(_Holder{value})) {}
JsValue::JsValue(std::string &&value) : _holder(std::make_shared<_Holder>(_Holder{std::move(value)})) {}
JsValue::JsValue(bool value) : _holder(std::make_shared<_Holder>(_Holder{value})) {}
// The cast selects the signed 64-bit alternative, as the variant has none of type int.
JsValue::JsValue(int value) : _holder(std::make_shared<_Holder>(_Holder{int64_t(value)})) {}
JsValue::JsValue(int64_t value) : _holder(std::make_shared<_Holder>(_Holder{value})) {}
JsValue::JsValue(uint64_t value) : _holder(std::make_shared<_Holder>(_Holder{value})) {}
JsValue::JsValue(double value) : _holder(std::make_shared<_Holder>(_Holder{value})) {}

JsValue::Type JsValue::GetType() const
{
    // Null values have no holder, so this test must come before the pointer is used.
    if (!_holder) {
        return NullType;
    }
    // The cases follow the order of the variant's alternatives in _Holder; reordering those means
    // renumbering these. Both integer alternatives, 5 and 6, report IntType.
    switch (_holder->value.index()) {
    case 1: return ObjectType;
    case 2: return ArrayType;
    case 3: return StringType;
    case 4: return BoolType;
    case 5:
    case 6: return IntType;
    case 7: return RealType;
    default: return NullType;
    }
}

std::string JsValue::GetTypeName() const { return _TypeName(GetType()); }

namespace {

// Posts the coding error of a Get on the wrong type.
void _WrongType(JsValue::Type wanted, JsValue::Type held)
{
    TF_CODING_ERROR("Attempt to get %s from value holding %s",
                    _TypeName(wanted), _TypeName(held));
}

} // namespace

// The reference points into the holder and lasts only while some JsValue shares it. Keep the value
// in a variable before looping over its members, not just a temporary.
const JsObject &JsValue::GetJsObject() const
{
    // Allocated once and never deleted, so the returned reference stays valid even while static
    // objects are destroyed at exit.
    static const JsObject *empty = new JsObject;
    if (!IsObject()) {
        _WrongType(ObjectType, GetType());
        return *empty;
    }
    return std::get<JsObject>(_holder->value);
}

const JsArray &JsValue::GetJsArray() const
{
    static const JsArray *empty = new JsArray;
    if (!IsArray()) {
        _WrongType(ArrayType, GetType());
        return *empty;
    }
    return std::get<JsArray>(_holder->value);
}

const std::string &JsValue::GetString() const
{
    static const std::string *empty = new std::string;
    if (!IsString()) {
        _WrongType(StringType, GetType());
        return *empty;
    }
    return std::get<std::string>(_holder->value);
}

bool JsValue::GetBool() const
{
    if (!IsBool()) {
        _WrongType(BoolType, GetType());
        return false;
    }
    return std::get<bool>(_holder->value);
}

// Keeps the low 32 bits: 4294967297 gives 1. A wrong type is reported by GetInt64 and gives 0.
int JsValue::GetInt() const { return static_cast<int>(GetInt64()); }

int64_t JsValue::GetInt64() const
{
    if (!IsInt()) {
        _WrongType(IntType, GetType());
        return 0;
    }
    if (const uint64_t *u = std::get_if<uint64_t>(&_holder->value)) {
        // Values above the signed maximum wrap, so 18446744073709551615 becomes -1.
        return static_cast<int64_t>(*u);
    }
    return std::get<int64_t>(_holder->value);
}

uint64_t JsValue::GetUInt64() const
{
    if (!IsInt()) {
        _WrongType(IntType, GetType());
        return 0;
    }
    // IsInt has narrowed the variant to two alternatives, so if this one is absent the std::get
    // below cannot throw. A negative number wraps: -1 gives 18446744073709551615.
    if (const int64_t *i = std::get_if<int64_t>(&_holder->value)) {
        return static_cast<uint64_t>(*i);
    }
    return std::get<uint64_t>(_holder->value);
}

double JsValue::GetReal() const
{
    // Integers are accepted because JSON text may write a real as 2, which is held as an integer.
    // IsReal is still false for such a value.
    if (IsInt()) {
        return IsUInt64() ? static_cast<double>(GetUInt64())
                          : static_cast<double>(GetInt64());
    }
    if (!IsReal()) {
        _WrongType(RealType, GetType());
        return 0.0;
    }
    return std::get<double>(_holder->value);
}

bool JsValue::IsObject() const { return GetType() == ObjectType; }
bool JsValue::IsArray() const { return GetType() == ArrayType; }
bool JsValue::IsString() const { return GetType() == StringType; }
bool JsValue::IsBool() const { return GetType() == BoolType; }
bool JsValue::IsInt() const { return GetType() == IntType; }
bool JsValue::IsReal() const { return GetType() == RealType; }
bool JsValue::IsUInt64() const
{
    return _holder && std::holds_alternative<uint64_t>(_holder->value);
}
bool JsValue::IsNull() const { return GetType() == NullType; }
// Tests only for null: a held false, 0 or empty string still converts to true.
JsValue::operator bool() const { return !IsNull(); }

bool JsValue::operator==(const JsValue &other) const
{
    // Handles null first, since the comparison below dereferences both holders.
    if (IsNull() || other.IsNull()) {
        return IsNull() && other.IsNull();
    }
    // Copies with the same holder are equal without a deep comparison. Otherwise the alternatives
    // must match too, so a signed 5 differs from an unsigned 5 although both are IntType.
    return _holder == other._holder || _holder->value == other._holder->value;
}

bool JsValue::operator!=(const JsValue &other) const { return !(*this == other); }

PXR_NAMESPACE_CLOSE_SCOPE
