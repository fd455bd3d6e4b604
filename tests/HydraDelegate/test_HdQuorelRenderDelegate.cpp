// The render delegate as a host sees it: its prim factories, the resource
// registry all delegates share, its answers about types, materials, pausing
// and statistics, and the render param its prims receive.

#include "HydraDelegate/HdQuorelRenderDelegate.h"

#include "support/SessionTest.h"

#include "pxr/imaging/hd/bprim.h"
#include "pxr/imaging/hd/renderIndex.h"
#include "pxr/imaging/hd/rprim.h"
#include "pxr/imaging/hd/sprim.h"
#include "pxr/imaging/hd/tokens.h"
#include "pxr/base/tf/errorMark.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// Builds delegates directly and checks their answers, mostly without a render index or a frame. A
// table of cases runs each prim factory and gives the result back to the matching Destroy call,
// and an error mark set beforehand catches the coding errors posted on the way. Pausing is judged
// by the journal of engine calls, which is emptied first so that only the calls under test remain.
// The resource registry outlives single delegates, so the order in which they are released matters
// in its test.
PXR_NAMESPACE_USING_DIRECTIVE

namespace {

// Every case starts the renderer stand-in afresh in manual mode: a delegate's
// output scene joins the renderer session.
class HdQuorelRenderDelegateTest : public SessionTest {
protected:
    // The coding errors posted since the mark, as their texts.
    static std::vector<std::string> ErrorTexts(TfErrorMark& mark)
    {
        // The texts are copied before the mark is cleared, because clearing erases the errors the
        // iterators point to. Errors left in place would be reported once the last mark goes away.
        std::vector<std::string> texts;
        for (auto error = mark.GetBegin(); error != mark.GetEnd(); ++error)
            texts.push_back(error->GetCommentary());
        mark.Clear();
        return texts;
    }
};

// Selects which factory a case calls. The fallback kinds take no path, and Rprims have no
// fallback.
enum class Kind { Rprim, Sprim, FallbackSprim, Bprim, FallbackBprim };

// One row of the factory table. A type can be refused in two ways: with creates false and no error
// text it is refused quietly, with a text it must post exactly that error.
struct FactoryCase {
    const char* name;
    Kind kind;
    TfToken type;
    bool creates;
    std::string error; // the coding error's text, or none
};

// GoogleTest finds this through the parameter's namespace and prints the case's name in its
// messages instead of the raw bytes of the struct.
void PrintTo(const FactoryCase& c, std::ostream* out)
{
    *out << c.name;
}

// Supplies the last part of the test's name, so each case can be filtered by it, for example with
// "/FallbackMaterial". GoogleTest accepts only letters, digits and underscores here, and each name
// must be unique.
std::string PrintCase(const testing::TestParamInfo<FactoryCase>& info)
{
    return info.param.name;
}

// Joins the session fixture with the table parameter, so each row runs as its own test with a
// fresh session.
class HdQuorelFactoryTable : public HdQuorelRenderDelegateTest,
                             public testing::WithParamInterface<FactoryCase> {};

} // namespace

TEST_P(HdQuorelFactoryTable, MakesTheKindOfTheTypeOrNothing)
{
    const FactoryCase& c = GetParam();
    HdQuorelRenderDelegate delegate;
    const SdfPath id("/World/prim");
    const bool fallback = c.kind == Kind::FallbackSprim || c.kind == Kind::FallbackBprim;
    bool made = false;
    SdfPath madeId;
    // Notes what the factory made, then gives it back to the delegate.
    auto take = [&](auto* prim, auto destroy) {
        // The Destroy call is made for null as well, so the refused cases also check that a
        // delegate takes back a null prim. The id has to be read before it, since the prim is gone
        // afterwards.
        made = prim != nullptr;
        if (made) madeId = prim->GetId();
        (delegate.*destroy)(prim);
    };
    // Set after the delegate is built, so only errors from creating and destroying the prim are
    // counted.
    TfErrorMark mark;
    switch (c.kind) {
    case Kind::Rprim: take(delegate.CreateRprim(c.type, id), &HdQuorelRenderDelegate::DestroyRprim); break;
    case Kind::Sprim: take(delegate.CreateSprim(c.type, id), &HdQuorelRenderDelegate::DestroySprim); break;
    case Kind::FallbackSprim:
        take(delegate.CreateFallbackSprim(c.type), &HdQuorelRenderDelegate::DestroySprim);
        break;
    case Kind::Bprim: take(delegate.CreateBprim(c.type, id), &HdQuorelRenderDelegate::DestroyBprim); break;
    case Kind::FallbackBprim:
        take(delegate.CreateFallbackBprim(c.type), &HdQuorelRenderDelegate::DestroyBprim);
        break;
    }
    EXPECT_EQ(made, c.creates);
    if (made) {
        // A fallback prim belongs to no scene path and carries the empty one; any other prim must
        // keep the path it was given.
        EXPECT_EQ(madeId, fallback ? SdfPath::EmptyPath() : id);
    }
    // The whole list is compared, so a second error fails the case even when the first has the
    // right text.
    const std::vector<std::string> errors = ErrorTexts(mark);
    if (c.error.empty())
        EXPECT_TRUE(errors.empty()) << errors.front();
    else
        EXPECT_EQ(errors, std::vector<std::string>{c.error});
}

// The quiet refusals are easy to break. DrawTarget, CoordSys and SimpleLight return null without
// an error when made with a path. As fallbacks, CoordSys stays quiet but simpleLight posts
// "Unknown Sprim Type simpleLight", so the two Sprim factories do not treat every type alike.
INSTANTIATE_TEST_SUITE_P(
    Factories, HdQuorelFactoryTable,
    testing::Values(
        FactoryCase{"Mesh", Kind::Rprim, HdPrimTypeTokens->mesh, true, ""},
        FactoryCase{"BasisCurves", Kind::Rprim, HdPrimTypeTokens->basisCurves, true, ""},
        FactoryCase{"Points", Kind::Rprim, HdPrimTypeTokens->points, true, ""},
        FactoryCase{"Volume", Kind::Rprim, HdPrimTypeTokens->volume, true, ""},
        FactoryCase{"UnknownRprim", Kind::Rprim, TfToken("cube"), false, "Unknown Rprim Type cube"},
        FactoryCase{"Camera", Kind::Sprim, HdPrimTypeTokens->camera, true, ""},
        FactoryCase{"ExtComputation", Kind::Sprim, HdPrimTypeTokens->extComputation, true, ""},
        FactoryCase{"Material", Kind::Sprim, HdPrimTypeTokens->material, true, ""},
        FactoryCase{"FallbackMaterial", Kind::FallbackSprim, HdPrimTypeTokens->material, true, ""},
        FactoryCase{"RectLight", Kind::Sprim, HdPrimTypeTokens->rectLight, true, ""},
        FactoryCase{"DiskLight", Kind::Sprim, HdPrimTypeTokens->diskLight, true, ""},
        FactoryCase{"CylinderLight", Kind::Sprim, HdPrimTypeTokens->cylinderLight, true, ""},
        FactoryCase{"SphereLight", Kind::Sprim, HdPrimTypeTokens->sphereLight, true, ""},
        FactoryCase{"DistantLight", Kind::Sprim, HdPrimTypeTokens->distantLight, true, ""},
        FactoryCase{"DomeLight", Kind::Sprim, HdPrimTypeTokens->domeLight, true, ""},
        FactoryCase{"DrawTarget", Kind::Sprim, HdPrimTypeTokens->drawTarget, false, ""},
        FactoryCase{"CoordSys", Kind::Sprim, HdPrimTypeTokens->coordSys, false, ""},
        FactoryCase{"SimpleLight", Kind::Sprim, HdPrimTypeTokens->simpleLight, false, ""},
        FactoryCase{"UnknownSprim", Kind::Sprim, TfToken("lens"), false, "Unknown Sprim Type lens"},
        FactoryCase{"FallbackCamera", Kind::FallbackSprim, HdPrimTypeTokens->camera, true, ""},
        FactoryCase{"FallbackExtComputation", Kind::FallbackSprim, HdPrimTypeTokens->extComputation, true, ""},
        FactoryCase{"FallbackCoordSys", Kind::FallbackSprim, HdPrimTypeTokens->coordSys, false, ""},
        FactoryCase{"FallbackDistantLight", Kind::FallbackSprim, HdPrimTypeTokens->distantLight, true, ""},
        FactoryCase{"FallbackSimpleLight", Kind::FallbackSprim, HdPrimTypeTokens->simpleLight, false,
                    "Unknown Sprim Type simpleLight"},
        FactoryCase{"RenderBuffer", Kind::Bprim, HdPrimTypeTokens->renderBuffer, true, ""},
        FactoryCase{"FallbackRenderBuffer", Kind::FallbackBprim, HdPrimTypeTokens->renderBuffer, true, ""},
        FactoryCase{"OpenVDBAsset", Kind::Bprim, TfToken("openvdbAsset"), true, ""},
        FactoryCase{"FieldAsset", Kind::Bprim, TfToken("bprimHoudiniFieldAsset"), true, ""},
        FactoryCase{"FallbackOpenVDBAsset", Kind::FallbackBprim, TfToken("openvdbAsset"), true, ""},
        FactoryCase{"UnknownBprim", Kind::Bprim, TfToken("texture"), false, "Unknown Bprim Type texture"},
        FactoryCase{"FallbackUnknownBprim", Kind::FallbackBprim, TfToken("texture"), false,
                    "Unknown Bprim Type texture"}),
    PrintCase);

// The vectors compare element by element, so moving a type fails the test even when the set stays
// the same. The parentheses around each expected list keep its commas from splitting the macro's
// arguments.
TEST_F(HdQuorelRenderDelegateTest, ListsItsSupportedTypesInOrder)
{
    HdQuorelRenderDelegate delegate;
    EXPECT_EQ(delegate.GetSupportedRprimTypes(),
              (TfTokenVector{HdPrimTypeTokens->mesh, HdPrimTypeTokens->basisCurves, HdPrimTypeTokens->points,
                             HdPrimTypeTokens->volume}));
    EXPECT_EQ(delegate.GetSupportedSprimTypes(),
              (TfTokenVector{HdPrimTypeTokens->camera, HdPrimTypeTokens->material, HdPrimTypeTokens->cylinderLight,
                             HdPrimTypeTokens->diskLight, HdPrimTypeTokens->distantLight, HdPrimTypeTokens->domeLight,
                             HdPrimTypeTokens->rectLight, HdPrimTypeTokens->sphereLight,
                             HdPrimTypeTokens->extComputation}));
    EXPECT_EQ(delegate.GetSupportedBprimTypes(),
              (TfTokenVector{HdPrimTypeTokens->renderBuffer, TfToken("openvdbAsset"),
                             TfToken("bprimHoudiniFieldAsset")}));
}

TEST_F(HdQuorelRenderDelegateTest, ARenderIndexOverItBuildsWithoutErrors)
{
    HdQuorelRenderDelegate delegate;
    TfErrorMark mark;
    // Building an index asks the delegate for a fallback of each supported Sprim type, so a type
    // that is listed but cannot be made would show up here. The index is declared after the
    // delegate and so goes first, even when an assertion ends the test early.
    std::unique_ptr<HdRenderIndex> index(HdRenderIndex::New(&delegate, HdDriverVector()));
    ASSERT_TRUE(index);
    EXPECT_TRUE(index->GetFallbackSprim(HdPrimTypeTokens->extComputation) != nullptr);
    // Released before the errors are read, so that errors from tearing down the prims are counted
    // too.
    index.reset();
    EXPECT_EQ(ErrorTexts(mark), std::vector<std::string>());
}

TEST_F(HdQuorelRenderDelegateTest, DelegatesShareOneResourceRegistryWhileAnyLives)
{
    auto first = std::make_unique<HdQuorelRenderDelegate>();
    // This copy keeps the registry alive to the end of the test, which the checks below have to
    // allow for.
    const HdResourceRegistrySharedPtr shared = first->GetResourceRegistry();
    ASSERT_TRUE(shared);
    auto second = std::make_unique<HdQuorelRenderDelegate>();
    EXPECT_EQ(second->GetResourceRegistry(), shared);

    // The delegate that was built first goes first, so the registry must not depend on the one
    // that came with it.
    first.reset();
    EXPECT_EQ(second->GetResourceRegistry(), shared);

    // A weak pointer counts the owners without adding one. Anything above 1 would mean that
    // something besides the local copy still holds the registry.
    const std::weak_ptr<HdResourceRegistry> released = shared;
    second.reset();
    // Only this test's copy keeps it now: the last delegate let go.
    EXPECT_EQ(released.use_count(), 1);

    HdQuorelRenderDelegate third;
    ASSERT_TRUE(third.GetResourceRegistry());
    // The old registry is still alive through the local copy, so its address cannot be reused and
    // the inequality proves that a new one was made. It also shows that a registry no delegate
    // holds is not picked up again.
    EXPECT_NE(third.GetResourceRegistry(), shared);
}

TEST_F(HdQuorelRenderDelegateTest, AnswersTheHostsQuestions)
{
    HdRenderSettingsMap settings;
    settings[TfToken("houdini:viewport")] = VtValue(true);
    HdQuorelRenderDelegate delegate(settings);

    EXPECT_EQ(delegate.GetMaterialBindingPurpose(), HdTokens->full);
    // The order counts as well: the renderer's own context comes before "mtlx".
    EXPECT_EQ(delegate.GetMaterialRenderContexts(), (TfTokenVector{TfToken("Quorel"), TfToken("mtlx")}));
    EXPECT_TRUE(delegate.GetShaderSourceTypes().empty());
    EXPECT_TRUE(delegate.GetRenderSettingDescriptors().empty());
    // Without descriptors the map holds just what the host set.
    EXPECT_EQ(delegate.GetRenderSettingsMap().size(), 1u);
    // The default passed in is false, so true can only come from the settings given to the
    // constructor.
    EXPECT_EQ(delegate.GetRenderSetting<bool>(TfToken("houdini:viewport"), false), true);
    EXPECT_TRUE(delegate.IsPauseSupported());
}

TEST_F(HdQuorelRenderDelegateTest, StatisticsBeforeAnySampleReportZeroOfEachType)
{
    HdQuorelRenderDelegate delegate;
    const VtDictionary stats = delegate.GetRenderStats();

    // A missing key gives an empty value, which fails the type check that follows instead of
    // dereferencing the end of the dictionary.
    const auto entry = [&stats](const std::string& key) {
        const auto found = stats.find(key);
        return found == stats.end() ? VtValue() : found->second;
    };
    const VtValue samples = entry(HdPerfTokens->numCompletedSamples.GetString());
    // The exact type matters, as IsHolding does not convert: a double zero would fail the float
    // check on the percentage. Asserting it first is also what permits UncheckedGet, which does no
    // check of its own.
    ASSERT_TRUE(samples.IsHolding<int>()) << samples.GetTypeName();
    EXPECT_EQ(samples.UncheckedGet<int>(), 0);
    const VtValue percent = entry("percentDone");
    ASSERT_TRUE(percent.IsHolding<float>()) << percent.GetTypeName();
    EXPECT_EQ(percent.UncheckedGet<float>(), 0.0f);
    const VtValue seconds = entry("totalClockTime");
    ASSERT_TRUE(seconds.IsHolding<double>()) << seconds.GetTypeName();
    EXPECT_EQ(seconds.UncheckedGet<double>(), 0.0);
}

TEST_F(HdQuorelRenderDelegateTest, PauseAndResumeReachTheRendererOnceEach)
{
    HdQuorelRenderDelegate delegate;
    // Drops what building the delegate has journalled, so the comparison below sees only pausing
    // and resuming.
    TakeJournal();
    EXPECT_TRUE(delegate.Pause());
    // A repeated call still reports success but must not reach the engine: four calls leave two
    // journal entries.
    EXPECT_TRUE(delegate.Pause());
    EXPECT_TRUE(delegate.Resume());
    EXPECT_TRUE(delegate.Resume());
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"ApiRenderEngine::pauseRendering()",
                                                       "ApiRenderEngine::continueRendering()"}));
}

TEST_F(HdQuorelRenderDelegateTest, PauseWithoutARendererStillSucceeds)
{
    // A renderer that cannot start leaves the scene out of the session.
    Quorel::Testing::setStartBehaviour(Quorel::Testing::StartBehaviour::Fail, "no device");
    // The start behaviour must be set before this point, because the delegate joins the session
    // while it is being built. Whatever the failed start prints is captured and dropped.
    testing::internal::CaptureStdout();
    HdQuorelRenderDelegate delegate;
    testing::internal::GetCapturedStdout();
    TakeJournal();
    // Both calls report success with no engine behind them, and the empty journal below confirms
    // that none was called.
    EXPECT_TRUE(delegate.Pause());
    EXPECT_TRUE(delegate.Resume());
    EXPECT_EQ(TakeJournal(), std::vector<std::string>());
}

TEST_F(HdQuorelRenderDelegateTest, TheRenderParamCountsChangesAndCarriesTheOutputScene)
{
    HdQuorelRenderDelegate delegate;
    // The delegate returns Hydra's base type, so the cast also checks that the param is really of
    // the derived class the prims rely on.
    auto* param = dynamic_cast<HdQuorelRenderParam*>(delegate.GetRenderParam());
    ASSERT_TRUE(param != nullptr);
    ASSERT_TRUE(param->GetSceneChangeCounter() != nullptr);
    ASSERT_TRUE(param->GetOutputScene() != nullptr);
    EXPECT_EQ(param->GetSceneChangeCounter()->load(), 0);
    // One call does two things: it raises the counter and returns the output scene. Two calls
    // therefore take the counter from 0 to 2, and both must return the same scene the param hands
    // out.
    EXPECT_EQ(param->CountSceneChange(), param->GetOutputScene());
    EXPECT_EQ(param->CountSceneChange(), param->GetOutputScene());
    EXPECT_EQ(param->GetSceneChangeCounter()->load(), 2);
}
