/*
 * Checks named views over arrays they do not own, and the lists that own such views. A view caches
 * its hash until it is refilled, updated or reset, and a list combines its views' hashes in order.
 * Equality relies on those hashes, so the tests also cover when a hash is computed and when it is
 * out of date.
 */
#include "Scene/SceneHashVector.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

const float kW[2] = {1.0f, 2.0f};
const int kIndices[3] = {0, 1, 2};

// Prints the actual word in hexadecimal on failure so that it can be compared directly with the
// literals.
void ExpectHash(SceneHashValue h, uint64_t h1, uint64_t h2)
{
    EXPECT_EQ(h.h1, h1) << std::hex << h.h1;
    EXPECT_EQ(h.h2, h2) << std::hex << h.h2;
}

} // namespace

// The same name and data with a last argument of 5 in place of 0 must give other words. A name
// without data still has a hash, and a list holding one view does not simply return that view's
// own hash.
TEST(SceneHashVector, ReferenceHashes)
{
    SceneHashVector<float> w("w");
    w.Refill(0, kW, 2, 0);
    ExpectHash(w.hash(), 0xC99A96A8F3C317C7ULL, 0xDD69B02104B8BFD9ULL);

    SceneHashVector<float> seeded("w");
    seeded.Refill(0, kW, 2, 5);
    ExpectHash(seeded.hash(), 0xEC09F843F273D334ULL, 0x21DBC640B1712D86ULL);

    SceneHashVector<float> nameOnly("w");
    ExpectHash(nameOnly.hash(), 0xEFBF81064C0C13A6ULL, 0x6DD9F71958B65E10ULL);

    SceneHashVector<int> unnamed("");
    unnamed.Refill(0, kIndices, 3, 0);
    ExpectHash(unnamed.hash(), 0xEF7412DFE7DAE7B0ULL, 0xBCB1328B9BA49392ULL);

    SceneHashVectors one;
    one.AddFloatData("w", kW, 2, 0, 0);
    ExpectHash(one.hash(), 0xAA00D12291A85393ULL, 0x2EE1B61C05B22048ULL);

    SceneHashVectors two;
    two.AddFloatData("w", kW, 2, 0, 0);
    two.AddFloatData("w", kW, 2, 5, 0);
    ExpectHash(two.hash(), 0x2F423F023A405B9BULL, 0xB0ACEC8B599A3BABULL);
}

TEST(SceneHashVector, EmptyNameHashesByInterpolationAlone)
{
    SceneHashVector<QuorelVec::Vec3<float>> none("");
    EXPECT_TRUE(none.hash().IsZero());
    SceneHashVectors list;
    // The list takes ownership of the new view and deletes it.
    list.Add(new SceneHashVector<float>(""));
    EXPECT_TRUE(list.hash().IsZero());

    SceneHashVector<QuorelVec::Vec3<float>> vertex("");
    // With no name and no data the interpolation number fills both words, so 3 gives (3, 3), while
    // the default above gives zero.
    vertex.Refill(3, nullptr, 0, 0);
    ExpectHash(vertex.hash(), 3, 3);
}

TEST(SceneHashVector, CachedHashIgnoresANewSeedUntilRefilledOrUpdated)
{
    SceneHashVector<float> w("w");
    w.Refill(0, kW, 2, 0);
    const SceneHashValue byData = w.hash();
    // The hash is already cached, so passing 5 here has no effect.
    EXPECT_EQ(w.hash(5), byData);

    float changed[2] = {1.0f, 3.0f};
    SceneHashVector<float> other("w");
    other.Refill(0, changed, 2, 0);
    const SceneHashValue before = other.hash();
    // Writes to the array behind the view's back. The cached hash stays until Update drops it; the
    // data is then {1, 2} under the name "w", the same as the first view. The array must stay
    // alive for as long as the view may read it.
    changed[1] = 2.0f;
    EXPECT_EQ(other.hash(), before) << "nothing watches the borrowed array";
    other.Update();
    EXPECT_EQ(other.hash(), byData);

    other.Reset();
    EXPECT_TRUE(other.hash(0) != byData);
    EXPECT_EQ(other.size(), 0u);
}

TEST(SceneHashVector, Equality)
{
    // Both arrays hold sixteen zero bytes under the same name, so the element type is what has to
    // tell the two views apart.
    const float floats[4] = {0, 0, 0, 0};
    const int ints[4] = {0, 0, 0, 0};
    SceneHashVector<float> f("a");
    f.Refill(0, floats, 4, 0);
    SceneHashVector<int> i("a");
    i.Refill(0, ints, 4, 0);
    EXPECT_FALSE(f == i);
    EXPECT_TRUE(f != i);

    SceneHashVector<float> g("a");
    g.Refill(0, floats, 4, 0);
    EXPECT_TRUE(f == g);
    SceneHashVector<float> const& constF = f;
    EXPECT_TRUE(constF == g);

    SceneHashVector<float> shorter("a");
    shorter.Refill(0, floats, 3, 0);
    EXPECT_FALSE(f == shorter);

    // Comparing through the base class must agree with the typed comparison.
    SceneBaseVector& base = f;
    EXPECT_TRUE(base == g);
}

TEST(SceneHashVectors, OwnsItsViewsAndIndexesTheFirstName)
{
    SceneHashVectors list;
    list.AddFloatData("uv", kW, 2, 0, 3);
    // A second view with the same name is kept and counted, but Find keeps returning the first.
    list.AddFloatData("uv", kW, 1, 0, 3);
    list.AddFloat3Data("colour", nullptr, 0, 0, 0);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list.Find("uv"), list[0]);
    EXPECT_EQ(list.Find("colour"), list[2]);
    EXPECT_EQ(list.Find("missing"), nullptr);

    const SceneHashValue h = list.hash();
    EXPECT_FALSE(h.IsZero());
    // Clear also empties the name lookup. Pointers obtained from Find or by index must not be used
    // after this.
    list.Clear();
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(list.hash().IsZero());
    EXPECT_EQ(list.Find("uv"), nullptr);
}

TEST(SceneHashVectors, OrderIsPartOfTheHashAndStaleListsAreNotCompared)
{
    const float other[1] = {9.0f};
    SceneHashVectors ab, ba;
    ab.AddFloatData("a", kW, 2, 0, 0);
    ab.AddFloatData("b", other, 1, 0, 0);
    ba.AddFloatData("b", other, 1, 0, 0);
    ba.AddFloatData("a", kW, 2, 0, 0);
    EXPECT_FALSE(ab == ba);

    SceneHashVectors same;
    same.AddFloatData("a", kW, 2, 0, 0);
    same.AddFloatData("b", other, 1, 0, 0);
    SceneHashVectors const& constSame = same;
    // The const comparison cannot compute a missing hash and answers false. The non-const one on
    // the next line hashes the list first, after which the const form succeeds.
    EXPECT_FALSE(constSame == ab) << "not yet hashed";
    EXPECT_TRUE(same == ab);
    EXPECT_TRUE(constSame == ab);
}

TEST(SceneInstanceColors, StartsEmptyAndUnnamed)
{
    SceneInstanceColors colors;
    EXPECT_TRUE(colors.empty());
    EXPECT_TRUE(colors.colors.empty());
    EXPECT_TRUE(colors.colors.Name().empty());
    EXPECT_TRUE(colors.hash().IsZero());

    const QuorelVec::Vec3<float> rgb[2] = {{1, 0, 0}, {0, 1, 0}};
    colors.colors.Refill(0, rgb, 2, 0);
    EXPECT_EQ(colors.colors[1], rgb[1]);
    // Destroys the view through a base pointer, which needs a virtual destructor in
    // SceneBaseVector.
    std::unique_ptr<SceneBaseVector> owned(new SceneHashVector<float>("x"));
    EXPECT_TRUE(owned->empty());
}
