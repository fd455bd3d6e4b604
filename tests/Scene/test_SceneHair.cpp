/*
 * Checks which differences keep two hair items from sharing one representative. The fixture builds
 * identical hair twice, files the first, edits and files the second, and then asks who represents
 * the second. A separate test checks that clearing the arrays empties widths as well as positions.
 */
#include "QuorelOutputScene/OutputScene.h"
#include "QuorelOutputScene/OutputSceneMesh.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using Vec3 = QuorelVec::Vec3<float>;

// Two strands of three points each; the counts {3, 3} must add up to these six points, and the
// widths supply one value per point.
const Vec3 kPoints[] = {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {1, 0, 0}, {1, 1, 0}, {1, 2, 0}};
const int kCounts[] = {3, 3};
const float kWidths[] = {0.1f, 0.1f, 0.1f, 0.2f, 0.2f, 0.2f};
// Differs from kWidths in the last value alone, so neither the array length nor the leading values
// can tell the two apart.
const float kOtherWidths[] = {0.1f, 0.1f, 0.1f, 0.2f, 0.2f, 0.3f};

struct HairCase {
    std::string name;
    std::function<void(SceneHair&)> change;
    bool shared;
};

void PrintTo(HairCase const& c, std::ostream* os) { *os << c.name; }

class SceneHairSharing : public testing::TestWithParam<HairCase> {
protected:
    OutputSceneHair* NewHair()
    {
        auto* hair = new OutputSceneHair(&scene);
        hair->SetDirty();
        hair->AddVertexPositions(kPoints, 6, 0);
        hair->AddVertexCounts(kCounts, 2, 0);
        hair->AddVertexWidths(kWidths, 6, 0, kInterpolationVertex);
        hair->curveType = kSceneCurveBSpline;
        return hair;
    }

    OutputScene scene;
};

} // namespace

// The output build reads widths, curve type and loop flag: hair differing in
// any of them must be built on its own.
TEST_P(SceneHairSharing, OnlyEqualHairShares)
{
    OutputSceneHair* first = NewHair();
    // The first hair is filed before the second exists, because the first item filed in a group
    // becomes its representative.
    first->Update();
    OutputSceneHair* second = NewHair();
    // The edit has to come before Update, which files the item by the content it has at that
    // moment.
    GetParam().change(*second);
    second->Update();
    EXPECT_EQ(SceneItem::ReferenceItem(second) == first, GetParam().shared);
}

INSTANTIATE_TEST_SUITE_P(
    Content, SceneHairSharing,
    testing::Values(HairCase{"Equal", [](SceneHair&) {}, true},
                    HairCase{"OtherWidths",
                             [](SceneHair& h) { h.AddVertexWidths(kOtherWidths, 6, 0, kInterpolationVertex); }, false},
                    HairCase{"OtherCurveType", [](SceneHair& h) { h.curveType = kSceneCurveLinear; }, false},
                    HairCase{"Closed", [](SceneHair& h) { h.loop = true; }, false}),
    [](auto const& info) { return info.param.name; });

TEST(SceneHair, ClearMeshArraysEmptiesTheWidthsToo)
{
    OutputScene scene;
    auto* hair = new OutputSceneHair(&scene);
    hair->AddVertexPositions(kPoints, 6, 0);
    hair->AddVertexWidths(kWidths, 6, 0, kInterpolationVertex);
    EXPECT_EQ(hair->widths.Interpolation(), 3u);
    hair->ClearMeshArrays();
    EXPECT_TRUE(hair->widths.empty());
    EXPECT_TRUE(hair->positions.empty());
    // Hair is kept in the mesh registry, and clearing its arrays does not detach it.
    EXPECT_EQ(hair->Registry(), scene.MeshRegistry());
}
