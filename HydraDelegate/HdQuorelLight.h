#pragma once

// The host's lights: six sprims, each keeping one output light item of the
// matching kind (a sphere light with "treatAsPoint" keeps a point light).
// Every Sync re-reads everything into the item: the host's light parameters,
// the renderer's own "quorel:light:" attributes, the transform samples and
// the settings that "QuorelLightMaterialSettings.txt" and
// "QuorelLightLayerSettings.txt" map light attributes to; it recognises toon
// lights and the host's default headlight and files the item again. The
// renderer nodes are built later, in the render update.

#include "pxr/pxr.h"
#include "pxr/imaging/hd/light.h"
#include "pxr/base/tf/token.h"

class OutputScene;
class OutputSceneLight;

PXR_NAMESPACE_OPEN_SCOPE

/// The common part of the light sprims. Each prim writes only its own item,
/// on the sync thread Hydra runs it on; several lights may sync at once.
class HdQuorelLight : public HdLight {
public:
    /// No item until the first Sync; `lightType` is the sprim type the
    /// delegate created the prim for.
    HdQuorelLight(const SdfPath& id, const TfToken& lightType);
    /// Releases the item (the scene deletes it at its next update).
    ~HdQuorelLight() override;

    /// The common step of every kind's Sync, which has made sure of the item
    /// first: counts one scene change, marks the item dirty, refills its
    /// settings trees, toon and headlight flags, path, name, transform and
    /// the parameters every kind shares, raises the scene's changed flag and
    /// clears the dirty bits. Reads everything whatever the bits say; does
    /// nothing without a scene delegate, an item or a prim id.
    void Sync(HdSceneDelegate* sceneDelegate, HdRenderParam* renderParam, HdDirtyBits* dirtyBits) override;
    /// Only Hydra's own finalisation: the item lives until the destructor.
    void Finalize(HdRenderParam* renderParam) override;
    /// Every bit a light has.
    HdDirtyBits GetInitialDirtyBitsMask() const override;

    /// The item's output role; null before the first Sync.
    OutputSceneLight* OutputLight() const { return _outputLight; }

protected:
    /// A kind's Sync: counts one scene change, keeps the item while it is an
    /// `Item` of `kind` (else replaces it), runs the common step, then
    /// `specifics` on the item, then files it. False when it did nothing.
    template <class Item, class Specifics>
    bool _SyncAs(int kind, HdSceneDelegate* sceneDelegate, HdRenderParam* renderParam, HdDirtyBits* dirtyBits,
                 Specifics const& specifics);

    OutputScene* _outputScene = nullptr;
    OutputSceneLight* _outputLight = nullptr;
    TfToken _lightType;
};

class HdQuorelRectLight final : public HdQuorelLight {
public:
    using HdQuorelLight::HdQuorelLight;
    /// Width and height, 1 by 1 unless authored.
    void Sync(HdSceneDelegate* sceneDelegate, HdRenderParam* renderParam, HdDirtyBits* dirtyBits) override;
};

class HdQuorelDiskLight final : public HdQuorelLight {
public:
    using HdQuorelLight::HdQuorelLight;
    /// The radius, 0.5 unless authored.
    void Sync(HdSceneDelegate* sceneDelegate, HdRenderParam* renderParam, HdDirtyBits* dirtyBits) override;
};

class HdQuorelCylinderLight final : public HdQuorelLight {
public:
    using HdQuorelLight::HdQuorelLight;
    /// Radius and length; a normalized cylinder shines with half its
    /// intensity.
    void Sync(HdSceneDelegate* sceneDelegate, HdRenderParam* renderParam, HdDirtyBits* dirtyBits) override;
};

class HdQuorelSphereLight final : public HdQuorelLight {
public:
    using HdQuorelLight::HdQuorelLight;
    /// A sphere of the absolute radius, or with "treatAsPoint" a point light
    /// of four times the intensity; switching replaces the item.
    void Sync(HdSceneDelegate* sceneDelegate, HdRenderParam* renderParam, HdDirtyBits* dirtyBits) override;
};

class HdQuorelDistantLight final : public HdQuorelLight {
public:
    using HdQuorelLight::HdQuorelLight;
    /// The angle (0.53 degrees unless authored); every transform sample
    /// moved far out along its Z axis, and the placement marked changed.
    void Sync(HdSceneDelegate* sceneDelegate, HdRenderParam* renderParam, HdDirtyBits* dirtyBits) override;
};

class HdQuorelDomeLight final : public HdQuorelLight {
public:
    using HdQuorelLight::HdQuorelLight;
    /// The common step, then the scene's environment marked changed.
    void Sync(HdSceneDelegate* sceneDelegate, HdRenderParam* renderParam, HdDirtyBits* dirtyBits) override;
};

PXR_NAMESPACE_CLOSE_SCOPE
