#ifndef PXR_BASE_JS_JSON_H
#define PXR_BASE_JS_JSON_H

#include "pxr/pxr.h"
#include "pxr/base/js/value.h"

#include <iosfwd>
#include <string>

PXR_NAMESPACE_OPEN_SCOPE

/// Where and why parsing failed. Lines and columns count from 1.
struct JsParseError {
    JsParseError() : line(0), column(0) {}
    unsigned int line;
    unsigned int column;
    std::string reason;
};

/// Parses the JSON text \p data; null (and \p error filled in) when it is
/// not valid JSON.
JsValue JsParseString(const std::string &data, JsParseError *error = nullptr);

/// Parses the JSON text read from \p istr.
JsValue JsParseStream(std::istream &istr, JsParseError *error = nullptr);

/// Writes \p value as compact JSON.
void JsWriteToStream(const JsValue &value, std::ostream &ostr);
std::string JsWriteToString(const JsValue &value);

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_BASE_JS_JSON_H
