// Lights and fields carry their dirty bits and parameter tokens; lights
// also follow their instancer.

#include "pxr/imaging/hd/field.h"
#include "pxr/imaging/hd/light.h"

#include "pxr/imaging/hd/changeTracker.h"
#include "pxr/imaging/hd/renderIndex.h"
#include "pxr/imaging/hd/sceneDelegate.h"

PXR_NAMESPACE_OPEN_SCOPE

TF_DEFINE_PUBLIC_TOKENS(HdLightTokens, HD_LIGHT_TOKENS);
TF_DEFINE_PUBLIC_TOKENS(HdFieldTokens, HD_FIELD_TOKENS);

HdLight::HdLight(const SdfPath& id) : HdSprim(id) {}
HdLight::~HdLight() = default;

void HdLight::_UpdateInstancer(HdSceneDelegate* sceneDelegate, HdDirtyBits* dirtyBits)
{
    if (!(*dirtyBits & DirtyInstancer)) {
        return;
    }
    const SdfPath instancerId = sceneDelegate->GetInstancerId(GetId());
    if (instancerId == _instancerId) {
        return;
    }
    HdChangeTracker& tracker = sceneDelegate->GetRenderIndex().GetChangeTracker();
    if (!_instancerId.IsEmpty()) {
        tracker.RemoveInstancerSprimDependency(_instancerId, GetId());
    }
    if (!instancerId.IsEmpty()) {
        tracker.AddInstancerSprimDependency(instancerId, GetId());
    }
    _instancerId = instancerId;
}

HdField::HdField(const SdfPath& id) : HdBprim(id) {}
HdField::~HdField() = default;

PXR_NAMESPACE_CLOSE_SCOPE
