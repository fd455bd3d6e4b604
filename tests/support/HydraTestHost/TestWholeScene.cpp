/*
 * Builds one fixed scene in a TestSceneDelegate. Add does the work in one pass, from materials
 * through three rows of geometry to lights and cameras, and the helpers here supply its points,
 * topologies, networks and matrices. Each prim is added before it is edited, because the delegate
 * reports an unknown id as a coding error. Add marks nothing dirty: Hydra starts a newly inserted
 * prim dirty, so the values are read at its first sync. The buffer table is data for callers, as
 * Add creates no render buffers.
 */
#include "support/HydraTestHost/TestWholeScene.h"

#include "pxr/base/gf/vec2f.h"
#include "pxr/base/gf/vec3d.h"
#include "pxr/imaging/hd/basisCurvesTopology.h"
#include "pxr/imaging/hd/camera.h"
#include "pxr/imaging/hd/field.h"
#include "pxr/imaging/hd/geomSubset.h"
#include "pxr/imaging/hd/light.h"
#include "pxr/imaging/hd/material.h"
#include "pxr/imaging/hd/meshTopology.h"
#include "pxr/imaging/hd/tokens.h"
#include "pxr/imaging/pxOsd/subdivTags.h"
#include "pxr/imaging/pxOsd/tokens.h"
#include "pxr/usd/sdf/assetPath.h"

PXR_NAMESPACE_OPEN_SCOPE

namespace {

// List the nodes upstream first and the shading node last, because the scene delegate takes the
// last node of a network as its terminal.
HdMaterialNetworkMap Network(std::vector<HdMaterialNode> nodes, std::vector<HdMaterialRelationship> links = {})
{
    HdMaterialNetworkMap map;
    HdMaterialNetwork& network = map.map[HdMaterialTerminalTokens->surface];
    network.nodes = std::move(nodes);
    network.relationships = std::move(links);
    return map;
}

// A flat quad facing the camera, centred on (x, y).
VtVec3fArray QuadPoints(float x, float y, float width, float height)
{
    // Half extents: a 0.8 wide quad centred on x = -3.0 spans -3.4 to -2.6.
    const float w = width * 0.5f, h = height * 0.5f;
    // The corners run counterclockwise seen from +z, so with right-handed topology the normal
    // points at a camera on that side.
    return {GfVec3f(x - w, y - h, 0), GfVec3f(x + w, y - h, 0), GfVec3f(x + w, y + h, 0), GfVec3f(x - w, y + h, 0)};
}

// The counts must add up to the number of indices: {4, 4} needs eight.
HdMeshTopology Topology(const TfToken& scheme, VtIntArray counts, VtIntArray indices)
{
    return HdMeshTopology(scheme, HdTokens->rightHanded, counts, indices);
}

} // namespace

GfMatrix4d TestWholeScene::Translation(double x, double y, double z)
{
    GfMatrix4d m(1.0);
    m.SetTranslate(GfVec3d(x, y, z));
    return m;
}

VtValue TestWholeScene::PreviewSurface(const GfVec3f& color)
{
    return VtValue(Network({HdMaterialNode{SdfPath("/surface"), TfToken("UsdPreviewSurface"),
                                           {{TfToken("diffuseColor"), VtValue(color)}}}}));
}

VtVec3fArray TestWholeScene::CubePoints(float size)
{
    // Corners 0 to 3 form the z = -h face and 4 to 7 the z = +h face in the same order, so corner
    // i + 4 lies straight across from corner i. CubeTopology depends on this numbering.
    const float h = size * 0.5f;
    return {GfVec3f(-h, -h, -h), GfVec3f(h, -h, -h), GfVec3f(h, h, -h), GfVec3f(-h, h, -h),
            GfVec3f(-h, -h, h),  GfVec3f(h, -h, h),  GfVec3f(h, h, h),  GfVec3f(-h, h, h)};
}

HdMeshTopology TestWholeScene::CubeTopology()
{
    // Six faces of four corners each. The winding makes every normal point outwards, which is why
    // the back face runs 0, 3, 2, 1 while the front one runs 4, 5, 6, 7.
    return Topology(PxOsdOpenSubdivTokens->none, VtIntArray(6, 4),
                    {0, 3, 2, 1, 4, 5, 6, 7, 0, 1, 5, 4, 2, 3, 7, 6, 1, 2, 6, 5, 0, 4, 7, 3});
}

const std::vector<SdfPath>& TestWholeScene::Lights()
{
    // Add pairs these ids by index with its tables of light types and positions, so a change of
    // order or length must be made in all three.
    static const std::vector<SdfPath> lights = {SdfPath("/Lights/cylinder"), SdfPath("/Lights/disk"),
                                                SdfPath("/Lights/distant"),  SdfPath("/Lights/dome"),
                                                SdfPath("/Lights/rect"),     SdfPath("/Lights/sphere")};
    return lights;
}

const std::vector<TestWholeScene::Buffer>& TestWholeScene::Buffers()
{
    static const std::vector<Buffer> buffers = {{HdAovTokens->color, HdFormatFloat32Vec4, colorBuffer},
                                                {HdAovTokens->depth, HdFormatFloat32, depthBuffer},
                                                {HdAovTokens->primId, HdFormatInt32, primIdBuffer},
                                                {TfToken("diffuse"), HdFormatFloat32Vec4, diffuseBuffer}};
    return buffers;
}

void TestWholeScene::Add(TestSceneDelegate& scene) const
{
    // Materials first: the meshes bind them.
    scene.AddMaterial(red, PreviewSurface(GfVec3f(0.8f, 0.1f, 0.1f)));
    scene.AddMaterial(blue, PreviewSurface(GfVec3f(0.1f, 0.1f, 0.8f)));
    // Links name nodes by these paths, so both must match. The chain is reader to texture to
    // surface. Paths only need to be unique within one network, so "/surface" serves again below.
    const SdfPath texture("/texture"), reader("/st"), surface("/surface");
    scene.AddMaterial(
        textured,
        VtValue(Network({HdMaterialNode{reader, TfToken("UsdPrimvarReader_float2"), {{TfToken("varname"), VtValue(TfToken("st"))}}},
                         HdMaterialNode{texture, TfToken("UsdUVTexture"),
                                        {{TfToken("file"), VtValue(SdfAssetPath(TexturePath(), TexturePath()))}}},
                         HdMaterialNode{surface, TfToken("UsdPreviewSurface"), {}}},
                        {HdMaterialRelationship{reader, TfToken("result"), texture, TfToken("st")},
                         HdMaterialRelationship{texture, TfToken("rgb"), surface, TfToken("diffuseColor")}})));
    scene.AddMaterial(standardSurface,
                      VtValue(Network({HdMaterialNode{surface, TfToken("ND_standard_surface_surfaceshader"),
                                                      {{TfToken("base_color"), VtValue(GfVec3f(0.8f, 0.8f, 0.1f))}}}})));

    // Row 1.
    scene.AddMesh(quad, Topology(PxOsdOpenSubdivTokens->none, {4}, {0, 1, 2, 3}), QuadPoints(-3.0f, 1.8f, 0.8f, 0.8f));
    scene.SetMaterialId(quad, red);

    HdMeshTopology cube = CubeTopology();
    // The scheme is given at construction, so the cube is rebuilt with the same faces to become a
    // subdivision surface.
    cube = Topology(PxOsdOpenSubdivTokens->catmullClark, cube.GetFaceVertexCounts(), cube.GetFaceVertexIndices());
    scene.AddMesh(subdivided, cube, CubePoints(1.0f));
    PxOsdSubdivTags tags;
    // A closed loop round the z = +h face: the first corner is repeated, so five indices describe
    // four edges. The length counts indices, not edges.
    tags.SetCreaseIndices(VtIntArray{4, 5, 6, 7, 4});
    tags.SetCreaseLengths(VtIntArray{5});
    // One weight for the whole crease. Sharpness drops by one per subdivision step, so 3 keeps the
    // edge sharp through the two steps of refine level 2.
    tags.SetCreaseWeights(VtFloatArray{3.0f});
    scene.SetSubdivTags(subdivided, tags);
    scene.SetDisplayStyle(subdivided, HdDisplayStyle(2));
    scene.SetTransform(subdivided, Translation(-1.5, 1.8, 0));
    scene.SetMaterialId(subdivided, blue);

    // Two faces side by side, the left one textured, the right one MaterialX.
    HdMeshTopology halves = Topology(PxOsdOpenSubdivTokens->none, {4, 4}, {0, 1, 4, 3, 1, 2, 5, 4});
    // A subset lists face numbers, not points. The two subsets cover both faces, so the mesh gets
    // no binding of its own.
    HdGeomSubset left{HdGeomSubset::TypeFaceSet, subsets.AppendChild(TfToken("left")), textured, VtIntArray{0}};
    HdGeomSubset right{HdGeomSubset::TypeFaceSet, subsets.AppendChild(TfToken("right")), standardSurface,
                       VtIntArray{1}};
    // Must precede AddMesh, which is handed the topology with its subsets.
    halves.SetGeomSubsets({left, right});
    scene.AddMesh(subsets, halves,
                  {GfVec3f(-0.4f, 1.4f, 0), GfVec3f(0.3f, 1.4f, 0), GfVec3f(1.0f, 1.4f, 0), GfVec3f(-0.4f, 2.2f, 0),
                   GfVec3f(0.3f, 2.2f, 0), GfVec3f(1.0f, 2.2f, 0)});
    // One value per point, under the name that the textured material's reader asks for. The left
    // face runs from u = 0 to 0.5 and so shows half the image.
    scene.SetPrimvar(subsets, TfToken("st"), HdInterpolationVertex,
                     VtValue(VtVec2fArray{GfVec2f(0, 0), GfVec2f(0.5f, 0), GfVec2f(1, 0), GfVec2f(0, 1),
                                          GfVec2f(0.5f, 1), GfVec2f(1, 1)}),
                     HdPrimvarRoleTokens->textureCoordinate);

    // Both copies have identical points and topology and differ only in transform. At 0.7 wide
    // they span x = 1.65 to 2.35 and 2.75 to 3.45.
    for (const auto& [id, x] : {std::pair(copyA, 2.0), std::pair(copyB, 3.1)}) {
        scene.AddMesh(id, CubeTopology(), CubePoints(0.7f));
        scene.SetTransform(id, Translation(x, 1.8, 0));
        scene.SetMaterialId(id, red);
    }

    // Row 2: the outer instancer places the inner one twice, the inner one
    // the cube twice, each of its instances in its own colour.
    scene.AddMesh(instancedCube, CubeTopology(), CubePoints(0.8f));
    // Prototypes are added before the instancer that lists them: cube, inner, outer. The inner one
    // therefore names its parent before that parent is added.
    scene.AddInstancer(innerInstancer, {instancedCube}, outerInstancer);
    scene.AddInstancer(outerInstancer, {innerInstancer});
    scene.SetPrimvar(innerInstancer, HdInstancerTokens->instanceTranslations, HdInterpolationInstance,
                     VtValue(VtVec3fArray{GfVec3f(0, 0, 0), GfVec3f(1.2f, 0, 0)}));
    scene.SetPrimvar(innerInstancer, HdTokens->displayColor, HdInterpolationInstance,
                     VtValue(VtVec3fArray{GfVec3f(0.9f, 0.5f, 0.1f), GfVec3f(0.1f, 0.7f, 0.7f)}),
                     HdPrimvarRoleTokens->color);
    // Each index picks an element of the instance primvars, so it must stay below their length,
    // here 2.
    scene.SetInstanceIndices(innerInstancer, instancedCube, VtIntArray{0, 1});
    scene.SetPrimvar(outerInstancer, HdInstancerTokens->instanceTranslations, HdInterpolationInstance,
                     VtValue(VtVec3fArray{GfVec3f(-3.0f, 0, 0), GfVec3f(0.6f, 0, 0)}));
    // The translations add up, outer plus inner: the cubes stand at x = -3.0, -1.8, 0.6 and 1.8.
    scene.SetInstanceIndices(outerInstancer, innerInstancer, VtIntArray{0, 1});

    // Row 3.
    scene.AddBasisCurves(curves,
                         HdBasisCurvesTopology(HdTokens->linear, HdTokens->bezier, HdTokens->nonperiodic,
                                               VtIntArray{2}, VtIntArray()),
                         {GfVec3f(-3.4f, -1.8f, 0), GfVec3f(-1.4f, -1.8f, 0)});
    scene.SetPrimvar(curves, HdTokens->widths, HdInterpolationConstant, VtValue(VtFloatArray{0.3f}));
    scene.AddPoints(points, {GfVec3f(-0.5f, -1.8f, 0), GfVec3f(0.4f, -1.8f, 0)});
    scene.SetPrimvar(points, HdTokens->widths, HdInterpolationVertex, VtValue(VtFloatArray{0.5f, 0.5f}));
    scene.SetPrimvar(points, HdTokens->displayColor, HdInterpolationConstant,
                     VtValue(VtVec3fArray{GfVec3f(0.9f, 0.9f, 0.9f)}), HdPrimvarRoleTokens->color);
    // The volume finds its field by type and id together, so AddField and the descriptor share
    // this token.
    const TfToken openVdb("openvdbAsset");
    scene.AddField(openVdb, density);
    // The resolved path is filled in too, so a reader can open the file without an asset resolver.
    scene.SetValue(density, HdFieldTokens->filePath, VtValue(SdfAssetPath(VolumePath(), VolumePath())));
    scene.AddVolume(volume, {HdVolumeFieldDescriptor(TfToken("density"), openVdb, density)});
    scene.SetTransform(volume, Translation(2.0, -1.8, 0));

    // The lights stand outside the camera's view, lighting the plane z = 0.
    const TfToken kinds[] = {HdPrimTypeTokens->cylinderLight, HdPrimTypeTokens->diskLight,
                             HdPrimTypeTokens->distantLight,  HdPrimTypeTokens->domeLight,
                             HdPrimTypeTokens->rectLight,     HdPrimTypeTokens->sphereLight};
    // Indexed like the light types. Area lights shine along their local -z, so at z = 10 they face
    // the plane unrotated. The first camera sees about 2.1 units to either side at that depth (10
    // * 2.0955 / 2 / 5), well short of 8.
    const GfVec3d places[] = {{-8, 0, 10}, {8, 0, 10}, {0, 0, 0}, {0, 0, 0}, {0, -8, 10}, {0, 8, 10}};
    for (size_t i = 0; i < Lights().size(); ++i) {
        scene.AddLight(kinds[i], Lights()[i]);
        // Index 3 is the dome, kept dimmer because it lights from every direction.
        scene.SetLightParam(Lights()[i], HdLightTokens->intensity, VtValue(i == 3 ? 0.3f : 2.0f));
        scene.SetTransform(Lights()[i], Translation(places[i][0], places[i][1], places[i][2]));
    }

    scene.AddCamera(camera);
    scene.SetTransform(camera, Translation(0, 0, 20));
    scene.SetCameraParam(camera, HdCameraTokens->fStop, VtValue(16.0f));
    // Equals the camera's distance to z = 0, so that plane is in focus.
    scene.SetCameraParam(camera, HdCameraTokens->focusDistance, VtValue(20.0f));
    scene.SetCameraParam(camera, HdCameraTokens->shutterOpen, VtValue(-0.25));
    scene.SetCameraParam(camera, HdCameraTokens->shutterClose, VtValue(0.25));
    scene.AddCamera(sideCamera);
    // At 14 units the half width is about 2.9, so this view covers x = -3.9 to 1.9 on the plane
    // and leaves out copyB.
    scene.SetTransform(sideCamera, Translation(-1.0, 0, 14));
}

PXR_NAMESPACE_CLOSE_SCOPE
