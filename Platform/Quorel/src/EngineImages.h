#pragma once

#include "Quorel/ApiRenderEngine.h"

#include <functional>
#include <memory>
#include <vector>

namespace Quorel::Internal {

/// Bytes per pixel of an image type; 0 for a type the SDK does not deliver.
size_t bytesPerPixel(ImageType type);

/// A delivered image kept for saving: the record with the pixels it points at.
struct StoredImage
{
    ApiRenderImage image;                               ///< `pixels` points into `pixels`
    std::shared_ptr<const std::vector<uint8_t>> pixels;
};

/// The image last delivered for `pass`; false when none was delivered since
/// the render target last changed or the engine was reset.
bool latestImage(RenderPassId pass, StoredImage& out);

struct Snapshot;

/// What the engine renders of a committed render target.
struct RenderJob
{
    const ApiNode* target = nullptr; ///< the render target it was read from
    uint64_t changeLevel = 0;
    std::shared_ptr<const Snapshot> scene; ///< the ray caster's snapshot of it
};

/// Called by `ApiChangeManager::update()`: runs `commitGraph`, which applies
/// the graph's changes and returns the graph's change level, then starts
/// rendering them under that level. Commits run one at a time, so their
/// levels rise in the order in which they read the graph, and a later
/// commit's job replaces an earlier one's, never the other way round.
void commitChanges(const std::function<uint64_t()>& commitGraph);

} // namespace Quorel::Internal
