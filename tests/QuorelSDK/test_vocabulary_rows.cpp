/*
 * Checks the SDK's name tables in both directions, from number to name and back, against the
 * enumerator lists. One parameterised test body serves all the tables: a TableCase carries the
 * list, the size and plain function pointers, and small wrappers fit the overloaded SDK functions
 * to those pointer types. The two tests at the end look at the spelling of short names only, with
 * CompactName computing what the regular spelling would be. The tests change nothing in the
 * tables, so they can run in any order.
 */
#include "QuorelSDK/QuorelSDK.h"
#include "support/QuorelEnumerators.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

// Walks every row of every enumeration table against the SDK's enumerators:
// each enumerator's value names it, long and short, the names lead back to
// the value, and every other value in the table's range has no name.

namespace {

using Enumerator = QuorelEnumerator;

using NameOf = const char* (*)(int);
using ValueOf = int (*)(const std::string&);

// shortName and shortValue go together: the walk tests only shortName for null and then calls
// both.
struct TableCase
{
    const char* label;
    const std::vector<Enumerator>* enumerators;
    // One past the highest index of the table. The value size itself must already be answered as
    // out of range.
    int size;
    NameOf name;
    ValueOf value;
    NameOf shortName;  // null for tables without short names
    ValueOf shortValue;
};

// GoogleTest finds this overload by the argument's type and prints the label in failure messages
// instead of the struct's raw bytes.
void PrintTo(const TableCase& c, std::ostream* os)
{
    *os << c.label;
}

class VocabularyRows : public testing::TestWithParam<TableCase>
{
};

TEST_P(VocabularyRows, EveryEnumeratorRoundTripsAndNoOtherValueHasAName)
{
    const TableCase& c = GetParam();
    // values remembers which numbers are taken, so that the second loop can pick out the gaps. The
    // two name sets catch duplicates, because insert().second is false for a name already present.
    std::set<int> values;
    std::set<std::string> names;
    std::set<std::string> shortNames;
    for (const Enumerator& e : *c.enumerators) {
        values.insert(e.value);
        const std::string sdkName = QuorelSdkName(e.enumerator);
        EXPECT_EQ(std::string(c.name(e.value)), sdkName) << e.value;
        EXPECT_EQ(c.value(sdkName), e.value) << sdkName;
        EXPECT_TRUE(names.insert(sdkName).second) << sdkName;
        if (c.shortName) {
            const std::string shortName = c.shortName(e.value);
            // With start position 0, rfind can match only at the very beginning, so a result of 0
            // means the text starts with the placeholder marker.
            EXPECT_NE(shortName.rfind("***", 0), 0u) << sdkName << " has no short name";
            EXPECT_EQ(c.shortValue(shortName), e.value) << sdkName << " / \"" << shortName << '"';
            EXPECT_TRUE(shortNames.insert(shortName).second) << '"' << shortName << '"';
            // The long and the short name live in separate maps.
            if (shortName != sdkName) {
                // 0 is the answer for a name the long map doesn't hold. Rows whose two names are
                // equal are left out, since there the lookup rightly finds the value.
                EXPECT_EQ(c.value(shortName), 0) << shortName;
            }
        }
    }
    for (int value = 0; value < c.size; ++value) {
        if (values.count(value) == 0) {
            // Wrapping the result in std::string compares characters, not pointers. ASSERT ends
            // the walk at the first wrong gap, so a table with 65536 values can't flood the log.
            ASSERT_EQ(std::string(c.name(value)), "***Unknown: " + std::to_string(value));
            if (c.shortName) {
                ASSERT_EQ(std::string(c.shortName(value)), "***Unknown: " + std::to_string(value));
            }
        }
    }
    // Both edges are probed: for a table of 256 rows, 256 and -1 are out of range, while 255 is
    // still a row or a gap.
    EXPECT_EQ(std::string(c.name(c.size)), "***Out of range: " + std::to_string(c.size));
    EXPECT_EQ(std::string(c.name(-1)), "***Out of range: -1");
}

// Name functions are overloaded; these pick the forms the walk needs.
const char* AttributeTypeName(int v) { return QuorelSDK::AttributeType(v); }
int AttributeTypeValue(const std::string& n) { return QuorelSDK::AttributeType(n); }
const char* PinTypeName(int v) { return QuorelSDK::PinType(v); }
int PinTypeValue(const std::string& n) { return QuorelSDK::PinType(n); }
const char* GraphTypeName(int v) { return QuorelSDK::NodeGraphType(v); }
int GraphTypeValue(const std::string& n) { return QuorelSDK::NodeGraphType(n); }
const char* NodeTypeName(int v) { return QuorelSDK::NodeType(v); }
int NodeTypeValue(const std::string& n) { return QuorelSDK::NodeType(n); }
// AttributeId works with the long names and AttributeIdName with the short ones, each in both
// directions. The pin functions below are split the same way.
const char* AttributeIdLong(int v) { return QuorelSDK::AttributeId(v); }
int AttributeIdLongValue(const std::string& n) { return QuorelSDK::AttributeId(n); }
const char* AttributeIdShort(int v) { return QuorelSDK::AttributeIdName(v); }
int AttributeIdShortValue(const std::string& n) { return QuorelSDK::AttributeIdName(n); }
const char* PinIdLong(int v) { return QuorelSDK::PinId(v); }
int PinIdLongValue(const std::string& n) { return QuorelSDK::PinId(n); }
const char* PinIdShort(int v) { return QuorelSDK::PinIdName(v); }
int PinIdShortValue(const std::string& n) { return QuorelSDK::PinIdName(n); }

// The label becomes part of the test name, so it must be unique and consist of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    QuorelSDK, VocabularyRows,
    testing::Values(
        TableCase{"AttributeTypes", &quorelAttributeTypes, 256, AttributeTypeName, AttributeTypeValue, nullptr, nullptr},
        TableCase{"PinTypes", &quorelPinTypes, 256, PinTypeName, PinTypeValue, nullptr, nullptr},
        TableCase{"GraphTypes", &quorelGraphTypes, 256, GraphTypeName, GraphTypeValue, nullptr, nullptr},
        TableCase{"NodeTypes", &quorelNodeTypes, 65536, NodeTypeName, NodeTypeValue, nullptr, nullptr},
        TableCase{"AttributeIds", &quorelAttributeIds, 4096, AttributeIdLong, AttributeIdLongValue, AttributeIdShort,
                  AttributeIdShortValue},
        TableCase{"PinIds", &quorelPinIds, 4096, PinIdLong, PinIdLongValue, PinIdShort, PinIdShortValue}),
    [](const testing::TestParamInfo<TableCase>& info) { return std::string(info.param.label); });

// The compact-name rule: drop a leading underscore and the prefix, first
// word in lower case, every further word capitalised, no separators.
std::string CompactName(const std::string& longName, const std::string& prefix)
{
    std::string rest = longName.substr(longName[0] == '_' ? 1 : 0);
    // Only the length of the prefix counts here, its text isn't compared. A name shorter than the
    // prefix makes substr throw.
    rest = rest.substr(prefix.size());
    std::string result;
    bool wordStart = false;
    bool firstWord = true;
    for (char c : rest) {
        if (c == '_') {
            wordStart = true;
            firstWord = false;
            continue;
        }
        // A digit passes through both branches unchanged but still uses up the word start. In
        // "MAX_1D" the '1' clears wordStart, so the 'D' comes out in lower case: "Max1d".
        const bool upper = wordStart && !firstWord;
        if (upper && c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        else if (!upper && c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        result.push_back(c);
        wordStart = false;
    }
    return result;
}

TEST(VocabularyShortNames, FollowTheCompactRuleExceptForTheListedRows)
{
    // 321 attribute ids and 831 pin ids follow the rule; the other 135 and
    // 138 rows are the SDK's exceptions.
    int attributeRule = 0;
    for (const Enumerator& e : quorelAttributeIds) {
        // CompactName returns a std::string, so this compares the text even though the SDK side is
        // a plain char pointer.
        if (CompactName(QuorelSdkName(e.enumerator), "A_") == QuorelSDK::AttributeIdName(e.value))
            ++attributeRule;
    }
    int pinRule = 0;
    for (const Enumerator& e : quorelPinIds) {
        if (CompactName(QuorelSdkName(e.enumerator), "P_") == QuorelSDK::PinIdName(e.value))
            ++pinRule;
    }
    // The totals are exact, so a new enumerator that follows the rule, or a respelled short name,
    // moves them and has to be counted in here.
    EXPECT_EQ(attributeRule, 321);
    EXPECT_EQ(pinRule, 831);
    EXPECT_EQ(CompactName("P_RENDER_PASS_LIGHT_1", "P_"), "renderPassLight1");
    EXPECT_EQ(CompactName("A_DOMAIN_MAX_1D", "A_"), "domainMax1d");
    // One of the exceptions: the rule gives a small d, the SDK's own name has a capital one.
    EXPECT_STREQ(QuorelSDK::AttributeIdName(Quorel::A_DOMAIN_MAX_1D), "domainMax1D");
}

TEST(VocabularyShortNames, OnlyThreePinShortNamesHoldBlanksAndNoAttributeShortName)
{
    std::set<std::string> withBlanks;
    for (const Enumerator& e : quorelPinIds) {
        const std::string name = QuorelSDK::PinIdName(e.value);
        if (name.find(' ') != std::string::npos)
            withBlanks.insert(name);
    }
    // Comparing sets makes the order of the rows irrelevant. The blank at the end of "efficiency "
    // belongs to the name, so trimming it would break this check.
    EXPECT_EQ(withBlanks, (std::set<std::string>{"efficiency ", "efficiency or texture", "falloff index"}));
    for (const Enumerator& e : quorelAttributeIds) {
        EXPECT_EQ(std::string(QuorelSDK::AttributeIdName(e.value)).find(' '), std::string::npos) << e.enumerator;
    }
}

} // namespace
