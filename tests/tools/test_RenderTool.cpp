// The render tool run as the README runs it, by its command line: it writes
// the three images, or says why it cannot.

#include "support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

using testing::HasSubstr;

// What one run of the tool left behind. A status of -1 means there is no exit code, because the
// pipe did not open or the command ended by a signal.
struct ToolRun {
    int status = -1;
    std::string output; // standard output and error
};

// Runs the tool through the shell and waits for its end. `arguments` reaches the shell as it is,
// so callers put their own quotes round paths; `2>&1` merges the error messages into the one
// stream read here.
ToolRun RenderTool(const std::string& arguments)
{
    ToolRun run;
    const std::string command = std::string("'") + HDQUOREL_RENDER_TOOL + "' " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    std::array<char, 4096> chunk;
    size_t read = 0;
    while ((read = fread(chunk.data(), 1, chunk.size(), pipe)) > 0)
        run.output.append(chunk.data(), read);
    // Closed only after the loop has read to the end of the output, so the tool is never cut off
    // while still printing. The result is a wait status that must be unpacked: an exit code of 2
    // is not the plain number 2.
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

// Decodes to three channels whatever the file holds. A file that does not open leaves `rgb` empty
// and the size 0 x 0, which the callers' expectations detect.
Image ReadPng(const std::string& path)
{
    Image image;
    int channels = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &image.width, &image.height, &channels, 3);
    if (pixels != nullptr) {
        image.rgb.assign(pixels, pixels + size_t(image.width) * image.height * 3);
        stbi_image_free(pixels);
    }
    return image;
}

// True when every channel byte equals `value`. An empty image is not uniform, so an EXPECT_FALSE
// on this alone would also pass for an image that was not read.
bool Uniform(const Image& image, uint8_t value)
{
    return !image.rgb.empty() &&
           std::all_of(image.rgb.begin(), image.rgb.end(), [value](uint8_t v) { return v == value; });
}

// The three images in `folder`, each printed by the tool and 64 x 48, show
// the scene before the environment: something near, of some prim.
void ExpectTheScene(const ToolRun& run, const std::string& folder)
{
    for (const char* name : {"beauty.png", "depth.png", "primId.png"}) {
        const std::string path = folder + "/" + name;
        // The tool prints each path on its own line once the images are written. The match is on
        // text, so `folder` must be spelled as it was given to `--out`, with no trailing slash.
        EXPECT_THAT(run.output, HasSubstr(path + "\n"));
        const Image image = ReadPng(path);
        EXPECT_EQ(image.width, 64) << name;
        EXPECT_EQ(image.height, 48) << name;
    }
    const Image beauty = ReadPng(folder + "/beauty.png");
    EXPECT_FALSE(Uniform(beauty, 0)) << "the lit scene";
    const Image depth = ReadPng(folder + "/depth.png");
    // WriteDepth paints equal finite depths all white, so an image of only 255 means that no texel
    // differs from the rest.
    EXPECT_FALSE(depth.rgb.empty() || Uniform(depth, 255)) << "something nearer than the far plane";
    const Image primId = ReadPng(folder + "/primId.png");
    EXPECT_FALSE(primId.rgb.empty() || Uniform(primId, 0)) << "some prim";
}

TEST(RenderTool, RendersTheBuiltInSceneUntilItConvergesAndWritesThreeImages)
{
    TemporaryFolder folder;
    // The `images` folder does not exist yet, so this also covers the tool creating it.
    const ToolRun run = RenderTool("--width 64 --height 48 --out '" + folder.Path() + "/images'");
    ASSERT_EQ(run.status, 0) << run.output;
    // The progress line is rewritten with a carriage return, yet the pipe keeps every version of
    // it. It is printed before the convergence check, so the last frame's figures are in the
    // output too.
    EXPECT_THAT(run.output, HasSubstr("100.0 %"));
    ExpectTheScene(run, folder.Path() + "/images");
}

// With 0 seconds the tool still renders one frame, then finds the time used up and returns 1
// before it creates or writes anything. The case relies on that one frame not being enough to
// converge.
TEST(RenderTool, ARenderPastItsTimeFailsWithAMessage)
{
    TemporaryFolder folder;
    const ToolRun run = RenderTool("--width 64 --height 48 --seconds 0 --out '" + folder.Path() + "'");
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.output, HasSubstr("did not converge within 0 s"));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() + "/beauty.png"));
}

// Errors in the command line end with status 2, the message and then the usage. `--out` stands
// last, so it fails for want of a value; `--size 3` has one and gets as far as the unknown name.
TEST(RenderTool, BadArgumentsShowTheUsage)
{
    struct Case {
        const char* arguments;
        const char* message;
    };
    const Case cases[] = {
        {"--size 3", "unknown option --size"},
        {"--width 0", "bad value for --width: '0'"},
        {"--seconds soon", "bad value for --seconds: 'soon'"},
        {"--out", "--out needs a value"},
        {"--camera /cam", "--camera needs --stage"},
    };
    for (const Case& c : cases) {
        const ToolRun run = RenderTool(c.arguments);
        EXPECT_EQ(run.status, 2) << c.arguments;
        EXPECT_THAT(run.output, HasSubstr(c.message));
        EXPECT_THAT(run.output, HasSubstr("usage: hdQuorelRender"));
    }
}

#ifdef HDQUOREL_TEST_STAGE
TEST(RenderTool, RendersAStageThroughUsdImaging)
{
    TemporaryFolder folder;
    const ToolRun run = RenderTool(std::string("--width 64 --height 48 --stage '") + HDQUOREL_TEST_STAGE + "' --out '" +
                               folder.Path() + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    ExpectTheScene(run, folder.Path());

    const ToolRun named = RenderTool(std::string("--width 64 --height 48 --stage '") + HDQUOREL_TEST_STAGE +
                                 "' --camera /World/camera --out '" + folder.Path() + "'");
    EXPECT_EQ(named.status, 0) << named.output;
    // No `--out` is needed, as the camera is looked up before any rendering or writing.
    const ToolRun missing = RenderTool(std::string("--stage '") + HDQUOREL_TEST_STAGE + "' --camera /World/floor");
    EXPECT_EQ(missing.status, 2);
    EXPECT_THAT(missing.output, HasSubstr("has no camera /World/floor"));
}
#else
// The refusal comes before the plug-in is created or the file opened, so scene.usda need not
// exist.
TEST(RenderTool, WithoutUsdImagingAStageIsRefused)
{
    const ToolRun run = RenderTool("--stage scene.usda");
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.output, HasSubstr("renders no stages"));
}
#endif

} // namespace
