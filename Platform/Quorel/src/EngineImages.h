#pragma once

#include "Quorel/ApiRenderEngine.h"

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

/// What the engine renders of a committed render target.
struct RenderJob
{
    uint64_t changeLevel = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t maxSamples = 0;
    float top[4] = {0, 0, 0, 1};     ///< linear RGBA of the background's top row
    float bottom[4] = {0, 0, 0, 1};  ///< and of its bottom row; rows between blend
};

/// Reads the render target into `job` on the committing thread (the render
/// thread never touches the graph). False when there is nothing to render.
bool readRenderJob(ApiNode* renderTarget, RenderJob& job);

/// Called by `ApiChangeManager::update()` after it has applied the graph's
/// changes: starts rendering them under the graph's change level and returns it.
uint64_t commitChanges(uint64_t graphLevel);

} // namespace Quorel::Internal
