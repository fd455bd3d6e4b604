#pragma once

// The path functions of image and scene export. The exports themselves are
// `OutputScene`'s (`ExportFrameComplete` and the rest), in OutputSceneExport.cpp.

#include <cstddef>
#include <string>
#include <vector>

/// Replaces every `from` in `text` by `to`, left to right, searching on after
/// each inserted text (so a `to` that holds `from` is not replaced again).
/// Returns the number of replacements; 0, changing nothing, when `text` or
/// `from` is empty or `from` equals `to`.
size_t replace(std::string& text, std::string const& from, std::string const& to);

/// Creates, with permissions 0775, the folders of `path` that are missing:
/// every folder before its last "/", named exactly as a save of `path` will
/// open it (no segment is trimmed), the first folder of a relative path
/// included. The last segment, a file name or empty after a trailing "/", is
/// never created. True when every folder exists afterwards, and for a path
/// without "/"; false when one cannot be made (a file in the way, no
/// permission).
bool createFilePathFolders(std::string const& path);

/// Appends to `out` the segments of `path` between its "/" characters (the
/// text before the first, between two and after the last, possibly empty),
/// each trimmed.
void segmentsFromFilePath(std::vector<std::string>& out, std::string const& path);

/// Removes white space from both ends of `text`.
void trim(std::string& text);
