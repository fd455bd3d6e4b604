#include "QuorelOutputScene/OutputSceneLight.h"

#include "QuorelOutputScene/OutputScene.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

class OutputSceneLightTest : public testing::Test {
protected:
    std::unique_ptr<OutputScene> scene = std::make_unique<OutputScene>();
};

struct KindCase {
    char const* name;
    std::function<OutputSceneLight*(OutputScene*)> make;
    int kind;
};

TEST_F(OutputSceneLightTest, EveryOutputLightIsOneLightOfItsKind)
{
    const KindCase cases[] = {
        {"dome", [](OutputScene* s) { return new OutputSceneDomeLight(s); }, 0},
        {"rect", [](OutputScene* s) { return new OutputSceneRectLight(s); }, 1},
        {"disk", [](OutputScene* s) { return new OutputSceneDiskLight(s); }, 2},
        {"cylinder", [](OutputScene* s) { return new OutputSceneCylinderLight(s); }, 3},
        {"sphere", [](OutputScene* s) { return new OutputSceneSphereLight(s); }, 4},
        {"distant", [](OutputScene* s) { return new OutputSceneDistantLight(s); }, 5},
        {"point", [](OutputScene* s) { return new OutputScenePointLight(s); }, 6},
    };
    for (KindCase const& c : cases) {
        SCOPED_TRACE(c.name);
        OutputSceneLight* light = c.make(scene.get());
        EXPECT_EQ(light->kind, c.kind);
        EXPECT_EQ(light->Registry(), scene->LightRegistry());
        EXPECT_EQ(light->Reference(), nullptr);
        light->Update();
        EXPECT_EQ(dynamic_cast<OutputSceneLight*>(SceneItem::ReferenceItem(light)), light);
    }
    EXPECT_EQ(scene->LightRegistry()->NumItems(), 7u);
    EXPECT_EQ(scene->LightRegistry()->NumReferences(), 7u); // kinds never share
}

TEST_F(OutputSceneLightTest, PointLightIsASphereLightWithPointContent)
{
    auto* point = new OutputScenePointLight(scene.get());
    EXPECT_EQ(point->radius, 0);
    EXPECT_TRUE(point->normalize);
    SceneLight* asLight = point;
    EXPECT_NE(dynamic_cast<OutputSceneSphereLight*>(asLight), nullptr);
    EXPECT_NE(dynamic_cast<ScenePointLight*>(asLight), nullptr);

    auto* sphere = new OutputSceneSphereLight(scene.get());
    sphere->radius = 0;
    sphere->normalize = true;
    EXPECT_FALSE(point->IsEqual(static_cast<SceneItem const*>(sphere)));
    EXPECT_FALSE(sphere->IsEqual(static_cast<SceneItem const*>(point)));
    EXPECT_TRUE(point->IsEqual(static_cast<SceneItem const*>(new OutputScenePointLight(scene.get()))));
}

TEST_F(OutputSceneLightTest, DistantLightSitsFarAlongItsZAxis)
{
    auto* light = new OutputSceneDistantLight(scene.get());
    // Z axis (0, 1, 0) after a rotation about X, placed at (5, 6, 7).
    const std::vector<double> m = {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 5, 6, 7, 1};
    const float time = 0;
    light->SetTransformation(1, &time, m.data());
    SceneLight* base = light;
    dynamic_cast<SceneDistantLight*>(base)->SetupTransformation();
    SceneMatrix const& placed = light->transform.matrices.at(0);
    EXPECT_EQ(placed(3, 0), 0);
    EXPECT_EQ(placed(3, 1), 1e7);
    EXPECT_EQ(placed(3, 2), 0);
    EXPECT_EQ(placed(3, 3), 1);
    EXPECT_EQ(placed(1, 2), -1);
}

} // namespace
