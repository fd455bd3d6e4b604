#pragma once

#include "GraphStore.h"

#include "Quorel/ApiTypes.h"

#include <string>
#include <vector>

// The scene files that `ApiRootNodeGraph::exportToFile` and
// `ApiSceneExporter` write: the scene text (".qsc") and the package (".qpak")
// that holds it with copies of the referenced files. docs/scene-files.md
// describes both.

namespace Quorel::Internal {

/// One time sample of exported nodes.
struct SceneSample
{
    TimeSpanT span;
    std::string text;                 ///< the nodes' description
    size_t nodeCount = 0;             ///< nodes described, owned ones included
    std::vector<std::string> files;   ///< files the nodes reference, first seen first
};

/// Describes `roots`, everything their pins own, and the top nodes of
/// everything linked from there; dead roots are skipped. Call with the
/// graph's mutex held.
SceneSample snapshotScene(GraphStore& store, const std::vector<const ApiNode*>& roots);

struct SceneFileContent
{
    double frameDuration = 0.0; ///< recorded when above 0
    float frameRate = 0.0f;     ///< recorded when above 0
    bool packFiles = true;      ///< packages copy the referenced files, else only name them
    std::vector<std::string> files; ///< referenced files, each once
    std::vector<SceneSample> samples;
};

/// Whether `path` names a package (ends in ".qpak", any case); any other
/// path gets the scene text.
bool isPackagePath(const std::string& path);

/// Writes the file, replacing an existing one; the file appears complete or
/// not at all. Returns "" on success, else the problem ("cannot open the
/// file", "cannot write the file").
std::string writeSceneFile(const std::string& path, const SceneFileContent& content);

/// Appends `files` to `into`, leaving out empty names and those already there.
void addFiles(std::vector<std::string>& into, const std::vector<std::string>& files);

} // namespace Quorel::Internal
