#pragma once

#include "Scene/SceneCurve.h"
#include "Scene/SceneMesh.h"

/// Basis curves drawn as hair: a mesh whose positions are the curve points and
/// whose vertex counts are the points per curve, plus borrowed per-point
/// widths, a curve kind and a loop flag. Filed in the mesh registry.
class SceneHair : public virtual SceneMesh {
public:
    /// An empty, dirty hair item in the scene's mesh registry.
    explicit SceneHair(OutputScene* scene);
    ~SceneHair() override = default;

    /// Borrows `count` widths (refilled also for count 0); `hash` is the
    /// caller's content hash or 0.
    void AddVertexWidths(float const* data, unsigned long count, unsigned long hash,
                         EInterpolationType interpolation);

    /// The mesh arrays and the widths.
    void ClearMeshArrays() override;
    /// The mesh part's content, then widths, curve type and loop flag: hair
    /// that differs in any of them is built differently, so it must not share.
    SceneHashValue GetHash() override;
    using SceneMesh::GetHash;
    using SceneMesh::IsEqual;
    bool IsEqual(SceneItem const* other) const override;

    SceneHashVector<float> widths;
    /// Written by the Hydra layer on every fill; a non-zero hair curve type in
    /// the settings overrides it.
    SceneCurveType curveType = kSceneCurveLinear;
    bool loop = false;
};
