#include "pxr/base/tf/fileUtils.h"
#include "pxr/base/tf/getenv.h"
#include "pxr/base/tf/pathUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

PXR_NAMESPACE_USING_DIRECTIVE

TEST(TfPathUtilsTest, NormPathIsATextOperation)
{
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
    EXPECT_TRUE(abs.size() > 14 && abs.compare(abs.size() - 14, 14, "/some/file.txt") == 0);
    EXPECT_TRUE(TfIsDir("/"));
    EXPECT_FALSE(TfIsFile("/"));
    EXPECT_FALSE(TfPathExists(""));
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
    EXPECT_TRUE(TfGetenvBool("TF_TEST_GETENV_WORD", false));
    EXPECT_TRUE(TfGetenvBool("TF_TEST_GETENV_UNSET", true));
}
