/*
 * Builds a shader property from a parser's type, size and metadata, and answers questions about it
 * afterwards. The constructor interprets the metadata once: it settles type and size, then caches
 * the label, page, widget, connection and vstruct data that the getters return. Help,
 * implementation name and the marker flags are looked up in the metadata on each call instead.
 * After construction _ConvertToVStruct changes the type, and CanConnectTo depends on that type, so
 * a node has to convert its vstruct heads before connections are tested.
 */
#include "pxr/usd/sdr/shaderProperty.h"

#include "pxr/base/tf/stringUtils.h"
#include "pxr/usd/sdr/shaderMetadataHelpers.h"

#include <utility>

PXR_NAMESPACE_OPEN_SCOPE

TF_DEFINE_PUBLIC_TOKENS(SdrPropertyTypes, SDR_PROPERTY_TYPE_TOKENS);
TF_DEFINE_PUBLIC_TOKENS(SdrPropertyMetadata, SDR_PROPERTY_METADATA_TOKENS);
TF_DEFINE_PUBLIC_TOKENS(SdrPropertyRole, SDR_PROPERTY_ROLE_TOKENS);
TF_DEFINE_PUBLIC_TOKENS(SdrPropertyTokens, SDR_PROPERTY_TOKENS);

using ShaderMetadataHelpers::IsTruthy;
using ShaderMetadataHelpers::StringVal;
using ShaderMetadataHelpers::TokenVal;
using ShaderMetadataHelpers::TokenVecVal;

namespace {

// With the role "none", typed triples and quadruples are plain floats.
std::pair<TfToken, size_t>
_TypeAndSizeForRole(const TfToken &type, size_t arraySize,
                    const NdrTokenMap &metadata)
{
    // Flattening replaces the size passed in: a color of size 0 becomes a float of size 3, and a
    // color4 becomes a float of size 4. An int with the role "none" keeps its type and size.
    if (TokenVal(SdrPropertyMetadata->Role, metadata) == SdrPropertyRole->None) {
        if (type == SdrPropertyTypes->Color || type == SdrPropertyTypes->Point ||
            type == SdrPropertyTypes->Normal ||
            type == SdrPropertyTypes->Vector) {
            return {SdrPropertyTypes->Float, 3};
        }
        if (type == SdrPropertyTypes->Color4) {
            return {SdrPropertyTypes->Float, 4};
        }
    }
    return {type, arraySize};
}

bool
_IsFloat3(const NdrProperty &p)
{
    const TfToken &type = p.GetType();
    return type == SdrPropertyTypes->Color || type == SdrPropertyTypes->Point ||
           type == SdrPropertyTypes->Normal ||
           type == SdrPropertyTypes->Vector ||
           (type == SdrPropertyTypes->Float && p.GetArraySize() == 3);
}

bool
_IsFloat4(const NdrProperty &p)
{
    const TfToken &type = p.GetType();
    return type == SdrPropertyTypes->Color4 ||
           (type == SdrPropertyTypes->Float && p.GetArraySize() == 4);
}

} // namespace

SdrShaderProperty::SdrShaderProperty(const TfToken &name,
                                     const TfToken &type,
                                     const VtValue &defaultValue,
                                     bool isOutput,
                                     size_t arraySize,
                                     const NdrTokenMap &metadata,
                                     const NdrTokenMap &hints,
                                     const NdrOptionVec &options)
    : NdrProperty(name, _TypeAndSizeForRole(type, arraySize, metadata).first,
                  defaultValue, isOutput,
                  _TypeAndSizeForRole(type, arraySize, metadata).second,
                  /* isDynamicArray */ false, metadata),
      _hints(hints),
      _options(options)
{
    // The base class was told the array is not dynamic, so the flag is settled here from the
    // metadata.
    _isDynamicArray = IsTruthy(SdrPropertyMetadata->IsDynamicArray, _metadata);

    // An output can always be connected; "connectable" speaks for inputs.
    _isConnectable =
        isOutput || !_metadata.count(SdrPropertyMetadata->Connectable) ||
        IsTruthy(SdrPropertyMetadata->Connectable, _metadata);

    // emplace leaves an existing entry alone, so this only fills a gap. It has to come before
    // _widget is read below.
    _metadata.emplace(SdrPropertyMetadata->Widget, "default");

    _label = TokenVal(SdrPropertyMetadata->Label, _metadata);
    _page = TokenVal(SdrPropertyMetadata->Page, _metadata);
    _widget = TokenVal(SdrPropertyMetadata->Widget, _metadata);
    _vstructMemberOf = TokenVal(SdrPropertyMetadata->VstructMemberOf, _metadata);
    _vstructMemberName =
        TokenVal(SdrPropertyMetadata->VstructMemberName, _metadata);
    _vstructConditionalExpr =
        TokenVal(SdrPropertyMetadata->VstructConditionalExpr, _metadata);
    _validConnectionTypes =
        TokenVecVal(SdrPropertyMetadata->ValidConnectionTypes, _metadata);
}

SdrShaderProperty::~SdrShaderProperty() = default;

std::string
SdrShaderProperty::GetHelp() const
{
    return StringVal(SdrPropertyMetadata->Help, _metadata);
}

std::string
SdrShaderProperty::GetImplementationName() const
{
    return StringVal(SdrPropertyMetadata->ImplementationName, _metadata,
                     GetName().GetString());
}

bool
SdrShaderProperty::IsVStructMember() const
{
    // The key's presence decides, whatever its value, so a member can exist without naming the
    // vstruct it belongs to.
    return _metadata.count(SdrPropertyMetadata->VstructMemberName) != 0;
}

bool
SdrShaderProperty::IsVStruct() const
{
    return _type == SdrPropertyTypes->Vstruct;
}

bool
SdrShaderProperty::CanConnectTo(const NdrProperty &other) const
{
    // Two inputs or two outputs never connect. From here on the pair is sorted by direction, so it
    // makes no difference which of the two is this property.
    if (_isOutput == other.IsOutput()) {
        return false;
    }
    const NdrProperty &input = _isOutput ? other : *this;
    const NdrProperty &output = _isOutput ? *this : other;

    // Equal types alone are not enough: a float[2] output does not fit a float[5] input. Differing
    // types can still match by shape below, as a color output does with a float[3] input.
    if (input.GetType() == output.GetType()) {
        if (input.GetArraySize() == output.GetArraySize()) {
            return true;
        }
        // A single value may feed a dynamic array.
        if (!output.IsArray() && input.IsDynamicArray()) {
            return true;
        }
    }
    if (_IsFloat3(input) && _IsFloat3(output)) {
        return true;
    }
    if (_IsFloat4(input) && _IsFloat4(output)) {
        return true;
    }
    // A vstruct is an output-only type that feeds floats.
    return output.GetType() == SdrPropertyTypes->Vstruct &&
           input.GetType() == SdrPropertyTypes->Float;
}

bool
SdrShaderProperty::IsAssetIdentifier() const
{
    // Only the presence of the key counts; unlike "connectable", its value is not read.
    return _metadata.count(SdrPropertyMetadata->IsAssetIdentifier) != 0;
}

bool
SdrShaderProperty::IsDefaultInput() const
{
    return _metadata.count(SdrPropertyMetadata->DefaultInput) != 0;
}

void
SdrShaderProperty::_ConvertToVStruct()
{
    // Name, array size and metadata stay as they were, so a head can still be a member of another
    // vstruct.
    _type = SdrPropertyTypes->Vstruct;
    // A vstruct head is authored as a token.
    _defaultValue = VtValue(TfToken());
}

PXR_NAMESPACE_CLOSE_SCOPE
