/*
 * Checks a colour ramp made of positioned stops: sorting, sampling at one point, filling an array
 * with samples, and hashing. Sampling takes a position hint by reference that the ramp may
 * advance, so successive lookups can carry on from the segment found before. The tables cover
 * sorting and two-stop sampling, and the plain tests cover the empty ramp, even spacing, the hint
 * and the hashed bytes.
 */
#include "Scene/SceneGradient.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Colour = QuorelVec::Vec4<float>;
// Black has alpha 1 here, which keeps it distinct from the all-zero colour that an empty ramp
// returns.
const Colour kBlack{0, 0, 0, 1}, kWhite{1, 1, 1, 1}, kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1};

// Keeps the stops in the order given and does not sort, so the sampling tests pass them in
// ascending order.
SceneGradient Ramp(std::vector<SceneGradientStop> stops)
{
    SceneGradient g;
    g.stops = std::move(stops);
    return g;
}

std::vector<float> Positions(SceneGradient const& g)
{
    std::vector<float> p;
    for (auto const& s : g.stops) p.push_back(s.position);
    return p;
}

} // namespace

TEST(SceneGradient, EmptyRamp)
{
    const SceneGradient g;
    EXPECT_TRUE(g.hash().IsZero());
    size_t position = 0;
    EXPECT_EQ(g.Interpolate(0.5f, position), Colour(0, 0, 0, 0));
    // Starts the buffer white so that an entry BuildGradient failed to write would show up.
    std::vector<Colour> out(3, kWhite);
    g.BuildGradient(out.data(), out.size(), 0.0f, 1.0f);
    for (auto const& c : out) EXPECT_EQ(c, Colour(0, 0, 0, 0));
}

struct SortCase {
    std::string name;
    std::vector<SceneGradientStop> stops;
    std::vector<float> positions;
    Colour firstColour;
};

void PrintTo(SortCase const& c, std::ostream* os) { *os << c.name; }

class SceneGradientSort : public testing::TestWithParam<SortCase> {};

TEST_P(SceneGradientSort, AscendingWithEachPositionOnce)
{
    SceneGradient g = Ramp(GetParam().stops);
    g.Sort();
    EXPECT_EQ(Positions(g), GetParam().positions);
    // Stops the test before stops[0] would read from an empty vector.
    ASSERT_FALSE(g.stops.empty());
    EXPECT_EQ(g.stops[0].color, GetParam().firstColour);
}

// Stops at equal positions collapse into one, and in both merging rows the last of them in input
// order supplies the colour: red, green and blue at 0.5 leave blue, and red and green at 0.1 leave
// green.
INSTANTIATE_TEST_SUITE_P(
    Stops, SceneGradientSort,
    testing::Values(SortCase{"Shuffled", {{0.8f, 1, kRed}, {0.2f, 1, kBlue}, {0.5f, 1, kGreen}}, {0.2f, 0.5f, 0.8f}, kBlue},
                    SortCase{"AllEqualMergeIntoTheLastSelected",
                             {{0.5f, 1, kRed}, {0.5f, 1, kGreen}, {0.5f, 1, kBlue}},
                             {0.5f},
                             kBlue},
                    SortCase{"EqualPairAmongOthers",
                             {{0.9f, 0, kWhite}, {0.1f, 0, kRed}, {0.1f, 0, kGreen}},
                             {0.1f, 0.9f},
                             kGreen},
                    SortCase{"Single", {{0.3f, 0, kRed}}, {0.3f}, kRed}),
    [](auto const& info) { return info.param.name; });

struct SampleCase {
    std::string name;
    int interpolate;
    float x;
    Colour expected;
};

void PrintTo(SampleCase const& c, std::ostream* os) { *os << c.name; }

class SceneGradientSample : public testing::TestWithParam<SampleCase> {};

TEST_P(SceneGradientSample, BlackToWhite)
{
    // The flag on the stop that begins a segment decides between blending and holding, so the
    // row's value goes on the first stop.
    const SceneGradient g = Ramp({{0.0f, GetParam().interpolate, kBlack}, {1.0f, 0, kWhite}});
    size_t position = 0;
    EXPECT_EQ(g.Interpolate(GetParam().x, position), GetParam().expected);
}

// With blending, 0.25 gives a quarter of white in each colour channel. Without it, black holds at
// 0.75 and white starts exactly at 1.0. Positions outside the stops take the nearest end colour.
INSTANTIATE_TEST_SUITE_P(Positions, SceneGradientSample,
                         testing::Values(SampleCase{"LinearQuarter", 1, 0.25f, {0.25f, 0.25f, 0.25f, 1}},
                                         SampleCase{"StepHoldsTheStopColour", 0, 0.75f, kBlack},
                                         SampleCase{"StepAtTheEndIsWhite", 0, 1.0f, kWhite},
                                         SampleCase{"BelowTheFirstStop", 1, -2.0f, kBlack},
                                         SampleCase{"AboveTheLastStop", 1, 3.0f, kWhite}),
                         [](auto const& info) { return info.param.name; });

TEST(SceneGradient, BuildGradientSamplesEvenly)
{
    const SceneGradient g = Ramp({{0.0f, 1, kBlack}, {1.0f, 0, kWhite}});
    Colour out[3];
    // Three samples over 0 to 1 fall on 0, 0.5 and 1, so both ends are included.
    g.BuildGradient(out, 3, 0.0f, 1.0f);
    EXPECT_EQ(out[0], kBlack);
    EXPECT_EQ(out[1], Colour(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(out[2], kWhite);

    Colour one[1];
    // A single sample is taken at the start, 0.5, and the end value 0.9 has no effect.
    g.BuildGradient(one, 1, 0.5f, 0.9f);
    EXPECT_EQ(one[0], Colour(0.5f, 0.5f, 0.5f, 1));
}

TEST(SceneGradient, HintMovesForwardAcrossSegments)
{
    const SceneGradient g = Ramp({{0.0f, 1, kBlack}, {0.5f, 1, kRed}, {1.0f, 1, kWhite}});
    size_t position = 0;
    // 0.25 is halfway through the segment from 0 to 0.5, giving half red. Further on, 0.75 is
    // halfway from red to white, and the hint moves to segment 1.
    EXPECT_EQ(g.Interpolate(0.25f, position), Colour(0.5f, 0, 0, 1));
    EXPECT_EQ(position, 0u);
    EXPECT_EQ(g.Interpolate(0.75f, position), Colour(1, 0.5f, 0.5f, 1));
    EXPECT_EQ(position, 1u);
    // A hint beyond the three stops yields the last colour even for x = 0.1 and is left as it was,
    // so callers have to begin with a valid hint such as 0.
    size_t outOfRange = 7;
    EXPECT_EQ(g.Interpolate(0.1f, outOfRange), kWhite);
    EXPECT_EQ(outOfRange, 7u);
}

TEST(SceneGradient, HashCoversEveryStopByte)
{
    const SceneGradient a = Ramp({{0.0f, 1, kBlack}, {1.0f, 0, kWhite}});
    SceneGradient b = a;
    EXPECT_EQ(a.hash(), b.hash());
    EXPECT_FALSE(a.hash().IsZero());
    b.stops[1].interpolate = 1;
    EXPECT_NE(a.hash(), b.hash());
    // Restores the copy so that the alpha change is tested on its own.
    b = a;
    b.stops[1].color.w = 0.5f;
    EXPECT_NE(a.hash(), b.hash());
    SceneHashValue manual;
    // 48 bytes are two stops of 24 each: position, flag and four colour floats. The number has to
    // follow any change to the stop's layout.
    manual.Hash(a.stops.data(), 48);
    EXPECT_EQ(a.hash(), manual);
}
