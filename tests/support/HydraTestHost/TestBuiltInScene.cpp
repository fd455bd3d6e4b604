/*
 * Fills a TestSceneDelegate with a fixed set of prims under /BuiltIn and hands out the paths they
 * are added at. Each path accessor returns a reference to its own function-local static, so Add
 * and later lookups by a caller name the same prim. Add places geometry first, then the camera,
 * then the lights. A prim's primvars, instance indices, transform and light parameters follow the
 * call that adds it.
 */
#include "support/HydraTestHost/TestBuiltInScene.h"

#include "pxr/base/gf/matrix4d.h"
#include "pxr/base/gf/rotation.h"
#include "pxr/base/gf/vec3d.h"
#include "pxr/base/gf/vec3f.h"
#include "pxr/imaging/hd/basisCurvesTopology.h"
#include "pxr/imaging/hd/light.h"
#include "pxr/imaging/hd/meshTopology.h"
#include "pxr/imaging/hd/tokens.h"
#include "pxr/imaging/pxOsd/tokens.h"

PXR_NAMESPACE_OPEN_SCOPE

namespace {

// The scheme "none" keeps the faces flat polygons, without subdivision. Right-handed means a
// face's front is the side from which its indices run counter-clockwise.
HdMeshTopology Topology(VtIntArray counts, VtIntArray indices)
{
    return HdMeshTopology(PxOsdOpenSubdivTokens->none, HdTokens->rightHanded, counts, indices);
}

// A box of `size` standing on the ground, centred on (x, z).
VtVec3fArray BoxPoints(float x, float z, float size)
{
    // Half the size goes to either side in x and z, while y starts at 0: BoxPoints(2, 0, 1) spans
    // x 1.5 to 2.5, y 0 to 1 and z -0.5 to 0.5. Points 0-3 are the low z side and 4-7 repeat them
    // at high z; BoxTopology's indices depend on this order.
    const float h = size * 0.5f;
    return {GfVec3f(x - h, 0, z - h),    GfVec3f(x + h, 0, z - h),    GfVec3f(x + h, size, z - h),
            GfVec3f(x - h, size, z - h), GfVec3f(x - h, 0, z + h),    GfVec3f(x + h, 0, z + h),
            GfVec3f(x + h, size, z + h), GfVec3f(x - h, size, z + h)};
}

HdMeshTopology BoxTopology()
{
    // Every quad winds counter-clockwise seen from outside: 4, 5, 6, 7 goes along +x, then +y, so
    // it faces +z.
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

const SdfPath& TestBuiltInScene::Sky()
{
    static const SdfPath path("/BuiltIn/sky");
    return path;
}

const SdfPath& TestBuiltInScene::Balls()
{
    static const SdfPath path("/BuiltIn/balls");
    return path;
}

const SdfPath& TestBuiltInScene::Wire()
{
    static const SdfPath path("/BuiltIn/wire");
    return path;
}

const SdfPath& TestBuiltInScene::Instancer()
{
    static const SdfPath path("/BuiltIn/instancer");
    return path;
}

void TestBuiltInScene::Add(TestSceneDelegate& scene)
{
    scene.AddMesh(Ground(), Topology({4}, {0, 1, 2, 3}),
                  {GfVec3f(-10, 0, -10), GfVec3f(-10, 0, 10), GfVec3f(10, 0, 10), GfVec3f(10, 0, -10)});
    const float x[] = {-2.0f, 0.0f, 2.0f};
    const float sizes[] = {1.0f, 1.5f, 1.0f};
    // `x` and `sizes` run parallel to Boxes() and need an entry for each path. The middle box
    // spans x -0.75 to 0.75, which leaves 0.75 to each neighbour.
    for (size_t i = 0; i < Boxes().size(); ++i)
        scene.AddMesh(Boxes()[i], BoxTopology(), BoxPoints(x[i], 0.0f, sizes[i]));

    // Widths are diameters, so centres at height 0.2 rest balls of width 0.4 on the ground.
    scene.AddPoints(Balls(), {GfVec3f(-1.0f, 0.2f, 1.5f), GfVec3f(0.0f, 0.2f, 1.5f), GfVec3f(1.0f, 0.2f, 1.5f)});
    scene.SetPrimvar(Balls(), HdTokens->widths, HdInterpolationConstant, VtValue(VtFloatArray{0.4f}));
    scene.SetPrimvar(Balls(), HdTokens->displayColor, HdInterpolationConstant,
                     VtValue(VtVec3fArray{GfVec3f(0.8f, 0.3f, 0.2f)}), HdPrimvarRoleTokens->color);

    // The basis plays no part in a linear curve, and empty indices mean the two points are taken
    // in order.
    scene.AddBasisCurves(Wire(),
                         HdBasisCurvesTopology(HdTokens->linear, HdTokens->bezier, HdTokens->nonperiodic,
                                               VtIntArray{2}, VtIntArray()),
                         {GfVec3f(-3.0f, 2.2f, 0.0f), GfVec3f(3.0f, 2.2f, 0.0f)});
    scene.SetPrimvar(Wire(), HdTokens->widths, HdInterpolationConstant, VtValue(VtFloatArray{0.1f}));

    const SdfPath cube = Instancer().AppendChild(TfToken("cube"));
    // Modelled about the origin, so that an instance's translation is its place: -3.5 puts a cube
    // at x -3.75 to -3.25.
    scene.AddMesh(cube, BoxTopology(), BoxPoints(0.0f, 0.0f, 0.5f));
    scene.AddInstancer(Instancer(), {cube});
    scene.SetPrimvar(Instancer(), HdInstancerTokens->instanceTranslations, HdInterpolationInstance,
                     VtValue(VtVec3fArray{GfVec3f(-3.5f, 0, 0.5f), GfVec3f(3.5f, 0, 0.5f)}));
    // Each index picks an entry of the translations above; a further cube needs both.
    scene.SetInstanceIndices(Instancer(), cube, VtIntArray{0, 1});

    scene.AddCamera(Camera());
    GfMatrix4d camera(1.0);
    camera.SetRotate(GfRotation(GfVec3d(1, 0, 0), -12.0));
    // A camera looks down -z, so the negative turn about x tips it downwards. SetTranslateOnly
    // keeps that rotation, which SetTranslate would reset.
    camera.SetTranslateOnly(GfVec3d(0.0, 2.5, 8.0));
    scene.SetTransform(Camera(), camera);

    scene.AddLight(HdPrimTypeTokens->distantLight, Light());
    // The host's default sun: a distant light's intensity is spread over its angle.
    scene.SetLightParam(Light(), HdLightTokens->intensity, VtValue(50000.0f));
    scene.SetLightParam(Light(), HdLightTokens->angle, VtValue(0.53f));
    GfMatrix4d light(1.0);
    // The left rotation applies first: light shining along -z is tipped down by 50 degrees, then
    // swung towards +x, giving a direction of about (0.32, -0.77, -0.56).
    light.SetRotate(GfRotation(GfVec3d(1, 0, 0), -50.0) * GfRotation(GfVec3d(0, 1, 0), -30.0));
    scene.SetTransform(Light(), light);

    scene.AddLight(HdPrimTypeTokens->domeLight, Sky());
    scene.SetLightParam(Sky(), HdLightTokens->color, VtValue(GfVec3f(0.4f, 0.6f, 0.9f)));
    scene.SetLightParam(Sky(), HdLightTokens->intensity, VtValue(0.5f));
}

PXR_NAMESPACE_CLOSE_SCOPE
