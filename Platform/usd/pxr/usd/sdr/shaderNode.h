#ifndef PXR_USD_SDR_SHADER_NODE_H
#define PXR_USD_SDR_SHADER_NODE_H

/// \file sdr/shaderNode.h

#include "pxr/pxr.h"
#include "pxr/base/tf/staticTokens.h"
#include "pxr/base/tf/token.h"
#include "pxr/usd/ndr/declare.h"
#include "pxr/usd/ndr/node.h"
#include "pxr/usd/sdr/declare.h"

#include <string>

PXR_NAMESPACE_OPEN_SCOPE

// Keys that parsers make up themselves start with "__SDR__".
#define SDR_NODE_METADATA_TOKENS                                        \
    ((Category, "category"))                                            \
    ((Role, "role"))                                                    \
    ((Departments, "departments"))                                      \
    ((Help, "help"))                                                    \
    ((Label, "label"))                                                  \
    ((Pages, "pages"))                                                  \
    ((Primvars, "primvars"))                                            \
    ((ImplementationName, "__SDR__implementationName"))                 \
    ((Target, "__SDR__target"))                                         \
    ((SdrUsdEncodingVersion, "sdrUsdEncodingVersion"))                  \
    ((SdrDefinitionNameFallbackPrefix, "sdrDefinitionNameFallbackPrefix"))

// The contexts (NdrNode::GetContext) a shader is used in.
#define SDR_NODE_CONTEXT_TOKENS         \
    ((Pattern, "pattern"))              \
    ((Surface, "surface"))              \
    ((Volume, "volume"))                \
    ((Displacement, "displacement"))    \
    ((Light, "light"))                  \
    ((DisplayFilter, "displayFilter"))  \
    ((LightFilter, "lightFilter"))      \
    ((PixelFilter, "pixelFilter"))      \
    ((SampleFilter, "sampleFilter"))

#define SDR_NODE_ROLE_TOKENS \
    ((Primvar, "primvar"))   \
    ((Texture, "texture"))   \
    ((Field, "field"))       \
    ((Math, "math"))

TF_DECLARE_PUBLIC_TOKENS(SdrNodeMetadata, SDR_NODE_METADATA_TOKENS);
TF_DECLARE_PUBLIC_TOKENS(SdrNodeContext, SDR_NODE_CONTEXT_TOKENS);
TF_DECLARE_PUBLIC_TOKENS(SdrNodeRole, SDR_NODE_ROLE_TOKENS);

/// A shader node definition. Its properties are SdrShaderProperty objects;
/// the shader accessors find them as such (a property of another kind is
/// only reachable through NdrNode's accessors). A property that a member of
/// the node names as its vstruct becomes the head of that vstruct.
class SdrShaderNode : public NdrNode
{
public:
    SdrShaderNode(const NdrIdentifier &identifier,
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

    /// The named shader input or output, or null.
    SdrShaderPropertyConstPtr GetShaderInput(const TfToken &inputName) const;
    SdrShaderPropertyConstPtr GetShaderOutput(const TfToken &outputName) const;

    /// Inputs whose values are asset paths.
    NdrTokenVec GetAssetIdentifierInputNames() const;
    /// The first input marked as the default input, or null.
    SdrShaderPropertyConstPtr GetDefaultInput() const;

    const TfToken &GetLabel() const { return _label; }
    const TfToken &GetCategory() const { return _category; }
    /// The node's role in a network ("primvar", "texture", "field", ...);
    /// its name when the metadata gives none.
    std::string GetRole() const;
    std::string GetHelp() const;
    const NdrTokenVec &GetDepartments() const { return _departments; }
    /// The pages of the node's properties (the empty page too), each once, in
    /// property order.
    const NdrTokenVec &GetPages() const { return _pages; }
    /// The primvars the node reads.
    const NdrTokenVec &GetPrimvars() const { return _primvars; }
    /// The string inputs whose values name further primvars the node reads.
    const NdrTokenVec &GetAdditionalPrimvarProperties() const
    {
        return _primvarNamingProperties;
    }
    /// The node's name in its implementation; its name when the metadata
    /// gives none.
    std::string GetImplementationName() const;

    /// The properties on \p pageName in property order (an empty name: the
    /// properties on no page).
    NdrTokenVec GetPropertyNamesForPage(const std::string &pageName) const;
    /// The heads of the node's vstructs.
    NdrTokenVec GetAllVstructNames() const;

protected:
    NdrTokenVec _primvars;
    NdrTokenVec _primvarNamingProperties;
    TfToken _label;
    TfToken _category;
    NdrTokenVec _departments;
    NdrTokenVec _pages;

    SdrPropertyMap _shaderInputs;
    SdrPropertyMap _shaderOutputs;

private:
    void _InitializePrimvars();
    NdrTokenVec _ComputePages() const;
    // Turns every property that a member names as its vstruct into a head.
    void _PostProcessProperties();
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_USD_SDR_SHADER_NODE_H
