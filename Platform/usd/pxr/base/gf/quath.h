#ifndef PXR_BASE_GF_QUATH_H
#define PXR_BASE_GF_QUATH_H

/// \file gf/quath.h

#include "pxr/pxr.h"
#include "pxr/base/gf/vec3h.h"
#include "pxr/base/gf/quatImpl.h"

PXR_NAMESPACE_OPEN_SCOPE

class GfQuatd;
class GfQuatf;

template <> struct GfIsGfQuat<class GfQuath> { static const bool value = true; };

/// A quaternion of GfHalf: real part and imaginary vector (zero when default-constructed).
class GfQuath : public Gf_QuatImpl<GfQuath, GfHalf, GfVec3h> {
public:
    GfQuath() = default;
    /// Real part \p realVal, zero imaginary part.
    explicit GfQuath(GfHalf realVal) : Gf_QuatImpl(GfHalf(realVal), GfVec3h(GfHalf(0))) {}
    GfQuath(GfHalf real, GfHalf i, GfHalf j, GfHalf k) : Gf_QuatImpl(real, GfVec3h(i, j, k)) {}
    GfQuath(GfHalf real, const GfVec3h& imaginary) : Gf_QuatImpl(real, imaginary) {}
    explicit GfQuath(const GfQuatd& other);
    explicit GfQuath(const GfQuatf& other);
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif
