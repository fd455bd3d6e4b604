/*
 * Builds and compares collections of rprims. Both path lists are sorted when set, so equality and
 * hash don't depend on the order the caller used: roots {/B, /A} and {/A, /B} match. Duplicates
 * are kept, and they do make a difference.
 */
#include "pxr/imaging/hd/rprimCollection.h"

#include "pxr/base/tf/diagnostic.h"
#include "pxr/base/tf/hash.h"

#include <algorithm>

PXR_NAMESPACE_OPEN_SCOPE

HdRprimCollection::HdRprimCollection() : _forcedRepr(false) {}

HdRprimCollection::HdRprimCollection(const TfToken& name, const HdReprSelector& reprSelector, bool forcedRepr,
                                     const TfToken& materialTag)
    : _name(name), _reprSelector(reprSelector), _forcedRepr(forcedRepr), _materialTag(materialTag),
      _rootPaths{SdfPath::AbsoluteRootPath()}
{
}

HdRprimCollection::HdRprimCollection(const TfToken& name, const HdReprSelector& reprSelector,
                                     const SdfPath& rootPath, bool forcedRepr, const TfToken& materialTag)
    : _name(name), _reprSelector(reprSelector), _forcedRepr(forcedRepr), _materialTag(materialTag)
{
    // Goes through the setter for its check: a relative path is reported and leaves the new
    // collection without roots.
    SetRootPath(rootPath);
}

void HdRprimCollection::SetRootPaths(const SdfPathVector& rootPaths)
{
    // All paths are checked before any is stored, so one relative path leaves the old roots
    // untouched.
    for (const SdfPath& p : rootPaths) {
        if (!p.IsAbsolutePath()) {
            TF_CODING_ERROR("Root path must be absolute (<%s>)", p.GetText());
            return;
        }
    }
    _rootPaths = rootPaths;
    std::sort(_rootPaths.begin(), _rootPaths.end());
}

void HdRprimCollection::SetRootPath(const SdfPath& rootPath)
{
    SetRootPaths(SdfPathVector{rootPath});
}

// Exclude paths are sorted like the roots but are not required to be absolute.
void HdRprimCollection::SetExcludePaths(const SdfPathVector& excludePaths)
{
    _excludePaths = excludePaths;
    std::sort(_excludePaths.begin(), _excludePaths.end());
}

size_t HdRprimCollection::ComputeHash() const
{
    // Covers the same six members as operator==. A member added to one must be added to the other,
    // or equal collections could hash differently.
    return TfHash::Combine(_name, _reprSelector.Hash(), _forcedRepr, _materialTag, _rootPaths, _excludePaths);
}

bool HdRprimCollection::operator==(const HdRprimCollection& lhs) const
{
    return _name == lhs._name && _reprSelector == lhs._reprSelector && _forcedRepr == lhs._forcedRepr
        && _materialTag == lhs._materialTag && _rootPaths == lhs._rootPaths && _excludePaths == lhs._excludePaths;
}

std::ostream& operator<<(std::ostream& out, const HdRprimCollection& v)
{
    // Leaves out the exclude paths, material tag and forced flag, so unequal collections can print
    // the same text.
    out << "name: " << v.GetName() << ", repr sel: " << v.GetReprSelector() << ", roots:";
    for (const SdfPath& p : v.GetRootPaths()) {
        out << " " << p;
    }
    return out;
}

PXR_NAMESPACE_CLOSE_SCOPE
