#include "HydraDelegate/HdQuorelMaterial.h"
#include "HydraDelegate/HdQuorelRenderDelegate.h"
#include "QuorelOutputScene/OutputSceneMaterial.h"

#include "pxr/imaging/hd/renderIndex.h"
#include "pxr/imaging/hd/task.h"
#include "pxr/imaging/hd/tokens.h"
#include "pxr/usd/sdf/types.h"
#include "pxr/usd/usd/stage.h"
#include "pxr/usd/usdGeom/mesh.h"
#include "pxr/usd/usdShade/material.h"
#include "pxr/usd/usdShade/materialBindingAPI.h"
#include "pxr/usd/usdShade/shader.h"
#include "pxr/usdImaging/usdImaging/delegate.h"

#include <gtest/gtest.h>

#include <memory>

PXR_NAMESPACE_USING_DIRECTIVE

// A host's MaterialX reader authors its surfaces on the material's "mtlx"
// output only; the delegate asks for that context, so they arrive. (A
// standard-surface node needs the host's MaterialX shader definitions to be
// imaged at all; a preview surface needs none.)
TEST(HdQuorelMaterialStage, AMaterialWithOnlyAMaterialXSurfaceOutputIsTranslated)
{
    UsdStageRefPtr stage = UsdStage::CreateInMemory();
    UsdShadeMaterial material = UsdShadeMaterial::Define(stage, SdfPath("/Looks/Red"));
    UsdShadeShader surface = UsdShadeShader::Define(stage, SdfPath("/Looks/Red/Surface"));
    surface.CreateIdAttr(VtValue(TfToken("UsdPreviewSurface")));
    surface.CreateInput(TfToken("diffuseColor"), SdfValueTypeNames->Color3f).Set(GfVec3f(1, 0, 0));
    surface.CreateInput(TfToken("roughness"), SdfValueTypeNames->Float).Set(0.2f);
    material.CreateSurfaceOutput(TfToken("mtlx"))
        .ConnectToSource(surface.ConnectableAPI(), TfToken("surface"));
    // Host imaging brings in bound materials only.
    UsdGeomMesh mesh = UsdGeomMesh::Define(stage, SdfPath("/Mesh"));
    UsdShadeMaterialBindingAPI::Apply(mesh.GetPrim()).Bind(material);

    HdQuorelRenderDelegate renderDelegate;
    std::unique_ptr<HdRenderIndex> index(HdRenderIndex::New(&renderDelegate, HdDriverVector()));
    ASSERT_TRUE(index);
    {
        UsdImagingDelegate imaging(index.get(), SdfPath::AbsoluteRootPath());
        imaging.Populate(stage->GetPseudoRoot());
        imaging.SetTime(UsdTimeCode(0));
        HdTaskSharedPtrVector noTasks;
        HdTaskContext context;
        index->SyncAll(&noTasks, &context);

        auto* prim = dynamic_cast<HdQuorelMaterial*>(index->GetSprim(HdPrimTypeTokens->material, SdfPath("/Looks/Red")));
        ASSERT_NE(prim, nullptr);
        auto* translated = dynamic_cast<OutputSceneUSDPreviewSurfaceMaterial*>(prim->GetOutputMaterial());
        ASSERT_NE(translated, nullptr);
        EXPECT_EQ(translated->parameters.diffuseColor, (QuorelVec::Vec3<float>{1, 0, 0}));
        EXPECT_EQ(translated->parameters.roughness, 0.2f);
    }
    index.reset();
}
