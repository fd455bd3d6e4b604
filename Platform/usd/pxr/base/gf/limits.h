#ifndef PXR_BASE_GF_LIMITS_H
#define PXR_BASE_GF_LIMITS_H

/// \file gf/limits.h
/// Tolerances shared by the gf types.

/// Vectors shorter than this are treated as zero by Normalize().
#define GF_MIN_VECTOR_LENGTH 1e-10

/// Smallest scale at which a matrix counts as non-singular when factoring.
#define GF_MIN_ORTHO_TOLERANCE 1e-6

#endif
