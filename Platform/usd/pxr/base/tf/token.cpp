#include "pxr/base/tf/token.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <ostream>
#include <random>
#include <string_view>
#include <unordered_map>

PXR_NAMESPACE_OPEN_SCOPE

struct Tf_TokenRep {
    std::string text;
    // Hash of the text, for the registry's own lookups.
    size_t textHash;
    // What TfToken::Hash gives: as in USD, where it follows the token's
    // identity, it differs from process to process, so nothing can come to
    // depend on the iteration order of token-keyed hash containers.
    size_t hash;
};

namespace {

// Interning registry. Sharded by hash so that threads interning different
// texts rarely meet on one mutex. Entries are never removed: a token's text
// pointer stays valid for the whole process, which static token tables and
// the empty token rely on. The registry itself is created on first use and
// never destroyed, so tokens made by static initialisers or destructors of
// any library find it alive.
class TokenRegistry
{
public:
    static TokenRegistry &Get()
    {
        static TokenRegistry *registry = new TokenRegistry;
        return *registry;
    }

    // Returns the entry for text, creating it when create is set.
    const Tf_TokenRep *Intern(std::string_view text, bool create)
    {
        if (text.empty()) {
            return nullptr;
        }
        const size_t textHash = std::hash<std::string_view>()(text);
        Shard &shard = _shards[textHash % _shards.size()];
        std::lock_guard<std::mutex> lock(shard.mutex);
        auto it = shard.entries.find(text);
        if (it != shard.entries.end()) {
            return it->second;
        }
        if (!create) {
            return nullptr;
        }
        auto *rep = new Tf_TokenRep{std::string(text), textHash, _Salted(textHash)};
        shard.entries.emplace(std::string_view(rep->text), rep);
        return rep;
    }

private:
    TokenRegistry() : _salt(std::random_device()() | (uint64_t(std::random_device()()) << 32)) {}

    // A 64-bit mix (the finaliser of MurmurHash3) of the text hash and the
    // process's salt.
    size_t _Salted(size_t textHash) const
    {
        uint64_t h = uint64_t(textHash) ^ _salt;
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdull;
        h ^= h >> 33;
        h *= 0xc4ceb9fe1a85ec53ull;
        h ^= h >> 33;
        return size_t(h);
    }

    const uint64_t _salt;

    struct Shard {
        // mutex guards entries; any thread interning a text of this shard
        // takes it for the lookup and the insertion.
        std::mutex mutex;
        std::unordered_map<std::string_view, const Tf_TokenRep *> entries;
    };
    std::array<Shard, 64> _shards;
};

const std::string &EmptyString()
{
    static const std::string *empty = new std::string;
    return *empty;
}

} // namespace

TfToken::TfToken(const std::string &s)
    : _rep(TokenRegistry::Get().Intern(s, true))
{
}

TfToken::TfToken(const std::string &s, _ImmortalTag) : TfToken(s) {}

TfToken::TfToken(const char *s)
    : _rep(s ? TokenRegistry::Get().Intern(s, true) : nullptr)
{
}

TfToken::TfToken(const char *s, _ImmortalTag) : TfToken(s) {}

TfToken TfToken::Find(const std::string &s)
{
    TfToken token;
    token._rep = TokenRegistry::Get().Intern(s, false);
    return token;
}

size_t TfToken::Hash() const noexcept
{
    return _rep ? _rep->hash : 0;
}

size_t TfToken::size() const noexcept
{
    return _rep ? _rep->text.size() : 0;
}

const char *TfToken::GetText() const noexcept
{
    return _rep ? _rep->text.c_str() : EmptyString().c_str();
}

const std::string &TfToken::GetString() const noexcept
{
    return _rep ? _rep->text : EmptyString();
}

bool TfToken::operator==(const char *s) const
{
    return std::strcmp(GetText(), s ? s : "") == 0;
}

TfTokenVector TfToTokenVector(const std::vector<std::string> &sv)
{
    TfTokenVector result;
    result.reserve(sv.size());
    for (const std::string &s : sv) {
        result.emplace_back(s);
    }
    return result;
}

std::vector<std::string> TfToStringVector(const TfTokenVector &tv)
{
    std::vector<std::string> result;
    result.reserve(tv.size());
    for (const TfToken &t : tv) {
        result.push_back(t.GetString());
    }
    return result;
}

std::ostream &operator<<(std::ostream &out, const TfToken &token)
{
    return out << token.GetString();
}

PXR_NAMESPACE_CLOSE_SCOPE
