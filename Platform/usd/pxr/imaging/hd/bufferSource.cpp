/*
 * Supplies the defaults of a buffer source: a hash over its contents, no chained sources on either
 * side, and a validity test that the subclass answers.
 */
#include "pxr/imaging/hd/bufferSource.h"

#include "pxr/base/tf/hash.h"

PXR_NAMESPACE_OPEN_SCOPE

// The bytes, name and tuple type of a source: equal data hashes equal.
template <class HashState>
void TfHashAppend(HashState& h, const HdBufferSource& source)
{
    const HdTupleType tupleType = source.GetTupleType();
    // Reads the bytes through GetData, so the source has to be resolved before it is hashed. Ten
    // elements of three 4-byte floats hash 120 bytes.
    h.AppendContiguous(static_cast<const char*>(source.GetData()),
                       HdDataSizeOfTupleType(tupleType) * source.GetNumElements());
    h.Append(source.GetName(), tupleType.type, tupleType.count);
}

HdBufferSource::~HdBufferSource() = default;

size_t HdBufferSource::ComputeHash() const
{
    return TfHash()(*this);
}

bool HdBufferSource::HasPreChainedBuffer() const
{
    // A subclass with such a source overrides this together with GetPreChainedBuffer, which
    // returns null here.
    return false;
}

HdBufferSourceSharedPtr HdBufferSource::GetPreChainedBuffer() const
{
    return HdBufferSourceSharedPtr();
}

bool HdBufferSource::HasChainedBuffer() const
{
    return false;
}

HdBufferSourceSharedPtrVector HdBufferSource::GetChainedBuffers() const
{
    return HdBufferSourceSharedPtrVector();
}

bool HdBufferSource::IsValid() const
{
    return _CheckValid();
}

PXR_NAMESPACE_CLOSE_SCOPE
