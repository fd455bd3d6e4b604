#pragma once

// The per-object settings record of every geometry item, filled by the Hydra
// layer from the "quorel:object:" keys and copied into each mesh, hair,
// particles or volume item. Declaration order is hashing and comparison order.

#include "Scene/SceneHash.h"

#include "Quorel/QuorelVec.h"

#include <string>

struct SceneGeometrySettings {
    // Mesh import.
    int scaleUnit = 4;
    bool loadVertexNormals = true;
    float maxSmoothAngle = 45.0f;
    bool joinUnweldedVertices = false;

    // Hair.
    int hairCurveType = 0; ///< 0: the hair item's own curve type applies
    int hairSubdivisionLevel = 0;
    float defaultHairThickness = 1e-4f;
    bool setHairThickness = false; ///< widths run from root to tip thickness
    float hairRootThickness = 0.001f;
    float hairTipThickness = 0.001f;
    int defaultHairInterpolation = 0;
    float sphereDefaultRadius = 1.0f;

    // Subdivision and winding.
    int subdivisionScheme = 0; ///< 0: no subdivision
    int subdivisionLevel = 0;
    float subdivisionSharpness = 0.0f;
    float fileSharpnessScale = 10.0f;
    int boundaryInterpolation = 3;
    int faceVaryingBoundaryInterpolation = 3;
    bool propagateCorners = false;
    int windingOrder = 3; ///< 3: undecided
    bool windingFallback = true;

    // Volume.
    int volumeScaleUnit = 4;
    float isoValue = 0.04f;
    std::string absorptionGrid = "density";
    float absorptionScale = 1.0f;
    std::string scatterGrid;
    float scatterScale = 1.0f;
    std::string emissionGrid;
    float emissionScale = 1.0f;
    bool volumeMotionBlur = false;
    float velocityScale = 1.0f;
    /// Which velocity names the Hydra layer fills: the vector grid when set,
    /// the three component grids when clear. Not content itself: it reaches
    /// hash and equality only through those names.
    bool vectorVelocity = true;
    std::string velocityGrid;
    std::string velocityGridX;
    std::string velocityGridY;
    std::string velocityGridZ;

    // Object layer.
    float generalVisibility = 1.0f;
    int renderLayerId = 1;
    int bakingGroupId = 1;
    QuorelVec::Vec3<int> color{0, 0, 0}; ///< 0 to 255 each
    int randomColorSeed = 0;
    int lightPassMask = 4194303; ///< bits 0 to 21
    bool cameraVisibility = true;
    bool shadowVisibility = true;
    bool dirtVisibility = true;

    /// The content hash: each field's bytes in declaration order, chained;
    /// empty texts add nothing. Pure; allocates nothing.
    SceneHashValue hash() const;

    /// Field by field in declaration order; floats compare numerically, so
    /// +0 equals -0 (whose hashes differ) and a NaN equals nothing.
    bool operator==(SceneGeometrySettings const& other) const;
    bool operator!=(SceneGeometrySettings const& other) const { return !(*this == other); }
};
