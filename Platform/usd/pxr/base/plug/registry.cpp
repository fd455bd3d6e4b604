/*
 * Offers the process-wide entry point for registering plug-ins and finding types. The first
 * GetInstance call reads the paths in PXR_PLUGINPATH_NAME, and the static lookups call it for that
 * effect before they ask TfType. Registration runs in three steps under one recursive mutex: read
 * the entries, create the plug-ins, declare their types. The remaining lookups forward to the
 * tables that PlugPlugin keeps.
 */
#include "pxr/base/plug/registry.h"

#include "pxr/base/plug/info.h"
#include "pxr/base/plug/plugin.h"
#include "pxr/base/arch/fileSystem.h"
#include "pxr/base/tf/getenv.h"
#include "pxr/base/tf/stringUtils.h"

#include <atomic>

PXR_NAMESPACE_OPEN_SCOPE

namespace {

// Set once the paths of the environment have been read.
std::atomic<bool> _discovered{false};
// Set while they are read; a lookup made meanwhile on the reading thread
// (by a registry function, say) sees what has been registered so far.
bool _discovering = false;

} // namespace

PlugRegistry::PlugRegistry() = default;

PlugRegistry &PlugRegistry::GetInstance()
{
    // Never destroyed: plug-in types outlive every static object.
    static PlugRegistry *instance = new PlugRegistry;
    // Once discovery is done, this acquire load is the whole cost of a call. Otherwise the flag is
    // checked again under the mutex, so that of several threads arriving together one reads the
    // paths and the others wait for it.
    if (!_discovered.load(std::memory_order_acquire)) {
        std::lock_guard<std::recursive_mutex> lock(instance->_mutex);
        // The mutex is recursive, so the reading thread can get this far again; _discovering stops
        // it from starting a second discovery inside the first. It is a plain bool because it is
        // touched only with the mutex held.
        if (!_discovered.load(std::memory_order_relaxed) && !_discovering) {
            _discovering = true;
            instance->_RegisterPlugins(
                TfStringSplit(TfGetenv("PXR_PLUGINPATH_NAME"), ARCH_PATH_LIST_SEP), true);
            _discovering = false;
            _discovered.store(true, std::memory_order_release);
        }
    }
    return *instance;
}

PlugPluginPtrVector PlugRegistry::RegisterPlugins(const std::string &pathToPlugInfo)
{
    return RegisterPlugins(std::vector<std::string>{pathToPlugInfo});
}

PlugPluginPtrVector PlugRegistry::RegisterPlugins(const std::vector<std::string> &pathsToPlugInfo)
{
    // Called for its effect: the environment's plug-ins are registered first and so win a clash of
    // names with the ones given here.
    GetInstance();
    return _RegisterPlugins(pathsToPlugInfo, true);
}

PlugPluginPtrVector PlugRegistry::_RegisterPlugins(const std::vector<std::string> &pathsToPlugInfo,
                                                   bool)
{
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    std::vector<Plug_RegistrationMetadata> entries;
    // The entries are only collected while files are read; no plug-in is created until all the
    // files and their includes are done.
    Plug_ReadPlugInfo(
        pathsToPlugInfo,
        [this](const std::string &path) { return _InsertRegisteredPluginPath(path); },
        [&entries](const Plug_RegistrationMetadata &metadata) { entries.push_back(metadata); });

    PlugPluginPtrVector newPlugins;
    for (const Plug_RegistrationMetadata &metadata : entries) {
        auto [plugin, isNew] = PlugPlugin::_NewPlugin(metadata);
        // A name registered before is left out, so the result can be shorter than the list of
        // entries, or empty when the files were read earlier.
        if (isNew) {
            newPlugins.push_back(plugin);
        }
    }
    // Types are declared once every new plug-in is known, so that a type
    // may name a base that a later plug-in declares.
    for (const PlugPluginPtr &plugin : newPlugins) {
        plugin->_DeclareTypes();
    }
    return newPlugins;
}

bool PlugRegistry::_InsertRegisteredPluginPath(const std::string &path)
{
    // False for a path already in the set, which makes the reader skip the file; this also ends
    // include cycles. The caller holds the mutex.
    return _registeredPluginPaths.insert(path).second;
}

TfType PlugRegistry::FindTypeByName(const std::string &typeName)
{
    // Makes sure the environment's plug-ins have declared their types, or the name might not be
    // known yet. The three lookups below do the same.
    GetInstance();
    return TfType::FindByName(typeName);
}

TfType PlugRegistry::FindDerivedTypeByName(TfType base, const std::string &typeName)
{
    GetInstance();
    return base.FindDerivedByName(typeName);
}

std::vector<TfType> PlugRegistry::GetDirectlyDerivedTypes(TfType base)
{
    GetInstance();
    return base.GetDirectlyDerivedTypes();
}

void PlugRegistry::GetAllDerivedTypes(TfType base, std::set<TfType> *result)
{
    GetInstance();
    base.GetAllDerivedTypes(result);
}

PlugPluginPtr PlugRegistry::GetPluginForType(TfType t) const
{
    return PlugPlugin::_GetPluginForType(t);
}

PlugPluginPtrVector PlugRegistry::GetAllPlugins() const { return PlugPlugin::_GetAllPlugins(); }

PlugPluginPtr PlugRegistry::GetPluginWithName(const std::string &name) const
{
    return PlugPlugin::_GetPluginWithName(name);
}

std::string PlugRegistry::GetStringFromPluginMetaData(TfType type, const std::string &key) const
{
    const JsValue value = GetDataFromPluginMetaData(type, key);
    // A missing plug-in, a missing key and a value that isn't a string all give an empty string.
    return value.IsString() ? value.GetString() : std::string();
}

JsValue PlugRegistry::GetDataFromPluginMetaData(TfType type, const std::string &key) const
{
    const PlugPluginPtr plugin = GetPluginForType(type);
    if (!plugin) {
        return JsValue();
    }
    // A copy held in a local, since the iterator below points into it.
    const JsObject metadata = plugin->GetMetadataForType(type);
    auto it = metadata.find(key);
    return it != metadata.end() ? it->second : JsValue();
}

PXR_NAMESPACE_CLOSE_SCOPE
