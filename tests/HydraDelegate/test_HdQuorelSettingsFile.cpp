// The settings files' line format, read from real files.

#include "HydraDelegate/HdQuorelSettingsFile.h"

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// Writes short texts to a file in a temporary folder, reads them back through readSettings and
// compares the resulting pairs, then tries wordTrim on its own. A row gives the text, the prefix
// and the entries expected from them. The list already holds one entry before the read, so a
// reader that replaced or reordered its content would fail.
struct LineCase {
    const char* name;
    std::string text;
    std::string prefix;
    HdQuorelSettingsList entries;
};

void PrintTo(const LineCase& c, std::ostream* out)
{
    *out << c.name;
}

std::string PrintCase(const testing::TestParamInfo<LineCase>& info)
{
    return info.param.name;
}

class SettingsFileLines : public testing::TestWithParam<LineCase> {};

} // namespace

TEST_P(SettingsFileLines, GiveTheirEntriesInFileOrder)
{
    const LineCase& c = GetParam();
    TemporaryFolder folder;
    folder.WriteFile("QuorelCameraSettings.txt", c.text);
    // Entries go after what the list holds.
    HdQuorelSettingsList list{{"built-in", "P_KERNEL:P_MAX_SAMPLES"}};
    const bool appended = readSettings(folder.Path() + "/QuorelCameraSettings.txt", list, c.prefix);

    HdQuorelSettingsList expected{{"built-in", "P_KERNEL:P_MAX_SAMPLES"}};
    expected.insert(expected.end(), c.entries.begin(), c.entries.end());
    EXPECT_EQ(list, expected);
    // The return value tells whether this read added anything, not whether the file opened: a file
    // of comments gives false even though the list is not empty.
    EXPECT_EQ(appended, !c.entries.empty());
}

// The prefix matters just for one-word lines: with "quorel:camera:", the line "quorel:camera:iso"
// keeps its full name as the first half and gets "iso" as the second. A hash starts a comment in
// the first column alone; after blanks it is an ordinary word, so "  # a b" gives "#" and "a".
INSTANTIATE_TEST_SUITE_P(
    Format, SettingsFileLines,
    testing::Values(
        LineCase{"TwoWords", "fStop P_LENS:P_FSTOP\n", "", {{"fStop", "P_LENS:P_FSTOP"}}},
        LineCase{"OneWordMapsToItself", "quorel:imager:gain\n", "", {{"quorel:imager:gain", "quorel:imager:gain"}}},
        LineCase{"ThreeWordsKeepTwo", "a b c\n", "", {{"a", "b"}}},
        LineCase{"HashInColumnOne", "#a b\nc d\n", "", {{"c", "d"}}},
        LineCase{"BlanksThenHashIsAName", "  # a b\n", "", {{"#", "a"}}},
        LineCase{"BlankAndEmptyLines", "\n   \n\t\na b\n\n", "", {{"a", "b"}}},
        LineCase{"TabsBetweenWords", "\ta\t\tb\t\n", "", {{"a", "b"}}},
        LineCase{"WindowsLineEnds", "a b\r\nc\r\n", "", {{"a", "b"}, {"c", "c"}}},
        LineCase{"NoFinalNewline", "a b\nc d", "", {{"a", "b"}, {"c", "d"}}},
        LineCase{"DuplicatesStay", "a b\na c\na b\n", "", {{"a", "b"}, {"a", "c"}, {"a", "b"}}},
        LineCase{"OneWordLosesAPrefixItStartsWith", "quorel:camera:iso\n", "quorel:camera:",
                 {{"quorel:camera:iso", "iso"}}},
        LineCase{"OneWordKeepsAPrefixItLacks", "iso\n", "quorel:camera:", {{"iso", "iso"}}},
        LineCase{"TwoWordsIgnoreThePrefix", "quorel:camera:iso P_ISO\n", "quorel:camera:",
                 {{"quorel:camera:iso", "P_ISO"}}},
        LineCase{"OnlyComments", "# nothing\n#\n", "", {}},
        LineCase{"EmptyFile", "", "", {}}),
    PrintCase);

TEST(SettingsFile, AMissingFileAppendsNothing)
{
    TemporaryFolder folder;
    HdQuorelSettingsList list;
    // The folder exists but the file was never written.
    EXPECT_FALSE(readSettings(folder.Path() + "/QuorelGlobalSettings.txt", list, ""));
    EXPECT_FALSE(readSettings(folder.Path(), list, "")); // a folder reads as no lines
    EXPECT_TRUE(list.empty());
}

TEST(SettingsFile, WordTrimTakesOneWordAndLeavesWhatFollows)
{
    std::string line = " \tname  value rest";
    EXPECT_EQ(wordTrim(line), "name");
    // The blanks before the next word stay in the line; the following call skips them as leading
    // blanks.
    EXPECT_EQ(line, "  value rest");
    EXPECT_EQ(wordTrim(line), "value");
    EXPECT_EQ(wordTrim(line), "rest");
    EXPECT_EQ(line, "");
    EXPECT_EQ(wordTrim(line), "");

    // A carriage return counts as a blank too, in keeping with the WindowsLineEnds row, where it
    // must not stick to the last word.
    std::string blank = " \t\r";
    EXPECT_EQ(wordTrim(blank), "");
    EXPECT_EQ(blank, "");
}
