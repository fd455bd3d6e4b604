#ifndef PXR_USD_AR_RESOLVER_H
#define PXR_USD_AR_RESOLVER_H

#include "pxr/pxr.h"
#include "pxr/usd/ar/resolvedPath.h"

#include <memory>
#include <string>

PXR_NAMESPACE_OPEN_SCOPE

class ArAsset;

/// Turns asset paths into resolved paths and opens assets. The public
/// operations forward to the protected virtuals that a resolver implements.
/// Resolvers are used from many threads at once and must be thread-safe.
class ArResolver
{
public:
    virtual ~ArResolver();

    ArResolver(const ArResolver &) = delete;
    ArResolver &operator=(const ArResolver &) = delete;

    /// The identifier of \p assetPath, made relative to \p anchorAssetPath
    /// when the path is relative to the file that refers to it.
    std::string CreateIdentifier(const std::string &assetPath,
                                 const ArResolvedPath &anchorAssetPath = ArResolvedPath()) const;
    /// As CreateIdentifier, for an asset that is about to be created.
    std::string CreateIdentifierForNewAsset(
        const std::string &assetPath,
        const ArResolvedPath &anchorAssetPath = ArResolvedPath()) const;

    /// The resolved path of an existing asset, or an empty path when it
    /// cannot be found.
    ArResolvedPath Resolve(const std::string &assetPath) const;
    /// The resolved path where a new asset would be created.
    ArResolvedPath ResolveForNewAsset(const std::string &assetPath) const;

    /// The file extension of \p assetPath, without the dot.
    std::string GetExtension(const std::string &assetPath) const;

    /// Opens the asset at \p resolvedPath for reading; null when it cannot
    /// be opened.
    std::shared_ptr<ArAsset> OpenAsset(const ArResolvedPath &resolvedPath) const;

protected:
    ArResolver();

    virtual std::string _CreateIdentifier(const std::string &assetPath,
                                          const ArResolvedPath &anchorAssetPath) const = 0;
    virtual std::string _CreateIdentifierForNewAsset(
        const std::string &assetPath, const ArResolvedPath &anchorAssetPath) const = 0;
    virtual ArResolvedPath _Resolve(const std::string &assetPath) const = 0;
    virtual ArResolvedPath _ResolveForNewAsset(const std::string &assetPath) const = 0;
    virtual std::string _GetExtension(const std::string &assetPath) const;
    virtual std::shared_ptr<ArAsset> _OpenAsset(const ArResolvedPath &resolvedPath) const = 0;
};

/// The process's asset resolver.
ArResolver &ArGetResolver();

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_USD_AR_RESOLVER_H
