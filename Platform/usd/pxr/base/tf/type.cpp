/*
 * Keeps a process-wide graph of runtime types in which a TfType is just a pointer to a heap entry.
 * Entries are made by name: Declare and _DefineImpl share one find-or-create step, so whichever
 * runs first makes the entry and the other adds to it. Definition also files the entry under its
 * C++ type, the index that typeid lookups search. Errors are collected as text under the lock and
 * posted after it is released. Pending registry functions are likewise run before a lookup locks,
 * because they may declare or define types and so need the mutex themselves.
 */
#include "pxr/base/tf/type.h"

#include "pxr/base/arch/demangle.h"
#include "pxr/base/tf/diagnostic.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <ostream>
#include <shared_mutex>
#include <unordered_map>

PXR_NAMESPACE_OPEN_SCOPE

struct TfType::_TypeInfo {
    explicit _TypeInfo(const std::string &name) : typeName(name), self(this) {}

    // The key in byName. It is fixed at construction, which is why GetTypeName can return a
    // reference to it without locking.
    std::string typeName;
    // The defined C++ type; null while only declared.
    const std::type_info *typeInfo = nullptr;
    // In the order they were added, which decides the order GetAllAncestorTypes walks them.
    std::vector<TfType> bases;
    std::vector<TfType> derived;
    // Aliases belong to the base they were added under, so the same alias may name different types
    // under different bases.
    std::map<std::string, TfType> aliasToDerived;
    // The reverse of aliasToDerived, filled in the same step by AddAlias. One type can have
    // several aliases here.
    std::map<TfType, std::vector<std::string>> derivedToAliases;
    // Set at most once and never replaced, so the raw pointer that _GetFactory hands out stays
    // good after the lock is dropped.
    std::unique_ptr<FactoryBase> factory;
    DefinitionCallback definitionCallback = nullptr;
    size_t sizeofType = 0;
    bool isPod = false;
    bool isEnum = false;
    // A TfType naming this entry, so lookups can return references.
    TfType self;
};

TfType::FactoryBase::~FactoryBase() = default;

// The process-wide type table. Entries are never removed; a TfType is a
// pointer to its entry. mutex guards every field of every entry: lookups
// take it shared, declarations and definitions unique. Definition callbacks
// and registry functions run with it released.
class Tf_TypeRegistry
{
public:
    static Tf_TypeRegistry &Get()
    {
        // Deliberately never deleted: references to entries stay usable even while static objects
        // are being destroyed at exit.
        static Tf_TypeRegistry *registry = new Tf_TypeRegistry;
        return *registry;
    }

    // Runs registry functions filed for TfType that have not run yet.
    static void RunPendingRegistrations()
    {
        // Call this with the mutex released; a registry function that defines a type takes it
        // uniquely and would otherwise deadlock.
        TfRegistryManager::GetInstance().SubscribeTo<TfType>();
    }

    std::shared_mutex mutex;
    std::unordered_map<std::string, TfType::_TypeInfo *> byName;
    // Keyed by the text of type_info::name() rather than by address, so two type_info objects for
    // one type in different libraries find the same entry. Types that are only declared are
    // absent.
    std::unordered_map<std::string, TfType::_TypeInfo *> byTypeid;
    TfType::_TypeInfo *root;

    // Needs the unique lock, except in the constructor. A new entry has no bases, not even the
    // root, until AddBasesNoLock links it.
    TfType::_TypeInfo *FindOrCreateNoLock(const std::string &name)
    {
        auto it = byName.find(name);
        if (it != byName.end()) {
            return it->second;
        }
        auto *info = new TfType::_TypeInfo(name);
        byName.emplace(name, info);
        return info;
    }

    // Adds bases to info. A type that gets real bases stops deriving from
    // the root. Returns false (and adds nothing) when a base would make a
    // cycle.
    bool AddBasesNoLock(TfType::_TypeInfo *info,
                        const std::vector<TfType> &newBases,
                        std::string *error)
    {
        // The whole list is checked before anything is linked, so a refusal leaves the graph as it
        // was. For example, if B derives from A, giving A the base B is refused because
        // IsANoLock(B, A) is true.
        for (const TfType &base : newBases) {
            if (base.IsUnknown() || base._info == info ||
                IsANoLock(base._info, info)) {
                *error = "cannot derive '" + info->typeName + "' from '" +
                         (base.IsUnknown() ? std::string("unknown type")
                                           : base._info->typeName) + "'";
                return false;
            }
        }
        // An empty list gives the root to a type that has no bases and leaves existing bases
        // alone, so a bare redeclaration loses nothing.
        if (newBases.empty()) {
            if (info->bases.empty() && info != root) {
                Link(info, root);
            }
            return true;
        }
        // A type declared bare has bases {root}; redeclared with {A} it ends with {A} and also
        // leaves the root's derived list. If newBases names the root itself, the loop links it
        // again.
        Unlink(info, root);
        for (const TfType &base : newBases) {
            if (std::find(info->bases.begin(), info->bases.end(), base) ==
                info->bases.end()) {
                Link(info, base._info);
            }
        }
        return true;
    }

    // Recursive walk up the bases, with a type counting as its own ancestor. It ends because
    // AddBasesNoLock refuses cycles. The caller holds the mutex.
    static bool IsANoLock(const TfType::_TypeInfo *info,
                          const TfType::_TypeInfo *query)
    {
        if (info == query) {
            return true;
        }
        for (const TfType &base : info->bases) {
            if (IsANoLock(base._info, query)) {
                return true;
            }
        }
        return false;
    }

private:
    Tf_TypeRegistry()
    {
        root = FindOrCreateNoLock("TfType::_Root");
    }

    // Records the edge at both ends. Upward and downward walks each read one end, so the two lists
    // must change together.
    static void Link(TfType::_TypeInfo *info, TfType::_TypeInfo *base)
    {
        info->bases.push_back(base->self);
        base->derived.push_back(info->self);
    }

    static void Unlink(TfType::_TypeInfo *info, TfType::_TypeInfo *base)
    {
        auto &bases = info->bases;
        auto it = std::find(bases.begin(), bases.end(), base->self);
        if (it == bases.end()) {
            return;
        }
        bases.erase(it);
        auto &derived = base->derived;
        derived.erase(std::remove(derived.begin(), derived.end(), info->self),
                      derived.end());
    }
};

static const std::string &EmptyName()
{
    static const std::string *empty = new std::string;
    return *empty;
}

const TfType &TfType::GetUnknownType()
{
    static const TfType *unknown = new TfType;
    return *unknown;
}

const TfType &TfType::GetRoot()
{
    // No lock is needed: root is set in the registry's constructor and not reassigned.
    return Tf_TypeRegistry::Get().root->self;
}

std::string TfType::GetCanonicalTypeName(const std::type_info &t)
{
    return ArchGetDemangled(t);
}

const TfType &TfType::_FindByTypeid(const std::type_info &t)
{
    Tf_TypeRegistry::RunPendingRegistrations();
    Tf_TypeRegistry &reg = Tf_TypeRegistry::Get();
    std::shared_lock<std::shared_mutex> lock(reg.mutex);
    auto it = reg.byTypeid.find(t.name());
    return it == reg.byTypeid.end() ? GetUnknownType() : it->second->self;
}

const TfType &TfType::FindByName(const std::string &name)
{
    return GetRoot().FindDerivedByName(name);
}

const TfType &TfType::FindDerivedByName(const std::string &name) const
{
    if (IsUnknown()) {
        return GetUnknownType();
    }
    Tf_TypeRegistry::RunPendingRegistrations();
    Tf_TypeRegistry &reg = Tf_TypeRegistry::Get();
    std::shared_lock<std::shared_mutex> lock(reg.mutex);
    // An alias under this type wins over a type name. Only this type's own alias map is searched,
    // not those of its bases or derived types.
    auto alias = _info->aliasToDerived.find(name);
    if (alias != _info->aliasToDerived.end()) {
        return alias->second._info->self;
    }
    auto it = reg.byName.find(name);
    // Type names are global, so a match counts only if it is this type or derives from it.
    if (it != reg.byName.end() && Tf_TypeRegistry::IsANoLock(it->second, _info)) {
        return it->second->self;
    }
    return GetUnknownType();
}

const std::string &TfType::GetTypeName() const
{
    return _info ? _info->typeName : EmptyName();
}

const std::type_info &TfType::GetTypeid() const
{
    if (!_info) {
        // typeid(void) stands for both the unknown type and a type that is declared but not
        // defined.
        return typeid(void);
    }
    std::shared_lock<std::shared_mutex> lock(Tf_TypeRegistry::Get().mutex);
    return _info->typeInfo ? *_info->typeInfo : typeid(void);
}

std::vector<std::string> TfType::GetAliases(TfType derivedType) const
{
    if (!_info) {
        return {};
    }
    // The lists are returned as copies because another thread may extend them once the lock is
    // gone.
    std::shared_lock<std::shared_mutex> lock(Tf_TypeRegistry::Get().mutex);
    auto it = _info->derivedToAliases.find(derivedType);
    return it == _info->derivedToAliases.end() ? std::vector<std::string>()
                                               : it->second;
}

std::vector<TfType> TfType::GetBaseTypes() const
{
    if (!_info) {
        return {};
    }
    std::shared_lock<std::shared_mutex> lock(Tf_TypeRegistry::Get().mutex);
    return _info->bases;
}

std::vector<TfType> TfType::GetDirectlyDerivedTypes() const
{
    if (!_info) {
        return {};
    }
    std::shared_lock<std::shared_mutex> lock(Tf_TypeRegistry::Get().mutex);
    return _info->derived;
}

void TfType::GetAllDerivedTypes(std::set<TfType> *result) const
{
    if (!_info || !result) {
        return;
    }
    Tf_TypeRegistry::RunPendingRegistrations();
    std::shared_lock<std::shared_mutex> lock(Tf_TypeRegistry::Get().mutex);
    std::vector<const _TypeInfo *> stack{_info};
    while (!stack.empty()) {
        const _TypeInfo *info = stack.back();
        stack.pop_back();
        for (const TfType &d : info->derived) {
            // The result doubles as the visited set, so a type reached through two bases is
            // expanded once. A type already in the caller's set is not expanded from here. This
            // type itself is not added by the walk.
            if (result->insert(d).second) {
                stack.push_back(d._info);
            }
        }
    }
}

void TfType::GetAllAncestorTypes(std::vector<TfType> *result) const
{
    if (!_info || !result) {
        return;
    }
    std::shared_lock<std::shared_mutex> lock(Tf_TypeRegistry::Get().mutex);
    std::vector<const _TypeInfo *> stack{_info};
    while (!stack.empty()) {
        const _TypeInfo *info = stack.back();
        stack.pop_back();
        if (std::find(result->begin(), result->end(), info->self) !=
            result->end()) {
            continue;
        }
        result->push_back(info->self);
        // Pushed in reverse so the first base is popped first. If D has bases {B, C}, both derive
        // from A, and A from the root, the result is D, B, A, root, C; the second visit to A is
        // skipped.
        for (auto it = info->bases.rbegin(); it != info->bases.rend(); ++it) {
            stack.push_back(it->_info);
        }
    }
}

bool TfType::IsA(TfType queryType) const
{
    if (!_info || !queryType._info) {
        return false;
    }
    if (_info == queryType._info) {
        return true;
    }
    std::shared_lock<std::shared_mutex> lock(Tf_TypeRegistry::Get().mutex);
    return Tf_TypeRegistry::IsANoLock(_info, queryType._info);
}

bool TfType::IsEnumType() const
{
    if (!_info) {
        return false;
    }
    std::shared_lock<std::shared_mutex> lock(Tf_TypeRegistry::Get().mutex);
    return _info->isEnum;
}

bool TfType::IsPlainOldDataType() const
{
    if (!_info) {
        return false;
    }
    std::shared_lock<std::shared_mutex> lock(Tf_TypeRegistry::Get().mutex);
    return _info->isPod;
}

size_t TfType::GetSizeof() const
{
    if (!_info) {
        return 0;
    }
    std::shared_lock<std::shared_mutex> lock(Tf_TypeRegistry::Get().mutex);
    return _info->sizeofType;
}

const TfType &TfType::Declare(const std::string &typeName)
{
    return Declare(typeName, {}, nullptr);
}

const TfType &TfType::Declare(const std::string &typeName,
                              const std::vector<TfType> &bases,
                              DefinitionCallback definitionCallback)
{
    if (typeName.empty()) {
        TF_CODING_ERROR("Cannot declare a type with an empty name");
        return GetUnknownType();
    }
    Tf_TypeRegistry &reg = Tf_TypeRegistry::Get();
    std::string error;
    const TfType *result = nullptr;
    {
        std::unique_lock<std::shared_mutex> lock(reg.mutex);
        // The entry is returned even when its bases or callback are refused; the caller learns of
        // that through the posted error.
        _TypeInfo *info = reg.FindOrCreateNoLock(typeName);
        reg.AddBasesNoLock(info, bases, &error);
        if (definitionCallback) {
            // Repeating the same callback is accepted, and a null one leaves the stored callback
            // in place.
            if (info->definitionCallback &&
                info->definitionCallback != definitionCallback) {
                error = "type '" + typeName +
                        "' already has a definition callback";
            } else {
                info->definitionCallback = definitionCallback;
            }
        }
        result = &info->self;
    }
    // Posted after unlocking because the mutex is not recursive and handling the error could
    // involve a type lookup.
    if (!error.empty()) {
        TF_CODING_ERROR("TfType::Declare: %s", error.c_str());
    }
    return *result;
}

const TfType &TfType::_DefineImpl(const std::type_info &thisType,
                                  const std::type_info **baseTypes,
                                  size_t numBases, size_t sizeofType,
                                  bool isPod, bool isEnum)
{
    const std::string name = GetCanonicalTypeName(thisType);
    std::vector<std::string> baseNames;
    for (size_t i = 0; i < numBases; ++i) {
        baseNames.push_back(GetCanonicalTypeName(*baseTypes[i]));
    }

    Tf_TypeRegistry &reg = Tf_TypeRegistry::Get();
    std::string error;
    const TfType *result = nullptr;
    {
        std::unique_lock<std::shared_mutex> lock(reg.mutex);
        _TypeInfo *info = reg.FindOrCreateNoLock(name);
        result = &info->self;
        // A non-null typeInfo marks the entry as defined. A second definition changes nothing and
        // gets the existing entry back.
        if (info->typeInfo) {
            error = "TfType '" + name + "' already defined";
        } else {
            std::vector<TfType> bases;
            for (size_t i = 0; i < numBases; ++i) {
                _TypeInfo *base = reg.FindOrCreateNoLock(baseNames[i]);
                // A base first mentioned here is a bare entry. Linking it to the root makes it
                // reachable by FindByName, which accepts only types under the root.
                if (base->bases.empty() && base != reg.root) {
                    reg.AddBasesNoLock(base, {}, &error);
                }
                bases.push_back(base->self);
            }
            // These bases add to any already declared: a type declared with {A} and defined with
            // {B} has {A, B}. The C++ details are stored only if the bases were accepted, so a
            // refused definition leaves the type undefined.
            if (reg.AddBasesNoLock(info, bases, &error)) {
                info->typeInfo = &thisType;
                info->sizeofType = sizeofType;
                info->isPod = isPod;
                info->isEnum = isEnum;
                reg.byTypeid[thisType.name()] = info;
            }
        }
    }
    if (!error.empty()) {
        TF_CODING_ERROR("%s", error.c_str());
    }
    return *result;
}

void TfType::AddAlias(TfType base, const std::string &name) const
{
    if (!_info || !base._info) {
        TF_CODING_ERROR("Cannot add alias '%s' for an unknown type",
                        name.c_str());
        return;
    }
    std::string error;
    {
        std::unique_lock<std::shared_mutex> lock(Tf_TypeRegistry::Get().mutex);
        auto it = base._info->aliasToDerived.find(name);
        if (it != base._info->aliasToDerived.end()) {
            // Adding the same alias for the same type again is a silent no-op; only a different
            // type is a conflict.
            if (it->second != *this) {
                error = "alias '" + name + "' under '" +
                        base._info->typeName + "' already names '" +
                        it->second._info->typeName + "'";
            }
        } else {
            base._info->aliasToDerived.emplace(name, *this);
            base._info->derivedToAliases[*this].push_back(name);
        }
    }
    if (!error.empty()) {
        TF_CODING_ERROR("%s", error.c_str());
    }
}

void TfType::SetFactory(std::unique_ptr<FactoryBase> factory) const
{
    if (!_info) {
        TF_CODING_ERROR("Cannot set the factory of the unknown type");
        return;
    }
    bool alreadySet = false;
    {
        std::unique_lock<std::shared_mutex> lock(Tf_TypeRegistry::Get().mutex);
        // The first factory wins, and a later one is destroyed with the parameter. Storing null
        // leaves the slot empty, so a later call can still fill it.
        if (_info->factory) {
            alreadySet = true;
        } else {
            _info->factory = std::move(factory);
        }
    }
    if (alreadySet) {
        TF_CODING_ERROR("Cannot change the factory of '%s'",
                        _info->typeName.c_str());
    }
}

// Looks for a factory, then gives the definition callback and pending registry functions a chance
// to set one, and looks again. The result may still be null.
TfType::FactoryBase *TfType::_GetFactory() const
{
    if (!_info) {
        return nullptr;
    }
    Tf_TypeRegistry &reg = Tf_TypeRegistry::Get();
    DefinitionCallback callback = nullptr;
    {
        std::shared_lock<std::shared_mutex> lock(reg.mutex);
        if (_info->factory) {
            return _info->factory.get();
        }
        // Copied out so it can run unlocked: a callback that reaches SetFactory needs the unique
        // lock. It stays stored and runs again on later requests while no factory is set, so it
        // must tolerate repeated calls.
        callback = _info->definitionCallback;
    }
    if (callback) {
        callback(*this);
    }
    // Comes after the callback, which may have loaded a library that filed new registry functions.
    Tf_TypeRegistry::RunPendingRegistrations();
    std::shared_lock<std::shared_mutex> lock(reg.mutex);
    return _info->factory.get();
}

std::ostream &operator<<(std::ostream &out, const TfType &t)
{
    return out << t.GetTypeName();
}

PXR_NAMESPACE_CLOSE_SCOPE
