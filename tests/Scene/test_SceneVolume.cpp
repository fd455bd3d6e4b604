/*
 * Checks how a volume scene item resets, when it shares another volume's data, and how it treats
 * its medium. Each test builds items against the fixture's scene, changes them through setters or
 * public fields, and reads the result back. Sharing is decided in Update(), so path, settings,
 * medium and instance count have to be set before that call. The tests never delete the items they
 * create.
 */
#include "QuorelOutputScene/OutputScene.h"
#include "QuorelOutputScene/OutputSceneMaterial.h"
#include "QuorelOutputScene/OutputSceneVolume.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

class SceneVolumeTest : public testing::Test {
protected:
    OutputSceneVolume* NewVolume(std::string const& path, OutputSceneMaterial* medium)
    {
        auto* volume = new OutputSceneVolume(&scene);
        volume->SetDirty();
        volume->path = path;
        volume->SetMaterial(medium);
        return volume;
    }

    // Two calls with the same red give separate objects with equal content, which lets a test tell
    // sharing by content from sharing by pointer.
    OutputSceneMaterial* NewMedium(float red)
    {
        auto* medium = new OutputSceneUSDPreviewSurfaceMaterial(&scene, QuorelVec::Vec3<float>(red, 0, 0));
        medium->Update();
        return medium;
    }

    // GoogleTest builds a new fixture for each test, so volumes registered in one test cannot
    // become the reference item in another.
    OutputScene scene;
};

} // namespace

TEST_F(SceneVolumeTest, StartsEmptyAndVisibleAndClearKeepsTransformAndSettings)
{
    auto* volume = new OutputSceneVolume(&scene);
    EXPECT_EQ(volume->Registry(), scene.VolumeRegistry());
    EXPECT_TRUE(volume->CheckDirty());
    EXPECT_TRUE(volume->Visible());
    EXPECT_TRUE(volume->TransformationDirty());
    EXPECT_EQ(volume->transform.times, std::vector<float>{0.0f});
    EXPECT_TRUE(volume->transform.matrices[0].IsIdentity());
    EXPECT_TRUE(volume->path.empty());
    EXPECT_EQ(volume->medium, nullptr);
    EXPECT_EQ(volume->NumInstances(), 0u);

    const float time = 0;
    // The translation sits in the last row: element 12 is row 3, column 0, so the 5 is read back
    // below as matrices[0](3, 0).
    const double moved[] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 0, 0, 1};
    volume->SetTransformation(1, &time, moved);
    volume->settings.absorptionGrid = "heat";
    volume->path = "smoke.vdb";
    volume->SetMaterial(NewMedium(1));
    volume->SetNumInstances(2);
    volume->SetVisible(false);
    volume->Clear();
    EXPECT_TRUE(volume->Visible());
    EXPECT_TRUE(volume->path.empty());
    EXPECT_EQ(volume->medium, nullptr);
    EXPECT_EQ(volume->NumInstances(), 0u);
    EXPECT_EQ(volume->transform.matrices[0](3, 0), 5.0);
    EXPECT_EQ(volume->settings.absorptionGrid, "heat");
}

TEST_F(SceneVolumeTest, SharesEqualFileSettingsAndMedium)
{
    OutputSceneMaterial* medium = NewMedium(1);
    OutputSceneMaterial* equalMedium = NewMedium(1);
    OutputSceneVolume* first = NewVolume("smoke.vdb", medium);
    // Updated before the second volume exists, so this one becomes the item the later equal volume
    // refers to.
    first->Update();
    OutputSceneVolume* second = NewVolume("smoke.vdb", equalMedium);
    second->Update();
    EXPECT_EQ(SceneItem::ReferenceItem(second), first);

    const struct {
        std::string name;
        std::function<void(OutputSceneVolume&)> change;
    } cases[] = {
        {"OtherPath", [](OutputSceneVolume& v) { v.path = "smoke.vdc"; }},
        {"OtherSettings", [](OutputSceneVolume& v) { v.settings.absorptionGrid = "heat"; }},
        {"OtherMedium", [&](OutputSceneVolume& v) { v.SetMaterial(NewMedium(0.5f)); }},
        {"OwnInstances", [](OutputSceneVolume& v) { v.SetNumInstances(1); }},
    };
    // Each case starts equal to the first volume and differs in one respect before Update().
    for (auto const& c : cases) {
        OutputSceneVolume* other = NewVolume("smoke.vdb", medium);
        c.change(*other);
        other->Update();
        EXPECT_NE(SceneItem::ReferenceItem(other), first) << c.name;
        // Having instances of its own must prevent sharing, but the hash is not required to differ
        // for it.
        if (c.name != "OwnInstances") {
            EXPECT_NE(other->GetHash(), first->GetHash()) << c.name;
        }
    }
}

TEST_F(SceneVolumeTest, DefaultMedium)
{
    OutputSceneVolume* volume = NewVolume("smoke.vdb", nullptr);
    volume->SetName("Smoke");
    OutputSceneMaterial* medium = volume->GetDefaultMedium();
    EXPECT_EQ(volume->GetDefaultMedium(), medium);
    EXPECT_EQ(medium->Name(), "Smoke volume medium");
    // The default medium is handed out without being assigned, so a null medium still means that
    // none was set.
    EXPECT_EQ(volume->medium, nullptr);
    EXPECT_TRUE(medium->Active());

    volume->Clear();
    // The old pointer is read after Clear(), so the default medium must be deactivated there but
    // not yet freed.
    EXPECT_FALSE(medium->Active());
    OutputSceneMaterial* next = volume->GetDefaultMedium();
    EXPECT_NE(next, medium);

    OutputSceneVolume* unnamed = NewVolume("", nullptr);
    EXPECT_EQ(unnamed->GetDefaultMedium()->Name(), " volume medium");
    unnamed->RemoveItem();
}

TEST_F(SceneVolumeTest, RemovedMediumIsForgotten)
{
    OutputSceneMaterial* medium = NewMedium(1);
    OutputSceneVolume* volume = NewVolume("smoke.vdb", medium);
    volume->Update();
    // Removal starts from the medium, yet the volume's pointer to it must become null without any
    // call on the volume.
    medium->RemoveItem();
    EXPECT_EQ(volume->medium, nullptr);
}
