/*
 * Keeps one process-wide table of enum value names, stored as two maps keyed by the type_info name
 * plus either the integer value or the registered name. _AddName fills both maps under a single
 * mutex. The lookups first have the registry manager run the TfEnum registry functions, which is
 * how names get into the table, and then read under that same mutex.
 */
#include "pxr/base/tf/enum.h"

#include "pxr/base/tf/type.h"

#include <map>
#include <mutex>
#include <utility>

PXR_NAMESPACE_OPEN_SCOPE

namespace {

struct EnumNames {
    // mutex guards both maps; _AddName writes, the lookups read.
    std::mutex mutex;
    // (type name, value) -> (name, display name)
    std::map<std::pair<std::string, int>, std::pair<std::string, std::string>>
        byValue;
    // (type name, name) -> value
    std::map<std::pair<std::string, std::string>, int> byName;
};

EnumNames &Names()
{
    // Allocated once and never deleted, so names can still be added or looked up while other
    // static objects are being constructed or destroyed.
    static EnumNames *names = new EnumNames;
    return *names;
}

// The pair for val, after running pending TfEnum registry functions.
bool Lookup(TfEnum val, std::pair<std::string, std::string> *out)
{
    // Must come before the lock: the registry functions call _AddName, which takes this same
    // non-recursive mutex and would deadlock if it were already held.
    TfRegistryManager::GetInstance().SubscribeTo<TfEnum>();
    EnumNames &names = Names();
    std::lock_guard<std::mutex> lock(names.mutex);
    auto it = names.byValue.find({val.GetType().name(), val.GetValueAsInt()});
    if (it == names.byValue.end()) {
        return false;
    }
    *out = it->second;
    return true;
}

} // namespace

std::string TfEnum::GetName(TfEnum val)
{
    std::pair<std::string, std::string> entry;
    return Lookup(val, &entry) ? entry.first : std::string();
}

std::string TfEnum::GetFullName(TfEnum val)
{
    // An unregistered value still yields the type part, ending in "::" with nothing after it.
    return TfType::GetCanonicalTypeName(val.GetType()) + "::" + GetName(val);
}

std::string TfEnum::GetDisplayName(TfEnum val)
{
    std::pair<std::string, std::string> entry;
    if (!Lookup(val, &entry)) {
        return std::string();
    }
    return entry.second.empty() ? entry.first : entry.second;
}

std::vector<std::string> TfEnum::GetAllNames(const std::type_info &ti)
{
    TfRegistryManager::GetInstance().SubscribeTo<TfEnum>();
    EnumNames &names = Names();
    std::lock_guard<std::mutex> lock(names.mutex);
    std::vector<std::string> result;
    // The map is ordered by type name and then value, so the names come out in ascending value
    // order.
    for (const auto &entry : names.byValue) {
        if (entry.first.first == ti.name()) {
            result.push_back(entry.second.first);
        }
    }
    return result;
}

TfEnum TfEnum::GetValueFromName(const std::type_info &ti,
                                const std::string &name, bool *foundIt)
{
    TfRegistryManager::GetInstance().SubscribeTo<TfEnum>();
    EnumNames &names = Names();
    std::lock_guard<std::mutex> lock(names.mutex);
    auto it = names.byName.find({ti.name(), name});
    if (foundIt) {
        *foundIt = it != names.byName.end();
    }
    // A miss is returned as -1, which may also be a real enum value; only foundIt tells the two
    // apart.
    return TfEnum(ti, it != names.byName.end() ? it->second : -1);
}

void TfEnum::_AddName(TfEnum val, const std::string &valName,
                      const std::string &displayName)
{
    // "HdFormat::HdFormatFloat32" and "HdFormatFloat32" name the same value.
    const size_t colon = valName.rfind(':');
    // With "HdFormat::HdFormatFloat32" the last colon is at index 9, so the name starts at index
    // 10.
    const std::string name =
        colon == std::string::npos ? valName : valName.substr(colon + 1);
    EnumNames &names = Names();
    std::lock_guard<std::mutex> lock(names.mutex);
    // Registering a value again replaces its names here, while the earlier name stays in byName
    // and still resolves to the value.
    names.byValue[{val.GetType().name(), val.GetValueAsInt()}] = {name,
                                                                  displayName};
    names.byName[{val.GetType().name(), name}] = val.GetValueAsInt();
}

PXR_NAMESPACE_CLOSE_SCOPE
