#ifndef PXR_IMAGING_PX_OSD_SUBDIV_TAGS_H
#define PXR_IMAGING_PX_OSD_SUBDIV_TAGS_H

/// \file pxOsd/subdivTags.h

#include "pxr/pxr.h"
#include "pxr/base/tf/token.h"
#include "pxr/base/vt/array.h"

#include <cstddef>
#include <iosfwd>

PXR_NAMESPACE_OPEN_SCOPE

/// The tags of a subdivision surface that are not part of its topology:
/// the boundary and face-varying interpolation rules, the crease method, the
/// triangle subdivision rule, and the sharp creases and corners. An empty
/// rule token means the renderer's default. A value type; copies share the
/// arrays' storage as VtArray copies do.
class PxOsdSubdivTags
{
public:
    PxOsdSubdivTags() = default;
    PxOsdSubdivTags(const PxOsdSubdivTags &) = default;
    PxOsdSubdivTags(PxOsdSubdivTags &&) = default;
    PxOsdSubdivTags &operator=(const PxOsdSubdivTags &) = default;
    PxOsdSubdivTags &operator=(PxOsdSubdivTags &&) = default;

    PxOsdSubdivTags(const TfToken &vertexInterpolationRule,
                    const TfToken &faceVaryingInterpolationRule,
                    const TfToken &creaseMethod,
                    const TfToken &triangleSubdivision,
                    const VtIntArray &creaseIndices,
                    const VtIntArray &creaseLengths,
                    const VtFloatArray &creaseWeights,
                    const VtIntArray &cornerIndices,
                    const VtFloatArray &cornerWeights)
        : _vtxInterpolationRule(vertexInterpolationRule),
          _fvarInterpolationRule(faceVaryingInterpolationRule),
          _creaseMethod(creaseMethod),
          _trianglesSubdivision(triangleSubdivision),
          _creaseIndices(creaseIndices),
          _creaseLengths(creaseLengths),
          _creaseWeights(creaseWeights),
          _cornerIndices(cornerIndices),
          _cornerWeights(cornerWeights)
    {
    }

    /// Boundary interpolation of vertex data (none, edgeOnly, edgeAndCorner).
    TfToken GetVertexInterpolationRule() const { return _vtxInterpolationRule; }
    void SetVertexInterpolationRule(TfToken vtxInterp)
    {
        _vtxInterpolationRule = vtxInterp;
    }

    /// Linear interpolation of face-varying data (all, none, cornersOnly,
    /// cornersPlus1, cornersPlus2, boundaries).
    TfToken GetFaceVaryingInterpolationRule() const
    {
        return _fvarInterpolationRule;
    }
    void SetFaceVaryingInterpolationRule(TfToken fvarInterp)
    {
        _fvarInterpolationRule = fvarInterp;
    }

    /// How crease sharpness is subdivided (uniform, chaikin).
    TfToken GetCreaseMethod() const { return _creaseMethod; }
    void SetCreaseMethod(TfToken creaseMethod) { _creaseMethod = creaseMethod; }

    /// How triangles of a Catmull-Clark mesh are subdivided (catmullClark,
    /// smooth).
    TfToken GetTriangleSubdivision() const { return _trianglesSubdivision; }
    void SetTriangleSubdivision(TfToken triangleSubdivision)
    {
        _trianglesSubdivision = triangleSubdivision;
    }

    /// Vertex indices of the crease edge chains, one chain after another.
    const VtIntArray &GetCreaseIndices() const { return _creaseIndices; }
    void SetCreaseIndices(const VtIntArray &creaseIndices)
    {
        _creaseIndices = creaseIndices;
    }

    /// The number of vertices of each crease chain.
    const VtIntArray &GetCreaseLengths() const { return _creaseLengths; }
    void SetCreaseLengths(const VtIntArray &creaseLengths)
    {
        _creaseLengths = creaseLengths;
    }

    /// Sharpness per crease, or per crease edge.
    const VtFloatArray &GetCreaseWeights() const { return _creaseWeights; }
    void SetCreaseWeights(const VtFloatArray &creaseWeights)
    {
        _creaseWeights = creaseWeights;
    }

    /// Vertex indices of the sharp corners.
    const VtIntArray &GetCornerIndices() const { return _cornerIndices; }
    void SetCornerIndices(const VtIntArray &cornerIndices)
    {
        _cornerIndices = cornerIndices;
    }

    /// Sharpness per corner.
    const VtFloatArray &GetCornerWeights() const { return _cornerWeights; }
    void SetCornerWeights(const VtFloatArray &cornerWeights)
    {
        _cornerWeights = cornerWeights;
    }

    typedef size_t ID;

    /// A hash of every rule and every array's contents: equal tags hash
    /// equally, so the hash can stand for the arrays when they are shared.
    ID ComputeHash() const;

private:
    // ComputeHash and operator== read every member; a new member joins both.
    TfToken _vtxInterpolationRule;
    TfToken _fvarInterpolationRule;
    TfToken _creaseMethod;
    TfToken _trianglesSubdivision;

    VtIntArray _creaseIndices;
    VtIntArray _creaseLengths;
    VtFloatArray _creaseWeights;

    VtIntArray _cornerIndices;
    VtFloatArray _cornerWeights;
};

std::ostream &operator<<(std::ostream &out, const PxOsdSubdivTags &tags);
bool operator==(const PxOsdSubdivTags &lhs, const PxOsdSubdivTags &rhs);
bool operator!=(const PxOsdSubdivTags &lhs, const PxOsdSubdivTags &rhs);

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_IMAGING_PX_OSD_SUBDIV_TAGS_H
