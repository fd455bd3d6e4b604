#ifndef PXR_IMAGING_HD_BUFFER_SOURCE_H
#define PXR_IMAGING_HD_BUFFER_SOURCE_H

/// \file hd/bufferSource.h

#include "pxr/pxr.h"
#include "pxr/imaging/hd/api.h"
#include "pxr/imaging/hd/bufferSpec.h"
#include "pxr/base/tf/diagnostic.h"
#include "pxr/base/tf/token.h"

#include <atomic>
#include <memory>
#include <vector>

PXR_NAMESPACE_OPEN_SCOPE

class HdBufferSource;
using HdBufferSourceSharedPtr = std::shared_ptr<HdBufferSource>;
using HdBufferSourceConstSharedPtr = std::shared_ptr<const HdBufferSource>;
using HdBufferSourceSharedPtrVector = std::vector<HdBufferSourceSharedPtr>;
using HdBufferSourceWeakPtr = std::weak_ptr<HdBufferSource>;

/// Data that fills one or more buffers once it is resolved: a name, a tuple
/// type, a number of elements and their bytes. Resolve may be called from
/// several threads; one of them resolves.
class HdBufferSource {
public:
    HdBufferSource() : _state(UNRESOLVED) {}
    HD_API
    virtual ~HdBufferSource();

    virtual const TfToken& GetName() const = 0;
    /// Adds the specs of the buffers this source fills to \p specs.
    virtual void GetBufferSpecs(HdBufferSpecVector* specs) const = 0;
    /// A hash of the source's contents.
    HD_API
    virtual size_t ComputeHash() const;

    /// Prepares the data; false when another thread is at it.
    virtual bool Resolve() = 0;

    /// The bytes of the resolved data.
    virtual const void* GetData() const = 0;
    virtual HdTupleType GetTupleType() const = 0;
    virtual size_t GetNumElements() const = 0;

    bool IsResolved() const { return _state >= RESOLVED; }
    bool HasResolveError() const { return _state == RESOLVE_ERROR; }

    /// Sources resolved before (pre-chained) or after (chained) this one; none here.
    HD_API
    virtual bool HasPreChainedBuffer() const;
    HD_API
    virtual HdBufferSourceSharedPtr GetPreChainedBuffer() const;
    HD_API
    virtual bool HasChainedBuffer() const;
    HD_API
    virtual HdBufferSourceSharedPtrVector GetChainedBuffers() const;

    /// Whether the source can be resolved (a coding error would follow otherwise).
    HD_API
    bool IsValid() const;

protected:
    void _SetResolved()
    {
        TF_VERIFY(_state == BEING_RESOLVED);
        _state = RESOLVED;
    }
    void _SetResolveError()
    {
        TF_VERIFY(_state == BEING_RESOLVED);
        _state = RESOLVE_ERROR;
    }
    /// True for the one caller that may resolve.
    bool _TryLock()
    {
        State unresolved = UNRESOLVED;
        return _state.compare_exchange_strong(unresolved, BEING_RESOLVED);
    }
    virtual bool _CheckValid() const = 0;

private:
    HdBufferSource(const HdBufferSource&) = delete;
    HdBufferSource& operator=(const HdBufferSource&) = delete;

    enum State { UNRESOLVED = 0, BEING_RESOLVED, RESOLVED, RESOLVE_ERROR };
    std::atomic<State> _state;
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_IMAGING_HD_BUFFER_SOURCE_H
