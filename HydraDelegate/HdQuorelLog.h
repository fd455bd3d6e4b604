#pragma once

/// Serialised printf-style output to standard output, shared by the scene
/// description and the Hydra layer. Formats the text, then writes it once under
/// a process-wide mutex so that lines of concurrent sync threads never
/// interleave. Adds nothing (no prefix, line end or flush). Returns the
/// formatted length; a length of 0 or a formatting error prints nothing.
/// Callers may hold a scene registry mutex: this lock is always taken last and
/// never calls back into the scene description.
int printf2(const char* format, ...) __attribute__((format(printf, 1, 2)));
