#include "EngineInternal.h"

#include <atomic>
#include <cstdio>
#include <exception>
#include <sys/stat.h>
#include <unistd.h>

namespace Quorel::Internal {
namespace {

/// A name beside `target` that no other writer of this process uses.
std::string temporaryName(const std::string& target)
{
    static std::atomic<unsigned> counter{0};
    return target + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
}

} // namespace

FileSet::~FileSet()
{
    for (const auto& file : mFiles) std::remove(file.second.c_str());
}

bool FileSet::add(const std::string& target, const std::function<bool(const std::string&)>& write)
{
    const std::string temporary = temporaryName(target);
    bool ok = false;
    try {
        ok = write(temporary);
    } catch (const std::exception&) {
        // Library errors (a full disk, a refused header) are failures too.
        ok = false;
    }
    if (!ok) {
        std::remove(temporary.c_str());
        return false;
    }
    mFiles.emplace_back(target, temporary);
    return true;
}

bool FileSet::commit()
{
    // A target that exists already is moved aside first, so that a rename
    // failing later can put the previous files back.
    std::vector<std::pair<std::string, std::string>> placed; ///< (target, the file moved aside or "")
    bool ok = true;
    for (const auto& [target, temporary] : mFiles) {
        std::string aside;
        struct stat status;
        if (::stat(target.c_str(), &status) == 0 && !S_ISDIR(status.st_mode)) {
            aside = temporaryName(target);
            if (std::rename(target.c_str(), aside.c_str()) != 0) {
                ok = false;
                break;
            }
        }
        if (std::rename(temporary.c_str(), target.c_str()) != 0) {
            if (!aside.empty()) std::rename(aside.c_str(), target.c_str());
            ok = false;
            break;
        }
        placed.emplace_back(target, aside);
    }
    for (const auto& [target, aside] : placed) {
        if (ok) {
            if (!aside.empty()) std::remove(aside.c_str());
        } else {
            std::remove(target.c_str());
            if (!aside.empty()) std::rename(aside.c_str(), target.c_str());
        }
    }
    // The temporaries not renamed are removed with the set.
    mFiles.erase(mFiles.begin(), mFiles.begin() + long(placed.size()));
    if (ok) mFiles.clear();
    return ok;
}

} // namespace Quorel::Internal
