#ifndef PXR_BASE_GF_QUATD_H
#define PXR_BASE_GF_QUATD_H

/// \file gf/quatd.h

#include "pxr/pxr.h"
#include "pxr/base/gf/vec3d.h"
#include "pxr/base/gf/quatImpl.h"

PXR_NAMESPACE_OPEN_SCOPE

class GfQuatf;
class GfQuath;

template <> struct GfIsGfQuat<class GfQuatd> { static const bool value = true; };

/// A quaternion of double: real part and imaginary vector (zero when default-constructed).
class GfQuatd : public Gf_QuatImpl<GfQuatd, double, GfVec3d> {
public:
    GfQuatd() = default;
    /// Real part \p realVal, zero imaginary part.
    explicit GfQuatd(double realVal) : Gf_QuatImpl(double(realVal), GfVec3d(double(0))) {}
    GfQuatd(double real, double i, double j, double k) : Gf_QuatImpl(real, GfVec3d(i, j, k)) {}
    GfQuatd(double real, const GfVec3d& imaginary) : Gf_QuatImpl(real, imaginary) {}
    GfQuatd(const GfQuatf& other);
    GfQuatd(const GfQuath& other);
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif
