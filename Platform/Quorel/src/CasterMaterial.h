#pragma once

#include "CasterImage.h"
#include "CasterMath.h"
#include "CasterMesh.h"

#include <cstdint>
#include <string>
#include <vector>

// How the ray caster colours a surface. A commit compiles the texture nodes
// that feed a material's colour pin into a `Texture`: a short program of
// steps, children before parents, that a hit evaluates against what it
// knows of the surface (`SurfacePoint`). A program without per-hit inputs is
// folded into its colour at compile time.
//
// A new texture node kind is one `TextureOp`, its case in `compileTexture`
// (reading what it needs of the graph into the step or the program) and its
// case in `Texture::evaluate` (reading the surface point); a new surface
// input (texture coordinates, the instance's colour) is one more field of
// `SurfacePoint`, filled where the caster shades.

namespace Quorel::Internal {

class GraphReader;
struct ItemState;

/// What a texture may read where it is evaluated.
struct SurfacePoint
{
    const CasterMesh* mesh = nullptr; ///< null away from a surface (a light's own colour)
    MeshHit hit;
    uint32_t instance = 0; ///< the instance's index within its scatter
};

enum class TextureOp : uint8_t
{
    Constant,     ///< `value`
    Multiply,     ///< steps `a` × `b`
    Add,          ///< steps `a` + `b`
    Invert,       ///< 1 − step `a`
    VertexColour, ///< the mesh's colour attribute named `names[name]`, interpolated; white without one
    Image,        ///< `samplers[name]` at the mesh's texture coordinates ((0, 0) without them)
    InstanceColour, ///< texel (the instance's index) of `samplers[name]`
};

struct TextureStep
{
    TextureOp op = TextureOp::Constant;
    uint16_t a = 0, b = 0;
    uint16_t name = 0;
    Vec3f value;
};

class Texture final
{
public:
    /// The same colour everywhere.
    static Texture uniform(const Vec3f& colour);

    /// The colour at `point`.
    Vec3f evaluate(const SurfacePoint& point) const;
    /// Whether the colour is the same everywhere.
    bool constant() const { return mSteps.empty(); }

private:
    friend class TextureCompiler;

    Vec3f mConstant;                ///< the colour of a constant texture
    std::vector<TextureStep> mSteps; ///< the last one is the result
    std::vector<std::string> mNames;
    std::vector<ImageSampler> mSamplers;
};

/// Steps a texture may have; a larger network reads as the grey default.
inline constexpr size_t kMaxTextureSteps = 64;
/// The colour of what the caster cannot read (no material, an unknown
/// texture node, a value node without a value).
inline constexpr Vec3f kDefaultGrey{0.5f};

/// The texture of the node at a texture pin: black for an empty pin. Image
/// nodes read their images through `images` (null: afresh).
Texture compileTexture(const GraphReader& graph, const ItemState* node, ImageCache* images = nullptr);

struct Material
{
    uint32_t number = 0; ///< 1, 2, … by first meeting; 0 for none
    Texture base;        ///< the base colour
};

/// The material node's base colour: the first of its P_DIFFUSE, P_ALBEDO
/// and P_BASE_COLOR pins, grey without any.
Material readMaterial(const GraphReader& graph, const ItemState* material, uint32_t number,
                      ImageCache* images = nullptr);

} // namespace Quorel::Internal
