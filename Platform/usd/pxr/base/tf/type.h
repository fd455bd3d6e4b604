#ifndef PXR_BASE_TF_TYPE_H
#define PXR_BASE_TF_TYPE_H

#include "pxr/pxr.h"
#include "pxr/base/tf/registryManager.h"

#include <iosfwd>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

PXR_NAMESPACE_OPEN_SCOPE

/// A runtime type: a unique name, its base types, optionally the C++ type it
/// stands for and a factory. Types are declared by name (for example from a
/// plug-in's description, before its library is loaded) and defined from C++
/// with Define<T, Bases<B...>>(), usually inside TF_REGISTRY_FUNCTION(TfType).
/// The registry is process-wide and thread-safe.
class TfType
{
    struct _TypeInfo;

public:
    /// Called to define a declared type when it is first needed (its
    /// factory is asked for).
    using DefinitionCallback = void (*)(TfType);

    /// Base class of all factories.
    class FactoryBase
    {
    public:
        virtual ~FactoryBase();
    };

    /// A type list of C++ base types, for Define.
    template <class... Args>
    struct Bases {
    };

    /// The unknown type.
    TfType() : _info(nullptr) {}

    static const TfType &GetUnknownType();

    bool operator==(const TfType &t) const { return _info == t._info; }
    bool operator!=(const TfType &t) const { return _info != t._info; }
    bool operator<(const TfType &t) const { return _info < t._info; }
    bool operator>(const TfType &t) const { return _info > t._info; }
    bool operator<=(const TfType &t) const { return _info <= t._info; }
    bool operator>=(const TfType &t) const { return _info >= t._info; }

    /// The type defined for C++ type T, or the unknown type.
    template <typename T>
    static const TfType &Find()
    {
        return Find(typeid(T));
    }
    /// The type of the dynamic object \p obj (polymorphic types).
    template <typename T>
    static const TfType &Find(const T &obj)
    {
        return Find(typeid(obj));
    }
    static const TfType &Find(const std::type_info &t) { return _FindByTypeid(t); }
    static const TfType &FindByTypeid(const std::type_info &t)
    {
        return _FindByTypeid(t);
    }

    /// The type named \p name (a type name or an alias under the root).
    static const TfType &FindByName(const std::string &name);
    /// The type derived from this one with alias or type name \p name.
    const TfType &FindDerivedByName(const std::string &name) const;
    template <typename BASE>
    static const TfType &FindDerivedByName(const std::string &name)
    {
        return TfType::Find<BASE>().FindDerivedByName(name);
    }

    /// The root of the hierarchy; types declared without bases derive from it.
    static const TfType &GetRoot();

    const std::string &GetTypeName() const;
    /// The C++ type; typeid(void) while only declared.
    const std::type_info &GetTypeid() const;
    /// The name a C++ type is registered under: its demangled name without
    /// the USD namespace.
    static std::string GetCanonicalTypeName(const std::type_info &t);

    std::vector<std::string> GetAliases(TfType derivedType) const;
    std::vector<TfType> GetBaseTypes() const;
    std::vector<TfType> GetDirectlyDerivedTypes() const;
    /// Every type derived directly or indirectly from this one.
    void GetAllDerivedTypes(std::set<TfType> *result) const;
    /// This type followed by its ancestors, nearest first (depth first).
    void GetAllAncestorTypes(std::vector<TfType> *result) const;

    /// True when this type is \p queryType or derives from it.
    bool IsA(TfType queryType) const;
    template <typename T>
    bool IsA() const
    {
        return IsA(Find<T>());
    }

    bool IsUnknown() const { return _info == nullptr; }
    bool IsRoot() const { return *this == GetRoot(); }
    explicit operator bool() const { return !IsUnknown(); }
    bool operator!() const { return IsUnknown(); }

    bool IsEnumType() const;
    bool IsPlainOldDataType() const;
    size_t GetSizeof() const;

    /// Declares \p typeName (no bases yet, or none added).
    static const TfType &Declare(const std::string &typeName);
    /// Declares \p typeName with \p bases; redeclaring adds bases.
    static const TfType &Declare(const std::string &typeName,
                                 const std::vector<TfType> &bases,
                                 DefinitionCallback definitionCallback = nullptr);

    /// Defines C++ type T with C++ bases B (a Bases<...> list); the bases are
    /// declared as needed. Defining a type twice is a coding error.
    template <typename T, typename B>
    static const TfType &Define()
    {
        return _DefineWithBases<T>(static_cast<B *>(nullptr));
    }
    template <typename T>
    static const TfType &Define()
    {
        return Define<T, Bases<>>();
    }

    template <typename Base, typename Derived>
    static void AddAlias(const std::string &name)
    {
        TfType b = Declare(GetCanonicalTypeName(typeid(Base)));
        TfType d = Declare(GetCanonicalTypeName(typeid(Derived)));
        d.AddAlias(b, name);
    }
    /// Names this type \p name under \p base.
    void AddAlias(TfType base, const std::string &name) const;
    const TfType &Alias(TfType base, const std::string &name) const
    {
        AddAlias(base, name);
        return *this;
    }

    /// Sets the factory; it cannot be changed once set.
    void SetFactory(std::unique_ptr<FactoryBase> factory) const;
    template <class T>
    void SetFactory(std::unique_ptr<T> &factory) const
    {
        SetFactory(std::unique_ptr<FactoryBase>(std::move(factory)));
    }
    template <class T>
    void SetFactory() const
    {
        SetFactory(std::unique_ptr<FactoryBase>(new T));
    }
    const TfType &Factory(std::unique_ptr<FactoryBase> factory) const
    {
        SetFactory(std::move(factory));
        return *this;
    }
    template <class T>
    const TfType &Factory() const
    {
        SetFactory<T>();
        return *this;
    }

    /// The factory as a T*, or null. For a declared type without a factory
    /// this first runs its definition callback (which typically loads the
    /// plug-in that defines it).
    template <class T>
    T *GetFactory() const
    {
        return dynamic_cast<T *>(_GetFactory());
    }

private:
    explicit TfType(_TypeInfo *info) : _info(info) {}

    FactoryBase *_GetFactory() const;

    template <typename T, typename... Bs>
    static const TfType &_DefineWithBases(Bases<Bs...> *)
    {
        const std::type_info *bases[] = {&typeid(Bs)..., nullptr};
        return _DefineImpl(typeid(T), bases, sizeof...(Bs),
                           _SizeOf<T>(), std::is_trivial<T>::value &&
                               std::is_standard_layout<T>::value,
                           std::is_enum<T>::value);
    }

    template <typename T>
    static constexpr size_t _SizeOf()
    {
        if constexpr (std::is_void<T>::value) {
            return 0;
        } else {
            return sizeof(T);
        }
    }

    static const TfType &_DefineImpl(const std::type_info &thisType,
                                     const std::type_info **baseTypes,
                                     size_t numBases, size_t sizeofType,
                                     bool isPod, bool isEnum);
    static const TfType &_FindByTypeid(const std::type_info &t);

    template <class HashState>
    friend void TfHashAppend(HashState &h, const TfType &type)
    {
        h.Append(static_cast<const void *>(type._info));
    }

    friend class Tf_TypeRegistry;

    _TypeInfo *_info;
};

std::ostream &operator<<(std::ostream &out, const TfType &t);

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_BASE_TF_TYPE_H
