#pragma once

#include "CasterMesh.h"

#include <cstdint>
#include <string>
#include <vector>

// Hair as the ray caster draws it: every hair a tube of its thickness (the
// tube's diameter) around its vertices, made of quads between rings of
// vertices, so that the rest of the caster meets hair as a polygon mesh.
// The rings turn with the hair without twisting (each ring's frame is the
// previous one's carried along the tangent).

namespace Quorel::Internal {

/// A mesh node's hair attributes, as a commit copied them.
struct HairArrays
{
    std::vector<int32_t> verticesPerHair; ///< A_VERTICES_PER_HAIR
    std::vector<Vec3f> vertices;          ///< A_HAIR_VERTICES
    std::vector<float> thickness;         ///< A_HAIR_THICKNESS, one per vertex
    float defaultThickness = 1e-4f;       ///< A_GEOIMP_DEFAULT_HAIR_THICKNESS, for hairs without thickness
    std::vector<Vec3f> colours;           ///< A_HAIR_COLOR_ATTRIBUTE1, one per vertex
};

/// Sides of every tube.
inline constexpr uint32_t kHairSides = 6;

/// Writes the tubes into `mesh`'s vertices, faces, normals and (under
/// `colourName`, when the hair has one colour per vertex) colours, replacing
/// what they held. The walk over the hairs stops at a count that is negative
/// or runs past the vertices; hairs of fewer than two vertices are left out.
void makeHairTubes(const HairArrays& hair, const std::string& colourName, MeshArrays& mesh);

} // namespace Quorel::Internal
