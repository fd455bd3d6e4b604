/*
 * Answers questions about what a path refers to and creates chains of directories, using POSIX
 * calls. The queries go through _Stat, where failure of any kind, such as an empty path or a
 * denied lookup, reads as "no".
 */
#include "pxr/base/tf/fileUtils.h"

#include <sys/stat.h>

#include <cerrno>

PXR_NAMESPACE_OPEN_SCOPE

namespace {

bool _Stat(const std::string &path, bool resolveSymlinks, struct stat *st)
{
    if (path.empty()) {
        return false;
    }
    return (resolveSymlinks ? stat(path.c_str(), st)
                            : lstat(path.c_str(), st)) == 0;
}

} // namespace

bool TfPathExists(const std::string &path, bool resolveSymlinks)
{
    struct stat st;
    return _Stat(path, resolveSymlinks, &st);
}

bool TfIsDir(const std::string &path, bool resolveSymlinks)
{
    struct stat st;
    return _Stat(path, resolveSymlinks, &st) && S_ISDIR(st.st_mode);
}

bool TfIsFile(const std::string &path, bool resolveSymlinks)
{
    struct stat st;
    return _Stat(path, resolveSymlinks, &st) && S_ISREG(st.st_mode);
}

bool TfIsLink(const std::string &path)
{
    struct stat st;
    // Needs lstat, hence false: stat would follow the link and describe its target.
    return _Stat(path, false, &st) && S_ISLNK(st.st_mode);
}

bool TfMakeDirs(const std::string &path, int mode, bool existOk)
{
    if (path.empty()) {
        return false;
    }
    if (TfIsDir(path, true)) {
        return existOk;
    }
    const mode_t dirMode = mode == -1 ? 0777 : static_cast<mode_t>(mode);
    // Each missing ancestor in turn; one made meanwhile by another process counts as made.
    for (size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
        // The search starts at index 1 to skip a root slash: "/a/b" gives "/a", then "/a/b" once
        // no slash is left.
        const std::string dir = path.substr(0, slash);
        // Existing ancestors fail with EEXIST and are accepted only if they are directories.
        // Directories made before a failure are left in place.
        if (!dir.empty() && mkdir(dir.c_str(), dirMode) != 0 && !(errno == EEXIST && TfIsDir(dir, true))) {
            return false;
        }
        if (slash == std::string::npos) {
            return true;
        }
    }
}

PXR_NAMESPACE_CLOSE_SCOPE
