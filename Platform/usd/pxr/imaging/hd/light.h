/*
 * Declares the light prim, its dirty bits and the tokens that name light parameters. A token
 * written as a pair has a C++ name that differs from its text: shapingFocus stands for
 * "shaping:focus". Besides what it inherits, the class stores only the id of its instancer, which
 * a subclass refreshes by calling _UpdateInstancer from its Sync before it uses GetInstancerId.
 */
#ifndef PXR_IMAGING_HD_LIGHT_H
#define PXR_IMAGING_HD_LIGHT_H

/// \file hd/light.h

#include "pxr/pxr.h"
#include "pxr/imaging/hd/api.h"
#include "pxr/imaging/hd/sprim.h"
#include "pxr/imaging/hd/version.h"
#include "pxr/base/tf/staticTokens.h"

#include <vector>

PXR_NAMESPACE_OPEN_SCOPE

#define HD_LIGHT_TOKENS \
    (angle) (color) (colorTemperature) (enableColorTemperature) (exposure) (height) (intensity) \
    (radius) (length) (domeOffset) (ambient) (hasShadow) \
    ((textureFile, "texture:file")) \
    ((textureFormat, "texture:format")) \
    (width) (diffuse) (specular) (normalize) \
    ((shapingFocus, "shaping:focus")) \
    ((shapingFocusTint, "shaping:focusTint")) \
    ((shapingConeAngle, "shaping:cone:angle")) \
    ((shapingConeSoftness, "shaping:cone:softness")) \
    ((shapingIesFile, "shaping:ies:file")) \
    ((shapingIesAngleScale, "shaping:ies:angleScale")) \
    ((shapingIesNormalize, "shaping:ies:normalize")) \
    ((shadowEnable, "shadow:enable")) \
    ((shadowColor, "shadow:color")) \
    ((shadowDistance, "shadow:distance")) \
    ((shadowFalloff, "shadow:falloff")) \
    ((shadowFalloffGamma, "shadow:falloffGamma")) \
    (params) (shadowCollection) (shadowParams)

TF_DECLARE_PUBLIC_TOKENS(HdLightTokens, HD_API, HD_LIGHT_TOKENS);

class HdSceneDelegate;
// The elaborated "class HdLight" also declares the class, so the typedef can precede its
// definition. The pointers do not own the lights.
typedef std::vector<const class HdLight*> HdLightPtrConstVector;

/// A light; the render delegate's subclass reads the parameters it needs.
class HdLight : public HdSprim {
public:
    HD_API
    HdLight(const SdfPath& id);
    HD_API
    ~HdLight() override;

    enum DirtyBits : HdDirtyBits {
        Clean = 0,
        DirtyTransform = 1 << 0,
        DirtyParams = 1 << 1,
        DirtyShadowParams = 1 << 2,
        DirtyCollection = 1 << 3,
        DirtyResource = 1 << 4,
        // Set apart from the parameter bits, which occupy bits 0 to 4. AllDirty is therefore 0x1F
        // | 0x10000 = 0x1001F, not a continuous run of ones.
        DirtyInstancer = 1 << 16,
        AllDirty = (DirtyTransform | DirtyParams | DirtyShadowParams | DirtyCollection | DirtyResource
                    | DirtyInstancer)
    };

    /// The instancer of this light, as _UpdateInstancer last read it.
    const SdfPath& GetInstancerId() const { return _instancerId; }

    /// Reads the instancer id from \p sceneDelegate when DirtyInstancer is set.
    HD_API
    void _UpdateInstancer(HdSceneDelegate* sceneDelegate, HdDirtyBits* dirtyBits);

private:
    // Empty until the first _UpdateInstancer call that finds DirtyInstancer set.
    SdfPath _instancerId;
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif
