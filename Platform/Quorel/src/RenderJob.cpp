#include "EngineImages.h"
#include "GraphStore.h"

#include <algorithm>
#include <cstring>
#include <mutex>

// What the render thread draws of a render target: the film's resolution, the
// kernel's sample limit and a background from the environment. Geometry is
// not drawn. Unset values take the defaults below, so that a render target
// made with configured pins renders as it is.

namespace Quorel::Internal {
namespace {

constexpr int kDefaultWidth = 64;
constexpr int kDefaultHeight = 48;
constexpr int kDefaultMaxSamples = 16;
constexpr int kLargestSide = 16384;
constexpr float kDefaultSky[3] = {0.25f, 0.45f, 0.8f};

/// The state of the node at the pin, or null.
const ItemState* pinNode(GraphStore& store, const ItemState* node, PinId id)
{
    if (!node) return nullptr;
    for (const PinSlot& pin : node->pins)
        if (pin.id == id) return pin.node ? store.find(pin.node) : nullptr;
    return nullptr;
}

/// The pin's value of `type` (its first sample when animated) into `out`,
/// which holds one element of that type; false when the pin holds no such
/// value.
bool pinValue(GraphStore& store, const ItemState* node, PinId id, AttributeType type, void* out)
{
    const ItemState* value = pinNode(store, node, id);
    if (!value) return false;
    auto it = value->attrs.find(A_VALUE);
    const size_t size = elementSize(type);
    if (it == value->attrs.end() || it->second.type != type || it->second.bytes.size() < size) return false;
    std::memcpy(out, it->second.bytes.data(), size);
    return true;
}

void background(GraphStore& store, const ItemState* environment, RenderJob& job)
{
    float power = 1.0f;
    pinValue(store, environment, P_POWER, AT_FLOAT, &power);
    power = std::max(power, 0.0f);
    float top[3] = {0, 0, 0}, bottom[3] = {0, 0, 0};
    if (environment && environment->type == NT_ENV_TEXTURE) {
        float colour[3] = {1, 1, 1};
        float grey = 1.0f;
        if (!pinValue(store, environment, P_TEXTURE, AT_FLOAT3, colour) &&
            pinValue(store, environment, P_TEXTURE, AT_FLOAT, &grey))
            colour[0] = colour[1] = colour[2] = grey;
        std::copy(colour, colour + 3, top);
        std::copy(colour, colour + 3, bottom);
    } else if (environment && environment->type == NT_ENV_DAYLIGHT) {
        float sky[3] = {kDefaultSky[0], kDefaultSky[1], kDefaultSky[2]};
        pinValue(store, environment, P_SKY_COLOR, AT_FLOAT3, sky);
        // The sky pales towards the horizon at the bottom of the frame.
        for (int c = 0; c < 3; ++c) {
            top[c] = sky[c];
            bottom[c] = (sky[c] + 1.0f) * 0.5f;
        }
    }
    for (int c = 0; c < 3; ++c) {
        job.top[c] = top[c] * power;
        job.bottom[c] = bottom[c] * power;
    }
    job.top[3] = job.bottom[3] = 1.0f;
}

} // namespace

bool readRenderJob(ApiNode* renderTarget, RenderJob& job)
{
    GraphStore& store = GraphStore::instance();
    std::lock_guard<std::mutex> lock(store.mutex);
    const ItemState* target = store.find(renderTarget);
    if (!target || target->isGraph || target->type != NT_RENDERTARGET) return false;

    int size[2] = {kDefaultWidth, kDefaultHeight};
    pinValue(store, pinNode(store, target, P_FILM_SETTINGS), P_RESOLUTION, AT_INT2, size);
    if (size[0] < 1 || size[1] < 1 || size[0] > kLargestSide || size[1] > kLargestSide) return false;
    int maxSamples = kDefaultMaxSamples;
    pinValue(store, pinNode(store, target, P_KERNEL), P_MAX_SAMPLES, AT_INT, &maxSamples);

    job.width = uint32_t(size[0]);
    job.height = uint32_t(size[1]);
    job.maxSamples = uint32_t(std::max(maxSamples, 1));
    background(store, pinNode(store, target, P_ENVIRONMENT), job);
    return true;
}

} // namespace Quorel::Internal
