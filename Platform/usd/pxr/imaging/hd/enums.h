/*
 * Lists the fixed-function states, geometry styles and interpolation modes that Hydra code shares,
 * as plain enums without behaviour. Values follow declaration order from 0, so inserting an entry
 * shifts those after it.
 */
#ifndef PXR_IMAGING_HD_ENUMS_H
#define PXR_IMAGING_HD_ENUMS_H

/// \file hd/enums.h

#include "pxr/pxr.h"
#include "pxr/imaging/hd/api.h"

PXR_NAMESPACE_OPEN_SCOPE

enum HdCompareFunction {
    // The order works as a mask of less 1, equal 2 and greater 4: LEqual is 3 and Always is 7.
    HdCmpFuncNever,
    HdCmpFuncLess,
    HdCmpFuncEqual,
    HdCmpFuncLEqual,
    HdCmpFuncGreater,
    HdCmpFuncNotEqual,
    HdCmpFuncGEqual,
    HdCmpFuncAlways,
    HdCmpFuncLast
};

enum HdStencilOp {
    HdStencilOpKeep,
    HdStencilOpZero,
    HdStencilOpReplace,
    HdStencilOpIncrement,
    HdStencilOpIncrementWrap,
    HdStencilOpDecrement,
    HdStencilOpDecrementWrap,
    HdStencilOpInvert,
    // Closing entries like this one count the real values, here 8, so additions go above it.
    HdStencilOpLast
};

enum HdBlendOp {
    HdBlendOpAdd,
    HdBlendOpSubtract,
    HdBlendOpReverseSubtract,
    HdBlendOpMin,
    HdBlendOpMax,
    HdBlendOpLast
};

enum HdBlendFactor {
    HdBlendFactorZero,
    HdBlendFactorOne,
    HdBlendFactorSrcColor,
    HdBlendFactorOneMinusSrcColor,
    HdBlendFactorDstColor,
    HdBlendFactorOneMinusDstColor,
    HdBlendFactorSrcAlpha,
    HdBlendFactorOneMinusSrcAlpha,
    HdBlendFactorDstAlpha,
    HdBlendFactorOneMinusDstAlpha,
    HdBlendFactorConstantColor,
    HdBlendFactorOneMinusConstantColor,
    HdBlendFactorConstantAlpha,
    HdBlendFactorOneMinusConstantAlpha,
    HdBlendFactorSrcAlphaSaturate,
    HdBlendFactorSrc1Color,
    HdBlendFactorOneMinusSrc1Color,
    HdBlendFactorSrc1Alpha,
    HdBlendFactorOneMinusSrc1Alpha,
    HdBlendFactorLast
};

enum HdCullStyle {
    HdCullStyleDontCare,
    HdCullStyleNothing,
    HdCullStyleBack,
    HdCullStyleFront,
    // The two UnlessDoubleSided styles depend on the prim's double-sided flag as well, so they
    // cannot be resolved from the style alone.
    HdCullStyleBackUnlessDoubleSided,
    HdCullStyleFrontUnlessDoubleSided
};

enum HdPolygonMode {
    HdPolygonModeFill,
    HdPolygonModeLine
};

enum HdMeshGeomStyle {
    // Being 0, this is what a zero-initialised style holds.
    HdMeshGeomStyleInvalid,
    HdMeshGeomStyleSurf,
    HdMeshGeomStyleEdgeOnly,
    HdMeshGeomStyleEdgeOnSurf,
    HdMeshGeomStyleHull,
    HdMeshGeomStyleHullEdgeOnly,
    HdMeshGeomStyleHullEdgeOnSurf,
    HdMeshGeomStylePoints
};

enum HdBasisCurvesGeomStyle {
    HdBasisCurvesGeomStyleInvalid,
    HdBasisCurvesGeomStyleWire,
    HdBasisCurvesGeomStylePatch,
    HdBasisCurvesGeomStylePoints
};

enum HdPointsGeomStyle {
    HdPointsGeomStyleInvalid,
    HdPointsGeomStylePoints
};

/// How a primvar's values map onto a prim: the numbers are those the
/// scene description receives (0 constant ... 5 instance).
enum HdInterpolation {
    // For a closed cube mesh, constant takes 1 value, uniform 6 (faces), vertex 8 (points) and
    // face-varying 24 (face corners).
    HdInterpolationConstant = 0,
    HdInterpolationUniform,
    HdInterpolationVarying,
    HdInterpolationVertex,
    HdInterpolationFaceVarying,
    HdInterpolationInstance,

    // Equals 6, which suits it for sizing a table indexed by interpolation.
    HdInterpolationCount
};

enum HdDepthPriority {
    HdDepthPriorityNearest,
    HdDepthPriorityFarthest,

    HdDepthPriorityCount
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif
