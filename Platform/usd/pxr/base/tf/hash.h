/*
 * Computes hashes by feeding values one after another into a single 64-bit running state. TfHash
 * creates a Tf_HashState, passes its arguments to Append and takes the result from GetCode.
 * _AppendOne chooses at compile time: builtin values go to _AppendBits, strings to _AppendBytes,
 * and the rest to an _AppendObject overload, which walks a container, takes a smart pointer's
 * address or calls the type's own hook through Tf_HashDispatch. A TfHashAppend hook receives the
 * same state, so nested objects mix into the one hash.
 */
#ifndef PXR_BASE_TF_HASH_H
#define PXR_BASE_TF_HASH_H

#include "pxr/pxr.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

PXR_NAMESPACE_OPEN_SCOPE

class Tf_HashState;

// Overload ranks: a type's own TfHashAppend beats its hash_value.
template <int N> struct Tf_HashRank : Tf_HashRank<N - 1> {};
template <> struct Tf_HashRank<0> {};

// Declared before the class because _AppendObject calls it, and defined after it because the
// bodies use its members. The decltype drops an overload whose hook does not exist; if both
// remain, a Tf_HashRank<2> argument matches this one exactly and needs a base conversion for the
// other.
template <class T>
auto Tf_HashDispatch(Tf_HashState &h, const T &v, Tf_HashRank<2>)
    -> decltype(TfHashAppend(h, v), void());
template <class T>
auto Tf_HashDispatch(Tf_HashState &h, const T &v, Tf_HashRank<1>)
    -> decltype(hash_value(v), void());

/// Accumulates the hash of a sequence of values (see TfHash).
class Tf_HashState
{
public:
    /// Appends each value in turn.
    template <class... Ts>
    void Append(const Ts &...values)
    {
        (_AppendOne(values), ...);
    }

    /// Appends n values stored contiguously.
    template <class T>
    void AppendContiguous(const T *elems, size_t numElems)
    {
        // Integers are hashed as one block of bytes, so the result differs from appending the same
        // values singly or through AppendRange. Objects that compare equal must therefore be fed
        // the same way.
        if constexpr (std::is_integral<T>::value) {
            _AppendBytes(reinterpret_cast<const char *>(elems),
                         numElems * sizeof(T));
        } else {
            // Other types go one at a time because equal values may differ in their bytes, as +0.0
            // and -0.0 do.
            for (size_t i = 0; i < numElems; ++i) {
                _AppendOne(elems[i]);
            }
        }
    }

    /// Appends every value of [first, last).
    template <class Iter>
    void AppendRange(Iter first, Iter last)
    {
        for (; first != last; ++first) {
            _AppendOne(*first);
        }
    }

    // Works on a copy and leaves the state unchanged, so appending may continue afterwards.
    size_t GetCode() const
    {
        // Finaliser of MurmurHash3: spreads every input bit over the result.
        uint64_t k = _state;
        k ^= k >> 33;
        k *= 0xff51afd7ed558ccdULL;
        k ^= k >> 33;
        k *= 0xc4ceb9fe1a85ec53ULL;
        k ^= k >> 33;
        return static_cast<size_t>(k);
    }

    void _AppendBits(uint64_t bits)
    {
        // The added constant makes a zero count: from state 0, appending 0 gives a nonzero state.
        // Multiplying after the xor makes the result depend on the order of the values.
        _state = (_state ^ bits) * 0x9e3779b97f4a7c15ULL + 0x632be59bd9b4e019ULL;
        // Multiplication carries bits only upwards; this rotation (29 + 35 = 64) brings the high
        // ones back down to affect the next step.
        _state = (_state << 29) | (_state >> 35);
    }

    void _AppendBytes(const char *bytes, size_t n)
    {
        _AppendBits(std::hash<std::string_view>()(std::string_view(bytes, n)));
        _AppendBits(n);
    }

private:
    template <class T>
    void _AppendOne(const T &v)
    {
        using U = std::decay_t<T>;
        if constexpr (std::is_same<U, bool>::value) {
            _AppendBits(v ? 1 : 0);
        } else if constexpr (std::is_integral<U>::value) {
            // Signed values are sign-extended, so -1 hashes alike as int or as a 64-bit integer.
            _AppendBits(static_cast<uint64_t>(v));
        } else if constexpr (std::is_enum<U>::value) {
            _AppendBits(static_cast<uint64_t>(
                static_cast<std::underlying_type_t<U>>(v)));
        } else if constexpr (std::is_floating_point<U>::value) {
            // +0 and -0 compare equal, so they must hash equal.
            const double d = v == U(0) ? 0.0 : static_cast<double>(v);
            // A float widens to double exactly, so 0.5f and 0.5 hash alike.
            uint64_t bits;
            std::memcpy(&bits, &d, sizeof(bits));
            _AppendBits(bits);
        } else if constexpr (std::is_pointer<U>::value ||
                             std::is_null_pointer<U>::value) {
            // Hashes the address, not the target. A string literal decays to a pointer and lands
            // here too, unlike a std::string with the same text.
            _AppendBits(reinterpret_cast<uintptr_t>(v));
        } else if constexpr (std::is_same<U, std::string>::value ||
                             std::is_same<U, std::string_view>::value) {
            _AppendBytes(v.data(), v.size());
        } else {
            _AppendObject(v);
        }
    }

    template <class A, class B>
    void _AppendObject(const std::pair<A, B> &p)
    {
        Append(p.first, p.second);
    }
    template <class... Ts>
    void _AppendObject(const std::tuple<Ts...> &t)
    {
        std::apply([this](const Ts &...e) { Append(e...); }, t);
    }
    template <class T, class A>
    void _AppendObject(const std::vector<T, A> &v)
    {
        AppendContiguous(v.data(), v.size());
        // The count marks where a nested container ends: {{"a","b"},{"c"}} and {{"a"},{"b","c"}}
        // supply the same strings but different counts.
        _AppendBits(v.size());
    }
    template <class K, class C, class A>
    void _AppendObject(const std::set<K, C, A> &s)
    {
        // Iteration follows the set's sort order, so the order of insertion does not affect the
        // hash.
        AppendRange(s.begin(), s.end());
        _AppendBits(s.size());
    }
    template <class K, class V, class C, class A>
    void _AppendObject(const std::map<K, V, C, A> &m)
    {
        AppendRange(m.begin(), m.end());
        _AppendBits(m.size());
    }
    template <class T, class D>
    void _AppendObject(const std::unique_ptr<T, D> &p)
    {
        // Two pointers to equal but separate objects are hashed by their different addresses.
        _AppendBits(reinterpret_cast<uintptr_t>(p.get()));
    }
    template <class T>
    void _AppendObject(const std::shared_ptr<T> &p)
    {
        _AppendBits(reinterpret_cast<uintptr_t>(p.get()));
    }
    // Fallback when no container or smart pointer overload fits. A class derived from one of those
    // also comes here, being an exact match, and needs a hook of its own; a type without a hook
    // does not compile.
    template <class T>
    void _AppendObject(const T &v)
    {
        Tf_HashDispatch(*this, v, Tf_HashRank<2>());
    }

    uint64_t _state = 0;
};

template <class T>
auto Tf_HashDispatch(Tf_HashState &h, const T &v, Tf_HashRank<2>)
    -> decltype(TfHashAppend(h, v), void())
{
    TfHashAppend(h, v);
}

template <class T>
auto Tf_HashDispatch(Tf_HashState &h, const T &v, Tf_HashRank<1>)
    -> decltype(hash_value(v), void())
{
    // The type's own hash enters as a single value and is mixed like an integer.
    h._AppendBits(static_cast<uint64_t>(hash_value(v)));
}

/// The hash functor of USD: hashes builtin types, strings, pointers,
/// standard containers and any type with a TfHashAppend(h, v) or a
/// hash_value(v) found by argument-dependent lookup.
class TfHash
{
public:
    template <class T>
    size_t operator()(const T &obj) const
    {
        Tf_HashState h;
        h.Append(obj);
        return h.GetCode();
    }

    /// One hash of all arguments, in order.
    template <class... Args>
    static size_t Combine(const Args &...args)
    {
        Tf_HashState h;
        h.Append(args...);
        return h.GetCode();
    }
};

/// Hashes a C string by its characters (TfHash hashes pointers by address).
struct TfHashCString {
    size_t operator()(const char *cstr) const
    {
        // Null hashes as the empty string, matching TfEqualCString, which treats the two as equal;
        // hash containers need equal keys to have equal hashes.
        return std::hash<std::string_view>()(cstr ? cstr : "");
    }
};

/// Equality of C strings by their characters.
struct TfEqualCString {
    bool operator()(const char *a, const char *b) const
    {
        return std::strcmp(a ? a : "", b ? b : "") == 0;
    }
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_BASE_TF_HASH_H
