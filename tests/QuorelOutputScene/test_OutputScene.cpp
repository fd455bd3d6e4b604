#include "QuorelOutputScene/OutputScene.h"

#include <gtest/gtest.h>

namespace {

TEST(OutputScene, DeletesRemovedAndLiveItemsOfEveryRegistry)
{
    auto* scene = new OutputScene();
    Scene* base = scene;
    SceneItemHash* registries[] = {base->CameraRegistry(),   base->LightRegistry(), base->TextureRegistry(),
                                   base->MaterialRegistry(), base->MeshRegistry(),  base->ParticlesRegistry(),
                                   base->VolumeRegistry()};
    for (SceneItemHash* registry : registries) {
        EXPECT_EQ(registry->GetScene(), base);
        EXPECT_TRUE(registry->CheckHashDirty());
        auto* live = new SceneItem(registry);
        live->Update();
        (new SceneItem(registry))->RemoveItem();
        EXPECT_EQ(registry->NumItems(), 1u);
        EXPECT_EQ(registry->NumRemoved(), 1u);
    }
    delete scene; // the sanitizer build reports anything left behind
}

} // namespace
