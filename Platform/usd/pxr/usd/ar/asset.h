#ifndef PXR_USD_AR_ASSET_H
#define PXR_USD_AR_ASSET_H

#include "pxr/pxr.h"

#include <cstddef>
#include <cstdio>
#include <memory>
#include <utility>

PXR_NAMESPACE_OPEN_SCOPE

/// An opened asset: its size and its bytes, read whole or in parts.
/// Implementations are safe to read from several threads at once.
class ArAsset
{
public:
    virtual ~ArAsset();

    ArAsset(const ArAsset &) = delete;
    ArAsset &operator=(const ArAsset &) = delete;

    /// The size of the asset in bytes.
    virtual size_t GetSize() const = 0;

    /// All of the asset's bytes, or null when they cannot be had. The buffer
    /// stays valid while the returned pointer is held, even after the asset
    /// itself has gone.
    virtual std::shared_ptr<const char> GetBuffer() const = 0;

    /// Reads up to \p count bytes from \p offset into \p buffer; the number
    /// read (0 past the end or on failure).
    virtual size_t Read(void *buffer, size_t count, size_t offset) const = 0;

    /// The open file that holds the asset and the asset's offset in it, or
    /// {null, 0}. The file belongs to the asset.
    virtual std::pair<FILE *, size_t> GetFileUnsafe() const = 0;

protected:
    ArAsset();
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_USD_AR_ASSET_H
