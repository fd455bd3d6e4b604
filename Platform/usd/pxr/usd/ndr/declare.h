#ifndef PXR_USD_NDR_DECLARE_H
#define PXR_USD_NDR_DECLARE_H

/// \file ndr/declare.h
/// The names the node definition registry uses throughout.

#include "pxr/pxr.h"
#include "pxr/base/tf/token.h"

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

PXR_NAMESPACE_OPEN_SCOPE

class NdrNode;
class NdrProperty;

typedef TfToken NdrIdentifier;
typedef TfToken::HashFunctor NdrIdentifierHashFunctor;
inline const std::string &
NdrGetIdentifierString(const NdrIdentifier &id)
{
    return id.GetString();
}
typedef std::vector<NdrIdentifier> NdrIdentifierVec;
typedef std::unordered_set<NdrIdentifier, NdrIdentifierHashFunctor>
    NdrIdentifierSet;

typedef std::vector<TfToken> NdrTokenVec;
typedef std::unordered_map<TfToken, std::string, TfToken::HashFunctor>
    NdrTokenMap;

typedef NdrProperty *NdrPropertyPtr;
typedef const NdrProperty *NdrPropertyConstPtr;
typedef std::unique_ptr<NdrProperty> NdrPropertyUniquePtr;
typedef std::vector<NdrPropertyUniquePtr> NdrPropertyUniquePtrVec;
typedef std::unordered_map<TfToken, NdrPropertyConstPtr, TfToken::HashFunctor>
    NdrPropertyPtrMap;

typedef NdrNode *NdrNodePtr;
typedef const NdrNode *NdrNodeConstPtr;
typedef std::unique_ptr<NdrNode> NdrNodeUniquePtr;
typedef std::vector<NdrNodeConstPtr> NdrNodeConstPtrVec;
typedef std::vector<NdrNodeUniquePtr> NdrNodeUniquePtrVec;

typedef std::vector<std::string> NdrStringVec;
typedef std::pair<TfToken, TfToken> NdrOption;
typedef std::vector<NdrOption> NdrOptionVec;
typedef std::unordered_set<std::string> NdrStringSet;

/// A node's version: major and minor numbers, of which at least one is
/// positive, optionally marked as the default version of its node. The
/// default-constructed version is invalid (0.0).
class NdrVersion
{
public:
    NdrVersion() = default;
    /// Negative numbers, or both zero, post a coding error and give the
    /// invalid version.
    NdrVersion(int major, int minor = 0);
    /// Parses "major" or "major.minor"; anything else posts a coding error
    /// and gives the invalid version.
    NdrVersion(const std::string &x);

    /// This version marked as the default (an invalid one may be marked).
    NdrVersion GetAsDefault() const { return NdrVersion(*this, true); }

    int GetMajor() const { return _major; }
    int GetMinor() const { return _minor; }
    bool IsDefault() const { return _isDefault; }

    /// "2", "2.1", or "<invalid version>".
    std::string GetString() const;
    /// "_2" or "_2.1" for identifiers; empty for a default or invalid version.
    std::string GetStringSuffix() const;

    std::size_t GetHash() const
    {
        return (static_cast<std::size_t>(_major) << 32) +
               static_cast<std::size_t>(_minor);
    }

    explicit operator bool() const { return !!*this; }
    bool operator!() const { return _major == 0 && _minor == 0; }

    // Comparisons ignore the default mark.
    friend bool operator==(const NdrVersion &lhs, const NdrVersion &rhs)
    {
        return lhs._major == rhs._major && lhs._minor == rhs._minor;
    }
    friend bool operator!=(const NdrVersion &lhs, const NdrVersion &rhs)
    {
        return !(lhs == rhs);
    }
    friend bool operator<(const NdrVersion &lhs, const NdrVersion &rhs)
    {
        return lhs._major < rhs._major ||
               (lhs._major == rhs._major && lhs._minor < rhs._minor);
    }
    friend bool operator<=(const NdrVersion &lhs, const NdrVersion &rhs)
    {
        return !(rhs < lhs);
    }
    friend bool operator>(const NdrVersion &lhs, const NdrVersion &rhs)
    {
        return rhs < lhs;
    }
    friend bool operator>=(const NdrVersion &lhs, const NdrVersion &rhs)
    {
        return !(lhs < rhs);
    }

private:
    NdrVersion(const NdrVersion &x, bool)
        : _major(x._major), _minor(x._minor), _isDefault(true)
    {
    }

    int _major = 0;
    int _minor = 0;
    bool _isDefault = false;
};

/// Selects nodes by version: only the default versions, or all of them.
enum NdrVersionFilter {
    NdrVersionFilterDefaultOnly,
    NdrVersionFilterAllVersions,
    NdrNumVersionFilters
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_USD_NDR_DECLARE_H
