#pragma once

#include <cstddef>

namespace Quorel {

/// A read-only view of `size()` consecutive values that someone else owns:
/// how the SDK hands arrays to its clients and takes arrays from them. It
/// copies nothing; the owner keeps the values alive while the view is used
/// (for an array the SDK passes to a callback: during the call).
template <typename T>
class ApiArray
{
public:
    constexpr ApiArray() = default;
    constexpr ApiArray(const T* data, size_t size) : mData(size ? data : nullptr), mSize(data ? size : 0) {}

    constexpr const T* data() const { return mData; }
    constexpr size_t size() const { return mSize; }
    constexpr bool empty() const { return mSize == 0; }
    /// Element `i`; `i` must be below `size()`.
    constexpr const T& operator[](size_t i) const { return mData[i]; }
    constexpr const T* begin() const { return mData; }
    constexpr const T* end() const { return mData + mSize; }

private:
    const T* mData = nullptr;
    size_t mSize = 0;
};

} // namespace Quorel
