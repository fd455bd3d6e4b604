#pragma once

#include "OutputSceneTest.h"

#include "QuorelOutputScene/OutputSceneLight.h"

#include "Quorel/ApiProjectManager.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

/// A started scene with a camera and an 8 x 6 colour buffer whose lights are
/// built through the scene's update, as the host drives it; the graph is
/// read back through the stand-in's testing header. Every case ends with the
/// scene destroyed and no call on a dead node.
class OutputLightTest : public OutputSceneTest {
protected:
    using ApiNode = Quorel::ApiNode;
    using Vec3 = QuorelVec::Vec3<float>;
    using Matrix = QuorelVec::Matrix<float>;

    void SetUp() override
    {
        OutputSceneTest::SetUp();
        MakeScene(8, 6);
        Scene().Camera()->SetProjection(SceneMatrix());
    }
    void TearDown() override
    {
        m_scene.reset();
        for (Quorel::Testing::GraphJournalEntry const& refused : Quorel::Testing::graphRefusals())
            EXPECT_NE(refused.problem, "destroyed item") << refused.op << " on a dead node";
        OutputSceneTest::TearDown();
    }

    OutputScene& Scene() { return *m_scene; }
    static Quorel::ApiNodeGraph& Graph() { return Quorel::ApiProjectManager::rootNodeGraph(); }
    /// The render target the renderer was handed by the last update.
    static ApiNode* Target() { return Quorel::ApiRenderEngine::getRenderTargetNode(); }
    void Update() { Scene().RenderUpdate(true); }

    /// A filed light of kind `Light` named `name`, filled by `fill`.
    template <class Light, class Fill>
    Light* MakeLight(std::string const& name, Fill const& fill)
    {
        auto* light = new Light(&Scene()); // owned by the light registry
        light->SetName(name);
        light->SceneItem::SetPath("/" + name);
        fill(*light);
        light->Update();
        return light;
    }
    template <class Light>
    Light* MakeLight(std::string const& name)
    {
        return MakeLight<Light>(name, [](Light&) {});
    }
    /// Refills `light` with `change`, as a sync does.
    template <class Light, class Change>
    static void Refill(Light& light, Change const& change)
    {
        light.SetDirty();
        change(light);
        light.Update();
    }

    /// One transform sample per time (`times` empty: one at time 0).
    static void Move(SceneLight& light, std::vector<std::array<double, 16>> const& matrices,
                     std::vector<float> times = {})
    {
        if (times.empty()) times.assign(matrices.size(), 0.0f);
        std::vector<double> values;
        for (auto const& m : matrices) values.insert(values.end(), m.begin(), m.end());
        light.SetTransformation(matrices.size(), times.data(), values.data());
    }

    /// The scene geometry's input `index`: what the render target placed.
    static ApiNode* Placed(uint32_t index = 0)
    {
        ApiNode* root = At(At(Target(), Quorel::P_MESH), Quorel::P_GEOMETRY);
        if (root != nullptr && root->type() == Quorel::NT_GEO_GROUP) return root->connectedNodeIx(index);
        return index == 0 ? root : nullptr;
    }

    template <class T>
    static std::optional<T> Attribute(ApiNode const* node, Quorel::AttributeId id, size_t i = 0)
    {
        const auto value = Quorel::Testing::attribute(node, id);
        if (!value) return std::nullopt;
        return value->get<T>(i);
    }
    /// The emission node of a quad or sphere light node.
    static ApiNode* EmissionOf(ApiNode const* light) { return At(At(light, Quorel::P_MATERIAL1), Quorel::P_EMISSION); }

    /// A host transform: rows of a 3 x 3 rotation and a translation, 16
    /// row-major doubles with the translation in the last row.
    static std::array<double, 16> Transform(Vec3 const& x, Vec3 const& y, Vec3 const& z, Vec3 const& at)
    {
        return {x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, at.x, at.y, at.z, 1};
    }
    static std::array<double, 16> Translation(double x, double y = 0, double z = 0)
    {
        return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
    }
};
