/*
 * Tests how the plug-in finds its settings folder from the path of its own library file. The
 * library's name without its last extension gives the folder name, which is looked for beside the
 * library first and then under "usd_plugins". QuorelSettingsFolder keeps the first folder it finds
 * for its lifetime, but not a failed search, and returns a reference to the kept path, also when
 * several threads ask at once.
 */
#include "QuorelSDK/QuorelSettingsFolder.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <thread>
#include <vector>

// Cuts at the last dot of the last path component only. ".hidden" therefore gives an empty name,
// because its only dot is the first character, while the dot in "/a.b/lib" has no effect.
TEST(NameFromFilePath, DropsDirectoryAndLastExtension)
{
    struct Case {
        const char* name;
        const char* path;
        const char* expected;
    };
    const Case cases[] = {
        {"two extensions", "/a/b/hd.plugin.dylib", "hd.plugin"},
        {"no directory, no extension", "plain", "plain"},
        {"hidden file", "/a/b/.hidden", ""},
        {"trailing slash", "/a/b/", ""},
        {"dot in a directory only", "/a.b/lib", "lib"},
        {"empty", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nameFromFilePath(c.path), c.expected) << c.name;
}

TEST(ModuleFilePath, NamesTheFileThatHoldsThePlugInCode)
{
    const std::string path = moduleFilePath();
    ASSERT_FALSE(path.empty());
    struct stat status;
    ASSERT_EQ(stat(path.c_str(), &status), 0) << path;
    EXPECT_TRUE(S_ISREG(status.st_mode)) << path;
}

class SettingsFolderSearch : public testing::Test {
protected:
    // No test creates this file: the search uses the path as text and looks only for the folders
    // derived from it.
    std::string Library() const { return m_root.Path() + "/lib.dylib"; }
    std::string FirstLayout() const { return m_root.Path() + "/lib/settings/"; }
    std::string SecondLayout() const { return m_root.Path() + "/usd_plugins/lib/settings/"; }

    TemporaryFolder m_root;
    QuorelSettingsFolder m_folder;
};

TEST_F(SettingsFolderSearch, PrefersTheFolderNamedAfterTheLibrary)
{
    m_root.MakeDirectory("lib/settings");
    m_root.MakeDirectory("usd_plugins/lib/settings");
    EXPECT_EQ(m_folder.Find(Library()), FirstLayout());
}

TEST_F(SettingsFolderSearch, FallsBackToThePlugInsLayoutAndKeepsIt)
{
    m_root.MakeDirectory("usd_plugins/lib/settings");
    const std::string& found = m_folder.Find(Library());
    EXPECT_EQ(found, SecondLayout());

    // Once found, the folder is neither searched again nor changed, even when
    // the preferred layout appears or the found one disappears.
    m_root.MakeDirectory("lib/settings");
    std::filesystem::remove_all(m_root.Path() + "/usd_plugins");
    const std::string& again = m_folder.Find(Library());
    // Compares addresses: the second call has to return the same stored string, so a caller may
    // keep the reference.
    EXPECT_EQ(&again, &found);
    EXPECT_EQ(again, SecondLayout());
}

// An empty result must not be remembered, or a folder created after the first call would stay
// unnoticed.
TEST_F(SettingsFolderSearch, SearchesAgainUntilAFolderExists)
{
    EXPECT_EQ(m_folder.Find(Library()), "");
    EXPECT_EQ(m_folder.Find(Library()), "");
    m_root.MakeDirectory("lib/settings");
    EXPECT_EQ(m_folder.Find(Library()), FirstLayout());
}

// A candidate has to be a directory. A plain file of that name is passed over, and the search goes
// on to the second layout.
TEST_F(SettingsFolderSearch, ARegularFileIsNoFolder)
{
    m_root.MakeDirectory("lib");
    m_root.WriteFile("lib/settings", "not a folder");
    EXPECT_EQ(m_folder.Find(Library()), "");
    m_root.MakeDirectory("usd_plugins/lib/settings");
    EXPECT_EQ(m_folder.Find(Library()), SecondLayout());
}

TEST_F(SettingsFolderSearch, ALibraryPathWithoutDirectoryFindsNothing)
{
    // Such candidates would name the file-system root or the working directory.
    EXPECT_EQ(m_folder.Find(""), "");
    EXPECT_EQ(m_folder.Find("lib.dylib"), "");
}

TEST_F(SettingsFolderSearch, ConcurrentFirstCallsAgreeOnOneFolder)
{
    m_root.MakeDirectory("lib/settings");
    m_root.MakeDirectory("usd_plugins/lib/settings");
    constexpr int threads = 8;
    // Sized before the threads start, so each thread writes its own element and the vector needs
    // no lock.
    std::vector<const std::string*> results(threads, nullptr);
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&, t] { results[t] = &m_folder.Find(Library()); });
    for (std::thread& thread : pool)
        thread.join();
    for (const std::string* result : results) {
        // Equal addresses, not just equal text, show that the threads share one stored result.
        EXPECT_EQ(result, results[0]);
        EXPECT_EQ(*result, FirstLayout());
    }
}
