#pragma once

#include "OutputSceneTest.h"

#include "QuorelOutputScene/OutputSceneMaterial.h"
#include "QuorelOutputScene/OutputSceneMesh.h"
#include "support/SceneTriangle.h"

#include "Quorel/ApiProjectManager.h"
#include "Quorel/Testing.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

/// Output scenes of meshes, driven through the scene's render update; the
/// renderer side is read back through the stand-in's testing header. Every
/// case ends with no call on a destroyed node.
class OutputSceneMeshTest : public OutputSceneTest {
protected:
    using ApiNode = Quorel::ApiNode;
    using Vec2 = QuorelVec::Vec2<float>;
    using Vec3 = QuorelVec::Vec3<float>;
    using Matrix = QuorelVec::Matrix<float>;

    void SetUp() override
    {
        OutputSceneTest::SetUp();
        MakeScene(8, 6);
    }
    void TearDown() override
    {
        m_scene.reset();
        for (Quorel::Testing::GraphJournalEntry const& refused : Quorel::Testing::graphRefusals())
            EXPECT_NE(refused.problem, "destroyed item") << refused.op << " on a destroyed node";
        OutputSceneTest::TearDown();
    }

    OutputScene& Scene() { return *m_scene; }
    static Quorel::ApiNodeGraph& Graph() { return Quorel::ApiProjectManager::rootNodeGraph(); }
    void Update() { Scene().RenderUpdate(true); }

    /// The node the render target places under its own placement: with one
    /// geometry input, that item's placement, scatter or geometry.
    static ApiNode* Placed()
    {
        ApiNode* target = Quorel::ApiRenderEngine::getRenderTargetNode();
        ApiNode* root = target != nullptr ? target->connectedNode(Quorel::P_MESH) : nullptr;
        return root != nullptr ? root->connectedNode(Quorel::P_GEOMETRY) : nullptr;
    }
    /// The mesh node under a placement, scatter or layer map.
    static ApiNode* MeshUnder(ApiNode* node)
    {
        while (node != nullptr && node->type() != Quorel::NT_GEO_MESH) node = node->connectedNode(Quorel::P_GEOMETRY);
        return node;
    }
    /// The live nodes of `type` that clients created, in creation order.
    static std::vector<ApiNode const*> Live(Quorel::NodeType type)
    {
        std::vector<ApiNode const*> out;
        for (ApiNode const* node : Quorel::Testing::rootGraphNodes())
            if (Quorel::Testing::isLive(node) && node->type() == type)
                out.push_back(node);
        return out;
    }

    /// An attribute's values as `T`s; empty when it is unset.
    template <class T>
    static std::vector<T> Array(ApiNode const* node, Quorel::AttributeId id)
    {
        const auto value = Quorel::Testing::attribute(node, id);
        std::vector<T> out;
        if (value)
            for (size_t i = 0; (i + 1) * sizeof(T) <= value->bytes.size(); ++i) out.push_back(value->get<T>(i));
        return out;
    }
    static bool Has(ApiNode const* node, Quorel::AttributeId id)
    {
        return Quorel::Testing::attribute(node, id).has_value();
    }
    static std::string Text(ApiNode const* node, Quorel::AttributeId id)
    {
        const auto value = Quorel::Testing::attribute(node, id);
        return value ? value->text() : std::string();
    }
    /// The type of the node at the pin; NT_UNKNOWN for none.
    static Quorel::NodeType PinNodeType(ApiNode const* node, Quorel::PinId pin)
    {
        ApiNode const* at = node != nullptr ? node->connectedNode(pin) : nullptr;
        return at != nullptr ? at->type() : Quorel::NT_UNKNOWN;
    }
    static Vec3 Translation(Matrix const& m) { return {m.m[0][3], m.m[1][3], m.m[2][3]}; }

    /// A new mesh of the triangle at (x, 0, 0), filed; owned by the mesh
    /// registry.
    OutputSceneMesh* Triangle(double x, int primId = -1)
    {
        auto* mesh = new OutputSceneMesh(&Scene());
        scene_triangle::FillTriangle(*mesh);
        mesh->SetPrimId(primId);
        Place(*mesh, x);
        mesh->Update();
        return mesh;
    }
    /// One transform sample: a translation along x.
    static void Place(SceneMesh& mesh, double x, double y = 0, double z = 0)
    {
        const std::array<double, 16> t = scene_triangle::Translation(x, y, z);
        mesh.SetTransformation(1, &scene_triangle::kTime0, t.data());
    }

    /// A node-tree material whose diffuse material holds the colour as a
    /// value (a pin that owns its node), filed.
    OutputSceneNodeTreeMaterial* DiffuseMaterial(std::string const& name, Vec3 colour)
    {
        auto* material = new OutputSceneNodeTreeMaterial(&Scene()); // owned by the material registry
        OutputSceneNodeTree& tree = material->Tree();
        OutputSceneNodePrototype* diffuse = tree.AddNode("/" + name + "/diffuse", Quorel::NT_MAT_DIFFUSE, false);
        diffuse->AddValue(&colour, Quorel::P_DIFFUSE, Quorel::A_UNKNOWN, Quorel::AT_FLOAT3, 1);
        diffuse->AddNodeOutput(tree.SetRootNode("/" + name, Quorel::NT_UNKNOWN), Quorel::P_MATERIAL1);
        tree.SetRootMaterial("material", diffuse);
        material->SetName(name);
        material->Update();
        return material;
    }
};
