/*
 * Evaluates curves at whole and fractional parameters and resamples a set of them into flat
 * per-sample arrays. Fractional lookups blend linearly in Fractional or, for cubic positions, run
 * through a basis function; both fetch their data from the integer lookups, where LoopIndex wraps
 * or clamps the index. BuildCurves first finds out from the whole set which attributes to build,
 * then takes the curves one by one: BuildCurvePoint records the sample parameters and the other
 * Build steps read them back. Curves must therefore be filled before BuildCurves runs, and the
 * points step has to come before the attribute steps.
 */
#include "Scene/SceneCurve.h"

#include <algorithm>
#include <cmath>

namespace {

using Vec2 = QuorelVec::Vec2<float>;
using Vec3 = QuorelVec::Vec3<float>;

// Each basis is written once per component, in float, in its own form: the
// forms round differently, and the curves are compared against them exactly.
template <typename Basis>
Vec3 PerComponent(Vec3 const& p0, Vec3 const& p1, Vec3 const& p2, Vec3 const& p3, Basis basis)
{
    return Vec3(basis(p0.x, p1.x, p2.x, p3.x), basis(p0.y, p1.y, p2.y, p3.y), basis(p0.z, p1.z, p2.z, p3.z));
}

float Lerp(float a, float b, float w) { return a + (b - a) * w; }
Vec2 Lerp(Vec2 const& a, Vec2 const& b, float w) { return Vec2(Lerp(a.x, b.x, w), Lerp(a.y, b.y, w)); }
Vec3 Lerp(Vec3 const& a, Vec3 const& b, float w)
{
    return Vec3(Lerp(a.x, b.x, w), Lerp(a.y, b.y, w), Lerp(a.z, b.z, w));
}

// The fractional lookup shared by every attribute: the value at floor(x),
// blended towards the next control index by the fraction in float.
template <typename Lookup>
auto Fractional(double x, Lookup lookup) -> decltype(lookup(0LL))
{
    const double f = std::floor(x);
    const long long i = static_cast<long long>(f);
    const auto a = lookup(i);
    // A whole x returns the stored entry untouched, without reading its neighbour or rounding
    // through the blend.
    if (x == f) return a;
    return Lerp(a, lookup(i + 1), static_cast<float>(x - f));
}

// Integer segment and fraction of a parameter.
void Segment(double s, long long& a, float& t)
{
    // Floor rather than truncation keeps the fraction from going negative: -0.25 gives segment -1
    // and fraction 0.75. The subtraction is done in double, before narrowing to float.
    const double f = std::floor(s);
    a = static_cast<long long>(f);
    t = static_cast<float>(s - f);
}

// Passes through p1 at t = 0 and, rounding aside, p2 at t = 1. The outer points only shape the
// tangents; the slope at p1 is half of p2 - p0.
Vec3 Cubic(float t, Vec3 const& p0, Vec3 const& p1, Vec3 const& p2, Vec3 const& p3)
{
    return PerComponent(p0, p1, p2, p3, [t](float a, float b, float c, float d) {
        return b + (t / 2) * ((c - a) + t * ((2 * a - 5 * b + 4 * c - d) + t * (3 * (b - c) + d - a)));
    });
}

// The weights at t = 0 are 1, 4 and 1 sixths, so the curve need not touch its points. On an open
// curve starting with 0 and 6, the clamped p0 repeats the 0 and the curve starts at (0 + 0 + 6) /
// 6 = 1.
Vec3 BSpline(float t, Vec3 const& p0, Vec3 const& p1, Vec3 const& p2, Vec3 const& p3)
{
    const float t2 = t * t, t3 = t2 * t;
    return PerComponent(p0, p1, p2, p3, [t, t2, t3](float a, float b, float c, float d) {
        return (a + 4 * b + c + (3 * c - 3 * a) * t + (3 * a - 6 * b + 3 * c) * t2 + (3 * b - a - 3 * c + d) * t3) /
               6;
    });
}

Vec3 Bezier(float t, Vec3 const& p0, Vec3 const& p1, Vec3 const& p2, Vec3 const& p3)
{
    const float t2 = t * t, t3 = t2 * t;
    return PerComponent(p0, p1, p2, p3, [t, t2, t3](float a, float b, float c, float d) {
        return a + (3 * b - 3 * a) * t + (3 * a - 6 * b + 3 * c) * t2 + (3 * b - a - 3 * c + d) * t3;
    });
}

// Algebraically the same polynomial as Cubic, expanded in powers of t; merging the two would
// change the rounding.
Vec3 CatmulRom(float t, Vec3 const& p0, Vec3 const& p1, Vec3 const& p2, Vec3 const& p3)
{
    const float t2 = t * t, t3 = t2 * t;
    return PerComponent(p0, p1, p2, p3, [t, t2, t3](float a, float b, float c, float d) {
        return b + 0.5f * ((c - a) * t + (2 * a - 5 * b + 4 * c - d) * t2 + (3 * b - a - 3 * c + d) * t3);
    });
}

Vec3 Hermite(float t, Vec3 const& p0, Vec3 const& p1, Vec3 const& p2, Vec3 const& p3)
{
    const float t2 = t * t, t3 = t2 * t;
    const float h01 = 3 * t2 - 2 * t3;
    // Taken as the complement of h01, so that the two position weights sum to one.
    const float h00 = 1 - h01;
    const float h10 = t3 - 2 * t2 + t;
    const float h11 = t3 - t2;
    return PerComponent(p0, p1, p2, p3, [=](float a, float b, float c, float d) {
        // The differences reduce to c - a and d - b; the factor 0.5 in the return line turns both
        // into Catmull-Rom tangents.
        const float m1 = (b - a) + (c - b);
        const float m2 = (c - b) + (d - c);
        return h00 * b + h01 * c + 0.5f * (h10 * m1 + h11 * m2);
    });
}

// The kinds that read the four points around floor(x).
template <Vec3 (*Basis)(float, Vec3 const&, Vec3 const&, Vec3 const&, Vec3 const&)>
Vec3 AroundSegment(SceneCurve const& curve, double x, bool close)
{
    long long a;
    float t;
    // At the last point of an open curve, x = N - 1 gives t = 0, and the two points beyond the end
    // are clamped to the last one.
    Segment(x, a, t);
    Vec3 p0, p1, p2, p3;
    if (close)
        curve.Points1(a, p0, p1, p2, p3);
    else
        curve.Points(a, p0, p1, p2, p3);
    return Basis(t, p0, p1, p2, p3);
}

Vec3 BezierAt(SceneCurve const& curve, double x, bool close)
{
    long long a;
    float t;
    // Neighbouring segments share an end point, so segment a starts at point 3a: x = 4.5 gives a =
    // 1 and t = 0.5 and reads points 3 to 6. If an open curve's points run out within a segment,
    // the last one is repeated; with six points the second segment reads 3, 4, 5 and 5.
    Segment(x / 3, a, t);
    auto at = [&](long long i) { return close ? curve.Point1(i) : curve.Point(i); };
    return Bezier(t, at(3 * a), at(3 * a + 1), at(3 * a + 2), at(3 * a + 3));
}

} // namespace

void SceneCurve::AddUVW(Vec3 const& uvw)
{
    m_uvs.emplace_back(uvw.x, uvw.y);
    m_ws.push_back(uvw.z);
}

void SceneCurve::SetPoint(long long i, Vec3 const& p)
{
    // The cast turns a negative index into a huge one, so a single comparison rejects both ends.
    if (static_cast<unsigned long long>(i) < m_points.size()) m_points[static_cast<size_t>(i)] = p;
}

void SceneCurve::SetPoint1(long long i, Vec3 const& p)
{
    if (static_cast<unsigned long long>(i) < m_points1.size()) m_points1[static_cast<size_t>(i)] = p;
}

void SceneCurve::Clear()
{
    m_points.clear();
    m_points1.clear();
    m_colors.clear();
    m_uvs.clear();
    m_ws.clear();
    m_widths.clear();
}

unsigned long SceneCurve::NumUVWs() const { return std::max(NumUVs(), NumWs()); }

long long SceneCurve::LoopIndex(long long index, unsigned long count) const
{
    if (count == 0) return 0;
    const long long n = static_cast<long long>(count);
    if (m_loop) {
        // Integer division truncates towards zero, so a negative index can leave a negative
        // remainder, which is lifted by n. With n = 4, index 5 gives 1 and index -1 gives 3.
        long long i = index - n * (index / n);
        if (i < 0) i += n;
        return i;
    }
    return index < 0 ? 0 : (index >= n ? n - 1 : index);
}

template <typename T>
T SceneCurve::Lookup(std::vector<T> const& list, long long i, T empty) const
{
    // The index is wrapped or clamped by the length of this list, not by the number of points, so
    // on a five-point curve a single colour answers for every index.
    if (m_points.empty() || list.empty()) return empty;
    return list[static_cast<size_t>(LoopIndex(i, list.size()))];
}

Vec3 SceneCurve::Point(long long i) const { return Lookup(m_points, i, Vec3()); }
Vec3 SceneCurve::Point1(long long i) const { return Lookup(m_points1, i, Vec3()); }
Vec3 SceneCurve::Color(long long i) const { return Lookup(m_colors, i, Vec3()); }
Vec2 SceneCurve::UV(long long i) const { return Lookup(m_uvs, i, Vec2()); }
float SceneCurve::Width(long long i) const { return Lookup(m_widths, i, m_defaultWidth); }
float SceneCurve::Float(int channel, long long i) const
{
    return ValidChannel(channel) ? Lookup(m_floats[channel], i, m_defaultWidth) : m_defaultWidth;
}

float SceneCurve::W(long long i) const
{
    if (m_points.empty()) return 0.0f;
    if (!m_ws.empty()) return Lookup(m_ws, i, 0.0f);
    // The place along the curve; never wrapped, also on closed curves.
    const long long last = static_cast<long long>(m_points.size()) - 1;
    // These two tests also keep a one-point curve away from the division: last is then 0 and any
    // index meets one of them. With five points, index 1 gives 0.25.
    if (i <= 0) return 0.0f;
    if (i >= last) return 1.0f;
    return static_cast<float>(i) / static_cast<float>(last);
}

Vec3 SceneCurve::UVW(long long i) const
{
    if (m_points.empty()) return Vec3();
    const Vec2 uv = UV(i);
    return Vec3(uv.x, uv.y, W(i));
}

Vec3 SceneCurve::Point(double x) const
{
    // The lambda's index is a long long, which selects the control-index overload and not this
    // function again.
    return Fractional(x, [this](long long i) { return Point(i); });
}

Vec3 SceneCurve::Point1(double x) const
{
    return Fractional(x, [this](long long i) { return Point1(i); });
}

Vec3 SceneCurve::Color(double x) const
{
    return Fractional(x, [this](long long i) { return Color(i); });
}

Vec2 SceneCurve::UV(double x) const
{
    return Fractional(x, [this](long long i) { return UV(i); });
}

float SceneCurve::W(double x) const
{
    return Fractional(x, [this](long long i) { return W(i); });
}

float SceneCurve::Width(double x) const
{
    return Fractional(x, [this](long long i) { return Width(i); });
}

Vec3 SceneCurve::UVW(double x) const
{
    return Fractional(x, [this](long long i) { return UVW(i); });
}

float SceneCurve::Float(int channel, double x) const
{
    return Fractional(x, [this, channel](long long i) { return Float(channel, i); });
}

void SceneCurve::Points(long long i, Vec3& p0, Vec3& p1, Vec3& p2, Vec3& p3) const
{
    p0 = Point(i - 1);
    p1 = Point(i);
    p2 = Point(i + 1);
    p3 = Point(i + 2);
}

void SceneCurve::Points1(long long i, Vec3& p0, Vec3& p1, Vec3& p2, Vec3& p3) const
{
    p0 = Point1(i - 1);
    p1 = Point1(i);
    p2 = Point1(i + 1);
    p3 = Point1(i + 2);
}

namespace {

// Position of kind `Kind` at x, on the open or the close points.
template <SceneCurveType Kind>
Vec3 BasisPoint(SceneCurve const& curve, double x, bool close)
{
    // Kind is a template argument, so each instantiation settles on one case; the default serves
    // Hermite, the remaining kind instantiated below.
    switch (Kind) {
    case kSceneCurveCubic: return AroundSegment<Cubic>(curve, x, close);
    case kSceneCurveBSpline: return AroundSegment<BSpline>(curve, x, close);
    case kSceneCurveBezier: return BezierAt(curve, x, close);
    case kSceneCurveCatmulRom: return AroundSegment<CatmulRom>(curve, x, close);
    default: return AroundSegment<Hermite>(curve, x, close);
    }
}

} // namespace

template <SceneCurveType Kind>
Vec3 SceneBasisCurve<Kind>::Point(double x) const
{
    return BasisPoint<Kind>(*this, x, false);
}

template <SceneCurveType Kind>
Vec3 SceneBasisCurve<Kind>::Point1(double x) const
{
    return BasisPoint<Kind>(*this, x, true);
}

// The member definitions exist only in this file and the header declares these instantiations
// extern. A new kind needs a line in both places, a case in BasisPoint and one in MakeSceneCurve.
template class SceneBasisCurve<kSceneCurveCubic>;
template class SceneBasisCurve<kSceneCurveBSpline>;
template class SceneBasisCurve<kSceneCurveBezier>;
template class SceneBasisCurve<kSceneCurveCatmulRom>;
template class SceneBasisCurve<kSceneCurveHermite>;

SceneCurve* MakeSceneCurve(SceneCurveType type)
{
    switch (type) {
    case kSceneCurveCubic: return new SceneCubicCurve();
    case kSceneCurveBSpline: return new SceneBSplineCurve();
    case kSceneCurveBezier: return new SceneBezierCurve();
    case kSceneCurveCatmulRom: return new SceneCatmulRomCurve();
    case kSceneCurveHermite: return new SceneHermiteCurve();
    default: return new SceneCurve(kSceneCurveLinear);
    }
}

SceneCurve* SceneCurves::AddCurve(SceneCurveType type)
{
    // The set owns the curve. The returned pointer stays valid while more curves are added,
    // because growing the vector moves the owning pointers and not the curves. A default kind of 0
    // ends up linear.
    curves.emplace_back(MakeSceneCurve(type == kSceneCurveDefault ? defaultKind : type));
    return curves.back().get();
}

void SceneCurves::BuildCurves(Vec3& buildOrigin, float unitDivisor, float /*frameRate*/, unsigned int steps)
{
    origin = buildOrigin;
    positionScale = unitDivisor == 0.0f ? 1.0f : 1.0f / unitDivisor;
    if (curves.empty()) return;
    if (steps == 0) steps = 1;

    // This pass must finish before any sampling: an attribute switched on by a later curve also
    // has to be written for the earlier ones, or its list would fall out of step with the
    // positions.
    for (auto const& curve : curves) {
        const unsigned long n = curve->NumPoints();
        // A curve without points has nothing "for all of its points": it must
        // not switch attributes on for the others.
        if (n == 0) continue;
        hasPoints1 = hasPoints1 || curve->NumPoints1() == n;
        hasColors = hasColors || curve->NumColors() == n;
        hasUVs = hasUVs || curve->NumUVs() == n;
        hasWs = hasWs || curve->NumWs() == n;
        for (int c = 0; c < SceneCurve::kFloatChannels; ++c) hasFloats[c] = hasFloats[c] || curve->NumFloats(c) == n;
        hasWidths = hasWidths || curve->NumWidths() == n;
    }

    const double step = 1.0 / steps;
    for (auto const& owned : curves) {
        SceneCurve* curve = owned.get();
        const unsigned long points = curve->NumPoints();
        // Each segment gives `steps` samples and the last point adds one: 4 points at 8 steps make
        // 25. The test for zero keeps the unsigned points - 1 from wrapping; such a curve still
        // gets a count of 0, so counts and curves stay paired.
        const unsigned long samples = points == 0 ? 0 : (points - 1) * steps + 1;
        vertexCounts.push_back(static_cast<int32_t>(samples));
        // The attribute steps walk this whole list, so leftovers from the previous curve would be
        // sampled again.
        sampleParameters.clear();
        double x = 0.0;
        for (unsigned long k = 0; k < samples; ++k) {
            // The next parameter is carried over as the following sample's own, which gives the
            // exact equality BuildWs tests for.
            const double xNext = step + x;
            BuildCurvePoint(curve, x, xNext);
            x = xNext;
        }
        if (hasWidths) BuildWidths(curve);
        if (hasColors) BuildColors(curve);
        if (hasUVs) BuildUVs(curve);
        if (hasWs) BuildWs(curve);
        for (int c = 0; c < SceneCurve::kFloatChannels; ++c)
            if (hasFloats[c]) BuildFloats(curve, c);
    }
}

void SceneCurves::BuildCurvePoint(SceneCurve* curve, double x, double xNext)
{
    sampleParameters.emplace_back(static_cast<float>(x), static_cast<float>(xNext));
    const Vec3 p = curve->Point(x);
    if (hasPoints1) {
        const Vec3 q = curve->Point1(x);
        // With second points the position is the middle of the motion and the vector spans all of
        // it: open 1 and close 3, with origin 0 and scale 1, give position 2 and motion 2. The
        // origin cancels out of the difference.
        positions.emplace_back(((p.x + q.x) * 0.5f - origin.x) * positionScale,
                               ((p.y + q.y) * 0.5f - origin.y) * positionScale,
                               ((p.z + q.z) * 0.5f - origin.z) * positionScale);
        motionVectors.emplace_back((q.x - p.x) * positionScale, (q.y - p.y) * positionScale,
                                   (q.z - p.z) * positionScale);
    } else {
        positions.emplace_back((p.x - origin.x) * positionScale, (p.y - origin.y) * positionScale,
                               (p.z - origin.z) * positionScale);
    }
}

void SceneCurves::BuildWidths(SceneCurve* curve)
{
    // The parameters were narrowed to float, so a small step can vanish at a large x and make the
    // pair equal. Such a sample gets width 0 but keeps its entry.
    for (auto const& [x, xNext] : sampleParameters)
        widths.push_back(x == xNext ? 0.0f : curve->Width(static_cast<double>(x)));
}

void SceneCurves::BuildColors(SceneCurve* curve)
{
    for (auto const& sample : sampleParameters) colors.push_back(curve->Color(static_cast<double>(sample.first)));
}

void SceneCurves::BuildUVs(SceneCurve* curve)
{
    for (auto const& sample : sampleParameters) uvs.push_back(curve->UV(static_cast<double>(sample.first)));
}

void SceneCurves::BuildWs(SceneCurve* curve)
{
    if (!wSwitch) return;
    bool havePrevious = false;
    float previousNext = 0.0f, previousW = 0.0f;
    for (auto const& [x, xNext] : sampleParameters) {
        // Apart from the first sample, W at x was already computed as the previous sample's next
        // value, so it is reused instead of looked up again.
        const float w = havePrevious && x == previousNext ? previousW : curve->W(static_cast<double>(x));
        // The last sample's next parameter lies beyond the last point, where an open curve clamps.
        // With Ws 0, 0.5 and 1 at 2 steps, the first pair is (0.25, 0) and the last (1, 1).
        const float wNext = curve->W(static_cast<double>(xNext));
        wPairs.emplace_back(wNext, w);
        havePrevious = true;
        previousNext = xNext;
        previousW = wNext;
    }
}

void SceneCurves::BuildFloats(SceneCurve* curve, int channel)
{
    // Guards the array index below, since this step is public and can be called with any channel.
    if (!SceneCurve::ValidChannel(channel)) return;
    for (auto const& [x, xNext] : sampleParameters)
        floats[channel].push_back(x == xNext ? 0.0f : curve->Float(channel, static_cast<double>(x)));
}
