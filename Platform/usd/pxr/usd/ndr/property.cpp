#include "pxr/usd/ndr/property.h"

#include "pxr/base/tf/stringUtils.h"

PXR_NAMESPACE_OPEN_SCOPE

NdrProperty::NdrProperty(const TfToken &name,
                         const TfToken &type,
                         const VtValue &defaultValue,
                         bool isOutput,
                         size_t arraySize,
                         bool isDynamicArray,
                         const NdrTokenMap &metadata)
    : _name(name),
      _type(type),
      _defaultValue(defaultValue),
      _isOutput(isOutput),
      _arraySize(arraySize),
      _isDynamicArray(isDynamicArray),
      _isConnectable(true),
      _metadata(metadata)
{
}

NdrProperty::~NdrProperty() = default;

std::string
NdrProperty::GetInfoString() const
{
    return TfStringPrintf("%s (type: '%s'); %s", _name.GetText(),
                          _type.GetText(), _isOutput ? "output" : "input");
}

bool
NdrProperty::IsConnectable() const
{
    return _isConnectable && !_isOutput;
}

bool
NdrProperty::CanConnectTo(const NdrProperty &other) const
{
    return _isOutput != other.IsOutput() && _type == other.GetType();
}

PXR_NAMESPACE_CLOSE_SCOPE
