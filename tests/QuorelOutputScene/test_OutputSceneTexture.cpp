#include "QuorelOutputScene/OutputSceneTexture.h"

#include "QuorelOutputScene/OutputScene.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(OutputSceneTexture, GetReferenceIsTheRepresentativeTexture)
{
    auto scene = std::make_unique<OutputScene>();
    auto* first = new OutputSceneTexture(scene.get());
    auto* second = new OutputSceneTexture(scene.get());
    first->filePath = second->filePath = "a.png";
    EXPECT_EQ(OutputSceneTexture::GetReference(first), first); // no group yet: itself
    first->Update();
    second->Update();
    EXPECT_EQ(OutputSceneTexture::GetReference(second), first);
    EXPECT_EQ(OutputSceneTexture::GetReference(nullptr), nullptr);

    auto* other = new SceneItem(scene->TextureRegistry());
    other->Update();
    EXPECT_EQ(OutputSceneTexture::GetReference(other), nullptr);
}

} // namespace
