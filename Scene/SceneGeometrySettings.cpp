/*
 * Computes a hash and an equality test for the geometry settings by walking one ordered field list
 * with two different visitors. ForEachContentField hands over matching fields of two records and
 * stops at the first false. Equality uses that to end at the first difference, while HashField
 * returns true each time so that the walk reaches the last field. A setting affects either result
 * only if it is in that list.
 */
#include "Scene/SceneGeometrySettings.h"

namespace {

// The content fields in declaration order, as pairs of `a` and `b`, so that
// hashing and comparison walk one list. `vectorVelocity` is not content.
template <class Record, class Visit>
bool ForEachContentField(Record& a, Record& b, Visit visit)
{
    // The && chain fixes the order from left to right, so the hash receives its bytes in the same
    // sequence on each call.
    return visit(a.scaleUnit, b.scaleUnit) && visit(a.loadVertexNormals, b.loadVertexNormals) &&
           visit(a.maxSmoothAngle, b.maxSmoothAngle) && visit(a.joinUnweldedVertices, b.joinUnweldedVertices) &&
           visit(a.hairCurveType, b.hairCurveType) && visit(a.hairSubdivisionLevel, b.hairSubdivisionLevel) &&
           visit(a.defaultHairThickness, b.defaultHairThickness) && visit(a.setHairThickness, b.setHairThickness) &&
           visit(a.hairRootThickness, b.hairRootThickness) && visit(a.hairTipThickness, b.hairTipThickness) &&
           visit(a.defaultHairInterpolation, b.defaultHairInterpolation) &&
           visit(a.sphereDefaultRadius, b.sphereDefaultRadius) && visit(a.subdivisionScheme, b.subdivisionScheme) &&
           visit(a.subdivisionLevel, b.subdivisionLevel) && visit(a.subdivisionSharpness, b.subdivisionSharpness) &&
           visit(a.fileSharpnessScale, b.fileSharpnessScale) &&
           visit(a.boundaryInterpolation, b.boundaryInterpolation) &&
           visit(a.faceVaryingBoundaryInterpolation, b.faceVaryingBoundaryInterpolation) &&
           visit(a.propagateCorners, b.propagateCorners) && visit(a.windingOrder, b.windingOrder) &&
           visit(a.windingFallback, b.windingFallback) && visit(a.volumeScaleUnit, b.volumeScaleUnit) &&
           visit(a.isoValue, b.isoValue) && visit(a.absorptionGrid, b.absorptionGrid) &&
           visit(a.absorptionScale, b.absorptionScale) && visit(a.scatterGrid, b.scatterGrid) &&
           visit(a.scatterScale, b.scatterScale) && visit(a.emissionGrid, b.emissionGrid) &&
           visit(a.emissionScale, b.emissionScale) && visit(a.volumeMotionBlur, b.volumeMotionBlur) &&
           visit(a.velocityScale, b.velocityScale) && visit(a.velocityGrid, b.velocityGrid) &&
           visit(a.velocityGridX, b.velocityGridX) && visit(a.velocityGridY, b.velocityGridY) &&
           visit(a.velocityGridZ, b.velocityGridZ) && visit(a.generalVisibility, b.generalVisibility) &&
           visit(a.renderLayerId, b.renderLayerId) && visit(a.bakingGroupId, b.bakingGroupId) &&
           visit(a.color, b.color) && visit(a.randomColorSeed, b.randomColorSeed) &&
           visit(a.lightPassMask, b.lightPassMask) && visit(a.cameraVisibility, b.cameraVisibility) &&
           visit(a.shadowVisibility, b.shadowVisibility) && visit(a.dirtVisibility, b.dirtVisibility);
}

// The visitor is passed by value, so it holds a reference: any copy still writes into the caller's
// hash. The second argument is ignored.
struct HashField {
    SceneHashValue& value;

    bool operator()(std::string const& text, std::string const&) const
    {
        if (!text.empty()) value.Hash(text.data(), text.size());
        return true;
    }
    bool operator()(QuorelVec::Vec3<int> const& rgb, QuorelVec::Vec3<int> const&) const
    {
        // Copying the components into a plain array hashes exactly three ints, whatever the vector
        // type's own layout.
        const int bytes[3] = {rgb.x, rgb.y, rgb.z};
        value.Hash(bytes, sizeof bytes);
        return true;
    }
    template <class T>
    bool operator()(T const& field, T const&) const
    {
        // The raw bytes of the field are hashed, so a wider type or a larger struct is refused at
        // compile time until it gets an overload of its own, as texts and colours have.
        static_assert(sizeof(T) == 4 || sizeof(T) == 1, "numbers and flags only");
        value.Hash(&field, sizeof field);
        return true;
    }
};

} // namespace

SceneHashValue SceneGeometrySettings::hash() const
{
    SceneHashValue value;
    // The record stands on both sides because the walk wants pairs; the result is not needed, as
    // this visitor never stops early.
    ForEachContentField(*this, *this, HashField{value});
    return value;
}

bool SceneGeometrySettings::operator==(SceneGeometrySettings const& other) const
{
    // Each pair is compared with its type's own ==, so numbers get no tolerance. Records differing
    // only in `vectorVelocity` compare equal.
    return ForEachContentField(*this, other, [](auto const& a, auto const& b) { return a == b; });
}
