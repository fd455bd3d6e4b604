// The state and buffer prim bases: an id and an empty Finalize.

#include "pxr/imaging/hd/bprim.h"
#include "pxr/imaging/hd/sprim.h"

PXR_NAMESPACE_OPEN_SCOPE

HdSprim::HdSprim(const SdfPath& id) : _id(id) {}
HdSprim::~HdSprim() = default;
void HdSprim::Finalize(HdRenderParam*) {}

HdBprim::HdBprim(const SdfPath& id) : _id(id) {}
HdBprim::~HdBprim() = default;
void HdBprim::Finalize(HdRenderParam*) {}

PXR_NAMESPACE_CLOSE_SCOPE
