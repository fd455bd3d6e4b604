// Conformance of HdVtBufferSource: the tuple type and element count it
// reports for a value, the conversions it makes, and resolving.

#include "pxr/base/gf/matrix4d.h"
#include "pxr/base/gf/vec3d.h"
#include "pxr/base/gf/vec3f.h"
#include "pxr/base/tf/errorMark.h"
#include "pxr/base/tf/token.h"
#include "pxr/base/vt/array.h"
#include "pxr/base/vt/types.h"
#include "pxr/base/vt/value.h"
#include "pxr/imaging/hd/vtBufferSource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// Builds buffer sources from VtValues and checks what an upload would read from them: tuple type,
// element count, data pointer, buffer spec and hash. The first tests look only at the state after
// construction, where conversion has already happened, and the last two change a source through
// Truncate and Resolve. The calls that change a source return false or post an error when they
// have nothing valid to do, and leave it as it was.
PXR_NAMESPACE_USING_DIRECTIVE

namespace {

const TfToken kName("points");

TEST(HdVtBufferSource, TupleTypeAndElementsOfValues)
{
    // An element is a run of arraySize values: six floats in runs of two give the tuple
    // {HdTypeFloat, 2} and 6 / 2 = 3 elements. The empty array reports a tuple count of 1 even
    // though 3 was asked for, has zero elements and still counts as valid.
    const struct {
        const char *what;
        VtValue value;
        int arraySize;
        HdTupleType tupleType;
        size_t numElements;
    } cases[] = {
        {"vector array", VtValue(VtVec3fArray(4)), 1, {HdTypeFloatVec3, 1}, 4},
        {"runs of two", VtValue(VtFloatArray(6)), 2, {HdTypeFloat, 2}, 3},
        {"single value", VtValue(GfVec3f(1, 2, 3)), 1, {HdTypeFloatVec3, 1}, 1},
        {"empty array", VtValue(VtFloatArray()), 3, {HdTypeFloat, 1}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const HdVtBufferSource source(kName, c.value, c.arraySize);
        EXPECT_EQ(source.GetTupleType(), c.tupleType);
        EXPECT_EQ(source.GetNumElements(), c.numElements);
        EXPECT_TRUE(source.IsValid());
    }
    // A string has no Hydra type. The source can still be constructed, so callers must ask IsValid
    // before using it.
    EXPECT_FALSE(HdVtBufferSource(kName, VtValue(std::string("text"))).IsValid());
}

TEST(HdVtBufferSource, DataIsTheArraysOwnOrItsConversion)
{
    const VtVec3fArray floats(2, GfVec3f(1, 2, 3));
    const HdVtBufferSource inPlace(kName, VtValue(floats));
    // VtArray shares its storage between copies until one of them is written to, so the pointers
    // are equal as long as the source makes no conversion. cdata is the read access that doesn't
    // detach the array.
    EXPECT_EQ(inPlace.GetData(), floats.cdata());

    const VtVec3dArray doubles(2, GfVec3d(0.5, 1.5, 2.5));
    const HdVtBufferSource keptDouble(kName, VtValue(doubles));
    EXPECT_EQ(keptDouble.GetTupleType(), (HdTupleType{HdTypeDoubleVec3, 1}));
    // The last argument disallows doubles, so the values are converted to floats. The components
    // 0.5, 1.5 and 2.5 are exact in both types, which allows an exact comparison.
    const HdVtBufferSource narrowed(kName, VtValue(doubles), 1, false);
    // Has to hold before the cast below, which reads the data as GfVec3f. Reading index 1 there
    // also checks the spacing of the converted elements.
    ASSERT_EQ(narrowed.GetTupleType(), (HdTupleType{HdTypeFloatVec3, 1}));
    EXPECT_EQ(static_cast<const GfVec3f *>(narrowed.GetData())[1], GfVec3f(0.5f, 1.5f, 2.5f));

    // Bools keep their type but are stored 32 bits wide.
    const HdVtBufferSource flag(kName, VtValue(true));
    EXPECT_EQ(flag.GetTupleType(), (HdTupleType{HdTypeBool, 1}));
    int stored = 0;
    // Copies four bytes, which is within bounds only because the bool was widened to 32 bits.
    std::memcpy(&stored, flag.GetData(), sizeof(stored));
    EXPECT_EQ(stored, 1);
}

// The expected type is asked from GetDefaultMatrixType and not written as float or double, so the
// test holds for either setting.
TEST(HdVtBufferSource, MatricesTakeTheDefaultMatrixType)
{
    const GfMatrix4d m(2.0);
    const HdVtBufferSource source(kName, m);
    EXPECT_EQ(source.GetTupleType().type, HdVtBufferSource::GetDefaultMatrixType());
    EXPECT_EQ(HdVtBufferSource(kName, VtMatrix4dArray(3, m)).GetNumElements(), 3u);
}

TEST(HdVtBufferSource, TruncateOnlyShrinks)
{
    HdVtBufferSource source(kName, VtValue(VtVec3fArray(4)));
    source.Truncate(2);
    EXPECT_EQ(source.GetNumElements(), 2u);
    TfErrorMark mark;
    // The limit is the current count of 2, not the 4 elements the source was built with. Asking
    // for 3 posts an error and changes nothing.
    source.Truncate(3);
    EXPECT_FALSE(mark.IsClean());
    mark.Clear();
    EXPECT_EQ(source.GetNumElements(), 2u);
}

TEST(HdVtBufferSource, ResolvesOnceWithOneSpecAndAContentHash)
{
    HdVtBufferSource source(kName, VtValue(VtFloatArray(3, 1.0f)));
    EXPECT_FALSE(source.IsResolved());
    EXPECT_TRUE(source.Resolve());
    EXPECT_TRUE(source.IsResolved());
    // The second call returns false because the source is already resolved, not because resolving
    // failed.
    EXPECT_FALSE(source.Resolve());

    HdBufferSpecVector specs;
    source.GetBufferSpecs(&specs);
    ASSERT_EQ(specs.size(), 1u);
    EXPECT_EQ(specs[0].name, kName);
    EXPECT_EQ(specs[0].tupleType, (HdTupleType{HdTypeFloat, 1}));

    // These two are never resolved, so the equal hash shows that it depends on the contents and
    // not on the resolve state or on the address of the storage.
    const HdVtBufferSource same(kName, VtValue(VtFloatArray(3, 1.0f)));
    const HdVtBufferSource other(kName, VtValue(VtFloatArray(3, 2.0f)));
    EXPECT_EQ(source.ComputeHash(), same.ComputeHash());
    EXPECT_NE(source.ComputeHash(), other.ComputeHash());
}

} // namespace
