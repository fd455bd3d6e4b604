/*
 * Checks the console messages and the log output of the scene by capturing standard output and
 * reading back a temporary file. Console lines carry a prefix and a newline, whereas SceneLog()
 * prints the bare text and adds the newline only in the file. The log file is chosen by a call
 * outside any object, so the fixture resets it after each test.
 */
#include "Scene/Scene.h"
#include "Scene/SceneLogOutput.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace {

// Takes a plain function pointer, so the lambdas passed in cannot capture. Strings they need are
// therefore static.
std::string Captured(void (*run)())
{
    testing::internal::CaptureStdout();
    run();
    return testing::internal::GetCapturedStdout();
}

TEST(SceneConsole, ErrorAndInfoLines)
{
    struct Case {
        const char* name;
        void (*run)();
        const char* expected;
    };
    static const std::string empty;
    const Case cases[] = {
        {"error with a number", [] { Scene::ShowError("count %d", 3); }, "error : count 3\n"},
        {"info with a text", [] { Scene::ShowInfo("%s", "ready"); }, "info : ready\n"},
        {"empty format", [] { Scene::ShowError(empty.c_str()); }, ""},
        {"null format", [] { Scene::ShowInfo(nullptr); }, ""},
        {"text with a per-cent sign as argument", [] { Scene::ShowError("%s", "50%d"); }, "error : 50%d\n"},
    };
    for (auto const& c : cases) EXPECT_EQ(Captured(c.run), c.expected) << c.name;
}

TEST(SceneConsole, LongTextIsNotTruncated)
{
    // Far longer than a typical fixed formatting buffer, so a cut would show in the comparison.
    static const std::string word(5000, 'y');
    EXPECT_EQ(Captured([] { Scene::ShowError("%s", word.c_str()); }), "error : " + word + "\n");
}

class SceneLogTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Unique per test and process: CTest runs the cases in parallel.
        path = testing::TempDir() + "scene_log_" + testing::UnitTest::GetInstance()->current_test_info()->name() +
               "_" + std::to_string(getpid()) + ".txt";
        std::remove(path.c_str());
    }
    void TearDown() override
    {
        // Ends file logging before the file is deleted, so the next test in this process does not
        // inherit the target.
        SceneLogFile("");
        std::remove(path.c_str());
    }
    // A file that does not exist yields an empty string, the same as an empty file.
    std::string FileText() const
    {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::string path;
};

TEST_F(SceneLogTest, MirrorsEachTextToStandardOutputAndTheFileInCallOrder)
{
    SceneLogFile(path);
    testing::internal::CaptureStdout();
    SceneLog("first %d", 1);
    // The string form is taken literally: the trailing per-cent sign must not be read as a format.
    SceneLog(std::string("second 100%"));
    // An empty text leaves no trace, not even a blank line in the file.
    SceneLog("%s", "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "first 1second 100%");
    EXPECT_EQ(FileText(), "first 1\nsecond 100%\n");
}

TEST_F(SceneLogTest, UnopenableFileLeavesOnlyStandardOutput)
{
    // The parent folders do not exist, so opening the file fails.
    SceneLogFile(testing::TempDir() + "missing-folder/none/log.txt");
    testing::internal::CaptureStdout();
    SceneLog("still %s", "printed");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "still printed");
}

TEST_F(SceneLogTest, WithoutAFileOnlyStandardOutput)
{
    testing::internal::CaptureStdout();
    SceneLog("plain");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "plain");
    EXPECT_EQ(FileText(), "");
}

} // namespace
