/*
 * Checks that scene paths behave as interned values: parsing text, appending elements, replacing
 * prefixes and building on several threads must all arrive at equal paths with equal hashes.
 * Ill-formed text and invalid appends give the empty path, and the appends are also checked to
 * post no error. The later tests cover ordering, concurrent creation, and asset paths, which pair
 * an authored path with a resolved one. Most tests build their paths locally; one table of parsed
 * examples drives the query checks.
 */
#include "pxr/base/tf/errorMark.h"
#include "pxr/base/tf/token.h"
#include "pxr/usd/sdf/assetPath.h"
#include "pxr/usd/sdf/path.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

PXR_NAMESPACE_USING_DIRECTIVE

namespace {

// One path text with the answers its queries should give; name and parent are compared as strings.
struct PathCase {
    const char *text;
    bool absolute;
    bool prim;
    bool property;
    const char *name;
    const char *parent;
};

// The edge rows are the root, whose name is "/" and whose parent is the empty path, and the
// relative paths: the parent of "mesh" is "." and that of "../mesh" is "..". A namespaced property
// keeps its full name, "primvars:st".
const PathCase pathCases[] = {
    {"/World/mesh", true, true, false, "mesh", "/World"},
    {"/World/mesh.points", true, false, true, "points", "/World/mesh"},
    {"/World/mesh.primvars:st", true, false, true, "primvars:st", "/World/mesh"},
    {"/World", true, true, false, "World", "/"},
    {"/", true, false, false, "/", ""},
    {"mesh", false, true, false, "mesh", "."},
    {"../mesh", false, true, false, "mesh", ".."},
    {"mesh.points", false, false, true, "points", "mesh"},
};

} // namespace

TEST(SdfPathTest, ParsedPathsAnswerQueries)
{
    for (const PathCase &c : pathCases) {
        SCOPED_TRACE(c.text);
        const SdfPath path(c.text);
        // An ill-formed text would give an empty path and make every later check fail for the same
        // reason, so the test stops here.
        ASSERT_FALSE(path.IsEmpty());
        EXPECT_EQ(path.GetString(), c.text);
        EXPECT_STREQ(path.GetText(), c.text);
        EXPECT_EQ(path.GetAsToken(), TfToken(c.text));
        EXPECT_EQ(path.IsAbsolutePath(), c.absolute);
        EXPECT_EQ(path.IsPrimPath(), c.prim);
        EXPECT_EQ(path.IsPropertyPath(), c.property);
        EXPECT_EQ(path.GetName(), c.name);
        EXPECT_EQ(path.GetParentPath().GetString(), c.parent);
        EXPECT_EQ(path, SdfPath(std::string(c.text))); // interned: one entry
    }
}

TEST(SdfPathTest, IllFormedTextGivesTheEmptyPath)
{
    // In turn: an empty element, a trailing slash, a name that starts with a digit, a child below
    // a property, and a property of a property.
    for (const char *text : {"/World//mesh", "/World/mesh/", "/World/9mesh",
                             "/World/mesh.points/child", "/World/mesh.a.b"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(SdfPath(text).IsEmpty());
        EXPECT_FALSE(SdfPath::IsValidPathString(text));
    }
    EXPECT_TRUE(SdfPath("").IsEmpty());
    EXPECT_EQ(SdfPath(""), SdfPath::EmptyPath());
    EXPECT_EQ(SdfPath::EmptyPath().GetString(), "");
}

TEST(SdfPathTest, AppendBuildsThePathsTheParserBuilds)
{
    const SdfPath world = SdfPath::AbsoluteRootPath().AppendChild(TfToken("World"));
    const SdfPath mesh = world.AppendChild(TfToken("mesh"));
    EXPECT_EQ(mesh, SdfPath("/World/mesh"));
    EXPECT_EQ(mesh.AppendProperty(TfToken("primvars:st")),
              SdfPath("/World/mesh.primvars:st"));
    // The reflexive path "." leaves no trace in the result: appending "a" gives "a", not "./a".
    EXPECT_EQ(SdfPath::ReflexiveRelativePath().AppendChild(TfToken("a")), SdfPath("a"));
    EXPECT_EQ(world.AppendPath(SdfPath("mesh.points")), SdfPath("/World/mesh.points"));
    EXPECT_TRUE(mesh.IsRootPrimPath() == false && world.IsRootPrimPath());
    EXPECT_EQ(SdfPath("mesh").MakeAbsolutePath(world), mesh);
    // The ".." is resolved against the anchor: from /World/mesh it climbs to /World, and
    // other.points is then appended there.
    EXPECT_EQ(SdfPath("../other.points").MakeAbsolutePath(mesh), SdfPath("/World/other.points"));
    // A path that is already absolute ignores the anchor.
    EXPECT_EQ(mesh.MakeAbsolutePath(SdfPath("/Elsewhere")), mesh);
}

TEST(SdfPathTest, InvalidAppendGivesTheEmptyPathAndNoError)
{
    // USD warns about the first three (in its own time) and posts no error.
    TfErrorMark mark;
    // The mark is set before this point because the appends run while the table below is being
    // initialised, not in the loop.
    const SdfPath property("/World/mesh.points");
    const struct {
        const char *what;
        SdfPath result;
    } cases[] = {
        {"child of a property", property.AppendChild(TfToken("x"))},
        {"property of a property", property.AppendProperty(TfToken("x"))},
        {"invalid child name", SdfPath("/World").AppendChild(TfToken("a b"))},
        {"invalid property name", SdfPath("/World").AppendProperty(TfToken("9x"))},
        {"property of the root", SdfPath::AbsoluteRootPath().AppendProperty(TfToken("x"))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(c.result.IsEmpty());
    }
    EXPECT_TRUE(mark.IsClean());
    // The name ".." is accepted as a step to the parent, unlike the invalid names above.
    EXPECT_EQ(SdfPath("/World/mesh").AppendChild(TfToken("..")), SdfPath("/World"));
}

TEST(SdfPathTest, PrefixOperations)
{
    const SdfPath a("/a"), ab("/a/b"), abc("/a/b.c"), ad("/a/d");
    EXPECT_TRUE(abc.HasPrefix(a));
    EXPECT_TRUE(abc.HasPrefix(abc));
    EXPECT_TRUE(abc.HasPrefix(SdfPath::AbsoluteRootPath()));
    EXPECT_FALSE(a.HasPrefix(ab));
    EXPECT_FALSE(ad.HasPrefix(ab));
    EXPECT_FALSE(SdfPath("/ab").HasPrefix(a)); // by element, not by text
    EXPECT_FALSE(abc.HasPrefix(SdfPath::EmptyPath()));

    // The prefix /a is swapped for /x/y and the remainder b.c is kept. When the prefix does not
    // match, as in the next check, the path comes back unchanged.
    EXPECT_EQ(abc.ReplacePrefix(a, SdfPath("/x/y")), SdfPath("/x/y/b.c"));
    EXPECT_EQ(ad.ReplacePrefix(ab, SdfPath("/x")), ad);
    EXPECT_EQ(abc.GetCommonPrefix(ad), a);
    EXPECT_EQ(abc.GetPrimPath(), ab);
    // The list runs from the shortest prefix to the path itself and leaves out the root; the
    // property counts as an element, hence 3 below.
    EXPECT_EQ(abc.GetPrefixes(), (SdfPathVector{a, ab, abc}));
    EXPECT_EQ(abc.GetPathElementCount(), 3u);
}

TEST(SdfPathTest, OrderPutsAncestorsFirstAndSiblingsByName)
{
    const std::set<SdfPath> sorted = {SdfPath("/b"), SdfPath("/a/c"), SdfPath("/a"),
                                      SdfPath("/"), SdfPath("/a/b/d"), SdfPath("/a/b")};
    std::vector<std::string> texts;
    for (const SdfPath &path : sorted) {
        texts.push_back(path.GetString());
    }
    // The order is depth first: /a/b/d comes before /a/c because the comparison is settled at b
    // against c, before depth matters.
    EXPECT_EQ(texts, (std::vector<std::string>{"/", "/a", "/a/b", "/a/b/d", "/a/c", "/b"}));
    EXPECT_LT(SdfPath::EmptyPath(), SdfPath("/"));
}

TEST(SdfPathTest, PathsMadeOnManyThreadsAreOneAndHashAlike)
{
    constexpr int threadCount = 8;
    // Sized before the threads start and not resized afterwards. Each thread appends to its own
    // inner vector, so no lock is needed.
    std::vector<std::vector<SdfPath>> made(threadCount);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([&made, t] {
            for (int i = 0; i < 200; ++i) {
                const std::string prim = "/World/prim" + std::to_string(i);
                // Odd threads parse the whole text and even ones append the property to a parsed
                // prim, so both ways of making the same path compete for the same entries.
                made[t].push_back(t % 2 ? SdfPath(prim + ".points")
                                        : SdfPath(prim).AppendProperty(TfToken("points")));
            }
        });
    }
    for (std::thread &thread : threads) {
        thread.join();
    }
    std::unordered_set<SdfPath, SdfPath::Hash> distinct;
    for (int t = 0; t < threadCount; ++t) {
        // Vector equality covers the length too, which makes indexing made[0] with the same i
        // valid below.
        ASSERT_EQ(made[t], made[0]);
        for (size_t i = 0; i < made[t].size(); ++i) {
            EXPECT_EQ(made[t][i].GetHash(), made[0][i].GetHash());
            distinct.insert(made[t][i]);
        }
    }
    // Eight threads insert 200 paths each, 1600 in all, and equal paths collapse to the 200
    // different ones.
    EXPECT_EQ(distinct.size(), 200u);
}

TEST(SdfAssetPathTest, KeepsAuthoredAndResolvedPaths)
{
    const SdfAssetPath authored("textures/wood.png");
    const SdfAssetPath resolved("textures/wood.png", "/assets/textures/wood.png");
    EXPECT_EQ(authored.GetAssetPath(), "textures/wood.png");
    EXPECT_EQ(authored.GetResolvedPath(), "");
    EXPECT_EQ(resolved.GetResolvedPath(), "/assets/textures/wood.png");
    EXPECT_NE(authored, resolved); // equality includes the resolved path
    // The authored parts are equal, so the resolved part decides, and an empty string sorts before
    // "/assets/textures/wood.png".
    EXPECT_LT(authored, resolved);
    EXPECT_EQ(authored, SdfAssetPath("textures/wood.png"));
    EXPECT_EQ(authored.GetHash(), SdfAssetPath("textures/wood.png").GetHash());
    EXPECT_TRUE(SdfAssetPath().GetAssetPath().empty());
}

TEST(SdfAssetPathTest, ControlCharactersGiveTheEmptyPathAndAnError)
{
    TfErrorMark mark;
    // The hex escape ends at the dot, which is not a hex digit, so the text holds one control
    // character followed by ".png".
    const SdfAssetPath bad(std::string("tex\x01.png"));
    // The whole path is rejected; it is not kept with the character removed.
    EXPECT_EQ(bad, SdfAssetPath());
    EXPECT_FALSE(mark.IsClean());
    mark.Clear();
}
