// The geometry rprims add only their built-in primvars to HdRprim.

#include "pxr/imaging/hd/basisCurves.h"
#include "pxr/imaging/hd/mesh.h"
#include "pxr/imaging/hd/points.h"
#include "pxr/imaging/hd/tokens.h"
#include "pxr/imaging/hd/volume.h"

PXR_NAMESPACE_OPEN_SCOPE

HdMesh::HdMesh(const SdfPath& id) : HdRprim(id) {}
HdMesh::~HdMesh() = default;

// The list is a function-local static: it is built on the first call, and the returned reference
// stays valid afterwards. The other prims' lists below work the same way.
const TfTokenVector& HdMesh::GetBuiltinPrimvarNames() const
{
    static const TfTokenVector names = {HdTokens->points, HdTokens->normals};
    return names;
}

HdBasisCurves::HdBasisCurves(const SdfPath& id) : HdRprim(id) {}
HdBasisCurves::~HdBasisCurves() = default;

// Always false, so a caller that branches on it never takes the forced refinement path.
bool HdBasisCurves::IsEnabledForceRefinedCurves()
{
    return false;
}

// Curves and points list widths as well, which meshes do not.
const TfTokenVector& HdBasisCurves::GetBuiltinPrimvarNames() const
{
    static const TfTokenVector names = {HdTokens->points, HdTokens->normals, HdTokens->widths};
    return names;
}

HdPoints::HdPoints(const SdfPath& id) : HdRprim(id) {}
HdPoints::~HdPoints() = default;

const TfTokenVector& HdPoints::GetBuiltinPrimvarNames() const
{
    static const TfTokenVector names = {HdTokens->points, HdTokens->normals, HdTokens->widths};
    return names;
}

HdVolume::HdVolume(const SdfPath& id) : HdRprim(id) {}
HdVolume::~HdVolume() = default;

// Empty, but still a static object, because the caller receives a reference.
const TfTokenVector& HdVolume::GetBuiltinPrimvarNames() const
{
    static const TfTokenVector names;
    return names;
}

PXR_NAMESPACE_CLOSE_SCOPE
