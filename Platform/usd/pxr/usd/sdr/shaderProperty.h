#ifndef PXR_USD_SDR_SHADER_PROPERTY_H
#define PXR_USD_SDR_SHADER_PROPERTY_H

/// \file sdr/shaderProperty.h

#include "pxr/pxr.h"
#include "pxr/base/tf/staticTokens.h"
#include "pxr/base/tf/token.h"
#include "pxr/base/vt/value.h"
#include "pxr/usd/ndr/declare.h"
#include "pxr/usd/ndr/property.h"
#include "pxr/usd/sdr/declare.h"

#include <string>

PXR_NAMESPACE_OPEN_SCOPE

#define SDR_PROPERTY_TYPE_TOKENS \
    ((Int, "int"))               \
    ((String, "string"))         \
    ((Float, "float"))           \
    ((Color, "color"))           \
    ((Color4, "color4"))         \
    ((Point, "point"))           \
    ((Normal, "normal"))         \
    ((Vector, "vector"))         \
    ((Matrix, "matrix"))         \
    ((Struct, "struct"))         \
    ((Terminal, "terminal"))     \
    ((Vstruct, "vstruct"))       \
    ((Unknown, "unknown"))

// Keys that parsers make up themselves start with "__SDR__".
#define SDR_PROPERTY_METADATA_TOKENS                      \
    ((Label, "label"))                                    \
    ((Help, "help"))                                      \
    ((Page, "page"))                                      \
    ((RenderType, "renderType"))                          \
    ((Role, "role"))                                      \
    ((Widget, "widget"))                                  \
    ((Hints, "hints"))                                    \
    ((Options, "options"))                                \
    ((IsDynamicArray, "isDynamicArray"))                  \
    ((Connectable, "connectable"))                        \
    ((Tag, "tag"))                                        \
    ((ValidConnectionTypes, "validConnectionTypes"))      \
    ((VstructMemberOf, "vstructMemberOf"))                \
    ((VstructMemberName, "vstructMemberName"))            \
    ((VstructConditionalExpr, "vstructConditionalExpr"))  \
    ((IsAssetIdentifier, "__SDR__isAssetIdentifier"))     \
    ((ImplementationName, "__SDR__implementationName"))   \
    ((SdrUsdDefinitionType, "sdrUsdDefinitionType"))      \
    ((DefaultInput, "__SDR__defaultinput"))               \
    ((Target, "__SDR__target"))                           \
    ((Colorspace, "__SDR__colorspace"))

// Values of the "role" metadata.
#define SDR_PROPERTY_ROLE_TOKENS ((None, "none"))

#define SDR_PROPERTY_TOKENS ((PageDelimiter, ":"))

TF_DECLARE_PUBLIC_TOKENS(SdrPropertyTypes, SDR_PROPERTY_TYPE_TOKENS);
TF_DECLARE_PUBLIC_TOKENS(SdrPropertyMetadata, SDR_PROPERTY_METADATA_TOKENS);
TF_DECLARE_PUBLIC_TOKENS(SdrPropertyRole, SDR_PROPERTY_ROLE_TOKENS);
TF_DECLARE_PUBLIC_TOKENS(SdrPropertyTokens, SDR_PROPERTY_TOKENS);

/// An input or output of a shader node. Besides what NdrProperty holds it
/// reads its UI data (label, page, widget, hints, options) and its place in
/// a vstruct from the metadata its parser gave it.
class SdrShaderProperty : public NdrProperty
{
public:
    /// A "role" of "none" turns colour, point, normal and vector types into
    /// plain float arrays of their size.
    SdrShaderProperty(const TfToken &name,
                      const TfToken &type,
                      const VtValue &defaultValue,
                      bool isOutput,
                      size_t arraySize,
                      const NdrTokenMap &metadata,
                      const NdrTokenMap &hints,
                      const NdrOptionVec &options);
    ~SdrShaderProperty() override;

    const TfToken &GetLabel() const { return _label; }
    std::string GetHelp() const;
    /// The page (group) the property is shown on; nested pages are
    /// separated by ":".
    const TfToken &GetPage() const { return _page; }
    /// "default" unless the metadata names a widget.
    const TfToken &GetWidget() const { return _widget; }
    const NdrTokenMap &GetHints() const { return _hints; }
    const NdrOptionVec &GetOptions() const { return _options; }
    /// The parameter's name in the implementation; the property's name when
    /// the metadata gives none.
    std::string GetImplementationName() const;

    /// The vstruct this property is a member of, and its name there.
    const TfToken &GetVStructMemberOf() const { return _vstructMemberOf; }
    const TfToken &GetVStructMemberName() const { return _vstructMemberName; }
    /// True when the metadata names this property's vstruct member name.
    bool IsVStructMember() const;
    /// True for the head of a vstruct.
    bool IsVStruct() const;
    const TfToken &GetVStructConditionalExpr() const
    {
        return _vstructConditionalExpr;
    }

    /// Outputs always; inputs unless their "connectable" metadata is false.
    bool IsConnectable() const override { return _isConnectable; }
    const NdrTokenVec &GetValidConnectionTypes() const
    {
        return _validConnectionTypes;
    }
    /// Whether this property and \p other, one input and one output, can be
    /// connected: equal types and sizes, or both three-float (colour,
    /// point, normal, vector) or both four-float, or a vstruct output into a
    /// float input.
    bool CanConnectTo(const NdrProperty &other) const override;

    /// Whether the value is an asset path (so the parser's metadata says).
    bool IsAssetIdentifier() const;
    /// Whether this is its node's default input.
    bool IsDefaultInput() const;

private:
    friend class SdrShaderNode;

    // Makes this property the head of a vstruct (its node finds the heads).
    void _ConvertToVStruct();

    NdrTokenMap _hints;
    NdrOptionVec _options;

    NdrTokenVec _validConnectionTypes;
    TfToken _label;
    TfToken _page;
    TfToken _widget;
    TfToken _vstructMemberOf;
    TfToken _vstructMemberName;
    TfToken _vstructConditionalExpr;
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_USD_SDR_SHADER_PROPERTY_H
