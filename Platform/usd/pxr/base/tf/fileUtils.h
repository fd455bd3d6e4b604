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

/// Makes directory \p path and any missing parents, with \p mode (-1: 0777
/// less the umask). False when it cannot, or when \p path exists and
/// \p existOk is false.
bool TfMakeDirs(const std::string &path, int mode = -1, bool existOk = false);

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_BASE_TF_FILE_UTILS_H
