/*
 * Wraps a string in its own type so that resolved paths are told apart from unresolved ones at
 * compile time. Comparison and hashing work on the string's contents alone.
 */
#ifndef PXR_USD_AR_RESOLVED_PATH_H
#define PXR_USD_AR_RESOLVED_PATH_H

#include "pxr/pxr.h"
#include "pxr/base/tf/hash.h"

#include <string>
#include <utility>

PXR_NAMESPACE_OPEN_SCOPE

/// The result of resolving an asset path: a path a resolver can open. An
/// empty one means the asset was not found.
class ArResolvedPath
{
public:
    ArResolvedPath() = default;
    // Explicit, so that a plain string is not taken for a resolved path by accident.
    explicit ArResolvedPath(const std::string &resolvedPath) : _resolvedPath(resolvedPath) {}
    explicit ArResolvedPath(std::string &&resolvedPath)
        : _resolvedPath(std::move(resolvedPath))
    {
    }

    /// True when not empty.
    explicit operator bool() const { return !IsEmpty(); }
    bool IsEmpty() const { return _resolvedPath.empty(); }

    // The way back is implicit: a resolved path can be passed wherever a const string reference is
    // expected. The reference is valid only as long as this object.
    operator const std::string &() const { return GetPathString(); }
    const std::string &GetPathString() const { return _resolvedPath; }

    bool operator==(const ArResolvedPath &rhs) const { return _resolvedPath == rhs._resolvedPath; }
    bool operator!=(const ArResolvedPath &rhs) const { return _resolvedPath != rhs._resolvedPath; }
    bool operator<(const ArResolvedPath &rhs) const { return _resolvedPath < rhs._resolvedPath; }
    // The remaining orderings derive from operator<, so they cannot disagree with it.
    bool operator>(const ArResolvedPath &rhs) const { return rhs < *this; }
    bool operator<=(const ArResolvedPath &rhs) const { return !(rhs < *this); }
    bool operator>=(const ArResolvedPath &rhs) const { return !(*this < rhs); }

    bool operator==(const std::string &rhs) const { return _resolvedPath == rhs; }
    bool operator!=(const std::string &rhs) const { return _resolvedPath != rhs; }

    size_t GetHash() const { return TfHash()(_resolvedPath); }

    // Found by argument-dependent lookup, for hashers that call hash_value; equal paths hash
    // equally.
    friend size_t hash_value(const ArResolvedPath &p) { return p.GetHash(); }

private:
    std::string _resolvedPath;
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_USD_AR_RESOLVED_PATH_H
