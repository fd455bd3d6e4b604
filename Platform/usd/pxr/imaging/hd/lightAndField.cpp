// Lights and fields carry only their dirty bits and parameter tokens.

#include "pxr/imaging/hd/field.h"
#include "pxr/imaging/hd/light.h"

PXR_NAMESPACE_OPEN_SCOPE

TF_DEFINE_PUBLIC_TOKENS(HdLightTokens, HD_LIGHT_TOKENS);
TF_DEFINE_PUBLIC_TOKENS(HdFieldTokens, HD_FIELD_TOKENS);

HdLight::HdLight(const SdfPath& id) : HdSprim(id) {}
HdLight::~HdLight() = default;

HdField::HdField(const SdfPath& id) : HdBprim(id) {}
HdField::~HdField() = default;

PXR_NAMESPACE_CLOSE_SCOPE
