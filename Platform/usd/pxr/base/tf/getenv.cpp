/*
 * Reads environment variables as text, int, bool or double. The typed readers call TfGetenv
 * without a default, so an empty string tells them to return their own.
 */
#include "pxr/base/tf/getenv.h"
#include "pxr/base/tf/stringUtils.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

PXR_NAMESPACE_OPEN_SCOPE

std::string TfGetenv(const std::string &envName, const std::string &defaultValue)
{
    const char *value = std::getenv(envName.c_str());
    return (value && *value) ? std::string(value) : defaultValue;
}

int TfGetenvInt(const std::string &envName, int defaultValue)
{
    const std::string value = TfGetenv(envName);
    if (value.empty()) {
        return defaultValue;
    }
    char *end = nullptr;
    // strtol signals overflow through errno but does not reset it on success, so a stale value
    // would reject a good number.
    errno = 0;
    const long parsed = std::strtol(value.c_str(), &end, 10);
    // "12x" stops at 'x' and gives the default; so does 3000000000, which can fit a long but not
    // an int.
    if (errno != 0 || *end != '\0' || parsed < INT_MIN || parsed > INT_MAX) {
        return defaultValue;
    }
    return int(parsed);
}

bool TfGetenvBool(const std::string &envName, bool defaultValue)
{
    const std::string value = TfStringToLower(TfGetenv(envName));
    if (value.empty()) {
        return defaultValue;
    }
    // Unrecognised text such as "2" gives false even when the default is true.
    return value == "true" || value == "yes" || value == "on" || value == "1";
}

double TfGetenvDouble(const std::string &envName, double defaultValue)
{
    const std::string value = TfGetenv(envName);
    if (value.empty()) {
        return defaultValue;
    }
    char *end = nullptr;
    const double parsed = std::strtod(value.c_str(), &end);
    return *end == '\0' ? parsed : defaultValue;
}

PXR_NAMESPACE_CLOSE_SCOPE
