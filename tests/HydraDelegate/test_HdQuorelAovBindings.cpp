// AOV bindings through the test host: an AOV name and a buffer format give
// the pass buffer's format (or no pass), validation's warnings once per
// rebuild, and the default descriptor a host allocates for the name.

#include "HydraFrameTest.h"

#include "QuorelOutputScene/OutputSceneRenderPass.h"

#include "pxr/base/gf/vec2f.h"
#include "pxr/base/gf/vec3f.h"
#include "pxr/base/gf/vec4f.h"

#include <gmock/gmock.h>

#include <optional>

namespace {

struct AovCase {
    const char* name;
    TfToken aov;
    HdFormat format;
    std::optional<int> passFormat; // none: the binding gets no pass
    std::vector<std::string> warnings;
    // Whether the binding list passes validation. An unsupported name still leaves it true, as in
    // the UnknownName row; the unsupported format of OneChannelBytes makes it false.
    bool valid;
    HdAovDescriptor descriptor;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of its raw
// bytes.
void PrintTo(const AovCase& c, std::ostream* out)
{
    *out << c.name;
}

class HdQuorelAovTable : public HydraFrameTest, public testing::WithParamInterface<AovCase> {};

TEST_P(HdQuorelAovTable, NameAndFormatChooseThePassBufferAndTheDescriptor)
{
    const AovCase& c = GetParam();
    // Colour is bound in each row beside the row's own buffer, so its converged state tells
    // whether the whole list was accepted.
    const SdfPath color = Bind(HdAovTokens->color, HdFormatFloat32Vec4, "color");
    const SdfPath bound = Bind(c.aov, c.format, "bound");
    WarningRecorder recorder;
    RunFrame();
    // The second frame repeats the same bindings; a warning posted per frame would then appear
    // twice in the recorder.
    RunFrame();

    // Stays empty unless some pass holds the bound buffer, which is what the std::nullopt rows
    // expect. The row does not say which pass it means, so all of them are searched.
    std::optional<int> passFormat;
    for (OutputSceneRenderPass* pass : Output().renderPasses)
        if (OutputSceneRenderPassBuffer* buffer = pass->FindPassBuffer(Buffer(bound)))
            passFormat = buffer->Format();
    EXPECT_EQ(passFormat, c.passFormat);
    EXPECT_EQ(recorder.Take(), c.warnings) << "once per rebuild, not per frame";
    EXPECT_EQ(Buffer(color)->IsConverged(), !c.valid) << "invalid bindings count as converged";

    // The descriptor is asked for by name alone: both colour rows expect kColour although they
    // bind different formats.
    const HdAovDescriptor descriptor = m_delegate->GetDefaultAovDescriptor(c.aov);
    EXPECT_EQ(descriptor.format, c.descriptor.format);
    EXPECT_EQ(descriptor.multiSampled, c.descriptor.multiSampled);
    EXPECT_EQ(descriptor.clearValue, c.descriptor.clearValue);
    EXPECT_TRUE(descriptor.aovSettings.empty());
}

// Default-constructed, so its format is HdFormatInvalid and its clear value is empty: the answer
// for a name that has no default buffer.
const HdAovDescriptor kNoDescriptor;
const HdAovDescriptor kColour(HdFormatFloat32Vec4, true, VtValue(GfVec4f(0.0f)));
const HdAovDescriptor kFar(HdFormatFloat32, false, VtValue(1.0f));
const HdAovDescriptor kNoId(HdFormatInt32, false, VtValue(-1));
const HdAovDescriptor kVector(HdFormatFloat32Vec3, false, VtValue(GfVec3f(0.0f)));

// "depth" and "Depth" give different pass formats (31 and 12) but the same descriptor, so case
// matters to the pass. ElementId gets no pass and no warning, while "id" gets no pass and one
// warning.
INSTANTIATE_TEST_SUITE_P(
    Aovs, HdQuorelAovTable,
    testing::Values(
        AovCase{"Depth", HdAovTokens->depth, HdFormatFloat32, 31, {}, true, kFar},
        AovCase{"DepthOfAnotherCase", TfToken("Depth"), HdFormatFloat32, 12, {}, true, kFar},
        AovCase{"PrimId", HdAovTokens->primId, HdFormatInt32, 28, {}, true, kNoId},
        AovCase{"InstanceId", HdAovTokens->instanceId, HdFormatInt32, 29, {}, true, kNoId},
        AovCase{"ElementId", HdAovTokens->elementId, HdFormatInt32, std::nullopt, {}, true, kNoDescriptor},
        AovCase{"Id", TfToken("id"), HdFormatInt32, std::nullopt,
                {"Unsupported attachment with Aov 'id' won't be rendered to"}, true, kNoDescriptor},
        AovCase{"PrimvarSt", TfToken("primvars:st"), HdFormatFloat32Vec3, 14, {}, true, kVector},
        AovCase{"RendererPass", TfToken("diffuse"), HdFormatFloat32Vec4, 15, {}, true, kVector},
        AovCase{"UnknownName", TfToken("nonsense"), HdFormatFloat32Vec4, std::nullopt,
                {"Unsupported attachment with Aov 'nonsense' won't be rendered to"}, true, kNoDescriptor},
        AovCase{"OneChannelBytes", HdAovTokens->color, HdFormatUNorm8, std::nullopt,
                {"Aov 'color' has unsupported format 'HdFormatUNorm8'"}, false, kColour},
        AovCase{"FourChannelBytes", HdAovTokens->color, HdFormatUNorm8Vec4, 3, {}, true, kColour}),
    [](const testing::TestParamInfo<AovCase>& info) { return std::string(info.param.name); });

class HdQuorelAovBindings : public HydraFrameTest {};

TEST_F(HdQuorelAovBindings, PassesAreRebuiltOnlyWhenBindingsOrViewportChange)
{
    BindViewerBuffers();
    RunFrame();
    OutputSceneRenderPass* beauty = Output().GetRenderPass(Quorel::RENDER_PASS_BEAUTY);
    ASSERT_NE(beauty, nullptr);
    // Emptied here so that the zero below speaks for the second frame alone, without the commits
    // of the first.
    Quorel::Testing::clearGraphJournal();
    RunFrame();
    // The same address stands for a pass that was kept and not built again.
    EXPECT_EQ(Output().GetRenderPass(Quorel::RENDER_PASS_BEAUTY), beauty) << "identical bindings";
    EXPECT_EQ(Commits(), 0) << "nothing changed";

    for (const SdfPath& id : {m_color, m_depth, m_primId}) {
        // Each buffer keeps its format and all three take the same new size, so the viewport is
        // the only difference from the last frame.
        Scene().SetRenderBufferDescriptor(id, HdRenderBufferDescriptor(GfVec3i(32, 24, 1), Buffer(id)->GetFormat(),
                                                                       false));
        Scene().MarkDirty(id, HdRenderBuffer::DirtyDescription);
    }
    RunFrame();
    // The journal was not cleared again, so this count spans two frames; the idle one added
    // nothing, and the resize added one.
    EXPECT_EQ(Commits(), 1) << "a new viewport";
    // The pass is looked up again because the rebuild may have destroyed the one that beauty
    // points to.
    EXPECT_EQ(Output().GetRenderPass(Quorel::RENDER_PASS_BEAUTY)->Width(), 32u);
    EXPECT_EQ(Output().RenderWidth(), 32u);
}

// AOV settings reach the node settings of their pass through the AOV
// settings file; an absent or empty one adds nothing.
TEST_F(HdQuorelAovBindings, AovSettingsReachTheirPassThroughTheSettingsFile)
{
    HdAovSettingsMap settings;
    settings[TfToken("quorel:aov:maxdepth")] = VtValue(7.5f);
    settings[TfToken("quorel:aov:unmapped")] = VtValue(1);
    m_runner->AddAovBinding(HdAovTokens->depth, AddBuffer("depth", HdFormatFloat32), VtValue(), settings);
    // This binding carries no settings. Its pass must end up with none, which shows that the depth
    // binding's settings do not spread to other passes.
    m_runner->AddAovBinding(HdAovTokens->color, AddBuffer("color", HdFormatFloat32Vec4));
    RunFrame();
    // Starts away from 7.5, so a lookup that writes nothing cannot pass the check below.
    float maximum = 0.0f;
    EXPECT_TRUE(Output().GetRenderPass(Quorel::RENDER_PASS_Z_DEPTH)->NodeSettings().GetNodeSetting("P_Z_DEPTH_MAX",
                                                                                                 maximum));
    EXPECT_EQ(maximum, 7.5f);
    EXPECT_TRUE(Output().GetRenderPass(Quorel::RENDER_PASS_BEAUTY)->NodeSettings().Empty());
}

} // namespace
