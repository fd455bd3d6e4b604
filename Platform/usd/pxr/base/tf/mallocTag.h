#ifndef PXR_BASE_TF_MALLOC_TAG_H
#define PXR_BASE_TF_MALLOC_TAG_H

#include "pxr/pxr.h"

#include <string>

PXR_NAMESPACE_OPEN_SCOPE

/// Memory tagging. The stand-in keeps no statistics: tags cost nothing and
/// Initialize reports that tagging is unavailable.
class TfMallocTag
{
public:
    static bool Initialize(std::string *errMsg)
    {
        if (errMsg) {
            *errMsg = "memory tagging is not available";
        }
        return false;
    }
    static bool IsInitialized() { return false; }
    static size_t GetTotalBytes() { return 0; }
    static size_t GetMaxTotalBytes() { return 0; }

    /// Names the allocations made while it lives (no effect here).
    class Auto
    {
    public:
        Auto(const Auto &) = delete;
        Auto &operator=(const Auto &) = delete;
        template <class Str, class... Strs>
        explicit Auto(const Str &, const Strs &...)
        {
        }
        void Release() {}
    };

    /// The two-name form of Auto.
    class Auto2
    {
    public:
        Auto2(const Auto2 &) = delete;
        Auto2 &operator=(const Auto2 &) = delete;
        template <class Str1, class Str2>
        Auto2(const Str1 &, const Str2 &)
        {
        }
        void Release() {}
    };
};

using TfAutoMallocTag = TfMallocTag::Auto;
using TfAutoMallocTag2 = TfMallocTag::Auto2;

#define TF_MALLOC_TAG_NEW(name1, name2) /* no statistics kept */

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_BASE_TF_MALLOC_TAG_H
