/*
 * Checks that TfSingleton builds one instance when eight threads ask for it together, and that the
 * instance can be deleted explicitly. The constructor counts its runs and publishes the object
 * before it returns.
 */
#include "pxr/base/tf/instantiateSingleton.h"
#include "pxr/base/tf/singleton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

PXR_NAMESPACE_USING_DIRECTIVE

namespace {

std::atomic<int> constructions{0};

class TestSingleton
{
public:
    static TestSingleton &GetInstance() { return TfSingleton<TestSingleton>::GetInstance(); }
    int value = 5;

private:
    // Private, so outside code cannot make a second object; the friend declaration below lets
    // TfSingleton in.
    TestSingleton()
    {
        ++constructions;
        TfSingleton<TestSingleton>::SetInstanceConstructed(*this);
        // Usable from here on, even before the constructor returns.
        EXPECT_EQ(&TfSingleton<TestSingleton>::GetInstance(), this);
    }
    friend class TfSingleton<TestSingleton>;
};

} // namespace

// The macro has to be used inside the library namespace, because a template can be explicitly
// instantiated only in a namespace that encloses it.
PXR_NAMESPACE_OPEN_SCOPE
TF_INSTANTIATE_SINGLETON(TestSingleton);
PXR_NAMESPACE_CLOSE_SCOPE

TEST(TfSingletonTest, ThreadsAskingAtOnceGetOneInstance)
{
    std::vector<TestSingleton *> seen(8);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < seen.size(); ++t) {
        // Each thread writes its own slot of a vector that is already at full size, so the writes
        // need no lock.
        threads.emplace_back([&seen, t] { seen[t] = &TestSingleton::GetInstance(); });
    }
    for (std::thread &thread : threads) {
        thread.join();
    }
    for (TestSingleton *instance : seen) {
        EXPECT_EQ(instance, seen[0]);
    }
    EXPECT_EQ(constructions.load(), 1);
    EXPECT_TRUE(TfSingleton<TestSingleton>::CurrentlyExists());
    TfSingleton<TestSingleton>::DeleteInstance();
    EXPECT_FALSE(TfSingleton<TestSingleton>::CurrentlyExists());
}
