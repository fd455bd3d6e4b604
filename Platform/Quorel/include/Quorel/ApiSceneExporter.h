#pragma once

#include "Quorel/ApiTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Scene export: packed scenes of the node graph, and geometry archives.
//
// Scene files. A ".qsc" file is the scene text: every exported node with its
// attributes and pins, one block per time sample. A ".qpak" file packs that
// text with a copy of every file the nodes reference, so that it can be moved
// to another machine. Both formats are described in docs/scene-files.md.
// `ApiRootNodeGraph::exportToFile` writes the same formats.

namespace Quorel {

class ApiNode;

/// How exported geometry is stored.
enum GeometryExportFormat : int32_t
{
    GEOMETRY_EXPORT_FORMAT_ALEMBIC = 0, ///< as Alembic archives; this build cannot write them
    GEOMETRY_EXPORT_FORMAT_NATIVE  = 1, ///< as the nodes of the exported graph
};

/// Writes nodes and everything they own or link to, sample by sample, into a
/// packed scene (".qpak") or, for a path ending in ".qsc", the scene text
/// alone. Nothing is written before `finish`; the file appears complete or
/// not at all. One exporter is used by one thread at a time.
class ApiSceneExporter final
{
public:
    /// Whether this build can export scenes.
    static bool isSupported();

    /// Starts an export of `nodes` to `path`. `frameDuration` (seconds per
    /// frame) is recorded in the file; `extraFiles` are packed along with the
    /// files the nodes reference. Null when the path is empty, no live node is
    /// given or the geometry format is not GEOMETRY_EXPORT_FORMAT_NATIVE.
    static ApiSceneExporter* create(const char* path,
                                    ApiNode* const* nodes,
                                    size_t nodeCount,
                                    double frameDuration,
                                    const ApiFilePath* extraFiles,
                                    size_t extraFileCount,
                                    GeometryExportFormat geometryFormat);
    static ApiSceneExporter* create(const std::string& path,
                                    ApiNode* const* nodes,
                                    size_t nodeCount,
                                    double frameDuration,
                                    const ApiFilePath* extraFiles,
                                    size_t extraFileCount,
                                    GeometryExportFormat geometryFormat)
    {
        return create(path.c_str(), nodes, nodeCount, frameDuration, extraFiles, extraFileCount, geometryFormat);
    }

    /// Adds the nodes as they are now as the sample of `span`. False after
    /// `finish`, for a span that ends before it begins, and when every
    /// exported node has been destroyed.
    bool exportSample(const TimeSpanT& span);

    /// Writes the file with every sample. `frameRate` (frames per second) is
    /// recorded; with `referenceFiles` referenced files are listed but not
    /// packed; with `discard` nothing is written. False when nothing was
    /// written: no sample, `discard`, an unwritable path, or a second call.
    bool finish(float frameRate, bool referenceFiles, bool discard);

    /// Releases the exporter; an unfinished export writes nothing.
    void destroy();

    ApiSceneExporter(const ApiSceneExporter&) = delete;
    ApiSceneExporter& operator=(const ApiSceneExporter&) = delete;

private:
    struct State;

    ApiSceneExporter() = default;
    ~ApiSceneExporter();

    State* mState = nullptr; ///< owned
};

/// Writes the geometry of nodes, frame by frame, into an Alembic archive.
/// This build has no Alembic library: `create` always fails (null), so no
/// exporter ever exists; the real SDK is needed for Alembic export.
class ApiGeometryExporter final
{
public:
    /// An exporter writing to `path` with `rootName` as the archive's top
    /// object; replaces an existing file only with `overwrite`. Always null
    /// in this build.
    static ApiGeometryExporter* create(const char* path,
                                       const char* rootName,
                                       GeometryExportFormat geometryFormat,
                                       bool overwrite);
    static ApiGeometryExporter* create(const std::string& path,
                                       const std::string& rootName,
                                       GeometryExportFormat geometryFormat,
                                       bool overwrite)
    {
        return create(path.c_str(), rootName.c_str(), geometryFormat, overwrite);
    }

    /// Width over height of the exported cameras' film.
    void setAspectRatio(float aspectRatio);
    /// Adds a geometry or camera node to the archive.
    bool addItem(ApiNode* node);
    /// The sample times of the frames to come; written once, before the first frame.
    bool writeTimeSampling(const ApiTimeSampling& sampling);
    /// Writes the added items as they are now as the frame of `span`.
    bool writeFrame(const TimeSpanT& span);
    /// Releases the exporter and closes the archive.
    void destroy();

    ApiGeometryExporter(const ApiGeometryExporter&) = delete;
    ApiGeometryExporter& operator=(const ApiGeometryExporter&) = delete;

private:
    ApiGeometryExporter() = default;
    ~ApiGeometryExporter() = default;
};

} // namespace Quorel
