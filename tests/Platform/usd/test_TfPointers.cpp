/*
 * Checks ownership through TfRefPtr and observation through TfWeakPtr, using a small widget class
 * that counts its live instances. Strong references alone decide when a widget is deleted; weak
 * pointers to it then turn null and report that they expired.
 */
#include "pxr/base/tf/declarePtrs.h"
#include "pxr/base/tf/refBase.h"
#include "pxr/base/tf/refPtr.h"
#include "pxr/base/tf/weakBase.h"
#include "pxr/base/tf/weakPtr.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

PXR_NAMESPACE_USING_DIRECTIVE

namespace {

// A plain int, so widgets must not be created or destroyed on several threads at once. The
// threaded test copies pointers only, and leaves both to the main thread.
int liveWidgets = 0;

class TestWidget : public TfRefBase, public TfWeakBase
{
public:
    TestWidget() { ++liveWidgets; }
    ~TestWidget() override { --liveWidgets; }
};

TF_DECLARE_WEAK_AND_REF_PTRS(TestWidget);

} // namespace

TEST(TfPointersTest, LastRefPtrDeletesAndWeakPtrsSeeIt)
{
    liveWidgets = 0;
    TestWidgetPtr weak;
    {
        TestWidgetRefPtr first = TfCreateRefPtr(new TestWidget);
        EXPECT_TRUE(first->IsUnique());
        TestWidgetRefPtr second = first;
        EXPECT_EQ(first->GetCurrentCount(), 2u);
        weak = first;
        EXPECT_EQ(first->GetCurrentCount(), 2u); // weak pointers do not count
        EXPECT_TRUE(weak);
        EXPECT_EQ(get_pointer(weak), get_pointer(first));
        // Drops one of two strong references; the second still owns the widget, so the weak
        // pointer stays valid.
        first.Reset();
        EXPECT_TRUE(weak);
        EXPECT_EQ(liveWidgets, 1);
    }
    EXPECT_EQ(liveWidgets, 0);
    EXPECT_FALSE(weak);
    EXPECT_TRUE(weak.IsExpired());
    EXPECT_EQ(get_pointer(weak), nullptr);

    const TestWidgetPtr copy = weak; // copies of an expired pointer stay expired
    EXPECT_TRUE(copy.IsExpired());
    EXPECT_EQ(copy, weak);
}

TEST(TfPointersTest, WeakPointersToOneObjectCompareEqual)
{
    // These live on the stack, so they may be given to weak pointers only: a TfRefPtr would delete
    // its object when the count reached zero.
    TestWidget a, b;
    const TestWidgetPtr pa1(&a), pa2 = TfCreateWeakPtr(&a), pb(&b);
    EXPECT_EQ(pa1, pa2);
    EXPECT_NE(pa1, pb);
    // Which of the two comes first is not fixed, only that different objects are ordered one way
    // or the other.
    EXPECT_TRUE(pa1 < pb || pb < pa1);
    EXPECT_FALSE(TestWidgetPtr());
    EXPECT_FALSE(TestWidgetPtr(TfNullPtr));
    const TestWidgetConstPtr constPtr = pa1;
    EXPECT_EQ(get_pointer(constPtr), &a);
}

TEST(TfPointersTest, CountingIsThreadSafe)
{
    TestWidgetRefPtr shared = TfCreateRefPtr(new TestWidget);
    const TestWidgetPtr weak(shared);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) {
                // Copied and dropped 80000 times over the 8 threads. A lost update would leave a
                // count other than 1 at the end, or delete the widget too early.
                TestWidgetRefPtr copy = shared;
                TestWidgetPtr weakCopy = weak;
            }
        });
    }
    for (std::thread &thread : threads) {
        thread.join();
    }
    EXPECT_TRUE(shared->IsUnique());
}
