/*
 * Pins down the results of the path, file and environment helpers. The normalising and extension
 * tests work on text alone through tables of input and expected output, while the others touch the
 * real file system or the process environment. The directory test builds its own scratch tree and
 * removes it again, and the setting test needs PXR_PLUGINPATH_NAME to be set and not empty before
 * the process starts.
 */
#include "pxr/base/tf/envSetting.h"
#include "pxr/base/tf/fileUtils.h"
#include "pxr/base/tf/getenv.h"
#include "pxr/base/tf/pathUtils.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

PXR_NAMESPACE_USING_DIRECTIVE

TEST(TfPathUtilsTest, NormPathIsATextOperation)
{
    // A ".." cancels the element before it. In "a/../.." the first one cancels "a" and the second
    // has nothing left to cancel, so it stays; in "/../a" there is nothing above the root, so it
    // is dropped.
    const struct {
        const char *path;
        const char *normalised;
    } cases[] = {
        {"/a//b/./c/", "/a/b/c"},
        {"/a/b/../c", "/a/c"},
        {"/../a", "/a"},
        {"a/../..", ".."},
        {"./a", "a"},
        {"", "."},
        {"/", "/"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(TfNormPath(c.path), c.normalised);
    }
}

TEST(TfPathUtilsTest, ExtensionOfTheLastElement)
{
    // Only the last element counts, and a dot that starts it marks a hidden name, not an
    // extension: ".foo" has none, while ".foo.baz" has "baz".
    const struct {
        const char *path;
        const char *extension;
    } cases[] = {
        {"/foo/bar", ""},
        {"/foo/bar/foo.baz", "baz"},
        {"/foo.bar/foo.baz", "baz"},
        {"/foo/bar/foo.101.baz", "baz"},
        {"/foo/bar/.foo.baz", "baz"},
        {"/foo/bar/.foo", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(TfGetExtension(c.path), c.extension);
    }
}

TEST(TfPathUtilsTest, AbsPathAndFileQueries)
{
    const std::string abs = TfAbsPath("some/file.txt");
    EXPECT_EQ(abs.front(), '/');
    // 14 is the length of "/some/file.txt". The size is tested first because the subtraction would
    // otherwise wrap around and compare would throw.
    EXPECT_TRUE(abs.size() > 14 && abs.compare(abs.size() - 14, 14, "/some/file.txt") == 0);
    EXPECT_TRUE(TfIsDir("/"));
    EXPECT_FALSE(TfIsFile("/"));
    EXPECT_FALSE(TfPathExists(""));
}

TEST(TfFileUtilsTest, MakeDirsMakesTheMissingParents)
{
    // A writable array, because mkdtemp replaces the X characters in place with the name it made.
    char scratch[] = "/tmp/tf_make_dirs_XXXXXX";
    ASSERT_NE(mkdtemp(scratch), nullptr);
    const std::string root = scratch;
    const std::string nested = root + "/a/b/c";

    EXPECT_TRUE(TfMakeDirs(nested));
    EXPECT_TRUE(TfIsDir(nested));
    // A directory that already exists counts as failure unless the third argument allows it, as in
    // the next call.
    EXPECT_FALSE(TfMakeDirs(nested));
    EXPECT_TRUE(TfMakeDirs(nested, -1, true));

    // A file in the way stops it, existing directories allowed or not.
    const std::string file = root + "/a/file";
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // next call.
    std::ofstream(file) << "x";
    EXPECT_FALSE(TfMakeDirs(file + "/d", -1, true));
    EXPECT_FALSE(TfIsDir(file + "/d"));

    std::remove(file.c_str());
    // Deepest directory first, since rmdir removes only empty ones; the file had to go before them
    // for the same reason.
    for (const std::string &dir : {nested, root + "/a/b", root + "/a", root}) {
        EXPECT_EQ(::rmdir(dir.c_str()), 0) << dir;
    }
}

TEST(TfGetenvTest, DefaultsForUnsetOrUnreadableValues)
{
    ::setenv("TF_TEST_GETENV_VALUE", "42", 1);
    ::setenv("TF_TEST_GETENV_WORD", "yes", 1);
    ::unsetenv("TF_TEST_GETENV_UNSET");
    EXPECT_EQ(TfGetenv("TF_TEST_GETENV_VALUE"), "42");
    EXPECT_EQ(TfGetenv("TF_TEST_GETENV_UNSET", "fallback"), "fallback");
    EXPECT_EQ(TfGetenvInt("TF_TEST_GETENV_VALUE", 0), 42);
    EXPECT_EQ(TfGetenvInt("TF_TEST_GETENV_UNSET", 7), 7);
    // The word "yes" is read as true, overriding the false default.
    EXPECT_TRUE(TfGetenvBool("TF_TEST_GETENV_WORD", false));
    EXPECT_TRUE(TfGetenvBool("TF_TEST_GETENV_UNSET", true));
}

// Settings are read once, when the first is used, so only variables set
// before the process started can show: the plug-in path the tests run with
// is one.
TF_DEFINE_ENV_SETTING(PXR_PLUGINPATH_NAME, "", "The plug-in path, read as a setting.");
// Neither this variable nor the next may be set where the tests run, or the checks for the
// defaults could fail.
TF_DEFINE_ENV_SETTING(TF_TEST_ENV_SETTING_BOOL, true, "A bool left unset.");
TF_DEFINE_ENV_SETTING(TF_TEST_ENV_SETTING_INT, 7, "An int left unset.");

TEST(TfEnvSettingTest, TheEnvironmentOverridesTheDefault)
{
    EXPECT_EQ(TfGetEnvSetting(PXR_PLUGINPATH_NAME), TfGetenv("PXR_PLUGINPATH_NAME"));
    EXPECT_NE(TfGetEnvSetting(PXR_PLUGINPATH_NAME), "");
    EXPECT_TRUE(TfGetEnvSetting(TF_TEST_ENV_SETTING_BOOL));
    EXPECT_EQ(TfGetEnvSetting(TF_TEST_ENV_SETTING_INT), 7);
}
