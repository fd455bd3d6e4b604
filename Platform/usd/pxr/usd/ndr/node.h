#ifndef PXR_USD_NDR_NODE_H
#define PXR_USD_NDR_NODE_H

/// \file ndr/node.h

#include "pxr/pxr.h"
#include "pxr/base/tf/token.h"
#include "pxr/usd/ndr/declare.h"
#include "pxr/usd/ndr/nodeDiscoveryResult.h"
#include "pxr/usd/ndr/property.h"

#include <string>

PXR_NAMESPACE_OPEN_SCOPE

/// A parsed node definition: what it is, where it came from, and its inputs
/// and outputs. Parser plug-ins create specialised nodes (see SdrShaderNode);
/// the registry owns them for the life of the process.
class NdrNode
{
public:
    /// A node is valid when its parser gave it properties; a node without
    /// any still carries what was discovered of it.
    NdrNode(const NdrIdentifier &identifier,
            const NdrVersion &version,
            const std::string &name,
            const TfToken &family,
            const TfToken &context,
            const TfToken &sourceType,
            const std::string &definitionURI,
            const std::string &implementationURI,
            NdrPropertyUniquePtrVec &&properties,
            const NdrTokenMap &metadata = NdrTokenMap(),
            const std::string &sourceCode = std::string());
    virtual ~NdrNode();

    const NdrIdentifier &GetIdentifier() const { return _identifier; }
    NdrVersion GetVersion() const { return _version; }
    const std::string &GetName() const { return _name; }
    /// Empty when the node belongs to no family.
    const TfToken &GetFamily() const { return _family; }
    /// The role the node declares (for shaders: "pattern", "surface", ...).
    const TfToken &GetContext() const { return _context; }
    /// The source type of the parser that made the node.
    const TfToken &GetSourceType() const { return _sourceType; }
    const std::string &GetResolvedDefinitionURI() const
    {
        return _definitionURI;
    }
    const std::string &GetResolvedImplementationURI() const
    {
        return _implementationURI;
    }
    /// Only nodes made from source code carry it.
    const std::string &GetSourceCode() const { return _sourceCode; }

    virtual bool IsValid() const { return _isValid; }
    /// One line for logs: identifier, context, version, family and URIs.
    virtual std::string GetInfoString() const;

    /// Input and output names in the order the parser gave them.
    const NdrTokenVec &GetInputNames() const;
    const NdrTokenVec &GetOutputNames() const;
    /// The named input or output, or null.
    NdrPropertyConstPtr GetInput(const TfToken &inputName) const;
    NdrPropertyConstPtr GetOutput(const TfToken &outputName) const;

    const NdrTokenMap &GetMetadata() const;

protected:
    NdrNode &operator=(const NdrNode &) = delete;

    bool _isValid;
    NdrIdentifier _identifier;
    NdrVersion _version;
    std::string _name;
    TfToken _family;
    TfToken _context;
    TfToken _sourceType;
    std::string _definitionURI;
    std::string _implementationURI;
    NdrPropertyUniquePtrVec _properties;
    NdrTokenMap _metadata;
    std::string _sourceCode;

    NdrPropertyPtrMap _inputs;
    NdrTokenVec _inputNames;
    NdrPropertyPtrMap _outputs;
    NdrTokenVec _outputNames;
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_USD_NDR_NODE_H
