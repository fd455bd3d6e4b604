/*
 * Gives the pointer types of a class uniform names. TfDeclarePtrs builds the weak, strong and
 * vector types from T, and the macros turn them into typedefs named after the class, so that
 * TF_DECLARE_WEAK_PTRS(Foo) yields FooPtr as TfWeakPtr<Foo>. The "class type" in the typedefs also
 * declares the class, so the macros work before its definition.
 */
#ifndef PXR_BASE_TF_DECLARE_PTRS_H
#define PXR_BASE_TF_DECLARE_PTRS_H

#include "pxr/pxr.h"
#include "pxr/base/tf/refPtr.h"
#include "pxr/base/tf/weakPtr.h"

#include <vector>

PXR_NAMESPACE_OPEN_SCOPE

/// The usual pointer types of a class T.
template <typename T>
struct TfDeclarePtrs {
    using Ptr = TfWeakPtr<T>;
    using ConstPtr = TfWeakPtr<const T>;
    using PtrVector = std::vector<Ptr>;
    using ConstPtrVector = std::vector<ConstPtr>;

    using RefPtr = TfRefPtr<T>;
    using ConstRefPtr = TfRefPtr<const T>;
    using RefPtrVector = std::vector<RefPtr>;
    using ConstRefPtrVector = std::vector<ConstRefPtr>;
};

/// Declares TypePtr, TypeConstPtr, TypePtrVector and TypeConstPtrVector.
#define TF_DECLARE_WEAK_PTRS(type)                                        \
    typedef TfDeclarePtrs<class type>::Ptr type##Ptr;                     \
    typedef TfDeclarePtrs<class type>::ConstPtr type##ConstPtr;           \
    typedef TfDeclarePtrs<class type>::PtrVector type##PtrVector;         \
    typedef TfDeclarePtrs<class type>::ConstPtrVector type##ConstPtrVector

/// Declares TypeRefPtr, TypeConstRefPtr and their vectors.
#define TF_DECLARE_REF_PTRS(type)                                         \
    typedef TfDeclarePtrs<class type>::RefPtr type##RefPtr;               \
    typedef TfDeclarePtrs<class type>::ConstRefPtr type##ConstRefPtr;     \
    typedef TfDeclarePtrs<class type>::RefPtrVector type##RefPtrVector;   \
    typedef TfDeclarePtrs<class type>::ConstRefPtrVector type##ConstRefPtrVector

// The last typedef has no semicolon, so the user writes it after the macro call. The name must be
// unqualified, because it is pasted into the typedef names.
#define TF_DECLARE_WEAK_AND_REF_PTRS(type) \
    TF_DECLARE_WEAK_PTRS(type);            \
    TF_DECLARE_REF_PTRS(type)

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_BASE_TF_DECLARE_PTRS_H
