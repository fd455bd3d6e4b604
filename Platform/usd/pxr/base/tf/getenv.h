#ifndef PXR_BASE_TF_GETENV_H
#define PXR_BASE_TF_GETENV_H

#include "pxr/pxr.h"

#include <string>

PXR_NAMESPACE_OPEN_SCOPE

/// The value of environment variable \p envName, or \p defaultValue when it
/// is unset or empty.
std::string TfGetenv(const std::string &envName,
                     const std::string &defaultValue = "");

/// The variable read as a whole decimal number; \p defaultValue when it is
/// unset, empty or not a number.
int TfGetenvInt(const std::string &envName, int defaultValue);

/// True for "true", "yes", "on" or "1" (any case), false for any other
/// text; \p defaultValue when unset or empty.
bool TfGetenvBool(const std::string &envName, bool defaultValue);

/// The variable read as a number; \p defaultValue when it is unset, empty
/// or not a number.
double TfGetenvDouble(const std::string &envName, double defaultValue);

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_BASE_TF_GETENV_H
