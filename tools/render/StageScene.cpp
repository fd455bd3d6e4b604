/*
 * Opens a USD stage, picks its camera and feeds its prims to the render index through a UsdImaging
 * delegate. The camera is settled first, so a failed load adds nothing to the index.
 */
#include "StageScene.h"

#include "pxr/usd/usd/primRange.h"
#include "pxr/usd/usdGeom/camera.h"
#include "pxr/usdImaging/usdImaging/delegate.h"

PXR_NAMESPACE_OPEN_SCOPE

StageScene::StageScene() = default;
// Defined here because the header only declares UsdImagingDelegate, and the unique_ptr needs the
// full type to delete it. Members go in reverse order, so the delegate goes before the stage it
// reads.
StageScene::~StageScene() = default;

bool StageScene::Load(HdRenderIndex& index, const std::string& file, const std::string& camera, std::string& error)
{
    _stage = UsdStage::Open(file);
    const UsdStageRefPtr& stage = _stage;
    if (!stage) {
        error = "cannot open the stage " + file;
        return false;
    }
    SdfPath cameraPath;
    if (camera.empty()) {
        for (const UsdPrim& prim : stage->Traverse())
            if (prim.IsA<UsdGeomCamera>()) {
                cameraPath = prim.GetPath();
                break;
            }
        if (cameraPath.IsEmpty()) {
            error = "the stage " + file + " has no camera";
            return false;
        }
    } else {
        cameraPath = SdfPath(camera);
        // A relative path is not looked up and gets the same error as a path without a camera.
        const UsdPrim prim = cameraPath.IsAbsolutePath() ? stage->GetPrimAtPath(cameraPath) : UsdPrim();
        if (!prim || !prim.IsA<UsdGeomCamera>()) {
            error = "the stage " + file + " has no camera " + camera;
            return false;
        }
    }
    _delegate = std::make_unique<UsdImagingDelegate>(&index, SdfPath("/stage"));
    _delegate->Populate(stage->GetPseudoRoot());
    _delegate->SetTime(stage->GetStartTimeCode());
    // The delegate puts its prims under its own root, so /World/camera becomes
    // /stage/World/camera.
    _camera = _delegate->ConvertCachePathToIndexPath(cameraPath);
    return true;
}

PXR_NAMESPACE_CLOSE_SCOPE
