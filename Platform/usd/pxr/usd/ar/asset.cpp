/*
 * Defines the out-of-line constructor and destructor of the abstract asset base class.
 */
#include "pxr/usd/ar/asset.h"

PXR_NAMESPACE_OPEN_SCOPE

ArAsset::ArAsset() = default;

ArAsset::~ArAsset() = default;

PXR_NAMESPACE_CLOSE_SCOPE
