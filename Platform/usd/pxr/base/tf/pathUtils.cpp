/*
 * Normalises, resolves and matches file paths. TfNormPath, TfGetExtension and TfIsRelativePath
 * work on the text alone; the others consult the system. TfAbsPath and TfRealPath both finish
 * through TfNormPath, and TfRealPath can first use TfFindLongestAccessiblePrefix to split off a
 * tail that does not exist.
 */
#include "pxr/base/tf/pathUtils.h"
#include "pxr/base/tf/fileUtils.h"
#include "pxr/base/tf/stringUtils.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <glob.h>
#include <memory>
#include <unistd.h>

PXR_NAMESPACE_OPEN_SCOPE

std::string TfNormPath(const std::string &path, bool)
{
    const bool absolute = !path.empty() && path[0] == '/';
    std::vector<std::string> parts;
    for (const std::string &part : TfStringSplit(path, "/")) {
        if (part.empty() || part == ".") {
            continue;
        }
        if (part == "..") {
            // A name is cancelled by the ".." after it, but a kept ".." is not: "a/../../b" gives
            // "../b", while "/a/../../b" gives "/b".
            if (!parts.empty() && parts.back() != "..") {
                parts.pop_back();
                continue;
            }
            if (absolute) {
                // Nothing is above the root.
                continue;
            }
        }
        parts.push_back(part);
    }
    std::string result = (absolute ? "/" : "") + TfStringJoin(parts, "/");
    return result.empty() ? "." : result;
}

std::string TfAbsPath(const std::string &path)
{
    if (path.empty()) {
        return path;
    }
    if (path[0] == '/') {
        return TfNormPath(path);
    }
    char buffer[PATH_MAX];
    // Without a current directory the result is normalised but stays relative.
    if (!getcwd(buffer, sizeof(buffer))) {
        return TfNormPath(path);
    }
    return TfNormPath(std::string(buffer) + "/" + path);
}

std::string::size_type TfFindLongestAccessiblePrefix(const std::string &path,
                                                     std::string *error)
{
    if (error) {
        error->clear();
    }
    if (TfPathExists(path)) {
        return path.size();
    }
    // Walk back over separators until a prefix exists.
    std::string::size_type end = path.size();
    // For "/a/b/c" where only "/a" exists, end goes from 6 to 4 and then 2, which is returned.
    while (end != std::string::npos && end > 0) {
        end = path.rfind('/', end - 1);
        if (end == std::string::npos) {
            break;
        }
        // At index 0 the substring would be empty, so the root is tested by name; the result is 0
        // either way.
        const std::string prefix = end == 0 ? std::string("/") : path.substr(0, end);
        if (TfPathExists(prefix)) {
            return end;
        }
    }
    return 0;
}

std::string TfRealPath(const std::string &path, bool allowInaccessibleSuffix,
                       std::string *error)
{
    if (error) {
        error->clear();
    }
    if (path.empty()) {
        return std::string();
    }
    std::string prefix = path;
    std::string suffix;
    if (allowInaccessibleSuffix) {
        const std::string::size_type split = TfFindLongestAccessiblePrefix(path);
        prefix = path.substr(0, split);
        suffix = path.substr(split);
        // A split at 0 leaves no prefix to resolve, so the path is only made absolute as text.
        if (prefix.empty()) {
            return TfAbsPath(path);
        }
    }
    // Given a null buffer, realpath allocates the result with malloc, so it must be released with
    // free.
    std::unique_ptr<char, decltype(&std::free)> resolved(
        realpath(prefix.c_str(), nullptr), &std::free);
    if (!resolved) {
        if (error) {
            *error = std::strerror(errno);
        }
        return std::string();
    }
    // A non-empty suffix starts with its separator, so plain joining is enough.
    return TfNormPath(std::string(resolved.get()) + suffix);
}

std::string TfGetExtension(const std::string &path)
{
    const std::string::size_type slash = path.rfind('/');
    // Dots in directory names must not count: "a.b/c" has no extension.
    const std::string name =
        slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string::size_type dot = name.rfind('.');
    // No dot, or only the leading dot of a dot-file such as ".foo".
    if (dot == std::string::npos || dot == 0) {
        return std::string();
    }
    return name.substr(dot + 1);
}

std::string TfReadLink(const std::string &path)
{
    char buffer[PATH_MAX];
    // readlink writes no terminating null, so the string is built from the returned length.
    const ssize_t length = readlink(path.c_str(), buffer, sizeof(buffer) - 1);
    return length < 0 ? std::string() : std::string(buffer, size_t(length));
}

bool TfIsRelativePath(const std::string &path)
{
    return path.empty() || path[0] != '/';
}

std::vector<std::string> TfGlob(const std::vector<std::string> &paths,
                                unsigned int flags)
{
    std::vector<std::string> result;
    for (const std::string &pattern : paths) {
        glob_t found;
        // Zeroed so that globfree has valid fields even when glob fails.
        std::memset(&found, 0, sizeof(found));
        // A pattern for which glob reports an error or no match is skipped, and the rest still
        // run.
        if (glob(pattern.c_str(), int(flags), nullptr, &found) == 0) {
            for (size_t i = 0; i < found.gl_pathc; ++i) {
                result.emplace_back(found.gl_pathv[i]);
            }
        }
        globfree(&found);
    }
    return result;
}

std::vector<std::string> TfGlob(const std::string &path, unsigned int flags)
{
    return TfGlob(std::vector<std::string>{path}, flags);
}

PXR_NAMESPACE_CLOSE_SCOPE
