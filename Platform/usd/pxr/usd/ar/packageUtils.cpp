#include "pxr/usd/ar/packageUtils.h"

#include "pxr/base/tf/stringUtils.h"

PXR_NAMESPACE_OPEN_SCOPE

namespace {

// Whether the bracket at \p i belongs to a name (a backslash before it).
bool _IsEscaped(const std::string &path, size_t i)
{
    return i > 0 && path[i - 1] == '\\';
}

// The position of the '[' that opens the bracket closing at \p close, or
// npos.
size_t _OpeningOf(const std::string &path, size_t close)
{
    size_t depth = 0;
    for (size_t i = close + 1; i-- > 0;) {
        const char c = path[i];
        if ((c != '[' && c != ']') || _IsEscaped(path, i)) {
            continue;
        }
        depth += c == ']' ? 1 : -1;
        if (depth == 0) {
            return i;
        }
    }
    return std::string::npos;
}

// The position of the innermost closing bracket: the first of the run of
// ']' that ends the path, unless an escaped one ends that run early.
size_t _InnermostClosing(const std::string &path)
{
    if (path.empty() || path.back() != ']') {
        return std::string::npos;
    }
    size_t i = path.size() - 1;
    while (i > 0 && path[i - 1] == ']') {
        --i;
    }
    return _IsEscaped(path, i) ? i + 1 : i;
}

// Applies \p change to the part of \p path before its outermost bracket (the
// packaged part keeps its own escapes).
template <class Change>
std::string _OutsideBrackets(const std::string &path, Change change)
{
    size_t end = path.size();
    if (!path.empty() && path.back() == ']') {
        const size_t open = _OpeningOf(path, path.size() - 1);
        if (open != std::string::npos) {
            end = open;
        }
    }
    return change(path.substr(0, end)) + path.substr(end);
}

std::string _Escape(const std::string &path)
{
    return _OutsideBrackets(path, [](const std::string &part) {
        return TfStringReplace(TfStringReplace(part, "[", "\\["), "]", "\\]");
    });
}

std::string _Unescape(const std::string &path)
{
    return _OutsideBrackets(path, [](const std::string &part) {
        return TfStringReplace(TfStringReplace(part, "\\[", "["), "\\]", "]");
    });
}

} // namespace

bool ArIsPackageRelativePath(const std::string &path)
{
    return !path.empty() && path.back() == ']' &&
           _OpeningOf(path, path.size() - 1) != std::string::npos;
}

std::string ArJoinPackageRelativePath(const std::vector<std::string> &paths)
{
    std::string joined;
    size_t insertAt = 0;
    for (const std::string &path : paths) {
        if (path.empty()) {
            continue;
        }
        if (joined.empty()) {
            joined = path;
            const size_t closing = _InnermostClosing(joined);
            insertAt = closing == std::string::npos ? joined.size() : closing;
            continue;
        }
        const std::string inner = "[" + _Escape(path) + "]";
        joined.insert(insertAt, inner);
        insertAt += inner.size() - 1;
    }
    return joined;
}

std::string ArJoinPackageRelativePath(const std::pair<std::string, std::string> &paths)
{
    return ArJoinPackageRelativePath(std::vector<std::string>{paths.first, paths.second});
}

std::string ArJoinPackageRelativePath(const std::string &packagePath,
                                      const std::string &packagedPath)
{
    return ArJoinPackageRelativePath(std::vector<std::string>{packagePath, packagedPath});
}

std::pair<std::string, std::string> ArSplitPackageRelativePathOuter(const std::string &path)
{
    if (!ArIsPackageRelativePath(path)) {
        return {path, std::string()};
    }
    const size_t close = path.size() - 1;
    const size_t open = _OpeningOf(path, close);
    return {path.substr(0, open), _Unescape(path.substr(open + 1, close - open - 1))};
}

std::pair<std::string, std::string> ArSplitPackageRelativePathInner(const std::string &path)
{
    const size_t close = _InnermostClosing(path);
    const size_t open = close == std::string::npos ? close : _OpeningOf(path, close);
    if (open == std::string::npos) {
        return {path, std::string()};
    }
    std::string package = path;
    package.erase(open, close - open + 1);
    return {package, _Unescape(path.substr(open + 1, close - open - 1))};
}

PXR_NAMESPACE_CLOSE_SCOPE
