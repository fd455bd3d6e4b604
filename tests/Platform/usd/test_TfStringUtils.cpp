// Conformance of the string and path helpers: the cases where a quick
// reading of their names would guess wrong are the ones listed.

#include "pxr/base/tf/stringUtils.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

PXR_NAMESPACE_USING_DIRECTIVE

namespace {

TEST(TfStringUtils, BaseAndPathNames)
{
    // The directory part is everything up to and including the last slash, but the base name
    // ignores a trailing slash. So "/foo/bar/" gives "bar" and "/foo/bar/", and joining the two
    // parts does not give the path back.
    const struct {
        const char *path;
        const char *base;
        const char *dir;
    } cases[] = {
        {"/foo/bar", "bar", "/foo/"},
        {"/foo/bar/", "bar", "/foo/bar/"},
        {"a/b/c.txt", "c.txt", "a/b/"},
        {"bar", "bar", ""},
        {"/", "", "/"},
        {"", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(TfGetBaseName(c.path), c.base);
        EXPECT_EQ(TfGetPathName(c.path), c.dir);
    }
}

TEST(TfStringUtils, SuffixReplaceAndTokenize)
{
    EXPECT_EQ(TfStringGetSuffix("a.b.c"), "c");
    // A leading dot counts as a separator here, unlike in TfGetExtension, which finds no extension
    // in such a name.
    EXPECT_EQ(TfStringGetSuffix(".hidden"), "hidden");
    EXPECT_EQ(TfStringGetSuffix("abc"), "");
    EXPECT_EQ(TfStringGetSuffix("x."), "");
    EXPECT_EQ(TfStringGetSuffix("a:b", ':'), "b");

    EXPECT_EQ(TfStringReplace("aXbXc", "X", "yy"), "ayybyyc");
    // Matches are taken from the left without overlap: the first two letters become "b" and the
    // third is left over, giving "ba".
    EXPECT_EQ(TfStringReplace("aaa", "aa", "b"), "ba");
    // An empty search text matches nowhere, so the input comes back unchanged.
    EXPECT_EQ(TfStringReplace("abc", "", "z"), "abc");

    EXPECT_EQ(TfStringTokenize("  a b\t\tc\n"), (std::vector<std::string>{"a", "b", "c"}));
    // Neighbouring delimiters act as one, so no empty token appears between the commas.
    EXPECT_EQ(TfStringTokenize("a,,b", ","), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(TfStringTokenize("").empty());
}

TEST(TfStringUtils, CatPathsJoinsAndNormalises)
{
    EXPECT_EQ(TfStringCatPaths("foo/bar", "jive"), "foo/bar/jive");
    EXPECT_EQ(TfStringCatPaths("foo/bar", "../jive"), "foo/jive");
    // A leading slash in the second part does not restart the path; the parts are joined and the
    // extra slashes collapse.
    EXPECT_EQ(TfStringCatPaths("foo/", "/abs"), "foo/abs");
    EXPECT_EQ(TfStringCatPaths("a", ""), "a");
}

TEST(TfStringUtils, ToDoubleReadsOnlyAWholeNumber)
{
    // Any character that does not belong to the number makes the result 0, so "1.2foo" gives 0 and
    // not 1.2. A caller cannot tell such a failure from a real zero.
    const struct {
        const char *text;
        double value;
    } cases[] = {
        {"1e3", 1000.0}, {"+2", 2.0}, {"-0.5", -0.5}, {"", 0.0},
        {"blah", 0.0},   {"1.2foo", 0.0}, {" 3.5", 0.0}, {"0x10", 0.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // Exact comparison is fine, as every value in the table can be held in a double without
        // rounding.
        EXPECT_EQ(TfStringToDouble(c.text), c.value);
        EXPECT_EQ(TfStringToDouble(std::string(c.text)), c.value);
    }
    EXPECT_TRUE(std::isinf(TfStringToDouble("inf")));
    // Tested apart from the table because NaN is not equal even to itself.
    EXPECT_TRUE(std::isnan(TfStringToDouble("nan")));
}

TEST(TfStringUtils, ToLongReadsLeadingDigitsAndClampsOutOfRange)
{
    // Reading stops at the first character that is not a digit, so "12abc" gives 12. Only a minus
    // sign may come first: a space or a plus gives 0. The twenty-digit rows exceed even a 64-bit
    // long and clamp to its limits.
    const struct {
        const char *text;
        long value;
        bool outOfRange;
    } cases[] = {
        {"12", 12, false},
        {"-12", -12, false},
        {"12abc", 12, false},
        {"abc", 0, false},
        {"", 0, false},
        {" 7", 0, false},
        {"+5", 0, false},
        {"99999999999999999999", LONG_MAX, true},
        {"-99999999999999999999", LONG_MIN, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // Starts as false for each row, so a flag set by one row cannot carry over to the next.
        bool outOfRange = false;
        EXPECT_EQ(TfStringToLong(c.text, &outOfRange), c.value);
        EXPECT_EQ(outOfRange, c.outOfRange);
        // The out-of-range pointer may be left out; the value is still clamped.
        EXPECT_EQ(TfStringToLong(std::string(c.text)), c.value);
    }
}

} // namespace
