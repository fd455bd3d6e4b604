/*
 * Holds the run-time side of VtValue: comparison, type names, error reports and casts between held
 * types. Casts live in one process-wide table that maps a pair of source and target type to a
 * function. The first use of the table fills in the built-in casts, and RegisterCast adds more.
 * Throughout, an empty VtValue is the result of a cast that could not be done.
 */
#include "pxr/base/vt/value.h"

#include "pxr/base/arch/demangle.h"

#include "pxr/base/gf/half.h"
#include "pxr/base/gf/numericCast.h"
#include "pxr/base/gf/vec2d.h"
#include "pxr/base/gf/vec2f.h"
#include "pxr/base/gf/vec2h.h"
#include "pxr/base/gf/vec2i.h"
#include "pxr/base/gf/vec3d.h"
#include "pxr/base/gf/vec3f.h"
#include "pxr/base/gf/vec3h.h"
#include "pxr/base/gf/vec3i.h"
#include "pxr/base/gf/vec4d.h"
#include "pxr/base/gf/vec4f.h"
#include "pxr/base/gf/vec4h.h"
#include "pxr/base/gf/vec4i.h"
#include "pxr/base/tf/diagnostic.h"
#include "pxr/base/tf/registryManager.h"
#include "pxr/base/tf/token.h"
#include "pxr/base/vt/array.h"
#include "pxr/base/vt/types.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <typeindex>

PXR_NAMESPACE_OPEN_SCOPE

namespace {

using CastFn = VtValue (*)(const VtValue&);

// The cast table. Written at start-up (built-in casts) and by
// VtValue::RegisterCast from any thread, read by every cast: a shared mutex
// keeps lookups concurrent.
class CastRegistry {
public:
    // The static local makes first use from several threads build the table just once. The object
    // is not destroyed, so casts still work during static destruction.
    static CastRegistry& Get()
    {
        static CastRegistry* registry = new CastRegistry;
        return *registry;
    }

    void Register(const std::type_info& from, const std::type_info& to, CastFn fn)
    {
        // Exclusive, since the map may rebalance under a reader. A second registration for the
        // same pair replaces the first, built-in casts included.
        std::unique_lock<std::shared_mutex> lock(_mutex);
        _casts[{std::type_index(from), std::type_index(to)}] = fn;
    }
    CastFn Find(const std::type_info& from, const std::type_info& to) const
    {
        // Casts other libraries file with TF_REGISTRY_FUNCTION(VtValue),
        // with the lock released: they register through Register.
        TfRegistryManager::GetInstance().SubscribeTo<VtValue>();
        std::shared_lock<std::shared_mutex> lock(_mutex);
        const auto it = _casts.find({std::type_index(from), std::type_index(to)});
        // Returns the pointer by value and drops the lock, so the cast runs unlocked and may
        // itself cast or register.
        return it == _casts.end() ? nullptr : it->second;
    }

private:
    CastRegistry();

    template <class From, class To>
    void _Add(CastFn fn)
    {
        // Takes no lock because only the constructor gets here, before any other thread can see
        // the table. Going through Get() instead would re-enter the static's initialisation.
        _casts[{std::type_index(typeid(From)), std::type_index(typeid(To))}] = fn;
    }
    template <class From, class To>
    void _AddSimple()
    {
        // The unchecked read relies on the table key: the function is only looked up for a value
        // whose type is From. The lambda captures nothing, as it must to convert to a CastFn.
        _Add<From, To>([](const VtValue& v) { return VtValue(To(v.UncheckedGet<From>())); });
    }
    template <class A, class B>
    void _AddBoth()
    {
        _AddSimple<A, B>();
        _AddSimple<B, A>();
    }
    // Element by element, unchecked (a double too large for a float
    // becomes infinity).
    template <class From, class To>
    void _AddArray()
    {
        _Add<VtArray<From>, VtArray<To>>([](const VtValue& v) {
            const VtArray<From>& from = v.UncheckedGet<VtArray<From>>();
            // Sized up front and owned by this call alone, so the writes below do not detach or
            // reallocate. An empty source gives an empty array, not an empty VtValue.
            VtArray<To> to(from.size());
            for (size_t i = 0; i < from.size(); ++i) {
                to[i] = To(from[i]);
            }
            return VtValue(to);
        });
    }
    // Arrays of any two of the three precisions, both ways.
    template <class D, class F, class H>
    void _AddArraysOfPrecisions()
    {
        _AddArray<D, F>();
        _AddArray<F, D>();
        _AddArray<D, H>();
        _AddArray<H, D>();
        _AddArray<F, H>();
        _AddArray<H, F>();
    }
    template <class From, class... To>
    void _AddNumericFrom()
    {
        (_Add<From, To>([](const VtValue& v) {
             const std::optional<To> result = GfNumericCast<To>(v.UncheckedGet<From>());
             // A number that GfNumericCast rejects gives an empty VtValue, so these casts can fail
             // on the value even though the pair of types is registered.
             return result ? VtValue(*result) : VtValue();
         }),
         ...);
    }
    // Expands to every ordered pair: the 15 types listed in the constructor make 15 x 15 = 225
    // entries. The 15 from a type to itself are not reached by CastToTypeid, which returns such
    // values unchanged.
    template <class... Types>
    void _AddNumeric()
    {
        (_AddNumericFrom<Types, Types...>(), ...);
    }

    // Mutable so that the const Find can lock it.
    mutable std::shared_mutex _mutex;
    std::map<std::pair<std::type_index, std::type_index>, CastFn> _casts;
};

CastRegistry::CastRegistry()
{
    // The list names char beside signed char and long beside long long because they are distinct
    // types with distinct type_index keys, even where their sizes match.
    _AddNumeric<bool, char, signed char, unsigned char, short, unsigned short, int, unsigned int, long,
                unsigned long, long long, unsigned long long, GfHalf, float, double>();

    _Add<std::string, TfToken>([](const VtValue& v) { return VtValue(TfToken(v.UncheckedGet<std::string>())); });
    _Add<TfToken, std::string>([](const VtValue& v) { return VtValue(v.UncheckedGet<TfToken>().GetString()); });

    _AddBoth<GfVec2d, GfVec2f>();
    _AddBoth<GfVec2d, GfVec2h>();
    _AddBoth<GfVec2f, GfVec2h>();
    // Integer vectors convert to the floating-point ones but not back: GfVec2d to GfVec2i has no
    // built-in entry and gives an empty value unless someone registers it.
    _AddSimple<GfVec2i, GfVec2d>();
    _AddSimple<GfVec2i, GfVec2f>();
    _AddSimple<GfVec2i, GfVec2h>();
    _AddBoth<GfVec3d, GfVec3f>();
    _AddBoth<GfVec3d, GfVec3h>();
    _AddBoth<GfVec3f, GfVec3h>();
    _AddSimple<GfVec3i, GfVec3d>();
    _AddSimple<GfVec3i, GfVec3f>();
    _AddSimple<GfVec3i, GfVec3h>();
    _AddBoth<GfVec4d, GfVec4f>();
    _AddBoth<GfVec4d, GfVec4h>();
    _AddBoth<GfVec4f, GfVec4h>();
    _AddSimple<GfVec4i, GfVec4d>();
    _AddSimple<GfVec4i, GfVec4f>();
    _AddSimple<GfVec4i, GfVec4h>();

    _AddArraysOfPrecisions<double, float, GfHalf>();
    _AddArraysOfPrecisions<GfVec2d, GfVec2f, GfVec2h>();
    _AddArraysOfPrecisions<GfVec3d, GfVec3f, GfVec3h>();
    _AddArraysOfPrecisions<GfVec4d, GfVec4f, GfVec4h>();
}

} // namespace

void Vt_IssueHashError(const std::type_info& type)
{
    TF_CODING_ERROR("Invalid attempt to hash a value of type '%s'", ArchGetDemangled(type).c_str());
}

std::string VtValue::GetTypeName() const
{
    return _holder ? _holder->TypeName() : std::string("void");
}

bool VtValue::operator==(const VtValue& rhs) const
{
    // Two empty values are equal; an empty and a filled one are not.
    if (!_holder || !rhs._holder) {
        return !_holder && !rhs._holder;
    }
    // A shared holder is equal without comparing contents, so a value holding a NaN still equals
    // itself.
    if (_holder == rhs._holder) {
        return true;
    }
    // The type test comes first so that Equal only sees a holder of its own type. No cast is
    // tried: an int 1 and a double 1.0 are unequal.
    return _holder->Type() == rhs._holder->Type() && _holder->Equal(*rhs._holder);
}

VtValue VtValue::CastToTypeOf(const VtValue& val, const VtValue& other)
{
    return other.IsEmpty() ? VtValue() : CastToTypeid(val, other.GetTypeid());
}

VtValue VtValue::CastToTypeid(const VtValue& val, const std::type_info& type)
{
    if (val.IsEmpty()) {
        return VtValue();
    }
    // Needs no table entry, so a value of any type can be cast to its own type.
    if (val.GetTypeid() == type) {
        return val;
    }
    const CastFn fn = CastRegistry::Get().Find(val.GetTypeid(), type);
    return fn ? fn(val) : VtValue();
}

bool VtValue::CanCastToTypeid(const std::type_info& type) const
{
    if (IsEmpty()) {
        return false;
    }
    // Judges by the types alone. A true result does not promise a non-empty cast, as a numeric
    // cast can still reject the particular value.
    return GetTypeid() == type || CastRegistry::Get().Find(GetTypeid(), type) != nullptr;
}

void VtValue::_RegisterCast(const std::type_info& from, const std::type_info& to, VtValue (*castFn)(const VtValue&))
{
    // An entry from a type to itself would have no effect, since both cast queries settle equal
    // types before they consult the table.
    CastRegistry::Get().Register(from, to, castFn);
}

void VtValue::_FailGet(const std::type_info& queried) const
{
    if (IsEmpty()) {
        TF_CODING_ERROR("Attempted to get value of type '%s' from empty VtValue.",
                        ArchGetDemangled(queried).c_str());
    } else {
        TF_CODING_ERROR("Attempted to get value of type '%s' from VtValue holding '%s'",
                        ArchGetDemangled(queried).c_str(), GetTypeName().c_str());
    }
}

PXR_NAMESPACE_CLOSE_SCOPE
