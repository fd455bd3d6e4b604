// The first render of a process decides whether the final network-rendering
// profile is applied. These cases run from a program of their own, beside a
// settings folder whose profile is enabled, each in a process of its own.

#include "OutputSceneTest.h"

#include "QuorelSDK/QuorelSession.h"

#include "Quorel/TestingEngine.h"

namespace {

using Quorel::Testing::NetRenderState;

// The profile of the settings file beside this program.
const NetRenderState kFinalProfile{3, 4, {30}, {"farm"}, true};

class OutputSceneFirstRender : public OutputSceneTest {
protected:
    void SetUp() override
    {
        OutputSceneTest::SetUp();
        ASSERT_FALSE(QuorelSession::SettingsFolder().empty()) << "the settings folder beside the program";
    }
};

TEST_F(OutputSceneFirstRender, AFinalFirstRenderAppliesTheFinalProfileOnce)
{
    OutputScene& scene = MakeScene();
    scene.finalRender = true;
    scene.RenderUpdate(true);
    EXPECT_EQ(Quorel::Testing::netRenderState(), kFinalProfile);

    // The user switches network rendering off; later renders leave it so.
    Quorel::ApiNetRenderManager::enable(false);
    scene.RenderActivate(true);
    scene.RenderUpdate(true);
    EXPECT_FALSE(Quorel::Testing::netRenderState().enabled);
}

TEST_F(OutputSceneFirstRender, AnInteractiveFirstRenderMeansNoFinalProfile)
{
    OutputScene& scene = MakeScene();
    scene.RenderUpdate(true);
    scene.RenderActivate(true); // the next changed frame starts a new render
    scene.finalRender = true;
    scene.RenderUpdate(true);
    EXPECT_EQ(Quorel::Testing::netRenderState(), NetRenderState());
}

} // namespace
