/*
 * Runs TfSmallVector next to a std::vector given the same edits and compares the contents after
 * each stage. A second test stores move-only elements, so growing and moving the container must
 * work without copies.
 */
#include "pxr/base/tf/smallVector.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

PXR_NAMESPACE_USING_DIRECTIVE

namespace {

using SmallStrings = TfSmallVector<std::string, 2>;

// Copies into a std::vector so that the result can be compared directly with the expected list.
std::vector<std::string> Contents(const SmallStrings &v)
{
    return std::vector<std::string>(v.begin(), v.end());
}

} // namespace

// Each case runs below, at and past the local capacity, where the elements
// move between the local storage and the heap.
TEST(TfSmallVectorTest, EditsKeepOrderAcrossLocalAndHeapStorage)
{
    for (size_t count : {0u, 1u, 2u, 3u, 9u}) {
        SCOPED_TRACE(count);
        SmallStrings v;
        std::vector<std::string> expected;
        for (size_t i = 0; i < count; ++i) {
            v.push_back("s" + std::to_string(i));
            expected.push_back("s" + std::to_string(i));
        }
        EXPECT_EQ(Contents(v), expected);
        EXPECT_GE(v.capacity(), v.size());

        v.insert(v.begin(), "front");
        expected.insert(expected.begin(), "front");
        v.insert(v.end(), "back");
        expected.insert(expected.end(), "back");
        // Removes the element after "front". With a count of 1 the list goes from front, s0, back
        // to front, back; with 0 it is "back" that goes.
        v.erase(v.begin() + 1);
        expected.erase(expected.begin() + 1);
        EXPECT_EQ(Contents(v), expected);

        SmallStrings copy(v);
        SmallStrings moved(std::move(v));
        EXPECT_EQ(Contents(copy), expected);
        EXPECT_EQ(Contents(moved), expected);
        // The source must be empty after the move whether its elements were local or on the heap.
        EXPECT_TRUE(v.empty());

        v = copy; // usable again after the move
        // At least one element is left even for a count of 0, so taking the front of the expected
        // list is valid.
        v.resize(1);
        EXPECT_EQ(Contents(v), std::vector<std::string>{expected.front()});
        // The two sides have different lengths except for a count of 0, where both hold one
        // element.
        swap(v, copy);
        EXPECT_EQ(Contents(v), expected);
    }
}

TEST(TfSmallVectorTest, HoldsMoveOnlyTypes)
{
    // Room for one local element, so the four pushes force a move to the heap.
    TfSmallVector<std::unique_ptr<int>, 1> v;
    for (int i = 0; i < 4; ++i) {
        v.push_back(std::make_unique<int>(i));
    }
    TfSmallVector<std::unique_ptr<int>, 1> moved = std::move(v);
    ASSERT_EQ(moved.size(), 4u);
    EXPECT_EQ(*moved.back(), 3);
}
