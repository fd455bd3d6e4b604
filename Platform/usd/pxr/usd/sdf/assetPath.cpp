#include "pxr/usd/sdf/assetPath.h"
#include "pxr/base/tf/diagnostic.h"
#include "pxr/base/tf/registryManager.h"
#include "pxr/base/vt/value.h"

#include <ostream>

PXR_NAMESPACE_OPEN_SCOPE

namespace {

// The length of the UTF-8 sequence led by \p c, 0 for a byte that cannot
// lead one.
size_t _SequenceLength(unsigned char c)
{
    if (c < 0x80) {
        return 1;
    }
    if (c >= 0xc2 && c <= 0xdf) {
        return 2;
    }
    if (c >= 0xe0 && c <= 0xef) {
        return 3;
    }
    if (c >= 0xf0 && c <= 0xf4) {
        return 4;
    }
    return 0;
}

// True for UTF-8 text without C0 or C1 control characters or DEL; else
// posts an error naming the offending position.
bool _IsValidPath(const std::string &path, const char *what)
{
    for (size_t i = 0; i < path.size();) {
        const unsigned char c = static_cast<unsigned char>(path[i]);
        const size_t length = _SequenceLength(c);
        bool valid = length != 0 && i + length <= path.size();
        for (size_t k = 1; valid && k < length; ++k) {
            valid = (static_cast<unsigned char>(path[i + k]) & 0xc0) == 0x80;
        }
        if (valid && length == 1) {
            valid = c >= 0x20 && c != 0x7f;
        }
        if (valid && length == 2 && c == 0xc2) {
            valid = static_cast<unsigned char>(path[i + 1]) > 0x9f;
        }
        if (!valid) {
            TF_CODING_ERROR("Invalid %s: control character or invalid UTF-8 "
                            "at byte %zu", what, i);
            return false;
        }
        i += length;
    }
    return true;
}

} // namespace

// A text read where an asset path is expected names the asset.
TF_REGISTRY_FUNCTION(VtValue)
{
    VtValue::RegisterCast<std::string, SdfAssetPath>(
        [](const VtValue& v) { return VtValue(SdfAssetPath(v.UncheckedGet<std::string>())); });
}

SdfAssetPath::SdfAssetPath(const std::string &path)
{
    if (_IsValidPath(path, "asset path")) {
        _assetPath = path;
    }
}

SdfAssetPath::SdfAssetPath(const std::string &path, const std::string &resolvedPath)
{
    if (_IsValidPath(path, "asset path") &&
        _IsValidPath(resolvedPath, "resolved path")) {
        _assetPath = path;
        _resolvedPath = resolvedPath;
    }
}

bool SdfAssetPath::operator<(const SdfAssetPath &rhs) const
{
    if (_assetPath != rhs._assetPath) {
        return _assetPath < rhs._assetPath;
    }
    return _resolvedPath < rhs._resolvedPath;
}

std::ostream &operator<<(std::ostream &out, const SdfAssetPath &ap)
{
    return out << "@" << ap.GetAssetPath() << "@";
}

PXR_NAMESPACE_CLOSE_SCOPE
