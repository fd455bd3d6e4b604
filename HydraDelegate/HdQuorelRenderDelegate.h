#pragma once

// The render delegate: the factory of every prim, buffer and render pass the
// host asks for, and the owner of one output scene, the renderer object, the
// scene-change counter and the render param that all its prims share.
//
// Lifetime. The host destroys a delegate's prims, buffers and render passes
// before the delegate. The delegate then drops the shared resource registry
// (with the last delegate), clears the renderer's scene pointer, releases the
// render param and deletes the output scene, which leaves the renderer
// session.

#include "HydraDelegate/HdQuorelRenderParam.h"
#include "HydraDelegate/HdQuorelRenderer.h"

#include "pxr/pxr.h"
#include "pxr/imaging/hd/renderDelegate.h"
#include "pxr/imaging/hd/resourceRegistry.h"
#include "pxr/base/tf/staticTokens.h"

#include <atomic>
#include <memory>
#include <mutex>

class OutputScene;

PXR_NAMESPACE_OPEN_SCOPE

/// The render settings the delegate reads ("quorel:global:" keys); their
/// types, defaults and effects are the render pass's settings intake.
#define HDQUOREL_RENDER_SETTINGS_TOKENS                                          \
    ((motionBlurSamples, "quorel:global:motionblursamples"))                     \
    ((subsampling, "quorel:global:subsampling"))                                 \
    ((outOfCore, "quorel:global:outofcore"))                                     \
    ((outOfCoreSize, "quorel:global:outofcoresize"))                             \
    ((quorelWindow, "quorel:global:quorelwindow"))                               \
    ((quorelLog, "quorel:global:quorellog"))                                     \
    ((quorelDeviceSettings, "quorel:global:quoreldevicesettings"))               \
    ((quorelNetworkRendering, "quorel:global:quorelnetworkrendering"))           \
    ((finalNetworkRendering, "quorel:global:finalnetworkrendering"))             \
    ((renderToMPlay, "quorel:global:rendertomplay"))                             \
    ((renderStats, "quorel:global:renderstats"))                                 \
    ((finalStats, "quorel:global:finalstats"))                                   \
    ((overwriteMPlay, "quorel:global:overwritemplay"))                           \
    ((mplayGamma, "quorel:global:mplaygamma"))                                   \
    ((saveOnAbort, "quorel:global:saveonabort"))                                 \
    ((pauseBetween, "quorel:global:pausebetween"))                               \
    ((colorSpaceAuto, "quorel:global:colorspaceauto"))                           \
    ((colorSpaceIntermediate, "quorel:global:colorspaceintermediate"))           \
    ((colorSpace, "quorel:global:colorspace"))                                   \
    ((ocioColorSpace, "quorel:global:ociocolorspace"))                           \
    ((ocioLook, "quorel:global:ociolook"))                                       \
    ((forceTonemap, "quorel:global:forcetonemap"))                               \
    ((premultipliedAlpha, "quorel:global:premultipliedalpha"))                   \
    ((imageEnable, "quorel:global:imageenable"))                                 \
    ((exportViewportImages, "quorel:global:exportviewportimages"))               \
    ((createDir, "quorel:global:createdir"))                                     \
    ((output, "quorel:global:output"))                                           \
    ((fileFormat, "quorel:global:fileformat"))                                   \
    ((deepImage, "quorel:global:deepimage"))                                     \
    ((exrCompression, "quorel:global:exrcompression"))                           \
    ((layeredEXR, "quorel:global:layeredEXR"))                                   \
    ((deep, "quorel:global:deep"))                                               \
    ((deepFile, "quorel:global:deepFile"))                                       \
    ((async, "quorel:global:async"))                                             \
    ((saveNoisy, "quorel:global:savenoisy"))                                     \
    ((shortLayerNames, "quorel:global:shortlayernames"))                         \
    ((renderLayer, "quorel:global:renderlayer"))                                 \
    ((activeLayerId, "quorel:global:activelayerid"))                             \
    ((layerInvert, "quorel:global:layerinvert"))                                 \
    ((layerMode, "quorel:global:layermode"))                                     \
    ((exportQPak, "quorel:global:exportqpak"))                                   \
    ((exportViewportScenes, "quorel:global:exportviewportscenes"))               \
    ((qpakCreateDir, "quorel:global:qpakcreatedir"))                             \
    ((exportMode, "quorel:global:exportmode"))                                   \
    ((qpakBaseFileName, "quorel:global:qpakbasefilename"))                       \
    ((exportWithoutRenderScene, "quorel:global:exportwithoutrenderscene"))       \
    ((legacy1fpsQPakTiming, "quorel:global:legacy1fpsqpaktiming"))

TF_DECLARE_PUBLIC_TOKENS(QuorelRenderSettingsTokens, HDQUOREL_RENDER_SETTINGS_TOKENS);

/// One per viewport or render, created by the renderer plug-in.
///
/// Threads: the factories and the destruction run on the host's main thread;
/// prims sync on several host threads at once and only increment the counter
/// through the render param; `GetRenderStats` may run on any host thread and
/// reads only the renderer's atomics.
class HdQuorelRenderDelegate final : public HdRenderDelegate {
public:
    /// Starts a delegate with an empty settings map: creates the render param
    /// and the output scene (which joins the renderer session) and takes a
    /// share of the process-wide resource registry.
    HdQuorelRenderDelegate();
    /// The same, starting from the host's render settings.
    explicit HdQuorelRenderDelegate(const HdRenderSettingsMap& settingsMap);
    /// Drops the resource registry share, then the render param, then the
    /// output scene. The host has destroyed every prim by now.
    ~HdQuorelRenderDelegate() override;

    HdQuorelRenderDelegate(const HdQuorelRenderDelegate&) = delete;
    HdQuorelRenderDelegate& operator=(const HdQuorelRenderDelegate&) = delete;

    /// mesh, basisCurves, points, volume.
    const TfTokenVector& GetSupportedRprimTypes() const override;
    /// camera, material, the six light types, extComputation.
    const TfTokenVector& GetSupportedSprimTypes() const override;
    /// renderBuffer and the two field-asset types.
    const TfTokenVector& GetSupportedBprimTypes() const override;

    /// The render param every prim receives; lives as long as the delegate.
    HdRenderParam* GetRenderParam() const override;
    /// The registry all delegates of the process share.
    HdResourceRegistrySharedPtr GetResourceRegistry() const override;

    /// None: the host's settings map holds only what the host sets.
    HdRenderSettingDescriptorList GetRenderSettingDescriptors() const override;
    /// Hydra's statistics plus the completed samples (Hydra's key, int),
    /// "percentDone" (float, 0 before any sample is due) and "totalClockTime"
    /// (double, seconds).
    VtDictionary GetRenderStats() const override;

    /// Pausing is supported; `Pause` and `Resume` reach the output scene when
    /// there is one and report success in every case.
    bool IsPauseSupported() const override;
    bool Pause() override;
    bool Resume() override;

    /// The frame driver of `collection`: a render pass over this delegate's
    /// renderer object and scene-change counter.
    HdRenderPassSharedPtr CreateRenderPass(HdRenderIndex* index, const HdRprimCollection& collection) override;

    /// The instancer of `id`, owned by the host until `DestroyInstancer`.
    HdInstancer* CreateInstancer(HdSceneDelegate* delegate, const SdfPath& id) override;
    void DestroyInstancer(HdInstancer* instancer) override;

    /// Prims of the supported types (null for those not translated yet, which
    /// the render index skips); other types report a coding error and give
    /// null. The fallback forms make the same kinds without a path.
    HdRprim* CreateRprim(const TfToken& typeId, const SdfPath& rprimId) override;
    void DestroyRprim(HdRprim* rPrim) override;
    HdSprim* CreateSprim(const TfToken& typeId, const SdfPath& sprimId) override;
    HdSprim* CreateFallbackSprim(const TfToken& typeId) override;
    void DestroySprim(HdSprim* sprim) override;
    HdBprim* CreateBprim(const TfToken& typeId, const SdfPath& bprimId) override;
    HdBprim* CreateFallbackBprim(const TfToken& typeId) override;
    void DestroyBprim(HdBprim* bprim) override;

    /// Nothing: prims hand their data to the output scene as they sync.
    void CommitResources(HdChangeTracker* tracker) override;

    /// Hydra's "full" purpose.
    TfToken GetMaterialBindingPurpose() const override;
    /// The renderer's own material context, "Quorel", then "mtlx", so that
    /// networks authored on MaterialX outputs reach the material prim.
    TfTokenVector GetMaterialRenderContexts() const override;
    /// None.
    TfTokenVector GetShaderSourceTypes() const override;
    /// The renderer object's descriptor for AOV `name`.
    HdAovDescriptor GetDefaultAovDescriptor(const TfToken& name) const override;

    /// The host's render settings as stored (for settings dumps).
    const HdRenderSettingsMap& GetRenderSettingsMap() const { return _settingsMap; }

private:
    static const TfTokenVector SUPPORTED_RPRIM_TYPES;
    static const TfTokenVector SUPPORTED_SPRIM_TYPES;
    static const TfTokenVector SUPPORTED_BPRIM_TYPES;

    // The registry is created by the first living delegate and released by
    // the last; the mutex guards the count and the pointer together.
    static std::mutex _mutexResourceRegistry;
    static std::atomic<int> _counterResourceRegistry;
    static HdResourceRegistrySharedPtr _resourceRegistry;

    void _Initialize();
    // The sprim and bprim kinds, shared by the factories and their fallback
    // forms (`fallback`: an empty path, and the kinds Hydra asks fallbacks of).
    HdSprim* _NewSprim(const TfToken& typeId, const SdfPath& sprimId, bool fallback);
    HdBprim* _NewBprim(const TfToken& typeId, const SdfPath& bprimId);

    std::unique_ptr<OutputScene> _outputScene;
    // Incremented by prims on the sync threads, read by the render pass.
    std::atomic<int> _sceneChangeCounter{0};
    std::shared_ptr<HdQuorelRenderParam> _renderParam;
    HdQuorelRenderer _renderer;
    HdRenderSettingDescriptorList _settingDescriptors;
};

PXR_NAMESPACE_CLOSE_SCOPE
