#ifndef PXR_BASE_TRACE_TRACE_H
#define PXR_BASE_TRACE_TRACE_H

// Tracing scopes. The stand-in records nothing; the macros compile to
// nothing so that instrumented code costs nothing.

#include "pxr/pxr.h"

#define TRACE_FUNCTION() do { } while (0)
#define TRACE_FUNCTION_SCOPE(name) do { } while (0)
#define TRACE_SCOPE(name) do { } while (0)
#define TRACE_MARKER(name) do { } while (0)
#define TRACE_COUNTER_DELTA(name, delta) do { } while (0)
#define TRACE_COUNTER_VALUE(name, value) do { } while (0)

#endif // PXR_BASE_TRACE_TRACE_H
