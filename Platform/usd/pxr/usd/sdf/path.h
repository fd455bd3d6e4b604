#ifndef PXR_USD_SDF_PATH_H
#define PXR_USD_SDF_PATH_H

#include "pxr/pxr.h"
#include "pxr/base/tf/token.h"

#include <iosfwd>
#include <set>
#include <string>
#include <vector>

PXR_NAMESPACE_OPEN_SCOPE

class Sdf_PathNode;
class SdfPath;

using SdfPathVector = std::vector<SdfPath>;
using SdfPathSet = std::set<SdfPath>;

/// A path to a prim or a property in a scene: "/World/mesh",
/// "/World/mesh.points", or relative ("mesh", "../mesh", ".").
///
/// Paths are interned: equal paths share one node, so copying, comparing for
/// equality and hashing cost one pointer operation, and GetText stays valid
/// for the life of the process. All operations are thread-safe.
/// Prim variant selections and target paths are not supported: such text
/// is ill-formed here.
class SdfPath
{
public:
    /// The empty path.
    constexpr SdfPath() noexcept = default;

    /// Parses \p path; an ill-formed text gives the empty path and a warning.
    explicit SdfPath(const std::string &path);

    static const SdfPath &EmptyPath();
    /// "/".
    static const SdfPath &AbsoluteRootPath();
    /// ".".
    static const SdfPath &ReflexiveRelativePath();

    bool IsEmpty() const noexcept { return _node == nullptr; }
    bool IsAbsolutePath() const;
    bool IsAbsoluteRootPath() const;
    bool IsPrimPath() const;
    bool IsAbsoluteRootOrPrimPath() const;
    bool IsRootPrimPath() const;
    bool IsPropertyPath() const;
    bool IsPrimPropertyPath() const { return IsPropertyPath(); }
    bool IsNamespacedPropertyPath() const;
    /// Variant selections are not supported: these are always false.
    bool IsPrimVariantSelectionPath() const { return false; }
    bool ContainsPrimVariantSelection() const { return false; }

    /// Number of elements ("/A/B.c" has 3, "/" has 0).
    size_t GetPathElementCount() const;

    /// The whole path as text ("" for the empty path).
    const std::string &GetString() const;
    const char *GetText() const;
    std::string GetAsString() const { return GetString(); }
    TfToken GetAsToken() const { return GetToken(); }
    /// The whole path as an interned token.
    const TfToken &GetToken() const;

    /// The last element: the prim's or the property's name ("" for "/").
    const std::string &GetName() const;
    const TfToken &GetNameToken() const;
    /// The last element as written in the path (".points" for a property).
    std::string GetElementString() const;
    TfToken GetElementToken() const;

    /// The path without its last element: "/A" for "/A/B" and "/A.b", "/" for
    /// "/A", the empty path for "/" and for the empty path.
    SdfPath GetParentPath() const;
    /// The prim part of the path ("/A/B" for "/A/B.c").
    SdfPath GetPrimPath() const;
    SdfPath GetAbsoluteRootOrPrimPath() const;

    /// This prim path with the child \p childName; the empty path (and a
    /// coding error) when this is not a prim path or the name is invalid.
    SdfPath AppendChild(const TfToken &childName) const;
    /// This prim path with the property \p propName ("primvars:st" allowed);
    /// the empty path (and a coding error) when that is not possible.
    SdfPath AppendProperty(const TfToken &propName) const;
    /// Appends the elements of the relative path \p newSuffix.
    SdfPath AppendPath(const SdfPath &newSuffix) const;
    /// Appends one element given as text ("name" or ".prop").
    SdfPath AppendElementString(const std::string &element) const;

    /// This path made absolute against the absolute prim path \p anchor
    /// (unchanged when already absolute; the empty path and a coding error
    /// for an unusable anchor).
    SdfPath MakeAbsolutePath(const SdfPath &anchor) const;
    /// The same path: there are no variant selections to strip.
    SdfPath StripAllVariantSelections() const { return *this; }
    /// The prim path (there are no variant selections).
    SdfPath GetPrimOrPrimVariantSelectionPath() const { return GetPrimPath(); }

    /// True when \p prefix equals this path or is one of its ancestors.
    bool HasPrefix(const SdfPath &prefix) const;
    /// This path with \p oldPrefix replaced by \p newPrefix (unchanged when
    /// it does not have that prefix).
    SdfPath ReplacePrefix(const SdfPath &oldPrefix, const SdfPath &newPrefix) const;
    /// The longest common prefix of the two paths.
    SdfPath GetCommonPrefix(const SdfPath &path) const;
    /// Every prefix from the first element to this path itself.
    SdfPathVector GetPrefixes() const;

    /// True for an identifier: a letter or '_' then letters, digits or '_'.
    static bool IsValidIdentifier(const std::string &name);
    /// True for identifiers joined by ':'.
    static bool IsValidNamespacedIdentifier(const std::string &name);
    static bool IsValidPathString(const std::string &pathString,
                                  std::string *errMsg = nullptr);

    bool operator==(const SdfPath &rhs) const noexcept { return _node == rhs._node; }
    bool operator!=(const SdfPath &rhs) const noexcept { return _node != rhs._node; }
    /// Element-wise order: a path sorts after its ancestors; siblings sort
    /// by name.
    bool operator<(const SdfPath &rhs) const;
    bool operator>(const SdfPath &rhs) const { return rhs < *this; }
    bool operator<=(const SdfPath &rhs) const { return !(rhs < *this); }
    bool operator>=(const SdfPath &rhs) const { return !(*this < rhs); }

    size_t GetHash() const noexcept;

    struct Hash {
        size_t operator()(const SdfPath &path) const { return path.GetHash(); }
    };

    /// A fast order that is stable within one process but arbitrary.
    struct FastLessThan {
        bool operator()(const SdfPath &a, const SdfPath &b) const;
    };

    friend size_t hash_value(const SdfPath &path) { return path.GetHash(); }

    template <class HashState>
    friend void TfHashAppend(HashState &h, const SdfPath &path)
    {
        h.Append(path.GetHash());
    }

private:
    explicit SdfPath(const Sdf_PathNode *node) : _node(node) {}

    const Sdf_PathNode *_node = nullptr;

    friend class Sdf_PathNode;
};

std::ostream &operator<<(std::ostream &out, const SdfPath &path);

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_USD_SDF_PATH_H
