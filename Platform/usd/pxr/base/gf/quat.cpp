// The conversions between the quaternion precisions, out of line as in USD
// so that each quaternion header only declares the others.

#include "pxr/base/gf/quatd.h"
#include "pxr/base/gf/quatf.h"
#include "pxr/base/gf/quath.h"

PXR_NAMESPACE_OPEN_SCOPE

GfQuatd::GfQuatd(const GfQuatf& other) : Gf_QuatImpl(double(other.GetReal()), GfVec3d(other.GetImaginary())) {}
GfQuatd::GfQuatd(const GfQuath& other) : Gf_QuatImpl(double(other.GetReal()), GfVec3d(other.GetImaginary())) {}
GfQuatf::GfQuatf(const GfQuatd& other) : Gf_QuatImpl(float(other.GetReal()), GfVec3f(other.GetImaginary())) {}
GfQuatf::GfQuatf(const GfQuath& other) : Gf_QuatImpl(float(other.GetReal()), GfVec3f(other.GetImaginary())) {}
GfQuath::GfQuath(const GfQuatd& other) : Gf_QuatImpl(GfHalf(other.GetReal()), GfVec3h(other.GetImaginary())) {}
GfQuath::GfQuath(const GfQuatf& other) : Gf_QuatImpl(GfHalf(other.GetReal()), GfVec3h(other.GetImaginary())) {}

PXR_NAMESPACE_CLOSE_SCOPE
