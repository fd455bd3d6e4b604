#ifndef PXR_IMAGING_HF_API_H
#define PXR_IMAGING_HF_API_H

/// \file hf/api.h
/// Symbol visibility of the hf library (default visibility on this platform).

#define HF_API
#define HF_LOCAL

#endif
