#include "EngineInternal.h"

#include <atomic>
#include <cstdio>
#include <exception>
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
    for (size_t i = 0; i < mFiles.size(); ++i)
        if (std::rename(mFiles[i].second.c_str(), mFiles[i].first.c_str()) != 0) {
            for (size_t j = 0; j < i; ++j) std::remove(mFiles[j].first.c_str());
            mFiles.erase(mFiles.begin(), mFiles.begin() + long(i));
            return false;
        }
    mFiles.clear();
    return true;
}

} // namespace Quorel::Internal
