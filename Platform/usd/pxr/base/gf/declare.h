#ifndef PXR_BASE_GF_DECLARE_H
#define PXR_BASE_GF_DECLARE_H

/// \file gf/declare.h
/// Declarations of the gf classes, for headers that name them without
/// needing their definitions.

#include "pxr/pxr.h"

PXR_NAMESPACE_OPEN_SCOPE

class GfBBox3d;
class GfMatrix3d;
class GfMatrix3f;
class GfMatrix4d;
class GfMatrix4f;
class GfQuatd;
class GfQuatf;
class GfQuath;
class GfRange1d;
class GfRange1f;
class GfRange2d;
class GfRange2f;
class GfRange3d;
class GfRange3f;
class GfRect2i;
class GfRotation;
class GfVec2d;
class GfVec2f;
class GfVec2h;
class GfVec2i;
class GfVec3d;
class GfVec3f;
class GfVec3h;
class GfVec3i;
class GfVec4d;
class GfVec4f;
class GfVec4h;
class GfVec4i;

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_BASE_GF_DECLARE_H
