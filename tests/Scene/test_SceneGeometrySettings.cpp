/*
 * Compares pairs of geometry settings records that start from the defaults and receive small
 * edits. Each table row supplies two edits and the expected outcome, and one parameterised body
 * applies them and checks `==`, `!=` and the hash. Two plain tests then cover the default values,
 * copying, and the effect of field order on the hash.
 */
#include "Scene/SceneGeometrySettings.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

struct SettingsCase {
    std::string name;
    std::function<void(SceneGeometrySettings&)> left;  ///< applied to the first record
    std::function<void(SceneGeometrySettings&)> right; ///< applied to the second record
    // Equality and hash agreement are separate expectations because neither follows from the other
    // here: 0.0f equals -0.0f although their bits differ, while a NaN is unequal even to a copy
    // with the same bits.
    bool equal;
    bool sameHash;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in its
// messages.
void PrintTo(SettingsCase const& c, std::ostream* os) { *os << c.name; }

class SceneGeometrySettingsTable : public testing::TestWithParam<SettingsCase> {};

TEST_P(SceneGeometrySettingsTable, EqualityAndHash)
{
    const SettingsCase& c = GetParam();
    SceneGeometrySettings a, b;
    c.left(a);
    c.right(b);
    EXPECT_EQ(a == b, c.equal);
    EXPECT_EQ(a != b, !c.equal);
    EXPECT_EQ(a.hash() == b.hash(), c.sameHash);
}

namespace {
// Leaves a record at its defaults, so such a row compares the edited record with an untouched one.
auto none = [](SceneGeometrySettings&) {};
}

// Two rows show what the hash leaves out: vectorVelocity does not count, and "vel" hashes alike in
// velocityGrid and velocityGridX although the records are unequal. Bit 3 is already set in the
// default light pass mask, so setting it again changes nothing, while clearing it changes both
// results.
INSTANTIATE_TEST_SUITE_P(
    Records, SceneGeometrySettingsTable,
    testing::Values(
        SettingsCase{"Defaults", none, none, true, true},
        SettingsCase{"OnlyVectorVelocityDiffers", none, [](auto& s) { s.vectorVelocity = false; }, true, true},
        SettingsCase{"PositiveAndNegativeZero", [](auto& s) { s.subdivisionSharpness = 0.0f; },
                     [](auto& s) { s.subdivisionSharpness = -0.0f; }, true, false},
        SettingsCase{"NaNCopies", [](auto& s) { s.isoValue = std::numeric_limits<float>::quiet_NaN(); },
                     [](auto& s) { s.isoValue = std::numeric_limits<float>::quiet_NaN(); }, false, true},
        SettingsCase{"VelocityNameInAnotherSlot", [](auto& s) { s.velocityGrid = "vel"; },
                     [](auto& s) { s.velocityGridX = "vel"; }, false, true},
        SettingsCase{"AbsorptionGridEmptied", none, [](auto& s) { s.absorptionGrid.clear(); }, false, false},
        SettingsCase{"LightPassBitSetAgain", none, [](auto& s) { s.lightPassMask |= 1 << 3; }, true, true},
        SettingsCase{"LightPassBitCleared", none, [](auto& s) { s.lightPassMask &= ~(1 << 3); }, false, false},
        SettingsCase{"ColourComponent", none, [](auto& s) { s.color.z = 255; }, false, false},
        SettingsCase{"Flag", none, [](auto& s) { s.cameraVisibility = false; }, false, false},
        SettingsCase{"FirstField", none, [](auto& s) { s.scaleUnit = 5; }, false, false},
        SettingsCase{"LastField", none, [](auto& s) { s.dirtVisibility = false; }, false, false},
        SettingsCase{"WindingFallback", none, [](auto& s) { s.windingFallback = false; }, false, false}),
    [](auto const& info) { return info.param.name; });

TEST(SceneGeometrySettings, DefaultsHashToAValueAndCopiesKeepIt)
{
    SceneGeometrySettings s;
    EXPECT_FALSE(s.hash().IsZero());
    EXPECT_EQ(s.absorptionGrid, "density");
    // The default mask is 4194303, which has bits 0 to 21 set.
    EXPECT_EQ(s.lightPassMask, (1 << 22) - 1);

    // A value other than the default is needed here, or a copy that lost the field would still
    // compare equal.
    s.emissionGrid = "heat";
    const SceneGeometrySettings copy = s;
    EXPECT_EQ(copy, s);
    EXPECT_EQ(copy.hash(), s.hash());
    SceneGeometrySettings assigned;
    assigned = s;
    EXPECT_EQ(assigned.emissionGrid, "heat");
}

TEST(SceneGeometrySettings, HashChainsFieldsInOrder)
{
    // Swapping two equal-typed values between fields changes the hash.
    SceneGeometrySettings a, b;
    a.hairRootThickness = 0.5f;
    a.hairTipThickness = 0.25f;
    b.hairRootThickness = 0.25f;
    b.hairTipThickness = 0.5f;
    EXPECT_NE(a.hash(), b.hash());
}
