#include "pxr/usd/ndr/node.h"

#include "pxr/base/tf/diagnostic.h"
#include "pxr/base/tf/stringUtils.h"

PXR_NAMESPACE_OPEN_SCOPE

NdrNode::NdrNode(const NdrIdentifier &identifier,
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
    : _identifier(identifier),
      _version(version),
      _name(name),
      _family(family),
      _context(context),
      _sourceType(sourceType),
      _definitionURI(definitionURI),
      _implementationURI(implementationURI),
      _properties(std::move(properties)),
      _metadata(metadata),
      _sourceCode(sourceCode)
{
    // A parser that found the node's contents gave it properties.
    _isValid = !_properties.empty();

    for (const NdrPropertyUniquePtr &property : _properties) {
        if (!property) {
            TF_CODING_ERROR("Node '%s' was given a null property; skipped",
                            _identifier.GetText());
            continue;
        }
        const TfToken &propertyName = property->GetName();
        // A repeated name is listed again; lookups find the first.
        if (property->IsOutput()) {
            _outputNames.push_back(propertyName);
            _outputs.emplace(propertyName, property.get());
        } else {
            _inputNames.push_back(propertyName);
            _inputs.emplace(propertyName, property.get());
        }
    }
}

NdrNode::~NdrNode() = default;

std::string
NdrNode::GetInfoString() const
{
    return TfStringPrintf(
        "%s (context: '%s', version: '%s', family: '%s'); definition URI: "
        "'%s'; implementation URI: '%s'",
        NdrGetIdentifierString(_identifier).c_str(), _context.GetText(),
        _version.GetString().c_str(), _family.GetText(),
        _definitionURI.c_str(), _implementationURI.c_str());
}

const NdrTokenVec &
NdrNode::GetInputNames() const
{
    return _inputNames;
}

const NdrTokenVec &
NdrNode::GetOutputNames() const
{
    return _outputNames;
}

namespace {

NdrPropertyConstPtr
_Find(const NdrPropertyPtrMap &properties, const TfToken &name)
{
    const auto it = properties.find(name);
    return it != properties.end() ? it->second : nullptr;
}

} // namespace

NdrPropertyConstPtr
NdrNode::GetInput(const TfToken &inputName) const
{
    return _Find(_inputs, inputName);
}

NdrPropertyConstPtr
NdrNode::GetOutput(const TfToken &outputName) const
{
    return _Find(_outputs, outputName);
}

const NdrTokenMap &
NdrNode::GetMetadata() const
{
    return _metadata;
}

PXR_NAMESPACE_CLOSE_SCOPE
