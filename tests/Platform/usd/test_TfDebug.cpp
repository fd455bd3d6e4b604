/*
 * Exercises the debug code switches: codes are turned on and off one at a time, as a whole enum
 * type, or by registered name, and messages go to stdout only while their code is on. The switches
 * are process-wide and shared by the tests below, so each test that enables codes turns them off
 * again before it ends. A code left on would break the checks that expect codes to start disabled.
 */
#include "pxr/base/tf/debug.h"
#include "pxr/base/tf/registryManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// Debug codes are declared inside the library namespace, as USD requires.
PXR_NAMESPACE_OPEN_SCOPE
TF_DEBUG_CODES(TEST_DEBUG_FIRST, TEST_DEBUG_SECOND, TEST_DEBUG_THIRD);
// The false argument fixes these codes as off when compiling, so a runtime Enable cannot turn them
// on.
TF_CONDITIONALLY_COMPILE_TIME_ENABLED_DEBUG_CODES(false, TEST_DEBUG_COMPILED_OUT);

TF_REGISTRY_FUNCTION(TfDebug)
{
    // The third code has no registration here, which is what lets the by-name test show that a
    // pattern skips it.
    TF_DEBUG_ENVIRONMENT_SYMBOL(TEST_DEBUG_FIRST, "first test code");
    TF_DEBUG_ENVIRONMENT_SYMBOL(TEST_DEBUG_SECOND, "second test code");
}
PXR_NAMESPACE_CLOSE_SCOPE

PXR_NAMESPACE_USING_DIRECTIVE

namespace {

// Counts its own calls through the pointer, so a test can tell whether a message argument was
// evaluated at all.
int CountedArgument(int* evaluations)
{
    ++*evaluations;
    return 7;
}

TEST(TfDebugTest, CodesStartDisabledAndSwitchSinglyOrAsAType)
{
    // The enum type takes its name from the first code in the list plus the __DebugCodes suffix.
    EXPECT_EQ(TfDebug::GetNumDebugCodes<TEST_DEBUG_FIRST__DebugCodes>(), 3u);
    EXPECT_FALSE(TfDebug::IsEnabled(TEST_DEBUG_THIRD));

    TfDebug::Enable(TEST_DEBUG_THIRD);
    EXPECT_TRUE(TfDebug::IsEnabled(TEST_DEBUG_THIRD));
    EXPECT_FALSE(TfDebug::IsEnabled(TEST_DEBUG_FIRST));
    TfDebug::Disable(TEST_DEBUG_THIRD);
    EXPECT_FALSE(TfDebug::IsEnabled(TEST_DEBUG_THIRD));

    TfDebug::EnableAll<TEST_DEBUG_FIRST__DebugCodes>();
    EXPECT_TRUE(TfDebug::IsEnabled(TEST_DEBUG_FIRST));
    EXPECT_TRUE(TfDebug::IsEnabled(TEST_DEBUG_SECOND));
    EXPECT_TRUE(TfDebug::IsEnabled(TEST_DEBUG_THIRD));
    TfDebug::DisableAll<TEST_DEBUG_FIRST__DebugCodes>();
    EXPECT_FALSE(TfDebug::IsEnabled(TEST_DEBUG_SECOND));
}

TEST(TfDebugTest, CompiledOutCodesNeverEnable)
{
    EXPECT_FALSE(TfDebug::IsCompileTimeEnabled<TEST_DEBUG_COMPILED_OUT__DebugCodes>());
    TfDebug::Enable(TEST_DEBUG_COMPILED_OUT);
    EXPECT_FALSE(TfDebug::IsEnabled(TEST_DEBUG_COMPILED_OUT));
}

TEST(TfDebugTest, MessagesPrintOnlyForEnabledCodesAndEvaluateNothingOtherwise)
{
    int evaluations = 0;
    testing::internal::CaptureStdout();
    // Both macro forms are tried while the code is off; neither may evaluate its arguments or
    // print.
    TF_DEBUG(TEST_DEBUG_SECOND).Msg("value %d\n", CountedArgument(&evaluations));
    TF_DEBUG_MSG(TEST_DEBUG_SECOND, "value %d\n", CountedArgument(&evaluations));
    TfDebug::Enable(TEST_DEBUG_SECOND);
    TF_DEBUG(TEST_DEBUG_SECOND).Msg("value %d\n", CountedArgument(&evaluations));
    TF_DEBUG_MSG(TEST_DEBUG_SECOND, std::string("text\n"));
    TfDebug::Disable(TEST_DEBUG_SECOND);
    // Four messages were issued, but the two sent while the code was off leave no trace. The one
    // evaluation comes from the enabled call that formats 7.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "value 7\ntext\n");
    EXPECT_EQ(evaluations, 1);
}

TEST(TfDebugTest, RegisteredSymbolsAreFoundAndSetByName)
{
    const std::vector<std::string> names = TfDebug::GetDebugSymbolNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "TEST_DEBUG_FIRST"), names.end());
    EXPECT_EQ(TfDebug::GetDebugSymbolDescription("TEST_DEBUG_SECOND"), "second test code");

    std::vector<std::string> set = TfDebug::SetDebugSymbolsByName("TEST_DEBUG_*", true);
    // Sorted because the order of the returned names is not part of what is tested.
    std::sort(set.begin(), set.end());
    EXPECT_EQ(set, (std::vector<std::string>{"TEST_DEBUG_FIRST", "TEST_DEBUG_SECOND"}));
    EXPECT_TRUE(TfDebug::IsEnabled(TEST_DEBUG_FIRST));
    EXPECT_TRUE(TfDebug::IsDebugSymbolNameEnabled("TEST_DEBUG_SECOND"));
    // Only registered symbols are set by name.
    EXPECT_FALSE(TfDebug::IsEnabled(TEST_DEBUG_THIRD));

    TfDebug::SetDebugSymbolsByName("TEST_DEBUG_FIRST", false);
    EXPECT_FALSE(TfDebug::IsDebugSymbolNameEnabled("TEST_DEBUG_FIRST"));
    EXPECT_TRUE(TfDebug::IsDebugSymbolNameEnabled("TEST_DEBUG_SECOND"));
    // The pattern call above enabled two codes and only the first has been turned off so far, so
    // this restores the shared state.
    TfDebug::SetDebugSymbolsByName("TEST_DEBUG_SECOND", false);
}

} // namespace
