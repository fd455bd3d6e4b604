/*
 * Builds a polygon tube around each hair. `makeHairTubes` walks the hair counts and hands every
 * usable run of vertices to `TubeWriter`, which appends one ring of `kHairSides` vertices per hair
 * vertex and joins it to the ring before. Positions, normals and colours are appended in step, so
 * one index list serves all three; it is copied to the other two once the walk is over. The tubes
 * are open at both ends.
 */
#include "CasterHair.h"

#include <algorithm>
#include <cmath>

namespace Quorel::Internal {
namespace {

/// A unit vector across `t`.
Vec3f across(const Vec3f& t)
{
    // Crossing with the axis of the smallest component keeps the product well away from zero: (0,
    // 0, 1) picks x and gives (0, 1, 0).
    const float ax = std::fabs(t.x), ay = std::fabs(t.y), az = std::fabs(t.z);
    const Vec3f axis = ax <= ay && ax <= az ? Vec3f(1, 0, 0) : ay <= az ? Vec3f(0, 1, 0) : Vec3f(0, 0, 1);
    const Vec3f n = normalize(cross(t, axis));
    return isFinite(n) && dot(n, n) > 0.0f ? n : Vec3f(1, 0, 0);
}

class TubeWriter final
{
public:
    TubeWriter(const HairArrays& hair, MeshArrays& mesh, bool colours)
        : mHair(hair), mMesh(mesh), mColours(colours)
    {
        for (uint32_t j = 0; j < kHairSides; ++j) {
            const float angle = float(j) * (6.2831853f / float(kHairSides));
            mCos[j] = std::cos(angle);
            mSin[j] = std::sin(angle);
        }
    }

    /// The tube of the `count` vertices from `first`.
    void tube(size_t first, size_t count)
    {
        Vec3f tangent(0, 0, 1), normal;
        for (size_t i = 0; i < count; ++i) {
            // Inner vertices take the direction between both neighbours, the ends that of their
            // single segment: for three vertices 1 - 0, 2 - 0, 2 - 1.
            const Vec3f& before = mHair.vertices[first + (i > 0 ? i - 1 : 0)];
            const Vec3f& after = mHair.vertices[first + std::min(i + 1, count - 1)];
            const Vec3f t = normalize(after - before);
            // Coincident or bad neighbours keep the direction so far.
            if (isFinite(t) && dot(t, t) > 0.0f) tangent = t;
            // Removes the part of the last normal that lies along the new tangent. When nothing
            // usable remains, or at the first vertex, `across` starts a new frame.
            const Vec3f carried = normalize(normal - tangent * dot(normal, tangent));
            normal = i > 0 && isFinite(carried) && dot(carried, carried) > 0.0f ? carried : across(tangent);
            ring(first + i, normal, cross(tangent, normal), i > 0);
        }
    }

private:
    float radiusAt(size_t vertex) const
    {
        // Thickness counts only when there is one value per vertex; otherwise the default applies
        // to the whole node. The sign is dropped and the diameter halved, so -0.002 gives 0.001.
        const bool each = mHair.thickness.size() == mHair.vertices.size();
        return std::fabs(each ? mHair.thickness[vertex] : mHair.defaultThickness) * 0.5f;
    }

    /// The ring around `vertex`, and the quads back to the ring before.
    void ring(size_t vertex, const Vec3f& normal, const Vec3f& binormal, bool joined)
    {
        const uint32_t base = uint32_t(mMesh.vertices.size());
        const Vec3f& centre = mHair.vertices[vertex];
        const float radius = radiusAt(vertex);
        for (uint32_t j = 0; j < kHairSides; ++j) {
            const Vec3f direction = normal * mCos[j] + binormal * mSin[j];
            mMesh.vertices.push_back(centre + direction * radius);
            mMesh.normals.values.push_back(direction);
            if (mColours) mMesh.colours.front().colours.values.push_back(mHair.colours[vertex]);
        }
        if (!joined) return;
        // Holds only because a hair's rings are written one straight after the other.
        const uint32_t previous = base - kHairSides;
        for (uint32_t j = 0; j < kHairSides; ++j) {
            // The last side wraps to the first corner: with rings at 0 and 6, side 5 makes the
            // quad 5, 0, 6, 11.
            const uint32_t k = (j + 1) % kHairSides;
            mMesh.verticesPerPoly.push_back(4);
            for (uint32_t v : {previous + j, previous + k, base + k, base + j}) mMesh.polyVertexIndices.push_back(int32_t(v));
        }
    }

    const HairArrays& mHair;
    MeshArrays& mMesh;
    bool mColours;
    float mCos[kHairSides], mSin[kHairSides];
};

} // namespace

void makeHairTubes(const HairArrays& hair, const std::string& colourName, MeshArrays& mesh)
{
    mesh.vertices.clear();
    mesh.verticesPerPoly.clear();
    mesh.polyVertexIndices.clear();
    mesh.normals = CornerValues();
    mesh.uvws = CornerValues();
    mesh.colours.clear();
    mesh.polyMaterialIndices.clear();
    const bool colours = !colourName.empty() && hair.colours.size() == hair.vertices.size();
    // Must come before the walk, since `ring` appends to the front colour set.
    if (colours) mesh.colours.push_back({colourName, CornerValues()});

    TubeWriter writer(hair, mesh, colours);
    size_t first = 0;
    for (int32_t count : hair.verticesPerHair) {
        // `first` never passes the vertex count, so the subtraction cannot wrap. A bad count ends
        // the walk because the start of the next hair would be unknown.
        if (count < 0 || size_t(count) > hair.vertices.size() - first) break;
        if (count >= 2) writer.tube(first, size_t(count));
        // Skipped hairs still use up their vertices: counts 3, 1, 2 put tubes at 0 and 4.
        first += size_t(count);
    }
    // Normals and colours are one per ring vertex, indexed as the corners.
    mesh.normals.indices = mesh.polyVertexIndices;
    if (colours) mesh.colours.front().colours.indices = mesh.polyVertexIndices;
}

} // namespace Quorel::Internal
