#ifndef PXR_USD_AR_DEFAULT_RESOLVER_H
#define PXR_USD_AR_DEFAULT_RESOLVER_H

#include "pxr/pxr.h"
#include "pxr/usd/ar/resolver.h"

#include <string>
#include <vector>

PXR_NAMESPACE_OPEN_SCOPE

/// The file-system resolver. A path resolves to its absolute form when the
/// file exists. A relative path is looked up from the current directory and,
/// unless it starts with "./" or "../", then in each folder of the search
/// path: the folders of PXR_AR_DEFAULT_SEARCH_PATH (read once) followed by
/// those given to SetDefaultSearchPath.
class ArDefaultResolver : public ArResolver
{
public:
    ArDefaultResolver();
    ~ArDefaultResolver() override;

    /// Replaces the folders searched after those of the environment.
    static void SetDefaultSearchPath(const std::vector<std::string> &searchPath);

protected:
    std::string _CreateIdentifier(const std::string &assetPath,
                                  const ArResolvedPath &anchorAssetPath) const override;
    std::string _CreateIdentifierForNewAsset(const std::string &assetPath,
                                             const ArResolvedPath &anchorAssetPath) const override;
    ArResolvedPath _Resolve(const std::string &assetPath) const override;
    ArResolvedPath _ResolveForNewAsset(const std::string &assetPath) const override;
    std::shared_ptr<ArAsset> _OpenAsset(const ArResolvedPath &resolvedPath) const override;
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_USD_AR_DEFAULT_RESOLVER_H
