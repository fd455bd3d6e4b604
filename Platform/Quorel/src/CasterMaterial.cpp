/*
 * Turns a material's colour network into a flat list of steps that can be evaluated at a hit
 * without the graph. TextureCompiler walks the nodes depth first and appends each one after its
 * inputs, so Texture::evaluate needs a single forward pass and finds the result in the last step.
 * Networks that do not depend on the hit are folded into one constant. readMaterial picks the pin
 * whose network becomes the base colour.
 */
#include "CasterMaterial.h"

#include "GraphReader.h"

#include <algorithm>
#include <unordered_map>

namespace Quorel::Internal {

/// Compiles one texture network; shared inputs become one step.
class TextureCompiler final
{
public:
    // Keeps a reference to the graph, which must outlive the compiler. The remembered step indices
    // belong to one texture, so each compiler serves a single compile.
    TextureCompiler(const GraphReader& graph, ImageCache* images) : mGraph(graph), mImages(images) {}

    Texture compile(const ItemState* node)
    {
        Texture texture;
        step(texture, node, 0);
        // A network that breaks the limits becomes the default grey as a whole, since its steps
        // may hold meaningless indices.
        if (mFailed) return Texture::uniform(kDefaultGrey);
        // These three operations read the hit or its instance. The others depend on earlier steps
        // alone, so a network without these three has the same colour everywhere.
        const bool perHit = std::any_of(texture.mSteps.begin(), texture.mSteps.end(), [](const TextureStep& s) {
            return s.op == TextureOp::VertexColour || s.op == TextureOp::Image || s.op == TextureOp::InstanceColour;
        });
        if (!perHit) {
            // Evaluates while the steps still exist, then clears them so that evaluate returns the
            // constant at once: 0.5 × 0.4 is stored as 0.2.
            texture.mConstant = texture.evaluate(SurfacePoint());
            texture.mSteps.clear();
        }
        return texture;
    }

private:
    uint16_t push(Texture& texture, const TextureStep& s)
    {
        texture.mSteps.push_back(s);
        return uint16_t(texture.mSteps.size() - 1);
    }

    uint16_t constant(Texture& texture, const Vec3f& value)
    {
        TextureStep s;
        s.value = value;
        return push(texture, s);
    }

    uint16_t step(Texture& texture, const ItemState* node, int depth)
    {
        if (mFailed) return 0;
        // A node reached by two paths is compiled once, and both parents refer to the same step.
        if (node) {
            auto known = mSteps.find(node);
            if (known != mSteps.end()) return known->second;
        }
        // Room for this step and its parents' last steps.
        if (depth > int(kMaxTextureSteps) || texture.mSteps.size() + 3 > kMaxTextureSteps) {
            // Cyclic networks end here as well: a node is remembered only after its inputs, so a
            // loop keeps descending until the depth limit. The flag then makes the pending calls
            // return without adding steps.
            mFailed = true;
            return 0;
        }
        // An unset input is black: it blanks a product, leaves a sum unchanged and inverts to
        // white.
        if (!node) return constant(texture, Vec3f());
        TextureStep s;
        switch (node->type) {
        case NT_TEX_MULTIPLY:
        case NT_TEX_ADD:
            s.op = node->type == NT_TEX_ADD ? TextureOp::Add : TextureOp::Multiply;
            s.a = step(texture, mGraph.at(node, P_TEXTURE1), depth + 1);
            s.b = step(texture, mGraph.at(node, P_TEXTURE2), depth + 1);
            break;
        case NT_TEX_INVERT:
            s.op = TextureOp::Invert;
            s.a = step(texture, mGraph.at(node, P_TEXTURE), depth + 1);
            break;
        case NT_TEX_COLOUR_VERTEXATTRIBUTE: {
            std::string name;
            mGraph.text(node, P_NAME, name);
            s.op = TextureOp::VertexColour;
            // The name is kept rather than an attribute index, because the attribute is looked up
            // on whichever mesh is hit.
            s.name = uint16_t(texture.mNames.size());
            texture.mNames.push_back(name);
            break;
        }
        case NT_TEX_IMAGE:
        case NT_TEX_FLOATIMAGE:
        case NT_TEX_ALPHAIMAGE:
        case NT_TEX_IMAGE_TILES:
        case NT_TEX_INSTANCE_COLOR: {
            ImageSampler sampler = readSampler(mGraph, *node, mImages);
            // An image node without an image reads as the default.
            if (std::none_of(sampler.images.begin(), sampler.images.end(), [](auto const& i) { return bool(i); })) {
                // Applies only when no image at all was read; a tiled node with some tiles missing
                // still becomes an image step.
                s.value = kDefaultGrey;
                break;
            }
            s.op = node->type == NT_TEX_INSTANCE_COLOR ? TextureOp::InstanceColour : TextureOp::Image;
            // For image steps this field indexes the samplers, while for vertex colours it indexes
            // the names.
            s.name = uint16_t(texture.mSamplers.size());
            texture.mSamplers.push_back(std::move(sampler));
            break;
        }
        default: {
            // A value node gives its value, a grey value a grey colour;
            // anything else reads as the default.
            float v[4];
            const int width = mGraph.valueFloats(node, v);
            // Two components fill red and green and leave blue at 0.
            s.value = width == 0 ? kDefaultGrey : width == 1 ? Vec3f(v[0]) : Vec3f(v[0], v[1], width > 2 ? v[2] : 0.0f);
            break;
        }
        }
        if (mFailed) return 0;
        // Pushed after the inputs, so that they always have lower indices than the step that reads
        // them.
        const uint16_t index = push(texture, s);
        mSteps.emplace(node, index);
        return index;
    }

    const GraphReader& mGraph;
    ImageCache* mImages;
    std::unordered_map<const ItemState*, uint16_t> mSteps;
    bool mFailed = false;
};

Vec3f Texture::evaluate(const SurfacePoint& point) const
{
    // No steps means a uniform or folded texture.
    if (mSteps.empty()) return mConstant;
    Vec3f results[kMaxTextureSteps];
    for (size_t i = 0; i < mSteps.size(); ++i) {
        const TextureStep& s = mSteps[i];
        switch (s.op) {
        case TextureOp::Constant: results[i] = s.value; break;
        case TextureOp::Multiply: results[i] = results[s.a] * results[s.b]; break;
        case TextureOp::Add: results[i] = results[s.a] + results[s.b]; break;
        case TextureOp::Invert: results[i] = Vec3f(1.0f) - results[s.a]; break;
        case TextureOp::VertexColour: {
            Vec3f colour(1.0f);
            // White stands in when there is no mesh or it lacks the attribute, so a product with
            // this step keeps its other factor.
            if (point.mesh && !point.mesh->colour(point.mesh->colourAttribute(mNames[s.name]), point.hit, colour))
                colour = Vec3f(1.0f);
            results[i] = colour;
            break;
        }
        case TextureOp::Image: {
            Vec3f uvw;
            // Without a mesh or texture coordinates the image is read at (0, 0).
            if (!point.mesh || !point.mesh->uvw(point.hit, uvw)) uvw = Vec3f();
            results[i] = mSamplers[s.name].colour(uvw.x, uvw.y);
            break;
        }
        case TextureOp::InstanceColour: results[i] = mSamplers[s.name].texelColour(point.instance); break;
        }
    }
    // The root node is compiled last, so its result is the network's colour.
    return results[mSteps.size() - 1];
}

Texture Texture::uniform(const Vec3f& colour)
{
    Texture texture;
    texture.mConstant = colour;
    return texture;
}

Texture compileTexture(const GraphReader& graph, const ItemState* node, ImageCache* images)
{
    return TextureCompiler(graph, images).compile(node);
}

Material readMaterial(const GraphReader& graph, const ItemState* material, uint32_t number, ImageCache* images)
{
    Material out;
    out.number = number;
    // The first pin the material has decides, in this order, even if nothing is connected to it:
    // the base is then black, not the default grey.
    for (PinId pin : {P_DIFFUSE, P_ALBEDO, P_BASE_COLOR})
        if (graph.hasPin(material, pin)) {
            out.base = compileTexture(graph, graph.at(material, pin), images);
            return out;
        }
    out.base = Texture::uniform(kDefaultGrey);
    return out;
}

} // namespace Quorel::Internal
