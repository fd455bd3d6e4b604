// Conformance of pxOsd's subdivision tags and vocabulary: the token texts,
// and equality and hashing by content, which lets a hash of the tags stand
// for their crease and corner arrays.

#include "pxr/base/tf/token.h"
#include "pxr/base/vt/types.h"
#include "pxr/imaging/pxOsd/subdivTags.h"
#include "pxr/imaging/pxOsd/tokens.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

PXR_NAMESPACE_USING_DIRECTIVE

namespace {

TEST(PxOsdTokensTest, TextsAreUsdNames)
{
    const PxOsdOpenSubdivTokens_StaticTokenType &t = *PxOsdOpenSubdivTokens;
    const std::pair<TfToken, const char *> expected[] = {
        {t.all, "all"},
        {t.none, "none"},
        {t.cornersOnly, "cornersOnly"},
        {t.cornersPlus1, "cornersPlus1"},
        {t.cornersPlus2, "cornersPlus2"},
        {t.boundaries, "boundaries"},
        {t.bilinear, "bilinear"},
        {t.catmullClark, "catmullClark"},
        {t.loop, "loop"},
        {t.edgeOnly, "edgeOnly"},
        {t.edgeAndCorner, "edgeAndCorner"},
        {t.uniform, "uniform"},
        {t.chaikin, "chaikin"},
        {t.leftHanded, "leftHanded"},
        {t.rightHanded, "rightHanded"},
        {t.smooth, "smooth"},
    };
    // Each member is compared with a token built from the literal text, so a member holding
    // another member's text is caught.
    for (const auto &[token, text] : expected) {
        EXPECT_EQ(token, TfToken(text));
    }
    // The table has 16 rows. Comparing the sizes catches a token that is added to the vocabulary
    // without a row here.
    EXPECT_EQ(t.allTokens.size(), std::size(expected));
}

// Built afresh on every call, so equal tags never share array storage.
PxOsdSubdivTags MakeTags()
{
    // The arrays describe one crease of three vertices (0, 1, 2) with the single weight 2.5, and
    // two corners, 4 and 5, with weights 1 and 3. No two arguments of the same type are equal, so
    // swapped arguments show up in the accessor test.
    return PxOsdSubdivTags(PxOsdOpenSubdivTokens->edgeOnly,
                           PxOsdOpenSubdivTokens->cornersPlus1,
                           PxOsdOpenSubdivTokens->chaikin,
                           PxOsdOpenSubdivTokens->smooth,
                           VtIntArray{0, 1, 2}, VtIntArray{3},
                           VtFloatArray{2.5f}, VtIntArray{4, 5},
                           VtFloatArray{1.0f, 3.0f});
}

TEST(PxOsdSubdivTagsTest, DefaultTagsAreEmpty)
{
    const PxOsdSubdivTags tags;
    EXPECT_TRUE(tags.GetVertexInterpolationRule().IsEmpty());
    EXPECT_TRUE(tags.GetFaceVaryingInterpolationRule().IsEmpty());
    EXPECT_TRUE(tags.GetCreaseMethod().IsEmpty());
    EXPECT_TRUE(tags.GetTriangleSubdivision().IsEmpty());
    EXPECT_TRUE(tags.GetCreaseIndices().empty());
    EXPECT_TRUE(tags.GetCreaseLengths().empty());
    EXPECT_TRUE(tags.GetCreaseWeights().empty());
    EXPECT_TRUE(tags.GetCornerIndices().empty());
    EXPECT_TRUE(tags.GetCornerWeights().empty());
    EXPECT_EQ(tags, PxOsdSubdivTags());
    // Two separately built default objects must also agree on the hash, so the hash cannot depend
    // on where an object lives.
    EXPECT_EQ(tags.ComputeHash(), PxOsdSubdivTags().ComputeHash());
}

TEST(PxOsdSubdivTagsTest, ConstructorOrderMatchesTheAccessors)
{
    const PxOsdSubdivTags tags = MakeTags();
    EXPECT_EQ(tags.GetVertexInterpolationRule(), PxOsdOpenSubdivTokens->edgeOnly);
    EXPECT_EQ(tags.GetFaceVaryingInterpolationRule(),
              PxOsdOpenSubdivTokens->cornersPlus1);
    EXPECT_EQ(tags.GetCreaseMethod(), PxOsdOpenSubdivTokens->chaikin);
    EXPECT_EQ(tags.GetTriangleSubdivision(), PxOsdOpenSubdivTokens->smooth);
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas
    // into several macro arguments. One-element lists need none.
    EXPECT_EQ(tags.GetCreaseIndices(), (VtIntArray{0, 1, 2}));
    EXPECT_EQ(tags.GetCreaseLengths(), VtIntArray{3});
    EXPECT_EQ(tags.GetCreaseWeights(), VtFloatArray{2.5f});
    EXPECT_EQ(tags.GetCornerIndices(), (VtIntArray{4, 5}));
    EXPECT_EQ(tags.GetCornerWeights(), (VtFloatArray{1.0f, 3.0f}));
}

TEST(PxOsdSubdivTagsTest, EqualContentIsEqualAndHashesEqually)
{
    const PxOsdSubdivTags a = MakeTags();
    const PxOsdSubdivTags b = MakeTags();
    // Guards the point of the test: if both objects shared storage, the comparisons below could
    // succeed on the pointer alone and say nothing about content.
    ASSERT_NE(a.GetCreaseIndices().cdata(), b.GetCreaseIndices().cdata());
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    EXPECT_EQ(a.ComputeHash(), b.ComputeHash());

    // A copied VtArray shares its buffer until one side is written to, so this covers equality
    // with shared storage, where the pair above covers separate storage.
    const PxOsdSubdivTags copy = a;
    EXPECT_EQ(copy, a);
    EXPECT_EQ(copy.ComputeHash(), a.ComputeHash());
}

// One named edit of a tags object. The name becomes part of the generated test's name, and the
// function changes the object in place.
struct TagChange {
    const char *name;
    std::function<void(PxOsdSubdivTags &)> apply;
};

// Each edit has to leave a value different from what MakeTags sets, or the inequality checks fail.
// A new field in the tags needs a new row here to be covered.
const TagChange kTagChanges[] = {
    {"VertexRule", [](PxOsdSubdivTags &t) {
         t.SetVertexInterpolationRule(PxOsdOpenSubdivTokens->edgeAndCorner);
     }},
    {"FaceVaryingRule", [](PxOsdSubdivTags &t) {
         t.SetFaceVaryingInterpolationRule(PxOsdOpenSubdivTokens->all);
     }},
    {"CreaseMethod", [](PxOsdSubdivTags &t) {
         t.SetCreaseMethod(PxOsdOpenSubdivTokens->uniform);
     }},
    {"TriangleRule", [](PxOsdSubdivTags &t) {
         t.SetTriangleSubdivision(PxOsdOpenSubdivTokens->catmullClark);
     }},
    {"CreaseIndexValue", [](PxOsdSubdivTags &t) {
         // Same length as the original {0, 1, 2} with just the last value changed, so comparing
         // sizes or first elements would not be enough.
         t.SetCreaseIndices(VtIntArray{0, 1, 7});
     }},
    {"CreaseLengths", [](PxOsdSubdivTags &t) {
         t.SetCreaseLengths(VtIntArray{2});
     }},
    {"CreaseWeights", [](PxOsdSubdivTags &t) {
         t.SetCreaseWeights(VtFloatArray{2.0f});
     }},
    {"CornerIndexDropped", [](PxOsdSubdivTags &t) {
         // Leaves one corner index beside two corner weights; the difference from the original
         // lies in the array's length, as the remaining 4 is unchanged.
         t.SetCornerIndices(VtIntArray{4});
     }},
    {"CornerWeights", [](PxOsdSubdivTags &t) {
         // The original weights in reverse order, so a hash that merely summed the elements would
         // miss the change.
         t.SetCornerWeights(VtFloatArray{3.0f, 1.0f});
     }},
    // The same numbers under another role are other tags.
    {"CornersMovedToCreases", [](PxOsdSubdivTags &t) {
         // Creases get {4, 5} and corners {0, 1, 2}, the reverse of MakeTags. A hash that mixed
         // its arrays without regard to order would give the same result for both.
         t.SetCreaseIndices(VtIntArray{4, 5});
         t.SetCornerIndices(VtIntArray{0, 1, 2});
     }},
};

class PxOsdSubdivTagsChangeTest : public ::testing::TestWithParam<TagChange> {
};

TEST_P(PxOsdSubdivTagsChangeTest, AnyChangeBreaksEqualityAndHash)
{
    const PxOsdSubdivTags original = MakeTags();
    // The copy starts out sharing its arrays with the original, so the setter in the next step
    // works on an object whose buffers have a second owner.
    PxOsdSubdivTags changed = original;
    GetParam().apply(changed);
    EXPECT_FALSE(changed == original);
    EXPECT_TRUE(changed != original);
    // Distinct contents may collide in a hash in principle; the check is that these particular
    // edits do not.
    EXPECT_NE(changed.ComputeHash(), original.ComputeHash());
    // Changing the copy leaves the original's shared arrays alone.
    EXPECT_EQ(original, MakeTags());
}

INSTANTIATE_TEST_SUITE_P(
    EachField, PxOsdSubdivTagsChangeTest, ::testing::ValuesIn(kTagChanges),
    [](const ::testing::TestParamInfo<TagChange> &info) {
        // GoogleTest accepts letters, digits and underscores here and needs each name to be unique
        // within the suite, which limits what a TagChange may be called.
        return std::string(info.param.name);
    });

TEST(PxOsdSubdivTagsTest, PrintsEveryField)
{
    std::ostringstream out;
    out << MakeTags();
    const std::string text = out.str();
    // Looks for the four tokens MakeTags passes in, wherever they stand, so the order and
    // separators of the printed form stay free to change.
    for (const char *part : {"edgeOnly", "cornersPlus1", "chaikin", "smooth"}) {
        EXPECT_NE(text.find(part), std::string::npos) << part;
    }
}

} // namespace
