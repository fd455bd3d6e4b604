#ifndef PXR_BASE_TF_STRING_UTILS_H
#define PXR_BASE_TF_STRING_UTILS_H

#include "pxr/pxr.h"

#include <cstdarg>
#include <sstream>
#include <string>
#include <vector>

PXR_NAMESPACE_OPEN_SCOPE

/// printf-style formatting into a std::string.
std::string TfStringPrintf(const char *fmt, ...)
    __attribute__((format(printf, 1, 2)));
/// vprintf-style formatting into a std::string.
std::string TfVStringPrintf(const std::string &fmt, va_list ap);
std::string TfVStringPrintf(const char *fmt, va_list ap)
    __attribute__((format(printf, 1, 0)));

bool TfStringStartsWith(const std::string &s, const std::string &prefix);
bool TfStringEndsWith(const std::string &s, const std::string &suffix);
bool TfStringContains(const std::string &s, const std::string &substring);

/// \p s split at every occurrence of \p separator (empty pieces kept).
std::vector<std::string> TfStringSplit(const std::string &s,
                                       const std::string &separator);
/// The strings joined with \p separator between them.
std::string TfStringJoin(const std::vector<std::string> &strings,
                         const char *separator = " ");

/// \p s without the leading (Left), trailing (Right) or both runs of
/// characters of \p trimChars.
std::string TfStringTrimLeft(const std::string &s, const char *trimChars = " \n\t\r");
std::string TfStringTrimRight(const std::string &s, const char *trimChars = " \n\t\r");
std::string TfStringTrim(const std::string &s, const char *trimChars = " \n\t\r");

std::string TfStringToLower(const std::string &s);
std::string TfStringToUpper(const std::string &s);

/// Text of any value that can be written to a std::ostream.
template <class T>
std::string TfStringify(const T &value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}
std::string TfStringify(bool value);
std::string TfStringify(const std::string &value);
std::string TfStringify(float value);
std::string TfStringify(double value);

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_BASE_TF_STRING_UTILS_H
