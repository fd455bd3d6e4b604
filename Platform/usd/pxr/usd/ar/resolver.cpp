#include "pxr/usd/ar/resolver.h"
#include "pxr/usd/ar/defaultResolver.h"
#include "pxr/base/tf/pathUtils.h"

PXR_NAMESPACE_OPEN_SCOPE

ArResolver::ArResolver() = default;

ArResolver::~ArResolver() = default;

std::string ArResolver::CreateIdentifier(const std::string &assetPath,
                                         const ArResolvedPath &anchorAssetPath) const
{
    return _CreateIdentifier(assetPath, anchorAssetPath);
}

std::string ArResolver::CreateIdentifierForNewAsset(const std::string &assetPath,
                                                    const ArResolvedPath &anchorAssetPath) const
{
    return _CreateIdentifierForNewAsset(assetPath, anchorAssetPath);
}

ArResolvedPath ArResolver::Resolve(const std::string &assetPath) const
{
    return _Resolve(assetPath);
}

ArResolvedPath ArResolver::ResolveForNewAsset(const std::string &assetPath) const
{
    return _ResolveForNewAsset(assetPath);
}

std::string ArResolver::GetExtension(const std::string &assetPath) const
{
    return _GetExtension(assetPath);
}

std::shared_ptr<ArAsset> ArResolver::OpenAsset(const ArResolvedPath &resolvedPath) const
{
    return _OpenAsset(resolvedPath);
}

std::string ArResolver::_GetExtension(const std::string &assetPath) const
{
    return TfGetExtension(assetPath);
}

ArResolver &ArGetResolver()
{
    // Never destroyed: hosts resolve from static destructors too.
    static ArResolver *resolver = new ArDefaultResolver;
    return *resolver;
}

PXR_NAMESPACE_CLOSE_SCOPE
