/*
 * Implements the public resolver interface and the single resolver that the process shares. Plain
 * paths go to a file-system resolver; paths with brackets are taken apart, and each packaged part
 * is looked up in the zip data of the package around it. Opening a nested path recurses outward
 * until it reaches a plain file, then returns views that share that file's bytes. Resolving proves
 * only that each part is present, while opening also rejects entries that are not stored as plain
 * bytes.
 */
#include "pxr/usd/ar/resolver.h"
#include "pxr/usd/ar/asset.h"
#include "pxr/usd/ar/defaultResolver.h"
#include "pxr/usd/ar/packageUtils.h"
#include "pxr/base/tf/diagnostic.h"
#include "pxr/base/tf/pathUtils.h"

#include <cstdint>
#include <cstring>

PXR_NAMESPACE_OPEN_SCOPE

namespace {

// ---- usdz packages --------------------------------------------------------
// A usdz package is a zip archive whose files are stored uncompressed. Its
// files are found by walking the local file headers from the start, as
// OpenUSD's reader does, and are handed out as views into the package's
// bytes.

uint16_t _Read16(const char *p)
{
    // Zip fields are little-endian and may be unaligned, so they are put together byte by byte.
    // Unsigned bytes keep values from 0x80 up from being sign-extended.
    const auto *b = reinterpret_cast<const unsigned char *>(p);
    return uint16_t(b[0] | b[1] << 8);
}

uint32_t _Read32(const char *p)
{
    const auto *b = reinterpret_cast<const unsigned char *>(p);
    // Each byte is widened before the shift, since a top byte of 0x80 or more shifted by 24 would
    // not fit an int. The bytes 50 4b 03 04 give 0x04034b50.
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

// Filled by _FindZipEntry only when it returns true.
struct _ZipEntry {
    size_t offset = 0; // of the file's data in the package
    size_t size = 0;
    // The zip method number; 0 means stored without compression.
    uint16_t compression = 0;
    bool encrypted = false;
};

// The entry named \p name; false when the package has none or is no zip
// archive.
bool _FindZipEntry(const char *data, size_t size, const std::string &name, _ZipEntry *entry)
{
    constexpr uint32_t localHeader = 0x04034b50;
    constexpr size_t fixedSize = 30;
    size_t at = 0;
    // The walk ends at the first record that is not a local file header, normally the central
    // directory, or when fewer than 30 bytes are left. As at never exceeds size, the subtraction
    // cannot wrap.
    while (size - at >= fixedSize && _Read32(data + at) == localHeader) {
        const char *h = data + at;
        const uint16_t flags = _Read16(h + 6);
        const uint16_t compression = _Read16(h + 8);
        const size_t stored = _Read32(h + 18);
        const size_t nameLength = _Read16(h + 26);
        const size_t extraLength = _Read16(h + 28);
        // The data follows the fixed header, the name and the extra field: a header at 0 with a
        // 5-byte name and 29 extra bytes has its data at 30 + 5 + 29 = 64.
        const size_t dataAt = at + fixedSize + nameLength + extraLength;
        // Must come before the name is compared, because it also proves that the name lies inside
        // the package. Testing dataAt first keeps size - dataAt from wrapping.
        if (dataAt > size || stored > size - dataAt) {
            return false;
        }
        // Names match byte for byte, including case and folders. If a name occurs twice, the first
        // entry wins.
        if (nameLength == name.size() && std::memcmp(h + fixedSize, name.data(), nameLength) == 0) {
            entry->offset = dataAt;
            entry->size = stored;
            entry->compression = compression;
            entry->encrypted = (flags & 1) != 0;
            return true;
        }
        // The next header is expected directly after this entry's data.
        at = dataAt + stored;
    }
    return false;
}

// One file of a package: a view into the package's bytes, which it keeps.
class _PackagedAsset : public ArAsset
{
public:
    // The range is not checked here; it must lie within bytes, as _FindZipEntry ensures for the
    // entries it reports.
    _PackagedAsset(std::shared_ptr<ArAsset> package, std::shared_ptr<const char> bytes,
                   size_t offset, size_t size)
        : _package(std::move(package)), _bytes(std::move(bytes)), _offset(offset), _size(size)
    {
    }

    size_t GetSize() const override { return _size; }
    std::shared_ptr<const char> GetBuffer() const override
    {
        // The aliasing constructor points at this file's first byte but shares ownership of the
        // whole package's bytes, so the buffer outlives this asset.
        return std::shared_ptr<const char>(_bytes, _bytes.get() + _offset);
    }
    size_t Read(void *buffer, size_t count, size_t offset) const override
    {
        if (!buffer || offset > _size || count > _size - offset) {
            return 0;
        }
        std::memcpy(buffer, _bytes.get() + _offset + offset, count);
        return count;
    }
    std::pair<FILE *, size_t> GetFileUnsafe() const override
    {
        // Offsets add up through nested packages: an inner package at 200 in the file with an
        // entry at 64 gives 264. Without a file, the package's {null, 0} is passed on unchanged.
        std::pair<FILE *, size_t> file = _package->GetFileUnsafe();
        if (file.first) {
            file.second += _offset;
        }
        return file;
    }

private:
    // Kept for GetFileUnsafe, because the open file belongs to the package.
    std::shared_ptr<ArAsset> _package;
    // Starts at the package's first byte, not at this file's; _offset leads from one to the other.
    std::shared_ptr<const char> _bytes;
    size_t _offset;
    size_t _size;
};

// The package at \p packagePath (itself possibly inside a package) and the
// entry \p packagedPath in it; false when either is missing.
bool _OpenPackaged(const ArResolver &resolver, const std::string &packagePath,
                   const std::string &packagedPath, std::shared_ptr<ArAsset> *package,
                   std::shared_ptr<const char> *bytes, _ZipEntry *entry)
{
    // Only usdz packages are known (the extension of a packaged package is
    // its own).
    if (resolver.GetExtension(packagePath) != "usdz") {
        return false;
    }
    *package = resolver.OpenAsset(ArResolvedPath(packagePath));
    // For a packaged package, OpenAsset comes back to this function with one bracket level less,
    // until the path is a plain file.
    if (!*package) {
        return false;
    }
    *bytes = (*package)->GetBuffer();
    // The entry's offset counts from the start of these bytes, so callers must keep bytes and
    // entry together. An empty package file has no buffer and fails here.
    return *bytes && _FindZipEntry(bytes->get(), (*package)->GetSize(), packagedPath, entry);
}

// The process's resolver: the file-system resolver, with package-relative
// paths resolved and opened through their packages.
class _DispatchingResolver final : public ArResolver
{
public:
    _DispatchingResolver() = default;

protected:
    std::string _CreateIdentifier(const std::string &assetPath,
                                  const ArResolvedPath &anchorAssetPath) const override
    {
        // Only the outermost package has a folder on disk, so an anchor of "/d/a.usdz[b.usda]"
        // counts as "/d/a.usdz" and relative paths are anchored in "/d".
        const ArResolvedPath anchor(ArSplitPackageRelativePathOuter(anchorAssetPath).first);
        if (ArIsPackageRelativePath(assetPath)) {
            std::pair<std::string, std::string> parts = ArSplitPackageRelativePathOuter(assetPath);
            // Only the package's own path is anchored; the packaged part names an entry and is
            // joined back as it was.
            parts.first = _files.CreateIdentifier(parts.first, anchor);
            return ArJoinPackageRelativePath(parts);
        }
        return _files.CreateIdentifier(assetPath, anchor);
    }

    std::string _CreateIdentifierForNewAsset(const std::string &assetPath,
                                             const ArResolvedPath &anchorAssetPath) const override
    {
        return _files.CreateIdentifierForNewAsset(
            assetPath, ArResolvedPath(ArSplitPackageRelativePathOuter(anchorAssetPath).first));
    }

    ArResolvedPath _Resolve(const std::string &assetPath) const override
    {
        if (!ArIsPackageRelativePath(assetPath)) {
            return _files.Resolve(assetPath);
        }
        // The outermost package is a file; each packaged path must be in
        // the package around it.
        std::pair<std::string, std::string> parts = ArSplitPackageRelativePathOuter(assetPath);
        std::string resolved = _files.Resolve(parts.first).GetPathString();
        // Each pass goes one package deeper. For "a.usdz[b.usdz[c.png]]" found in /d, the first
        // pass finds b.usdz in "/d/a.usdz", and the second finds c.png in "/d/a.usdz[b.usdz]". A
        // missing outer file leaves resolved empty and skips the loop.
        while (!resolved.empty() && !parts.second.empty()) {
            parts = ArSplitPackageRelativePathOuter(parts.second);
            std::shared_ptr<ArAsset> package;
            std::shared_ptr<const char> bytes;
            _ZipEntry entry;
            if (!_OpenPackaged(*this, resolved, parts.first, &package, &bytes, &entry)) {
                return ArResolvedPath();
            }
            // The join nests the part inside the innermost bracket, so the next pass can open the
            // result as a package.
            resolved = ArJoinPackageRelativePath(resolved, parts.first);
        }
        return ArResolvedPath(resolved);
    }

    ArResolvedPath _ResolveForNewAsset(const std::string &assetPath) const override
    {
        if (ArIsPackageRelativePath(assetPath)) {
            std::pair<std::string, std::string> parts = ArSplitPackageRelativePathOuter(assetPath);
            // Only the outer package path is made absolute; the packaged part is not looked up.
            parts.first = _files.ResolveForNewAsset(parts.first).GetPathString();
            return ArResolvedPath(ArJoinPackageRelativePath(parts));
        }
        return _files.ResolveForNewAsset(assetPath);
    }

    // A packaged asset's extension is its own, not its package's.
    std::string _GetExtension(const std::string &assetPath) const override
    {
        if (ArIsPackageRelativePath(assetPath)) {
            // "a.usdz[b.png]" gives "png". _OpenPackaged relies on this to recognize a package
            // inside a package.
            return _files.GetExtension(ArSplitPackageRelativePathInner(assetPath).second);
        }
        return _files.GetExtension(assetPath);
    }

    std::shared_ptr<ArAsset> _OpenAsset(const ArResolvedPath &resolvedPath) const override
    {
        if (!ArIsPackageRelativePath(resolvedPath)) {
            return _files.OpenAsset(resolvedPath);
        }
        // Split at the innermost bracket, unlike in _Resolve: "a.usdz[b.usdz[c.png]]" gives the
        // package "a.usdz[b.usdz]" and the entry "c.png".
        const std::pair<std::string, std::string> parts =
            ArSplitPackageRelativePathInner(resolvedPath);
        std::shared_ptr<ArAsset> package;
        std::shared_ptr<const char> bytes;
        _ZipEntry entry;
        if (!_OpenPackaged(*this, parts.first, parts.second, &package, &bytes, &entry)) {
            return nullptr;
        }
        // _PackagedAsset hands out the package's bytes as they are, so an entry that needs
        // decoding is refused with an error.
        if (entry.compression != 0) {
            TF_RUNTIME_ERROR("Cannot open %s in %s: compressed files are not supported",
                             parts.second.c_str(), parts.first.c_str());
            return nullptr;
        }
        if (entry.encrypted) {
            TF_RUNTIME_ERROR("Cannot open %s in %s: encrypted files are not supported",
                             parts.second.c_str(), parts.first.c_str());
            return nullptr;
        }
        // The view takes over both pointers, so the package and its bytes live at least as long as
        // the asset.
        return std::make_shared<_PackagedAsset>(std::move(package), std::move(bytes),
                                                entry.offset, entry.size);
    }

private:
    // Used through its public methods, since its protected ones cannot be called on another object
    // from here.
    ArDefaultResolver _files;
};

} // namespace

ArResolver::ArResolver() = default;

ArResolver::~ArResolver() = default;

// The public methods only forward to the protected virtual ones, so a resolver changes behavior by
// overriding those.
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

// The default for resolvers that do not override it, including the file-system resolver that
// _DispatchingResolver asks.
std::string ArResolver::_GetExtension(const std::string &assetPath) const
{
    return TfGetExtension(assetPath);
}

// The first call creates the resolver, once even if threads race; later calls return the same
// object, which callers must not delete.
ArResolver &ArGetResolver()
{
    // Never destroyed: hosts resolve from static destructors too.
    static ArResolver *resolver = new _DispatchingResolver;
    return *resolver;
}

PXR_NAMESPACE_CLOSE_SCOPE
