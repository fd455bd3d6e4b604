/*
 * Pins down the two-word hash and the object that accumulates it. Fixed reference words catch a
 * change in the algorithm, while the other tests cover order, float bits, input lengths and
 * alignment. The object tests follow its empty flag, which is separate from the stored words: a
 * hash can be zero and still count as computed.
 */
#include "Scene/SceneHash.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

struct ReferenceCase {
    const char* name;
    std::function<SceneHashValue()> compute;
    uint64_t h1, h2;
};

// Starts from a fresh object so that no earlier addition influences the row's result.
SceneHashValue AfterAdding(std::function<void(SceneHashObject&)> const& add)
{
    SceneHashObject object;
    add(object);
    return object.GetHash();
}

TEST(SceneHashValue, MatchesReferenceValues)
{
    const SceneHashValue abc(std::string("abc"));
    // The value of "abc" and its three bytes give the same words when added to an object, so
    // adding bytes amounts to hashing them first and mixing in the result. Those words differ from
    // the plain hash of "abc". Adding the number 0 still changes the hash.
    const std::vector<ReferenceCase> cases = {
        {"text abc", [&] { return abc; }, 0xB4963F3F3FAD7867ULL, 0x3BA2744126CA2D52ULL},
        {"object plus value of abc", [&] { return AfterAdding([&](SceneHashObject& o) { o.AddHash(abc); }); },
         0xDD572942EBF12A0CULL, 0x1A825350DCB984C5ULL},
        {"object plus bytes of abc", [] { return AfterAdding([](SceneHashObject& o) { o.AddHash("abc", 3); }); },
         0xDD572942EBF12A0CULL, 0x1A825350DCB984C5ULL},
        {"object plus number 0", [] { return AfterAdding([](SceneHashObject& o) { o.AddHash(0ULL); }); },
         0x28DF63B7CC57C3CBULL, 0xF2557DFCC4E8FE52ULL},
        {"object plus number 1", [] { return AfterAdding([](SceneHashObject& o) { o.AddHash(1ULL); }); },
         0x004403B7FB05C44AULL, 0x3D8ACDB4D36D9C06ULL},
        {"object plus abc then 1",
         [&] {
             return AfterAdding([&](SceneHashObject& o) {
                 o.AddHash(abc);
                 o.AddHash(1ULL);
             });
         },
         0x81CF288F334D3424ULL, 0xAF342D4E00771B8CULL},
        {"vector 0 0 0 0", [] { return SceneHashValue(QuorelVec::Vec4<float>(0, 0, 0, 0)); }, 0x4BBD1BF27DA918D6ULL,
         0xB465A9ECCD791CB6ULL},
        {"vector 1 2 3 4", [] { return SceneHashValue(QuorelVec::Vec4<float>(1, 2, 3, 4)); }, 0x9397C99AAB488C0BULL,
         0xAED718C1DF219890ULL},
    };
    for (auto const& c : cases) {
        const SceneHashValue v = c.compute();
        EXPECT_EQ(v.h1, c.h1) << c.name;
        EXPECT_EQ(v.h2, c.h2) << c.name;
    }
}

TEST(SceneHashValue, EmptyTextIsNoValue)
{
    EXPECT_TRUE(SceneHashValue(std::string()).IsZero());
}

// A second call to Hash continues from the words left by the first, so a then b must differ from b
// then a.
TEST(SceneHashValue, SuccessiveHashesChainInOrder)
{
    SceneHashValue ab, ba;
    ab.Hash("a", 1);
    ab.Hash("b", 1);
    ba.Hash("b", 1);
    ba.Hash("a", 1);
    EXPECT_NE(ab, ba);
}

TEST(SceneHashValue, FloatBitPatternsCount)
{
    const float nanA = std::numeric_limits<float>::quiet_NaN();
    uint32_t bits;
    std::memcpy(&bits, &nanA, 4);
    // Flipping the lowest mantissa bit gives another NaN with a different payload. The bits travel
    // through memcpy because reading a float through an integer pointer would break the aliasing
    // rules.
    bits ^= 1;
    float nanB;
    std::memcpy(&nanB, &bits, 4);

    EXPECT_NE(SceneHashValue(QuorelVec::Vec4<float>(0.0f, 0, 0, 0)), SceneHashValue(QuorelVec::Vec4<float>(-0.0f, 0, 0, 0)));
    EXPECT_NE(SceneHashValue(QuorelVec::Vec4<float>(nanA, 0, 0, 0)), SceneHashValue(QuorelVec::Vec4<float>(nanB, 0, 0, 0)));
}

// Every tail length and a few block counts: the final step must never leave
// the two words equal, and each length must hash differently from its
// neighbours.
TEST(SceneHashValue, EveryLengthGivesDistinctWords)
{
    std::vector<unsigned char> bytes(80);
    // The factor 37 is odd, so these 80 bytes all differ even after wrapping at 256; for example,
    // i = 7 gives 270, stored as 14.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 37 + 11);
    // Begins as the zero value, so the hash for length 1 must also be different from zero.
    SceneHashValue previous;
    for (size_t length = 1; length <= bytes.size(); ++length) {
        SceneHashValue v;
        v.Hash(bytes.data(), length);
        EXPECT_NE(v.h1, v.h2) << length;
        EXPECT_NE(v, previous) << length;
        previous = v;
    }
}

TEST(SceneHashValue, ReadsUnalignedBytesInPlace)
{
    std::vector<unsigned char> buffer(64 + 1);
    for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<unsigned char>(i);
    // Holds the same bytes, 1 to 64, at the start of its own storage. The other call reads them
    // one byte past the start of an allocation, and the address must not affect the result.
    std::vector<unsigned char> aligned(buffer.begin() + 1, buffer.end());
    SceneHashValue fromOffset, fromCopy;
    fromOffset.Hash(buffer.data() + 1, 64);
    fromCopy.Hash(aligned.data(), 64);
    EXPECT_EQ(fromOffset, fromCopy);
}

TEST(SceneHashObject, FreshObjectIsStaleZero)
{
    SceneHashObject object;
    EXPECT_TRUE(object.HashEmpty());
    // The const form is called first because the later non-const call clears the empty flag and
    // would hide whether this one had touched it.
    EXPECT_TRUE(static_cast<SceneHashObject const&>(object).GetHash().IsZero());
    EXPECT_TRUE(object.HashEmpty()) << "the const form never touches the flag";
    EXPECT_TRUE(object.GetHash().IsZero());
    EXPECT_FALSE(object.HashEmpty());
}

TEST(SceneHashObject, NullAndEmptyAdditions)
{
    SceneHashObject object;
    object.AddHash(nullptr, 12);
    EXPECT_TRUE(object.HashEmpty()) << "a null pointer changes nothing";

    object.AddHash("x", 0);
    EXPECT_FALSE(object.HashEmpty()) << "a zero length only clears the flag";
    // Reads through the const form, which shows the stored words without altering the flag.
    EXPECT_TRUE(static_cast<SceneHashObject const&>(object).GetHash().IsZero());

    SceneHashObject other;
    other.AddHash(SceneHashValue(std::string()));
    EXPECT_FALSE(other.HashEmpty()) << "adding the zero value clears the flag";
    EXPECT_TRUE(static_cast<SceneHashObject const&>(other).GetHash().IsZero());
}

TEST(SceneHashObject, MixedHashesNeverHaveEqualWordsButIdentityHashesDo)
{
    // The object is not reset between rounds, so each number is mixed into the chain of those
    // before it.
    SceneHashObject object;
    for (unsigned long long n = 0; n < 1000; ++n) {
        object.AddHash(n);
        const SceneHashValue v = object.GetHash();
        ASSERT_NE(v.h1, v.h2) << n;
    }
    // Setting a plain number stores it in both words. Equal words therefore mark an identity hash,
    // which the bucket choice for registries handles differently from a mixed one.
    object.SetHash(42ULL);
    EXPECT_EQ(object.GetHash(), SceneHashValue(42, 42));
    object.SetHash(SceneHashValue(1, 2));
    EXPECT_EQ(object.GetHash(), SceneHashValue(1, 2));
    object.ClearHash();
    EXPECT_TRUE(object.HashEmpty());
    EXPECT_TRUE(object.GetHash().IsZero());
}

TEST(SceneHashObject, EqualityComparesStoredWordsOnly)
{
    SceneHashObject a, b;
    EXPECT_FALSE(a.IsEqual(static_cast<SceneHashObject const*>(nullptr)));
    a.AddHash(7ULL);
    b.SetHash(a.GetHash());
    EXPECT_TRUE(a.IsEqual(&b));
    b.ClearHash();
    a.SetHash(0ULL);
    a.ClearHash();
    EXPECT_TRUE(a.IsEqual(&b)) << "flags do not take part";

    // The arrays differ in their fourth byte. Unequal lengths also fail although the first three
    // bytes match, and two null ranges of length 0 count as equal.
    const char x[] = "abcd", y[] = "abce";
    EXPECT_TRUE(SceneHashObject::IsEqual(x, 4, x, 4));
    EXPECT_FALSE(SceneHashObject::IsEqual(x, 4, y, 4));
    EXPECT_FALSE(SceneHashObject::IsEqual(x, 3, x, 4));
    EXPECT_TRUE(SceneHashObject::IsEqual(nullptr, 0, nullptr, 0));
}

} // namespace
