#ifndef PXR_IMAGING_HD_RENDER_DELEGATE_H
#define PXR_IMAGING_HD_RENDER_DELEGATE_H

/// \file hd/renderDelegate.h

#include "pxr/pxr.h"
#include "pxr/imaging/hd/api.h"
#include "pxr/imaging/hd/aov.h"
#include "pxr/imaging/hd/changeTracker.h"
#include "pxr/imaging/hd/command.h"
#include "pxr/imaging/hd/dataSource.h"
#include "pxr/base/tf/declarePtrs.h"
#include "pxr/base/tf/hashmap.h"
#include "pxr/base/tf/refPtr.h"
#include "pxr/base/tf/token.h"
#include "pxr/base/vt/dictionary.h"

#include <memory>
#include <string>
#include <vector>

PXR_NAMESPACE_OPEN_SCOPE

class SdfPath;
class HdRprim;
class HdSprim;
class HdBprim;
class HdSceneDelegate;
class HdRenderIndex;
class HdRenderPass;
class HdInstancer;
class HdDriver;

TF_DECLARE_REF_PTRS(HdSceneIndexBase);

using HdRenderPassSharedPtr = std::shared_ptr<class HdRenderPass>;
using HdRenderPassStateSharedPtr = std::shared_ptr<class HdRenderPassState>;
using HdResourceRegistrySharedPtr = std::shared_ptr<class HdResourceRegistry>;
using HdDriverVector = std::vector<HdDriver*>;

/// An object of the render delegate's own, handed to every prim's Sync and
/// Finalize; opaque to Hydra.
class HdRenderParam {
public:
    HdRenderParam() {}
    HD_API
    virtual ~HdRenderParam();

private:
    HdRenderParam(const HdRenderParam&) = delete;
    HdRenderParam& operator=(const HdRenderParam&) = delete;
};

typedef TfHashMap<TfToken, VtValue, TfToken::HashFunctor> HdRenderSettingsMap;

/// A render setting a delegate offers, for a host's user interface.
struct HdRenderSettingDescriptor {
    std::string name;
    TfToken key;
    VtValue defaultValue;
};

typedef std::vector<HdRenderSettingDescriptor> HdRenderSettingDescriptorList;

/// The factory and owner of a renderer's prims, render passes and settings.
///
/// Render settings: the map holds the host's and the defaults' values;
/// _settingsVersion starts at 1 and rises by one on each SetRenderSetting
/// that changes the map, so render passes can tell that a setting changed.
class HdRenderDelegate {
public:
    HD_API
    virtual ~HdRenderDelegate();

    /// Devices or contexts from the host; ignored by default.
    HD_API
    virtual void SetDrivers(const HdDriverVector& drivers);

    virtual const TfTokenVector& GetSupportedRprimTypes() const = 0;
    virtual const TfTokenVector& GetSupportedSprimTypes() const = 0;
    virtual const TfTokenVector& GetSupportedBprimTypes() const = 0;

    /// The object passed to every prim's Sync; null by default.
    HD_API
    virtual HdRenderParam* GetRenderParam() const;

    virtual HdResourceRegistrySharedPtr GetResourceRegistry() const = 0;

    /// Stores \p value under \p key; a changed value raises the settings version.
    HD_API
    virtual void SetRenderSetting(const TfToken& key, const VtValue& value);
    /// The value under \p key, empty when there is none.
    HD_API
    virtual VtValue GetRenderSetting(const TfToken& key) const;
    /// The value under \p key cast to T, or \p defValue when it is absent
    /// or does not cast.
    template <typename T>
    T GetRenderSetting(const TfToken& key, const T& defValue) const
    {
        return GetRenderSetting(key).Cast<T>().GetWithDefault(defValue);
    }
    /// None by default.
    HD_API
    virtual HdRenderSettingDescriptorList GetRenderSettingDescriptors() const;
    HD_API
    virtual unsigned int GetRenderSettingsVersion() const;
    /// Empty by default.
    HD_API
    virtual VtDictionary GetRenderStats() const;
    /// What the delegate can do, as a container data source; none by default.
    HD_API
    virtual HdContainerDataSourceHandle GetCapabilities() const;

    // Background rendering: not supported by default, and every request
    // reports failure.
    HD_API
    virtual bool IsPauseSupported() const;
    HD_API
    virtual bool IsPaused() const;
    HD_API
    virtual bool Pause();
    HD_API
    virtual bool Resume();
    HD_API
    virtual bool IsStopSupported() const;
    HD_API
    virtual bool IsStopped() const;
    HD_API
    virtual bool Stop(bool blocking = true);
    HD_API
    virtual bool Restart();

    virtual HdRenderPassSharedPtr CreateRenderPass(HdRenderIndex* index, const HdRprimCollection& collection) = 0;
    /// A plain HdRenderPassState by default.
    HD_API
    virtual HdRenderPassStateSharedPtr CreateRenderPassState() const;

    virtual HdInstancer* CreateInstancer(HdSceneDelegate* delegate, const SdfPath& id) = 0;
    virtual void DestroyInstancer(HdInstancer* instancer) = 0;

    virtual HdRprim* CreateRprim(const TfToken& typeId, const SdfPath& rprimId) = 0;
    virtual void DestroyRprim(HdRprim* rPrim) = 0;
    virtual HdSprim* CreateSprim(const TfToken& typeId, const SdfPath& sprimId) = 0;
    virtual HdSprim* CreateFallbackSprim(const TfToken& typeId) = 0;
    virtual void DestroySprim(HdSprim* sprim) = 0;
    virtual HdBprim* CreateBprim(const TfToken& typeId, const SdfPath& bprimId) = 0;
    virtual HdBprim* CreateFallbackBprim(const TfToken& typeId) = 0;
    virtual void DestroyBprim(HdBprim* bprim) = 0;

    /// Called after every prim is synced and before the tasks execute.
    virtual void CommitResources(HdChangeTracker* tracker) = 0;

    /// HdTokens->preview by default.
    HD_API
    virtual TfToken GetMaterialBindingPurpose() const;
    /// \deprecated Use GetMaterialRenderContexts(). Empty by default.
    HD_API
    virtual TfToken GetMaterialNetworkSelector() const;
    /// In order of preference; by default the network selector alone.
    HD_API
    virtual TfTokenVector GetMaterialRenderContexts() const;
    /// Empty by default: every custom render-settings attribute is relevant.
    HD_API
    virtual TfTokenVector GetRenderSettingsNamespaces() const;
    /// False by default.
    HD_API
    virtual bool IsPrimvarFilteringNeeded() const;
    /// Empty by default.
    HD_API
    virtual TfTokenVector GetShaderSourceTypes() const;

    /// An invalid descriptor by default.
    HD_API
    virtual HdAovDescriptor GetDefaultAovDescriptor(const TfToken& name) const;

    /// None by default.
    HD_API
    virtual HdCommandDescriptors GetCommandDescriptors() const;
    /// False (no such command) by default.
    HD_API
    virtual bool InvokeCommand(const TfToken& command, const HdCommandArgs& args = HdCommandArgs());

    /// Set when the delegate was created through its renderer plug-in.
    const std::string& GetRendererDisplayName() { return _displayName; }

    /// The scene index the render index is built on, for delegates that
    /// observe it; ignored by default (this render index has none).
    HD_API
    virtual void SetTerminalSceneIndex(const HdSceneIndexBaseRefPtr& terminalSceneIndex);
    /// Called at the start of each SyncAll; does nothing by default.
    HD_API
    virtual void Update();
    /// False by default.
    HD_API
    virtual bool IsParallelSyncEnabled(const TfToken& primType) const;

protected:
    HD_API
    HdRenderDelegate();
    /// Starts with \p settingsMap as the render settings.
    HD_API
    HdRenderDelegate(const HdRenderSettingsMap& settingsMap);

    HdRenderDelegate(const HdRenderDelegate&) = delete;
    HdRenderDelegate& operator=(const HdRenderDelegate&) = delete;

    /// Adds the default of every descriptor whose key has no value yet.
    HD_API
    void _PopulateDefaultSettings(const HdRenderSettingDescriptorList& defaultSettings);

    HdRenderSettingsMap _settingsMap;
    unsigned int _settingsVersion;

private:
    friend class HdRendererPlugin;
    void _SetRendererDisplayName(const std::string& displayName) { _displayName = displayName; }

    std::string _displayName;
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif
