// Basis curves swept into tubes on the CPU: where the tube samples lie, how
// large its rings are, and which topologies build nothing.

#include "HydraDelegate/HdQuorelBasisCurves.h"

#include "HydraDelegate/HydraPrimTest.h"
#include "QuorelOutputScene/OutputSceneMesh.h"

#include "pxr/imaging/hd/basisCurvesTopology.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

const SdfPath kCurves("/World/curves");

// The render delegate makes hair of basis curves, so the test syncs a
// basis-curves prim of its own over the host's prim.
class HdQuorelBasisCurvesTest : public HydraPrimTest {
protected:
    // The curves are linear, so samples lie on the straight segments between control points. With
    // empty indices the points are taken in order.
    void Add(const VtIntArray& counts, const VtIntArray& indices, const VtVec3fArray& points,
             const TfToken& wrap = HdTokens->nonperiodic)
    {
        Scene().AddBasisCurves(kCurves, HdBasisCurvesTopology(HdTokens->linear, HdTokens->bspline, wrap, counts, indices),
                               points);
    }

    // Each call makes a new prim and syncs it with its initial dirty bits, so everything is pulled
    // from the scene delegate. Add must come first, since the prim reads its topology and points
    // from there.
    OutputScenePrimitive* Sync(int refineLevel = 0)
    {
        HdDisplayStyle style;
        style.refineLevel = refineLevel;
        // The refine level travels in the display style, so it has to be set before the sync that
        // reads it.
        Scene().SetDisplayStyle(kCurves, style);
        m_prim = std::make_unique<HdQuorelBasisCurves>(kCurves);
        HdDirtyBits bits = m_prim->GetInitialDirtyBitsMask();
        m_prim->Sync(&Scene(), m_delegate->GetRenderParam(), &bits, TfToken("hull"));
        // Sync has to clear the bits it was given; bits left over would mean work not done.
        EXPECT_EQ(bits, HdChangeTracker::Clean);
        return OnlyItem<OutputScenePrimitive>(Output().MeshRegistry());
    }

    void TearDown() override
    {
        // Destroyed before the base class's teardown, while the delegate whose render param it was
        // synced with still exists.
        m_prim.reset();
        HydraPrimTest::TearDown();
    }

    std::unique_ptr<HdQuorelBasisCurves> m_prim;
};

// How many tube vertices lie at each x, to 1e-4.
std::map<long, size_t> VerticesAlongX(const OutputScenePrimitive& primitive)
{
    // Whole-number keys merge vertices whose x differs only by rounding noise: x = 0.5 gives key
    // 5000.
    std::map<long, size_t> counts;
    for (const SceneMesh::Vec3& p : primitive.Positions())
        ++counts[std::lround(p.x * 1e4)];
    return counts;
}

// One refine level with the x positions expected along the curve and the number of vertices in one
// ring.
struct SampleCase {
    const char* name;
    int refineLevel;
    std::vector<float> samples;
    size_t ring;
    friend void PrintTo(const SampleCase& c, std::ostream* os) { *os << c.name; }
};

class HdQuorelBasisCurvesSamples : public HdQuorelBasisCurvesTest, public testing::WithParamInterface<SampleCase> {};

TEST_P(HdQuorelBasisCurvesSamples, TubeRingsLieAtTheSamples)
{
    const SampleCase& c = GetParam();
    Add(VtIntArray{3}, VtIntArray(), Line(3));
    OutputScenePrimitive* primitive = Sync(c.refineLevel);
    ASSERT_NE(primitive, nullptr);

    const std::map<long, size_t> along = VerticesAlongX(*primitive);
    // The map iterates in rising key order, so the positions come out sorted and compare directly
    // with the row's list.
    std::vector<float> xs;
    for (const auto& entry : along)
        xs.push_back(float(entry.first) * 1e-4f);
    // Sample 1 is an inner one in each row. The end samples also carry the cap vertices, so their
    // counts would not equal one ring.
    EXPECT_EQ(xs, c.samples);
    // An inner sample holds exactly one ring.
    EXPECT_EQ(along.at(std::lround(c.samples[1] * 1e4)), c.ring);
    // No widths: the default hair thickness of 1e-4.
    for (const SceneMesh::Vec3& p : primitive->Positions())
        EXPECT_LE(std::hypot(p.y, p.z), 0.5e-4f * 1.001f);
}

// Level 1 halves each segment, turning 3 samples into 5, and doubles the ring from 4 to 8
// vertices. A negative level gives the same tube as level 0.
INSTANTIATE_TEST_SUITE_P(Rows, HdQuorelBasisCurvesSamples,
                         testing::Values(SampleCase{"Level0", 0, {0, 1, 2}, 4},
                                         SampleCase{"Level1", 1, {0, 0.5f, 1, 1.5f, 2}, 8},
                                         SampleCase{"NegativeLevel", -1, {0, 1, 2}, 4}),
                         [](const testing::TestParamInfo<SampleCase>& info) { return std::string(info.param.name); });

struct TopologyCase {
    const char* name;
    VtIntArray counts;
    VtIntArray indices;
    size_t points;
    TfToken wrap;
    bool builds;
    const char* warning; // empty for none
    friend void PrintTo(const TopologyCase& c, std::ostream* os) { *os << c.name; }
};

class HdQuorelBasisCurvesTopology : public HdQuorelBasisCurvesTest,
                                    public testing::WithParamInterface<TopologyCase> {};

TEST_P(HdQuorelBasisCurvesTopology, BuildsOnlyWhatThePointsCover)
{
    const TopologyCase& c = GetParam();
    VtVec3fArray points = Line(c.points);
    // A straight line closed on itself would fold back over its own segments, so the periodic row
    // uses a unit square, whose 4 corners match the row's point count.
    if (c.wrap == HdTokens->periodic)
        points = VtVec3fArray{GfVec3f(0, 0, 0), GfVec3f(1, 0, 0), GfVec3f(1, 1, 0), GfVec3f(0, 1, 0)};
    Add(c.counts, c.indices, points, c.wrap);
    OutputScenePrimitive* primitive = Sync();
    // Even a topology that builds nothing has an item in the registry; only its positions are
    // empty.
    ASSERT_NE(primitive, nullptr);

    EXPECT_EQ(!primitive->Positions().empty(), c.builds);
    // Every index stays inside the built vertices.
    for (int index : primitive->VertexIndices())
        EXPECT_LT(size_t(index), primitive->Positions().size());
    const std::vector<std::string> warnings = Warnings();
    if (*c.warning == '\0')
        EXPECT_TRUE(warnings.empty()) << warnings.front();
    else
        EXPECT_EQ(warnings, std::vector<std::string>{c.warning});
}

// With indices, the counts are measured against the indices: 6 over 4 points builds because each
// index is below 4. In NegativeCount the sum 4 + (-1) equals the 3 points, so comparing totals
// would not catch it and the sign of each count has to be checked.
INSTANTIATE_TEST_SUITE_P(
    Rows, HdQuorelBasisCurvesTopology,
    testing::Values(
        TopologyCase{"SixIndicesOverFourPoints", VtIntArray{6}, VtIntArray{0, 1, 2, 3, 2, 1}, 4,
                     HdTokens->nonperiodic, true, ""},
        TopologyCase{"IndexPastThePoints", VtIntArray{3}, VtIntArray{0, 1, 7}, 3, HdTokens->nonperiodic, false,
                     "</World/curves> curve index (7) outside the points (3)"},
        TopologyCase{"NegativeCount", VtIntArray{4, -1}, VtIntArray(), 3, HdTokens->nonperiodic, false,
                     "</World/curves> curve vertex count (-1) is negative"},
        TopologyCase{"PeriodicSquare", VtIntArray{4}, VtIntArray(), 4, HdTokens->periodic, true, ""},
        TopologyCase{"MismatchedPoints", VtIntArray{5}, VtIntArray(), 3, HdTokens->nonperiodic, false,
                     "</World/curves> curve 'points' size (3) did not match expected (5)"}),
    [](const testing::TestParamInfo<TopologyCase>& info) { return std::string(info.param.name); });

TEST_F(HdQuorelBasisCurvesTest, PeriodicCurveClosesItsTube)
{
    Add(VtIntArray{4}, VtIntArray(), VtVec3fArray{GfVec3f(0, 0, 0), GfVec3f(1, 0, 0), GfVec3f(1, 1, 0), GfVec3f(0, 1, 0)},
        HdTokens->periodic);
    OutputScenePrimitive* primitive = Sync();
    ASSERT_NE(primitive, nullptr);

    // The fourth side ends where the first starts: both tube ends (rings
    // and caps) lie at the first point, the other corners hold one ring.
    const auto near = [&](float x, float y) {
        // The tolerance of 1e-3 is wider than the tube's radius of at most 0.5e-4, so a whole ring
        // counts, and far smaller than the square's side, so corners never mix.
        size_t n = 0;
        for (const SceneMesh::Vec3& p : primitive->Positions())
            n += std::fabs(p.x - x) < 1e-3f && std::fabs(p.y - y) < 1e-3f;
        return n;
    };
    // One ring at refine level 0 has 4 vertices.
    EXPECT_EQ(near(1, 0), 4u);
    EXPECT_EQ(near(0, 1), 4u);
    // With one ring of 4 at (1, 1) the bound is 8, the two end rings; the caps have to push the
    // count above it.
    EXPECT_GT(near(0, 0), 2 * near(1, 1));
}

} // namespace
