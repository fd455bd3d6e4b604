#ifndef PXR_IMAGING_HD_API_H
#define PXR_IMAGING_HD_API_H

/// \file hd/api.h
/// Symbol visibility of the hd library (default visibility on this platform).

#define HD_API
#define HD_API_TEMPLATE_CLASS(...)
#define HD_API_TEMPLATE_STRUCT(...)
#define HD_LOCAL

#endif
