/*
 * Checks where posted diagnostics go. An error posted while the thread has a TfErrorMark is held
 * for that mark to inspect or clear; without a mark, or when the last one ends with errors left,
 * it goes to the delegates. Warnings and statuses go to the delegates directly. RecordingDelegate
 * stores what arrives, so a test creates it before posting and compares its lists afterwards.
 */
#include "pxr/base/tf/diagnostic.h"
#include "pxr/base/tf/diagnosticMgr.h"
#include "pxr/base/tf/errorMark.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

PXR_NAMESPACE_USING_DIRECTIVE

namespace {

// Records what reaches the delegates while it is installed.
class RecordingDelegate final : public TfDiagnosticMgr::Delegate
{
public:
    // Registration lasts exactly as long as the object. The manager is given a bare pointer, so
    // the destructor has to remove it before the object goes away.
    RecordingDelegate() { TfDiagnosticMgr::GetInstance().AddDelegate(this); }
    ~RecordingDelegate() override
    {
        TfDiagnosticMgr::GetInstance().RemoveDelegate(this);
    }

    void IssueError(const TfError &err) override
    {
        errors.push_back(err.GetCommentary());
    }
    void IssueFatalError(const TfCallContext &, const std::string &) override {}
    void IssueStatus(const TfStatus &status) override
    {
        statuses.push_back(status.GetCommentary());
    }
    void IssueWarning(const TfWarning &warning) override
    {
        warnings.push_back(warning.GetCommentary());
        // Kept in step with the warnings list: the same index in both describes one warning.
        warningLines.push_back(warning.GetSourceLineNumber());
    }

    std::vector<std::string> errors, warnings, statuses;
    std::vector<size_t> warningLines;
};

// Passes on the result of TF_VERIFY, so the tests can check the returned value as well as the
// posted error. The failure text quotes the condition as written here, so renaming the parameter
// changes what the test below must look for.
bool VerifyPositive(int value)
{
    return TF_VERIFY(value > 0, "value was %d", value);
}

} // namespace

TEST(TfDiagnosticTest, ErrorMarkCollectsCodingAndRuntimeErrors)
{
    TfErrorMark mark;
    EXPECT_TRUE(mark.IsClean());
    TF_CODING_ERROR("Unknown Rprim Type %s", "cube");
    TF_RUNTIME_ERROR(std::string("file missing"));
    ASSERT_FALSE(mark.IsClean());

    // Copies the errors out, so the checks work on a list of their own. They come in posting
    // order, the coding error first.
    std::vector<TfError> errors(mark.begin(), mark.end());
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].GetCommentary(), "Unknown Rprim Type cube");
    EXPECT_EQ(errors[0].GetErrorCode(), TF_DIAGNOSTIC_CODING_ERROR_TYPE);
    EXPECT_EQ(errors[1].GetCommentary(), "file missing");
    EXPECT_EQ(errors[1].GetErrorCode(), TF_DIAGNOSTIC_RUNTIME_ERROR_TYPE);
    EXPECT_NE(errors[0].GetSourceFileName().find("test_TfDiagnostic"),
              std::string::npos);

    // Clear tells whether it removed errors.
    EXPECT_TRUE(mark.Clear());
    EXPECT_TRUE(mark.IsClean());
    // The first Clear emptied the mark, so a second one finds nothing to remove and returns false.
    EXPECT_FALSE(mark.Clear());
}

TEST(TfDiagnosticTest, InnerMarksAndSetMarkSeeOnlyLaterErrors)
{
    TfErrorMark outer;
    TF_CODING_ERROR("before");
    {
        TfErrorMark inner;
        EXPECT_TRUE(inner.IsClean());
        TF_CODING_ERROR("after");
        size_t count = 0;
        // GetBegin also writes the number of errors since this mark, which here leaves out the one
        // posted before the mark was made.
        inner.GetBegin(&count);
        EXPECT_EQ(count, 1u);
        EXPECT_EQ(inner.begin()->GetCommentary(), "after");
        // SetMark moves the mark past the errors posted so far without removing them, which is why
        // the outer mark still counts two below.
        inner.SetMark();
        EXPECT_TRUE(inner.IsClean());
    }
    // The inner mark was not the last one, so its error stays pending here.
    size_t count = 0;
    outer.GetBegin(&count);
    EXPECT_EQ(count, 2u);
    EXPECT_TRUE(outer.Clear());
    EXPECT_TRUE(outer.IsClean());
}

TEST(TfDiagnosticTest, VerifyReturnsTheConditionAndPostsOnFailure)
{
    TfErrorMark mark;
    EXPECT_TRUE(VerifyPositive(3));
    EXPECT_TRUE(mark.IsClean());
    EXPECT_FALSE(VerifyPositive(-2));
    ASSERT_FALSE(mark.IsClean());
    const std::string text = mark.begin()->GetCommentary();
    EXPECT_NE(text.find("value > 0"), std::string::npos) << text;
    EXPECT_NE(text.find("value was -2"), std::string::npos) << text;
    EXPECT_EQ(mark.begin()->GetErrorCode(), TF_DIAGNOSTIC_CODING_ERROR_TYPE);
    // Empties the mark so that the next IsClean check depends on the second failure alone.
    mark.Clear();

    // Without a message.
    int *missing = nullptr;
    // TF_VERIFY also takes a pointer as its condition, and null counts as failure.
    EXPECT_FALSE(TF_VERIFY(missing));
    EXPECT_FALSE(mark.IsClean());
    mark.Clear();
}

TEST(TfDiagnosticTest, DelegatesReceiveWarningsStatusAndUnmarkedErrors)
{
    RecordingDelegate delegate;
    TF_WARN("<%s> primvar 'points' size (%zu) did not match expected (%zu)",
            "/World/mesh", size_t(3), size_t(4));
    // Has to stay directly below the TF_WARN call. That call covers two lines, so subtracting 2
    // gives the line it starts on; a line added in between would break the comparison.
    const size_t warnLine = __LINE__ - 2;
    TF_STATUS("status %d", 7);
    TF_CODING_ERROR("not under a mark");

    // An ASSERT, because the checks below index element 0 and must not run on an empty list.
    ASSERT_EQ(delegate.warnings.size(), 1u);
    EXPECT_EQ(delegate.warnings[0],
              "</World/mesh> primvar 'points' size (3) did not match expected (4)");
    EXPECT_EQ(delegate.warningLines[0], warnLine);
    EXPECT_EQ(delegate.statuses, std::vector<std::string>{"status 7"});
    EXPECT_EQ(delegate.errors, std::vector<std::string>{"not under a mark"});
}

TEST(TfDiagnosticTest, UnclearedErrorsReachDelegatesWhenTheLastMarkEnds)
{
    RecordingDelegate delegate;
    {
        TfErrorMark mark;
        TF_CODING_ERROR("kept");
        // The mark is still alive, so the error is held back and the delegate has seen nothing
        // yet.
        EXPECT_TRUE(delegate.errors.empty());
    }
    EXPECT_EQ(delegate.errors, std::vector<std::string>{"kept"});
}

TEST(TfDiagnosticTest, ErrorsStayOnThePostingThread)
{
    TfErrorMark mark;
    std::thread other([] {
        // The thread needs its own mark to hold the error, and clears it before the mark ends so
        // that nothing is passed on to delegates.
        TfErrorMark otherMark;
        TF_CODING_ERROR("on the other thread");
        EXPECT_FALSE(otherMark.IsClean());
        otherMark.Clear();
    });
    other.join();
    // The join above makes sure the other thread has already posted, so a clean mark here means
    // its error did not cross over.
    EXPECT_TRUE(mark.IsClean());
}
