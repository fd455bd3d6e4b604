#pragma once

#include <atomic>
#include <mutex>
#include <string>

/// File path of the loaded library that holds the plug-in, as the dynamic
/// loader reports it; empty when the loader cannot tell.
std::string moduleFilePath();

/// File name of `path` without its directory and without its last extension:
/// "/a/b/hd.plugin.dylib" gives "hd.plugin", "/a/b/.hidden" and "/a/b/" give "".
std::string nameFromFilePath(const std::string& path);

/// The folder of plain-text settings files installed beside a library: for a
/// library P/lib.dylib it is P/lib/settings/ when that directory exists, else
/// P/usd_plugins/lib/settings/.
///
/// Only success is cached. The first folder found is published once, under the
/// lock, and never changes afterwards, so the reference `Find` returns stays
/// valid and unchanged for the object's lifetime; while nothing is found, every
/// call searches again. A library path without a directory part finds nothing:
/// its candidates would name the file-system root or the working directory.
class QuorelSettingsFolder final {
public:
    QuorelSettingsFolder() = default;
    QuorelSettingsFolder(const QuorelSettingsFolder&) = delete;
    QuorelSettingsFolder& operator=(const QuorelSettingsFolder&) = delete;

    /// The folder for the library at `libraryPath`, ending with "/settings/",
    /// or an empty text when neither candidate is an existing directory. Once a
    /// folder has been found it is returned without touching the file system,
    /// whatever `libraryPath` later calls pass. Safe from any thread.
    const std::string& Find(const std::string& libraryPath);

private:
    // Written once, under m_mutex, before m_found is set (release); read
    // without the lock by any thread that has seen m_found (acquire).
    std::string m_folder;
    std::atomic<bool> m_found{false};
    // Serialises searches so that only one folder is ever published.
    std::mutex m_mutex;
};
