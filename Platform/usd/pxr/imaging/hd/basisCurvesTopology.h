#ifndef PXR_IMAGING_HD_BASIS_CURVES_TOPOLOGY_H
#define PXR_IMAGING_HD_BASIS_CURVES_TOPOLOGY_H

/// \file hd/basisCurvesTopology.h

#include "pxr/pxr.h"
#include "pxr/imaging/hd/api.h"
#include "pxr/imaging/hd/topology.h"
#include "pxr/imaging/hd/tokens.h"
#include "pxr/base/tf/token.h"
#include "pxr/base/vt/array.h"
#include "pxr/base/vt/value.h"

#include <memory>

PXR_NAMESPACE_OPEN_SCOPE

/// The topology of a set of curves: type (linear, cubic), basis, wrap, the
/// vertex count of each curve and optional indices into the points.
class HdBasisCurvesTopology : public HdTopology {
public:
    HD_API
    HdBasisCurvesTopology();
    HD_API
    HdBasisCurvesTopology(const HdBasisCurvesTopology& src);
    HD_API
    HdBasisCurvesTopology(const TfToken& curveType, const TfToken& curveBasis, const TfToken& curveWrap,
                          const VtIntArray& curveVertexCounts, const VtIntArray& curveIndices);
    HD_API
    ~HdBasisCurvesTopology() override;

    HdBasisCurvesTopology& operator=(const HdBasisCurvesTopology&) = default;

    const VtIntArray& GetCurveVertexCounts() const { return _curveVertexCounts; }
    const VtIntArray& GetCurveIndices() const { return _curveIndices; }
    size_t GetNumCurves() const { return _curveVertexCounts.size(); }
    /// Number of points the curves address: one more than the largest index
    /// when indexed, the sum of the vertex counts otherwise.
    size_t GetNumPoints() const { return _numPoints; }
    const TfToken& GetCurveType() const { return _curveType; }
    const TfToken& GetCurveBasis() const { return _curveBasis; }
    const TfToken& GetCurveWrap() const { return _curveWrap; }
    bool HasIndices() const { return !_curveIndices.empty(); }

    /// The points every curve needs, from the vertex counts.
    HD_API
    size_t CalculateNeededNumberOfControlPoints() const;
    /// The varying values the curves need (per segment end).
    HD_API
    size_t CalculateNeededNumberOfVaryingControlPoints() const;

    void SetInvisiblePoints(const VtIntArray& invisiblePoints) { _invisiblePoints = invisiblePoints; }
    const VtIntArray& GetInvisiblePoints() const { return _invisiblePoints; }
    void SetInvisibleCurves(const VtIntArray& invisibleCurves) { _invisibleCurves = invisibleCurves; }
    const VtIntArray& GetInvisibleCurves() const { return _invisibleCurves; }

    HD_API
    ID ComputeHash() const override;

    HD_API
    bool operator==(const HdBasisCurvesTopology& other) const;
    bool operator!=(const HdBasisCurvesTopology& other) const { return !(*this == other); }

private:
    void _ComputeNumPoints();

    TfToken _curveType;
    TfToken _curveBasis;
    TfToken _curveWrap;
    VtIntArray _curveVertexCounts;
    VtIntArray _curveIndices;
    VtIntArray _invisiblePoints;
    VtIntArray _invisibleCurves;
    size_t _numPoints = 0;
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif
