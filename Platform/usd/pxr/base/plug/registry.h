#ifndef PXR_BASE_PLUG_REGISTRY_H
#define PXR_BASE_PLUG_REGISTRY_H

#include "pxr/pxr.h"
#include "pxr/base/js/value.h"
#include "pxr/base/tf/declarePtrs.h"
#include "pxr/base/tf/type.h"
#include "pxr/base/tf/weakBase.h"

#include <mutex>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

PXR_NAMESPACE_OPEN_SCOPE

TF_DECLARE_WEAK_PTRS(PlugPlugin);

class Plug_RegistrationMetadata;

/// The plug-ins of the process, read from plugInfo.json files.
///
/// On first use the registry reads the files named by PXR_PLUGINPATH_NAME
/// (paths separated by ':'; a folder, or a path ending in '/', means the
/// plugInfo.json in it; '*' and '**' match any name and any depth), then
/// those given to RegisterPlugins. Each file holds "Plugins" (their "Type",
/// "Name", "Root", "LibraryPath", "ResourcePath" and "Info") and may name
/// further files in "Includes". The types a plug-in lists in its "Info"
/// "Types" are declared to TfType with their "bases" at once; the library
/// is loaded when a type's factory is first asked for or Load is called.
///
/// Files that cannot be read are skipped with an error; thread-safe.
class PlugRegistry : public TfWeakBase
{
    PlugRegistry(const PlugRegistry &) = delete;
    PlugRegistry &operator=(const PlugRegistry &) = delete;

public:
    using This = PlugRegistry;
    using TypeVector = std::vector<TfType>;

    static PlugRegistry &GetInstance();

    /// Registers the plug-ins of \p pathToPlugInfo (a file, a folder or a
    /// pattern); gives those not registered before.
    PlugPluginPtrVector RegisterPlugins(const std::string &pathToPlugInfo);
    PlugPluginPtrVector RegisterPlugins(const std::vector<std::string> &pathsToPlugInfo);

    /// TfType::FindByName, after the plug-ins have been read.
    static TfType FindTypeByName(const std::string &typeName);

    /// The type derived from \p base named (or aliased) \p typeName.
    static TfType FindDerivedTypeByName(TfType base, const std::string &typeName);
    template <class Base>
    static TfType FindDerivedTypeByName(const std::string &typeName)
    {
        return FindDerivedTypeByName(TfType::Find<Base>(), typeName);
    }

    static std::vector<TfType> GetDirectlyDerivedTypes(TfType base);

    /// Every type derived from \p base, including those of plug-ins not
    /// loaded yet.
    static void GetAllDerivedTypes(TfType base, std::set<TfType> *result);
    template <class Base>
    static void GetAllDerivedTypes(std::set<TfType> *result)
    {
        GetAllDerivedTypes(TfType::Find<Base>(), result);
    }

    /// The plug-in that declares \p t, or null.
    PlugPluginPtr GetPluginForType(TfType t) const;

    /// Every plug-in, in the order registered.
    PlugPluginPtrVector GetAllPlugins() const;

    PlugPluginPtr GetPluginWithName(const std::string &name) const;

    /// The string at \p key of \p type's metadata, or "".
    std::string GetStringFromPluginMetaData(TfType type, const std::string &key) const;

    /// The value at \p key of \p type's metadata, or null.
    JsValue GetDataFromPluginMetaData(TfType type, const std::string &key) const;

private:
    PlugRegistry();

    PlugPluginPtrVector _RegisterPlugins(const std::vector<std::string> &pathsToPlugInfo,
                                         bool pathsAreOrdered);
    // True when \p path had not been read before.
    bool _InsertRegisteredPluginPath(const std::string &path);

    friend class PlugPlugin;

    std::unordered_set<std::string> _registeredPluginPaths;
    std::recursive_mutex _mutex;
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_BASE_PLUG_REGISTRY_H
