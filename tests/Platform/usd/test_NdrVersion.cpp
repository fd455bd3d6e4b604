// Conformance of node versions: construction from numbers and text, the
// invalid version that bad input gives (with a coding error), their texts,
// and comparisons that ignore the default mark.

#include "pxr/base/tf/errorMark.h"
#include "pxr/usd/ndr/declare.h"

#include <gtest/gtest.h>

#include <string>

// Builds node versions from text and from number pairs and checks validity, texts and ordering.
// Bad input never throws: it posts a coding error and gives the invalid version, which is false as
// a bool and has 0 for both numbers. Because of this, each construction from possibly bad input is
// wrapped in a TfErrorMark that is checked and then cleared.
PXR_NAMESPACE_USING_DIRECTIVE

namespace {

// One parsing case with everything the resulting version should report. In an invalid row both
// numbers are 0 and the suffix is empty.
struct VersionText {
    const char *name;
    const char *text;
    bool valid;
    int major;
    int minor;
    const char *string;
    const char *suffix;
};

// A minor number of 0 is left out of the text, so "2" stays "2" with the suffix "_2". "0.3" is
// valid since only one of its numbers is zero, while "0" is not. The name column becomes part of
// the test's name, so it must be unique and use only letters, digits or underscores.
const VersionText kVersionTexts[] = {
    {"Major", "2", true, 2, 0, "2", "_2"},
    {"MajorMinor", "2.1", true, 2, 1, "2.1", "_2.1"},
    {"MinorOnly", "0.3", true, 0, 3, "0.3", "_0.3"},
    {"Zero", "0", false, 0, 0, "<invalid version>", ""},
    {"TrailingDot", "1.", false, 0, 0, "<invalid version>", ""},
    {"ThreeParts", "1.2.3", false, 0, 0, "<invalid version>", ""},
    {"Word", "one", false, 0, 0, "<invalid version>", ""},
    {"Negative", "-1", false, 0, 0, "<invalid version>", ""},
    {"OutOfRange", "99999999999", false, 0, 0, "<invalid version>", ""},
    {"Empty", "", false, 0, 0, "<invalid version>", ""},
};

class NdrVersionTextTest : public ::testing::TestWithParam<VersionText> {
};

TEST_P(NdrVersionTextTest, ParsesOrGivesTheInvalidVersion)
{
    const VersionText &c = GetParam();
    TfErrorMark mark;
    const NdrVersion version{std::string(c.text)};
    // Bad text is a coding error, and only bad text.
    EXPECT_EQ(mark.IsClean(), c.valid);
    mark.Clear();
    EXPECT_EQ(static_cast<bool>(version), c.valid);
    EXPECT_EQ(version.GetMajor(), c.major);
    EXPECT_EQ(version.GetMinor(), c.minor);
    EXPECT_EQ(version.GetString(), c.string);
    EXPECT_EQ(version.GetStringSuffix(), c.suffix);
    // A version marked as default has no suffix, whatever its numbers: "2.1" gives "_2.1" as it is
    // and nothing after GetAsDefault.
    EXPECT_EQ(version.GetAsDefault().GetStringSuffix(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Texts, NdrVersionTextTest, ::testing::ValuesIn(kVersionTexts),
    [](const ::testing::TestParamInfo<VersionText> &info) {
        return std::string(info.param.name);
    });

TEST(NdrVersionTest, NumbersMustBeNonNegativeAndNotBothZero)
{
    // The default constructor gives the invalid version too.
    EXPECT_FALSE(NdrVersion());
    EXPECT_EQ(NdrVersion(1, 0).GetString(), "1");
    // The first entry fixes the element type as a pair of ints, and the other two are read as the
    // same type. The pair 0, 0 is refused because those are the numbers of the invalid version.
    for (const auto &[major, minor] : {std::pair{0, 0}, {-1, 2}, {1, -2}}) {
        // A new mark per round, so an error from one pair can't satisfy the check for the next.
        TfErrorMark mark;
        const NdrVersion version(major, minor);
        EXPECT_FALSE(mark.IsClean()) << major << "." << minor;
        mark.Clear();
        EXPECT_FALSE(version) << major << "." << minor;
    }
}

TEST(NdrVersionTest, ComparisonsIgnoreTheDefaultMark)
{
    // GetAsDefault returns a marked copy and leaves the version it is called on unmarked. An
    // omitted minor number counts as 0, so v1 is 1.0 and sorts before 1.2.
    const NdrVersion v1(1), v1d = NdrVersion(1).GetAsDefault(), v12(1, 2);
    EXPECT_FALSE(v1.IsDefault());
    EXPECT_TRUE(v1d.IsDefault());
    EXPECT_EQ(v1, v1d);
    // Equal versions must have equal hashes, so the hash has to ignore the default mark just as
    // equality does. Otherwise a hashed container could hold both.
    EXPECT_EQ(v1.GetHash(), v1d.GetHash());
    EXPECT_LT(v1, v12);
    EXPECT_LE(v1d, v1);
    EXPECT_GT(NdrVersion(2), v12);
    EXPECT_GE(v12, v1);
    EXPECT_NE(v1, v12);
    EXPECT_NE(v1.GetHash(), v12.GetHash());
}

} // namespace
