/*
 * Looks up string metadata by key and converts the text to a flag, string, token or list. The
 * readers share one lookup, which tells an absent key from a present but empty value; TokenVecVal
 * builds on StringVecVal.
 */
#include "pxr/usd/sdr/shaderMetadataHelpers.h"

#include "pxr/base/tf/stringUtils.h"

PXR_NAMESPACE_OPEN_SCOPE

namespace ShaderMetadataHelpers {

namespace {

const std::string *
_Find(const TfToken &key, const NdrTokenMap &metadata)
{
    const auto it = metadata.find(key);
    // Points into the caller's map, so it is good only while that entry exists.
    return it != metadata.end() ? &it->second : nullptr;
}

} // namespace

bool
IsTruthy(const TfToken &key, const NdrTokenMap &metadata)
{
    const std::string *value = _Find(key, metadata);
    if (!value) {
        return false;
    }
    // A key without a value is a flag that is set.
    const std::string lower = TfStringToLower(*value);
    // Any other text counts as set: "False" is lowered to "false" and gives false, but "no" gives
    // true.
    return !(lower == "0" || lower == "false" || lower == "f");
}

std::string
StringVal(const TfToken &key, const NdrTokenMap &metadata,
          const std::string &defaultValue)
{
    const std::string *value = _Find(key, metadata);
    // The default covers only an absent key; a present empty value is returned as it is.
    return value ? *value : defaultValue;
}

TfToken
TokenVal(const TfToken &key, const NdrTokenMap &metadata,
         const TfToken &defaultValue)
{
    const std::string *value = _Find(key, metadata);
    return value ? TfToken(*value) : defaultValue;
}

NdrStringVec
StringVecVal(const TfToken &key, const NdrTokenMap &metadata)
{
    const std::string *value = _Find(key, metadata);
    // An empty value gives an empty list, just like an absent key; "a|b" gives "a" and "b".
    return value && !value->empty() ? TfStringSplit(*value, "|")
                                    : NdrStringVec();
}

NdrTokenVec
TokenVecVal(const TfToken &key, const NdrTokenMap &metadata)
{
    NdrTokenVec tokens;
    for (const std::string &value : StringVecVal(key, metadata)) {
        tokens.emplace_back(value);
    }
    return tokens;
}

} // namespace ShaderMetadataHelpers

PXR_NAMESPACE_CLOSE_SCOPE
