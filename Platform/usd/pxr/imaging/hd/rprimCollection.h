/*
 * Describes which rprims to draw and how: a name, a repr selector, a material tag, and root and
 * exclude paths. It only stores this description; no method here tests a prim against the paths.
 * Change the paths through their setters, which keep them sorted for comparison and hashing.
 */
#ifndef PXR_IMAGING_HD_RPRIM_COLLECTION_H
#define PXR_IMAGING_HD_RPRIM_COLLECTION_H

/// \file hd/rprimCollection.h

#include "pxr/pxr.h"
#include "pxr/imaging/hd/api.h"
#include "pxr/imaging/hd/repr.h"
#include "pxr/base/tf/token.h"
#include "pxr/usd/sdf/path.h"

#include <ostream>

PXR_NAMESPACE_OPEN_SCOPE

/// A named set of rprims (those under the root paths and not under the
/// excluded ones), to be drawn with one repr.
class HdRprimCollection {
public:
    // Starts without a name or root paths, and with the repr not forced.
    HD_API
    HdRprimCollection();
    // Takes in the whole scene, as its one root is the absolute root path.
    HD_API
    HdRprimCollection(const TfToken& name, const HdReprSelector& reprSelector, bool forcedRepr = false,
                      const TfToken& materialTag = TfToken());
    HD_API
    HdRprimCollection(const TfToken& name, const HdReprSelector& reprSelector, const SdfPath& rootPath,
                      bool forcedRepr = false, const TfToken& materialTag = TfToken());

    const TfToken& GetName() const { return _name; }
    void SetName(const TfToken& name) { _name = name; }
    const HdReprSelector& GetReprSelector() const { return _reprSelector; }
    void SetReprSelector(const HdReprSelector& reprSelector) { _reprSelector = reprSelector; }
    bool IsForcedRepr() const { return _forcedRepr; }
    void SetForcedRepr(bool flag) { _forcedRepr = flag; }

    /// Sorted root paths; by default the absolute root.
    const SdfPathVector& GetRootPaths() const { return _rootPaths; }
    // Replaces all roots, or none of them if any path is relative, which is a coding error. An
    // empty list is accepted and leaves no roots.
    HD_API
    void SetRootPaths(const SdfPathVector& rootPaths);
    HD_API
    void SetRootPath(const SdfPath& rootPath);
    const SdfPathVector& GetExcludePaths() const { return _excludePaths; }
    HD_API
    void SetExcludePaths(const SdfPathVector& excludePaths);

    const TfToken& GetMaterialTag() const { return _materialTag; }
    void SetMaterialTag(const TfToken& tag) { _materialTag = tag; }

    // Computed afresh on each call, so a hash that was stored goes stale once a setter changes the
    // collection.
    HD_API
    size_t ComputeHash() const;

    HD_API
    bool operator==(const HdRprimCollection& lhs) const;
    bool operator!=(const HdRprimCollection& lhs) const { return !(*this == lhs); }

private:
    TfToken _name;
    HdReprSelector _reprSelector;
    bool _forcedRepr;
    TfToken _materialTag;
    // Sorted by SetRootPaths; operator== compares element by element and relies on that.
    SdfPathVector _rootPaths;
    SdfPathVector _excludePaths;
};

HD_API
std::ostream& operator<<(std::ostream& out, const HdRprimCollection& v);

PXR_NAMESPACE_CLOSE_SCOPE

#endif
