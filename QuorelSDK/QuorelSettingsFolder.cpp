/*
 * Finds the settings folder that belongs to the plug-in library, from the library's own path on
 * disk. moduleFilePath supplies that path, and Find derives candidate folders from it, publishing
 * the first that exists for all later calls.
 */
#include "QuorelSDK/QuorelSettingsFolder.h"

#include <dlfcn.h>
#include <sys/stat.h>

namespace {

bool isDirectory(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// A static, so that Find can return a reference that outlives the call.
const std::string& noFolder()
{
    static const std::string empty;
    return empty;
}

} // namespace

std::string moduleFilePath()
{
    Dl_info info;
    // Looking up this function's own address names the library that contains it, not the host
    // program.
    if (dladdr(reinterpret_cast<void*>(&moduleFilePath), &info) == 0 || info.dli_fname == nullptr)
        return std::string();
    return info.dli_fname;
}

std::string nameFromFilePath(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Only the last extension goes: "/a/b.1.so" gives "b.1".
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

const std::string& QuorelSettingsFolder::Find(const std::string& libraryPath)
{
    // Pairs with the release store below: a thread that sees true also sees the finished m_folder,
    // which is not written again.
    if (m_found.load(std::memory_order_acquire))
        return m_folder;

    const size_t slash = libraryPath.rfind('/');
    if (slash == std::string::npos)
        return noFolder();
    const std::string directory = libraryPath.substr(0, slash + 1);
    const std::string name = nameFromFilePath(libraryPath);

    std::string found;
    // The folder directly beside the library wins over the one under "usd_plugins/".
    for (const std::string& candidate :
         {directory + name + "/settings/", directory + "usd_plugins/" + name + "/settings/"}) {
        if (isDirectory(candidate)) {
            found = candidate;
            break;
        }
    }
    if (found.empty())
        return noFolder();

    std::lock_guard<std::mutex> lock(m_mutex);
    // A concurrent first call may have published already; the first one wins.
    if (!m_found.load(std::memory_order_relaxed)) {
        m_folder = std::move(found);
        m_found.store(true, std::memory_order_release);
    }
    return m_folder;
}
