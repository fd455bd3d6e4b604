/*
 * Checks the Quorel enumerator tables and the enum constants against fixed numbers. A
 * parameterised test covers the shape of each table: row count, order, largest value and distinct
 * names. The remaining tests pin selected constants, confirm that certain values have no row, and
 * derive the input, output and switch node types from the pin types. Together they make an added,
 * lost or renumbered enumerator show up as a failure.
 */
#include "Quorel/QuorelEnums.h"
#include "support/QuorelEnumerators.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

using Enumerator = QuorelEnumerator;

// Row count and largest value are given separately because tables may have gaps. NodePinType has
// 44 rows up to 45: of the 46 values from 0 to 45, 41 and 42 are missing. AttributeType has 16
// rows up to 15 and so no gap.
struct ListCase
{
    // Becomes the suffix of the test's name, so it must be unique and made of letters and digits.
    const char* label;
    // Points at the table itself, which must outlive the tests; copies of the case share it.
    const std::vector<Enumerator>* list;
    size_t rows;
    int largest;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ListCase.
void PrintTo(const ListCase& c, std::ostream* os)
{
    *os << c.label;
}

class EnumerationList : public testing::TestWithParam<ListCase>
{
};

TEST_P(EnumerationList, HasItsRowsInStrictValueOrderWithDistinctNames)
{
    const ListCase& c = GetParam();
    const std::vector<Enumerator>& list = *c.list;
    // Fatal on purpose: each case expects at least one row, so an empty list stops here before
    // front() and back() are reached.
    ASSERT_EQ(list.size(), c.rows);
    EXPECT_EQ(list.front().value, 0);
    EXPECT_EQ(list.back().value, c.largest);
    std::set<std::string> names;
    for (size_t i = 0; i < list.size(); ++i) {
        // Strictly rising values also rule out duplicates and make the first and last rows the
        // smallest and largest.
        if (i > 0) {
            EXPECT_LT(list[i - 1].value, list[i].value) << list[i].enumerator;
        }
        // insert() reports false in second when the name is already in the set.
        EXPECT_TRUE(names.insert(list[i].enumerator).second) << list[i].enumerator;
        // C++ reserves names that begin with an underscore and a capital, so the enumerators carry
        // the underscore at the end, as in NT_FLOAT2_ for the label _NT_FLOAT2.
        EXPECT_NE(list[i].enumerator[0], '_') << "reserved spelling: " << list[i].enumerator;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Quorel, EnumerationList,
    testing::Values(ListCase{"RenderPassId", &quorelRenderPassIds, 143, 2010},
                    ListCase{"AttributeType", &quorelAttributeTypes, 16, 15},
                    ListCase{"NodePinType", &quorelPinTypes, 44, 45},
                    ListCase{"NodeGraphType", &quorelGraphTypes, 9, 8},
                    ListCase{"NodeType", &quorelNodeTypes, 559, 40045},
                    ListCase{"AttributeId", &quorelAttributeIds, 456, 480},
                    ListCase{"PinId", &quorelPinIds, 969, 2577}),
    [](const testing::TestParamInfo<ListCase>& info) { return std::string(info.param.label); });

// Reads the constants straight from the enums and not through the tables, so a wrong number in the
// header is caught even if a table repeats it.
TEST(QuorelEnums, NamedValues)
{
    struct Case
    {
        const char* label;
        // Plain int lets constants of different enum types share one array through implicit
        // conversion.
        int actual;
        int expected;
    };
    const Case cases[] = {
        {"NT_UNKNOWN", Quorel::NT_UNKNOWN, 0},
        {"NT_MAT_DIFFUSE", Quorel::NT_MAT_DIFFUSE, 17},
        {"NT_AOV_Z_DEPTH", Quorel::NT_AOV_Z_DEPTH, 255},
        {"NT_OUTPUT_AOV_LAYER_SHARPEN", Quorel::NT_OUTPUT_AOV_LAYER_SHARPEN, 464},
        {"NT_IN_OFFSET", Quorel::NT_IN_OFFSET, 20000},
        {"NT_IN_BOOL", Quorel::NT_IN_BOOL, 20001},
        {"NT_IN_FLOAT", Quorel::NT_IN_FLOAT, 20002},
        {"NT_OUT_TEXTURE", Quorel::NT_OUT_TEXTURE, 30005},
        {"NT_SWITCH_OFFSET", Quorel::NT_SWITCH_OFFSET, 40000},
        {"NT_SWITCH_POST_VOLUME", Quorel::NT_SWITCH_POST_VOLUME, 40045},
        {"_NT_FLOAT2", Quorel::NT_FLOAT2_, 7},
        {"_NT_COATING_LAYER", Quorel::NT_COATING_LAYER_, 150},
        {"P_UNKNOWN", Quorel::P_UNKNOWN, 0},
        {"P_APERTURE_EDGE", Quorel::P_APERTURE_EDGE, 10},
        {"P_EFFICIENCY", Quorel::P_EFFICIENCY, 40},
        {"P_FALLOFF", Quorel::P_FALLOFF, 47},
        {"P_RENDER_PASS_SMOOTH_NORMAL", Quorel::P_RENDER_PASS_SMOOTH_NORMAL, 195},
        {"P_RENDER_PASS_Z_DEPTH", Quorel::P_RENDER_PASS_Z_DEPTH, 197},
        {"P_TEX_OR_EFF", Quorel::P_TEX_OR_EFF, 237},
        {"P_ALBEDO", Quorel::P_ALBEDO, 409},
        {"P_DISCARD_AFTER_LOAD", Quorel::P_DISCARD_AFTER_LOAD, 1062},
        {"P_APPLY_BUMP", Quorel::P_APPLY_BUMP, 2577},
        {"A_UNKNOWN", Quorel::A_UNKNOWN, 0},
        {"A_ABCIMP_DETECT_INSTANCES", Quorel::A_ABCIMP_DETECT_INSTANCES, 1},
        {"A_ACTIVE_RENDER_DEVICES_LIST", Quorel::A_ACTIVE_RENDER_DEVICES_LIST, 9},
        {"_A_KLD_GUID", Quorel::A_KLD_GUID_, 105},
        {"A_SHARED_SURFACE_ID", Quorel::A_SHARED_SURFACE_ID, 480},
        {"AT_FLOAT3", Quorel::AT_FLOAT3, 8},
        {"AT_LONG2", Quorel::AT_LONG2, 15},
        {"PT_TEXTURE", Quorel::PT_TEXTURE, 5},
        {"PT_WORK_PANE", Quorel::PT_WORK_PANE, 20},
        {"PT_REALTIME", Quorel::PT_REALTIME, 43},
        {"PT_POST_VOLUME", Quorel::PT_POST_VOLUME, 45},
        {"GT_STANDARD", Quorel::GT_STANDARD, 1},
        {"_GT_BUILTIN_SCRIPTED", Quorel::GT_BUILTIN_SCRIPTED_, 8},
        {"beauty pass", Quorel::RENDER_PASS_BEAUTY, 0},
        {"sunlight pass", Quorel::RENDER_PASS_SUNLIGHT, 22},
        {"noise pass", Quorel::RENDER_PASS_NOISE_BEAUTY, 31},
        {"denoised beauty pass", Quorel::RENDER_PASS_BEAUTY_DENOISER_OUTPUT, 43},
        {"first custom pass", Quorel::RENDER_PASS_CUSTOM_1, 501},
        {"Z-depth pass", Quorel::RENDER_PASS_Z_DEPTH, 1003},
        {"vertex normal pass", Quorel::RENDER_PASS_SMOOTH_NORMAL, 1008},
        {"last global texture pass", Quorel::RENDER_PASS_GLOBAL_TEXTURE_20, 1120},
        {"last cryptomatte pass", Quorel::RENDER_PASS_CRYPTOMATTE_USER_INSTANCE_ID, 2010},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.actual, c.expected) << c.label;
    }
}

TEST(QuorelEnums, ValuesWithoutRowsAreGaps)
{
    auto has = [](const std::vector<Enumerator>& list, int value) {
        for (const Enumerator& e : list) {
            if (e.value == value)
                return true;
        }
        return false;
    };
    // Each of these lies below the largest node type, 40045, so the row count and end value alone
    // would not show which numbers are skipped.
    for (int gap : {52, 96, 180, 182, 213, 216, 241, 273, 357, 361, 368, 372, 377, 378, 412, 435, 440, 446, 447, 460}) {
        EXPECT_FALSE(has(quorelNodeTypes, gap)) << gap;
    }
    // The work-pane pin type has no member in the node-type families.
    EXPECT_FALSE(has(quorelNodeTypes, 20020));
    EXPECT_FALSE(has(quorelNodeTypes, 30020));
    EXPECT_FALSE(has(quorelNodeTypes, 40020));
    // These two are the whole difference between the 44 rows of the pin table and its 46 possible
    // values.
    EXPECT_FALSE(has(quorelPinTypes, 41));
    EXPECT_FALSE(has(quorelPinTypes, 42));
    // One past the largest attribute, 480.
    EXPECT_FALSE(has(quorelAttributeIds, 481));
    EXPECT_FALSE(has(quorelPinIds, 1063));
    EXPECT_FALSE(has(quorelRenderPassIds, 19));
}

TEST(QuorelEnums, FamiliesFollowThePinTypes)
{
    // Each family holds its offset row and one row per pin type but the
    // unknown and work-pane ones, at the offset plus the pin type.
    for (int offset : {20000, 30000, 40000}) {
        // Holds values relative to the offset, which makes the three families comparable with one
        // set of pin types. NT_OUT_TEXTURE, 30005, becomes 5, the value of PT_TEXTURE.
        std::set<int> members;
        for (const Enumerator& e : quorelNodeTypes) {
            if (e.value >= offset && e.value < offset + 10000)
                members.insert(e.value - offset);
        }
        // The zero stands for the offset row itself, such as NT_IN_OFFSET at 20000.
        std::set<int> expected = {0};
        for (const Enumerator& p : quorelPinTypes) {
            if (p.value != Quorel::PT_UNKNOWN && p.value != Quorel::PT_WORK_PANE)
                expected.insert(p.value);
        }
        // Set equality fails both for a pin type without a node type and for a node type without a
        // pin type.
        EXPECT_EQ(members, expected) << offset;
    }
}

} // namespace
