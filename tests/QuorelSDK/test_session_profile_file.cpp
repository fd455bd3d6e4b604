/*
 * Tests the text file that keeps a network rendering profile, and the ownership of the arrays
 * behind it. Save writes one line per field and Load reads them back in the same order, together
 * with an enabled flag that lives in the file but not in the profile. A load that fails has to
 * leave profile and flag as they were, and a save that fails has to leave the earlier file in
 * place. The file tests share a fixture with a temporary folder, and contentOf copies the
 * pointer-based settings into plain values so that profiles can be compared.
 */
#include "QuorelSDK/QuorelNetRenderingProfile.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

// The owned content of a record, for comparing profiles.
struct Content {
    uint16_t firstValue;
    uint16_t secondValue;
    std::vector<uint32_t> values;
    std::vector<std::string> strings;

    bool operator==(const Content& other) const
    {
        return firstValue == other.firstValue && secondValue == other.secondValue && values == other.values &&
               strings == other.strings;
    }
};

// Copies the strings instead of keeping their pointers, so the result stays valid after the
// profile changes. A null string is reported as a failure but replaced by "<null>", so the
// remaining content is still collected and shown.
Content contentOf(const Quorel::NetRenderSettings& settings)
{
    Content content{settings.firstValue, settings.secondValue, {}, {}};
    for (uint32_t i = 0; i < settings.valueCount; ++i)
        content.values.push_back(settings.values[i]);
    for (uint32_t i = 0; i < settings.stringCount; ++i) {
        EXPECT_NE(settings.strings[i], nullptr) << "string " << i;
        content.strings.emplace_back(settings.strings[i] != nullptr ? settings.strings[i] : "<null>");
    }
    return content;
}

// GoogleTest uses this operator to print both sides of a failed comparison. It has to stay in the
// namespace of Content to be found by argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, const Content& content)
{
    out << content.firstValue << '/' << content.secondValue << " values";
    for (uint32_t value : content.values)
        out << ' ' << value;
    out << " strings";
    for (const std::string& text : content.strings)
        out << " '" << text << "'";
    return out;
}

// A profile of two values and three strings, one of them empty.
QuorelNetRenderingProfile sampleProfile()
{
    // The values include the largest that 32 bits hold, and secondValue below is the largest for
    // 16 bits, so a round trip would reveal a narrower type. These arrays end with the function;
    // the returned profile is usable because it holds its own copies.
    const uint32_t values[] = {10, 4294967295u};
    const char* strings[] = {"alpha", "", "host two"};
    Quorel::NetRenderSettings settings;
    settings.firstValue = 7;
    settings.secondValue = 65535;
    settings.values = values;
    settings.valueCount = 2;
    settings.strings = strings;
    settings.stringCount = 3;
    return QuorelNetRenderingProfile(settings);
}

// In order: the format version, the two 16-bit fields, the number of values, the number of
// strings, the values, the strings and the enabled flag. The blank line is the empty second
// string, so a reader must not skip blank lines there.
const char* const kSampleFile = "13000200\n7\n65535\n2\n3\n10\n4294967295\nalpha\n\nhost two\n1\n";

} // namespace

class ProfileFile : public testing::Test {
protected:
    // The path alone; the file does not exist until a test saves or writes it.
    std::string File() const { return m_folder.Path() + "/NetRenderingSettings.txt"; }

    TemporaryFolder m_folder;
    std::string m_error;
};

TEST_F(ProfileFile, SavesOneLinePerFieldAndLoadsTheSameProfile)
{
    const QuorelNetRenderingProfile saved = sampleProfile();
    ASSERT_TRUE(saved.Save(File(), true, m_error)) << m_error;
    EXPECT_EQ(m_folder.ReadFile("NetRenderingSettings.txt"), kSampleFile);

    QuorelNetRenderingProfile loaded;
    // Starts as the opposite of what was saved, so the check below passes only if Load sets it.
    bool enabled = false;
    ASSERT_TRUE(loaded.Load(File(), enabled, m_error)) << m_error;
    EXPECT_TRUE(enabled);
    EXPECT_EQ(contentOf(loaded.Settings()), contentOf(saved.Settings()));
}

TEST_F(ProfileFile, AnEmptyProfileRoundTrips)
{
    ASSERT_TRUE(QuorelNetRenderingProfile().Save(File(), false, m_error)) << m_error;
    EXPECT_EQ(m_folder.ReadFile("NetRenderingSettings.txt"), "13000200\n0\n0\n0\n0\n0\n");
    // Loading over a filled profile shows that Load replaces the old arrays instead of adding to
    // them or leaving them when the counts are 0.
    QuorelNetRenderingProfile loaded = sampleProfile();
    bool enabled = true;
    ASSERT_TRUE(loaded.Load(File(), enabled, m_error)) << m_error;
    EXPECT_FALSE(enabled);
    EXPECT_EQ(contentOf(loaded.Settings()), (Content{0, 0, {}, {}}));
}

// White space and a sign may precede the digits, and text after them is ignored. The number is
// then cut to the width of its field: 65537 modulo 65536 gives 1, and -1 in a 32-bit value gives
// 4294967295. The flag is cut to 16 bits before it is compared with zero, so 2 means on while
// 65536 becomes 0 and means off.
TEST_F(ProfileFile, NumbersAreReadUpToTheirFirstNonDigitAndCutToTheirField)
{
    struct Case {
        const char* name;
        const char* text;
        Content content;
        bool enabled;
    };
    const Case cases[] = {
        {"text after the version", "13000200 written by hand\n1\n2\n0\n0\n1\n", {1, 2, {}, {}}, true},
        {"white space and signs", "  13000200\n +3\n\t4\n1\n0\n-1\n0\n", {3, 4, {4294967295u}, {}}, false},
        {"16-bit fields cut", "13000200\n65537\n65536\n0\n0\n1\n", {1, 0, {}, {}}, true},
        {"enabled 2", "13000200\n0\n0\n0\n0\n2\n", {0, 0, {}, {}}, true},
        {"enabled 65536 is off", "13000200\n0\n0\n0\n0\n65536\n", {0, 0, {}, {}}, false},
        {"last line without line feed", "13000200\n0\n0\n0\n1\nx\n1", {0, 0, {}, {"x"}}, true},
        {"lines after the flag ignored", "13000200\n0\n0\n0\n0\n1\nmore\n", {0, 0, {}, {}}, true},
    };
    for (const Case& c : cases) {
        m_folder.WriteFile("NetRenderingSettings.txt", c.text);
        QuorelNetRenderingProfile profile;
        bool enabled = !c.enabled;
        m_error.clear();
        EXPECT_TRUE(profile.Load(File(), enabled, m_error)) << c.name << ": " << m_error;
        EXPECT_EQ(enabled, c.enabled) << c.name;
        EXPECT_EQ(contentOf(profile.Settings()), c.content) << c.name;
    }
}

// Each text breaks one rule of the format. A count has to be covered by lines that really follow,
// so -1 is refused as a count although it is accepted as a value. A line without digits, a number
// beyond 64 bits and an overlong line are errors too, not zeros or shortened text.
TEST_F(ProfileFile, ADamagedFileIsRefusedAndChangesNothing)
{
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"empty file", ""},
        {"another format", "13000201\n0\n0\n0\n0\n1\n"},
        {"no number in the first line", "version\n0\n0\n0\n0\n1\n"},
        {"ends after the counts", "13000200\n1\n2\n2\n3\n"},
        {"ends inside the strings", "13000200\n1\n2\n0\n3\none\ntwo\n"},
        {"no enabled line", "13000200\n1\n2\n1\n0\n5\n"},
        {"count beyond the lines", "13000200\n1\n2\n4294967295\n0\n1\n"},
        {"count beyond any profile", "13000200\n1\n2\n100000000\n0\n1\n"},
        {"negative count", "13000200\n1\n2\n-1\n0\n1\n"},
        {"a value that is no number", "13000200\n1\n2\n1\n0\nten\n1\n"},
        {"a number beyond 64 bits", "13000200\n1\n2\n1\n0\n99999999999999999999\n1\n"},
        {"an enabled line that is no number", "13000200\n1\n2\n0\n0\nyes\n"},
        {"a string line beyond the length limit", "13000200\n1\n2\n0\n1\n" + std::string(70000, 'x') + "\n1\n"},
        {"a version line beyond the length limit", "13000200" + std::string(70000, ' ') + "\n1\n2\n0\n0\n1\n"},
    };
    for (const Case& c : cases) {
        m_folder.WriteFile("NetRenderingSettings.txt", c.text);
        // A filled profile, so that a load that had stored some fields before it met the damage
        // would be noticed.
        QuorelNetRenderingProfile profile = sampleProfile();
        bool enabled = true;
        m_error.clear();
        EXPECT_FALSE(profile.Load(File(), enabled, m_error)) << c.name;
        // The message has to contain the path, so that the user learns which file was refused.
        EXPECT_NE(m_error.find(File()), std::string::npos) << c.name << ": " << m_error;
        EXPECT_TRUE(enabled) << c.name;
        EXPECT_EQ(contentOf(profile.Settings()), contentOf(sampleProfile().Settings())) << c.name;
    }
}

// Load returns false here as it does for a damaged file. Only the empty error text tells the
// caller that there was simply nothing to load.
TEST_F(ProfileFile, AMissingFileIsNoProfileAndNoError)
{
    QuorelNetRenderingProfile profile = sampleProfile();
    bool enabled = true;
    EXPECT_FALSE(profile.Load(File(), enabled, m_error));
    EXPECT_EQ(m_error, "");
    EXPECT_TRUE(enabled);
    EXPECT_EQ(contentOf(profile.Settings()), contentOf(sampleProfile().Settings()));
}

TEST_F(ProfileFile, SaveReportsAFileItCannotWrite)
{
    const std::string unwritable = m_folder.Path() + "/missing-folder/NetRenderingSettings.txt";
    EXPECT_FALSE(sampleProfile().Save(unwritable, true, m_error));
    EXPECT_NE(m_error.find(unwritable), std::string::npos) << m_error;
}

// A write that fails half-way (here: the file size limit) must not destroy
// the profile saved before.
TEST_F(ProfileFile, AFailedWriteKeepsThePreviousFile)
{
    m_folder.WriteFile("NetRenderingSettings.txt", kSampleFile);
    struct sigaction ignore = {}, previous = {};
    ignore.sa_handler = SIG_IGN;
    // Going over the file size limit raises SIGXFSZ, whose default action ends the process. While
    // it is ignored, the write returns an error instead, and Save can handle it.
    ASSERT_EQ(sigaction(SIGXFSZ, &ignore, &previous), 0);
    rlimit limit = {}, saved = {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Copies the hard limit as well and lowers only the soft one, because a process without
    // privileges can raise its soft limit again but not a lowered hard limit.
    limit = saved;
    // The empty profile takes 19 bytes, so the write begins and then fails on the way.
    limit.rlim_cur = 8; // bytes
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    const bool written = QuorelNetRenderingProfile().Save(File(), false, m_error);
    // Limit and signal handling belong to the whole process. Both are restored before the first
    // expectation, since a failing check may itself write output, and the limit goes first so that
    // the signal stays ignored for as long as the limit applies.
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &previous, nullptr);

    EXPECT_FALSE(written);
    EXPECT_NE(m_error.find(File()), std::string::npos) << m_error;
    EXPECT_EQ(m_folder.ReadFile("NetRenderingSettings.txt"), kSampleFile);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_folder.Path()), {}), 1)
        << "no temporary file is left behind";
}

// One string fills one line, so a line break inside it would be read back as two lines and shift
// all that follows. Save has to notice this before it replaces the old file.
TEST_F(ProfileFile, SaveRefusesAStringWithALineBreakAndKeepsTheOldFile)
{
    m_folder.WriteFile("NetRenderingSettings.txt", kSampleFile);
    const char* strings[] = {"first\nsecond"};
    Quorel::NetRenderSettings settings;
    settings.strings = strings;
    settings.stringCount = 1;
    EXPECT_FALSE(QuorelNetRenderingProfile(settings).Save(File(), true, m_error));
    EXPECT_FALSE(m_error.empty());
    EXPECT_EQ(m_folder.ReadFile("NetRenderingSettings.txt"), kSampleFile);
}

TEST(NetRenderingProfile, KeepsItsOwnCopyOfEveryArray)
{
    std::vector<uint32_t> values = {1, 2};
    std::vector<std::string> texts = {"a", "bb"};
    // The null entry is deliberate: the profile is expected to keep it as an empty string, so
    // readers of its settings need no null check per string.
    std::vector<const char*> strings = {texts[0].c_str(), texts[1].c_str(), nullptr};
    Quorel::NetRenderSettings settings;
    settings.firstValue = 3;
    settings.values = values.data();
    settings.valueCount = 2;
    settings.strings = strings.data();
    settings.stringCount = 3;
    QuorelNetRenderingProfile profile(settings);

    // The source goes away (as the SDK's storage does on its next configuration).
    values.assign(2, 0);
    texts.assign(2, "gone");
    EXPECT_EQ(contentOf(profile.Settings()), (Content{3, 0, {1, 2}, {"a", "bb", ""}}));

    const QuorelNetRenderingProfile copy = profile;
    // Different addresses show that a copied profile has arrays of its own, so neither object
    // depends on the lifetime of the other.
    EXPECT_NE(copy.Settings().values, profile.Settings().values);
    EXPECT_NE(copy.Settings().strings, profile.Settings().strings);
    EXPECT_EQ(contentOf(copy.Settings()), contentOf(profile.Settings()));

    // Assigning a profile its own record keeps its content.
    profile.Assign(profile.Settings());
    // The argument of Assign pointed into the profile's own arrays, so Assign has to finish
    // reading them before it frees or overwrites them.
    EXPECT_EQ(contentOf(profile.Settings()), (Content{3, 0, {1, 2}, {"a", "bb", ""}}));
}

// Only the counts are set and the pointers keep their null default. The counts have to become 0,
// because a reader loops up to the count and would otherwise read through a null pointer.
TEST(NetRenderingProfile, ANullArrayWithACountIsEmpty)
{
    Quorel::NetRenderSettings settings;
    settings.valueCount = 4;
    settings.stringCount = 2;
    const QuorelNetRenderingProfile profile(settings);
    EXPECT_EQ(profile.Settings().valueCount, 0u);
    EXPECT_EQ(profile.Settings().stringCount, 0u);
}
