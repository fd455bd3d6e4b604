#pragma once

// The tiles of a UDIM texture set, found on disk for one node build.

#include <string>
#include <vector>

/// The tile grid of a texture path holding "<UDIM>": every file of the path's
/// directory that matches the path with a tile number (1001 to 9999) in place
/// of the token, laid out ten tiles to a row as the renderer's tiled-image
/// node expects. Of several files for one tile, the one named exactly prefix,
/// number, suffix wins, then one with only digits between prefix and suffix,
/// then a decorated one ("t.1001 copy.png"); among equals the name that orders
/// first, with one error line for the set. A value object that reads the file
/// system once, in its constructor, and owns the tile names.
class SceneUDIM final {
public:
    /// Highest tile number accepted; it bounds the grid to 10 x 900 entries.
    static constexpr long kLastTile = 9999;

    /// Scans the directory of `path`. A path without the token in its file
    /// name, without a directory or with an unreadable one, and a set without
    /// a tile give the empty grid (silently); a set with a tile number beyond
    /// the last gives the empty grid and an error line.
    explicit SceneUDIM(std::string const& path);
    ~SceneUDIM();

    SceneUDIM(SceneUDIM const&) = delete;
    SceneUDIM& operator=(SceneUDIM const&) = delete;

    /// columns x rows entries, row after row (entry column + columns x row):
    /// the path of the file found for that tile, null where none was found.
    /// Empty when no tile was found.
    std::vector<char*> tiles;
    // Read together as one (columns, rows) pair; both 0 for the empty grid.
    int columns = 0; ///< 1 to 10
    int rows = 0;
};
