#ifndef PXR_BASE_TF_TOKEN_H
#define PXR_BASE_TF_TOKEN_H

#include "pxr/pxr.h"
#include "pxr/base/tf/hash.h"
#include "pxr/base/tf/hashset.h"

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <set>
#include <string>
#include <vector>

PXR_NAMESPACE_OPEN_SCOPE

struct Tf_TokenRep;

/// An interned string: tokens with equal text share one registry entry, so
/// copying, comparing for equality and hashing cost one pointer operation.
/// Construction looks the text up in a process-wide registry that is safe to
/// use from any thread and from static initialisers of any library. Entries
/// live until the process ends.
class TfToken
{
public:
    enum _ImmortalTag { Immortal };

    /// The empty token.
    constexpr TfToken() noexcept = default;

    /// Interns \p s.
    explicit TfToken(const std::string &s);
    TfToken(const std::string &s, _ImmortalTag);
    /// Interns \p s; a null pointer gives the empty token.
    explicit TfToken(const char *s);
    TfToken(const char *s, _ImmortalTag);

    /// The token for \p s when one was already made, else the empty token.
    static TfToken Find(const std::string &s);

    struct HashFunctor {
        size_t operator()(const TfToken &token) const { return token.Hash(); }
    };
    using HashSet = TfHashSet<TfToken, HashFunctor>;
    using Set = std::set<TfToken>;

    /// A hash of the token's identity: stable for the life of the process,
    /// different in the next one.
    size_t Hash() const noexcept;

    size_t size() const noexcept;
    bool IsEmpty() const noexcept { return _rep == nullptr; }
    /// Every token is kept until the process ends.
    bool IsImmortal() const noexcept { return true; }

    /// The text; valid for the life of the process (also for the empty token).
    const char *GetText() const noexcept;
    const char *data() const noexcept { return GetText(); }
    const std::string &GetString() const noexcept;

    void Swap(TfToken &other) noexcept { std::swap(_rep, other._rep); }

    bool operator==(const TfToken &o) const noexcept { return _rep == o._rep; }
    bool operator!=(const TfToken &o) const noexcept { return _rep != o._rep; }
    bool operator==(const std::string &s) const { return GetString() == s; }
    bool operator!=(const std::string &s) const { return !(*this == s); }
    bool operator==(const char *s) const;
    bool operator!=(const char *s) const { return !(*this == s); }

    /// Lexicographic order of the texts (the empty token first).
    bool operator<(const TfToken &o) const
    {
        return _rep != o._rep && GetString() < o.GetString();
    }
    bool operator>(const TfToken &o) const { return o < *this; }
    bool operator<=(const TfToken &o) const { return !(o < *this); }
    bool operator>=(const TfToken &o) const { return !(*this < o); }

    operator const std::string &() const noexcept { return GetString(); }

    friend size_t hash_value(const TfToken &token) { return token.Hash(); }

    template <class HashState>
    friend void TfHashAppend(HashState &h, const TfToken &token)
    {
        h.Append(token.Hash());
    }

private:
    const Tf_TokenRep *_rep = nullptr;
};

inline bool operator==(const std::string &s, const TfToken &t) { return t == s; }
inline bool operator!=(const std::string &s, const TfToken &t) { return t != s; }
inline bool operator==(const char *s, const TfToken &t) { return t == s; }
inline bool operator!=(const char *s, const TfToken &t) { return t != s; }

/// An order that is fast and stable within one process but arbitrary.
struct TfTokenFastArbitraryLessThan {
    bool operator()(const TfToken &a, const TfToken &b) const noexcept
    {
        return std::less<const char *>()(a.GetText(), b.GetText());
    }
};

using TfTokenVector = std::vector<TfToken>;

/// Converts each string to a token.
TfTokenVector TfToTokenVector(const std::vector<std::string> &sv);
/// Converts each token to its string.
std::vector<std::string> TfToStringVector(const TfTokenVector &tv);

std::ostream &operator<<(std::ostream &out, const TfToken &token);

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_BASE_TF_TOKEN_H
