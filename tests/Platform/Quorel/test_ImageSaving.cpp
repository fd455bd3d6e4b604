/*
 * Saves delivered render passes through the engine and reads the files back with OpenEXR and
 * stb_image, to compare them with the pixels in memory. The fixture delivers three small images
 * and gives the test an empty folder, whose listing shows what a save left behind. Covered are
 * flat, layered and deep EXR, PNG at both depths, failed saves and saves that finish on another
 * thread. Asynchronous saves must be waited for before the folder is listed. Two plain tests at
 * the end check colour space objects and render pass names.
 */
#include "Quorel/ApiInfo.h"
#include "Quorel/ApiOutputColorSpaceInfo.h"
#include "Quorel/ApiRenderEngine.h"
#include "Quorel/TestingEngine.h"
#include "Platform/Quorel/SdkErrors.h"

#include <OpenEXR/ImfChannelList.h>
#include <OpenEXR/ImfDeepFrameBuffer.h>
#include <OpenEXR/ImfDeepScanLineInputFile.h>
#include <OpenEXR/ImfFrameBuffer.h>
#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfInputFile.h>
#include <OpenEXR/ImfPartType.h>
#include <OpenEXR/ImfStringAttribute.h>
#include <OpenEXR/ImfTestFile.h>
#include <stb/stb_image.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace Quorel;

namespace {

/// Manual engine with a beauty (8-bit), a float colour and a depth image
/// delivered, and an empty folder of its own.
class ImageSaving : public ::testing::Test
{
protected:
    // The engine is reset before its mode is set and images are delivered, so nothing from an
    // earlier test is carried over. All three images are 5 by 3, which makes 15 pixels.
    void SetUp() override
    {
        Testing::resetEngine();
        Testing::setEngineMode(Testing::EngineMode::Manual);
        beauty = Testing::makeImage(IMAGE_TYPE_RGBA8, 5, 3, RENDER_PASS_BEAUTY);
        diffuse = Testing::makeImage(IMAGE_TYPE_RGBA32F, 5, 3, RENDER_PASS_DIFFUSE);
        depth = Testing::makeImage(IMAGE_TYPE_R32F, 5, 3, RENDER_PASS_Z_DEPTH);
        Testing::deliverImages({beauty.record(), diffuse.record(), depth.record()});
        // mkdtemp replaces the six X characters in place, so the string must be writable and
        // afterwards holds the real folder name.
        std::string pattern = ::testing::TempDir() + "quorel_save_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern + "/";
    }
    // Only the top level is cleared, and rmdir succeeds on an empty folder alone. A test that puts
    // files in a subfolder must remove them itself.
    void TearDown() override
    {
        Testing::resetEngine();
        for (const std::string& f : files()) std::remove((folder + f).c_str());
        rmdir(folder.c_str());
    }

    // Lists subfolders as well as files, so a folder created by mistake shows up too. The names
    // are sorted because readdir promises no order. A folder that cannot be opened gives an empty
    // list.
    std::vector<std::string> files() const
    {
        std::vector<std::string> names;
        if (DIR* d = opendir(folder.c_str())) {
            while (dirent* e = readdir(d))
                if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, "..")) names.push_back(e->d_name);
            closedir(d);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    /// Channel `name` of an EXR file as floats.
    static std::vector<float> readExrChannel(const std::string& path, const std::string& name)
    {
        // OpenEXR converts to the slice's type while reading, so half channels arrive as floats. A
        // channel that the file lacks is filled with zeros instead of raising an error.
        Imf::InputFile file(path.c_str());
        const Imath::Box2i dw = file.header().dataWindow();
        // The data window's bounds are inclusive: 0 to 4 is a width of 5.
        const int w = dw.max.x - dw.min.x + 1, h = dw.max.y - dw.min.y + 1;
        std::vector<float> values(size_t(w) * h);
        Imf::FrameBuffer frame;
        // The slice's base address stands for pixel (0, 0), so this reader expects a data window
        // that starts there. For a width of 5 the strides are 4 bytes per pixel and 20 per row.
        frame.insert(name, Imf::Slice(Imf::FLOAT, (char*)values.data(), sizeof(float), sizeof(float) * w));
        file.setFrameBuffer(frame);
        file.readPixels(dw.min.y, dw.max.y);
        return values;
    }

    // Reads one float from an image of 32-bit float channels without row padding; it does not suit
    // the 8-bit beauty image. Pixel 2, channel 1 of 4 lies at byte (2 * 4 + 1) * 4 = 36. The bytes
    // are copied out because a byte buffer may not be read through a float pointer.
    static float channelOf(const Testing::OwnedImage& image, size_t pixel, size_t c, size_t channels)
    {
        float v;
        std::memcpy(&v, image.pixels.data() + (pixel * channels + c) * 4, 4);
        return v;
    }

    // Kept for the whole test, as the delivered pixels are what the saved files are compared with.
    Testing::OwnedImage beauty, diffuse, depth;
    std::string folder;
};

// In the order of the channels in memory, so the index serves both as file channel name and as
// offset for channelOf.
const char* const kRgba[] = {"R", "G", "B", "A"};

} // namespace

TEST_F(ImageSaving, FloatExrKeepsThePixelsExactly)
{
    ApiOutputColorSpaceInfo* linear = ApiOutputColorSpaceInfo::createKnownColorSpace(NAMED_COLOR_SPACE_LINEAR_SRGB, false);
    const RenderPassExport passes[] = {{RENDER_PASS_DIFFUSE, "diffuse.exr"}, {RENDER_PASS_Z_DEPTH, "depth.exr"}};
    ASSERT_TRUE(ApiRenderEngine::saveRenderPasses(folder.c_str(), passes, 2, IMAGE_SAVE_FORMAT_EXR_32, linear,
                                                  PREMULTIPLIED_ALPHA_TYPE_NONE, EXR_COMPRESSION_ZIP, 45.0f, nullptr,
                                                  0, false));
    // The caller owns the colour space object. The save is synchronous here, as its last argument
    // is false, so the object is no longer needed once the call returns.
    linear->destroy();
    EXPECT_EQ(files(), (std::vector<std::string>{"depth.exr", "diffuse.exr"}));
    for (size_t c = 0; c < 4; ++c) {
        const std::vector<float> got = readExrChannel(folder + "diffuse.exr", kRgba[c]);
        for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], channelOf(diffuse, i, c, 4)) << kRgba[c] << i;
    }
    // A pass with a single channel is written under the name Y, not R.
    const std::vector<float> z = readExrChannel(folder + "depth.exr", "Y");
    for (size_t i = 0; i < z.size(); ++i) ASSERT_EQ(z[i], channelOf(depth, i, 0, 1)) << i;
}

TEST_F(ImageSaving, HalfExrHoldsHalfChannelsWithTheSameValues)
{
    // The test pattern's values are multiples of 1/256, which a half holds exactly.
    const RenderPassExport pass = {RENDER_PASS_DIFFUSE, "half.exr"};
    // The key becomes the name of a string attribute in the EXR header, colon included, and the
    // value keeps its leading zero because it stays text.
    const ApiImageMetadata meta = {"studio:shot", "042"};
    ASSERT_TRUE(ApiRenderEngine::saveRenderPasses(folder.c_str(), &pass, 1, IMAGE_SAVE_FORMAT_EXR_16, nullptr,
                                                  PREMULTIPLIED_ALPHA_TYPE_NONE, EXR_COMPRESSION_PIZ, 45.0f, &meta, 1,
                                                  false));
    Imf::InputFile file((folder + "half.exr").c_str());
    // readExrChannel returns floats whatever the file stores, so the stored type has to be checked
    // in the header.
    EXPECT_EQ(file.header().channels().findChannel("R")->type, Imf::HALF);
    EXPECT_EQ(file.header().compression(), Imf::PIZ_COMPRESSION);
    const auto* shot = file.header().findTypedAttribute<Imf::StringAttribute>("studio:shot");
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->value(), "042");
    const std::vector<float> g = readExrChannel(folder + "half.exr", "G");
    for (size_t i = 0; i < g.size(); ++i) ASSERT_EQ(g[i], channelOf(diffuse, i, 1, 4)) << i;
}

TEST_F(ImageSaving, Png8KeepsDeliveredBytes)
{
    const RenderPassExport pass = {RENDER_PASS_BEAUTY, "beauty.png"};
    ASSERT_TRUE(ApiRenderEngine::saveRenderPasses(folder.c_str(), &pass, 1, IMAGE_SAVE_FORMAT_PNG_8, nullptr,
                                                  PREMULTIPLIED_ALPHA_TYPE_NONE, EXR_COMPRESSION_ZIP, 45.0f, nullptr,
                                                  0, false));
    int w = 0, h = 0, n = 0;
    // Asking for 4 channels makes the loader add an alpha if there is none, while n still reports
    // what the file holds. The check of n is what shows that alpha was saved.
    unsigned char* png = stbi_load((folder + "beauty.png").c_str(), &w, &h, &n, 4);
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 3);
    EXPECT_EQ(n, 4);
    // No colour space is passed, and all 60 bytes must come back unchanged.
    EXPECT_EQ(std::vector<uint8_t>(png, png + 5 * 3 * 4), beauty.pixels);
    stbi_image_free(png);
}

TEST_F(ImageSaving, Png16HoldsSixteenBitsOfTheFloatPixels)
{
    const RenderPassExport pass = {RENDER_PASS_DIFFUSE, "diffuse.png"};
    ApiOutputColorSpaceInfo* linear = ApiOutputColorSpaceInfo::createKnownColorSpace(NAMED_COLOR_SPACE_LINEAR_SRGB, false);
    ASSERT_TRUE(ApiRenderEngine::saveRenderPasses(folder.c_str(), &pass, 1, IMAGE_SAVE_FORMAT_PNG_16, linear,
                                                  PREMULTIPLIED_ALPHA_TYPE_NONE, EXR_COMPRESSION_ZIP, 45.0f, nullptr,
                                                  0, false));
    linear->destroy();
    int w = 0, h = 0, n = 0;
    const std::string path = folder + "diffuse.png";
    // stbi_load_16 also accepts an 8-bit file and widens it, so the depth is checked on its own
    // first.
    EXPECT_TRUE(stbi_is_16_bit(path.c_str()));
    stbi_us* png = stbi_load_16(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(png, nullptr);
    ASSERT_EQ(w * h, 15);
    // Value i belongs to pixel i / 4 and channel i % 4: 6 is pixel 1, blue. A channel of 0.5 gives
    // 32767.5, which lround takes to 32768, so the writer has to round and not truncate.
    for (int i = 0; i < w * h * 4; ++i)
        ASSERT_EQ(png[i], std::lround(channelOf(diffuse, size_t(i / 4), size_t(i % 4), 4) * 65535.0f)) << i;
    stbi_image_free(png);
}

TEST_F(ImageSaving, SrgbPngEncodesRenderedFloats)
{
    Testing::OwnedImage grey = Testing::makeImage(IMAGE_TYPE_RGBA32F, 1, 1, RENDER_PASS_EMIT);
    // One pixel covers a middle value, zero, a value above the displayable range and full alpha.
    // It must be copied in before the image is delivered.
    const float pixel[4] = {0.5f, 0.0f, 2.0f, 1.0f};
    std::memcpy(grey.pixels.data(), pixel, sizeof pixel);
    Testing::deliverImages({grey.record()});
    const RenderPassExport pass = {RENDER_PASS_EMIT, "emit.png"};
    ApiOutputColorSpaceInfo* srgb = ApiOutputColorSpaceInfo::createKnownColorSpace(NAMED_COLOR_SPACE_SRGB, false);
    ASSERT_TRUE(ApiRenderEngine::saveRenderPasses(folder.c_str(), &pass, 1, IMAGE_SAVE_FORMAT_PNG_8, srgb,
                                                  PREMULTIPLIED_ALPHA_TYPE_NONE, EXR_COMPRESSION_ZIP, 45.0f, nullptr,
                                                  0, false));
    srgb->destroy();
    int w, h, n;
    unsigned char* png = stbi_load((folder + "emit.png").c_str(), &w, &h, &n, 4);
    ASSERT_NE(png, nullptr);
    // 1.055 * 0.5^(1 / 2.4) - 0.055 is about 0.7354, and times 255 about 187.5, which rounds up to
    // 188.
    EXPECT_EQ(png[0], 188); // sRGB of linear 0.5
    EXPECT_EQ(png[1], 0);
    EXPECT_EQ(png[2], 255); // tonemapped
    EXPECT_EQ(png[3], 255);
    stbi_image_free(png);
}

TEST_F(ImageSaving, LayeredExrHoldsOneLayerPerPass)
{
    const std::string file = folder + "layers.exr";
    const RenderPassExport passes[] = {{RENDER_PASS_BEAUTY, "Beauty"}, {RENDER_PASS_Z_DEPTH, "ZDepth"}};
    ASSERT_TRUE(ApiRenderEngine::saveRenderPassesMultiExr(file.c_str(), passes, 2, false, nullptr,
                                                          PREMULTIPLIED_ALPHA_TYPE_NONE, EXR_COMPRESSION_ZIP, 45.0f,
                                                          nullptr, 0, false));
    Imf::InputFile in(file.c_str());
    std::vector<std::string> channels;
    for (auto it = in.header().channels().begin(); it != in.header().channels().end(); ++it)
        channels.push_back(it.name());
    // An EXR channel list is sorted by name, hence A, B, G, R. The prefix is the name given in the
    // export entry, and the one-channel pass again uses Y.
    EXPECT_EQ(channels, (std::vector<std::string>{"Beauty.A", "Beauty.B", "Beauty.G", "Beauty.R", "ZDepth.Y"}));
    const std::vector<float> red = readExrChannel(file, "Beauty.R");
    // Byte 51 is expected as 51 / 255 = 0.2f with no tolerance. A half cannot hold that value, so
    // the layer needs full floats.
    for (size_t i = 0; i < red.size(); ++i) ASSERT_EQ(red[i], beauty.pixels[i * 4] / 255.0f) << i;
    const std::vector<float> z = readExrChannel(file, "ZDepth.Y");
    for (size_t i = 0; i < z.size(); ++i) ASSERT_EQ(z[i], channelOf(depth, i, 0, 1)) << i;
}

TEST_F(ImageSaving, DeepExrOpensAsDeepWithDepth)
{
    const std::string file = folder + "deep.exr";
    const RenderPassExport passes[] = {{RENDER_PASS_DIFFUSE, "diffuse"}, {RENDER_PASS_Z_DEPTH, "depth"}};
    ASSERT_TRUE(ApiRenderEngine::canSaveDeepImage());
    ASSERT_TRUE(ApiRenderEngine::saveRenderPassesDeepExr(file.c_str(), passes, 2, NAMED_COLOR_SPACE_LINEAR_SRGB,
                                                         EXR_COMPRESSION_PIZ, nullptr, 0, false));
    // The first two flags start as the opposite of what is expected, so the checks can pass only
    // if the call has set them.
    bool tiled = true, deep = false, multiPart = true;
    ASSERT_TRUE(Imf::isOpenExrFile(file.c_str(), tiled, deep, multiPart));
    EXPECT_TRUE(deep);
    EXPECT_FALSE(tiled);

    Imf::DeepScanLineInputFile in(file.c_str());
    EXPECT_EQ(in.header().type(), Imf::DEEPSCANLINE);
    const Imath::Box2i dw = in.header().dataWindow();
    const int w = dw.max.x - dw.min.x + 1, h = dw.max.y - dw.min.y + 1;
    std::vector<unsigned int> counts(size_t(w) * h);
    std::vector<float> z(counts.size()), red(counts.size());
    // A deep frame buffer takes one pointer per pixel, to that pixel's run of samples. Here each
    // points at a single float, which is enough for one sample per pixel.
    std::vector<float*> zp(counts.size()), rp(counts.size());
    for (size_t i = 0; i < counts.size(); ++i) {
        zp[i] = &z[i];
        rp[i] = &red[i];
    }
    Imf::DeepFrameBuffer frame;
    frame.insertSampleCountSlice(Imf::Slice(Imf::UINT, (char*)counts.data(), sizeof(unsigned), sizeof(unsigned) * w));
    // The x and y strides step over the pointer table, so they count pointer sizes; the last
    // stride is the distance between samples of one pixel.
    frame.insert("Z", Imf::DeepSlice(Imf::FLOAT, (char*)zp.data(), sizeof(float*), sizeof(float*) * w, sizeof(float)));
    frame.insert("diffuse.R", Imf::DeepSlice(Imf::FLOAT, (char*)rp.data(), sizeof(float*), sizeof(float*) * w, sizeof(float)));
    in.setFrameBuffer(frame);
    // OpenEXR needs the sample counts of the lines before it can read their pixels.
    in.readPixelSampleCounts(dw.min.y, dw.max.y);
    // This must stay ahead of readPixels. The buffers have room for one sample per pixel, so a
    // higher count would write past them, and ASSERT ends the test before that happens.
    for (unsigned c : counts) ASSERT_EQ(c, 1u);
    in.readPixels(dw.min.y, dw.max.y);
    for (size_t i = 0; i < counts.size(); ++i) {
        ASSERT_EQ(z[i], channelOf(depth, i, 0, 1)) << i;
        ASSERT_EQ(red[i], channelOf(diffuse, i, 0, 4)) << i;
    }
}

TEST_F(ImageSaving, DeepSaveNeedsADeepRender)
{
    // With deep images unavailable the save must be refused without creating a file, although the
    // beauty pass itself has been delivered.
    Testing::setDeepImagesAvailable(false);
    EXPECT_FALSE(ApiRenderEngine::canSaveDeepImage());
    const RenderPassExport pass = {RENDER_PASS_BEAUTY, "b"};
    EXPECT_FALSE(ApiRenderEngine::saveRenderPassesDeepExr((folder + "deep.exr").c_str(), &pass, 1,
                                                          NAMED_COLOR_SPACE_LINEAR_SRGB, EXR_COMPRESSION_ZIP, nullptr,
                                                          0, false));
    EXPECT_TRUE(files().empty());
}

TEST_F(ImageSaving, FailedSavesLeaveNothingBehind)
{
    struct Case
    {
        const char* name;
        std::string folder;
        std::vector<RenderPassExport> passes;
        ImageSaveFormat format;
    };
    const std::string missingFolder = folder + "missing/";
    // The rows fail at different points: some before anything can be written, others at the second
    // pass, when the first is already good. In the latter the first pass's file must not remain
    // either.
    const Case cases[] = {
        {"unwritable folder", missingFolder, {{RENDER_PASS_BEAUTY, "b.png"}}, IMAGE_SAVE_FORMAT_PNG_8},
        {"unwritable folder, EXR", missingFolder, {{RENDER_PASS_BEAUTY, "b.exr"}}, IMAGE_SAVE_FORMAT_EXR_16},
        {"second pass never delivered", folder, {{RENDER_PASS_BEAUTY, "b.exr"}, {RENDER_PASS_SSS, "s.exr"}},
         IMAGE_SAVE_FORMAT_EXR_16},
        {"second file unwritable", folder, {{RENDER_PASS_BEAUTY, "b.exr"}, {RENDER_PASS_DIFFUSE, "missing/d.exr"}},
         IMAGE_SAVE_FORMAT_EXR_16},
        {"pass without a name", folder, {{RENDER_PASS_BEAUTY, nullptr}}, IMAGE_SAVE_FORMAT_PNG_8},
        {"unknown format", folder, {{RENDER_PASS_BEAUTY, "b"}}, ImageSaveFormat(9)},
        {"no passes", folder, {}, IMAGE_SAVE_FORMAT_PNG_8},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(ApiRenderEngine::saveRenderPasses(c.folder.c_str(), c.passes.data(), c.passes.size(), c.format,
                                                       nullptr, PREMULTIPLIED_ALPHA_TYPE_NONE, EXR_COMPRESSION_ZIP,
                                                       45.0f, nullptr, 0, false))
            << c.name;
        // The rows share one folder, so a file left by one row also fails the rows after it. The
        // listing includes folders, which means a save may not create the missing one.
        EXPECT_TRUE(files().empty()) << c.name;
    }
    // The layered and deep savers have their own entry points and must clean up in the same way.
    const RenderPassExport pass = {RENDER_PASS_BEAUTY, "b"};
    EXPECT_FALSE(ApiRenderEngine::saveRenderPassesMultiExr((missingFolder + "m.exr").c_str(), &pass, 1, true, nullptr,
                                                           PREMULTIPLIED_ALPHA_TYPE_NONE, EXR_COMPRESSION_ZIP, 45.0f,
                                                           nullptr, 0, false));
    EXPECT_FALSE(ApiRenderEngine::saveRenderPassesDeepExr((missingFolder + "d.exr").c_str(), &pass, 1,
                                                          NAMED_COLOR_SPACE_SRGB, EXR_COMPRESSION_ZIP, nullptr, 0,
                                                          false));
    EXPECT_TRUE(files().empty());
}

// The third file cannot be put in place (a folder holds its name): the first
// two, already renamed, must give way to the previous render's files again.
TEST_F(ImageSaving, AFailedRenameRestoresThePreviousFiles)
{
    // Each old file holds its own name as text, so the check at the end can tell it from a new EXR
    // and would also notice the two being swapped.
    for (const char* name : {"b.exr", "d.exr"}) {
        FILE* previous = std::fopen((folder + name).c_str(), "wb");
        ASSERT_NE(previous, nullptr);
        std::fputs(name, previous);
        std::fclose(previous);
    }
    // A file cannot be renamed onto a folder, and the file inside keeps the folder from being
    // removed as empty to make way.
    ASSERT_EQ(mkdir((folder + "z.exr").c_str(), 0755), 0);
    FILE* inside = std::fopen((folder + "z.exr/kept").c_str(), "wb");
    ASSERT_NE(inside, nullptr);
    std::fclose(inside);

    const RenderPassExport passes[] = {{RENDER_PASS_BEAUTY, "b.exr"}, {RENDER_PASS_DIFFUSE, "d.exr"},
                                       {RENDER_PASS_Z_DEPTH, "z.exr"}};
    EXPECT_FALSE(ApiRenderEngine::saveRenderPasses(folder.c_str(), passes, 3, IMAGE_SAVE_FORMAT_EXR_16, nullptr,
                                                   PREMULTIPLIED_ALPHA_TYPE_NONE, EXR_COMPRESSION_ZIP, 45.0f, nullptr,
                                                   0, false));
    // The folder z.exr must still be there as well, so the list has three names.
    EXPECT_EQ(files(), (std::vector<std::string>{"b.exr", "d.exr", "z.exr"})) << "no temporary file is left";
    for (const char* name : {"b.exr", "d.exr"}) {
        FILE* previous = std::fopen((folder + name).c_str(), "rb");
        ASSERT_NE(previous, nullptr) << name;
        char text[16] = {};
        EXPECT_NE(std::fgets(text, sizeof text, previous), nullptr);
        std::fclose(previous);
        EXPECT_STREQ(text, name) << "the previous render's file";
    }
    // Done by hand because TearDown does not look into subfolders, and a folder with content would
    // keep the temporary folder from being removed.
    std::remove((folder + "z.exr/kept").c_str());
    rmdir((folder + "z.exr").c_str());
}

TEST_F(ImageSaving, AsyncSaveUsesTheImagesOfTheCall)
{
    const RenderPassExport pass = {RENDER_PASS_BEAUTY, "async.png"};
    ASSERT_TRUE(ApiRenderEngine::saveRenderPasses(folder.c_str(), &pass, 1, IMAGE_SAVE_FORMAT_PNG_8, nullptr,
                                                  PREMULTIPLIED_ALPHA_TYPE_NONE, EXR_COMPRESSION_ZIP, 45.0f, nullptr,
                                                  0, true));
    // Accepted, then fails on the writer thread: nothing may appear.
    const std::string missing = folder + "missing/";
    ASSERT_TRUE(ApiRenderEngine::saveRenderPasses(missing.c_str(), &pass, 1, IMAGE_SAVE_FORMAT_PNG_8, nullptr,
                                                  PREMULTIPLIED_ALPHA_TYPE_NONE, EXR_COMPRESSION_ZIP, 45.0f, nullptr,
                                                  0, true));
    // A second beauty image takes the place of the first before the save is waited for. The file
    // must still hold the first one's bytes, so the save may not fetch its pixels late.
    Testing::deliverImages({Testing::makeImage(IMAGE_TYPE_RGBA8, 5, 3, RENDER_PASS_BEAUTY, 1, 16, 2).record()});
    // Without this wait the listing and the load below would race with the writer thread.
    Testing::waitForAsyncSaves();
    EXPECT_EQ(files(), std::vector<std::string>{"async.png"});
    int w, h, n;
    unsigned char* png = stbi_load((folder + "async.png").c_str(), &w, &h, &n, 4);
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(png, png + 5 * 3 * 4), beauty.pixels);
    stbi_image_free(png);
}

TEST_F(ImageSaving, AnAcceptedSaveThatFailsLaterIsReportedInTheLog)
{
    // Declared ahead of the saves and alive until the messages are read, so it also receives
    // errors logged from the writer thread.
    SdkErrors errors;
    const auto save = [&](const std::string& target, const char* name) {
        const RenderPassExport pass = {RENDER_PASS_BEAUTY, name};
        return ApiRenderEngine::saveRenderPasses(target.c_str(), &pass, 1, IMAGE_SAVE_FORMAT_PNG_8, nullptr,
                                                 PREMULTIPLIED_ALPHA_TYPE_NONE, EXR_COMPRESSION_ZIP, 45.0f, nullptr,
                                                 0, true);
    };
    // The switch is off again before the wait, so the test counts on the first save being bound to
    // fail from its call on, not from the moment it is written.
    Testing::setAsyncSavesFail(true);
    EXPECT_TRUE(save(folder, "failed.png")) << "accepted";
    Testing::setAsyncSavesFail(false);
    EXPECT_TRUE(save(folder + "missing/", "missing.png")) << "accepted";
    EXPECT_TRUE(save(folder, "kept.png"));
    Testing::waitForAsyncSaves();
    EXPECT_EQ(files(), std::vector<std::string>{"kept.png"});
    // The messages come in the order of the calls and give the target folder, not the file name.
    // The third save adds none.
    EXPECT_EQ(errors.messages(), (std::vector<std::string>{"Cannot save the render passes to " + folder,
                                                            "Cannot save the render passes to " + folder + "missing/"}));
}

TEST(ColorSpaceInfo, RecordsWhatItWasCreatedWith)
{
    ApiOutputColorSpaceInfo* known = ApiOutputColorSpaceInfo::createKnownColorSpace(NAMED_COLOR_SPACE_ACESCG, true);
    ASSERT_NE(known, nullptr);
    EXPECT_EQ(known->colorSpace(), NAMED_COLOR_SPACE_ACESCG);
    EXPECT_TRUE(known->forceToneMapping());
    // A colour space that is not from OCIO reports an empty name, not a null one; EXPECT_STREQ
    // tells the two apart.
    EXPECT_STREQ(known->ocioColorSpaceName(), "");
    known->destroy();

    ApiOutputColorSpaceInfo* ocio = ApiOutputColorSpaceInfo::createOcioColorSpace("ACES - ACEScg", "Film", false, 0);
    ASSERT_NE(ocio, nullptr);
    EXPECT_EQ(ocio->colorSpace(), NAMED_COLOR_SPACE_OCIO);
    EXPECT_STREQ(ocio->ocioColorSpaceName(), "ACES - ACEScg");
    EXPECT_STREQ(ocio->ocioLookName(), "Film");
    ocio->destroy();

    // An OCIO colour space needs a name. Empty and null are both refused with a null result, so
    // callers have to check before use.
    EXPECT_EQ(ApiOutputColorSpaceInfo::createOcioColorSpace("", nullptr, false, 0), nullptr);
    EXPECT_EQ(ApiOutputColorSpaceInfo::createOcioColorSpace(nullptr, nullptr, false, 0), nullptr);
}

TEST(RenderPassNames, EachPassIsNamedThreeWays)
{
    struct Case
    {
        RenderPassId id;
        const char* name;
        const char* layer;
        const char* shortLayer;
    };
    // The layer name drops the spaces and capitalises each word, and the short one cuts each word
    // to three letters but keeps digits: "Diffuse direct" gives DiffuseDirect and DifDir. An id
    // outside the table gets the Unknown entry instead of an error.
    const Case cases[] = {
        {RENDER_PASS_BEAUTY, "Beauty", "Beauty", "Bea"},
        {RENDER_PASS_DIFFUSE_DIRECT, "Diffuse direct", "DiffuseDirect", "DifDir"},
        {RENDER_PASS_Z_DEPTH, "Z depth", "ZDepth", "ZDep"},
        {RENDER_PASS_LIGHT_1, "Light 1", "Light1", "Lig1"},
        {RenderPassId(4321), "Unknown", "Unknown", "Unk"},
    };
    for (const Case& c : cases) {
        const ApiRenderPassInfo& info = ApiInfo::renderPassInfo(c.id);
        EXPECT_STREQ(info.name, c.name) << c.id;
        EXPECT_STREQ(info.exrLayerName, c.layer) << c.id;
        EXPECT_STREQ(info.shortExrLayerName, c.shortLayer) << c.id;
    }
    EXPECT_EQ(ApiInfo::renderPassInfo(RENDER_PASS_Z_DEPTH).renderPassId, RENDER_PASS_Z_DEPTH);
    // Equal addresses show that the function returns a lasting entry and not a fresh object for
    // each call, so a caller may hold on to the reference.
    EXPECT_EQ(&ApiInfo::renderPassInfo(RENDER_PASS_BEAUTY), &ApiInfo::renderPassInfo(RENDER_PASS_BEAUTY));
}
