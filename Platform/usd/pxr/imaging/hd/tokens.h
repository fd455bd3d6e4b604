/*
 * Declares the token tables through which Hydra code shares names without repeating string
 * literals. Each list is a macro, expanded here to declare a table and again in the source file to
 * define it, so the two cannot drift apart. Some lists are nested in others: light types go into
 * the sprim types, and rprim, sprim and bprim types go into the table of all prim types. The
 * functions at the end classify a type against these tables or join an AOV prefix with a name.
 */
#ifndef PXR_IMAGING_HD_TOKENS_H
#define PXR_IMAGING_HD_TOKENS_H

/// \file hd/tokens.h
/// Hydra's token tables; the texts are Hydra's own.

#include "pxr/pxr.h"
#include "pxr/imaging/hd/api.h"
#include "pxr/imaging/hd/version.h"
#include "pxr/base/tf/staticTokens.h"

// In the lists below, (name) makes a member whose text is its own name, while ((name, "text"))
// sets the text apart. The second form serves texts that are no valid member name, such as
// "primvars:", and aliases: bspline and bSpline in HD_TOKENS both hold "bspline" and so compare
// equal.
PXR_NAMESPACE_OPEN_SCOPE

#define HD_TOKENS \
    (accelerations) (adjacency) (angularVelocities) (bboxLocalMin) (bboxLocalMax) (bbox) (bezier) \
    (bspline) (blurScale) (camera) (catmullRom) (centripetalCatmullRom) (collection) (computeShader) \
    (coordSysBindings) (cubic) (cullStyle) (doubleSided) (dispatchCount) (displayColor) \
    (displayOpacity) (displayStyle) (drawDispatch) (drawingShader) (drawingCoord0) (drawingCoord1) \
    (drawingCoord2) (drawingCoordI) (drivers) (edgeIndices) (elementCount) (elementsVisibility) \
    (extent) (faceColors) (filters) (full) (geometry) (hermite) (hullIndices) (indices) (isFlipped) \
    (itemsDrawn) (layout) (leftHanded) (linear) (lightLink) (filterLink) (lightFilterLink) \
    (lightFilterType) (meshLight) (materialParams) (materialSyncMode) (nonlinearSampleCount) \
    (nonperiodic) (normals) (params) (patchParam) (periodic) (pinned) (points) (pointsIndices) \
    (portals) (power) (preview) (pointsVisibility) (primvar) (primID) (primitiveParam) (tessFactors) \
    (quadInfo) (renderTags) (rightHanded) (segmented) (shadowLink) (subdivTags) (taskState) \
    (taskParams) (topology) (topologyVisibility) (totalItemCount) (transform) (transformInverse) \
    (velocities) (visibility) (widths) (isLight) \
    ((bSpline, "bspline"))

#define HD_INSTANCER_TOKENS \
    (culledInstanceIndices) (instancer) (instancerTransform) (instancerTransformInverse) \
    (instanceIndices) (instanceIndexBase) \
    ((instanceTransforms, "hydra:instanceTransforms")) \
    ((instanceRotations, "hydra:instanceRotations")) \
    ((instanceScales, "hydra:instanceScales")) \
    ((instanceTranslations, "hydra:instanceTranslations"))

#define HD_REPR_TOKENS \
    (disabled) (hull) (points) (smoothHull) (refined) (refinedWire) (refinedWireOnSurf) (wire) \
    (wireOnSurf)

#define HD_CULLSTYLE_TOKENS \
    (dontCare) (nothing) (back) (front) (backUnlessDoubleSided) (frontUnlessDoubleSided)

#define HD_PERF_TOKENS \
    (adjacencyBufSize) (basisCurvesTopology) (bufferSourcesResolved) (bufferArrayRangeMigrated) \
    (bufferArrayRangeContainerResized) (computationsCommited) (drawBatches) (drawCalls) \
    (dirtyLists) (dirtyListsRebuilt) (garbageCollected) (garbageCollectedSsbo) \
    (garbageCollectedUbo) (garbageCollectedVbo) (gpuMemoryUsed) (instBasisCurvesTopology) \
    (instBasisCurvesTopologyRange) (instExtComputationDataRange) (instMeshTopology) \
    (instMeshTopologyRange) (instPrimvarRange) (instVertexAdjacency) (meshTopology) \
    (nonUniformSize) (numCompletedSamples) (quadrangulateCPU) (quadrangulateGPU) \
    (quadrangulateFaceVarying) (quadrangulatedVerts) (rebuildBatches) (singleBufferSize) \
    (ssboSize) (skipInvisibleRprimSync) (subdivisionRefineCPU) (subdivisionRefineGPU) \
    (textureMemory) (triangulateFaceVarying) (uboSize) (vboRelocated)

#define HD_MATERIAL_TERMINAL_TOKENS \
    (surface) (displacement) (volume) (light) (lightFilter) (imageShader)

#define HD_RENDERTAG_TOKENS \
    (geometry) (guide) (hidden) (proxy) (render) (widget)

#define HD_RENDER_CONTEXT_TOKENS \
    ((universal, ""))

#define HD_OPTION_TOKENS \
    (parallelRprimSync)

#define HD_RPRIMTYPE_TOKENS \
    (capsule) (capsule_1) (cone) (cube) (cylinder) (cylinder_1) (geomSubset) (mesh) (tetMesh) \
    (nurbsPatch) (basisCurves) (nurbsCurves) (points) (sphere) (volume) (model)

#define HD_LIGHT_TYPE_TOKENS \
    (cylinderLight) (diskLight) (distantLight) (domeLight) (light) (meshLight) (pluginLight) \
    (rectLight) (simpleLight) (sphereLight)

#define HD_LIGHT_FILTER_TYPE_TOKENS \
    (lightFilter)

#define HD_SPRIMTYPE_TOKENS \
    (camera) (drawTarget) (material) (coordSys) (instancer) (instance) (integrator) \
    (sampleFilter) (displayFilter) (imageShader) \
    HD_LIGHT_TYPE_TOKENS \
    HD_LIGHT_FILTER_TYPE_TOKENS \
    (extComputation)

#define HD_BPRIMTYPE_TOKENS \
    (renderBuffer) (renderSettings)

#define HD_PRIMTYPE_TOKENS \
    HD_RPRIMTYPE_TOKENS \
    HD_SPRIMTYPE_TOKENS \
    HD_BPRIMTYPE_TOKENS \
    (renderPass)

#define HD_PRIMVAR_ROLE_TOKENS \
    ((none, "")) (color) (vector) (normal) (point) (textureCoordinate)

#define HD_AOV_TOKENS \
    (color) (depth) (depthStencil) (cameraDepth) (primId) (instanceId) (elementId) (edgeId) \
    (pointId) (Peye) (Neye) (patchCoord) (primitiveParam) (normal) \
    ((primvars, "primvars:")) ((lpe, "lpe:")) ((shader, "shader:"))

#define HD_RENDER_SETTINGS_TOKENS \
    (enableShadows) (enableSceneMaterials) (enableSceneLights) (domeLightCameraVisibility) \
    (convergedVariance) (convergedSamplesPerPixel) (threadLimit) (enableInteractive)

#define HD_MODEL_DRAWMODE_TOKENS \
    (inherited) (origin) (bounds) (cards) ((default_, "default")) (cross) (box) (fromTexture)

#define HD_RESOURCE_TYPE_TOKENS \
    (texture) (shaderFile)

TF_DECLARE_PUBLIC_TOKENS(HdTokens, HD_API, HD_TOKENS);
// The last four members carry a "hydra:" prefix in their text only: instanceScales stands for
// "hydra:instanceScales", so a token made from the bare member name does not match it.
TF_DECLARE_PUBLIC_TOKENS(HdInstancerTokens, HD_API, HD_INSTANCER_TOKENS);
// Tokens compare by text, not by table, so points here equals points in HdTokens and in
// HdPrimTypeTokens. The table shows the intended use, but the value does not carry it.
TF_DECLARE_PUBLIC_TOKENS(HdReprTokens, HD_API, HD_REPR_TOKENS);
TF_DECLARE_PUBLIC_TOKENS(HdCullStyleTokens, HD_API, HD_CULLSTYLE_TOKENS);
TF_DECLARE_PUBLIC_TOKENS(HdPerfTokens, HD_API, HD_PERF_TOKENS);
// Overlaps with the prim types: volume, light and lightFilter equal the members of the same names
// in HdPrimTypeTokens, so such a token does not tell whether a terminal or a prim type is meant.
TF_DECLARE_PUBLIC_TOKENS(HdMaterialTerminalTokens, HD_API, HD_MATERIAL_TERMINAL_TOKENS);
TF_DECLARE_PUBLIC_TOKENS(HdRenderTagTokens, HD_API, HD_RENDERTAG_TOKENS);
TF_DECLARE_PUBLIC_TOKENS(HdRenderContextTokens, HD_API, HD_RENDER_CONTEXT_TOKENS);
TF_DECLARE_PUBLIC_TOKENS(HdOptionTokens, HD_API, HD_OPTION_TOKENS);
// The same macro is spliced into the sprim list and, through it, into the list of all prim types,
// so one entry added to it appears in three tables.
TF_DECLARE_PUBLIC_TOKENS(HdLightTypeTokens, HD_API, HD_LIGHT_TYPE_TOKENS);
// Spliced into the sprim list beside the light types, yet kept apart from them: HdPrimTypeIsLight
// is false for lightFilter.
TF_DECLARE_PUBLIC_TOKENS(HdLightFilterTypeTokens, HD_API, HD_LIGHT_FILTER_TYPE_TOKENS);
// Of these types, HdPrimTypeIsGprim accepts just mesh, tetMesh, basisCurves, points and volume.
TF_DECLARE_PUBLIC_TOKENS(HdRprimTypeTokens, HD_API, HD_RPRIMTYPE_TOKENS);
TF_DECLARE_PUBLIC_TOKENS(HdSprimTypeTokens, HD_API, HD_SPRIMTYPE_TOKENS);
TF_DECLARE_PUBLIC_TOKENS(HdBprimTypeTokens, HD_API, HD_BPRIMTYPE_TOKENS);
// Each entry becomes a data member of one struct, so a name may occur only once across the joined
// lists; a type added to two of them would not compile. A type added to one of them needs no entry
// of its own here.
TF_DECLARE_PUBLIC_TOKENS(HdPrimTypeTokens, HD_API, HD_PRIMTYPE_TOKENS);
TF_DECLARE_PUBLIC_TOKENS(HdPrimvarRoleTokens, HD_API, HD_PRIMVAR_ROLE_TOKENS);
// The members primvars, lpe and shader are prefixes rather than whole AOV names; the
// HdAovTokensMake functions append to them and rely on the colon being part of the text.
TF_DECLARE_PUBLIC_TOKENS(HdAovTokens, HD_API, HD_AOV_TOKENS);
TF_DECLARE_PUBLIC_TOKENS(HdRenderSettingsTokens, HD_API, HD_RENDER_SETTINGS_TOKENS);
TF_DECLARE_PUBLIC_TOKENS(HdResourceTypeTokens, HD_API, HD_RESOURCE_TYPE_TOKENS);
// The keyword default cannot name a member, hence default_, whose text is still "default".
TF_DECLARE_PUBLIC_TOKENS(HdModelDrawModeTokens, HD_API, HD_MODEL_DRAWMODE_TOKENS);

/// Whether \p primType is one of the geometry rprim types.
HD_API
bool HdPrimTypeIsGprim(const TfToken& primType);

/// Whether \p primType is one of the light types.
HD_API
bool HdPrimTypeIsLight(const TfToken& primType);

/// The light prim types.
HD_API
const TfTokenVector& HdLightPrimTypeTokens();

/// "primvars:" followed by \p primvar.
HD_API
TfToken HdAovTokensMakePrimvar(const TfToken& primvar);
/// "lpe:" followed by \p lpe.
HD_API
TfToken HdAovTokensMakeLpe(const TfToken& lpe);
/// "shader:" followed by \p shader.
HD_API
TfToken HdAovTokensMakeShader(const TfToken& shader);

PXR_NAMESPACE_CLOSE_SCOPE

#endif
