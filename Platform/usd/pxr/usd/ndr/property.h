#ifndef PXR_USD_NDR_PROPERTY_H
#define PXR_USD_NDR_PROPERTY_H

/// \file ndr/property.h

#include "pxr/pxr.h"
#include "pxr/base/tf/token.h"
#include "pxr/base/vt/value.h"
#include "pxr/usd/ndr/declare.h"

#include <string>

PXR_NAMESPACE_OPEN_SCOPE

/// An input or output of a node: name, type, default value, array shape and
/// the metadata its parser found. Specialised by each node flavour (see
/// SdrShaderProperty).
class NdrProperty
{
public:
    NdrProperty(const TfToken &name,
                const TfToken &type,
                const VtValue &defaultValue,
                bool isOutput,
                size_t arraySize,
                bool isDynamicArray,
                const NdrTokenMap &metadata);
    virtual ~NdrProperty();

    const TfToken &GetName() const { return _name; }
    const TfToken &GetType() const { return _type; }
    const VtValue &GetDefaultValue() const { return _defaultValue; }
    bool IsOutput() const { return _isOutput; }
    bool IsArray() const { return (_arraySize > 0) || _isDynamicArray; }
    bool IsDynamicArray() const { return _isDynamicArray; }
    /// The fixed array size; 0 for a value that is no fixed-size array (a
    /// dynamic array's size is whatever its parser reported).
    int GetArraySize() const { return static_cast<int>(_arraySize); }

    /// One line for logs: name, type, and input or output.
    virtual std::string GetInfoString() const;

    virtual const NdrTokenMap &GetMetadata() const { return _metadata; }

    /// Inputs accept connections; specialised properties refine this.
    virtual bool IsConnectable() const;
    /// Whether one output and one input of the same type meet (the base's
    /// only rule).
    virtual bool CanConnectTo(const NdrProperty &other) const;

protected:
    NdrProperty &operator=(const NdrProperty &) = delete;

    TfToken _name;
    TfToken _type;
    VtValue _defaultValue;
    bool _isOutput;
    size_t _arraySize;
    bool _isDynamicArray;
    bool _isConnectable;
    NdrTokenMap _metadata;
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_USD_NDR_PROPERTY_H
