/*
 * Defines the pure virtual destructor, which derived data sources' destructors still call.
 */
#include "pxr/imaging/hd/dataSource.h"

PXR_NAMESPACE_OPEN_SCOPE

HdDataSourceBase::~HdDataSourceBase() = default;

PXR_NAMESPACE_CLOSE_SCOPE
