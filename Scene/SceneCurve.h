#pragma once

// The curve model: control data of single curves, their cubic bases, and the
// resampling of a set of curves into the flat per-vertex arrays of a hair
// node.
//
// Every attribute (colour, UV, W, widths, float channels) is interpolated
// linearly between the points whatever the curve's kind; only positions follow
// the kind's basis. An attribute is built for the whole set as soon as one
// curve carries it for every one of its points, so curves without it yield
// their empty values and every output list stays one entry per sample.

#include "Quorel/QuorelVec.h"

#include <cstdint>
#include <memory>
#include <vector>

/// The curve kind: 1 linear, 2 cubic, 3 uniform cubic B-spline, 4 cubic
/// Bezier, 5 Catmull-Rom, 6 Hermite; 0 only in `SceneCurves::AddCurve` (the
/// set's default kind). Any other number makes a linear curve.
using SceneCurveType = int32_t;

constexpr SceneCurveType kSceneCurveDefault = 0;
constexpr SceneCurveType kSceneCurveLinear = 1;
constexpr SceneCurveType kSceneCurveCubic = 2;
constexpr SceneCurveType kSceneCurveBSpline = 3;
constexpr SceneCurveType kSceneCurveBezier = 4;
constexpr SceneCurveType kSceneCurveCatmulRom = 5;
constexpr SceneCurveType kSceneCurveHermite = 6;

/// One curve's control data. The base class is the linear kind; the cubic
/// kinds override only the two position evaluations. Used by one thread at a
/// time; nothing here locks or reports errors.
class SceneCurve {
public:
    using Vec2 = QuorelVec::Vec2<float>;
    using Vec3 = QuorelVec::Vec3<float>;

    /// Empty lists, default width 1e-4, open, of kind `type`.
    explicit SceneCurve(SceneCurveType type = kSceneCurveLinear) : m_type(type) {}
    virtual ~SceneCurve() = default;

    SceneCurveType Type() const { return m_type; }

    void AddPoint(Vec3 const& p) { m_points.push_back(p); }
    /// A control position at shutter close.
    void AddPoint1(Vec3 const& p) { m_points1.push_back(p); }
    void AddColor(Vec3 const& c) { m_colors.push_back(c); }
    void AddUV(Vec2 const& uv) { m_uvs.push_back(uv); }
    /// Appends x and y to the UVs and z to the Ws.
    void AddUVW(Vec3 const& uvw);
    /// Float channels 0 to 3; a value for any other channel is ignored.
    static constexpr int kFloatChannels = 4;
    static bool ValidChannel(int channel) { return channel >= 0 && channel < kFloatChannels; }
    void AddFloat(int channel, float value)
    {
        if (ValidChannel(channel)) m_floats[channel].push_back(value);
    }
    void AddWidth(float width) { m_widths.push_back(width); }

    /// Replace entry `i`; an index at or past the end (or negative) is ignored.
    void SetPoint(long long i, Vec3 const& p);
    void SetPoint1(long long i, Vec3 const& p);
    void SetDefaultWidth(float width) { m_defaultWidth = width; }
    void SetLoop(bool loop) { m_loop = loop; }
    bool Loop() const { return m_loop; }
    float DefaultWidth() const { return m_defaultWidth; }

    /// Empties points, second points, colours, UVs, Ws and widths; the float
    /// channels, the default width and the loop flag stay.
    void Clear();

    unsigned long NumPoints() const { return m_points.size(); }
    unsigned long NumPoints1() const { return m_points1.size(); }
    unsigned long NumColors() const { return m_colors.size(); }
    unsigned long NumUVs() const { return m_uvs.size(); }
    unsigned long NumWs() const { return m_ws.size(); }
    /// The larger of `NumUVs()` and `NumWs()`.
    unsigned long NumUVWs() const;
    /// 0 for a channel outside 0 to 3.
    unsigned long NumFloats(int channel) const { return ValidChannel(channel) ? m_floats[channel].size() : 0; }
    unsigned long NumWidths() const { return m_widths.size(); }

    /// The list index read for `index` in a list of `count` entries: wrapped
    /// on a closed curve, clamped on an open one. 0 for an empty list.
    long long LoopIndex(long long index, unsigned long count) const;

    // Lookups at a control index. Without points every lookup gives its empty
    // value; an empty attribute list gives its own (see the .cpp).
    Vec3 Point(long long i) const;
    Vec3 Point1(long long i) const;
    Vec3 Color(long long i) const;
    Vec2 UV(long long i) const;
    /// The curve's W, or without Ws the point's place along the curve (0 to 1).
    float W(long long i) const;
    float Width(long long i) const;
    Vec3 UVW(long long i) const;
    /// The default width for a channel outside 0 to 3, as for an empty one.
    float Float(int channel, long long i) const;

    // Lookups at a fractional parameter (0 to N - 1 covers the curve):
    // linear between the neighbouring control indices. The two position forms
    // are the kind's basis.
    virtual Vec3 Point(double x) const;
    virtual Vec3 Point1(double x) const;
    Vec3 Color(double x) const;
    Vec2 UV(double x) const;
    float W(double x) const;
    float Width(double x) const;
    Vec3 UVW(double x) const;
    float Float(int channel, double x) const;

    /// The control points at i - 1, i, i + 1 and i + 2.
    void Points(long long i, Vec3& p0, Vec3& p1, Vec3& p2, Vec3& p3) const;
    void Points1(long long i, Vec3& p0, Vec3& p1, Vec3& p2, Vec3& p3) const;

private:
    template <typename T>
    T Lookup(std::vector<T> const& list, long long i, T empty) const;

    std::vector<Vec3> m_points;
    std::vector<Vec3> m_points1;
    std::vector<Vec3> m_colors;
    std::vector<Vec2> m_uvs;
    std::vector<float> m_ws;
    std::vector<float> m_floats[kFloatChannels];
    std::vector<float> m_widths;
    float m_defaultWidth = 1e-4f;
    SceneCurveType m_type;
    bool m_loop = false;
};

/// The cubic kinds: the linear curve's data with the kind's own basis for
/// positions (`Point(double)` and `Point1(double)`).
template <SceneCurveType Kind>
class SceneBasisCurve final : public SceneCurve {
public:
    SceneBasisCurve() : SceneCurve(Kind) {}
    Vec3 Point(double x) const override;
    Vec3 Point1(double x) const override;
    using SceneCurve::Point;
    using SceneCurve::Point1;
};

/// Catmull-Rom spline in nested form.
using SceneCubicCurve = SceneBasisCurve<kSceneCurveCubic>;
/// Uniform cubic B-spline: approximates its points.
using SceneBSplineCurve = SceneBasisCurve<kSceneCurveBSpline>;
/// Cubic Bezier: one segment per three point intervals.
using SceneBezierCurve = SceneBasisCurve<kSceneCurveBezier>;
/// Catmull-Rom spline in expanded form.
using SceneCatmulRomCurve = SceneBasisCurve<kSceneCurveCatmulRom>;
/// Cubic Hermite with Catmull-Rom tangents.
using SceneHermiteCurve = SceneBasisCurve<kSceneCurveHermite>;

extern template class SceneBasisCurve<kSceneCurveCubic>;
extern template class SceneBasisCurve<kSceneCurveBSpline>;
extern template class SceneBasisCurve<kSceneCurveBezier>;
extern template class SceneBasisCurve<kSceneCurveCatmulRom>;
extern template class SceneBasisCurve<kSceneCurveHermite>;

/// A new curve of kind `type` (2 to 6), else a linear curve of type 1. The
/// caller owns it.
SceneCurve* MakeSceneCurve(SceneCurveType type);

/// A set of curves resampled once into a hair node's arrays: construct, add
/// and fill curves, `BuildCurves` once, read the public lists, destroy. The
/// lists only grow.
class SceneCurves {
public:
    using Vec2 = QuorelVec::Vec2<float>;
    using Vec3 = QuorelVec::Vec3<float>;

    /// `wSwitch` makes `BuildCurves` produce W pairs.
    SceneCurves(SceneCurveType defaultKind, bool wSwitch) : defaultKind(defaultKind), wSwitch(wSwitch) {}

    SceneCurves(SceneCurves const&) = delete;
    SceneCurves& operator=(SceneCurves const&) = delete;

    /// A new owned curve of `type` (0: the set's default kind), for filling.
    SceneCurve* AddCurve(SceneCurveType type);

    /// Resamples every curve, `steps` (at least 1) samples per segment, into
    /// the output lists: positions relative to `origin` and divided by
    /// `unitDivisor` (0 means 1). The frame rate takes no part.
    void BuildCurves(Vec3& origin, float unitDivisor, float frameRate, unsigned int steps);

    // Steps of `BuildCurves`, each over the current curve's sample parameters.
    void BuildCurvePoint(SceneCurve* curve, double x, double xNext);
    void BuildWidths(SceneCurve* curve);
    void BuildColors(SceneCurve* curve);
    void BuildUVs(SceneCurve* curve);
    void BuildWs(SceneCurve* curve);
    /// Nothing for a channel outside 0 to 3.
    void BuildFloats(SceneCurve* curve, int channel);

    std::vector<std::unique_ptr<SceneCurve>> curves;
    /// Samples per built curve (the renderer's vertices per hair).
    std::vector<int32_t> vertexCounts;
    /// (parameter, next parameter) of each sample of the curve being built.
    std::vector<std::pair<float, float>> sampleParameters;
    std::vector<Vec3> positions;
    /// Close minus open position, scaled; built with second points only.
    std::vector<Vec3> motionVectors;
    std::vector<Vec3> colors;
    std::vector<Vec2> uvs;
    /// (W at the next sample, W at this sample).
    std::vector<Vec2> wPairs;
    std::vector<float> floats[SceneCurve::kFloatChannels];
    std::vector<float> widths;
    Vec3 origin;
    float positionScale = 1.0f;
    SceneCurveType defaultKind;
    bool wSwitch;

    // Which attributes are built: set once any curve has one for all of its
    // points, never cleared.
    bool hasPoints1 = false;
    bool hasColors = false;
    bool hasUVs = false;
    bool hasWs = false;
    bool hasFloats[SceneCurve::kFloatChannels] = {false, false, false, false};
    bool hasWidths = false;
};
