#include "Scene/SceneUDIM.h"

#include "Scene/Scene.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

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

// How well a file name fits the set: the exact form of its number first, then
// another spelling of the number alone (zero-padded), then a decorated name
// ("t.1001_old.png", "t.1001 copy.png").
enum Fit { kExact = 0, kDigitsOnly = 1, kDecorated = 2 };

Fit FitOf(std::string const& name, size_t prefix, size_t suffix, long number)
{
    const std::string middle = name.substr(prefix, name.size() - prefix - suffix);
    if (middle == std::to_string(number)) return kExact;
    const bool digits = !middle.empty() && middle.find_first_not_of("0123456789") == std::string::npos;
    return digits ? kDigitsOnly : kDecorated;
}

// The file chosen for one tile number: the best fit, and among equal fits
// the name that orders first, so the choice does not depend on the order the
// directory lists its entries in.
struct Tile {
    Fit fit;
    std::string name;
    bool ambiguous = false; // another file of the same fit was passed over

    void Offer(Fit otherFit, std::string const& other)
    {
        if (otherFit > fit) return;
        if (otherFit < fit) {
            *this = {otherFit, other};
            return;
        }
        ambiguous = true;
        if (other < name) name = other;
    }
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
    std::map<long, Tile> found;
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
        const Fit fit = FitOf(name, prefix.size(), suffix.size(), number);
        auto [tile, added] = found.try_emplace(number, Tile{fit, tilePath});
        if (!added) tile->second.Offer(fit, tilePath);
    }
    closedir(listing);

    if (outOfRange) {
        Scene::ShowError("UDIM tile '%s' is numbered beyond %ld; the set '%s' is not used", badName.c_str(),
                         kLastTile, path.c_str());
        return;
    }
    if (found.empty()) return;

    // One line for the whole set, naming the first tile whose choice was not
    // clear.
    auto const isAmbiguous = [](auto const& entry) { return entry.second.ambiguous; };
    const auto first = std::find_if(found.begin(), found.end(), isAmbiguous);
    if (first != found.end())
        Scene::ShowError("UDIM set '%s': %ld tile(s) have several candidate files; tile %ld uses '%s'", path.c_str(),
                         static_cast<long>(std::count_if(found.begin(), found.end(), isAmbiguous)), first->first,
                         first->second.name.c_str());

    long lastColumn = 0;
    long lastRow = 0;
    for (auto const& [number, tile] : found) {
        lastColumn = std::max(lastColumn, (number - kFirstTile) % kTilesPerRow);
        lastRow = std::max(lastRow, (number - kFirstTile) / kTilesPerRow);
    }
    columns = static_cast<int>(lastColumn + 1);
    rows = static_cast<int>(lastRow + 1);
    tiles.assign(static_cast<size_t>(columns) * static_cast<size_t>(rows), nullptr);
    for (auto const& [number, tile] : found) {
        const long column = (number - kFirstTile) % kTilesPerRow;
        const long row = (number - kFirstTile) / kTilesPerRow;
        tiles[static_cast<size_t>(column + columns * row)] = OwnedCopy(tile.name);
    }
}

SceneUDIM::~SceneUDIM()
{
    for (char* name : tiles) delete[] name;
}
