#ifndef PXR_USD_AR_FILESYSTEM_ASSET_H
#define PXR_USD_AR_FILESYSTEM_ASSET_H

#include "pxr/pxr.h"
#include "pxr/usd/ar/asset.h"

#include <cstdio>
#include <memory>

PXR_NAMESPACE_OPEN_SCOPE

/// An asset that is a file.
class ArResolvedPath;

class ArFilesystemAsset : public ArAsset
{
public:
    /// Opens the file at \p resolvedPath for reading; null when it is not a
    /// regular file that can be opened.
    static std::shared_ptr<ArFilesystemAsset> Open(const ArResolvedPath &resolvedPath);

    /// Takes ownership of \p file, open for reading; it is closed with the
    /// asset.
    explicit ArFilesystemAsset(FILE *file);
    ~ArFilesystemAsset() override;

    size_t GetSize() const override;
    /// The file mapped into memory.
    std::shared_ptr<const char> GetBuffer() const override;
    size_t Read(void *buffer, size_t count, size_t offset) const override;
    std::pair<FILE *, size_t> GetFileUnsafe() const override;

private:
    FILE *_file;
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_USD_AR_FILESYSTEM_ASSET_H
