#include "support/HydraTestHost/TestBuiltInScene.h"

#include "pxr/base/gf/matrix4d.h"
#include "pxr/base/gf/rotation.h"
#include "pxr/base/gf/vec3d.h"
#include "pxr/base/gf/vec3f.h"
#include "pxr/imaging/hd/light.h"
#include "pxr/imaging/hd/meshTopology.h"
#include "pxr/imaging/hd/tokens.h"
#include "pxr/imaging/pxOsd/tokens.h"

PXR_NAMESPACE_OPEN_SCOPE

namespace {

HdMeshTopology Topology(VtIntArray counts, VtIntArray indices)
{
    return HdMeshTopology(PxOsdOpenSubdivTokens->none, HdTokens->rightHanded, counts, indices);
}

// A box of `size` standing on the ground, centred on (x, z).
VtVec3fArray BoxPoints(float x, float z, float size)
{
    const float h = size * 0.5f;
    return {GfVec3f(x - h, 0, z - h),    GfVec3f(x + h, 0, z - h),    GfVec3f(x + h, size, z - h),
            GfVec3f(x - h, size, z - h), GfVec3f(x - h, 0, z + h),    GfVec3f(x + h, 0, z + h),
            GfVec3f(x + h, size, z + h), GfVec3f(x - h, size, z + h)};
}

HdMeshTopology BoxTopology()
{
    return Topology({4, 4, 4, 4, 4, 4},
                    {0, 3, 2, 1, 4, 5, 6, 7, 0, 1, 5, 4, 2, 3, 7, 6, 1, 2, 6, 5, 0, 4, 7, 3});
}

} // namespace

const SdfPath& TestBuiltInScene::Camera()
{
    static const SdfPath path("/BuiltIn/camera");
    return path;
}

const SdfPath& TestBuiltInScene::Ground()
{
    static const SdfPath path("/BuiltIn/ground");
    return path;
}

const std::array<SdfPath, 3>& TestBuiltInScene::Boxes()
{
    static const std::array<SdfPath, 3> paths = {SdfPath("/BuiltIn/boxLeft"), SdfPath("/BuiltIn/boxMiddle"),
                                                 SdfPath("/BuiltIn/boxRight")};
    return paths;
}

const SdfPath& TestBuiltInScene::Light()
{
    static const SdfPath path("/BuiltIn/sun");
    return path;
}

void TestBuiltInScene::Add(TestSceneDelegate& scene)
{
    scene.AddMesh(Ground(), Topology({4}, {0, 1, 2, 3}),
                  {GfVec3f(-10, 0, -10), GfVec3f(-10, 0, 10), GfVec3f(10, 0, 10), GfVec3f(10, 0, -10)});
    const float x[] = {-2.0f, 0.0f, 2.0f};
    const float sizes[] = {1.0f, 1.5f, 1.0f};
    for (size_t i = 0; i < Boxes().size(); ++i)
        scene.AddMesh(Boxes()[i], BoxTopology(), BoxPoints(x[i], 0.0f, sizes[i]));

    scene.AddCamera(Camera());
    GfMatrix4d camera(1.0);
    camera.SetRotate(GfRotation(GfVec3d(1, 0, 0), -12.0));
    camera.SetTranslateOnly(GfVec3d(0.0, 2.5, 8.0));
    scene.SetTransform(Camera(), camera);

    scene.AddLight(HdPrimTypeTokens->distantLight, Light());
    scene.SetLightParam(Light(), HdLightTokens->intensity, VtValue(3.0f));
    scene.SetLightParam(Light(), HdLightTokens->angle, VtValue(0.53f));
    GfMatrix4d light(1.0);
    light.SetRotate(GfRotation(GfVec3d(1, 0, 0), -50.0) * GfRotation(GfVec3d(0, 1, 0), -30.0));
    scene.SetTransform(Light(), light);
}

PXR_NAMESPACE_CLOSE_SCOPE
