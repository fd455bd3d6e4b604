#pragma once

// A scene with every prim kind a host hands a render delegate, at once:
// meshes (a subdivided cube with creases, a quad of two faces in two geometry
// subsets with a textured preview surface and a MaterialX standard surface,
// two equal cubes placed apart), an instancer holding a nested instancer with
// instance colours, basis curves, points, a volume with a field, one light of
// each kind, two cameras (depth of field and motion blur on the first) and
// render buffers for "color", "depth", "primId" and the renderer pass
// "diffuse". Everything stands in the plane z = 0 before the first camera,
// 20 units away, in three rows; the lights stand outside its view.
//
// Every prim is the test host's, so the scene reaches any render delegate.

#include "support/HydraTestHost/TestSceneDelegate.h"

#include "pxr/base/gf/matrix4d.h"
#include "pxr/base/gf/vec3f.h"
#include "pxr/base/tf/token.h"
#include "pxr/imaging/hd/aov.h"
#include "pxr/usd/sdf/path.h"

#include <string>
#include <vector>

PXR_NAMESPACE_OPEN_SCOPE

struct TestWholeScene {
    /// Where the scene finds its files (the caller writes them there).
    explicit TestWholeScene(std::string folder) : folder(std::move(folder)) {}

    /// Adds every prim to `scene`.
    void Add(TestSceneDelegate& scene) const;

    /// A network map of one preview surface of `color`.
    static VtValue PreviewSurface(const GfVec3f& color);
    /// A translation by (x, y, z).
    static GfMatrix4d Translation(double x, double y, double z);

    // Row 1: a red quad, the subdivided cube, the subset quad, the copies.
    static inline const SdfPath quad{"/World/quad"};
    static inline const SdfPath subdivided{"/World/subdivided"};
    static inline const SdfPath subsets{"/World/subsets"};
    static inline const SdfPath copyA{"/World/copyA"};
    static inline const SdfPath copyB{"/World/copyB"};
    // Row 2: four cubes, two of the outer instancer's by two of the inner's.
    static inline const SdfPath outerInstancer{"/World/outer"};
    static inline const SdfPath innerInstancer{"/World/outer/inner"};
    static inline const SdfPath instancedCube{"/World/outer/inner/cube"};
    // Row 3: curves, points and the volume.
    static inline const SdfPath curves{"/World/curves"};
    static inline const SdfPath points{"/World/points"};
    static inline const SdfPath volume{"/World/smoke"};
    static inline const SdfPath density{"/World/smoke/density"};

    static inline const SdfPath red{"/Looks/red"};
    static inline const SdfPath blue{"/Looks/blue"};
    static inline const SdfPath textured{"/Looks/textured"};
    static inline const SdfPath standardSurface{"/Looks/standardSurface"};

    static inline const SdfPath camera{"/World/camera"};
    static inline const SdfPath sideCamera{"/World/sideCamera"};
    /// One light per kind, in the render delegate's list order.
    static const std::vector<SdfPath>& Lights();

    static inline const SdfPath colorBuffer{"/Render/color"};
    static inline const SdfPath depthBuffer{"/Render/depth"};
    static inline const SdfPath primIdBuffer{"/Render/primId"};
    static inline const SdfPath diffuseBuffer{"/Render/diffuse"};
    /// The buffers' AOV names, formats and ids.
    struct Buffer {
        TfToken aov;
        HdFormat format;
        SdfPath id;
    };
    static const std::vector<Buffer>& Buffers();

    /// The equal cubes' points, for a third copy.
    static VtVec3fArray CubePoints(float size);
    static HdMeshTopology CubeTopology();

    /// The files: the textured material's image and the volume's file.
    std::string TexturePath() const { return folder + "/blue.png"; }
    std::string VolumePath() const { return folder + "/smoke.vdb"; }

    std::string folder;
};

PXR_NAMESPACE_CLOSE_SCOPE
