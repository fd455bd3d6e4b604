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

/// \p source with every occurrence of \p from replaced by \p to (\p source
/// itself when \p from is empty).
std::string TfStringReplace(const std::string &source, const std::string &from, const std::string &to);

/// The pieces of \p source between runs of the characters of \p delimiters
/// (no empty pieces).
std::vector<std::string> TfStringTokenize(const std::string &source, const char *delimiters = " \t\n");

/// What follows the last \p delimiter of \p name ("" without one).
std::string TfStringGetSuffix(const std::string &name, char delimiter = '.');

/// The last element of a path, trailing slashes ignored ("/foo/bar/" gives
/// "bar").
std::string TfGetBaseName(const std::string &fileName);
/// Everything up to and including the last slash ("" without one).
std::string TfGetPathName(const std::string &fileName);

/// \p prefix and \p suffix joined by a slash and normalised
/// ("foo/bar" and "../jive" give "foo/jive").
std::string TfStringCatPaths(const std::string &prefix, const std::string &suffix);

/// The number the whole of \p txt spells (an optional '+', no white
/// space, "inf" and "nan" allowed), else 0.
double TfStringToDouble(const std::string &txt);
double TfStringToDouble(const char *text);

/// The decimal integer at the start of \p txt (an optional '-', no white
/// space), 0 without one; beyond long's range the nearest limit, with
/// \p outOfRange set.
long TfStringToLong(const std::string &txt, bool *outOfRange = nullptr);
long TfStringToLong(const char *txt, bool *outOfRange = nullptr);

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
