#include "QuorelOutputScene/OutputSceneMaterial.h"

#include "QuorelOutputScene/OutputScene.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(OutputSceneMaterial, DefaultMaterialsAreUnfiledUnnamedItemsOfTheMaterialRegistry)
{
    auto scene = std::make_unique<OutputScene>();
    auto* vertex = new OutputSceneColorVertexMaterial(scene.get(), "displayColor");
    auto* preview = new OutputSceneUSDPreviewSurfaceMaterial(scene.get(), {0.5f, 0.25f, 1});
    auto* medium = new OutputSceneDefaultVolumeMedium(scene.get());

    EXPECT_EQ(vertex->kind, 1);
    EXPECT_EQ(vertex->attributeName, "displayColor");
    EXPECT_EQ(preview->kind, 3);
    EXPECT_EQ(preview->parameters.diffuseColor, QuorelVec::Vec3<float>(0.5f, 0.25f, 1));
    EXPECT_EQ(preview->parameters.roughness, 0.5f);
    EXPECT_EQ(medium->kind, -1);
    for (OutputSceneMaterial* m : {static_cast<OutputSceneMaterial*>(vertex),
                                   static_cast<OutputSceneMaterial*>(preview),
                                   static_cast<OutputSceneMaterial*>(medium)}) {
        SceneItem* item = m;
        EXPECT_EQ(item->Registry(), scene->MaterialRegistry());
        EXPECT_EQ(item->Reference(), nullptr);
        EXPECT_TRUE(item->Name().empty());
        EXPECT_TRUE(item->Path().empty());
        EXPECT_EQ(SceneMaterial::GetReference(item), static_cast<SceneMaterial*>(m));
    }
    EXPECT_NE(dynamic_cast<SceneColorVertexMaterial*>(static_cast<OutputSceneMaterial*>(vertex)), nullptr);
    EXPECT_EQ(dynamic_cast<SceneUSDPreviewSurfaceMaterial*>(static_cast<OutputSceneMaterial*>(medium)), nullptr);
}

TEST(OutputSceneMaterial, OutputAndSceneMaterialsOfEqualContentShare)
{
    auto scene = std::make_unique<OutputScene>();
    auto* output = new OutputSceneUSDPreviewSurfaceMaterial(scene.get(), {0.18f, 0.18f, 0.18f});
    auto* plain = new SceneUSDPreviewSurfaceMaterial(scene.get());
    output->Update();
    plain->Update();
    EXPECT_EQ(SceneMaterial::GetReference(plain), static_cast<SceneMaterial*>(output));
    output->RemoveItem();
    EXPECT_EQ(SceneMaterial::GetReference(plain), static_cast<SceneMaterial*>(plain));
}

} // namespace
