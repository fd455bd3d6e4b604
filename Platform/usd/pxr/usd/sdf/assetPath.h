#ifndef PXR_USD_SDF_ASSET_PATH_H
#define PXR_USD_SDF_ASSET_PATH_H

#include "pxr/pxr.h"
#include "pxr/base/tf/hash.h"

#include <iosfwd>
#include <string>

PXR_NAMESPACE_OPEN_SCOPE

/// An asset path as authored and, when its creator resolved it, the
/// resolved path. SdfAssetPath never resolves anything itself.
///
/// Paths must be UTF-8 without control characters (U+0000..U+001F, U+007F,
/// U+0080..U+009F); other text posts an error and gives the empty asset path.
class SdfAssetPath
{
public:
    SdfAssetPath() = default;
    explicit SdfAssetPath(const std::string &path);
    SdfAssetPath(const std::string &path, const std::string &resolvedPath);

    /// Equal when both the asset paths and the resolved paths are.
    bool operator==(const SdfAssetPath &rhs) const
    {
        return _assetPath == rhs._assetPath && _resolvedPath == rhs._resolvedPath;
    }
    bool operator!=(const SdfAssetPath &rhs) const { return !(*this == rhs); }
    /// By asset path, then by resolved path.
    bool operator<(const SdfAssetPath &rhs) const;
    bool operator>(const SdfAssetPath &rhs) const { return rhs < *this; }
    bool operator<=(const SdfAssetPath &rhs) const { return !(rhs < *this); }
    bool operator>=(const SdfAssetPath &rhs) const { return !(*this < rhs); }

    size_t GetHash() const { return TfHash::Combine(_assetPath, _resolvedPath); }

    struct Hash {
        size_t operator()(const SdfAssetPath &ap) const { return ap.GetHash(); }
    };

    friend size_t hash_value(const SdfAssetPath &ap) { return ap.GetHash(); }

    /// The path as authored.
    const std::string &GetAssetPath() const { return _assetPath; }
    /// The resolved path given at construction, or empty.
    const std::string &GetResolvedPath() const { return _resolvedPath; }

private:
    friend inline void swap(SdfAssetPath &lhs, SdfAssetPath &rhs)
    {
        lhs._assetPath.swap(rhs._assetPath);
        lhs._resolvedPath.swap(rhs._resolvedPath);
    }

    std::string _assetPath;
    std::string _resolvedPath;
};

/// Writes the asset path only (not the resolved path).
std::ostream &operator<<(std::ostream &out, const SdfAssetPath &ap);

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_USD_SDF_ASSET_PATH_H
