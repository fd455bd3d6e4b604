/*
 * Free functions for formatting, searching, splitting, trimming and converting strings. They keep
 * no state of their own and return new values, leaving the input strings unchanged. Overloads for
 * C strings turn a null pointer into empty text and forward to the std::string version. Failure is
 * reported through the result, such as an empty string or 0, and TfStringToLong can also set a
 * flag.
 */
#include "pxr/base/tf/stringUtils.h"

#include "pxr/base/tf/pathUtils.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <limits>

PXR_NAMESPACE_OPEN_SCOPE

std::string TfVStringPrintf(const char *fmt, va_list ap)
{
    if (!fmt) {
        return std::string();
    }
    va_list copy;
    // The first vsnprintf uses up the list it is given, so it gets a copy and ap stays fresh for
    // the second pass.
    va_copy(copy, ap);
    char small[256];
    const int needed = vsnprintf(small, sizeof(small), fmt, copy);
    va_end(copy);
    if (needed < 0) {
        return std::string();
    }
    // needed leaves out the terminating null: 255 characters still fit in small, while 256 take
    // the second pass.
    if (static_cast<size_t>(needed) < sizeof(small)) {
        return std::string(small, static_cast<size_t>(needed));
    }
    // One extra character gives vsnprintf room for its terminating null; the resize below drops it
    // again.
    std::string result(static_cast<size_t>(needed) + 1, '\0');
    vsnprintf(&result[0], result.size(), fmt, ap);
    result.resize(static_cast<size_t>(needed));
    return result;
}

std::string TfVStringPrintf(const std::string &fmt, va_list ap)
{
    return TfVStringPrintf(fmt.c_str(), ap);
}

std::string TfStringPrintf(const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    std::string result = TfVStringPrintf(fmt, ap);
    va_end(ap);
    return result;
}

bool TfStringStartsWith(const std::string &s, const std::string &prefix)
{
    return s.size() >= prefix.size() &&
           s.compare(0, prefix.size(), prefix) == 0;
}

bool TfStringEndsWith(const std::string &s, const std::string &suffix)
{
    // The size test also keeps the subtraction from wrapping below zero. An empty suffix matches
    // any string.
    return s.size() >= suffix.size() &&
           s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool TfStringContains(const std::string &s, const std::string &substring)
{
    return s.find(substring) != std::string::npos;
}

std::vector<std::string> TfStringSplit(const std::string &s,
                                       const std::string &separator)
{
    std::vector<std::string> pieces;
    // An empty string gives no pieces at all, not one empty piece.
    if (s.empty()) {
        return pieces;
    }
    if (separator.empty()) {
        pieces.push_back(s);
        return pieces;
    }
    size_t start = 0;
    for (;;) {
        const size_t end = s.find(separator, start);
        // On the last piece end is npos, and substr cuts the oversized count at the end of s.
        // Splitting "a,,b," at "," gives "a", "", "b" and "".
        pieces.push_back(s.substr(start, end - start));
        if (end == std::string::npos) {
            break;
        }
        start = end + separator.size();
    }
    return pieces;
}

std::string TfStringJoin(const std::vector<std::string> &strings,
                         const char *separator)
{
    std::string result;
    for (size_t i = 0; i < strings.size(); ++i) {
        if (i) {
            result += separator ? separator : "";
        }
        result += strings[i];
    }
    return result;
}

std::string TfStringTrimLeft(const std::string &s, const char *trimChars)
{
    // npos means that s is empty or consists of trimChars alone, so nothing is left.
    const size_t first = s.find_first_not_of(trimChars);
    return first == std::string::npos ? std::string() : s.substr(first);
}

std::string TfStringTrimRight(const std::string &s, const char *trimChars)
{
    const size_t last = s.find_last_not_of(trimChars);
    return last == std::string::npos ? std::string() : s.substr(0, last + 1);
}

std::string TfStringTrim(const std::string &s, const char *trimChars)
{
    return TfStringTrimRight(TfStringTrimLeft(s, trimChars), trimChars);
}

std::string TfStringToLower(const std::string &s)
{
    std::string result(s);
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a plain char may hold. The conversion goes byte by byte, so multibyte
    // characters are not treated as units.
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return result;
}

std::string TfStringToUpper(const std::string &s)
{
    std::string result(s);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return result;
}

std::string TfStringReplace(const std::string &source, const std::string &from, const std::string &to)
{
    if (from.empty()) {
        return source;
    }
    std::string result;
    size_t start = 0;
    // The search runs over source and resumes after each match, so inserted text is never searched
    // again: replacing "a" by "aa" ends, and "aaa" with "aa" replaced by "b" gives "ba".
    for (size_t pos = source.find(from); pos != std::string::npos; pos = source.find(from, start)) {
        result.append(source, start, pos - start).append(to);
        start = pos + from.size();
    }
    return result.append(source, start, std::string::npos);
}

std::vector<std::string> TfStringTokenize(const std::string &source, const char *delimiters)
{
    std::vector<std::string> tokens;
    // With no delimiters a non-empty source comes back as a single token.
    const std::string delims = delimiters ? delimiters : "";
    size_t start = source.find_first_not_of(delims);
    while (start != std::string::npos) {
        const size_t end = source.find_first_of(delims, start);
        tokens.push_back(source.substr(start, end == std::string::npos ? std::string::npos : end - start));
        start = end == std::string::npos ? end : source.find_first_not_of(delims, end);
    }
    return tokens;
}

std::string TfStringGetSuffix(const std::string &name, char delimiter)
{
    const size_t pos = name.rfind(delimiter);
    return pos == std::string::npos ? std::string() : name.substr(pos + 1);
}

std::string TfGetBaseName(const std::string &fileName)
{
    // For "/foo/bar/" end is 7, the last character that is not a slash; the slash before it is at
    // 4, so 3 characters from index 5 give "bar". A path made only of slashes gives "".
    const size_t end = fileName.find_last_not_of('/');
    if (end == std::string::npos) {
        return std::string();
    }
    const size_t slash = fileName.rfind('/', end);
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    return fileName.substr(start, end + 1 - start);
}

std::string TfGetPathName(const std::string &fileName)
{
    // Trailing slashes count here, unlike in TfGetBaseName: "/foo/bar/" is returned whole.
    const size_t slash = fileName.rfind('/');
    return slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
}

std::string TfStringCatPaths(const std::string &prefix, const std::string &suffix)
{
    return TfNormPath(prefix + "/" + suffix);
}

double TfStringToDouble(const std::string &txt)
{
    const char *first = txt.data();
    const char *last = first + txt.size();
    // std::from_chars does not accept a leading plus sign, so it is skipped by hand.
    if (first != last && *first == '+') {
        ++first;
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(first, last, value);
    // Text left over after the number, as in "1.5x", gives 0.0, and so does a value outside
    // double's range, such as "1e999".
    return (first != last && error == std::errc() && end == last) ? value : 0.0;
}

double TfStringToDouble(const char *text)
{
    return TfStringToDouble(std::string(text ? text : ""));
}

long TfStringToLong(const std::string &txt, bool *outOfRange)
{
    if (outOfRange) {
        *outOfRange = false;
    }
    // Negative numbers are built up below zero, since the lowest long has no positive counterpart.
    const bool negative = !txt.empty() && txt[0] == '-';
    long value = 0;
    for (size_t i = negative ? 1 : 0; i < txt.size() && std::isdigit(static_cast<unsigned char>(txt[i])); ++i) {
        const int digit = txt[i] - '0';
        // Tests before multiplying, because signed overflow is undefined. If long were to end at
        // 127, value 12 with digit 7 passes, as (127 - 7) / 10 is 12, but digit 8 gives 11 and is
        // caught.
        const bool overflows = negative ? value < (std::numeric_limits<long>::min() + digit) / 10
                                        : value > (std::numeric_limits<long>::max() - digit) / 10;
        if (overflows) {
            if (outOfRange) {
                *outOfRange = true;
            }
            return negative ? std::numeric_limits<long>::min() : std::numeric_limits<long>::max();
        }
        value = value * 10 + (negative ? -digit : digit);
    }
    return value;
}

long TfStringToLong(const char *txt, bool *outOfRange)
{
    return TfStringToLong(std::string(txt ? txt : ""), outOfRange);
}

// Without this overload the stream in the general template would write 1 or 0.
std::string TfStringify(bool value) { return value ? "true" : "false"; }

std::string TfStringify(const std::string &value) { return value; }

// Shortest text that reads back to the same value.
template <class T>
static std::string StringifyFloat(T value)
{
    // Tries rising precision until the text reads back equal. The double 0.1 + 0.2 gives "0.3" at
    // 15 and 16 digits, which reads back as another value, so 17 digits are used:
    // "0.30000000000000004".
    for (int precision = std::numeric_limits<T>::digits10;
         precision <= std::numeric_limits<T>::max_digits10; ++precision) {
        std::ostringstream out;
        out.precision(precision);
        out << value;
        std::istringstream in(out.str());
        T back = 0;
        in >> back;
        // The last precision is accepted without a match, which a NaN needs because it never
        // equals itself.
        if (back == value || precision == std::numeric_limits<T>::max_digits10) {
            return out.str();
        }
    }
    return std::string();
}

// Kept apart from double so that the read-back is judged in float: 0.1f gives "0.1".
std::string TfStringify(float value) { return StringifyFloat(value); }
std::string TfStringify(double value) { return StringifyFloat(value); }

PXR_NAMESPACE_CLOSE_SCOPE
