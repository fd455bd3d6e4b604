/*
 * Turns asset paths into identifiers and absolute file paths by probing the file system. Creating
 * an identifier anchors a relative path to the folder of the asset that refers to it; resolving
 * then tries the candidate folders in order and returns the first that holds the path, or an empty
 * result. The search folders are process-wide state shared by all instances and guarded by a
 * mutex, so the resolver objects themselves carry no data.
 */
#include "pxr/usd/ar/defaultResolver.h"
#include "pxr/usd/ar/filesystemAsset.h"
#include "pxr/base/tf/fileUtils.h"
#include "pxr/base/tf/getenv.h"
#include "pxr/base/tf/pathUtils.h"
#include "pxr/base/tf/stringUtils.h"

#include <mutex>

PXR_NAMESPACE_OPEN_SCOPE

namespace {

struct _SearchPath {
    // Guards fromCaller, which can be replaced at any time; fromEnvironment is filled before the
    // object is first shared.
    std::mutex mutex;
    std::vector<std::string> fromEnvironment;
    std::vector<std::string> fromCaller;
};

_SearchPath &_GetSearchPath()
{
    // The initializer of a function-local static runs once even when threads race here. Relative
    // folders are fixed against the current directory of that first call. The object is never
    // deleted, so it can still be used during static destruction.
    static _SearchPath *searchPath = [] {
        _SearchPath *result = new _SearchPath;
        for (const std::string &folder :
             TfStringSplit(TfGetenv("PXR_AR_DEFAULT_SEARCH_PATH"), ARCH_PATH_LIST_SEP)) {
            if (!folder.empty()) {
                result->fromEnvironment.push_back(TfAbsPath(folder));
            }
        }
        return result;
    }();
    return *searchPath;
}

std::vector<std::string> _CopySearchPath()
{
    // Returns a copy so that the slow file checks run without the lock, and a concurrent
    // SetDefaultSearchPath cannot disturb a loop over the folders.
    _SearchPath &searchPath = _GetSearchPath();
    std::lock_guard<std::mutex> lock(searchPath.mutex);
    std::vector<std::string> folders = searchPath.fromEnvironment;
    folders.insert(folders.end(), searchPath.fromCaller.begin(), searchPath.fromCaller.end());
    return folders;
}

bool _IsFileRelative(const std::string &path)
{
    return TfStringStartsWith(path, "./") || TfStringStartsWith(path, "../");
}

// Looked up along the search path: relative, but not "./" or "../".
bool _IsSearchPath(const std::string &path)
{
    return TfIsRelativePath(path) && !_IsFileRelative(path);
}

std::string _Anchor(const std::string &folder, const std::string &path)
{
    return folder.empty() ? path : folder + "/" + path;
}

ArResolvedPath _ResolveAnchored(const std::string &folder, const std::string &path)
{
    const std::string anchored = _Anchor(folder, path);
    // The second argument makes the check follow symbolic links, so a link whose target is gone
    // does not count as existing.
    return TfPathExists(anchored, true) ? ArResolvedPath(TfAbsPath(anchored))
                                        : ArResolvedPath();
}

// The folder of the anchoring asset, or "" for none.
std::string _AnchorFolder(const ArResolvedPath &anchorAssetPath)
{
    const std::string &anchor = anchorAssetPath.GetPathString();
    const std::string::size_type slash = anchor.rfind('/');
    return slash == std::string::npos ? std::string() : anchor.substr(0, slash);
}

} // namespace

ArDefaultResolver::ArDefaultResolver() = default;

ArDefaultResolver::~ArDefaultResolver() = default;

void ArDefaultResolver::SetDefaultSearchPath(const std::vector<std::string> &searchPath)
{
    std::vector<std::string> folders;
    for (const std::string &folder : searchPath) {
        if (!folder.empty()) {
            folders.push_back(TfAbsPath(folder));
        }
    }
    // The new list is built before the lock is taken, which keeps the locked part to one move. An
    // empty argument clears the caller's folders and leaves the environment's.
    _SearchPath &current = _GetSearchPath();
    std::lock_guard<std::mutex> lock(current.mutex);
    current.fromCaller = std::move(folders);
}

std::string ArDefaultResolver::_CreateIdentifier(const std::string &assetPath,
                                                 const ArResolvedPath &anchorAssetPath) const
{
    if (assetPath.empty()) {
        return assetPath;
    }
    if (!TfIsRelativePath(assetPath)) {
        return TfNormPath(assetPath);
    }
    const std::string folder = _AnchorFolder(anchorAssetPath);
    if (folder.empty()) {
        return _IsSearchPath(assetPath) ? TfNormPath(assetPath) : TfAbsPath(assetPath);
    }
    // With the anchor "/show/a.usda", "./t.png" always becomes "/show/t.png", while "t.png" does
    // so only if that file exists and otherwise stays "t.png" for the search path. The result
    // therefore depends on the disk at the time of the call.
    const std::string anchored = TfNormPath(_Anchor(folder, assetPath));
    // A search path stays one unless the file sits beside its anchor.
    if (_IsSearchPath(assetPath) && !TfPathExists(anchored, true)) {
        return TfNormPath(assetPath);
    }
    return anchored;
}

std::string ArDefaultResolver::_CreateIdentifierForNewAsset(
    const std::string &assetPath, const ArResolvedPath &anchorAssetPath) const
{
    if (assetPath.empty()) {
        return assetPath;
    }
    if (!TfIsRelativePath(assetPath)) {
        return TfNormPath(assetPath);
    }
    const std::string folder = _AnchorFolder(anchorAssetPath);
    // No existence check here, unlike in _CreateIdentifier: a new asset need not exist yet, so
    // even a search path is anchored.
    return folder.empty() ? TfAbsPath(assetPath) : TfNormPath(_Anchor(folder, assetPath));
}

ArResolvedPath ArDefaultResolver::_Resolve(const std::string &assetPath) const
{
    if (assetPath.empty()) {
        return ArResolvedPath();
    }
    if (!TfIsRelativePath(assetPath)) {
        // The empty folder makes _Anchor return the absolute path unchanged.
        return _ResolveAnchored(std::string(), assetPath);
    }
    // The current directory comes before the search path, so a file there hides one of the same
    // name in a search folder.
    if (ArResolvedPath found = _ResolveAnchored(TfAbsPath("."), assetPath)) {
        return found;
    }
    if (_IsSearchPath(assetPath)) {
        for (const std::string &folder : _CopySearchPath()) {
            if (ArResolvedPath found = _ResolveAnchored(folder, assetPath)) {
                return found;
            }
        }
    }
    return ArResolvedPath();
}

ArResolvedPath ArDefaultResolver::_ResolveForNewAsset(const std::string &assetPath) const
{
    return assetPath.empty() ? ArResolvedPath() : ArResolvedPath(TfAbsPath(assetPath));
}

std::shared_ptr<ArAsset> ArDefaultResolver::_OpenAsset(const ArResolvedPath &resolvedPath) const
{
    return ArFilesystemAsset::Open(resolvedPath);
}

PXR_NAMESPACE_CLOSE_SCOPE
