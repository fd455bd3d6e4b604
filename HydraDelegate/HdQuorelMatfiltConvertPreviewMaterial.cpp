/*
 * Rewrites a preview-surface network in place so that a new surface node does the shading and the
 * old node only supplies its parameters. One walk over the nodes retypes the first match and
 * prepares the new node, which is inserted after the walk together with a new terminal map. The
 * old node keeps its path, parameters and incoming connections, so everything upstream of it still
 * fits.
 */
#include "HydraDelegate/HdQuorelMatfiltConvertPreviewMaterial.h"

#include "pxr/imaging/hd/tokens.h"
#include "pxr/base/tf/diagnostic.h"
#include "pxr/base/tf/staticTokens.h"
#include "pxr/base/tf/stringUtils.h"

PXR_NAMESPACE_OPEN_SCOPE

// Each input of the surface shader is followed by the parameter block's
// output that feeds it.
TF_DEFINE_PRIVATE_TOKENS(_tokens,
    (UsdPreviewSurface)
    (PxrSurface)
    (UsdPreviewSurfaceParameters)
    (bumpNormal) (bumpNormalOut)
    (clearcoatEdgeColor) (clearcoatEdgeColorOut)
    (clearcoatFaceColor) (clearcoatFaceColorOut)
    (clearcoatRoughness) (clearcoatRoughnessOut)
    (diffuseGain) (diffuseGainOut)
    (diffuseColor) (diffuseColorOut)
    (glassIor) (glassIorOut)
    (glowGain) (glowGainOut)
    (glowColor) (glowColorOut)
    (refractionGain) (refractionGainOut)
    (specularEdgeColor) (specularEdgeColorOut)
    (specularFaceColor) (specularFaceColorOut)
    (specularIor) (specularIorOut)
    (specularRoughness) (specularRoughnessOut)
);

namespace {

// The surface shader that reads every output of the parameter block at
// `parametersPath`.
MatfiltNode MakeSurfaceNode(const SdfPath& parametersPath)
{
    // An input missing from this list is left unconnected. Adding one takes both names in the
    // token list above and a pair here.
    const std::pair<TfToken, TfToken> inputs[] = {
        {_tokens->bumpNormal, _tokens->bumpNormalOut},
        {_tokens->clearcoatEdgeColor, _tokens->clearcoatEdgeColorOut},
        {_tokens->clearcoatFaceColor, _tokens->clearcoatFaceColorOut},
        {_tokens->clearcoatRoughness, _tokens->clearcoatRoughnessOut},
        {_tokens->diffuseGain, _tokens->diffuseGainOut},
        {_tokens->diffuseColor, _tokens->diffuseColorOut},
        {_tokens->glassIor, _tokens->glassIorOut},
        {_tokens->glowGain, _tokens->glowGainOut},
        {_tokens->glowColor, _tokens->glowColorOut},
        {_tokens->refractionGain, _tokens->refractionGainOut},
        {_tokens->specularEdgeColor, _tokens->specularEdgeColorOut},
        {_tokens->specularFaceColor, _tokens->specularFaceColorOut},
        {_tokens->specularIor, _tokens->specularIorOut},
        {_tokens->specularRoughness, _tokens->specularRoughnessOut},
    };
    MatfiltNode surface;
    surface.nodeTypeId = _tokens->PxrSurface;
    for (const auto& [input, output] : inputs)
        surface.inputConnections[input] = {MatfiltConnection{parametersPath, output}};
    return surface;
}

} // namespace

void MatfiltConvertPreviewMaterial(const SdfPath& networkId, MatfiltNetwork& network,
                                   const std::map<TfToken, VtValue>& contextValues,
                                   const TfTokenVector& shaderTypePriority,
                                   std::vector<std::string>* outputErrorMessages)
{
    (void)contextValues;
    (void)shaderTypePriority;
    // The list is required even when the network turns out to hold nothing to report, so the check
    // comes before the first change.
    if (!outputErrorMessages) {
        TF_CODING_ERROR("MatfiltConvertPreviewMaterial: no error list for <%s>", networkId.GetText());
        return;
    }

    bool converted = false;
    SdfPath surfacePath;
    MatfiltNode surface;
    for (auto& [path, node] : network.nodes) {
        if (node.nodeTypeId != _tokens->UsdPreviewSurface)
            continue;
        // Later matches are only reported. They keep their type, and the new terminal does not
        // point at them.
        if (converted) {
            outputErrorMessages->push_back(
                TfStringPrintf("Found multiple UsdPreviewSurface nodes in <%s>", networkId.GetText()));
            continue;
        }
        converted = true;
        // Only the type id changes, so the node's values and inputs now belong to the parameter
        // block.
        node.nodeTypeId = _tokens->UsdPreviewSurfaceParameters;
        // The new node becomes a sibling: /Looks/Mat/Surf gives /Looks/Mat/Surf_PxrSurface.
        surfacePath = path.GetParentPath().AppendChild(TfToken(path.GetName() + "_PxrSurface"));
        surface = MakeSurfaceNode(path);
    }
    if (!converted)
        return;

    // Inserting after the walk keeps the walk's iterators valid.
    network.nodes.emplace(surfacePath, std::move(surface));
    // The whole map is assigned, not just one entry, so terminals that the network had before
    // disappear. The output name is empty, as in the terminals that the conversion from Hydra
    // makes.
    network.terminals = {{HdMaterialTerminalTokens->surface, MatfiltConnection{surfacePath, TfToken()}}};
}

PXR_NAMESPACE_CLOSE_SCOPE
