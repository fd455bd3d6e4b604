/*
 * Describes how a flat list of points splits into curves, and works out how many vertex and
 * varying values those curves take. Construction settles the type and basis first, then derives
 * the point count once from the indices or the vertex counts. Hashing and comparison work on the
 * stored tokens and arrays.
 */
#include "pxr/imaging/hd/basisCurvesTopology.h"

#include "pxr/imaging/hd/tokens.h"
#include "pxr/base/tf/diagnostic.h"
#include "pxr/base/tf/hash.h"

#include <algorithm>

PXR_NAMESPACE_OPEN_SCOPE

HdBasisCurvesTopology::HdBasisCurvesTopology()
    : _curveType(HdTokens->linear), _curveBasis(TfToken()), _curveWrap(HdTokens->nonperiodic)
{
}

HdBasisCurvesTopology::HdBasisCurvesTopology(const HdBasisCurvesTopology& src) = default;

HdBasisCurvesTopology::HdBasisCurvesTopology(const TfToken& curveType, const TfToken& curveBasis,
                                             const TfToken& curveWrap, const VtIntArray& curveVertexCounts,
                                             const VtIntArray& curveIndices)
    : _curveType(curveType), _curveBasis(curveBasis), _curveWrap(curveWrap),
      _curveVertexCounts(curveVertexCounts), _curveIndices(curveIndices)
{
    // An unknown type falls back to linear, so the counting code has two types to tell apart. The
    // basis and wrap tokens are stored as given, without a check.
    if (_curveType != HdTokens->linear && _curveType != HdTokens->cubic) {
        TF_WARN("Curve type must be 'linear' or 'cubic'.  Got: '%s'", _curveType.GetText());
        _curveType = HdTokens->linear;
        _curveBasis = TfToken();
    }
    if (_curveType == HdTokens->linear) {
        // Linear curves have no basis.
        _curveBasis = TfToken();
    }
    _ComputeNumPoints();
}

HdBasisCurvesTopology::~HdBasisCurvesTopology() = default;

void HdBasisCurvesTopology::_ComputeNumPoints()
{
    if (HasIndices()) {
        // Starting at -1 gives 0 points when no index is zero or more. Indices 0, 2 and 5 give 6,
        // since the point array must reach the largest index even if some points are unused.
        int maxIndex = -1;
        for (const int i : _curveIndices) {
            maxIndex = std::max(maxIndex, i);
        }
        _numPoints = static_cast<size_t>(maxIndex + 1);
    } else {
        _numPoints = CalculateNeededNumberOfControlPoints();
    }
}

size_t HdBasisCurvesTopology::CalculateNeededNumberOfControlPoints() const
{
    size_t total = 0;
    for (const int n : _curveVertexCounts) {
        // A negative count adds nothing; cast without the clamp it would become a huge size_t.
        // Counts 4, -1 and 3 give 7.
        total += static_cast<size_t>(std::max(0, n));
    }
    return total;
}

size_t HdBasisCurvesTopology::CalculateNeededNumberOfVaryingControlPoints() const
{
    if (_curveType == HdTokens->linear) {
        return CalculateNeededNumberOfControlPoints();
    }
    const bool periodic = _curveWrap == HdTokens->periodic;
    const bool pinned = _curveWrap == HdTokens->pinned;
    int vStep = 1;
    if (_curveBasis == HdTokens->bezier) {
        // Neighbouring bezier segments share an end point, so each further segment takes three new
        // points; the other bases move on by one.
        vStep = 3;
    }
    size_t total = 0;
    // An open curve of 2 segments has 3 segment ends; a periodic one has 2, because its last end
    // is its first start.
    for (const int count : _curveVertexCounts) {
        int segments;
        if (periodic) {
            // A closed curve reuses its first points: 6 bezier points give 6 / 3 = 2 segments.
            segments = count / vStep;
        } else if (_curveBasis == HdTokens->bezier) {
            // The first segment takes 4 points: 7 points give (7 - 4) / 3 + 1 = 2 segments.
            // Testing bezier before pinned means that pinning does not change a bezier count.
            segments = (count - 4) / vStep + 1;
        } else if (pinned) {
            // Pinned curves reach their end points, so 4 points give 3 segments, against 1 in the
            // unpinned case below.
            segments = count - 1;
        } else {
            segments = count - 3;
        }
        // A curve has one varying value per segment end.
        total += static_cast<size_t>(std::max(0, periodic ? segments : segments + 1));
    }
    return total;
}

HdTopology::ID HdBasisCurvesTopology::ComputeHash() const
{
    // The invisible points and curves are left out, so topologies that differ only there share a
    // hash and operator== tells them apart.
    return TfHash::Combine(_curveType, _curveBasis, _curveWrap, hash_value(_curveVertexCounts),
                           hash_value(_curveIndices));
}

bool HdBasisCurvesTopology::operator==(const HdBasisCurvesTopology& other) const
{
    return _curveType == other._curveType && _curveBasis == other._curveBasis
        && _curveWrap == other._curveWrap && _curveVertexCounts == other._curveVertexCounts
        && _curveIndices == other._curveIndices && _invisiblePoints == other._invisiblePoints
        && _invisibleCurves == other._invisibleCurves;
}

PXR_NAMESPACE_CLOSE_SCOPE
