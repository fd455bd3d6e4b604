#ifndef PXR_BASE_TF_REF_BASE_H
#define PXR_BASE_TF_REF_BASE_H

#include "pxr/pxr.h"

#include <atomic>
#include <cstddef>

PXR_NAMESPACE_OPEN_SCOPE

template <class T> class TfRefPtr;

/// Base of reference-counted objects held by TfRefPtr.
///
/// A new object starts with a count of one, which the first TfRefPtr made
/// by TfCreateRefPtr adopts; the object is deleted when the last TfRefPtr
/// lets go. Counting is atomic, so TfRefPtrs to one object may be copied and
/// dropped from several threads.
class TfRefBase
{
public:
    TfRefBase() : _refCount(1) {}
    // A copy is a new object: it does not share the original's holders.
    TfRefBase(const TfRefBase &) : _refCount(1) {}
    TfRefBase &operator=(const TfRefBase &) { return *this; }

    /// The number of TfRefPtrs holding this object.
    size_t GetCurrentCount() const
    {
        return size_t(_refCount.load(std::memory_order_relaxed));
    }
    /// True when exactly one TfRefPtr holds this object.
    bool IsUnique() const { return GetCurrentCount() == 1; }

protected:
    // Deleted only by the last TfRefPtr, never through a TfRefBase pointer.
    virtual ~TfRefBase();

private:
    void _AddRef() const { _refCount.fetch_add(1, std::memory_order_relaxed); }
    // True when the count reached zero.
    bool _RemoveRef() const
    {
        return _refCount.fetch_sub(1, std::memory_order_acq_rel) == 1;
    }

    mutable std::atomic<int> _refCount;

    template <class T> friend class TfRefPtr;
};

/// TfRefBase without the features that only scripting bindings use; the two
/// behave alike here.
class TfSimpleRefBase : public TfRefBase
{
public:
    ~TfSimpleRefBase() override;
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_BASE_TF_REF_BASE_H
