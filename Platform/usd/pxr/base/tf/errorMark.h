#ifndef PXR_BASE_TF_ERROR_MARK_H
#define PXR_BASE_TF_ERROR_MARK_H

#include "pxr/pxr.h"
#include "pxr/base/tf/diagnosticMgr.h"
#include "pxr/base/tf/error.h"

PXR_NAMESPACE_OPEN_SCOPE

/// Collects the errors that the calling thread posts from its construction
/// (or last SetMark) on. Errors it does not clear are reported when the
/// thread's last mark is destroyed.
class TfErrorMark
{
public:
    using Iterator = TfDiagnosticMgr::ErrorIterator;

    TfErrorMark();
    ~TfErrorMark();
    TfErrorMark(const TfErrorMark &) = delete;
    TfErrorMark &operator=(const TfErrorMark &) = delete;

    /// Forgets earlier errors: only errors posted from now on count.
    void SetMark();

    /// True when the thread posted no error since the mark was set.
    bool IsClean() const;

    /// Removes the errors posted since the mark; true when it removed any.
    bool Clear() const;

    /// The errors posted since the mark, oldest first.
    Iterator GetBegin(size_t *nErrors = nullptr) const;
    Iterator GetEnd() const;
    Iterator begin() const { return GetBegin(); }
    Iterator end() const { return GetEnd(); }

private:
    size_t _mark;
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_BASE_TF_ERROR_MARK_H
