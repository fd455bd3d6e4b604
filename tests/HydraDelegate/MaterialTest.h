#pragma once

#include "HydraDelegateTest.h"

#include "HydraDelegate/HdQuorelMaterial.h"
#include "QuorelOutputScene/OutputScene.h"
#include "QuorelOutputScene/OutputSceneMaterial.h"
#include "QuorelOutputScene/OutputSceneTexture.h"
#include "QuorelSDK/QuorelSDK.h"
#include "support/TemporaryFolder.h"

#include "Quorel/ApiProjectManager.h"
#include "Quorel/Testing.h"

#include "pxr/imaging/hd/material.h"

#include <gmock/gmock.h>

#include <optional>
#include <string>
#include <vector>

/// One material prim of the test host, translated by our material sprim;
/// its output material is built as the render update builds it. Messages of
/// a sync are captured from standard output.
class MaterialTest : public HydraDelegateTest {
public:
    void SetUp() override
    {
        HydraDelegateTest::SetUp();
        Quorel::Testing::resetGraph();
        ASSERT_FALSE(m_folder.Path().empty());
    }
    void TearDown() override
    {
        HydraDelegateTest::TearDown();
        std::vector<std::string> refusals;
        for (const Quorel::Testing::GraphJournalEntry& entry : Quorel::Testing::graphRefusals())
            refusals.push_back(entry.op + " " + QuorelSDK::NodeType(entry.nodeType) + ": " + entry.problem);
        EXPECT_THAT(refusals, testing::IsEmpty());
        Quorel::Testing::resetGraph();
    }

    static HdMaterialNode Node(const std::string& path, const std::string& identifier,
                               std::map<TfToken, VtValue> parameters = {})
    {
        return HdMaterialNode{SdfPath(path), TfToken(identifier), std::move(parameters)};
    }
    /// Output `output` of `from` feeds input `input` of `to`.
    static HdMaterialRelationship Link(const std::string& from, const std::string& output, const std::string& to,
                                       const std::string& input)
    {
        return HdMaterialRelationship{SdfPath(from), TfToken(output), SdfPath(to), TfToken(input)};
    }
    /// One terminal's network; the terminal node comes last.
    static HdMaterialNetworkMap Network(std::vector<HdMaterialNode> nodes,
                                        std::vector<HdMaterialRelationship> links = {},
                                        const std::string& terminal = "surface")
    {
        HdMaterialNetworkMap map;
        HdMaterialNetwork& network = map.map[TfToken(terminal)];
        network.nodes = std::move(nodes);
        network.relationships = std::move(links);
        return map;
    }

    /// Hands the prim `resource` (adding it the first time) and syncs;
    /// returns what the sync printed.
    std::string Sync(const VtValue& resource)
    {
        if (!m_added) {
            Scene().AddMaterial(m_id, resource);
            m_added = true;
        } else {
            Scene().SetMaterialResource(m_id, resource);
            Scene().MarkDirty(m_id, HdMaterial::DirtyResource);
        }
        testing::internal::CaptureStdout();
        SyncPrims();
        return testing::internal::GetCapturedStdout();
    }
    std::string Sync(const HdMaterialNetworkMap& map) { return Sync(VtValue(map)); }

    HdQuorelMaterial* Prim() const
    {
        return static_cast<HdQuorelMaterial*>(m_runner->GetRenderIndex().GetSprim(HdPrimTypeTokens->material, m_id));
    }
    OutputSceneMaterial* Output() const { return Prim() ? Prim()->GetOutputMaterial() : nullptr; }
    OutputSceneUSDPreviewSurfaceMaterial* Surface() const
    {
        return dynamic_cast<OutputSceneUSDPreviewSurfaceMaterial*>(Output());
    }
    /// The texture item of the surface's slot, or null.
    OutputSceneTexture* SlotTexture(SceneUSDPreviewSurfaceMaterial::Slot slot) const
    {
        return Surface() ? dynamic_cast<OutputSceneTexture*>(Surface()->textures[slot]) : nullptr;
    }

    OutputScene* SceneOf() const
    {
        return static_cast<HdQuorelRenderParam*>(m_delegate->GetRenderParam())->GetOutputScene();
    }
    static Quorel::ApiNodeGraph& Graph() { return Quorel::ApiProjectManager::rootNodeGraph(); }
    /// What the render update does to a material: removed items go, then
    /// the material builds.
    void Build(OutputSceneMaterial* material)
    {
        SceneOf()->PurgeHash();
        ASSERT_NE(material, nullptr);
        material->BuildMaterial(Graph(), true, false);
    }

    /// The floats of the value the pin holds (by id, or by position);
    /// empty without one.
    static std::vector<float> PinFloats(const Quorel::ApiNode* node, Quorel::PinId pin)
    {
        return ValueFloats(Quorel::Testing::pinValue(node, pin));
    }
    static std::vector<float> PinFloatsIx(const Quorel::ApiNode* node, uint32_t index)
    {
        return ValueFloats(Quorel::Testing::pinValueIx(node, index));
    }
    static std::vector<float> ValueFloats(const std::optional<Quorel::Testing::Value>& value)
    {
        std::vector<float> floats;
        if (value)
            for (size_t i = 0; i < value->bytes.size() / sizeof(float); ++i)
                floats.push_back(value->get<float>(i));
        return floats;
    }

    /// A file in the folder whose content the renderer reads itself.
    SdfAssetPath File(const std::string& name)
    {
        m_folder.WriteFile(name, "image bytes the renderer reads");
        const std::string path = m_folder.Path() + "/" + name;
        return SdfAssetPath(path, path);
    }

    SdfPath m_id{"/Looks/Mat"};
    bool m_added = false;
    TemporaryFolder m_folder;
    Quorel::Testing::Recording m_recording;
};
