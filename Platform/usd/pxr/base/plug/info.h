#ifndef PXR_BASE_PLUG_INFO_H
#define PXR_BASE_PLUG_INFO_H

// Reading plugInfo.json files; used by the registry only.

#include "pxr/pxr.h"
#include "pxr/base/js/value.h"

#include <functional>
#include <string>
#include <vector>

PXR_NAMESPACE_OPEN_SCOPE

/// One "Plugins" entry of a plugInfo.json file, with its paths made
/// absolute.
class Plug_RegistrationMetadata
{
public:
    enum Type { UnknownType, LibraryType, PythonType, ResourceType };

    Plug_RegistrationMetadata() = default;
    /// Reads entry \p value of the file \p valuePathname; on a malformed
    /// entry posts a runtime error naming \p locationForErrorReporting and
    /// leaves the type unknown.
    Plug_RegistrationMetadata(const JsValue &value, const std::string &valuePathname,
                              const std::string &locationForErrorReporting);

    Type type = UnknownType;
    std::string pluginName;
    std::string pluginPath;
    JsObject plugInfo;
    std::string libraryPath;
    std::string resourcePath;
};

/// Reads the plugInfo.json files that \p pathnames name, and the files their
/// "Includes" name, calling \p addVisitedPath with each file's absolute path
/// first (a file it returns false for is skipped, as already read) and
/// \p addPlugin with each well-formed entry, in order. Missing files are
/// skipped quietly; unreadable ones with a runtime error.
void Plug_ReadPlugInfo(const std::vector<std::string> &pathnames,
                       const std::function<bool(const std::string &)> &addVisitedPath,
                       const std::function<void(const Plug_RegistrationMetadata &)> &addPlugin);

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_BASE_PLUG_INFO_H
