#ifndef PXR_BASE_VT_VALUE_H
#define PXR_BASE_VT_VALUE_H

/// \file vt/value.h

#include "pxr/pxr.h"
#include "pxr/base/arch/demangle.h"
#include "pxr/base/vt/hash.h"
#include "pxr/base/vt/types.h"

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

PXR_NAMESPACE_OPEN_SCOPE

class VtValue;

namespace Vt_ValueDetail {
// What a VtValue stores for a T: text literals become std::string.
template <class T> struct Stored { using type = T; };
template <> struct Stored<const char*> { using type = std::string; };
template <> struct Stored<char*> { using type = std::string; };
template <size_t N> struct Stored<char[N]> { using type = std::string; };
template <size_t N> struct Stored<const char[N]> { using type = std::string; };

template <class T, class = void> struct HasEqual : std::false_type {};
template <class T>
struct HasEqual<T, std::void_t<decltype(std::declval<const T&>() == std::declval<const T&>())>> : std::true_type {};
template <class T, class = void> struct HasPrint : std::false_type {};
template <class T>
struct HasPrint<T, std::void_t<decltype(std::declval<std::ostream&>() << std::declval<const T&>())>> : std::true_type {};

template <class T> struct ArrayInfo {
    static const bool isArray = false;
    static size_t Size(const T&) { return 0; }
    static const std::type_info& ElementType() { return typeid(void); }
};
template <class E> struct ArrayInfo<VtArray<E>> {
    static const bool isArray = true;
    static size_t Size(const VtArray<E>& a) { return a.size(); }
    static const std::type_info& ElementType() { return typeid(E); }
};
}

/// A type-erased value. Copies share the held object, so copying a VtValue
/// that holds a VtArray shares the array's buffer as well.
class VtValue {
public:
    VtValue() noexcept = default;
    VtValue(const VtValue&) = default;
    VtValue(VtValue&&) noexcept = default;
    VtValue& operator=(const VtValue&) = default;
    VtValue& operator=(VtValue&&) noexcept = default;

    /// Holds a copy of \p obj (text literals are held as std::string).
    /// Explicit, as in USD: a bare value never converts to a VtValue.
    template <class T, std::enable_if_t<!std::is_same_v<T, VtValue>, int> = 0>
    explicit VtValue(const T& obj) : _holder(_MakeHolder(obj))
    {
    }
    template <class T, std::enable_if_t<!std::is_same_v<std::decay_t<T>, VtValue>, int> = 0>
    VtValue& operator=(T&& obj)
    {
        _holder = _MakeHolder(std::forward<T>(obj));
        return *this;
    }

    /// A value holding \p obj's contents; \p obj is left value-initialised.
    template <class T>
    static VtValue Take(T& obj)
    {
        VtValue v{T()};
        using std::swap;
        swap(v._Mutable<T>(), obj);
        return v;
    }

    bool IsEmpty() const { return !_holder; }

    template <class T>
    bool IsHolding() const
    {
        return _holder && _holder->Type() == typeid(T);
    }

    /// The held T; the caller guarantees IsHolding<T>().
    template <class T>
    const T& UncheckedGet() const
    {
        return static_cast<const _TypedHolder<T>&>(*_holder).value;
    }

    /// The held T, or after a coding error a value-initialised T when the
    /// value is empty or holds another type.
    template <class T>
    const T& Get() const
    {
        if (IsHolding<T>()) {
            return UncheckedGet<T>();
        }
        _FailGet(typeid(T));
        static const T fallback{};
        return fallback;
    }

    /// The held T, or \p def when the value is empty or holds another type.
    template <class T>
    T GetWithDefault(const T& def = T()) const
    {
        return IsHolding<T>() ? UncheckedGet<T>() : def;
    }

    /// This value converted to T by the registered casts (itself when it
    /// already holds a T); empty when no cast applies or the cast fails.
    template <class T>
    static VtValue Cast(const VtValue& val)
    {
        return CastToTypeid(val, typeid(T));
    }
    static VtValue CastToTypeOf(const VtValue& val, const VtValue& other);
    static VtValue CastToTypeid(const VtValue& val, const std::type_info& type);

    /// Replaces this value by its cast to T and returns it.
    template <class T>
    VtValue& Cast()
    {
        if (!IsHolding<T>()) {
            *this = CastToTypeid(*this, typeid(T));
        }
        return *this;
    }
    VtValue& CastToTypeOf(const VtValue& other) { return *this = CastToTypeOf(*this, other); }
    VtValue& CastToTypeid(const std::type_info& type) { return *this = CastToTypeid(*this, type); }

    /// Whether a cast to T exists for the held type (not whether this value
    /// would pass the cast's range check).
    template <class T>
    bool CanCast() const
    {
        return CanCastToTypeid(typeid(T));
    }
    bool CanCastToTypeOf(const VtValue& other) const { return !other.IsEmpty() && CanCastToTypeid(other.GetTypeid()); }
    bool CanCastToTypeid(const std::type_info& type) const;

    /// Registers \p castFn as the conversion from From to To.
    template <class From, class To>
    static void RegisterCast(VtValue (*castFn)(const VtValue&))
    {
        _RegisterCast(typeid(From), typeid(To), castFn);
    }
    /// Registers To(from) as the conversion from From to To.
    template <class From, class To>
    static void RegisterSimpleCast()
    {
        _RegisterCast(typeid(From), typeid(To), &_SimpleCast<From, To>);
    }
    template <class A, class B>
    static void RegisterSimpleBidirectionalCast()
    {
        RegisterSimpleCast<A, B>();
        RegisterSimpleCast<B, A>();
    }

    bool IsArrayValued() const { return _holder && _holder->IsArray(); }
    /// Element count of a held VtArray, else 0.
    size_t GetArraySize() const { return _holder ? _holder->ArraySize() : 0; }
    /// typeid(void) when empty.
    const std::type_info& GetTypeid() const { return _holder ? _holder->Type() : typeid(void); }
    /// The element type of a held VtArray, else typeid(void).
    const std::type_info& GetElementTypeid() const { return _holder ? _holder->ElementType() : typeid(void); }
    /// USD's name of the held type, such as "VtArray<GfVec3f>" ("void" when empty).
    std::string GetTypeName() const;

    /// Whether the held type can be hashed.
    bool CanHash() const { return !_holder || _holder->CanHash(); }
    /// Hash of the held value (0 when empty; 0 after a coding error when the type cannot be hashed).
    size_t GetHash() const { return _holder ? _holder->Hash() : 0; }
    friend size_t hash_value(const VtValue& v) { return v.GetHash(); }

    /// Equal when both are empty, or both hold equal values of one type.
    bool operator==(const VtValue& rhs) const;
    bool operator!=(const VtValue& rhs) const { return !(*this == rhs); }
    // The VtValue side is deduced, never converted to, so that these do not
    // capture comparisons of other types that merely convert to VtValue.
    template <class V, class T,
              std::enable_if_t<std::is_same_v<V, VtValue> && !std::is_same_v<T, VtValue>, int> = 0>
    friend bool operator==(const V& lhs, const T& rhs)
    {
        using S = typename Vt_ValueDetail::Stored<T>::type;
        return lhs.template IsHolding<S>() && lhs.template UncheckedGet<S>() == S(rhs);
    }
    template <class T, class V,
              std::enable_if_t<std::is_same_v<V, VtValue> && !std::is_same_v<T, VtValue>, int> = 0>
    friend bool operator==(const T& lhs, const V& rhs)
    {
        return rhs == lhs;
    }
    template <class V, class T,
              std::enable_if_t<std::is_same_v<V, VtValue> && !std::is_same_v<T, VtValue>, int> = 0>
    friend bool operator!=(const V& lhs, const T& rhs)
    {
        return !(lhs == rhs);
    }
    template <class T, class V,
              std::enable_if_t<std::is_same_v<V, VtValue> && !std::is_same_v<T, VtValue>, int> = 0>
    friend bool operator!=(const T& lhs, const V& rhs)
    {
        return !(rhs == lhs);
    }

    void Swap(VtValue& rhs) noexcept { _holder.swap(rhs._holder); }
    friend void swap(VtValue& a, VtValue& b) noexcept { a.Swap(b); }
    /// Exchanges the held T with \p rhs (holding a value-initialised T first when needed).
    template <class T>
    void Swap(T& rhs)
    {
        if (!IsHolding<T>()) {
            *this = T();
        }
        UncheckedSwap(rhs);
    }
    template <class T>
    void UncheckedSwap(T& rhs)
    {
        using std::swap;
        swap(_Mutable<T>(), rhs);
    }
    /// Moves the held T out and leaves this value empty.
    template <class T>
    T Remove()
    {
        T result{};
        if (IsHolding<T>()) {
            UncheckedSwap(result);
        }
        _holder.reset();
        return result;
    }
    template <class T>
    T UncheckedRemove()
    {
        T result{};
        UncheckedSwap(result);
        _holder.reset();
        return result;
    }

    friend std::ostream& operator<<(std::ostream& out, const VtValue& v)
    {
        return v._holder ? v._holder->Print(out) : out;
    }

private:
    struct _Holder {
        virtual ~_Holder() = default;
        virtual const std::type_info& Type() const = 0;
        virtual const std::type_info& ElementType() const = 0;
        virtual std::string TypeName() const = 0;
        virtual bool IsArray() const = 0;
        virtual size_t ArraySize() const = 0;
        virtual bool CanHash() const = 0;
        virtual size_t Hash() const = 0;
        virtual bool Equal(const _Holder& other) const = 0;
        virtual std::ostream& Print(std::ostream& out) const = 0;
        virtual std::shared_ptr<_Holder> Clone() const = 0;
    };

    template <class T>
    struct _TypedHolder final : _Holder {
        template <class U>
        explicit _TypedHolder(U&& v) : value(std::forward<U>(v))
        {
        }
        const std::type_info& Type() const override { return typeid(T); }
        const std::type_info& ElementType() const override { return Vt_ValueDetail::ArrayInfo<T>::ElementType(); }
        std::string TypeName() const override
        {
            static const std::string name = ArchGetDemangled(typeid(T));
            return name;
        }
        bool IsArray() const override { return Vt_ValueDetail::ArrayInfo<T>::isArray; }
        size_t ArraySize() const override { return Vt_ValueDetail::ArrayInfo<T>::Size(value); }
        bool CanHash() const override { return VtIsHashable<T>(); }
        size_t Hash() const override { return VtHashValue(value); }
        bool Equal(const _Holder& other) const override
        {
            if constexpr (Vt_ValueDetail::HasEqual<T>::value) {
                return static_cast<bool>(value == static_cast<const _TypedHolder&>(other).value);
            } else {
                return this == &other;
            }
        }
        std::ostream& Print(std::ostream& out) const override
        {
            if constexpr (Vt_ValueDetail::HasPrint<T>::value) {
                return out << value;
            } else {
                return out << '<' << TypeName() << '>';
            }
        }
        std::shared_ptr<_Holder> Clone() const override { return std::make_shared<_TypedHolder>(value); }

        T value;
    };

    template <class T>
    static std::shared_ptr<_Holder> _MakeHolder(T&& obj)
    {
        using S = typename Vt_ValueDetail::Stored<std::decay_t<T>>::type;
        return std::make_shared<_TypedHolder<S>>(std::forward<T>(obj));
    }

    // The held T for writing; a held object shared with other copies is cloned first.
    template <class T>
    T& _Mutable()
    {
        if (_holder.use_count() > 1) {
            _holder = _holder->Clone();
        }
        return static_cast<_TypedHolder<T>&>(*_holder).value;
    }

    template <class From, class To>
    static VtValue _SimpleCast(const VtValue& val)
    {
        return VtValue(To(val.UncheckedGet<From>()));
    }

    static void _RegisterCast(const std::type_info& from, const std::type_info& to, VtValue (*castFn)(const VtValue&));
    void _FailGet(const std::type_info& queried) const;

    std::shared_ptr<_Holder> _holder;
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif
