/*
 * Compares, hashes and prints AOV bindings, and sorts AOV names into primvar, light path, shader
 * and plain ones by their prefix. Equality looks at every field of a binding, while hashing and
 * printing pass over the settings map.
 */
#include "pxr/imaging/hd/aov.h"

#include "pxr/imaging/hd/tokens.h"
#include "pxr/base/tf/hash.h"

PXR_NAMESPACE_OPEN_SCOPE

namespace {

bool _SettingsEqual(const HdAovSettingsMap& a, const HdAovSettingsMap& b)
{
    // With equal sizes and unique keys, finding each entry of a in b is enough; no second pass
    // from b to a is needed.
    if (a.size() != b.size()) {
        return false;
    }
    for (const auto& entry : a) {
        const auto it = b.find(entry.first);
        if (it == b.end() || it->second != entry.second) {
            return false;
        }
    }
    return true;
}

// Removes \p prefix from the front of \p text when it is there.
bool _StripPrefix(const std::string& text, const TfToken& prefix, std::string* rest)
{
    const std::string& p = prefix.GetString();
    // A bare prefix ("primvars:") names a plain AOV, as in Hydra.
    if (text.size() <= p.size() || text.compare(0, p.size(), p) != 0) {
        return false;
    }
    *rest = text.substr(p.size());
    return true;
}

} // namespace

bool operator==(const HdRenderPassAovBinding& lhs, const HdRenderPassAovBinding& rhs)
{
    // Render buffers are compared by address, not by content.
    return lhs.aovName == rhs.aovName && lhs.renderBuffer == rhs.renderBuffer
        && lhs.renderBufferId == rhs.renderBufferId && lhs.clearValue == rhs.clearValue
        && _SettingsEqual(lhs.aovSettings, rhs.aovSettings);
}

bool operator!=(const HdRenderPassAovBinding& lhs, const HdRenderPassAovBinding& rhs)
{
    return !(lhs == rhs);
}

// Bindings that differ only in their settings share a hash, which is allowed because operator==
// still tells them apart.
size_t hash_value(const HdRenderPassAovBinding& b)
{
    // The settings are left out: map order is unspecified.
    return TfHash::Combine(b.aovName, static_cast<const void*>(b.renderBuffer), b.renderBufferId,
                           b.clearValue.GetHash());
}

std::ostream& operator<<(std::ostream& out, const HdRenderPassAovBinding& desc)
{
    return out << "RenderPassAovBinding: {" << desc.aovName << ", " << desc.renderBuffer << ", "
               << desc.renderBufferId << ", " << desc.clearValue << "}";
}

// The flags are bit-fields without default initialisers, so both constructors must clear them.
HdParsedAovToken::HdParsedAovToken() : isPrimvar(false), isLpe(false), isShader(false) {}

HdParsedAovToken::HdParsedAovToken(const TfToken& aovName) : isPrimvar(false), isLpe(false), isShader(false)
{
    const std::string& text = aovName.GetString();
    std::string rest;
    // The first matching prefix wins, so at most one flag is set: "primvars:st" gives the name
    // "st" with isPrimvar, and "lpe:primvars:st" gives "primvars:st" with isLpe.
    if (_StripPrefix(text, HdAovTokens->primvars, &rest)) {
        name = TfToken(rest);
        isPrimvar = true;
    } else if (_StripPrefix(text, HdAovTokens->lpe, &rest)) {
        name = TfToken(rest);
        isLpe = true;
    } else if (_StripPrefix(text, HdAovTokens->shader, &rest)) {
        name = TfToken(rest);
        isShader = true;
    } else {
        name = aovName;
    }
}

bool HdAovHasDepthSemantic(const TfToken& aovName)
{
    return aovName == HdAovTokens->depth;
}

bool HdAovHasDepthStencilSemantic(const TfToken& aovName)
{
    return aovName == HdAovTokens->depthStencil;
}

PXR_NAMESPACE_CLOSE_SCOPE
