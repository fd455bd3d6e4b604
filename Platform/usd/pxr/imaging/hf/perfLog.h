#ifndef PXR_IMAGING_HF_PERF_LOG_H
#define PXR_IMAGING_HF_PERF_LOG_H

// Memory tags and trace scopes of the Hydra libraries; both are no-ops in
// the stand-in (see pxr/base/tf/mallocTag.h and pxr/base/trace/trace.h).

#include "pxr/pxr.h"
#include "pxr/base/tf/mallocTag.h"
#include "pxr/base/trace/trace.h"

#define HF_MALLOC_TAG_FUNCTION() do { } while (0)
#define HF_MALLOC_TAG(x) do { } while (0)
#define HF_TRACE_FUNCTION_SCOPE(tag) do { } while (0)
#define HF_MALLOC_TAG_NEW(x) /* no statistics kept */

#endif // PXR_IMAGING_HF_PERF_LOG_H
