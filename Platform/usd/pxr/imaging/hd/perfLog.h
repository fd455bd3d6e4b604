/*
 * Defines the tracing and counter macros as empty do-while statements, so a call still needs its
 * semicolon and stands as one statement after an if, while its arguments are dropped by the
 * preprocessor and never evaluated.
 */
#ifndef PXR_IMAGING_HD_PERF_LOG_H
#define PXR_IMAGING_HD_PERF_LOG_H

// Hydra's trace scopes and performance counters; no-ops in the stand-in.

#include "pxr/pxr.h"
#include "pxr/base/trace/trace.h"
#include "pxr/imaging/hf/perfLog.h"

#define HD_TRACE_FUNCTION() do { } while (0)
#define HD_TRACE_SCOPE(tag) do { } while (0)

#define HD_PERF_COUNTER_INCR(name) do { } while (0)
#define HD_PERF_COUNTER_DECR(name) do { } while (0)
#define HD_PERF_COUNTER_SET(name, value) do { } while (0)
#define HD_PERF_COUNTER_ADD(name, value) do { } while (0)
#define HD_PERF_COUNTER_SUBTRACT(name, value) do { } while (0)
#define HD_PERF_CACHE_HIT(name, id) do { } while (0)
#define HD_PERF_CACHE_MISS(name, id) do { } while (0)

#endif // PXR_IMAGING_HD_PERF_LOG_H
