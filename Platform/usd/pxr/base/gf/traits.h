#ifndef PXR_BASE_GF_TRAITS_H
#define PXR_BASE_GF_TRAITS_H

/// \file gf/traits.h
/// Compile-time classification of the gf value types.

#include "pxr/pxr.h"

#include <type_traits>

PXR_NAMESPACE_OPEN_SCOPE

/// True for the GfVec types (specialised by each vector header).
template <class T> struct GfIsGfVec { static const bool value = false; };
/// True for the GfMatrix types.
template <class T> struct GfIsGfMatrix { static const bool value = false; };
/// True for the GfQuat types.
template <class T> struct GfIsGfQuat { static const bool value = false; };
/// True for the GfRange types.
template <class T> struct GfIsGfRange { static const bool value = false; };
/// True for float, double and GfHalf.
template <class T> struct GfIsFloatingPoint : public std::is_floating_point<T> {};
/// True for arithmetic types and GfHalf.
template <class T> struct GfIsArithmetic
    : public std::integral_constant<bool, GfIsFloatingPoint<T>::value || std::is_arithmetic<T>::value> {};

PXR_NAMESPACE_CLOSE_SCOPE

#endif
