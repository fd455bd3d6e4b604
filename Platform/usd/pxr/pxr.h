#ifndef PXR_PXR_H
#define PXR_PXR_H

// Version and namespace macros of the USD stand-in; same names and meaning as
// in an OpenUSD 24.08 build with namespaces enabled: declarations live in a
// versioned inner namespace that PXR_NS names through a using-directive, so
// code must open it with PXR_NAMESPACE_OPEN_SCOPE, never as "namespace pxr".

#define PXR_MAJOR_VERSION 0
#define PXR_MINOR_VERSION 24
#define PXR_PATCH_VERSION 8
#define PXR_VERSION 2408

#define PXR_USE_NAMESPACES 1
#define PXR_NS pxr
#define PXR_INTERNAL_NS pxrInternal_v0_24__pxrReserved__
#define PXR_NS_GLOBAL ::PXR_NS

namespace PXR_INTERNAL_NS {}

namespace PXR_NS {
using namespace PXR_INTERNAL_NS;
}

#define PXR_NAMESPACE_OPEN_SCOPE namespace PXR_INTERNAL_NS {
#define PXR_NAMESPACE_CLOSE_SCOPE }
#define PXR_NAMESPACE_USING_DIRECTIVE using namespace PXR_NS;

#endif // PXR_PXR_H
