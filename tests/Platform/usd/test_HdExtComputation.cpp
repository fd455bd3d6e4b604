// Conformance of CPU ext computations: chained computations run in
// dependency order and yield the primvars bound to their outputs. A
// computation missing from the render index is left untested: USD does not
// survive it.

#include "support/HydraTestHost/TestFrameRunner.h"
#include "support/HydraTestHost/TestRenderDelegate.h"

#include "pxr/imaging/hd/extComputationUtils.h"
#include "pxr/imaging/hd/tokens.h"

#include <gtest/gtest.h>

// Builds a chain of two CPU computations in a test scene and reads the final value through
// HdExtComputationUtils. The fixture registers the prims and runs one frame, after which the
// computations can be found in the render index. The tests then ask for the primvar bound to the
// end of the chain, which makes the callbacks run. The fail flag links a test to the second
// callback.
PXR_NAMESPACE_USING_DIRECTIVE

namespace {

// One float per element.
const HdTupleType floats{HdTypeFloat, 1};

// /scale doubles the scene input "base"; /offset adds one to /scale's output.
class HdExtComputationTest : public ::testing::Test {
protected:
    HdExtComputationTest() : runner(&renderDelegate), scene(runner.GetSceneDelegate())
    {
        scene.AddPoints(prim, VtVec3fArray{GfVec3f(0.0f)});
        scene.AddExtComputation(scale, {TfToken("base")}, {}, {{TfToken("scaled"), floats}},
                                [](HdExtComputationContext* ctx) {
                                    const float base = ctx->GetInputValue(TfToken("base")).Get<float>();
                                    ctx->SetOutputValue(TfToken("scaled"), VtValue(base * 2.0f));
                                });
        scene.SetValue(scale, TfToken("base"), VtValue(3.0f));
        // The callback captures the fixture and reads fail when it runs, so a test can still
        // change the flag after construction.
        scene.AddExtComputation(offset, {}, {{TfToken("in"), scale, TfToken("scaled")}},
                                {{TfToken("result"), floats}}, [this](HdExtComputationContext* ctx) {
                                    if (fail) {
                                        ctx->RaiseComputationError();
                                        // Leaves without setting "result", so the computation has
                                        // no output to offer.
                                        return;
                                    }
                                    const float in = ctx->GetInputValue(TfToken("in")).Get<float>();
                                    ctx->SetOutputValue(TfToken("result"), VtValue(in + 1.0f));
                                });
        primvar = HdExtComputationPrimvarDescriptor(TfToken("computed"), HdInterpolationConstant,
                                                    HdPrimvarRoleTokens->none, offset, TfToken("result"), floats);
        scene.AddComputedPrimvar(prim, primvar);
        // The computations are sprims: a frame syncs their descriptions.
        runner.RunFrame();
    }

    // The order of these members matters. They are initialised from top to bottom: runner takes
    // the address of renderDelegate, and scene refers to an object obtained from runner.
    TestRenderDelegate renderDelegate;
    TestFrameRunner runner;
    TestSceneDelegate& scene;
    const SdfPath prim{"/points"};
    const SdfPath scale{"/scale"};
    const SdfPath offset{"/offset"};
    HdExtComputationPrimvarDescriptor primvar;
    bool fail = false;
};

} // namespace

TEST_F(HdExtComputationTest, ChainedComputationsYieldTheBoundPrimvar)
{
    const HdExtComputationPrimvarDescriptorVector primvars =
        scene.GetExtComputationPrimvarDescriptors(prim, HdInterpolationConstant);
    ASSERT_EQ(primvars.size(), 1u);
    const HdExtComputationUtils::ValueStore values = HdExtComputationUtils::GetComputedPrimvarValues(primvars, &scene);
    ASSERT_EQ(values.count(TfToken("computed")), 1u);
    // The input 3 is doubled to 6 by the first computation and raised to 7 by the second; the
    // reverse order would give 8.
    EXPECT_EQ(values.at(TfToken("computed")), VtValue(7.0f));
}

TEST_F(HdExtComputationTest, AFailedComputationYieldsAnEmptyValue)
{
    fail = true;
    const HdExtComputationUtils::ValueStore values = HdExtComputationUtils::GetComputedPrimvarValues({primvar}, &scene);
    // The name is still present after a failure, with an empty value. Callers have to test the
    // value itself, not just whether the key exists.
    ASSERT_EQ(values.count(TfToken("computed")), 1u);
    EXPECT_TRUE(values.at(TfToken("computed")).IsEmpty());
}
