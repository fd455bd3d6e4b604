// The main job: renders a scene through the hdQuorel plug-in as a host does,
// finding the plug-in through USD's renderer registry (nothing of it is
// linked), and writes the colour, depth and prim-id buffers as PNG files.
//
// The built-in scene is the test host's: a camera, a ground plane, three
// boxes and a distant light. Against an OpenUSD with usdImaging a stage can
// be rendered instead. Prim kinds the plug-in does not translate yet are not
// drawn; the command and its files stay the same when they are.

#include "RenderImages.h"
#include "RenderOptions.h"
#if HDQUOREL_RENDER_STAGES
#include "StageScene.h"
#endif

#include "support/HydraTestHost/TestBuiltInScene.h"
#include "support/HydraTestHost/TestFrameRunner.h"

#include "pxr/imaging/hd/pluginRenderDelegateUniqueHandle.h"
#include "pxr/imaging/hd/renderBuffer.h"
#include "pxr/imaging/hd/rendererPluginRegistry.h"
#include "pxr/imaging/hd/tokens.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

PXR_NAMESPACE_USING_DIRECTIVE

namespace {

const TfToken kPlugin("HdQuorelRendererPlugin");

// One image to render: the AOV, its texel format and the render buffer it goes to. The same entry
// serves to create the buffer, bind it and later read it back.
struct Output {
    TfToken aov;
    HdFormat format;
    SdfPath buffer;
};

// The delegate's progress, on one line that each call rewrites.
void PrintProgress(const HdRenderDelegate& delegate)
{
    const VtDictionary stats = delegate.GetRenderStats();
    // A statistic that is missing comes back as an empty value, which holds no type. The checks
    // below then print 0 for it, as they do for a statistic of another type than expected.
    const auto value = [&stats](const std::string& key) {
        const auto found = stats.find(key);
        return found == stats.end() ? VtValue() : found->second;
    };
    const VtValue percent = value("percentDone");
    const VtValue samples = value(HdPerfTokens->numCompletedSamples.GetString());
    const VtValue seconds = value("totalClockTime");
    // The carriage return goes back to the start of the line, and the trailing spaces cover what a
    // longer line left there. Without a newline the text could stay in the buffer, hence the
    // flush.
    std::printf("\rrendering: %5.1f %%, %d samples, %.1f s   ",
                percent.IsHolding<float>() ? double(percent.UncheckedGet<float>()) : 0.0,
                samples.IsHolding<int>() ? samples.UncheckedGet<int>() : 0,
                seconds.IsHolding<double>() ? seconds.UncheckedGet<double>() : 0.0);
    std::fflush(stdout);
}

// The buffer's texels, or empty.
std::vector<uint8_t> Texels(TestFrameRunner& runner, const SdfPath& id, int width, int height, HdFormat format)
{
    std::vector<uint8_t> texels = runner.ReadBuffer(id);
    // The exact size is what lets main read the bytes as floats or ints without running past the
    // end. For 64 x 48 texels of four floats it is 49152 bytes.
    return texels.size() == size_t(width) * height * HdDataSizeOfFormat(format) ? texels : std::vector<uint8_t>();
}

} // namespace

// Returns 0 for success or help, 1 when the render runs out of time, and 2 for every other failure
// it reports.
int main(int argc, char** argv)
{
    RenderOptions options;
    std::string error;
    if (!options.Parse(argc, argv, error)) {
        std::fprintf(stderr, "hdQuorelRender: %s\n%s", error.c_str(), RenderOptions::Usage());
        return 2;
    }
    if (options.help) {
        std::fputs(RenderOptions::Usage(), stdout);
        return 0;
    }
#if !HDQUOREL_RENDER_STAGES
    if (!options.stage.empty()) {
        std::fprintf(stderr, "hdQuorelRender: this build renders no stages: its USD has no usdImaging\n");
        return 2;
    }
#endif

    // Held outside the block below, so that the runner and all it built on the delegate are
    // destroyed while the delegate still exists.
    HdPluginRenderDelegateUniqueHandle delegate = HdRendererPluginRegistry::GetInstance().CreateRenderDelegate(kPlugin);
    if (!delegate) {
        std::fprintf(stderr,
                     "hdQuorelRender: no renderer plug-in %s; PXR_PLUGINPATH_NAME should list the folder of its "
                     "plugInfo.json\n",
                     kPlugin.GetText());
        return 2;
    }

    {
        TestFrameRunner runner(delegate.Get());
        SdfPath camera = TestBuiltInScene::Camera();
#if HDQUOREL_RENDER_STAGES
        // Declared after the runner: its prims leave the render index first.
        StageScene stage;
        // The `else` before the `#endif` belongs to this test. In a build without stages it is
        // left out and the built-in scene is added unconditionally, a request for a stage having
        // been turned down above.
        if (!options.stage.empty()) {
            if (!stage.Load(runner.GetRenderIndex(), options.stage, options.camera, error)) {
                std::fprintf(stderr, "hdQuorelRender: %s\n", error.c_str());
                return 2;
            }
            camera = stage.Camera();
        } else
#endif
            TestBuiltInScene::Add(runner.GetSceneDelegate());

        // The order matters: the buffers are read back below by index, 0 for colour, 1 for depth
        // and 2 for prim ids.
        const Output outputs[] = {
            {HdAovTokens->color, HdFormatFloat32Vec4, SdfPath("/render/color")},
            {HdAovTokens->depth, HdFormatFloat32, SdfPath("/render/depth")},
            {HdAovTokens->primId, HdFormatInt32, SdfPath("/render/primId")},
        };
        for (const Output& output : outputs) {
            // The buffer is one layer deep and not multisampled. It is added to the scene before
            // the binding that refers to it by path.
            runner.GetSceneDelegate().AddRenderBuffer(
                output.buffer,
                HdRenderBufferDescriptor(GfVec3i(options.width, options.height, 1), output.format, false));
            runner.AddAovBinding(output.aov, output.buffer);
        }
        runner.SetCamera(camera);
        runner.SetViewport(GfVec4d(0, 0, options.width, options.height));

        const auto start = std::chrono::steady_clock::now();
        // Each turn renders, reports, and tests convergence before the time. So at least one frame
        // is rendered even with a limit of 0, and a render that converges in its last frame
        // succeeds however late it is. The limit is only looked at between frames, so a slow frame
        // can overrun it.
        for (;;) {
            runner.RunFrame();
            PrintProgress(*delegate);
            if (runner.IsConverged())
                break;
            const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
            if (elapsed.count() > options.seconds) {
                // The newline first leaves the progress line, which has none of its own.
                std::printf("\nhdQuorelRender: the render did not converge within %g s\n", options.seconds);
                return 1;
            }
            // A short rest between polls, so that waiting for the renderer does not keep this
            // thread busy all the time.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        std::printf("\n");

        std::error_code failed;
        // With an error code the call does not throw. A folder that could not be made shows up
        // below, when the first image fails to be written.
        std::filesystem::create_directories(options.out, failed);
        const std::filesystem::path folder(options.out);
        const std::vector<uint8_t> color =
            Texels(runner, outputs[0].buffer, options.width, options.height, outputs[0].format);
        const std::vector<uint8_t> depth =
            Texels(runner, outputs[1].buffer, options.width, options.height, outputs[1].format);
        const std::vector<uint8_t> ids =
            Texels(runner, outputs[2].buffer, options.width, options.height, outputs[2].format);
        // Texels returns nothing for a buffer whose size does not match, so this also stops a
        // buffer of another format from being read wrongly.
        if (color.empty() || depth.empty() || ids.empty()) {
            std::fprintf(stderr, "hdQuorelRender: the render buffers hold no image\n");
            return 2;
        }
        const std::string beautyPath = (folder / "beauty.png").string();
        const std::string depthPath = (folder / "depth.png").string();
        const std::string idPath = (folder / "primId.png").string();
        // The chain stops at the first image that fails, and those already written stay in the
        // folder.
        const bool written =
            WriteBeauty(beautyPath, options.width, options.height, reinterpret_cast<const float*>(color.data())) &&
            WriteDepth(depthPath, options.width, options.height, reinterpret_cast<const float*>(depth.data())) &&
            WritePrimIds(idPath, options.width, options.height, reinterpret_cast<const int32_t*>(ids.data()));
        if (!written) {
            std::fprintf(stderr, "hdQuorelRender: cannot write the images into %s\n", options.out.c_str());
            return 2;
        }
        // Printed only once all three images exist, one path to a line on standard output, where a
        // caller can pick them up.
        for (const std::string& path : {beautyPath, depthPath, idPath})
            std::printf("%s\n", path.c_str());
    }
    return 0;
}
