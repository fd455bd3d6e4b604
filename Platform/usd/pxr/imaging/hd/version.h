#ifndef PXR_IMAGING_HD_VERSION_H
#define PXR_IMAGING_HD_VERSION_H

/// \file hd/version.h
/// The Hydra API version this library provides.

#define HD_API_VERSION 67

#endif
