// Lights and fields carry their dirty bits and parameter tokens; lights
// also follow their instancer.

#include "pxr/imaging/hd/field.h"
#include "pxr/imaging/hd/light.h"

#include "pxr/imaging/hd/sceneDelegate.h"

PXR_NAMESPACE_OPEN_SCOPE

TF_DEFINE_PUBLIC_TOKENS(HdLightTokens, HD_LIGHT_TOKENS);
// Expands the same list macro as the declaration in the header, so a token added to the list is
// declared and defined together.
TF_DEFINE_PUBLIC_TOKENS(HdFieldTokens, HD_FIELD_TOKENS);

HdLight::HdLight(const SdfPath& id) : HdSprim(id) {}
HdLight::~HdLight() = default;

void HdLight::_UpdateInstancer(HdSceneDelegate* sceneDelegate, HdDirtyBits* dirtyBits)
{
    // The bits are only read here; clearing them is left to the caller. The sprim pair of tracker
    // functions is passed because a light is an HdSprim.
    if (*dirtyBits & DirtyInstancer) {
        Hd_UpdateInstancerDependency(sceneDelegate, GetId(), &_instancerId,
                                     &HdChangeTracker::AddInstancerSprimDependency,
                                     &HdChangeTracker::RemoveInstancerSprimDependency);
    }
}

HdField::HdField(const SdfPath& id) : HdBprim(id) {}
HdField::~HdField() = default;

PXR_NAMESPACE_CLOSE_SCOPE
