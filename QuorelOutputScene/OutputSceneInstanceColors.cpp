/*
 * Turns a mesh's per-instance colours and data views into float images on the renderer's texture
 * nodes. Both entry points go through WriteView, which checks a view's element type with a
 * dynamic_cast, packs the elements into an InstanceImage in memory and writes that image to the
 * node. Colours get a texture created in the given pin, while data fills a node looked up through
 * the material. Empty views must be turned away before an image is made.
 */
#include "QuorelOutputScene/OutputSceneInstanceColors.h"

#include "QuorelOutputScene/OutputSceneMaterial.h"

#include "Quorel/ApiNodeGraph.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using Quorel::ApiNode;

// The image's texel formats (`A_TYPE`).
constexpr int kTypeFloat4 = 2;
constexpr int kTypeFloat1 = 3;
constexpr int kTypeFloat2 = 5;
// The buffer's channels are 32-bit floats.
constexpr int kChannelFloat = 6;
constexpr int kColorSpaceLinearSRGB = 2;

/// The texels of `count` values, `channels` floats each.
class InstanceImage final {
public:
    // `count` must be at least 1, as 0 gives a side of 0 and a division by it; both callers return
    // early on an empty view. Ten values give a height of 3 and a width of (10 + 2) / 3 = 4, so 12
    // texels with the last two left at zero.
    InstanceImage(size_t count, size_t channels) : m_channels(channels)
    {
        const auto side = static_cast<size_t>(std::sqrt(static_cast<double>(count)));
        m_height = side;
        m_width = (count + side - 1) / side;
        m_texels.assign(m_width * m_height * channels, 0.0f);
    }

    float* Texel(size_t index) { return m_texels.data() + index * m_channels; }

    /// Size, type, buffer, channel format and colour space, then one
    /// evaluation.
    void WriteTo(ApiNode* node, int type) const
    {
        node->set(Quorel::A_SIZE, QuorelVec::Vec2<int>(static_cast<int>(m_width), static_cast<int>(m_height)), false);
        node->set(Quorel::A_TYPE, type, false);
        node->set(Quorel::A_BUFFER, reinterpret_cast<uint8_t const*>(m_texels.data()), m_texels.size() * sizeof(float),
                  false);
        node->set(Quorel::A_CHANNEL_FORMAT, kChannelFloat, false);
        if (ApiNode* colorSpace = node->connectedNode(Quorel::P_COLOR_SPACE))
            colorSpace->set(Quorel::A_COLOR_SPACE, kColorSpaceLinearSRGB, false);
        node->evaluate();
    }

private:
    size_t m_channels;
    size_t m_width = 0;
    size_t m_height = 0;
    std::vector<float> m_texels;
};

/// An image of the view's elements, `Channels` floats per texel, the
/// elements' own floats first.
template <size_t Channels, class T>
bool WriteView(SceneBaseVector const* view, ApiNode* node, int type)
{
    // The cast fails for another element type, and the false result lets the caller try the next
    // one.
    auto const* values = dynamic_cast<SceneHashVector<T> const*>(view);
    if (values == nullptr)
        return false;
    InstanceImage image(values->size(), Channels);
    static_assert(sizeof(T) <= Channels * sizeof(float), "an element fits its texel");
    // A three-float element leaves its texel's fourth float at the zero the image was filled with.
    for (size_t i = 0; i < values->size(); ++i) std::memcpy(image.Texel(i), &(*values)[i], sizeof(T));
    image.WriteTo(node, type);
    return true;
}

} // namespace

ApiNode* OutputSceneInstanceColors::BuildInstanceColors(ApiNode* node, Quorel::PinId pin) const
{
    if (node == nullptr || colors.empty())
        return nullptr;
    ApiNode* texture = node->createInternal(pin, Quorel::NT_TEX_INSTANCE_COLOR, true, true);
    if (texture == nullptr)
        return nullptr;
    WriteView<4, QuorelVec::Vec3<float>>(&colors, texture, kTypeFloat4);
    return texture;
}

void OutputSceneInstanceColors::BuildInstanceData(OutputSceneNodeTreeMaterial* material,
                                                  OutputSceneNodePrototype* prototype, NodeList& list) const
{
    if (material == nullptr || prototype == nullptr)
        return;
    SceneBaseVector const* view = Find(prototype->GetNodeName());
    ApiNode* node = view != nullptr ? material->GetNode(list, prototype) : nullptr;
    if (node == nullptr || view->empty())
        return;
    // The chain stops at the first element type that matches; a view of another type leaves the
    // node as it was.
    WriteView<4, QuorelVec::Vec4<float>>(view, node, kTypeFloat4) ||
        WriteView<4, QuorelVec::Vec3<float>>(view, node, kTypeFloat4) ||
        WriteView<2, QuorelVec::Vec2<float>>(view, node, kTypeFloat2) || WriteView<1, float>(view, node, kTypeFloat1);
}
