#include "pxr/usd/ndr/declare.h"

#include "pxr/base/tf/diagnostic.h"
#include "pxr/base/tf/enum.h"
#include "pxr/base/tf/registryManager.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

PXR_NAMESPACE_OPEN_SCOPE

TF_REGISTRY_FUNCTION(TfEnum)
{
    TF_ADD_ENUM_NAME(NdrVersionFilterDefaultOnly, "DefaultOnly");
    TF_ADD_ENUM_NAME(NdrVersionFilterAllVersions, "AllVersions");
}

namespace {

// Reads a decimal int at *pos and advances past it; false when there is
// none or it does not fit.
bool
_ReadInt(const std::string &text, size_t *pos, int *value)
{
    const char *start = text.c_str() + *pos;
    char *end = nullptr;
    errno = 0;
    const long parsed = std::strtol(start, &end, 10);
    if (end == start || errno == ERANGE || parsed < INT_MIN ||
        parsed > INT_MAX) {
        return false;
    }
    *value = static_cast<int>(parsed);
    *pos += static_cast<size_t>(end - start);
    return true;
}

NdrVersion
_ParseVersion(const std::string &text)
{
    size_t pos = 0;
    int major = 0;
    if (_ReadInt(text, &pos, &major)) {
        if (pos == text.size()) {
            return NdrVersion(major);
        }
        int minor = 0;
        if (text[pos] == '.' && (++pos, _ReadInt(text, &pos, &minor)) &&
            pos == text.size()) {
            return NdrVersion(major, minor);
        }
    }
    TF_CODING_ERROR("Invalid version string '%s'", text.c_str());
    return NdrVersion();
}

} // namespace

NdrVersion::NdrVersion(int major, int minor) : _major(major), _minor(minor)
{
    if (_major < 0 || _minor < 0 || (_major == 0 && _minor == 0)) {
        *this = NdrVersion();
        TF_CODING_ERROR("Invalid version %d.%d: both components must be "
                        "non-negative and at least one non-zero",
                        major, minor);
    }
}

NdrVersion::NdrVersion(const std::string &x) : NdrVersion(_ParseVersion(x)) {}

std::string
NdrVersion::GetString() const
{
    if (!*this) {
        return "<invalid version>";
    }
    return _minor ? std::to_string(_major) + "." + std::to_string(_minor)
                  : std::to_string(_major);
}

std::string
NdrVersion::GetStringSuffix() const
{
    if (IsDefault() || !*this) {
        return std::string();
    }
    return "_" + GetString();
}

PXR_NAMESPACE_CLOSE_SCOPE
