#ifndef PXR_BASE_PLUG_PLUGIN_H
#define PXR_BASE_PLUG_PLUGIN_H

#include "pxr/pxr.h"
#include "pxr/base/js/types.h"
#include "pxr/base/tf/declarePtrs.h"
#include "pxr/base/tf/weakBase.h"

#include <atomic>
#include <string>
#include <utility>
#include <vector>

PXR_NAMESPACE_OPEN_SCOPE

TF_DECLARE_WEAK_PTRS(PlugPlugin);

class Plug_RegistrationMetadata;
class TfType;

/// One registered plug-in: a library (loaded on first use) or a folder of
/// resources, described by an entry of a plugInfo.json file. Made only by
/// PlugRegistry, and kept for the life of the process; handed out through
/// weak pointers only.
class PlugPlugin : public TfWeakBase
{
public:
    virtual ~PlugPlugin();

    /// Loads the plug-in's library, after the plug-ins it depends on; true
    /// when it is loaded. Posts an error and gives false when a library
    /// cannot be loaded. Thread-safe; does nothing once loaded.
    bool Load();

    /// True once loaded; resource plug-ins always are.
    bool IsLoaded() const;

    /// True for a plug-in of resources only.
    bool IsResource() const;

    /// The plug-in's "Info" object.
    JsObject GetMetadata();

    /// The entry of \p type in the plug-in's "Types" (empty when it has none).
    JsObject GetMetadataForType(const TfType &type);

    /// The plug-in's "PluginDependencies": base type names to the names of
    /// the types whose plug-ins must be loaded first.
    JsObject GetDependencies();

    /// True when the plug-in declares \p type (or, with
    /// \p includeSubclasses, a type derived from it).
    bool DeclaresType(const TfType &type, bool includeSubclasses = false) const;

    const std::string &GetName() const { return _name; }

    /// The library's path for a library plug-in, the plug-in's root folder
    /// for a resource plug-in.
    const std::string &GetPath() const { return _path; }

    const std::string &GetResourcePath() const { return _resourcePath; }

    /// \p path if absolute, else \p path under the resource path.
    std::string MakeResourcePath(const std::string &path) const;

    /// MakeResourcePath(path); "" when \p verify and nothing is there.
    std::string FindPluginResource(const std::string &path, bool verify = true) const;

private:
    enum _Type { LibraryType, PythonType, ResourceType };

    PlugPlugin(const std::string &path, const std::string &name,
               const std::string &resourcePath, const JsObject &plugInfo, _Type type);

    static PlugPluginPtr _GetPluginForType(const TfType &type);
    static PlugPluginPtr _GetPluginWithName(const std::string &name);
    static PlugPluginPtrVector _GetAllPlugins();

    // The new plug-in and true, or the one already registered under the
    // metadata's name and false.
    static std::pair<PlugPluginPtr, bool> _NewPlugin(const Plug_RegistrationMetadata &metadata);

    bool _Load();
    void _DeclareTypes();
    void _DeclareType(const std::string &name, const JsObject &dict);
    void _DeclareAliases(TfType t, const JsObject &metadata);
    static void _DefineType(TfType t);

    struct _SeenPlugins;
    bool _LoadWithDependents(_SeenPlugins *seenPlugins);

    std::string _name;
    std::string _path;
    std::string _resourcePath;
    JsObject _dict;
    void *_handle;
    std::atomic<bool> _isLoaded;
    _Type _type;

    friend class PlugRegistry;
};

/// The plug-in's resource at \p path; "" when \p plugin is null or, with
/// \p verify, nothing is there.
std::string PlugFindPluginResource(const PlugPluginPtr &plugin, const std::string &path,
                                   bool verify = true);

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_BASE_PLUG_PLUGIN_H
