/*
 * Gives storage to the token tables that the header declares, using the same list macros. On top
 * of them it classifies prim types and builds prefixed AOV names. The type tests compare tokens
 * from HdPrimTypeTokens, the table that joins the rprim, sprim and bprim types.
 */
#include "pxr/imaging/hd/tokens.h"

PXR_NAMESPACE_OPEN_SCOPE

TF_DEFINE_PUBLIC_TOKENS(HdTokens, HD_TOKENS);
TF_DEFINE_PUBLIC_TOKENS(HdInstancerTokens, HD_INSTANCER_TOKENS);
TF_DEFINE_PUBLIC_TOKENS(HdReprTokens, HD_REPR_TOKENS);
TF_DEFINE_PUBLIC_TOKENS(HdCullStyleTokens, HD_CULLSTYLE_TOKENS);
TF_DEFINE_PUBLIC_TOKENS(HdPerfTokens, HD_PERF_TOKENS);
TF_DEFINE_PUBLIC_TOKENS(HdMaterialTerminalTokens, HD_MATERIAL_TERMINAL_TOKENS);
TF_DEFINE_PUBLIC_TOKENS(HdRenderTagTokens, HD_RENDERTAG_TOKENS);
TF_DEFINE_PUBLIC_TOKENS(HdRenderContextTokens, HD_RENDER_CONTEXT_TOKENS);
TF_DEFINE_PUBLIC_TOKENS(HdOptionTokens, HD_OPTION_TOKENS);
TF_DEFINE_PUBLIC_TOKENS(HdLightTypeTokens, HD_LIGHT_TYPE_TOKENS);
TF_DEFINE_PUBLIC_TOKENS(HdLightFilterTypeTokens, HD_LIGHT_FILTER_TYPE_TOKENS);
TF_DEFINE_PUBLIC_TOKENS(HdRprimTypeTokens, HD_RPRIMTYPE_TOKENS);
TF_DEFINE_PUBLIC_TOKENS(HdSprimTypeTokens, HD_SPRIMTYPE_TOKENS);
TF_DEFINE_PUBLIC_TOKENS(HdBprimTypeTokens, HD_BPRIMTYPE_TOKENS);
TF_DEFINE_PUBLIC_TOKENS(HdPrimTypeTokens, HD_PRIMTYPE_TOKENS);
TF_DEFINE_PUBLIC_TOKENS(HdPrimvarRoleTokens, HD_PRIMVAR_ROLE_TOKENS);
TF_DEFINE_PUBLIC_TOKENS(HdAovTokens, HD_AOV_TOKENS);
TF_DEFINE_PUBLIC_TOKENS(HdRenderSettingsTokens, HD_RENDER_SETTINGS_TOKENS);
TF_DEFINE_PUBLIC_TOKENS(HdResourceTypeTokens, HD_RESOURCE_TYPE_TOKENS);
TF_DEFINE_PUBLIC_TOKENS(HdModelDrawModeTokens, HD_MODEL_DRAWMODE_TOKENS);

bool HdPrimTypeIsGprim(const TfToken& primType)
{
    // Narrower than the rprim type table: cube, sphere, nurbsPatch and the other types not
    // compared here give false.
    return primType == HdPrimTypeTokens->mesh || primType == HdPrimTypeTokens->basisCurves
        || primType == HdPrimTypeTokens->points || primType == HdPrimTypeTokens->volume
        || primType == HdPrimTypeTokens->tetMesh;
}

const TfTokenVector& HdLightPrimTypeTokens()
{
    // Built on the first call and shared by reference afterwards. The entries repeat
    // HD_LIGHT_TYPE_TOKENS by hand, so a light type added to that macro must be added here too, or
    // HdPrimTypeIsLight will not recognise it.
    static const TfTokenVector lights = {
        HdPrimTypeTokens->cylinderLight, HdPrimTypeTokens->diskLight, HdPrimTypeTokens->distantLight,
        HdPrimTypeTokens->domeLight,     HdPrimTypeTokens->light,     HdPrimTypeTokens->meshLight,
        HdPrimTypeTokens->pluginLight,   HdPrimTypeTokens->rectLight, HdPrimTypeTokens->simpleLight,
        HdPrimTypeTokens->sphereLight,
    };
    return lights;
}

bool HdPrimTypeIsLight(const TfToken& primType)
{
    for (const TfToken& light : HdLightPrimTypeTokens()) {
        if (primType == light) {
            return true;
        }
    }
    // An empty token and lightFilter both end here, as neither is in the list.
    return false;
}

TfToken HdAovTokensMakePrimvar(const TfToken& primvar)
{
    // The prefix already ends in its colon, so displayColor gives "primvars:displayColor"; an
    // empty name gives the bare prefix.
    return TfToken(HdAovTokens->primvars.GetString() + primvar.GetString());
}

TfToken HdAovTokensMakeLpe(const TfToken& lpe)
{
    return TfToken(HdAovTokens->lpe.GetString() + lpe.GetString());
}

TfToken HdAovTokensMakeShader(const TfToken& shader)
{
    return TfToken(HdAovTokens->shader.GetString() + shader.GetString());
}

PXR_NAMESPACE_CLOSE_SCOPE
