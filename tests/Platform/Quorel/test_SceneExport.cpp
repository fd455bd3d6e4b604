/*
 * Writes node graphs to scene files and reads them back with Testing::readSceneFile to check
 * nodes, samples, texts and referenced files. Two ways of writing are covered: exporting the whole
 * graph in one call, and an ApiSceneExporter that goes through create, exportSample, finish and
 * destroy for chosen nodes and what they link to. The fixture supplies a target linked to a
 * texture, one node outside that link and a temporary folder, whose listing shows whether an
 * export left anything behind. The last test feeds broken files to the reader itself, since the
 * other results depend on it.
 */
#include "Quorel/ApiProjectManager.h"
#include "Quorel/ApiSceneExporter.h"
#include "Quorel/Testing.h"
#include "Quorel/TestingEngine.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace Quorel;

namespace {

/// A render target whose mesh pin links to a separate image texture node
/// that references one existing file, an unrelated node outside the export,
/// and a folder for the files.
class SceneExport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Testing::resetEngine();
        Testing::resetGraph();
        ASSERT_FALSE(folder.Path().empty());
        // The explicit length of 10 keeps the zero byte inside the content; without it the string
        // would end after "PNG". A packed copy must therefore be binary-exact.
        folder.WriteFile("bricks.png", std::string("PNG\0bytes\n", 10));
        texturePath = folder.Path() + "/bricks.png";
        target = ApiNode::create(NT_RENDERTARGET, graph(), true);
        target->setName("the target");
        texture = ApiNode::create(NT_TEX_IMAGE, graph(), true);
        ASSERT_TRUE(texture->set(A_FILENAME, ApiFilePath(nullptr, texturePath.c_str())));
        // This link is what brings the texture, and through it the image file, into an export of
        // `target`. The group created below has no link and must stay out.
        ASSERT_TRUE(target->connectTo(P_MESH, texture));
        unrelated = ApiNode::create(NT_GEO_GROUP, graph(), true);
    }
    void TearDown() override
    {
        Testing::resetEngine();
        Testing::resetGraph();
    }

    static ApiRootNodeGraph& graph() { return ApiProjectManager::rootNodeGraph(); }
    std::string path(const std::string& name) const { return folder.Path() + "/" + name; }
    std::vector<std::string> files() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
            names.push_back(entry.path().filename().string());
        // A directory iterator gives no fixed order, so the names are sorted before tests compare
        // them with a list.
        std::sort(names.begin(), names.end());
        return names;
    }
    /// Nodes of the export of `target`: all but the unrelated one.
    static size_t exportedNodeCount() { return Testing::liveNodeCount() - 1; }

    Testing::Recording recording;
    TemporaryFolder folder;
    std::string texturePath;
    ApiNode* target = nullptr;
    ApiNode* texture = nullptr;
    ApiNode* unrelated = nullptr;
};

} // namespace

// The file's extension picks the form: .qsc gives text that refers to the image by path, .QPAK a
// package that holds a copy. Upper case must work as well. Unlike the exporter, this call writes
// the unrelated node too.
TEST_F(SceneExport, GraphExportRoundTripsItsNodesAsTextOrPackage)
{
    ASSERT_TRUE(graph().exportToFile(path("scene.qsc").c_str(), true));
    const Testing::SceneFile text = Testing::readSceneFile(path("scene.qsc"));
    ASSERT_TRUE(text.valid);
    EXPECT_FALSE(text.packed);
    ASSERT_EQ(text.samples.size(), 1u);
    EXPECT_EQ(text.samples[0].nodeCount, Testing::liveNodeCount());
    EXPECT_NE(text.samples[0].text.find("\"the target\""), std::string::npos);
    ASSERT_EQ(text.files.size(), 1u);
    EXPECT_EQ(text.files[0].path, texturePath);
    EXPECT_EQ(text.files[0].state, "referenced");

    ASSERT_TRUE(graph().exportToFile(path("scene.QPAK").c_str(), true));
    const Testing::SceneFile package = Testing::readSceneFile(path("scene.QPAK"));
    ASSERT_TRUE(package.valid);
    EXPECT_TRUE(package.packed);
    EXPECT_EQ(package.samples[0].nodeCount, Testing::liveNodeCount());
    ASSERT_EQ(package.files.size(), 1u);
    EXPECT_EQ(package.files[0].state, "packed");
    // `entry` names the packed copy inside the package; its bytes must equal the file on disk.
    EXPECT_EQ(package.entries.at(package.files[0].entry), folder.ReadFile("bricks.png"));
    // In byte order 'Q' comes before 'q', so the package sorts ahead of the text file.
    EXPECT_EQ(files(), (std::vector<std::string>{"bricks.png", "scene.QPAK", "scene.qsc"}));
}

TEST_F(SceneExport, NamesTextsAndPathsWithQuotesAndLineBreaksRoundTrip)
{
    // Covers quotes, a backslash right before the closing quote, both kinds of line break and a
    // control byte. The space after \x01 ends the hex escape, which would otherwise take in
    // following hex digits.
    const std::vector<std::string> names = {"say \"hi\"", "back\\slash\\", "two\nlines\r\n", "tab\tand \x01 bell"};
    std::vector<ApiNode*> named;
    for (const std::string& name : names) {
        named.push_back(ApiNode::create(NT_GEO_GROUP, graph(), true));
        named.back()->setName(name.c_str());
    }
    const std::string shader = "shader tint(\n    string label = \"a\\\\b\",\n)\n{\n}\n";
    ApiNode* osl = ApiNode::create(NT_TEX_OSL, graph(), true);
    ASSERT_TRUE(osl->set(A_SHADER_CODE, shader.c_str()));
    const std::string oddFile = "odd \"file\"\nname.png";
    folder.WriteFile(oddFile, "bytes");
    // Replaces the reference to bricks.png, so the odd file is the one file the exports below
    // should list.
    ASSERT_TRUE(texture->set(A_FILENAME, ApiFilePath(nullptr, path(oddFile).c_str())));

    for (const char* file : {"odd.qsc", "odd.qpak"}) {
        ASSERT_TRUE(graph().exportToFile(path(file).c_str(), true)) << file;
        const Testing::SceneFile read = Testing::readSceneFile(path(file));
        ASSERT_TRUE(read.valid) << file;
        ASSERT_EQ(read.samples.size(), 1u) << file;
        const Testing::SceneFile::Sample& sample = read.samples[0];
        EXPECT_EQ(sample.nodeCount, Testing::liveNodeCount()) << file;
        std::vector<std::string> readNames;
        const Testing::SceneFile::Node* readOsl = nullptr;
        for (const Testing::SceneFile::Node& node : sample.nodes) {
            // Leaves out the fixture's group, which was given no name. The comparison below also
            // requires the groups to be read back in the order they were created.
            if (node.type == NT_GEO_GROUP && !node.name.empty()) readNames.push_back(node.name);
            if (node.type == NT_TEX_OSL) readOsl = &node;
        }
        EXPECT_EQ(readNames, names) << file;
        ASSERT_NE(readOsl, nullptr) << file;
        EXPECT_EQ(readOsl->texts.at(A_SHADER_CODE), shader) << file;
        ASSERT_EQ(read.files.size(), 1u) << file;
        EXPECT_EQ(read.files[0].path, path(oddFile)) << file;
    }
    EXPECT_EQ(Testing::readSceneFile(path("odd.qpak")).entries.size(), 2u) << "the scene text and the odd file";
}

TEST_F(SceneExport, GraphExportReadsAndWritesItsFilesWithoutHoldingTheGraph)
{
    // The referenced file is a pipe: the export's read of it waits for this
    // test, and opening it for writing waits for the export to read.
    const std::string pipe = path("pipe.png");
    // A pipe stops the export at a known point. Opening either end blocks until the other is
    // opened, and a read blocks until bytes arrive or the writer closes.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    ASSERT_TRUE(texture->set(A_FILENAME, ApiFilePath(nullptr, pipe.c_str())));
    // Taken before the export thread starts, so the node that `host` creates later is not counted.
    const size_t snapshotNodes = Testing::liveNodeCount();
    std::atomic<bool> exported{false};
    // A package, because it has to read the referenced file's bytes; a text export would just name
    // the path.
    std::thread exporter([&] { exported = graph().exportToFile(path("scene.qpak").c_str(), true); });

    // Returns once the exporter has opened the pipe for reading. From here until the bytes are
    // fed, the export is stuck in its file read.
    std::ofstream feed(pipe, std::ios::binary);
    std::atomic<bool> answered{false};
    // Changes the graph while the export is stuck. If the export held the graph, this thread could
    // not finish and `answered` would stay false until the limit.
    std::thread host([&] {
        ApiNode::create(NT_GEO_GROUP, graph(), true);
        answered = true;
    });
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!answered && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
    // Not an ASSERT: leaving the test here would destroy threads that are not yet joined, which
    // terminates the program.
    EXPECT_TRUE(answered) << "the graph waited for the export's file reads";
    feed << "pipe bytes";
    // Closing gives the exporter its end of file; without it the read would wait for more and the
    // join below would hang.
    feed.close();
    exporter.join();
    host.join();

    ASSERT_TRUE(exported);
    const Testing::SceneFile file = Testing::readSceneFile(path("scene.qpak"));
    ASSERT_TRUE(file.valid);
    EXPECT_EQ(file.samples[0].nodeCount, snapshotNodes) << "the node made during the export is not in it";
    ASSERT_EQ(file.files.size(), 1u);
    EXPECT_EQ(file.entries.at(file.files[0].entry), "pipe bytes");
}

TEST_F(SceneExport, ExporterWritesEverySampleOfTheTargetAndWhatItLinksTo)
{
    ApiNode* nodes[] = {target};
    ApiSceneExporter* exporter =
        ApiSceneExporter::create(path("shot.qpak").c_str(), nodes, 1, 0.5, nullptr, 0, GEOMETRY_EXPORT_FORMAT_NATIVE);
    ASSERT_NE(exporter, nullptr);
    // A sample captures the graph when it is taken. The rename between the two calls shows it: the
    // first sample keeps the old name and the second has the new one.
    ASSERT_TRUE(exporter->exportSample(TimeSpanT(0.0, 0.5)));
    target->setName("renamed");
    ASSERT_TRUE(exporter->exportSample(TimeSpanT(0.5, 1.0)));
    EXPECT_TRUE(files() == std::vector<std::string>{"bricks.png"}) << "nothing is written before finish";
    ASSERT_TRUE(exporter->finish(2.0f, false, false));
    // finish() succeeds once and closes the exporter to further samples, but the object still has
    // to be destroyed by the caller.
    EXPECT_FALSE(exporter->finish(2.0f, false, false)) << "a second finish";
    EXPECT_FALSE(exporter->exportSample(TimeSpanT(1.0, 1.5))) << "a sample after finish";
    exporter->destroy();

    const Testing::SceneFile file = Testing::readSceneFile(path("shot.qpak"));
    ASSERT_TRUE(file.valid);
    EXPECT_EQ(file.frameDuration, 0.5);
    EXPECT_EQ(file.frameRate, 2.0);
    ASSERT_EQ(file.samples.size(), 2u);
    EXPECT_EQ(file.samples[1].begin, 0.5);
    EXPECT_EQ(file.samples[1].end, 1.0);
    // Two nodes fewer than the graph would be wrong as well: the target and the linked texture
    // both belong in, `unrelated` alone does not.
    for (const auto& sample : file.samples) EXPECT_EQ(sample.nodeCount, exportedNodeCount());
    EXPECT_NE(file.samples[0].text.find("\"the target\""), std::string::npos);
    EXPECT_NE(file.samples[1].text.find("\"renamed\""), std::string::npos);
    // Both samples refer to the same image, yet it is listed and packed once.
    ASSERT_EQ(file.files.size(), 1u);
    EXPECT_EQ(file.entries.at(file.files[0].entry), folder.ReadFile("bricks.png"));
}

TEST_F(SceneExport, ExporterListsFilesItCannotOrMayNotPack)
{
    ApiNode* nodes[] = {target};
    const std::string missing = path("gone.exr");
    // A file that no node refers to, handed to create() directly. It does not exist, which must
    // not make the export fail.
    const ApiFilePath extra[] = {ApiFilePath(nullptr, missing.c_str())};
    struct Case
    {
        const char* name;
        bool referenceFiles;
        std::vector<std::string> states; ///< of the texture's file, then the extra one
    };
    const Case cases[] = {
        {"packed", false, {"packed", "missing"}},
        {"referenced", true, {"referenced", "referenced"}},
    };
    for (const Case& c : cases) {
        const std::string out = path(std::string(c.name) + ".qpak");
        ApiSceneExporter* exporter =
            ApiSceneExporter::create(out.c_str(), nodes, 1, 1.0, extra, 1, GEOMETRY_EXPORT_FORMAT_NATIVE);
        ASSERT_TRUE(exporter->exportSample(TimeSpanT(0.0, 1.0)));
        ASSERT_TRUE(exporter->finish(1.0f, c.referenceFiles, false)) << c.name;
        exporter->destroy();
        const Testing::SceneFile file = Testing::readSceneFile(out);
        ASSERT_TRUE(file.valid) << c.name;
        std::vector<std::string> states;
        for (const auto& reference : file.files) states.push_back(reference.state);
        EXPECT_EQ(states, c.states) << c.name;
        // Extra files come after those found through the nodes.
        EXPECT_EQ(file.files.back().path, missing) << c.name;
        // Packed: the scene text and the copy of bricks.png make 2, as the missing file has no
        // entry. Referenced: the scene text alone makes 1.
        EXPECT_EQ(file.entries.size(), c.referenceFiles ? 1u : 2u) << c.name << ": the scene text and the copies";
    }
}

TEST_F(SceneExport, ExportsThatCannotStartOrFinishWriteNothing)
{
    ApiNode* dead = ApiNode::create(NT_RENDERTARGET, graph(), true);
    // The pointer is still used below, to show that create() refuses a list in which no node is
    // alive.
    dead->destroy();
    ApiNode* live[] = {target};
    ApiNode* deadOnly[] = {dead};
    struct Start
    {
        const char* name;
        const char* path;
        ApiNode* const* nodes;
        size_t count;
        GeometryExportFormat format;
    };
    const std::string file = path("x.qpak");
    // In these cases create() itself must return null, so there is no exporter to finish or
    // destroy. The entries keep pointers into `file`, which has to outlive them.
    const Start starts[] = {
        {"no path", nullptr, live, 1, GEOMETRY_EXPORT_FORMAT_NATIVE},
        {"empty path", "", live, 1, GEOMETRY_EXPORT_FORMAT_NATIVE},
        {"no nodes", file.c_str(), nullptr, 0, GEOMETRY_EXPORT_FORMAT_NATIVE},
        {"only a dead node", file.c_str(), deadOnly, 1, GEOMETRY_EXPORT_FORMAT_NATIVE},
        {"Alembic geometry", file.c_str(), live, 1, GEOMETRY_EXPORT_FORMAT_ALEMBIC},
    };
    for (const Start& s : starts)
        EXPECT_EQ(ApiSceneExporter::create(s.path, s.nodes, s.count, 1.0, nullptr, 0, s.format), nullptr) << s.name;

    struct Finish
    {
        const char* name;
        std::string path;
        bool sample;
        bool discard;
    };
    // Here create() succeeds and finish() is what fails. A folder that does not exist is therefore
    // noticed at the end, when the file is written, for packages and text alike.
    const Finish finishes[] = {
        {"discarded", path("discarded.qpak"), true, true},
        {"no sample", path("empty.qpak"), false, false},
        {"unwritable folder", path("missing/x.qpak"), true, false},
        {"unwritable folder, text", path("missing/x.qsc"), true, false},
    };
    for (const Finish& f : finishes) {
        ApiSceneExporter* exporter =
            ApiSceneExporter::create(f.path.c_str(), live, 1, 1.0, nullptr, 0, GEOMETRY_EXPORT_FORMAT_NATIVE);
        ASSERT_NE(exporter, nullptr) << f.name;
        if (f.sample) {
            // A span whose end lies before its start is refused but does not spoil the exporter:
            // the valid sample right after it is accepted.
            EXPECT_FALSE(exporter->exportSample(TimeSpanT(1.0, 0.0))) << f.name << ": a span backwards";
            ASSERT_TRUE(exporter->exportSample(TimeSpanT(0.0, 1.0))) << f.name;
        }
        EXPECT_FALSE(exporter->finish(24.0f, false, f.discard)) << f.name;
        exporter->destroy();
    }
    ApiSceneExporter* unfinished =
        ApiSceneExporter::create(path("unfinished.qpak").c_str(), live, 1, 1.0, nullptr, 0, GEOMETRY_EXPORT_FORMAT_NATIVE);
    ASSERT_TRUE(unfinished->exportSample(TimeSpanT(0.0, 1.0)));
    // Destroying an exporter that has a sample but was not finished drops the sample without
    // writing a file.
    unfinished->destroy();

    // The sample of an exporter whose nodes all died fails.
    ApiNode* doomed = ApiNode::create(NT_RENDERTARGET, graph(), true);
    ApiNode* doomedOnly[] = {doomed};
    ApiSceneExporter* orphan =
        ApiSceneExporter::create(path("orphan.qpak").c_str(), doomedOnly, 1, 1.0, nullptr, 0, GEOMETRY_EXPORT_FORMAT_NATIVE);
    // The node was alive for create() and dies before the sample, so the check has to be repeated
    // in exportSample().
    doomed->destroy();
    EXPECT_FALSE(orphan->exportSample(TimeSpanT(0.0, 1.0)));
    orphan->destroy();

    // One look at the folder covers all the cases above: none may leave a file behind, not even a
    // partial one.
    EXPECT_EQ(files(), std::vector<std::string>{"bricks.png"});
}

TEST_F(SceneExport, GeometryExportNeedsTheFullSdk)
{
    EXPECT_TRUE(ApiSceneExporter::isSupported());
    // Emptied so that the journal holds just the call below. The refused call must still be
    // recorded with its arguments, where the format appears as its number, 1.
    Testing::clearEngineJournal();
    EXPECT_EQ(ApiGeometryExporter::create(path("geo.abc").c_str(), "Scene Geometry", GEOMETRY_EXPORT_FORMAT_NATIVE,
                                          true),
              nullptr);
    EXPECT_EQ(Testing::engineJournal(),
              std::vector<std::string>{"ApiGeometryExporter::create(" + path("geo.abc") + ", Scene Geometry, 1, true)"});
    EXPECT_EQ(files(), std::vector<std::string>{"bricks.png"});
}

TEST(SceneFileReader, RejectsWhatIsNotAWholeSceneFile)
{
    TemporaryFolder folder;
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    // Each text breaks one rule of the format. In the cut-off package, for example, the entry
    // announces 400 bytes but just the 15 of the scene header follow; in the cut-off escape, \x
    // has one hex digit before the closing quote.
    const Case cases[] = {
        {"unknown header", "some other file\n"},
        {"sample without end", "quorel scene 1\nsample 0 1 nodes 0\n"},
        {"node count differs", "quorel scene 1\nsample 0 1 nodes 2\nnode #1 type 1 \"a\"\nend\n"},
        {"cut-off package", "quorel package 1\nentry 400 scene.qsc\nquorel scene 1\n"},
        {"package without scene", "quorel package 1\nentry 1 other\nx\n"},
        {"bad number", "quorel scene 1\nframe rate fast\n"},
        {"node line cut short", "quorel scene 1\nsample 0 1 nodes 1\nnode #1 type\nend\n"},
        {"unquoted name", "quorel scene 1\nsample 0 1 nodes 1\nnode #1 type 1 a\nend\n"},
        {"cut-off escape", "quorel scene 1\nsample 0 1 nodes 1\nnode #1 type 1 \"a\\x4\"\nend\n"},
    };
    for (const Case& c : cases) {
        folder.WriteFile("f", c.bytes);
        EXPECT_FALSE(Testing::readSceneFile(folder.Path() + "/f").valid) << c.name;
    }
    // A file that does not exist gives an invalid result too, in the same way as broken content.
    EXPECT_FALSE(Testing::readSceneFile(folder.Path() + "/none").valid);
    // The counterpart that must be accepted: its header announces 1 node and one follows, with an
    // attribute line and an end. Without it, a reader that refused everything would pass the cases
    // above.
    folder.WriteFile("f", "quorel scene 1\nsample 0 1 nodes 1\nnode #1 type 1 \"a\"\n  attr 2 5\nend\n");
    EXPECT_TRUE(Testing::readSceneFile(folder.Path() + "/f").valid);
}
