/*
 * Splits committing and garbage collection into public non-virtual calls and protected virtual
 * hooks, which do nothing here; a derived registry overrides the hooks while callers keep using
 * Commit and GarbageCollect.
 */
#include "pxr/imaging/hd/resourceRegistry.h"

PXR_NAMESPACE_OPEN_SCOPE

HdResourceRegistry::HdResourceRegistry() = default;
HdResourceRegistry::~HdResourceRegistry() = default;

void HdResourceRegistry::Commit()
{
    _Commit();
}

void HdResourceRegistry::GarbageCollect()
{
    _GarbageCollect();
}

VtDictionary HdResourceRegistry::GetResourceAllocation() const
{
    return VtDictionary();
}

void HdResourceRegistry::InvalidateShaderRegistry() {}
void HdResourceRegistry::ReloadResource(const TfToken&, const std::string&) {}
void HdResourceRegistry::_Commit() {}
void HdResourceRegistry::_GarbageCollect() {}

PXR_NAMESPACE_CLOSE_SCOPE
