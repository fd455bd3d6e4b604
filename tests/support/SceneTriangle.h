#pragma once

// One triangle for mesh tests, and host-style transforms. The arrays outlive
// every mesh that borrows them.

#include "Scene/SceneMesh.h"

#include "Quorel/QuorelVec.h"

#include <array>

namespace scene_triangle {

inline const QuorelVec::Vec3<float> kPoints[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
inline const int kIndices[] = {0, 1, 2};
inline const int kCounts[] = {3};
inline const QuorelVec::Vec2<float> kUVs[] = {{0, 0}, {1, 0}, {0, 1}};
/// Differs from `kUVs` in one value.
inline const QuorelVec::Vec2<float> kOtherUVs[] = {{0, 0}, {1, 0}, {0, 0.5f}};
inline const float kTime0 = 0.0f;

/// Marks `mesh` dirty and fills it with the triangle and `uvs`; the caller
/// files it.
inline void FillTriangle(SceneMesh& mesh, QuorelVec::Vec2<float> const* uvs = kUVs)
{
    mesh.SetDirty();
    mesh.AddVertexPositions(kPoints, 3, 0);
    mesh.AddVertexIndices(kIndices, 3, 0);
    mesh.AddVertexCounts(kCounts, 1, 0);
    mesh.AddVertexUVs(uvs, 3, 0, kInterpolationVertex);
}

/// A translation as 16 row-major doubles, translation in the last row.
inline std::array<double, 16> Translation(double x, double y = 0, double z = 0)
{
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
}

} // namespace scene_triangle
