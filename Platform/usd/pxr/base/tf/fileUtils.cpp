#include "pxr/base/tf/fileUtils.h"

#include <sys/stat.h>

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
    return _Stat(path, false, &st) && S_ISLNK(st.st_mode);
}

PXR_NAMESPACE_CLOSE_SCOPE
