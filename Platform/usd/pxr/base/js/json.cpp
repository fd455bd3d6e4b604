/*
 * Converts between JSON text and JsValue, with a nlohmann::json tree as the step between them.
 * Parsing builds that tree and copies it recursively into JsValues, and writing goes the opposite
 * way. The stream and string forms share one path in each direction. Parse exceptions end here as
 * a null result and an optional error record.
 */
#include "pxr/base/js/json.h"

#include <nlohmann/json.hpp>

#include <istream>
#include <iterator>
#include <ostream>
#include <sstream>

PXR_NAMESPACE_OPEN_SCOPE

namespace {

JsValue _FromJson(const nlohmann::json &json)
{
    switch (json.type()) {
    case nlohmann::json::value_t::object: {
        JsObject object;
        for (auto it = json.begin(); it != json.end(); ++it) {
            object.emplace(it.key(), _FromJson(it.value()));
        }
        // The move hands the finished map to the value instead of copying it.
        return JsValue(std::move(object));
    }
    case nlohmann::json::value_t::array: {
        JsArray array;
        array.reserve(json.size());
        for (const nlohmann::json &element : json) {
            array.push_back(_FromJson(element));
        }
        return JsValue(std::move(array));
    }
    case nlohmann::json::value_t::string:
        return JsValue(json.get<std::string>());
    case nlohmann::json::value_t::boolean:
        return JsValue(json.get<bool>());
    case nlohmann::json::value_t::number_integer:
        return JsValue(json.get<int64_t>());
    case nlohmann::json::value_t::number_unsigned:
        // Every non-negative integer is held unsigned, as USD's parser holds
        // it: readers take numbers through IsInt and GetInt64, never by
        // comparing with a JsValue(int).
        return JsValue(json.get<uint64_t>());
    // Integers too large for 64 bits also arrive here: 18446744073709551616 is held as a double.
    case nlohmann::json::value_t::number_float:
        return JsValue(json.get<double>());
    default:
        return JsValue();
    }
}

nlohmann::json _ToJson(const JsValue &value)
{
    switch (value.GetType()) {
    case JsValue::ObjectType: {
        // Starts as an explicit object, because a default nlohmann::json is null and an empty
        // object would be written as null instead of {}.
        nlohmann::json object = nlohmann::json::object();
        for (const auto &[key, element] : value.GetJsObject()) {
            object[key] = _ToJson(element);
        }
        return object;
    }
    case JsValue::ArrayType: {
        nlohmann::json array = nlohmann::json::array();
        for (const JsValue &element : value.GetJsArray()) {
            array.push_back(_ToJson(element));
        }
        return array;
    }
    case JsValue::StringType: return value.GetString();
    case JsValue::BoolType: return value.GetBool();
    case JsValue::IntType:
        // Keeps the signedness: read through GetInt64, 18446744073709551615 would be written as
        // -1.
        return value.IsUInt64() ? nlohmann::json(value.GetUInt64())
                                : nlohmann::json(value.GetInt64());
    case JsValue::RealType: return value.GetReal();
    case JsValue::NullType: return nullptr;
    }
    return nullptr;
}

// Line and column (from 1) of byte \p offset of \p data.
void _Locate(const std::string &data, size_t offset, JsParseError *error)
{
    unsigned int line = 1, column = 1;
    for (size_t i = 0; i < offset && i < data.size(); ++i) {
        if (data[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    error->line = line;
    error->column = column;
}

} // namespace

// The text "null" also gives a null value, so only the error tells it from a failure. On success
// the error is left untouched; pass a fresh one.
JsValue JsParseString(const std::string &data, JsParseError *error)
{
    try {
        return _FromJson(nlohmann::json::parse(data));
    } catch (const nlohmann::json::parse_error &e) {
        if (error) {
            // nlohmann counts the byte that failed; point at it.
            _Locate(data, e.byte > 0 ? e.byte - 1 : 0, error);
            error->reason = e.what();
        }
    } catch (const nlohmann::json::exception &e) {
        // Reached for a number such as 1e400, which is out of range but not a syntax error. No
        // byte offset is used here, so line and column keep their earlier values. The parse_error
        // handler must stay first, as it is the derived class.
        if (error) {
            error->reason = e.what();
        }
    }
    return JsValue();
}

JsValue JsParseStream(std::istream &istr, JsParseError *error)
{
    // istreambuf_iterator keeps whitespace, which strings and the line count need. The extra
    // parentheses stop this from being read as a function declaration.
    const std::string data((std::istreambuf_iterator<char>(istr)),
                           std::istreambuf_iterator<char>());
    return JsParseString(data, error);
}

// Keys come out in sorted order, not in the order they were parsed, because JsObject is a
// std::map. The full text is built in memory before it goes to the stream.
void JsWriteToStream(const JsValue &value, std::ostream &ostr)
{
    ostr << _ToJson(value).dump();
}

std::string JsWriteToString(const JsValue &value)
{
    std::ostringstream out;
    JsWriteToStream(value, out);
    return out.str();
}

PXR_NAMESPACE_CLOSE_SCOPE
