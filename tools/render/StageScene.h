#pragma once

// A USD stage in the render index, through UsdImaging's scene delegate.
// Built only against an OpenUSD that has usdImaging.

#include "pxr/pxr.h"
#include "pxr/usd/sdf/path.h"
#include "pxr/usd/usd/stage.h"

#include <memory>
#include <string>

PXR_NAMESPACE_OPEN_SCOPE

class HdRenderIndex;
class UsdImagingDelegate;

class StageScene final {
public:
    /// Opens `file` and populates `index` with its prims under `/stage`.
    /// False, with `error` set, when the file does not open as a stage or
    /// has no camera of that path (`camera` empty: the stage's first).
    bool Load(HdRenderIndex& index, const std::string& file, const std::string& camera, std::string& error);
    /// The camera as the render index names it.
    const SdfPath& Camera() const { return _camera; }

    StageScene();
    /// Takes the prims out of the render index, which must still exist.
    ~StageScene();

private:
    UsdStageRefPtr _stage;
    std::unique_ptr<UsdImagingDelegate> _delegate;
    SdfPath _camera;
};

PXR_NAMESPACE_CLOSE_SCOPE
