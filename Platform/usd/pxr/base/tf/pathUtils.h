#ifndef PXR_BASE_TF_PATH_UTILS_H
#define PXR_BASE_TF_PATH_UTILS_H

#include "pxr/pxr.h"
#include "pxr/base/arch/fileSystem.h"

#include <string>
#include <vector>

PXR_NAMESPACE_OPEN_SCOPE

/// \p path with every symbolic link resolved; empty (and \p error set) when
/// it cannot be resolved. With \p allowInaccessibleSuffix only the longest
/// existing prefix is resolved and the rest appended.
std::string TfRealPath(const std::string &path,
                       bool allowInaccessibleSuffix = false,
                       std::string *error = nullptr);

/// \p path without repeated slashes, "." elements and "x/.." pairs, as a
/// text operation; "." for an empty result.
std::string TfNormPath(const std::string &path, bool stripDriveSpecifier = false);

/// The length of the longest prefix of \p path that exists (ending before a
/// separator), 0 when none does.
std::string::size_type TfFindLongestAccessiblePrefix(const std::string &path,
                                                     std::string *error = nullptr);

/// \p path made absolute against the current directory and normalised; the
/// file need not exist. Empty for an empty path.
std::string TfAbsPath(const std::string &path);

/// The text after the last '.' of the last element ("" for none, and for a
/// dot-file without another dot).
std::string TfGetExtension(const std::string &path);

/// The target of symbolic link \p path, or "".
std::string TfReadLink(const std::string &path);

bool TfIsRelativePath(const std::string &path);

/// The paths matching the shell patterns \p paths, in order.
std::vector<std::string> TfGlob(const std::vector<std::string> &paths,
                                unsigned int flags = ARCH_GLOB_DEFAULT);
std::vector<std::string> TfGlob(const std::string &path,
                                unsigned int flags = ARCH_GLOB_DEFAULT);

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_BASE_TF_PATH_UTILS_H
