/*
 * Checks how a path with the <UDIM> token in its file name becomes a grid of the files found in
 * that folder. Tests write small files into a temporary folder, build a SceneUDIM and compare
 * columns, rows and tiles, where a null tile is a gap. Tile 1001 is the first entry and each
 * further ten tiles start a new row, while the grid is only as wide and high as the tiles found
 * need. Where files compete or a number is too large, the text printed during construction is
 * checked as well.
 */
#include "Scene/SceneUDIM.h"

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class SceneUDIMTest : public testing::Test {
protected:
    void Files(std::vector<std::string> const& names)
    {
        // The content is a dummy; the tests depend on the file names.
        for (std::string const& name : names) folder.WriteFile(name, "x");
    }
    std::string In(std::string const& name) const { return folder.Path() + "/" + name; }

    // The grid as path or "-" per entry.
    std::vector<std::string> Grid(SceneUDIM const& udim) const
    {
        std::vector<std::string> out;
        // A gap is a null pointer, which must not reach the std::string constructor.
        for (char const* name : udim.tiles) out.push_back(name != nullptr ? name : "-");
        return out;
    }

    TemporaryFolder folder;
};

TEST_F(SceneUDIMTest, LaysTilesOutTenToARow)
{
    // Tile 1011 is 10 past the first, so it sits in column 0 of row 1. The grid is 2 x 2, and its
    // last entry, tile 1012, has no file.
    Files({"t.1001.png", "t.1002.png", "t.1011.png"});
    SceneUDIM udim(In("t.<UDIM>.png"));
    EXPECT_EQ(udim.columns, 2);
    EXPECT_EQ(udim.rows, 2);
    EXPECT_EQ(Grid(udim), (std::vector<std::string>{In("t.1001.png"), In("t.1002.png"), In("t.1011.png"), "-"}));
}

TEST_F(SceneUDIMTest, FullRowAndLoneTile)
{
    for (int t = 1001; t <= 1010; ++t) Files({"a." + std::to_string(t) + ".png"});
    SceneUDIM row(In("a.<UDIM>.png"));
    EXPECT_EQ(row.columns, 10);
    EXPECT_EQ(row.rows, 1);
    ASSERT_EQ(row.tiles.size(), 10u);
    EXPECT_EQ(std::string(row.tiles[9]), In("a.1010.png"));

    // Tile 1020 is 19 past the first: column 9, row 1. One file therefore needs a 10 x 2 grid with
    // index 19 filled. The other prefix keeps the first set in this folder out.
    Files({"b.1020.png"});
    SceneUDIM lone(In("b.<UDIM>.png"));
    EXPECT_EQ(lone.columns, 10);
    EXPECT_EQ(lone.rows, 2);
    ASSERT_EQ(lone.tiles.size(), 20u);
    for (size_t i = 0; i < lone.tiles.size(); ++i) EXPECT_EQ(lone.tiles[i] != nullptr, i == 19) << i;
}

TEST_F(SceneUDIMTest, SkipsWhatIsNoTileOfTheSet)
{
    // In turn: two numbers below 1001, another extension, letters in place of a number and another
    // prefix. The directory added next has a fitting name but is no file.
    Files({"t.1000.png", "t.0999.png", "t.1001.exr", "t.abcd.png", "u.1004.png"});
    folder.MakeDirectory("t.1003.png");
    SceneUDIM none(In("t.<UDIM>.png"));
    EXPECT_EQ(none.columns, 0);
    EXPECT_EQ(none.rows, 0);
    EXPECT_TRUE(none.tiles.empty());
}

TEST_F(SceneUDIMTest, EmptyForPathsWithoutASet)
{
    Files({"t.1001.png"});
    // In turn: no token, no folder in the path, a folder that does not exist, and a file standing
    // where the folder should be.
    const std::string paths[] = {In("t.1001.png"), "t.<UDIM>.png", In("missing/t.<UDIM>.png"),
                                 In("t.1001.png") + "/t.<UDIM>.png"};
    for (std::string const& path : paths) {
        SCOPED_TRACE(path);
        SceneUDIM udim(path);
        EXPECT_EQ(udim.columns, 0);
        EXPECT_EQ(udim.rows, 0);
        EXPECT_TRUE(udim.tiles.empty());
    }
}

TEST_F(SceneUDIMTest, EmptyPrefixNeedsNamesAsLongAsTheSuffix)
{
    // The name "png" is shorter than the suffix ".png", so subtracting the lengths unsigned would
    // wrap around instead of giving a negative number.
    Files({"1001.png", "png"});
    SceneUDIM udim(In("<UDIM>.png"));
    EXPECT_EQ(udim.columns, 1);
    EXPECT_EQ(udim.rows, 1);
    EXPECT_EQ(Grid(udim), std::vector<std::string>{In("1001.png")});
}

TEST_F(SceneUDIMTest, TileNamesAreTheFilesThatExist)
{
    // The tile keeps the name found on disk. Rebuilding it from the number would give t.1002.png,
    // which does not exist.
    Files({"t.01002.png", "t.1003_v2.png"});
    SceneUDIM udim(In("t.<UDIM>.png"));
    EXPECT_EQ(Grid(udim), (std::vector<std::string>{"-", In("t.01002.png"), In("t.1003_v2.png")}));
}

// Decorated duplicates must not replace a tile's own file, whatever order the
// directory lists them in; a choice among equals is the same every time.
TEST_F(SceneUDIMTest, SeveralFilesForOneTile)
{
    struct Case {
        char const* name;
        std::vector<std::string> files;
        std::string chosen;
        bool warned;
    };
    // A name with exactly the four digits wins, then one with digits only, then a decorated one. A
    // tie for the best rank takes the name that sorts first and warns: a space sorts before an
    // underscore, and "t.00" before "t.01".
    const Case cases[] = {
        {"exact name beside decorated ones", {"t.1001_old.png", "t.1001.png", "t.1001 copy.png"}, "t.1001.png", false},
        {"digits only beside a decorated one", {"t.1001_v2.png", "t.01001.png"}, "t.01001.png", false},
        {"only decorated ones", {"t.1001_old.png", "t.1001 copy.png"}, "t.1001 copy.png", true},
        {"two zero-padded ones", {"t.001001.png", "t.01001.png"}, "t.001001.png", true},
    };
    for (Case const& c : cases) {
        // Creating the files in both orders makes it likelier that the folder lists them
        // differently; the choice must not change.
        for (bool reversed : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (reversed ? ", created in reverse" : ""));
            TemporaryFolder own;
            std::vector<std::string> files = c.files;
            if (reversed) std::reverse(files.begin(), files.end());
            for (std::string const& file : files) own.WriteFile(file, "x");
            // The constructor does the scan and prints any warning, so capturing has to start
            // before it.
            testing::internal::CaptureStdout();
            SceneUDIM udim(own.Path() + "/t.<UDIM>.png");
            const std::string printed = testing::internal::GetCapturedStdout();
            ASSERT_EQ(udim.tiles.size(), 1u);
            EXPECT_EQ(std::string(udim.tiles[0]), own.Path() + "/" + c.chosen);
            // One line break stands for one warning.
            EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), c.warned ? 1 : 0) << printed;
        }
    }
}

TEST_F(SceneUDIMTest, TokenInTheDirectoryIsNotReplaced)
{
    // The folder is literally named like the token, so replacing the first token in the path would
    // look in the wrong place.
    folder.MakeDirectory("<UDIM>");
    Files({"<UDIM>/t.1001.png"});
    SceneUDIM udim(In("<UDIM>/t.<UDIM>.png"));
    EXPECT_EQ(Grid(udim), std::vector<std::string>{In("<UDIM>/t.1001.png")});
}

TEST_F(SceneUDIMTest, TileNumbersBeyondTheLastLeaveTheSetEmpty)
{
    // One past the last tile 9999, a number too long for 64 bits, and one past the largest signed
    // 32-bit value. The valid tile 1001 beside each must not rescue the set.
    const char* cases[] = {"t.10000.png", "t.99999999999999999999999.png", "t.2147483648.png"};
    for (char const* name : cases) {
        SCOPED_TRACE(name);
        TemporaryFolder own;
        own.WriteFile("t.1001.png", "x");
        own.WriteFile(name, "x");
        testing::internal::CaptureStdout();
        SceneUDIM udim(own.Path() + "/t.<UDIM>.png");
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(udim.columns, 0);
        EXPECT_EQ(udim.rows, 0);
        EXPECT_TRUE(udim.tiles.empty());
        EXPECT_NE(printed.find("error : UDIM tile"), std::string::npos) << printed;
    }
}

TEST_F(SceneUDIMTest, LastTileIsAccepted)
{
    // Tile 9999 is 8998 past the first: column 8 of row 899, hence 900 rows. Tile 1010 widens the
    // grid to ten columns, so the index is 899 x 10 + 8 = 8998.
    Files({"t.1010.png", "t.9999.png"});
    SceneUDIM udim(In("t.<UDIM>.png"));
    EXPECT_EQ(udim.columns, 10);
    EXPECT_EQ(udim.rows, 900);
    ASSERT_EQ(udim.tiles.size(), 9000u);
    EXPECT_EQ(std::string(udim.tiles[8998]), In("t.9999.png"));
}

} // namespace
