/*
 * Captures stdout around calls of printf2 and checks the text and the returned length, first from
 * one thread, then from eight at once whose lines must stay whole.
 */
#include "HydraDelegate/HdQuorelLog.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

TEST(Printf2, WritesEachTextOnceAndReturnsItsLength)
{
    testing::internal::CaptureStdout();
    const int n = printf2("info : %s %d%%\n", "frame", 42);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "info : frame 42%\n");
    EXPECT_EQ(n, static_cast<int>(out.size()));
}

TEST(Printf2, EmptyTextPrintsNothing)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ(printf2("%s", ""), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(Printf2, LongTextIsNotTruncated)
{
    const std::string word(10000, 'x');
    testing::internal::CaptureStdout();
    // 10000 letters and the bar make 10001.
    EXPECT_EQ(printf2("%s|", word.c_str()), 10001);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), word + "|");
}

TEST(Printf2, ConcurrentLinesNeverInterleave)
{
    constexpr int threads = 8, lines = 200;
    testing::internal::CaptureStdout();
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([t] {
            // Each thread has its own letter, 'a' to 'h', so a mixed line gives itself away.
            const std::string line(64, static_cast<char>('a' + t));
            for (int i = 0; i < lines; ++i) printf2("%s\n", line.c_str());
        });
    for (auto& th : pool) th.join();
    const std::string out = testing::internal::GetCapturedStdout();

    size_t count = 0, pos = 0;
    while (pos < out.size()) {
        const size_t end = out.find('\n', pos);
        ASSERT_NE(end, std::string::npos);
        const std::string line = out.substr(pos, end - pos);
        // An empty line fails too: line[0] is then the null character, and 64 of those do not
        // equal an empty text.
        ASSERT_EQ(line, std::string(64, line[0])) << "interleaved line " << count;
        ++count;
        pos = end + 1;
    }
    // 8 threads of 200 lines: 1600, none lost.
    EXPECT_EQ(count, size_t(threads * lines));
}
