/*
 * Opens the asset and returns the buffer it lends or, failing that, a heap copy of its bytes.
 */
#include "QuorelOutputScene/OutputSceneAsset.h"

#include "pxr/usd/ar/asset.h"
#include "pxr/usd/ar/resolvedPath.h"
#include "pxr/usd/ar/resolver.h"

#include <new>

PXR_NAMESPACE_USING_DIRECTIVE

std::shared_ptr<const char> ReadAsset(std::string const& path, size_t& size)
{
    size = 0;
    if (path.empty()) return nullptr;
    const std::shared_ptr<ArAsset> asset = ArGetResolver().OpenAsset(ArResolvedPath(path));
    if (!asset) return nullptr;
    const size_t bytes = asset->GetSize();
    if (bytes == 0) return nullptr;
    std::shared_ptr<const char> buffer = asset->GetBuffer();
    if (!buffer) {
        // An asset that cannot lend its bytes may still read them out.
        std::shared_ptr<char> copy(new (std::nothrow) char[bytes], std::default_delete<char[]>());
        // A short read, say 90 of 100 bytes, drops the whole copy, so no partly filled buffer gets
        // out.
        if (!copy || asset->Read(copy.get(), bytes, 0) != bytes) return nullptr;
        buffer = std::move(copy);
    }
    // Set only once the bytes are in hand; the early returns leave 0.
    size = bytes;
    return buffer;
}
