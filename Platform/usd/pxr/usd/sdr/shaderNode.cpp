/*
 * Builds the shader view of a node on top of NdrNode. The constructor hands the properties to the
 * base class, then indexes those that are shader properties by name, converts vstruct heads, and
 * caches label, category, departments, pages and primvars from properties and metadata. The
 * accessors read these indexes and caches, or work their answer out from the metadata on each
 * call. The indexes point at properties owned through _properties, so the order of the
 * constructor's steps matters.
 */
#include "pxr/usd/sdr/shaderNode.h"

#include "pxr/base/tf/diagnostic.h"
#include "pxr/usd/sdr/shaderMetadataHelpers.h"
#include "pxr/usd/sdr/shaderProperty.h"

#include <algorithm>

PXR_NAMESPACE_OPEN_SCOPE

TF_DEFINE_PUBLIC_TOKENS(SdrNodeMetadata, SDR_NODE_METADATA_TOKENS);
TF_DEFINE_PUBLIC_TOKENS(SdrNodeContext, SDR_NODE_CONTEXT_TOKENS);
TF_DEFINE_PUBLIC_TOKENS(SdrNodeRole, SDR_NODE_ROLE_TOKENS);

using ShaderMetadataHelpers::StringVal;
using ShaderMetadataHelpers::StringVecVal;
using ShaderMetadataHelpers::TokenVal;
using ShaderMetadataHelpers::TokenVecVal;

namespace {

SdrShaderPropertyConstPtr
_Find(const SdrPropertyMap &properties, const TfToken &name)
{
    const auto it = properties.find(name);
    return it != properties.end() ? it->second : nullptr;
}

void
_AppendOnce(NdrTokenVec *tokens, const TfToken &token)
{
    // A linear search keeps the tokens in order of first appearance, which a set would not.
    if (std::find(tokens->begin(), tokens->end(), token) == tokens->end()) {
        tokens->push_back(token);
    }
}

} // namespace

SdrShaderNode::SdrShaderNode(const NdrIdentifier &identifier,
                             const NdrVersion &version,
                             const std::string &name,
                             const TfToken &family,
                             const TfToken &context,
                             const TfToken &sourceType,
                             const std::string &definitionURI,
                             const std::string &implementationURI,
                             NdrPropertyUniquePtrVec &&properties,
                             const NdrTokenMap &metadata,
                             const std::string &sourceCode)
    : NdrNode(identifier, version, name, family, context, sourceType,
              definitionURI, implementationURI, std::move(properties), metadata,
              sourceCode)
{
    for (const NdrPropertyUniquePtr &property : _properties) {
        const auto *shaderProperty =
            dynamic_cast<const SdrShaderProperty *>(property.get());
        if (!shaderProperty) {
            // Skipped by the shader accessors; NdrNode still lists it.
            continue;
        }
        // Inputs and outputs have separate maps, so an input and an output may share a name
        // without clashing.
        SdrPropertyMap &byName =
            shaderProperty->IsOutput() ? _shaderOutputs : _shaderInputs;
        // emplace leaves an existing entry alone: if two inputs have the same name, lookups find
        // the first one.
        byName.emplace(shaderProperty->GetName(), shaderProperty);
    }

    // Must follow the loop above, because finding the vstruct heads relies on both maps being
    // filled.
    _PostProcessProperties();

    // Label and category become empty tokens when the metadata lacks their keys.
    _label = TokenVal(SdrNodeMetadata->Label, _metadata);
    _category = TokenVal(SdrNodeMetadata->Category, _metadata);
    _departments = TokenVecVal(SdrNodeMetadata->Departments, _metadata);
    _pages = _ComputePages();
    // Needs _shaderInputs filled, since "$name" entries are checked against the inputs.
    _InitializePrimvars();
}

SdrShaderPropertyConstPtr
SdrShaderNode::GetShaderInput(const TfToken &inputName) const
{
    return _Find(_shaderInputs, inputName);
}

SdrShaderPropertyConstPtr
SdrShaderNode::GetShaderOutput(const TfToken &outputName) const
{
    return _Find(_shaderOutputs, outputName);
}

NdrTokenVec
SdrShaderNode::GetAssetIdentifierInputNames() const
{
    NdrTokenVec names;
    // Walks the name list rather than the hash map, whose order is unspecified, so the result
    // follows the order of _inputNames.
    for (const TfToken &inputName : _inputNames) {
        const SdrShaderPropertyConstPtr input = GetShaderInput(inputName);
        // The null check covers names without an entry in the map, such as an input that is not an
        // SdrShaderProperty.
        if (input && input->IsAssetIdentifier()) {
            names.push_back(inputName);
        }
    }
    return names;
}

SdrShaderPropertyConstPtr
SdrShaderNode::GetDefaultInput() const
{
    // The first match in _inputNames order wins when several inputs are marked as default; null
    // means that none is.
    for (const TfToken &inputName : _inputNames) {
        const SdrShaderPropertyConstPtr input = GetShaderInput(inputName);
        if (input && input->IsDefaultInput()) {
            return input;
        }
    }
    return nullptr;
}

std::string
SdrShaderNode::GetRole() const
{
    // The node's name stands in only when the key is absent; an empty role in the metadata is
    // returned as empty.
    return StringVal(SdrNodeMetadata->Role, _metadata, GetName());
}

std::string
SdrShaderNode::GetHelp() const
{
    return StringVal(SdrNodeMetadata->Help, _metadata);
}

std::string
SdrShaderNode::GetImplementationName() const
{
    return StringVal(SdrNodeMetadata->ImplementationName, _metadata, GetName());
}

NdrTokenVec
SdrShaderNode::GetPropertyNamesForPage(const std::string &pageName) const
{
    NdrTokenVec names;
    for (const NdrPropertyUniquePtr &property : _properties) {
        const auto *shaderProperty =
            dynamic_cast<const SdrShaderProperty *>(property.get());
        // Scans inputs and outputs together in declaration order; the page must match exactly,
        // including case.
        if (shaderProperty && shaderProperty->GetPage() == pageName) {
            names.push_back(shaderProperty->GetName());
        }
    }
    return names;
}

// Collects heads by way of their members: a head that no member refers to is not listed. With
// inputs "a" and "b" both members of "v", and "v" a property of this node, the result is just "v".
// Heads found through inputs come before those found only through outputs.
NdrTokenVec
SdrShaderNode::GetAllVstructNames() const
{
    NdrTokenVec heads;
    const auto collect = [&](const NdrTokenVec &names,
                             const SdrPropertyMap &properties) {
        for (const TfToken &name : names) {
            const SdrShaderPropertyConstPtr member = _Find(properties, name);
            if (!member || !member->IsVStructMember()) {
                continue;
            }
            // Only a vstruct whose head is a property of this node counts.
            const TfToken &head = member->GetVStructMemberOf();
            // The head may be on either side, so an output member can belong to a head that is an
            // input.
            if (_shaderInputs.count(head) || _shaderOutputs.count(head)) {
                _AppendOnce(&heads, head);
            }
        }
    };
    collect(_inputNames, _shaderInputs);
    collect(_outputNames, _shaderOutputs);
    return heads;
}

void
SdrShaderNode::_PostProcessProperties()
{
    // The list is taken in full before any property is converted, so conversions cannot affect
    // which heads are found.
    const NdrTokenVec heads = GetAllVstructNames();
    for (const NdrPropertyUniquePtr &property : _properties) {
        // Goes through _properties because the conversion modifies the property, while the maps
        // hold pointers to const.
        auto *shaderProperty = dynamic_cast<SdrShaderProperty *>(property.get());
        if (shaderProperty &&
            std::find(heads.begin(), heads.end(), shaderProperty->GetName()) !=
                heads.end()) {
            shaderProperty->_ConvertToVStruct();
        }
    }
}

NdrTokenVec
SdrShaderNode::_ComputePages() const
{
    NdrTokenVec pages;
    for (const NdrPropertyUniquePtr &property : _properties) {
        if (const auto *shaderProperty =
                dynamic_cast<const SdrShaderProperty *>(property.get())) {
            // Properties without a page are not skipped: whatever GetPage returns for them is
            // listed once too.
            _AppendOnce(&pages, shaderProperty->GetPage());
        }
    }
    return pages;
}

void
SdrShaderNode::_InitializePrimvars()
{
    // "$name" names a string input whose value is a further primvar.
    for (const std::string &primvar :
         StringVecVal(SdrNodeMetadata->Primvars, _metadata)) {
        // Plain names are stored as they are, with no check against the node's inputs. For
        // "st|$uvName", "st" goes to _primvars and "uvName" to _primvarNamingProperties, provided
        // that it is a string input.
        if (primvar.empty() || primvar[0] != '$') {
            _primvars.emplace_back(primvar);
            continue;
        }
        // Drops the leading "$", so the stored token is the input's own name and can be passed to
        // GetShaderInput.
        const TfToken propertyName(primvar.substr(1));
        const SdrShaderPropertyConstPtr input = GetShaderInput(propertyName);
        if (input && input->GetType() == SdrPropertyTypes->String) {
            _primvarNamingProperties.push_back(propertyName);
        } else {
            // A bad entry costs only itself: the loop goes on and the node is still built.
            TF_WARN("Shader node '%s' names '%s' as a primvar-naming input, "
                    "but has no string input of that name; ignored",
                    _identifier.GetText(), propertyName.GetText());
        }
    }
}

PXR_NAMESPACE_CLOSE_SCOPE
