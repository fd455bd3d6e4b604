// Image and scene export of the output scene: what completed frames and
// finished animations write, and the path functions they name files with.

#include "QuorelOutputScene/OutputSceneExport.h"

#include "QuorelOutputScene/OutputScene.h"
#include "QuorelOutputScene/OutputSceneNodeTree.h"
#include "QuorelSDK/QuorelSession.h"
#include "QuorelSDK/QuorelSettingsFolder.h"

#include "Quorel/ApiInfo.h"
#include "Quorel/ApiNodeGraph.h"
#include "Quorel/ApiOutputColorSpaceInfo.h"
#include "Quorel/ApiProjectManager.h"
#include "Quorel/ApiSceneExporter.h"

#include <sys/stat.h>

#include <cctype>
#include <memory>

// ---- path functions ------------------------------------------------------------------

namespace {

// The segments of `path` between its "/" characters, as they are.
std::vector<std::string> SplitFilePath(std::string const& path)
{
    // A path with n slashes gives n + 1 segments, so the result is never empty: "/a/b.exr" gives
    // "", "a" and "b.exr", and an empty path gives one empty segment. createFilePathFolders relies
    // on this when it takes the first segment unchecked.
    std::vector<std::string> segments;
    size_t start = 0;
    for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', start)) {
        segments.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    segments.push_back(path.substr(start));
    return segments;
}

// stat follows symbolic links, so a link to a folder counts as a folder. A path that stat cannot
// reach counts as none.
bool IsFolder(std::string const& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

size_t replace(std::string& text, std::string const& from, std::string const& to)
{
    // An empty `from` would be found again at every step, so the loop below would never end.
    if (text.empty() || from.empty() || from == to)
        return 0;
    size_t count = 0;
    // Searching resumes behind the inserted text: replacing "a" by "aa" in "aba" gives "aabaa" and
    // a count of 2, where resuming at the match would never finish.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
        ++count;
    }
    return count;
}

// Works from the outermost folder inwards, since mkdir makes one level at a time. Folders made
// before a failure stay on disk, and the process's umask can narrow the permissions.
bool createFilePathFolders(std::string const& path)
{
    const std::vector<std::string> segments = SplitFilePath(path);
    if (segments.size() <= 1)
        return true;
    // An absolute path's first segment is empty: the root exists.
    std::string folder = segments.front();
    // The last segment is left out as the file name. "/a/b/c.exr" tries "" (skipped), "/a" and
    // "/a/b"; "out/c.exr" tries "out" alone.
    for (size_t i = 0; i + 1 < segments.size(); ++i) {
        if (i > 0)
            folder += "/" + segments[i];
        // An existing folder may also refuse with another reason than EEXIST
        // (a read-only parent), so what counts is whether it is there.
        if (!folder.empty() && mkdir(folder.c_str(), 0775) != 0 && !IsFolder(folder))
            return false;
    }
    return true;
}

void segmentsFromFilePath(std::vector<std::string>& out, std::string const& path)
{
    // The loop keeps the returned vector alive until it ends, so each segment can be trimmed in
    // place and moved out.
    for (std::string& segment : SplitFilePath(path)) {
        trim(segment);
        out.push_back(std::move(segment));
    }
}

void trim(std::string& text)
{
    // The cast is needed because isspace is undefined for negative values, which a plain char can
    // hold for bytes outside ASCII.
    const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    size_t end = text.size();
    // The end is cut first and then bounds the search from the front, so text of nothing but white
    // space stops at 0 and 0 and becomes empty.
    while (end > 0 && space(text[end - 1]))
        --end;
    size_t begin = 0;
    while (begin < end && space(text[begin]))
        ++begin;
    text = text.substr(begin, end - begin);
}

// ---- naming ---------------------------------------------------------------------------

namespace {

// The layer placeholder is replaced in the whole path, folders included. The pass placeholder is
// handled in the file name alone, so one in a folder name stays as written.
constexpr char kLayerPlaceholder[] = "QUOREL_LAYER";
constexpr char kPassPlaceholder[] = "QUOREL_PASS";

// A path as the exports take it apart.
struct PathParts {
    std::string folder;    // up to and including the last "/"; empty without one
    std::string name;      // the file name without its last extension
    std::string extension; // the file name from its last "." on; empty without one
};

PathParts SplitParts(std::string const& path)
{
    PathParts parts;
    const size_t slash = path.rfind('/');
    const size_t fileStart = slash == std::string::npos ? 0 : slash + 1;
    parts.folder = path.substr(0, fileStart);
    parts.name = nameFromFilePath(path);
    const size_t dot = path.rfind('.');
    // A dot before the file name belongs to a folder: "shots.v2/beauty" has its dot at 5 and its
    // file name at 9, so it has no extension.
    if (dot != std::string::npos && dot >= fileStart)
        parts.extension = path.substr(dot);
    return parts;
}

std::string Lowercase(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// An image file's name: the path's name, keeping an extension other than the
// two the saves append, without "QUOREL_PASS" when `removePass`, `fallback`
// when nothing is left; then `suffix`.
std::string ImageFileName(PathParts const& parts, bool removePass, char const* fallback, char const* suffix)
{
    std::string name = parts.name;
    // A frame number after a dot would otherwise be lost: "beauty.0001" splits into "beauty" and
    // ".0001" and becomes "beauty.0001.exr". The comparison respects case.
    if (parts.extension != ".exr" && parts.extension != ".png")
        name += parts.extension;
    if (removePass)
        replace(name, kPassPlaceholder, "");
    // Tested after the removal, since that can empty the name: "QUOREL_PASS.exr" becomes
    // "Output.exr" with the fallback "Output".
    if (name.empty())
        name = fallback;
    return name + suffix;
}

// A scene file's name: the path's name with its lower-cased extension when
// that is a scene format, else a package's.
std::string SceneFileName(PathParts const& parts)
{
    const std::string extension = Lowercase(parts.extension);
    // Unlike an image name, a foreign extension is dropped here: "shot.QSC" becomes "shot.qsc",
    // and "shot.abc" becomes "shot.qpak".
    return parts.folder + parts.name + (extension == ".qsc" || extension == ".qpak" ? extension : ".qpak");
}

// Whether the folders of `path` are there as far as the record asks.
bool FoldersReady(bool create, std::string const& path)
{
    // With `create` off nothing is looked up, and a missing folder is left for the save itself to
    // run into.
    return !create || createFilePathFolders(path);
}

// The SDK object is given back through destroy(), not delete. unique_ptr does not call this for a
// null pointer.
struct ColorSpaceRelease {
    void operator()(Quorel::ApiOutputColorSpaceInfo* info) const { info->destroy(); }
};
using ColorSpace = std::unique_ptr<Quorel::ApiOutputColorSpaceInfo, ColorSpaceRelease>;

// Setting both pointers to null makes a second call harmless and lets the next export create new
// exporters. Callers check first that the SDK is running.
void ReleaseExporters(OutputScene::ExportSceneSettings& settings)
{
    if (settings.sceneExporter != nullptr)
        settings.sceneExporter->destroy();
    if (settings.geometryExporter != nullptr)
        settings.geometryExporter->destroy();
    settings.sceneExporter = nullptr;
    settings.geometryExporter = nullptr;
}

void ReportSceneExportFailure(std::string const& file)
{
    PrintOutputLine("Unable to export scene to path: " + file);
}

} // namespace

// ---- the records ----------------------------------------------------------------------

OutputScene::ExportSceneSettings::~ExportSceneSettings()
{
    // An unfinished export writes nothing; once the SDK is gone, so are they.
    if (QuorelSession::QuorelSDKStarted())
        ReleaseExporters(*this);
}

std::vector<Quorel::RenderPassExport> OutputScene::RenderPassExports(bool exr, bool shortLayerNames) const
{
    std::vector<Quorel::RenderPassExport> passes;
    passes.reserve(m_passIds.size());
    for (Quorel::RenderPassId id : m_passIds) {
        Quorel::ApiRenderPassInfo const& info = Quorel::ApiInfo::renderPassInfo(id);
        // `shortLayerNames` matters for EXR alone; other formats get the plain pass name. The list
        // keeps the order of m_passIds.
        passes.push_back({id, !exr ? info.name : shortLayerNames ? info.shortExrLayerName : info.exrLayerName});
    }
    return passes;
}

// ---- frame and animation completion --------------------------------------------------

bool OutputScene::ExportFrameComplete()
{
    // The result is that of the scene export. A failed image save is reported by ExportImage but
    // does not change it.
    if (!m_started || !QuorelSession::QuorelSDKStarted())
        return false;
    Quorel::ApiNode& preferences = Quorel::ApiProjectManager::applicationPreferences();
    // These are application-wide preferences, so they are written before the image save that may
    // convert colours with them.
    preferences.set(Quorel::A_OCIO_INTERMEDIATE_COLOR_SPACE_AUTOMATIC, m_userImageExport.colorSpaceAutomatic, true);
    preferences.set(Quorel::A_OCIO_INTERMEDIATE_COLOR_SPACE_QUOREL_VALUE, m_userImageExport.intermediateColorSpace,
                    true);
    // Nothing was rendered while changes were withheld.
    if (m_commitEnabled)
        ExportImage(m_userImageExport);
    // A final render adds a sample to the running animation export, while any other render writes
    // a snapshot of the node graph.
    return finalRender ? ExportScene(m_userSceneExport) : ExportQPAK(m_userSceneExport);
}

void OutputScene::ExportAnimationComplete()
{
    if (!QuorelSession::QuorelSDKStarted())
        return;
    // finish() has to come before the release, because an exporter destroyed unfinished writes no
    // file. The geometry exporter is just destroyed.
    if (m_userSceneExport.sceneExporter != nullptr)
        m_userSceneExport.sceneExporter->finish(TimeFPS(), false, false);
    ReleaseExporters(m_userSceneExport);
}

// ---- images ---------------------------------------------------------------------------

bool OutputScene::ExportImage(ExportImageSettings& settings)
{
    if (!m_started || !QuorelSession::QuorelSDKStarted())
        return false;
    // Viewport export lets every render through; without it an image needs both `imageEnable` and
    // a final render.
    if (!settings.exportViewportImages && !(settings.imageEnable && finalRender))
        return false;

    using Quorel::ApiRenderEngine;
    const bool exr =
        settings.fileFormat == Quorel::IMAGE_SAVE_FORMAT_EXR_16 || settings.fileFormat == Quorel::IMAGE_SAVE_FORMAT_EXR_32;
    std::vector<Quorel::RenderPassExport> passes = RenderPassExports(exr, settings.shortLayerNames);
    // With render layers off the placeholder still has to go, so it becomes "0".
    const std::string layer = settings.renderLayer ? std::to_string(settings.activeLayerId) : "0";
    const auto withLayer = [&layer](std::string path) {
        replace(path, kLayerPlaceholder, layer);
        return SplitParts(path);
    };
    // Shared by both deep saves. It captures `passes` by reference and so uses the layer names,
    // which the file-per-pass branch replaces only later.
    const auto saveDeep = [&](std::string const& file) {
        return FoldersReady(settings.createFolders, file) &&
               ApiRenderEngine::saveRenderPassesDeepExr(file.c_str(), passes.data(), passes.size(), settings.colorSpace,
                                                        settings.exrCompression, nullptr, 0, settings.async);
    };

    bool saved = false;
    // This extra deep file does not depend on `output`. Its result is returned only when `output`
    // is empty, since the main save below overwrites `saved`.
    if (settings.deep && !settings.deepFile.empty() && ApiRenderEngine::canSaveDeepImage()) {
        const PathParts parts = withLayer(settings.deepFile);
        const std::string file = parts.folder + ImageFileName(parts, true, "DeepImage", exr ? ".exr" : ".png");
        saved = saveDeep(file);
        if (!saved)
            PrintOutputLine("Unable to save deep image to path: " + file);
    }
    if (settings.output.empty())
        return saved;

    const PathParts parts = withLayer(settings.output);
    // Formats other than EXR are written in sRGB whatever colour space the settings name, and a
    // known colour space is then created without forced tone mapping.
    const Quorel::NamedColorSpace space = exr ? settings.colorSpace : Quorel::NAMED_COLOR_SPACE_SRGB;
    // The saves take what they need of it during the call, async ones too.
    const ColorSpace colorSpace(space == Quorel::NAMED_COLOR_SPACE_OCIO && !settings.ocioColorSpace.empty()
                                    ? Quorel::ApiOutputColorSpaceInfo::createOcioColorSpace(
                                          settings.ocioColorSpace, settings.ocioLook, settings.forceTonemap, 0)
                                    : Quorel::ApiOutputColorSpaceInfo::createKnownColorSpace(
                                          space, exr && settings.forceTonemap));
    const Quorel::PremultipliedAlphaType alpha = settings.premultipliedAlpha
                                                     ? Quorel::PREMULTIPLIED_ALPHA_TYPE_PREMULTIPLIED
                                                     : Quorel::PREMULTIPLIED_ALPHA_TYPE_NONE;
    std::string file;
    // The cases are tried in order: deep, layered, one file per pass. When the renderer cannot
    // save a deep image, the request falls through to the other two.
    if (exr && settings.deepImage && ApiRenderEngine::canSaveDeepImage()) {
        file = parts.folder + ImageFileName(parts, true, "Output", ".exr");
        saved = saveDeep(file);
    } else if (exr && settings.layeredEXR) {
        file = parts.folder + ImageFileName(parts, true, "Output", ".exr");
        // Inside this branch the format is one of the two EXR ones, so "not 32" means 16 bits.
        saved = FoldersReady(settings.createFolders, file) &&
                ApiRenderEngine::saveRenderPassesMultiExr(
                    file.c_str(), passes.data(), passes.size(), settings.fileFormat != Quorel::IMAGE_SAVE_FORMAT_EXR_32,
                    colorSpace.get(), alpha, settings.exrCompression, 45.0f, nullptr, 0, settings.async);
    } else {
        file = parts.folder;
        // The pass placeholder is kept here, because the loop below fills it in with each pass's
        // name.
        const std::string base = ImageFileName(parts, false, "Output", exr ? ".exr" : ".png");
        std::vector<std::string> fileNames;
        fileNames.reserve(passes.size());
        for (Quorel::RenderPassExport const& pass : passes) {
            std::string name = base;
            // With passes "A" and "B", "shot_QUOREL_PASS.exr" gives "shot_A.exr" and "shot_B.exr".
            // Without the placeholder the pass name goes in front, "Ashot.exr" and "Bshot.exr", so
            // the files do not overwrite each other; a single pass keeps the plain name.
            if (replace(name, kPassPlaceholder, pass.name) == 0 && passes.size() > 1)
                name = pass.name + base;
            fileNames.push_back(std::move(name));
        }
        // The passes borrow these strings, so the pointers are taken once the vector is complete,
        // and it must live until the save returns.
        for (size_t i = 0; i < passes.size(); ++i)
            passes[i].name = fileNames[i].c_str();
        // The names go along in `passes`, so the save gets just the folder, and a failure message
        // names the folder too.
        saved = FoldersReady(settings.createFolders, parts.folder) &&
                ApiRenderEngine::saveRenderPasses(parts.folder.c_str(), passes.data(), passes.size(),
                                                  settings.fileFormat, colorSpace.get(), alpha, settings.exrCompression,
                                                  45.0f, nullptr, 0, settings.async);
    }
    if (!saved)
        PrintOutputLine("Unable to save image to path: " + file);
    return saved;
}

// ---- scenes ---------------------------------------------------------------------------

bool OutputScene::ExportScene(ExportSceneSettings& settings)
{
    if (!m_started || !QuorelSession::QuorelSDKStarted())
        return false;
    if (!settings.exportScene || settings.baseFileName.empty() || !Quorel::ApiSceneExporter::isSupported())
        return false;

    // The length of one frame in seconds: 0.04 at 25 frames per second.
    const float frame = 1.0f / TimeFPS();
    const PathParts parts = SplitParts(settings.baseFileName);
    // Mode 1 exports the scene; every other value exports geometry, to a name that ends in ".abc".
    if (settings.exportMode != 1) {
        const std::string extension = Lowercase(parts.extension);
        return ExportGeometry(settings, parts.folder + parts.name + (extension == ".abc" ? extension : ".abc"), frame);
    }

    const Quorel::TimeSpanT span(0.0, frame);
    const std::string file = SceneFileName(parts);
    bool exported = false;
    // The first frame creates the exporter and later frames add samples to it, so a file name
    // changed in between does not move the running export. A failed sample leaves the exporter in
    // place until ExportAnimationComplete.
    if (settings.sceneExporter != nullptr) {
        exported = settings.sceneExporter->exportSample(span);
    } else if (FoldersReady(settings.createFolders, file)) {
        Quorel::ApiNode* target = m_renderTarget.TargetInUse();
        settings.sceneExporter = Quorel::ApiSceneExporter::create(file, &target, 1, frame, nullptr, 0,
                                                                  Quorel::GEOMETRY_EXPORT_FORMAT_NATIVE);
        exported = settings.sceneExporter != nullptr && settings.sceneExporter->exportSample(span);
    }
    if (!exported)
        ReportSceneExportFailure(file);
    return exported;
}

bool OutputScene::ExportGeometry(ExportSceneSettings& settings, std::string const& file, float frame)
{
    // A reference to the record's own pointer, so creating or clearing it here lasts into the next
    // frame.
    Quorel::ApiGeometryExporter*& exporter = settings.geometryExporter;
    bool ready = exporter != nullptr;
    if (exporter == nullptr && FoldersReady(settings.createFolders, file)) {
        exporter = Quorel::ApiGeometryExporter::create(file, "Scene Geometry", Quorel::GEOMETRY_EXPORT_FORMAT_NATIVE, true);
        // The time sampling is written once, right after creation and before the first frame.
        ready = exporter != nullptr &&
                exporter->writeTimeSampling(Quorel::ApiTimeSampling(frame, frame, Quorel::ANIMATION_TYPE_LOOP));
    }
    // A target without geometry or camera writes the frame without them.
    if (Quorel::ApiNode* target = m_renderTarget.TargetInUse(); ready && target != nullptr) {
        if (Quorel::ApiNode* mesh = target->connectedNode(Quorel::P_MESH))
            ready = exporter->addItem(mesh);
        Quorel::ApiNode* camera = target->connectedNode(Quorel::P_CAMERA);
        // Cameras of other types are passed over without failing the frame.
        if (ready && camera != nullptr && camera->type() == Quorel::NT_CAM_THINLENS) {
            // The casts keep the fraction: 1920 by 1080 gives about 1.78, where integer division
            // would give 1.
            exporter->setAspectRatio(float(RenderWidth()) / float(RenderHeight()));
            ready = exporter->addItem(camera);
        }
    }
    if (ready && exporter->writeFrame(Quorel::TimeSpanT(0.0, frame)))
        return true;
    // After any failed step the exporter is given up, so the next frame starts a new one at its
    // file name.
    if (exporter != nullptr)
        exporter->destroy();
    exporter = nullptr;
    ReportSceneExportFailure(file);
    return false;
}

bool OutputScene::ExportQPAK(ExportSceneSettings& settings)
{
    if (!m_started || !QuorelSession::QuorelSDKStarted())
        return false;
    if (!settings.exportViewportScenes || settings.baseFileName.empty())
        return false;
    // An animation's export holds the file.
    if (settings.sceneExporter != nullptr)
        return false;
    const std::string file = SceneFileName(SplitParts(settings.baseFileName));
    if (!FoldersReady(settings.createFolders, file)) {
        ReportSceneExportFailure(file);
        return false;
    }
    // Without a render target there is nothing to write, which counts as success. The folders have
    // been made by then.
    if (Quorel::ApiRenderEngine::getRenderTargetNode() == nullptr)
        return true;
    Quorel::ApiRootNodeGraph& graph = Quorel::ApiProjectManager::rootNodeGraph();
    graph.unfold(false);
    const bool exported = graph.exportToFile(file, true);
    if (!exported)
        ReportSceneExportFailure(file);
    return exported;
}
