// Light attributes that the settings folder's "QuorelLightMaterialSettings.txt"
// and "QuorelLightLayerSettings.txt" map to settings of the light's material
// and object layer (this program's files map a roughness and a layer id).
// The lists are read once per process, so each case here is its first use.

#include "HydraDelegate/HdQuorelLight.h"

#include "HydraDelegate/HydraDelegateTest.h"
#include "QuorelOutputScene/OutputScene.h"
#include "QuorelOutputScene/OutputSceneCamera.h"
#include "QuorelOutputScene/OutputSceneLight.h"

#include "Quorel/ApiNodeGraph.h"
#include "Quorel/ApiProjectManager.h"
#include "Quorel/Testing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

const TfToken kRoughness("quorel:light:roughness");
const TfToken kLayerId("quorel:light:layerid");

class HdQuorelLightSettings : public HydraDelegateTest {
protected:
    SdfPath LightId(int i) const { return SdfPath("/World/light" + std::to_string(i)); }
    void AddLight(const SdfPath& id, float roughness)
    {
        Scene().AddLight(HdPrimTypeTokens->sphereLight, id);
        Scene().SetLightParam(id, kRoughness, VtValue(roughness));
        Scene().SetLightParam(id, kLayerId, VtValue(3));
    }
    OutputSceneLight& Item(const SdfPath& id)
    {
        return *static_cast<HdQuorelLight*>(Index().GetSprim(HdPrimTypeTokens->sphereLight, id))->OutputLight();
    }
};

} // namespace

TEST_F(HdQuorelLightSettings, MappedAttributesReachTheLightsMaterialAndObjectLayer)
{
    AddLight(LightId(0), 0.25f);
    SyncPrims();
    OutputSceneLight& light = Item(LightId(0));
    float roughness = 0;
    int layer = 0;
    EXPECT_TRUE(light.MaterialSettings().GetNodeSetting("P_ROUGHNESS", roughness));
    EXPECT_EQ(roughness, 0.25f);
    EXPECT_TRUE(light.LayerSettings().GetNodeSetting("P_LAYER_ID", layer));
    EXPECT_EQ(layer, 3);

    // And the build applies them after its own values.
    OutputScene& output = *static_cast<HdQuorelRenderParam*>(m_delegate->GetRenderParam())->GetOutputScene();
    output.SetCamera(new OutputSceneCamera(&output)); // owned by the camera registry
    output.RenderUpdate(true);
    Quorel::ApiNode* sphere = light.BuildLight(Quorel::ApiProjectManager::rootNodeGraph(), false, false);
    ASSERT_NE(sphere, nullptr);
    const auto material = Quorel::Testing::pinValue(sphere->connectedNode(Quorel::P_MATERIAL1), Quorel::P_ROUGHNESS);
    ASSERT_TRUE(material.has_value());
    EXPECT_EQ(material->get<float>(), 0.25f);
    const auto id = Quorel::Testing::pinValue(sphere->connectedNode(Quorel::P_OBJECT_LAYER), Quorel::P_LAYER_ID);
    ASSERT_TRUE(id.has_value());
    EXPECT_EQ(id->get<int>(), 3);
}

TEST_F(HdQuorelLightSettings, SixteenLightsSyncingFirstAtOnceAllSeeTheWholeLists)
{
    constexpr int kLights = 16;
    for (int i = 0; i < kLights; ++i) AddLight(LightId(i), 0.5f);
    std::atomic<int> waiting{kLights};
    std::vector<std::thread> threads;
    for (int i = 0; i < kLights; ++i) {
        HdSprim* light = Index().GetSprim(HdPrimTypeTokens->sphereLight, LightId(i));
        threads.emplace_back([this, light, &waiting] {
            // Every thread starts its first sync together.
            waiting.fetch_sub(1);
            while (waiting.load() > 0) std::this_thread::yield();
            HdDirtyBits bits = light->GetInitialDirtyBitsMask();
            light->Sync(&Scene(), m_delegate->GetRenderParam(), &bits);
        });
    }
    for (std::thread& thread : threads) thread.join();

    for (int i = 0; i < kLights; ++i) {
        SCOPED_TRACE(i);
        float roughness = 0;
        int layer = 0;
        EXPECT_TRUE(Item(LightId(i)).MaterialSettings().GetNodeSetting("P_ROUGHNESS", roughness));
        EXPECT_EQ(roughness, 0.5f);
        EXPECT_TRUE(Item(LightId(i)).LayerSettings().GetNodeSetting("P_LAYER_ID", layer));
        EXPECT_EQ(layer, 3);
    }
    // Equal lights share one item's group.
    EXPECT_EQ(SceneItem::ReferenceItem(&Item(LightId(0))), SceneItem::ReferenceItem(&Item(LightId(kLights - 1))));
}
