#ifndef PXR_USD_AR_PACKAGE_UTILS_H
#define PXR_USD_AR_PACKAGE_UTILS_H

#include "pxr/pxr.h"

#include <string>
#include <utility>
#include <vector>

PXR_NAMESPACE_OPEN_SCOPE

/// Package-relative paths name an asset inside a package asset: the package
/// path, then the packaged path in brackets ("/dir/Model.usdz[tex/a.png]").
/// Packages nest ("a.usdz[b.usdz[c.png]]"); brackets that belong to a name
/// are escaped with a backslash.

/// True when \p path ends in a bracketed packaged path.
bool ArIsPackageRelativePath(const std::string &path);

/// The paths nested into one package-relative path, each inside the one
/// before; empty paths are skipped.
std::string ArJoinPackageRelativePath(const std::vector<std::string> &paths);
std::string ArJoinPackageRelativePath(const std::pair<std::string, std::string> &paths);
std::string ArJoinPackageRelativePath(const std::string &packagePath,
                                      const std::string &packagedPath);

/// (outermost package path, the rest); (\p path, "") for a path that is not
/// package-relative.
std::pair<std::string, std::string> ArSplitPackageRelativePathOuter(const std::string &path);
/// (everything but the innermost packaged path, the innermost packaged path);
/// (\p path, "") for a path that is not package-relative.
std::pair<std::string, std::string> ArSplitPackageRelativePathInner(const std::string &path);

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_USD_AR_PACKAGE_UTILS_H
