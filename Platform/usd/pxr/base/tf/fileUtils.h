#ifndef PXR_BASE_TF_FILE_UTILS_H
#define PXR_BASE_TF_FILE_UTILS_H

#include "pxr/pxr.h"

#include <string>

PXR_NAMESPACE_OPEN_SCOPE

/// True when something exists at \p path (a dangling link counts unless
/// \p resolveSymlinks).
bool TfPathExists(const std::string &path, bool resolveSymlinks = false);

/// True when \p path is a directory (a link to one only if \p resolveSymlinks).
bool TfIsDir(const std::string &path, bool resolveSymlinks = false);

/// True when \p path is a regular file (a link to one only if
/// \p resolveSymlinks).
bool TfIsFile(const std::string &path, bool resolveSymlinks = false);

/// True when \p path is a symbolic link.
bool TfIsLink(const std::string &path);

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_BASE_TF_FILE_UTILS_H
