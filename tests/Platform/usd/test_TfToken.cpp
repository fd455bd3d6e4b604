/*
 * Checks that TfToken keeps one shared entry per text, so tokens made from equal texts are equal
 * whichever constructor, table or thread made them. The static token tables build on this: they
 * give tokens member names and list them in order. Two tests start eight threads at once to race
 * the creation of tokens and of a table.
 */
#include "pxr/base/tf/staticTokens.h"
#include "pxr/base/tf/token.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

PXR_NAMESPACE_USING_DIRECTIVE

#define TEST_PUBLIC_TOKENS \
    (mesh) \
    ((colon, "quorel:global:samples")) \
    (points) \
    ((empty, ""))

TF_DECLARE_PUBLIC_TOKENS(TestPublicTokens, TEST_PUBLIC_TOKENS);
// Uses the same list macro as the declaration above, which keeps member names, texts and order in
// agreement.
TF_DEFINE_PUBLIC_TOKENS(TestPublicTokens, TEST_PUBLIC_TOKENS);

// A bare entry uses its name as its text, while a pair gives the name first and the text second.
TF_DEFINE_PRIVATE_TOKENS(_tokens, (mesh)((renderContext, "Quorel")));

// A token made by a static initialiser of this binary must equal the one
// made later from the same text.
static const TfToken staticInitToken("made-before-main");

TEST(TfTokenTest, EqualTextsShareOneEntry)
{
    const std::string text = "primvars:displayColor";
    TfToken a(text);
    TfToken b(text.c_str());
    EXPECT_EQ(a, b);
    // Compares the addresses, not the characters, so equal texts held in two copies would fail.
    EXPECT_EQ(a.GetText(), b.GetText()); // one interned copy
    EXPECT_EQ(a.Hash(), b.Hash());
    EXPECT_EQ(a.GetString(), text);
    EXPECT_EQ(a.size(), text.size());
    EXPECT_NE(a, TfToken("primvars:displayOpacity"));
    EXPECT_EQ(TfToken("made-before-main"), staticInitToken);
}

TEST(TfTokenTest, EmptyToken)
{
    TfToken empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_STREQ(empty.GetText(), "");
    EXPECT_EQ(empty, TfToken(""));
    // A null pointer is accepted and gives the empty token; the cast picks the character pointer
    // constructor.
    EXPECT_EQ(empty, TfToken(static_cast<const char *>(nullptr)));
    EXPECT_FALSE(TfToken("x").IsEmpty());
}

TEST(TfTokenTest, ComparesWithStringsAndOrdersByText)
{
    TfToken b("b");
    EXPECT_TRUE(b == "b");
    EXPECT_TRUE(b == std::string("b"));
    EXPECT_TRUE("b" == b);
    EXPECT_TRUE(b != "c");

    std::vector<TfToken> tokens{TfToken("delta"), TfToken("alpha"),
                                TfToken(), TfToken("charlie")};
    std::sort(tokens.begin(), tokens.end());
    // The empty token sorts before any other, as an empty string does.
    EXPECT_EQ(tokens[0], TfToken());
    EXPECT_EQ(tokens[1], TfToken("alpha"));
    EXPECT_EQ(tokens[2], TfToken("charlie"));
    EXPECT_EQ(tokens[3], TfToken("delta"));
}

TEST(TfTokenTest, FindDoesNotCreate)
{
    // A miss is reported as the empty token. This holds only while nothing else in the test
    // program makes a token from this text.
    EXPECT_TRUE(TfToken::Find("never-made-anywhere-42").IsEmpty());
    TfToken made("made-here-42");
    EXPECT_EQ(TfToken::Find("made-here-42"), made);
}

TEST(TfTokenTest, HashFunctorKeysContainers)
{
    std::unordered_set<TfToken, TfToken::HashFunctor> set;
    set.insert(TfToken("a"));
    // Same text through another constructor, so it is a duplicate and the set ends up with two
    // elements, not three.
    set.insert(TfToken(std::string("a")));
    set.insert(TfToken("b"));
    EXPECT_EQ(set.size(), 2u);
    TfToken::HashSet hashSet;
    hashSet.insert(TfToken("a"));
    EXPECT_EQ(hashSet.count(TfToken("a")), 1u);
}

TEST(TfTokenTest, ThreadsInterningTheSameTextsGetTheSameTokens)
{
    constexpr int kThreads = 8;
    constexpr int kTexts = 2000;
    // seen[t][n]: the text pointer thread t got for text n.
    std::vector<std::vector<const char *>> seen(
        kThreads, std::vector<const char *>(kTexts, nullptr));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &seen] {
            // Each thread starts elsewhere and every other one walks
            // backwards, so first creation of a text races with lookups.
            for (int i = 0; i < kTexts; ++i) {
                // With 2000 texts, thread 1 goes 250, 249, 248 and so on, while thread 2 goes 502,
                // 503, 504. The wrap keeps n in range, and each thread visits every text once, so
                // its whole row gets filled.
                const int k = (t % 2) ? kTexts - 1 - i : i;
                const int n = (k + t * 251) % kTexts;
                seen[t][n] =
                    TfToken("thread-text-" + std::to_string(n)).GetText();
            }
        });
    }
    for (std::thread &thread : threads) {
        thread.join();
    }
    for (int n = 0; n < kTexts; ++n) {
        const TfToken token("thread-text-" + std::to_string(n));
        for (int t = 0; t < kThreads; ++t) {
            // ASSERT stops at the first mismatch, since the loops make up to 16000 comparisons.
            ASSERT_EQ(seen[t][n], token.GetText()) << "text " << n;
        }
    }
}

TEST(TfStaticTokensTest, PublicTableHoldsNamesAndTextsInOrder)
{
    EXPECT_EQ(TestPublicTokens->mesh, TfToken("mesh"));
    EXPECT_EQ(TestPublicTokens->colon.GetString(), "quorel:global:samples");
    EXPECT_EQ(TestPublicTokens->points, TfToken("points"));
    EXPECT_TRUE(TestPublicTokens->empty.IsEmpty());
    const std::vector<TfToken> expected{
        TfToken("mesh"), TfToken("quorel:global:samples"), TfToken("points"),
        TfToken()};
    // The list follows the order of the macro, and the empty token keeps its place as the last
    // entry.
    EXPECT_EQ(TestPublicTokens->allTokens, expected);
}

TEST(TfStaticTokensTest, PrivateTableSharesTokensWithOtherTables)
{
    // Two tables that were defined separately give equal tokens, because both take them from the
    // same shared entries.
    EXPECT_EQ(_tokens->mesh, TestPublicTokens->mesh);
    EXPECT_EQ(_tokens->renderContext, TfToken("Quorel"));
    EXPECT_EQ(_tokens->allTokens.size(), 2u);
}

// Used by the next test alone. An access from any other test could build the table early, and
// there would be no race left to check.
TF_DEFINE_PRIVATE_TOKENS(_racedTokens, (first)((second, "2nd")));

TEST(TfStaticTokensTest, FirstAccessFromManyThreadsSeesOneTable)
{
    constexpr int kThreads = 8;
    std::vector<const void *> tables(kThreads, nullptr);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &tables] {
            // Takes the address of the member, not its text. Two tables built by mistake would
            // hold equal tokens, but at different addresses.
            tables[t] = &_racedTokens->second;
            EXPECT_EQ(_racedTokens->second, TfToken("2nd"));
        });
    }
    for (std::thread &thread : threads) {
        thread.join();
    }
    for (const void *table : tables) {
        EXPECT_EQ(table, tables[0]);
    }
}
