#include "Scene/SceneUDIM.h"

#include "Scene/Scene.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr char kToken[] = "<UDIM>";
constexpr size_t kTokenLength = sizeof kToken - 1;
constexpr long kFirstTile = 1001;
constexpr int kTilesPerRow = 10;

bool IsDirectory(std::string const& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool IsFile(std::string const& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

// The tile number at the start of `digits`, read as the C library's decimal
// conversion does; 0 when there is none. Values that overflow come back as
// LONG_MAX or LONG_MIN, so the range checks see them.
long TileNumber(char const* digits)
{
    char* end = nullptr;
    const long number = std::strtol(digits, &end, 10);
    if (end == digits) return 0;
    return number;
}

char* OwnedCopy(std::string const& text)
{
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

struct Tile {
    long number;
    std::string name;
};

} // namespace

SceneUDIM::SceneUDIM(std::string const& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return;
    const std::string directory = path.substr(0, slash + 1);
    const std::string file = path.substr(slash + 1);
    const size_t token = file.find(kToken);
    if (token == std::string::npos || !IsDirectory(directory)) return;
    const std::string prefix = file.substr(0, token);
    const std::string suffix = file.substr(token + kTokenLength);

    DIR* listing = opendir(directory.c_str());
    if (listing == nullptr) return;
    std::vector<Tile> found;
    bool outOfRange = false;
    std::string badName;
    while (dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (name.size() < prefix.size() + suffix.size()) continue;
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        if (name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
        // The tile's name is the entry's own, so zero-padded or otherwise
        // decorated numbers still name the file that exists.
        const std::string tilePath = directory + name;
        if (!IsFile(tilePath)) continue;
        const long number = TileNumber(name.c_str() + prefix.size());
        if (number < kFirstTile) continue;
        if (number > kLastTile) {
            outOfRange = true;
            badName = tilePath;
            break;
        }
        found.push_back({number, tilePath});
    }
    closedir(listing);

    if (outOfRange) {
        Scene::ShowError("UDIM tile '%s' is numbered beyond %ld; the set '%s' is not used", badName.c_str(),
                         kLastTile, path.c_str());
        return;
    }
    if (found.empty()) return;

    long lastColumn = 0;
    long lastRow = 0;
    for (Tile const& tile : found) {
        lastColumn = std::max(lastColumn, (tile.number - kFirstTile) % kTilesPerRow);
        lastRow = std::max(lastRow, (tile.number - kFirstTile) / kTilesPerRow);
    }
    columns = static_cast<int>(lastColumn + 1);
    rows = static_cast<int>(lastRow + 1);
    tiles.assign(static_cast<size_t>(columns) * static_cast<size_t>(rows), nullptr);
    for (Tile const& tile : found) {
        const long column = (tile.number - kFirstTile) % kTilesPerRow;
        const long row = (tile.number - kFirstTile) / kTilesPerRow;
        char*& entry = tiles[static_cast<size_t>(column + columns * row)];
        delete[] entry; // a later file of the same number wins
        entry = OwnedCopy(tile.name);
    }
}

SceneUDIM::~SceneUDIM()
{
    for (char* name : tiles) delete[] name;
}
