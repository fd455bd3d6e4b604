/*
 * Keeps the process-wide table of plug-ins, declares their types to TfType and loads their
 * libraries on demand. A plug-in is first entered by name and then declares its types, each with a
 * callback. When TfType needs a definition, the callback finds the plug-in by type name and loads
 * it, dependencies first. Two locks divide the work: a plain mutex guards the tables for short
 * lookups, and a recursive one is held for the whole of a load. The table mutex must not be held
 * while code runs that can come back to the tables.
 */
#include "pxr/base/plug/plugin.h"
#include "pxr/base/plug/info.h"
#include "pxr/base/plug/registry.h"
#include "pxr/base/tf/diagnostic.h"
#include "pxr/base/tf/fileUtils.h"
#include "pxr/base/tf/pathUtils.h"
#include "pxr/base/tf/type.h"

#include <dlfcn.h>

#include <memory>
#include <mutex>
#include <set>
#include <unordered_map>

PXR_NAMESPACE_OPEN_SCOPE

namespace {

// Every plug-in, by name and by the types it declares. Plug-ins live for
// the life of the process: TfType keeps their definition callbacks.
struct _Plugins {
    // Guards the three containers below. It isn't recursive, so a function that holds it must not
    // call another that takes it.
    std::mutex mutex;
    // Owns the plug-ins, in order of registration; both maps hold weak pointers into it.
    std::vector<std::unique_ptr<PlugPlugin>> all;
    std::unordered_map<std::string, PlugPluginPtr> byName;
    std::unordered_map<std::string, PlugPluginPtr> byTypeName;
};

_Plugins &_GetPlugins()
{
    // Allocated and never freed, so lookups still work while static objects are being destroyed at
    // exit.
    static _Plugins *plugins = new _Plugins;
    return *plugins;
}

// Held while libraries load; recursive, since a library that loads may ask
// for the types of another plug-in.
std::recursive_mutex &_GetLoadMutex()
{
    // Separate from the table mutex, so that other threads can look plug-ins up during a slow
    // load.
    static std::recursive_mutex *mutex = new std::recursive_mutex;
    return *mutex;
}

// A missing key and a value that isn't an object both give a shared empty object, so callers can
// loop over the result without a check. The result may refer into the argument, which must then
// outlive it.
const JsObject &_ObjectAt(const JsObject &object, const char *key)
{
    static const JsObject *empty = new JsObject;
    auto it = object.find(key);
    return it != object.end() && it->second.IsObject() ? it->second.GetJsObject() : *empty;
}

} // namespace

// The plug-ins met during one outermost Load call, passed down the recursion to detect cycles.
struct PlugPlugin::_SeenPlugins {
    std::set<const PlugPlugin *> plugins;
};

PlugPlugin::PlugPlugin(const std::string &path, const std::string &name,
                       const std::string &resourcePath, const JsObject &plugInfo, _Type type)
    : _name(name), _path(path), _resourcePath(resourcePath), _dict(plugInfo),
      _handle(nullptr), _isLoaded(false), _type(type)
{
}

PlugPlugin::~PlugPlugin() = default;

// The first check takes no lock, which keeps calls on a loaded plug-in cheap. A resource plug-in
// returns there too, so its dependencies aren't loaded.
bool PlugPlugin::Load()
{
    if (IsLoaded()) {
        return true;
    }
    std::lock_guard<std::recursive_mutex> lock(_GetLoadMutex());
    _SeenPlugins seen;
    return _LoadWithDependents(&seen);
}

bool PlugPlugin::_LoadWithDependents(_SeenPlugins *seenPlugins)
{
    // Checked again under the load lock, since another thread may have finished the load while
    // this one waited. It also ends the recursion at dependencies that are loaded already.
    if (IsLoaded()) {
        return true;
    }
    // Already loading further up: the dependencies form a cycle, and the
    // plug-in loads once its own dependencies have.
    if (!seenPlugins->plugins.insert(this).second) {
        return true;
    }
    for (const auto &[baseName, names] : GetDependencies()) {
        // The key is a base type, and the names beneath it are looked up among the types derived
        // from it. Both must have been declared, though their libraries need not be loaded.
        const TfType base = TfType::FindByName(baseName);
        if (base.IsUnknown()) {
            TF_CODING_ERROR("Load of '%s' for '%s' failed: no type '%s' for its dependencies",
                            _path.c_str(), _name.c_str(), baseName.c_str());
            return false;
        }
        if (!names.IsArrayOf<std::string>()) {
            TF_CODING_ERROR("Load of '%s' for '%s' failed: dependencies on '%s' are not "
                            "an array of type names", _path.c_str(), _name.c_str(),
                            baseName.c_str());
            return false;
        }
        for (const std::string &name : names.GetArrayOf<std::string>()) {
            const TfType type = base.FindDerivedByName(name);
            // An unknown type also gives a null pointer here, so the error below covers a name
            // that wasn't found as well as a type that no plug-in declares.
            const PlugPluginPtr dependency = _GetPluginForType(type);
            if (!dependency) {
                TF_CODING_ERROR("Load of '%s' for '%s' failed: no plug-in declares '%s'",
                                _path.c_str(), _name.c_str(), name.c_str());
                return false;
            }
            if (!dependency->_LoadWithDependents(seenPlugins)) {
                return false;
            }
        }
    }
    return _Load();
}

bool PlugPlugin::_Load()
{
    // A resource plug-in or an empty library path has nothing to open and is just marked as
    // loaded.
    if (_type == LibraryType && !_path.empty()) {
        // Clears any older error, so that the text read after a failure belongs to this dlopen.
        dlerror();
        // RTLD_NOW resolves all undefined symbols at once, so a missing one fails here with a
        // message and not at some later call.
        void *handle = dlopen(_path.c_str(), RTLD_NOW);
        if (!handle) {
            const char *reason = dlerror();
            TF_CODING_ERROR("Load of '%s' for '%s' failed: %s", _path.c_str(), _name.c_str(),
                            reason ? reason : "unknown error");
            return false;
        }
        _handle = handle;
    }
    // Set last, after the library's static initialisers have run. The release store pairs with the
    // acquire load in IsLoaded, so a thread that sees true without taking the lock also sees what
    // the load wrote.
    _isLoaded.store(true, std::memory_order_release);
    return true;
}

bool PlugPlugin::IsLoaded() const
{
    return _type == ResourceType || _isLoaded.load(std::memory_order_acquire);
}

bool PlugPlugin::IsResource() const { return _type == ResourceType; }

JsObject PlugPlugin::GetMetadata() { return _dict; }

JsObject PlugPlugin::GetMetadataForType(const TfType &type)
{
    // Looks only at the type's own entry; nothing is merged in from its bases.
    return _ObjectAt(_ObjectAt(_dict, "Types"), type.GetTypeName().c_str());
}

JsObject PlugPlugin::GetDependencies() { return _ObjectAt(_dict, "PluginDependencies"); }

bool PlugPlugin::DeclaresType(const TfType &type, bool includeSubclasses) const
{
    for (const auto &entry : _ObjectAt(_dict, "Types")) {
        if (entry.first == type.GetTypeName()) {
            return true;
        }
        // Goes through the type system, so it depends on _DeclareTypes having declared the bases;
        // it doesn't read "bases" from the metadata.
        if (includeSubclasses && TfType::FindByName(entry.first).IsA(type)) {
            return true;
        }
    }
    return false;
}

std::string PlugPlugin::MakeResourcePath(const std::string &path) const
{
    // An empty path stays empty and doesn't become the resource folder itself.
    if (path.empty() || !TfIsRelativePath(path)) {
        return path;
    }
    return _resourcePath + "/" + path;
}

std::string PlugPlugin::FindPluginResource(const std::string &path, bool verify) const
{
    const std::string result = MakeResourcePath(path);
    return verify && !TfPathExists(result) ? std::string() : result;
}

// Enters the plug-in by name only. The caller must run _DeclareTypes on a new one afterwards, or
// no type will lead to it.
std::pair<PlugPluginPtr, bool> PlugPlugin::_NewPlugin(const Plug_RegistrationMetadata &metadata)
{
    const bool isLibrary = metadata.type == Plug_RegistrationMetadata::LibraryType;
    const std::string path = isLibrary ? metadata.libraryPath : metadata.pluginPath;

    _Plugins &plugins = _GetPlugins();
    std::lock_guard<std::mutex> lock(plugins.mutex);
    auto existing = plugins.byName.find(metadata.pluginName);
    if (existing != plugins.byName.end()) {
        // The name is the identity and the first registration wins. The same name from the same
        // path is a harmless repeat and stays silent; from another path it gives a warning.
        if (existing->second->GetPath() != path) {
            TF_WARN("Plug-in '%s' at '%s' is already registered from '%s'; skipped",
                    metadata.pluginName.c_str(), path.c_str(),
                    existing->second->GetPath().c_str());
        }
        return {existing->second, false};
    }
    // Uses new because the constructor is private and out of reach for std::make_unique.
    plugins.all.emplace_back(new PlugPlugin(path, metadata.pluginName, metadata.resourcePath,
                                            metadata.plugInfo, isLibrary ? LibraryType : ResourceType));
    const PlugPluginPtr weak(plugins.all.back().get());
    plugins.byName.emplace(metadata.pluginName, weak);
    return {weak, true};
}

void PlugPlugin::_DeclareTypes()
{
    for (const auto &[name, dict] : _ObjectAt(_dict, "Types")) {
        if (!dict.IsObject()) {
            TF_RUNTIME_ERROR("Plug-in '%s': the entry of type '%s' is not an object",
                             _name.c_str(), name.c_str());
            continue;
        }
        _DeclareType(name, dict.GetJsObject());
    }
}

void PlugPlugin::_DeclareType(const std::string &typeName, const JsObject &dict)
{
    std::vector<TfType> bases;
    auto basesEntry = dict.find("bases");
    if (basesEntry != dict.end()) {
        // The bases are checked before the type name is claimed, so a malformed entry leaves the
        // name free for another plug-in.
        if (!basesEntry->second.IsArrayOf<std::string>()) {
            TF_RUNTIME_ERROR("Plug-in '%s': 'bases' of type '%s' is not an array of "
                             "type names", _name.c_str(), typeName.c_str());
            return;
        }
        for (const std::string &baseName : basesEntry->second.GetArrayOf<std::string>()) {
            // Declaring a base by name alone makes it known even if the plug-in that describes it
            // has its turn later.
            bases.push_back(TfType::Declare(baseName));
        }
    }
    {
        _Plugins &plugins = _GetPlugins();
        // The lock ends with this block, before TfType is called with the callback: _DefineType
        // goes through _GetPluginForType, which takes the same mutex and would deadlock.
        std::lock_guard<std::mutex> lock(plugins.mutex);
        // The owner is recorded before the type gets its callback, so the callback can find it.
        // emplace leaves an existing entry alone, so the first plug-in to claim a type keeps it.
        auto [it, inserted] = plugins.byTypeName.emplace(typeName, PlugPluginPtr(this));
        if (!inserted) {
            TF_RUNTIME_ERROR("Plug-in '%s' cannot declare type '%s': plug-in '%s' "
                             "already does", _name.c_str(), typeName.c_str(),
                             it->second ? it->second->GetName().c_str() : "");
            return;
        }
    }
    const TfType type = TfType::Declare(typeName, bases, &PlugPlugin::_DefineType);
    _DeclareAliases(type, dict);
}

void PlugPlugin::_DeclareAliases(TfType t, const JsObject &metadata)
{
    for (const auto &[baseName, alias] : _ObjectAt(metadata, "alias")) {
        if (!alias.IsString()) {
            TF_RUNTIME_ERROR("Plug-in '%s': alias of '%s' under '%s' is not a string",
                             _name.c_str(), t.GetTypeName().c_str(), baseName.c_str());
            continue;
        }
        // An alias is valid under one base only: with "alias": {"Base": "Short"},
        // FindDerivedByName("Short") on Base finds this type.
        t.AddAlias(TfType::Declare(baseName), alias.GetString());
    }
}

// A static function, as TfType passes only the type; the plug-in is found again by type name. The
// result of Load is dropped because a failure has already posted its error.
void PlugPlugin::_DefineType(TfType t)
{
    if (const PlugPluginPtr plugin = _GetPluginForType(t)) {
        plugin->Load();
    }
}

PlugPluginPtr PlugPlugin::_GetPluginForType(const TfType &type)
{
    if (type.IsUnknown()) {
        return PlugPluginPtr();
    }
    _Plugins &plugins = _GetPlugins();
    std::lock_guard<std::mutex> lock(plugins.mutex);
    auto it = plugins.byTypeName.find(type.GetTypeName());
    return it != plugins.byTypeName.end() ? it->second : PlugPluginPtr();
}

PlugPluginPtr PlugPlugin::_GetPluginWithName(const std::string &name)
{
    _Plugins &plugins = _GetPlugins();
    std::lock_guard<std::mutex> lock(plugins.mutex);
    auto it = plugins.byName.find(name);
    return it != plugins.byName.end() ? it->second : PlugPluginPtr();
}

// Returns a snapshot in order of registration; plug-ins added later don't appear in it.
PlugPluginPtrVector PlugPlugin::_GetAllPlugins()
{
    _Plugins &plugins = _GetPlugins();
    std::lock_guard<std::mutex> lock(plugins.mutex);
    PlugPluginPtrVector all;
    all.reserve(plugins.all.size());
    for (const std::unique_ptr<PlugPlugin> &plugin : plugins.all) {
        all.emplace_back(plugin.get());
    }
    return all;
}

std::string PlugFindPluginResource(const PlugPluginPtr &plugin, const std::string &path,
                                   bool verify)
{
    return plugin ? plugin->FindPluginResource(path, verify) : std::string();
}

PXR_NAMESPACE_CLOSE_SCOPE
