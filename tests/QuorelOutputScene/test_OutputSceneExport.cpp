// Image and scene export: how files are named, what they hold, and the path
// functions behind them.

#include "OutputSceneTest.h"

#include "QuorelOutputScene/OutputSceneExport.h"
#include "support/TemporaryFolder.h"

#include "Quorel/ApiProjectManager.h"
#include "Quorel/ApiSceneExporter.h"
#include "Quorel/TestingEngine.h"

#include <OpenEXR/ImfChannelList.h>
#include <OpenEXR/ImfFrameBuffer.h>
#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfInputFile.h>
#include <OpenEXR/ImfStringAttribute.h>
#include <stb/stb_image.h>

#include <gmock/gmock.h>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

namespace {

using ImageRecord = OutputScene::ExportImageSettings;
using SceneRecord = OutputScene::ExportSceneSettings;

// `text` with every "@" made `folder`.
std::string InFolder(std::string text, std::string const& folder)
{
    // The search goes on after the inserted folder, so a "@" inside the folder's own name is not
    // expanded again. With the folder "/t", "@/0/" becomes "/t/0/" and the next search starts at
    // index 2.
    for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + folder.size()))
        text.replace(at, 1, folder);
    return text;
}

bool Exists(std::string const& path)
{
    return std::filesystem::exists(path);
}

/// A started output scene with a beauty (and a depth) pass of 4 x 4, and a
/// folder of the test's for the files.
class OutputSceneExport : public OutputSceneTest {
protected:
    OutputScene& Prepare(bool depthPass = true)
    {
        // The scene of an earlier case is let go before the next one is made, since the table
        // tests call Prepare once per case and the two must not overlap.
        m_scene.reset();
        OutputScene& scene = MakeScene(4, 4);
        if (depthPass)
            Bind("depth", Quorel::RENDER_PASS_Z_DEPTH, 4, 4);
        return scene;
    }

    /// Plays the renderer delivering the images the saves write (a commit
    /// drops the earlier ones).
    void DeliverPassImages()
    {
        // Both images stay in members because tests compare the written files with their pixels
        // after the save.
        m_beauty = Quorel::Testing::makeImage(Quorel::IMAGE_TYPE_RGBA32F, 4, 4, Quorel::RENDER_PASS_BEAUTY);
        m_depth = Quorel::Testing::makeImage(Quorel::IMAGE_TYPE_R32F, 4, 4, Quorel::RENDER_PASS_Z_DEPTH);
        Quorel::Testing::deliverImages({m_beauty.record(), m_depth.record()});
    }

    /// The path of `relative` in the test's folder.
    std::string At(std::string const& relative) const { return m_folder.Path() + relative; }

    /// The saves and scene exports asked of the SDK since the last look, the
    /// folder written "@".
    std::vector<std::string> ExportCalls()
    {
        std::vector<std::string> calls;
        for (std::string call : TakeJournal()) {
            // rfind with position 0 can match only at the start, so this is a "starts with" test.
            // The prefix covers saveRenderPasses as well as its MultiExr and DeepExr forms.
            const bool save = call.rfind("ApiRenderEngine::save", 0) == 0;
            if (!save && call.rfind("ApiSceneExporter::", 0) != 0 && call.rfind("ApiGeometryExporter::", 0) != 0)
                continue;
            // Saves lose their class name and exporter calls keep theirs, which is how the
            // expected calls in the tests are spelled.
            if (save)
                call.erase(0, std::strlen("ApiRenderEngine::"));
            // Each search starts over from the beginning. The loop ends because every pass removes
            // one occurrence of the folder and the "@" put in its place cannot bring it back.
            // InFolder does the reverse.
            for (size_t at = call.find(m_folder.Path()); at != std::string::npos; at = call.find(m_folder.Path()))
                call.replace(at, m_folder.Path().size(), "@");
            calls.push_back(call);
        }
        return calls;
    }

    /// Plays the renderer finishing the latest change; the scene's completion.
    bool Complete(OutputScene& scene)
    {
        // The level is read once, after the scene's last commit, and used for both the update and
        // the finished statistics. Call this only after RenderUpdate, or it reports an older
        // change as finished.
        const uint64_t level = Quorel::Testing::committedChangeLevel();
        Quorel::Testing::fireAsyncUpdate(level);
        Statistics(level, Quorel::RENDER_STATE_FINISHED);
        return scene.RenderCompleted();
    }

    /// Channel `name` of the EXR file `path`, as floats.
    static std::vector<float> ExrChannel(std::string const& path, std::string const& name)
    {
        Imf::InputFile file(path.c_str());
        // Both corners of an EXR data window are inclusive, hence the + 1: a window from 0 to 3 is
        // 4 pixels wide.
        const Imath::Box2i window = file.header().dataWindow();
        const int width = window.max.x - window.min.x + 1;
        std::vector<float> values(size_t(width) * size_t(window.max.y - window.min.y + 1));
        Imf::FrameBuffer frame;
        // The buffer's start serves as pixel (0, 0), so this reader expects a data window that
        // begins at the origin. Asking for FLOAT makes OpenEXR convert half channels while
        // reading, so one reader serves both formats. A channel the file lacks is filled with
        // zeros rather than reported.
        frame.insert(name, Imf::Slice(Imf::FLOAT, reinterpret_cast<char*>(values.data()), sizeof(float),
                                      sizeof(float) * size_t(width)));
        file.setFrameBuffer(frame);
        file.readPixels(window.min.y, window.max.y);
        return values;
    }

    /// A text attribute of the EXR file's header ("" without it).
    static std::string ExrText(std::string const& path, std::string const& name)
    {
        Imf::InputFile file(path.c_str());
        // The lookup gives null for a missing attribute and also for one of another type, so both
        // read as "".
        const auto* text = file.header().findTypedAttribute<Imf::StringAttribute>(name);
        return text != nullptr ? text->value() : std::string();
    }

    static std::vector<float> Floats(Quorel::Testing::OwnedImage const& image)
    {
        // The pixels are held as bytes, so the size is divided: a 4 x 4 RGBA32F image of 256 bytes
        // gives 64 floats, a R32F one of 64 bytes gives 16. Copying with memcpy avoids reading the
        // bytes through a float pointer.
        std::vector<float> values(image.pixels.size() / sizeof(float));
        std::memcpy(values.data(), image.pixels.data(), image.pixels.size());
        return values;
    }

    TemporaryFolder m_folder;
    Quorel::Testing::OwnedImage m_beauty;
    Quorel::Testing::OwnedImage m_depth;
};

// ---- file names ------------------------------------------------------------------

using ExportRun = std::function<bool(OutputScene&, std::string const& folder)>;

// The user image record, asked for the images of every render, as `set`
// leaves it.
ExportRun ImageExport(std::function<void(ImageRecord&, std::string const&)> set)
{
    // `set` is captured by value because the parameter is gone by the time a test runs the
    // returned function.
    return [set](OutputScene& scene, std::string const& folder) {
        ImageRecord& record = scene.UserImageExport();
        // Switched on before `set` runs, so that a case can still switch it off, as the one for
        // final renders only does.
        record.exportViewportImages = true;
        set(record, folder);
        return scene.ExportImage(record);
    };
}

// The user scene record, asked to export, as `set` leaves it.
ExportRun SceneExport(std::function<void(SceneRecord&, std::string const&)> set)
{
    // Works like ImageExport: the record is the scene's own, taken by reference, and `set` has the
    // last word on its fields before the export.
    return [set](OutputScene& scene, std::string const& folder) {
        SceneRecord& record = scene.UserSceneExport();
        record.exportScene = true;
        set(record, folder);
        return scene.ExportScene(record);
    };
}

// Each case runs one export on a scene of its own and compares four things: the return value, the
// printed text, the SDK calls and their order. The names are checked as they reach the SDK, so
// most of the table needs no look at the files.
TEST_F(OutputSceneExport, FilesAreNamedAfterTheOutputPathsTheirPassesAndLayer)
{
    using F = std::string const&;
    // Being constexpr, this can be read inside the lambdas below without a capture.
    constexpr auto png = Quorel::IMAGE_SAVE_FORMAT_PNG_8;
    struct Case {
        const char* name;
        ExportRun run;
        std::vector<std::string> calls; // "@": the folder
        // The defaults describe the common case: the export succeeds, prints nothing, has both
        // passes and finds deep images supported. A case spells out the later fields only when one
        // of them differs, and must then give those before it too.
        bool result = true;
        std::string output = "";
        bool depthPass = true;
        bool deepAvailable = true;
    };
    const Case cases[] = {
        {"PNG, a file per pass, in the layer's folder",
         ImageExport([](ImageRecord& r, F f) {
             r.fileFormat = png;
             r.createFolders = true;
             // The layer placeholder becomes 0 here, where no render layer is chosen, and the pass
             // placeholder becomes the pass name. PNG names use "Z depth" with its space, while
             // the EXR cases below use "ZDepth".
             r.output = f + "/QUOREL_LAYER/beauty_QUOREL_PASS.png";
         }),
         {"saveRenderPasses(@/0/, 0:beauty_Beauty.png,1003:beauty_Z depth.png, false)"}},
        {"EXR of two passes: each layer name before the file name",
         ImageExport([](ImageRecord& r, F f) { r.output = f + "/frame.exr"; }),
         {"saveRenderPasses(@/, 0:Beautyframe.exr,1003:ZDepthframe.exr, false)"}},
        {"EXR of one pass: the file name alone", ImageExport([](ImageRecord& r, F f) { r.output = f + "/frame.exr"; }),
         {"saveRenderPasses(@/, 0:frame.exr, false)"},
         true,
         "",
         false},
        {"another extension stays before the format's",
         ImageExport([](ImageRecord& r, F f) {
             r.fileFormat = png;
             // Only the format's own extension counts as one: "frame.tif" keeps its ".tif" as part
             // of the name and gets ".png" added.
             r.output = f + "/frame.tif";
         }),
         {"saveRenderPasses(@/, 0:frame.tif.png, false)"},
         true,
         "",
         false},
        {"layered EXR into a folder",
         ImageExport([](ImageRecord& r, F f) {
             r.layeredEXR = true;
             // A path that ends in a slash has no file name, so "Output" is used with the format's
             // extension.
             r.output = f + "/";
         }),
         {"saveRenderPassesMultiExr(@/Output.exr, 0:Beauty,1003:ZDepth, false)"}},
        {"layered EXR with short layer names, without the pass placeholder",
         ImageExport([](ImageRecord& r, F f) {
             r.layeredEXR = true;
             r.shortLayerNames = true;
             // All passes share one file, so the pass placeholder has nothing to stand for and is
             // removed: "layers_QUOREL_PASS.exr" becomes "layers_.exr". The passes show up as
             // layer names instead.
             r.output = f + "/layers_QUOREL_PASS.exr";
         }),
         {"saveRenderPassesMultiExr(@/layers_.exr, 0:Bea,1003:ZDep, false)"}},
        {"render layer 3 in every path",
         ImageExport([](ImageRecord& r, F f) {
             r.renderLayer = true;
             r.activeLayerId = 3;
             r.createFolders = true;
             r.deep = true;
             r.deepFile = f + "/QUOREL_LAYER/deep.exr";
             // One export makes two calls, the deep file first and then the images. Both paths get
             // layer 3, and the missing file name falls back to "Output" behind each pass name.
             r.output = f + "/QUOREL_LAYER/";
         }),
         {"saveRenderPassesDeepExr(@/3/deep.exr, 0:Beauty,1003:ZDepth, false)",
          "saveRenderPasses(@/3/, 0:BeautyOutput.exr,1003:ZDepthOutput.exr, false)"}},
        {"deep output",
         ImageExport([](ImageRecord& r, F f) {
             // deepImage turns the main output itself into a deep file, whereas deep in the case
             // above writes deepFile in addition to it.
             r.deepImage = true;
             r.output = f + "/shot_QUOREL_PASS.exr";
         }),
         {"saveRenderPassesDeepExr(@/shot_.exr, 0:Beauty,1003:ZDepth, false)"}},
        {"deep output without deep support: a file per pass",
         ImageExport([](ImageRecord& r, F f) {
             r.deepImage = true;
             // The same record as in the case before, but the output falls back to ordinary files,
             // one per pass. The placeholder is therefore filled in, giving "shot_Beauty.exr" and
             // "shot_ZDepth.exr", and the export still succeeds.
             r.output = f + "/shot_QUOREL_PASS.exr";
         }),
         {"saveRenderPasses(@/, 0:shot_Beauty.exr,1003:shot_ZDepth.exr, false)"},
         true,
         "",
         true,
         false},
        {"a deep file named by the pass placeholder alone",
         ImageExport([](ImageRecord& r, F f) {
             r.deep = true;
             // Removing the placeholder leaves no name before ".exr", so "DeepImage" takes its
             // place.
             r.deepFile = f + "/QUOREL_PASS.exr";
         }),
         {"saveRenderPassesDeepExr(@/DeepImage.exr, 0:Beauty,1003:ZDepth, false)"}},
        {"a deep file without deep support: nothing",
         ImageExport([](ImageRecord& r, F f) {
             r.deep = true;
             // Unlike deepImage, a separate deep file has no ordinary form to fall back to. With
             // no output path either, nothing is saved and the result is false, without a printed
             // line.
             r.deepFile = f + "/deep.exr";
         }),
         {},
         false,
         "",
         true,
         false},
        {"images of final renders only: none of an interactive one",
         ImageExport([](ImageRecord& r, F f) {
             // Undoes what ImageExport switched on. The scene's finalRender is not set, so
             // imageEnable alone does not lead to a save.
             r.exportViewportImages = false;
             r.imageEnable = true;
             r.output = f + "/frame.exr";
         }),
         {},
         false},
        {"a missing folder, not to be created: its line",
         ImageExport([](ImageRecord& r, F f) {
             r.fileFormat = png;
             // The save is still attempted. Its failure makes the result false and prints the
             // folder, not the file name. With two passes and no placeholder, each pass name goes
             // before "frame.png".
             r.output = f + "/missing/frame.png";
         }),
         {"saveRenderPasses(@/missing/, 0:Beautyframe.png,1003:Z depthframe.png, false)"},
         false,
         "Unable to save image to path: @/missing/\n"},
        {"a packed scene for another extension",
         SceneExport([](SceneRecord& r, F f) { r.baseFileName = f + "/scene.ABC"; }),
         {"ApiSceneExporter::create(@/scene.qpak, 1 nodes, 1.000000, 1)", "ApiSceneExporter::exportSample(0, 1)"}},
        {"a native scene, its extension in lower case",
         SceneExport([](SceneRecord& r, F f) { r.baseFileName = f + "/shot.QSC"; }),
         {"ApiSceneExporter::create(@/shot.qsc, 1 nodes, 1.000000, 1)", "ApiSceneExporter::exportSample(0, 1)"}},
        {"a geometry archive, which this SDK cannot write: its line",
         SceneExport([](SceneRecord& r, F f) {
             // Mode 0 selects the geometry archive. The base name has no extension, so ".abc" is
             // added, and the message names the whole file rather than its folder.
             r.exportMode = 0;
             r.baseFileName = f + "/geo";
         }),
         {"ApiGeometryExporter::create(@/geo.abc, Scene Geometry, 1, true)"},
         false,
         "Unable to export scene to path: @/geo.abc\n"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // The export records belong to the scene, so a new scene for each case keeps one case's
        // settings out of the next.
        OutputScene& scene = Prepare(c.depthPass);
        scene.RenderUpdate(true); // the render target, for the scene exports
        // Must follow the RenderUpdate above, whose commit would drop images delivered earlier.
        DeliverPassImages();
        Quorel::Testing::setDeepImagesAvailable(c.deepAvailable);
        // Throws away the calls made while setting up, so that ExportCalls below sees those of the
        // export alone.
        TakeJournal();
        testing::internal::CaptureStdout();
        EXPECT_EQ(c.run(scene, m_folder.Path()), c.result);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), InFolder(c.output, m_folder.Path()));
        EXPECT_THAT(ExportCalls(), ElementsAreArray(c.calls));
        // Puts the support back for tests that run later in this process. The checks above are
        // EXPECTs, which do not leave the loop early, so this line is reached after a failed case
        // too.
        Quorel::Testing::setDeepImagesAvailable(true);
    }
}

// ---- files -----------------------------------------------------------------------

TEST_F(OutputSceneExport, PngFilesHoldThePassInSrgb)
{
    // With the beauty pass alone the file keeps the name of the output path, "beauty.png", with no
    // pass name before it.
    OutputScene& scene = Prepare(false);
    DeliverPassImages();
    ImageRecord& record = scene.UserImageExport();
    record.exportViewportImages = true;
    record.fileFormat = Quorel::IMAGE_SAVE_FORMAT_PNG_8;
    record.output = At("/beauty.png");
    ASSERT_TRUE(scene.ExportImage(record));

    int width = 0, height = 0, channels = 0;
    // The last argument asks for four channels whatever the file holds, so that the 64 values line
    // up one to one with the RGBA floats of the 4 x 4 image.
    unsigned char* pixels = stbi_load(At("/beauty.png").c_str(), &width, &height, &channels, 4);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(width, 4);
    EXPECT_EQ(height, 4);
    const std::vector<float> linear = Floats(m_beauty);
    for (size_t i = 0; i < linear.size(); ++i) {
        // Eight bits cannot hold values above 1, so they are expected as full white.
        const float v = std::min(linear[i], 1.0f);
        // Every fourth value is alpha and stays linear; the others take the sRGB curve, with its
        // straight part near black. A colour of 0.5 encodes to about 0.735, or 187.5 of 255, while
        // an alpha of 0.5 would be 127.5.
        const float encoded = i % 4 == 3 ? v : v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1 / 2.4f) - 0.055f;
        // Rounding to the nearest integer is off by at most 0.5; the extra 0.01 allows for float
        // error.
        EXPECT_NEAR(pixels[i], encoded * 255.0f, 0.51f) << "value " << i;
    }
    stbi_image_free(pixels);
}

TEST_F(OutputSceneExport, LayeredExrFilesHoldALayerPerPassInTheAskedColourSpace)
{
    struct Case {
        const char* name;
        Quorel::ImageSaveFormat format;
        Imf::PixelType channelType;
    };
    const Case cases[] = {{"float channels", Quorel::IMAGE_SAVE_FORMAT_EXR_32, Imf::FLOAT},
                          {"half channels", Quorel::IMAGE_SAVE_FORMAT_EXR_16, Imf::HALF}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // Both formats write the same path, the second over the first, each from a new scene.
        OutputScene& scene = Prepare();
        DeliverPassImages();
        ImageRecord& record = scene.UserImageExport();
        record.exportViewportImages = true;
        record.fileFormat = c.format;
        record.layeredEXR = true;
        record.colorSpace = Quorel::NAMED_COLOR_SPACE_OCIO;
        record.ocioColorSpace = "ACEScg";
        record.ocioLook = "Film";
        record.output = At("/layers.exr");
        ASSERT_TRUE(scene.ExportImage(record));

        const std::string file = At("/layers.exr");
        std::vector<std::string> channels;
        {
            // The inner block closes this reader before ExrChannel and ExrText open the file
            // again.
            Imf::InputFile input(file.c_str());
            for (auto it = input.header().channels().begin(); it != input.header().channels().end(); ++it) {
                channels.push_back(it.name());
                EXPECT_EQ(it.channel().type, c.channelType) << it.name();
            }
        }
        // OpenEXR lists channels in alphabetical order, hence A, B, G, R. The layer name comes
        // before the dot, and the single depth channel is called Y.
        EXPECT_THAT(channels, ElementsAre("Beauty.A", "Beauty.B", "Beauty.G", "Beauty.R", "ZDepth.Y"));
        EXPECT_EQ(ExrChannel(file, "ZDepth.Y"), Floats(m_depth)) << "multiples of 1/256, exact in half floats";
        EXPECT_EQ(ExrText(file, "ocioColorSpace"), "ACEScg");
        EXPECT_EQ(ExrText(file, "ocioLook"), "Film");
    }
}

TEST_F(OutputSceneExport, AnAsyncSaveIsWrittenAfterItsNamesAndColourSpaceWentAway)
{
    OutputScene& scene = Prepare();
    DeliverPassImages();
    ImageRecord& record = scene.UserImageExport();
    record.exportViewportImages = true;
    record.fileFormat = Quorel::IMAGE_SAVE_FORMAT_EXR_32;
    record.colorSpace = Quorel::NAMED_COLOR_SPACE_OCIO;
    record.ocioColorSpace = "ACEScg";
    record.async = true;
    record.output = At("/async_QUOREL_PASS.exr");
    // True means only that the save was taken on; the files may not be there yet, so nothing is
    // read before waitForAsyncSaves returns.
    ASSERT_TRUE(scene.ExportImage(record)) << "accepted";
    // The file names and the colour-space record were the call's own; the
    // sanitizer build reports any later read of them.
    Quorel::Testing::waitForAsyncSaves();

    // With a file per pass the channel is plain "Y", without the "ZDepth." layer name of a layered
    // file.
    EXPECT_EQ(ExrChannel(At("/async_ZDepth.exr"), "Y"), Floats(m_depth));
    EXPECT_EQ(ExrText(At("/async_ZDepth.exr"), "ocioColorSpace"), "ACEScg");
    EXPECT_EQ(ExrText(At("/async_Beauty.exr"), "ocioColorSpace"), "ACEScg");
}

// The exporter stays open over several renders: each completion adds one sample, and only
// RenderTerminate writes the file. The test looks for the file before and after that call to pin
// down the moment.
TEST_F(OutputSceneExport, AFinalAnimationAddsAFrameAtEachCompletionAndIsWrittenAtTermination)
{
    OutputScene& scene = Prepare();
    scene.finalRender = true;
    scene.framesPerSecond = 24.0;
    scene.SetMotionBlurSamples(2); // frames are timed at 24 a second
    SceneRecord& record = scene.UserSceneExport();
    record.exportScene = true;
    record.createFolders = true;
    record.baseFileName = At("/shots/animation.qpak");
    ImageRecord& images = scene.UserImageExport();
    images.colorSpaceAutomatic = true;
    images.intermediateColorSpace = 4;

    for (int frame = 0; frame < 3; ++frame) {
        // Each frame needs a forced update followed by its completion; three rounds give the three
        // samples counted below.
        scene.RenderUpdate(true);
        ASSERT_TRUE(Complete(scene)) << "frame " << frame;
    }
    EXPECT_FALSE(Exists(At("/shots/animation.qpak"))) << "written once the animation ends";
    scene.RenderTerminate();

    const Quorel::Testing::SceneFile file = Quorel::Testing::readSceneFile(At("/shots/animation.qpak"));
    ASSERT_TRUE(file.valid);
    EXPECT_TRUE(file.packed);
    EXPECT_EQ(file.samples.size(), 3u);
    // 1/24 has no exact binary form, so the duration gets a tolerance, while the rate of 24 is
    // compared exactly.
    EXPECT_NEAR(file.frameDuration, 1.0 / 24.0, 1e-7);
    EXPECT_EQ(file.frameRate, 24.0);
    // Termination also clears the record's exporter, which leaves the record ready for another
    // export.
    EXPECT_EQ(record.sceneExporter, nullptr);

    // The intermediate colour space set in the image record is expected in the application's
    // preferences, although this test asks for no image files.
    Quorel::ApiNode* preferences = &Quorel::ApiProjectManager::applicationPreferences();
    const auto automatic = Quorel::Testing::attribute(preferences, Quorel::A_OCIO_INTERMEDIATE_COLOR_SPACE_AUTOMATIC);
    const auto space = Quorel::Testing::attribute(preferences, Quorel::A_OCIO_INTERMEDIATE_COLOR_SPACE_QUOREL_VALUE);
    ASSERT_TRUE(automatic && space);
    EXPECT_TRUE(automatic->get<bool>());
    EXPECT_EQ(space->get<int>(), 4);
}

TEST_F(OutputSceneExport, AFinalRenderThatOnlyExportsSavesNoImages)
{
    OutputScene& scene = Prepare();
    scene.finalRender = true;
    scene.framesPerSecond = 25.0; // with the default motion blur
    SceneRecord& record = scene.UserSceneExport();
    record.exportScene = true;
    record.exportWithoutRender = true;
    record.baseFileName = At("/scene.qsc");
    ImageRecord& images = scene.UserImageExport();
    images.imageEnable = true;
    images.output = At("/frame.exr");

    scene.RenderUpdate(true);
    // With images ready to save and imageEnable set, the missing save calls can only come from
    // exportWithoutRender.
    DeliverPassImages();
    TakeJournal();
    // Asked directly rather than through Complete: no finished statistics are played, and the
    // scene must still count the render as complete.
    ASSERT_TRUE(scene.RenderCompleted());
    // The frame lasts 1/25 of a second, which the two calls print as 0.040000 and 0.04. The list
    // is exact, so a save call among them would fail the test.
    EXPECT_THAT(ExportCalls(), ElementsAre("ApiSceneExporter::create(@/scene.qsc, 1 nodes, 0.040000, 1)",
                                           "ApiSceneExporter::exportSample(0, 0.04)"));
}

TEST_F(OutputSceneExport, TheViewportDumpWaitsWhileAnAnimationExportIsOpen)
{
    OutputScene& scene = Prepare();
    scene.SetSubsampling(1);
    SceneRecord& record = scene.UserSceneExport();
    record.exportViewportScenes = true;
    record.baseFileName = At("/view.QSC");
    // The extension is written in lower case, so the dump of "view.QSC" is looked for as
    // "view.qsc".
    const std::string dump = At("/view.qsc");

    scene.RenderUpdate(true);
    ASSERT_TRUE(Complete(scene)) << "an interactive completion dumps the graph";
    const Quorel::Testing::SceneFile file = Quorel::Testing::readSceneFile(dump);
    EXPECT_TRUE(file.valid);
    EXPECT_FALSE(file.packed);

    // With the first dump gone, a file found later must come from a new write.
    std::filesystem::remove(dump);
    Quorel::ApiNode* target = Quorel::ApiRenderEngine::getRenderTargetNode();
    // An exporter put into the record by hand plays the part of an animation export under way.
    // While it is there, ExportQPAK must return false and write nothing.
    record.sceneExporter = Quorel::ApiSceneExporter::create(At("/animation.qpak"), &target, 1, 1.0, nullptr, 0,
                                                            Quorel::GEOMETRY_EXPORT_FORMAT_NATIVE);
    ASSERT_NE(record.sceneExporter, nullptr);
    EXPECT_FALSE(scene.ExportQPAK(record));
    EXPECT_FALSE(Exists(dump));

    // Ends the open export, after which the same call with the same record goes through.
    scene.RenderTerminate();
    EXPECT_TRUE(scene.ExportQPAK(record));
    EXPECT_TRUE(Exists(dump));
}

// ---- path functions ------------------------------------------------------------------

TEST(ExportPaths, ReplaceCountsWhatItReplaced)
{
    struct Case {
        const char* name;
        std::string text, from, to, result;
        size_t count;
    };
    // In "aXa" with "a" made "aa", the first match gives "aaXa" and the search resumes at index 2,
    // so the inserted text is never matched again. In "aaa" the match at index 0 uses up two
    // letters and the last one stays, giving "ba". Equal texts and an empty `from` count as no
    // replacement.
    const Case cases[] = {
        {"every occurrence", "a_X_b_X", "X", "yy", "a_yy_b_yy", 2},
        {"removal", "QUOREL_PASS.x.QUOREL_PASS", "QUOREL_PASS", "", ".x.", 2},
        {"the search goes on after the inserted text", "aXa", "a", "aa", "aaXaa", 2},
        {"overlapping occurrences, left to right", "aaa", "aa", "b", "ba", 1},
        {"from equal to to", "aXa", "a", "a", "aXa", 0},
        {"an empty from", "abc", "", "z", "abc", 0},
        {"an empty text", "", "a", "b", "", 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = c.text;
        EXPECT_EQ(replace(text, c.from, c.to), c.count);
        EXPECT_EQ(text, c.result);
    }
}

TEST(ExportPaths, SegmentsAreSplitAtEverySlashAndTrimmed)
{
    struct Case {
        std::string path;
        std::vector<std::string> segments;
    };
    // There is always one segment more than there are slashes: "/abs/dir/" has three slashes and
    // gives four segments, the first and last empty. The empty path gives a single empty segment.
    const Case cases[] = {
        {" out / a /f.png ", {"out", "a", "f.png"}},
        {"/abs/dir/", {"", "abs", "dir", ""}},
        {"a//b", {"a", "", "b"}},
        {"file", {"file"}},
        {"", {""}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.path);
        // Starts with an entry to show that the function appends to the list and does not clear
        // it.
        std::vector<std::string> out = {"kept"};
        segmentsFromFilePath(out, c.path);
        std::vector<std::string> expected = {"kept"};
        expected.insert(expected.end(), c.segments.begin(), c.segments.end());
        EXPECT_EQ(out, expected);
    }

    // Only the ends are trimmed; the space between x and y stays. Text of nothing but white space
    // becomes empty.
    std::string text = " \t x y \n";
    trim(text);
    EXPECT_EQ(text, "x y");
    text = " \t ";
    trim(text);
    EXPECT_EQ(text, "");
}

// Runs the object's life from `folder`, so that relative paths land in it.
class WorkingFolder final {
public:
    // The old folder is remembered in the initializer, before the body changes it. The working
    // folder belongs to the whole process, so no other thread should rely on relative paths
    // meanwhile.
    explicit WorkingFolder(std::string const& folder) : m_previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~WorkingFolder() { std::filesystem::current_path(m_previous); }
    // A copy would restore the folder a second time, possibly after something else had changed it.
    WorkingFolder(WorkingFolder const&) = delete;
    WorkingFolder& operator=(WorkingFolder const&) = delete;

private:
    std::filesystem::path m_previous;
};

TEST(ExportPaths, FoldersAreMadeAsTheSaveWillOpenThem)
{
    struct Case {
        const char* name;
        std::string path; // "@": the test's folder
        bool result;
        std::vector<std::string> made;
        std::vector<std::string> notMade;
    };
    // What follows the last slash is taken as a file name and is never made as a folder. Names
    // keep their spaces, unlike the segments of segmentsFromFilePath, and an empty segment is
    // skipped: "d//e/f" makes "d" and "d/e".
    const Case cases[] = {
        {"relative, its first folder too, untrimmed", "out/ a /f.png", true, {"out", "out/ a "}, {"out/a", "out/ a /f.png"}},
        {"a trailing slash: every folder", "x/y/", true, {"x", "x/y"}, {}},
        {"spaced names", " s p / q /f", true, {" s p ", " s p / q "}, {"s p", " s p / q /f"}},
        {"absolute", "@/abs/b/c.exr", true, {"abs", "abs/b"}, {"abs/b/c.exr"}},
        {"an empty segment", "d//e/f", true, {"d", "d/e"}, {"d/e/f"}},
        {"a file name alone", "f.png", true, {}, {"f.png"}},
        {"a file in the way", "file/sub/f.png", false, {}, {"file/sub"}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so that the notMade checks do not meet what an earlier case
        // made.
        TemporaryFolder folder;
        folder.WriteFile("file", "in the way");
        // Declared after the temporary folder and so destroyed before it, which means the process
        // has left the folder by the time it goes.
        WorkingFolder inside(folder.Path());
        const std::string path = InFolder(c.path, folder.Path());
        EXPECT_EQ(createFilePathFolders(path), c.result);
        // Folders that already exist count as success, and a file in the way fails the second time
        // as well.
        EXPECT_EQ(createFilePathFolders(path), c.result) << "again, over what the first made";
        for (std::string const& made : c.made)
            EXPECT_TRUE(std::filesystem::is_directory(made)) << made;
        for (std::string const& notMade : c.notMade)
            EXPECT_FALSE(Exists(notMade)) << notMade;
    }
}

} // namespace
