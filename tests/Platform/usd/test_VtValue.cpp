// Conformance of VtArray's shared storage and of VtValue's typed access,
// casts, type names and hashing.

#include "pxr/base/gf/matrix4d.h"
#include "pxr/base/gf/matrix4f.h"
#include "pxr/base/gf/vec3d.h"
#include "pxr/base/gf/vec3f.h"
#include "pxr/base/tf/diagnostic.h"
#include "pxr/base/tf/errorMark.h"
#include "pxr/base/tf/token.h"
#include "pxr/base/vt/array.h"
#include "pxr/base/vt/dictionary.h"
#include "pxr/base/vt/types.h"
#include "pxr/base/vt/value.h"
#include "pxr/usd/sdf/assetPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

// Checks the copy-on-write arrays, the type-erased value and the string-keyed dictionary against
// fixed, hand-worked expectations. The array cases compare raw `cdata()` addresses to tell sharing
// from copying, and the value cases rely on the same sharing when an array is put in a `VtValue`.
// Cast cases use the empty value as the mark of failure, which also lets success and failure sit
// in one table. Each case builds its own data, so none depends on another having run.
PXR_NAMESPACE_USING_DIRECTIVE

namespace {

TEST(VtArray, CopiesShareOneBufferUntilWritten)
{
    VtVec3fArray original(4, GfVec3f(1, 2, 3));
    const VtVec3fArray copy = original;
    // `cdata()` is the read-only access, so taking the address does not itself detach the array. A
    // mutable `data()` on the shared `original` would copy the buffer and spoil the comparison
    // below.
    const GfVec3f* borrowed = copy.cdata();
    EXPECT_EQ(original.cdata(), borrowed);
    EXPECT_TRUE(copy.IsIdentical(original));

    // Writing through the original detaches it; the copy and the borrowed
    // pointer keep the old contents.
    original[0] = GfVec3f(9, 9, 9);
    EXPECT_NE(original.cdata(), borrowed);
    EXPECT_EQ(copy.cdata(), borrowed);
    EXPECT_EQ(borrowed[0], GfVec3f(1, 2, 3));
    EXPECT_EQ(original[0], GfVec3f(9, 9, 9));
    EXPECT_FALSE(copy.IsIdentical(original));
}

TEST(VtArray, BorrowedPointerOutlivesTheArrayItCameFrom)
{
    VtIntArray kept;
    const int* borrowed = nullptr;
    {
        VtIntArray source = {1, 2, 3};
        // This second reference is what keeps the buffer alive when `source` goes out of scope.
        // The raw pointer owns nothing, so without `kept` the read of `borrowed[2]` would be a use
        // after free.
        kept = source;
        borrowed = source.cdata();
    }
    EXPECT_EQ(kept.cdata(), borrowed);
    EXPECT_EQ(borrowed[2], 3);
}

TEST(VtArray, UnsharedWritesDoNotReallocate)
{
    VtFloatArray a(3, 1.0f);
    // A raw pointer does not count as a sharer, so `a` stays the sole owner and both mutable
    // accesses below can write in place.
    const float* before = a.cdata();
    a[1] = 5.0f;
    a.data()[2] = 6.0f;
    EXPECT_EQ(a.cdata(), before);
    EXPECT_EQ(a, VtFloatArray({1.0f, 5.0f, 6.0f}));
}

TEST(VtArray, ResizePushBackEraseAndEquality)
{
    VtIntArray a;
    EXPECT_TRUE(a.empty());
    for (int i = 0; i < 20; ++i) {
        a.push_back(i);
    }
    // Sharing the 20 elements here means each later change to `a` has to leave this buffer alone;
    // the checks on `snapshot` after the resize and after the clear depend on it.
    const VtIntArray snapshot = a;
    a.resize(25, 7);
    EXPECT_EQ(a.size(), 25u);
    // Growing from 20 to 25 fills only the new indices 20 to 24 with 7, so index 24 is the last
    // filled one.
    EXPECT_EQ(a[24], 7);
    EXPECT_EQ(snapshot.size(), 20u);
    a.resize(3);
    EXPECT_EQ(a, VtIntArray({0, 1, 2}));
    a.erase(a.begin());
    EXPECT_EQ(a, VtIntArray({1, 2}));
    EXPECT_NE(a, snapshot);
    a.clear();
    EXPECT_EQ(a.size(), 0u);
    EXPECT_EQ(snapshot[19], 19);

    VtStringArray strings = {"a", "bc"};
    VtStringArray stringsCopy = strings;
    stringsCopy.push_back("d");
    EXPECT_EQ(strings.size(), 2u);
    EXPECT_EQ(stringsCopy[2], "d");
}

TEST(VtArray, NoElementsFromACountOrARangeGiveAnEmptyArray)
{
    const std::vector<int> none;
    const VtMatrix4dArray fromCount(0);
    const VtIntArray fromValue(0, 5);
    VtIntArray fromRange(none.begin(), none.end());
    EXPECT_TRUE(fromCount.empty());
    EXPECT_EQ(fromValue, VtIntArray());
    EXPECT_EQ(fromRange.size(), 0u);
    // Growing the array afterwards shows that one built from an empty range is an ordinary, usable
    // array.
    fromRange.push_back(4);
    EXPECT_EQ(fromRange, VtIntArray({4}));
}

TEST(VtArray, CopiesOnSeveralThreadsKeepTheSharedBufferIntact)
{
    // Being const, `shared[0]` picks the read-only operator in the threads; the mutable one could
    // try to detach an array that other threads are reading.
    const VtIntArray shared(1000, 3);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // `t` is captured by value because the loop changes it while threads run; `shared` can be
        // a reference because the joins below come before it is destroyed.
        threads.emplace_back([&shared, t] {
            for (int i = 0; i < 200; ++i) {
                VtIntArray local = shared;
                // The copy shares the buffer until this write detaches it, so the 4 threads make
                // 800 such copies while contending for one reference count.
                local[0] = t;
                // A failed ASSERT returns from the lambda only, ending this thread's loop but not
                // the test.
                ASSERT_EQ(shared[0], 3);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(shared[0], 3);
}

TEST(VtValue, HoldsGetsAndCompares)
{
    const VtValue empty;
    EXPECT_TRUE(empty.IsEmpty());
    const VtValue v(GfVec3f(1, 2, 3));
    EXPECT_TRUE(v.IsHolding<GfVec3f>());
    EXPECT_FALSE(v.IsHolding<GfVec3d>());
    EXPECT_EQ(v.Get<GfVec3f>(), GfVec3f(1, 2, 3));
    EXPECT_EQ(v.UncheckedGet<GfVec3f>(), GfVec3f(1, 2, 3));
    // The held type is not `int`, so the fallback comes back; no conversion is tried.
    EXPECT_EQ(v.GetWithDefault<int>(7), 7);
    EXPECT_EQ(v, VtValue(GfVec3f(1, 2, 3)));
    // Equal components are not enough: values of different held types compare unequal.
    EXPECT_NE(v, VtValue(GfVec3d(1, 2, 3)));
    EXPECT_TRUE(v == GfVec3f(1, 2, 3));
    EXPECT_EQ(VtValue(), VtValue());
    // A string literal is stored as `std::string`, not as a character pointer.
    EXPECT_TRUE(VtValue("text").IsHolding<std::string>());
}

TEST(VtValue, GetOfTheWrongTypePostsOneCodingError)
{
    const VtValue v(1.5f);
    // The mark must exist before the failing `Get`, since it sees only errors posted after it was
    // set.
    TfErrorMark mark;
    // A mismatch yields the requested type's default, so 1.5f gives 0 and not a truncated 1.
    EXPECT_EQ(v.Get<int>(), 0);
    size_t errors = 0;
    for (auto it = mark.GetBegin(); it != mark.GetEnd(); ++it) {
        ++errors;
    }
    EXPECT_EQ(errors, 1u);
    // Clearing drops the expected error, so the `IsClean` check below can only be answering for
    // the empty value's `Get`.
    mark.Clear();

    const VtValue empty;
    EXPECT_EQ(empty.Get<std::string>(), std::string());
    EXPECT_FALSE(mark.IsClean());
    mark.Clear();
}

TEST(VtValue, ArraysShareTheirBufferWithTheValue)
{
    const VtVec3fArray points(5, GfVec3f(1));
    const VtValue v(points);
    EXPECT_TRUE(v.IsArrayValued());
    EXPECT_EQ(v.GetArraySize(), 5u);
    EXPECT_EQ(v.UncheckedGet<VtVec3fArray>().cdata(), points.cdata());
    EXPECT_FALSE(VtValue(1).IsArrayValued());
    EXPECT_EQ(VtValue(1).GetArraySize(), 0u);
}

TEST(VtValue, TypeNamesAreUsdNames)
{
    struct Row {
        const char* name;
        VtValue value;
        const char* typeName;
    };
    const Row rows[] = {
        {"float", VtValue(1.0f), "float"},
        {"unsigned", VtValue(1u), "unsigned int"},
        {"string", VtValue(std::string("s")), "string"},
        {"token", VtValue(TfToken("t")), "TfToken"},
        {"vec3f", VtValue(GfVec3f()), "GfVec3f"},
        {"vec3f array", VtValue(VtVec3fArray()), "VtArray<GfVec3f>"},
        {"int array", VtValue(VtIntArray()), "VtArray<int>"},
        {"string array", VtValue(VtStringArray()), "VtArray<string>"},
        {"matrix array", VtValue(VtMatrix4dArray()), "VtArray<GfMatrix4d>"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.value.GetTypeName(), row.typeName) << row.name;
    }
}

TEST(VtValue, NumericCastsAreRangeChecked)
{
    struct Row {
        const char* name;
        VtValue from;
        // The target is a runtime type so that one table can cover several; `typeid` objects live
        // for the whole program, so the pointers stay valid.
        const std::type_info* to;
        VtValue expected; // empty: the cast fails
    };
    const Row rows[] = {
        {"int to unsigned", VtValue(5), &typeid(unsigned), VtValue(5u)},
        {"negative int to unsigned", VtValue(-1), &typeid(unsigned), VtValue()},
        {"int 1 to bool", VtValue(1), &typeid(bool), VtValue(true)},
        {"int 2 to bool", VtValue(2), &typeid(bool), VtValue()},
        {"bool to int", VtValue(true), &typeid(int), VtValue(1)},
        {"double to float", VtValue(0.5), &typeid(float), VtValue(0.5f)},
        {"double truncates to int", VtValue(2.75), &typeid(int), VtValue(2)},
        {"negative double truncates toward zero", VtValue(-2.75), &typeid(int), VtValue(-2)},
        {"too large double to int", VtValue(1e12), &typeid(int), VtValue()},
        {"NaN to int", VtValue(std::nan("")), &typeid(int), VtValue()},
        {"infinity to int", VtValue(std::numeric_limits<double>::infinity()), &typeid(int), VtValue()},
        {"unsigned out of int range", VtValue(4000000000u), &typeid(int), VtValue()},
        {"float to double", VtValue(1.5f), &typeid(double), VtValue(1.5)},
        {"int to double", VtValue(3), &typeid(double), VtValue(3.0)},
        {"string to int has no cast", VtValue(std::string("12")), &typeid(int), VtValue()},
    };
    for (const Row& row : rows) {
        // Comparison includes the held type, so "int 1 to bool" passes only with a `bool`, not
        // with a leftover int 1. For failed casts both sides are empty: 4000000000 exceeds the int
        // maximum of 2147483647, for instance.
        EXPECT_EQ(VtValue::CastToTypeid(row.from, *row.to), row.expected) << row.name;
    }
    EXPECT_TRUE(VtValue(1).CanCast<float>());
    EXPECT_FALSE(VtValue(1).CanCast<GfVec3f>());
}

TEST(VtValue, TokensAndStringsCastToEachOther)
{
    EXPECT_EQ(VtValue::Cast<std::string>(VtValue(TfToken("abc"))), VtValue(std::string("abc")));
    EXPECT_EQ(VtValue::Cast<TfToken>(VtValue(std::string("abc"))), VtValue(TfToken("abc")));

    VtValue v(3);
    // Unlike the static form above, the member `Cast` converts the value in place.
    v.Cast<double>();
    EXPECT_TRUE(v.IsHolding<double>());
    EXPECT_EQ(VtValue(7).Cast<unsigned>().GetWithDefault<unsigned>(0), 7u);
    // -7 does not fit an unsigned, so the cast leaves the value empty and the default 8 is
    // returned.
    EXPECT_EQ(VtValue(-7).Cast<unsigned>().GetWithDefault<unsigned>(8), 8u);
}

TEST(VtValue, ArraysCastBetweenPrecisionsButMatricesDoNot)
{
    const VtValue doubles(VtDoubleArray{0.5, 1e300});
    const VtValue floats = VtValue::Cast<VtFloatArray>(doubles);
    ASSERT_TRUE(floats.IsHolding<VtFloatArray>());
    EXPECT_EQ(floats.UncheckedGet<VtFloatArray>()[0], 0.5f);
    // Array elements are converted without the range check scalars get in the integer casts: 1e300
    // is beyond the float maximum of about 3.4e38 and becomes infinity instead of failing the
    // cast.
    EXPECT_TRUE(std::isinf(floats.UncheckedGet<VtFloatArray>()[1]));
    EXPECT_EQ(VtValue::Cast<VtVec3fArray>(VtValue(VtVec3dArray{GfVec3d(1, 2, 3)})),
              VtValue(VtVec3fArray{GfVec3f(1, 2, 3)}));
    EXPECT_TRUE(VtValue(VtVec3fArray(2)).CanCast<VtVec3dArray>());
    EXPECT_TRUE(VtValue(VtVec3fArray(2)).CanCast<VtVec3hArray>());

    EXPECT_FALSE(VtValue(VtIntArray(2)).CanCast<VtFloatArray>());
    EXPECT_FALSE(VtValue(GfMatrix4d(1.0)).CanCast<GfMatrix4f>());
    EXPECT_FALSE(VtValue(VtMatrix4dArray(1)).CanCast<VtMatrix4fArray>());
    EXPECT_FALSE(VtValue(1.0f).CanCast<VtFloatArray>());
}

TEST(VtValue, TextCastsToAnAssetPathButNotBack)
{
    const VtValue asset = VtValue::Cast<SdfAssetPath>(VtValue(std::string("textures/wood.png")));
    // An ASSERT, because the unchecked read that follows requires this type to be held.
    ASSERT_TRUE(asset.IsHolding<SdfAssetPath>());
    EXPECT_EQ(asset.UncheckedGet<SdfAssetPath>().GetAssetPath(), "textures/wood.png");
    EXPECT_FALSE(asset.CanCast<std::string>());
    // Token to string and string to asset path both exist, but casts are not chained through an
    // intermediate type.
    EXPECT_FALSE(VtValue(TfToken("a.png")).CanCast<SdfAssetPath>());
}

TEST(VtValue, HashFollowsTheContents)
{
    const VtValue a(VtIntArray({1, 2, 3}));
    // Built separately from `a`, so the equal hashes must come from the elements and not from a
    // shared buffer address.
    const VtValue b(VtIntArray({1, 2, 3}));
    const VtValue c(VtIntArray({1, 2, 4}));
    EXPECT_EQ(a.GetHash(), b.GetHash());
    EXPECT_NE(a.GetHash(), c.GetHash());
    EXPECT_EQ(VtValue(TfToken("x")).GetHash(), VtValue(TfToken("x")).GetHash());
}

TEST(VtValue, SwapAndRemoveDoNotDisturbCopies)
{
    VtValue v(VtIntArray({1, 2}));
    const VtValue copy = v;
    VtIntArray out;
    // `out` starts empty, so the exchange leaves `v` holding an empty `VtIntArray`. It still holds
    // that type, which is why the unchecked read of `v` below is valid; `Remove` further down
    // leaves no value at all.
    v.Swap(out);
    EXPECT_EQ(out, VtIntArray({1, 2}));
    EXPECT_EQ(copy.UncheckedGet<VtIntArray>(), VtIntArray({1, 2}));
    EXPECT_TRUE(v.UncheckedGet<VtIntArray>().empty());

    VtValue w(std::string("x"));
    EXPECT_EQ(w.Remove<std::string>(), "x");
    EXPECT_TRUE(w.IsEmpty());
}

TEST(VtDictionary, HoldsValuesAndNestedPaths)
{
    VtDictionary d;
    d["count"] = VtValue(3);
    // The colon separates nested keys: this creates a dictionary under "outer" that holds "inner".
    d.SetValueAtPath("outer:inner", VtValue(2.5));
    EXPECT_TRUE(VtDictionaryIsHolding<int>(d, "count"));
    EXPECT_EQ(VtDictionaryGet<int>(d, "count"), 3);
    // The lookup returns a pointer, null when the path is absent, so it is asserted before the
    // dereference.
    ASSERT_NE(d.GetValueAtPath("outer:inner"), nullptr);
    EXPECT_EQ(*d.GetValueAtPath("outer:inner"), VtValue(2.5));
    EXPECT_EQ(d.GetValueAtPath("outer:missing"), nullptr);
    EXPECT_EQ(VtValue(d).GetTypeName(), "VtDictionary");
}

TEST(VtDictionary, GetWithADefaultTakesOnlyAValueOfTheType)
{
    VtDictionary d;
    d["count"] = VtValue(3);
    d["name"] = VtValue(std::string("x"));
    EXPECT_EQ(VtDictionaryGet<int>(d, "count", VtDefault = 7), 3);
    EXPECT_EQ(VtDictionaryGet<int>(d, "missing", VtDefault = 7), 7);
    // The key exists but holds a string, and a wrong type falls back to the default just as a
    // missing key does.
    EXPECT_EQ(VtDictionaryGet<int>(d, "name", VtDefault = 7), 7);
    EXPECT_EQ(VtDictionaryGet<std::string>(d, "missing", VtDefault = std::string("fallback")), "fallback");
}

// GoogleTest runs suites whose names end in `DeathTest` before the others, which keeps the child
// process clear of threads started by other cases.
TEST(VtDictionaryDeathTest, GettingAMissingKeyIsFatal)
{
    VtDictionary d;
    d["count"] = VtValue(3);
    // The statement runs in a child process, and the text is a pattern matched against what that
    // process writes to standard error.
    EXPECT_DEATH(VtDictionaryGet<int>(d, "missing"), "key 'missing', which is not in the dictionary");
}

} // namespace
