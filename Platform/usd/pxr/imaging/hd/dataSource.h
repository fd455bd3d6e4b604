#ifndef PXR_IMAGING_HD_DATA_SOURCE_H
#define PXR_IMAGING_HD_DATA_SOURCE_H

/// \file hd/dataSource.h
/// The data-source bases, as far as render delegates name them (their
/// capabilities are a container data source).

#include "pxr/pxr.h"
#include "pxr/imaging/hd/api.h"
#include "pxr/base/tf/token.h"
#include "pxr/base/vt/value.h"

#include <memory>
#include <vector>

PXR_NAMESPACE_OPEN_SCOPE

/// Declares a data source's handle type and its cast from a base handle.
#define HD_DECLARE_DATASOURCE_ABSTRACT(type)                           \
    using Handle = std::shared_ptr<type>;                              \
    static Handle Cast(const std::shared_ptr<HdDataSourceBase>& v)     \
    {                                                                  \
        return std::dynamic_pointer_cast<type>(v);                     \
    }

/// The same, with New constructing a handle from the type's constructor.
#define HD_DECLARE_DATASOURCE(type)                                    \
    HD_DECLARE_DATASOURCE_ABSTRACT(type)                               \
    template <typename... Args>                                        \
    static Handle New(Args&&... args)                                  \
    {                                                                  \
        return Handle(new type(std::forward<Args>(args)...));          \
    }

#define HD_DECLARE_DATASOURCE_HANDLES(type) using type##Handle = type::Handle

/// Something that gives scene data.
class HdDataSourceBase {
public:
    HD_DECLARE_DATASOURCE_ABSTRACT(HdDataSourceBase)

    HD_API
    virtual ~HdDataSourceBase() = 0;
};

HD_DECLARE_DATASOURCE_HANDLES(HdDataSourceBase);

/// Named child data sources.
class HdContainerDataSource : public HdDataSourceBase {
public:
    HD_DECLARE_DATASOURCE_ABSTRACT(HdContainerDataSource)

    /// The names Get answers to.
    virtual TfTokenVector GetNames() = 0;
    /// The child named \p name, or null.
    virtual HdDataSourceBaseHandle Get(const TfToken& name) = 0;
};

HD_DECLARE_DATASOURCE_HANDLES(HdContainerDataSource);

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_IMAGING_HD_DATA_SOURCE_H
