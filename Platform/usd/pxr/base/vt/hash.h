#ifndef PXR_BASE_VT_HASH_H
#define PXR_BASE_VT_HASH_H

/// \file vt/hash.h
/// Hashing of held values: a type is hashable when it has an ADL
/// hash_value(), a std::hash specialisation, or a Hash() member.

#include "pxr/pxr.h"

#include <cstddef>
#include <functional>
#include <type_traits>
#include <typeinfo>
#include <utility>

PXR_NAMESPACE_OPEN_SCOPE

namespace Vt_HashDetail {
template <class T, class = void> struct HasHashValue : std::false_type {};
template <class T>
struct HasHashValue<T, std::void_t<decltype(hash_value(std::declval<const T&>()))>> : std::true_type {};
template <class T, class = void> struct HasStdHash : std::false_type {};
template <class T>
struct HasStdHash<T, std::void_t<decltype(std::hash<T>()(std::declval<const T&>()))>> : std::true_type {};
template <class T, class = void> struct HasHashMember : std::false_type {};
template <class T>
struct HasHashMember<T, std::void_t<decltype(std::declval<const T&>().Hash())>> : std::true_type {};
}

/// Whether VtHashValue can hash a T.
template <class T>
constexpr bool VtIsHashable()
{
    return Vt_HashDetail::HasHashValue<T>::value || Vt_HashDetail::HasStdHash<T>::value
        || Vt_HashDetail::HasHashMember<T>::value;
}

/// Posts the coding error for hashing an unhashable type.
void Vt_IssueHashError(const std::type_info& type);

/// The hash of \p value; 0 after a coding error for a type that cannot be hashed.
template <class T>
size_t VtHashValue(const T& value)
{
    if constexpr (Vt_HashDetail::HasHashValue<T>::value) {
        return hash_value(value);
    } else if constexpr (Vt_HashDetail::HasStdHash<T>::value) {
        return std::hash<T>()(value);
    } else if constexpr (Vt_HashDetail::HasHashMember<T>::value) {
        return value.Hash();
    } else {
        Vt_IssueHashError(typeid(T));
        return 0;
    }
}

/// Mixes \p h into \p seed.
inline void Vt_HashCombine(size_t& seed, size_t h)
{
    seed ^= h + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2);
}

PXR_NAMESPACE_CLOSE_SCOPE

#endif
