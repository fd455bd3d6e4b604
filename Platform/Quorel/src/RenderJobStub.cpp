/*
 * Gives every non-null render target the same fixed job; null leaves `job` untouched.
 */
#include "EngineImages.h"

namespace Quorel::Internal {

bool readRenderJob(ApiNode* renderTarget, RenderJob& job)
{
    if (!renderTarget) return false;
    job.width = 64;
    job.height = 48;
    job.maxSamples = 16;
    return true;
}

} // namespace Quorel::Internal
