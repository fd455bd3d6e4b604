#ifndef PXR_BASE_GF_QUATF_H
#define PXR_BASE_GF_QUATF_H

/// \file gf/quatf.h

#include "pxr/pxr.h"
#include "pxr/base/gf/vec3f.h"
#include "pxr/base/gf/quatImpl.h"

PXR_NAMESPACE_OPEN_SCOPE

class GfQuatd;
class GfQuath;

template <> struct GfIsGfQuat<class GfQuatf> { static const bool value = true; };

/// A quaternion of float: real part and imaginary vector (zero when default-constructed).
class GfQuatf : public Gf_QuatImpl<GfQuatf, float, GfVec3f> {
public:
    GfQuatf() = default;
    /// Real part \p realVal, zero imaginary part.
    explicit GfQuatf(float realVal) : Gf_QuatImpl(float(realVal), GfVec3f(float(0))) {}
    GfQuatf(float real, float i, float j, float k) : Gf_QuatImpl(real, GfVec3f(i, j, k)) {}
    GfQuatf(float real, const GfVec3f& imaginary) : Gf_QuatImpl(real, imaginary) {}
    explicit GfQuatf(const GfQuatd& other);
    GfQuatf(const GfQuath& other);
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif
