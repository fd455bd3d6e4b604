/*
 * Turns a list of paths into plug-in descriptions by finding JSON files, parsing them and checking
 * their entries. Each path is expanded to candidate files, and each candidate goes through the
 * caller's visited check before it is opened. The entries of a file are checked and handed over
 * first; then its includes go back through the same path expansion, so reading is depth first. The
 * visited check is also what ends include cycles. A malformed entry posts an error and is dropped,
 * while its neighbours are still read.
 */
#include "pxr/base/plug/info.h"
#include "pxr/base/js/json.h"
#include "pxr/base/tf/diagnostic.h"
#include "pxr/base/tf/fileUtils.h"
#include "pxr/base/tf/pathUtils.h"
#include "pxr/base/tf/stringUtils.h"

#include <filesystem>
#include <fstream>
#include <sstream>

PXR_NAMESPACE_OPEN_SCOPE

namespace {

const char *const _plugInfoName = "plugInfo.json";

// \p path if absolute, else \p path under \p folder; normalised.
std::string _Under(const std::string &folder, const std::string &path)
{
    // An absolute path ignores the folder. Both branches normalise, which also drops a trailing
    // '/', so a caller for whom that slash has a meaning must put it back.
    if (!TfIsRelativePath(path)) {
        return TfNormPath(path);
    }
    return TfNormPath(folder.empty() ? path : folder + "/" + path);
}

std::string _FolderOf(const std::string &file)
{
    const std::string::size_type slash = file.rfind('/');
    // A bare file name has no folder part, so "." stands for the current one; "/p/q/plugInfo.json"
    // gives "/p/q".
    return slash == std::string::npos ? std::string(".") : file.substr(0, slash);
}

bool _HasWildcard(const std::string &path)
{
    return path.find_first_of("*?[") != std::string::npos;
}

// The plugInfo.json files that \p path names: a file, a folder (with or
// without a trailing '/'), or a pattern with '*' and '**'.
std::vector<std::string> _ExpandPath(const std::string &path)
{
    std::string pattern = path;
    if (TfStringEndsWith(pattern, "/")) {
        pattern += _plugInfoName;
    } else if (!_HasWildcard(pattern) && TfIsDir(pattern, true)) {
        // A folder gets the file name even if it holds no such file; ReadFile drops candidates
        // that don't exist.
        pattern += std::string("/") + _plugInfoName;
    }
    const std::string::size_type anyDepth = pattern.find("**");
    if (anyDepth != std::string::npos) {
        // "a/**/rest": "rest" under "a" and under every folder below it.
        const std::string root = pattern.substr(0, anyDepth);
        std::string rest = pattern.substr(anyDepth + 2);
        if (TfStringStartsWith(rest, "/")) {
            rest = rest.substr(1);
        }
        std::vector<std::string> patterns;
        std::error_code ec;
        const std::string start = root.empty() ? std::string(".") : root;
        // A root that isn't a folder leaves the pattern list empty, so the result is empty and no
        // error is posted.
        if (TfIsDir(start, true)) {
            patterns.push_back(_Under(start, rest));
            // The folders come in no specified order, so neither do the files found through "**".
            // The error_code overloads keep a file system error from throwing; the walk ends
            // instead, and the folders gathered so far are still used.
            for (auto it = std::filesystem::recursive_directory_iterator(
                     start, std::filesystem::directory_options::skip_permission_denied, ec);
                 !ec && it != std::filesystem::recursive_directory_iterator();
                 it.increment(ec)) {
                // A link to a folder counts as a folder here, but the iterator doesn't descend
                // into it by default, which keeps linked loops from making the walk endless.
                if (it->is_directory(ec)) {
                    patterns.push_back(_Under(it->path().string(), rest));
                }
            }
        }
        std::vector<std::string> files;
        for (const std::string &p : patterns) {
            // The rest may hold more wildcards, a second "**" included, so each candidate is
            // expanded again.
            for (const std::string &f : _ExpandPath(p)) {
                files.push_back(f);
            }
        }
        return files;
    }
    if (_HasWildcard(pattern)) {
        // With no flags set, a pattern that matches nothing gives an empty list.
        return TfGlob(pattern, 0);
    }
    return {pattern};
}

// The file's text with comment lines (first non-blank character '#')
// blanked, so that parse errors keep their line numbers.
std::string _ReadWithoutComments(std::istream &in)
{
    std::string text, line;
    while (std::getline(in, line)) {
        // The '\r' counts as blank because the file is opened in binary mode and may have Windows
        // line ends. Only whole lines are blanked: a '#' after other text stays and reaches the
        // JSON parser.
        const std::string::size_type first = line.find_first_not_of(" \t\r");
        if (first != std::string::npos && line[first] == '#') {
            line.clear();
        }
        text += line;
        text += '\n';
    }
    return text;
}

// Carries the two callbacks through the recursion between ReadPath and ReadFile. It holds
// references to the caller's functions, so it must not outlive the call that made it.
struct _Reader {
    const std::function<bool(const std::string &)> &addVisitedPath;
    const std::function<void(const Plug_RegistrationMetadata &)> &addPlugin;

    void ReadPath(const std::string &path)
    {
        if (path.empty()) {
            return;
        }
        for (const std::string &file : _ExpandPath(path)) {
            // The visited check compares strings, so the path is made absolute first; otherwise a
            // relative and an absolute spelling of one file would count as two.
            ReadFile(TfAbsPath(file));
        }
    }

    void ReadFile(const std::string &file)
    {
        // The order matters: a missing file is never reported as visited, so a later call can
        // still read it once it exists. A file that fails to open or parse has been reported
        // already and isn't tried again if the callback remembers it.
        if (!TfIsFile(file, true) || !addVisitedPath(file)) {
            return;
        }
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            TF_RUNTIME_ERROR("Plugin info file %s couldn't be read", file.c_str());
            return;
        }
        JsParseError error;
        const JsValue top = JsParseString(_ReadWithoutComments(in), &error);
        if (top.IsNull()) {
            TF_RUNTIME_ERROR("Plugin info file %s couldn't be read (line %u, col %u): %s",
                             file.c_str(), error.line, error.column, error.reason.c_str());
            return;
        }
        if (!top.IsObject()) {
            TF_RUNTIME_ERROR("Plugin info file %s did not contain a JSON object",
                             file.c_str());
            return;
        }
        const JsObject &object = top.GetJsObject();

        auto plugins = object.find("Plugins");
        if (plugins != object.end()) {
            // A bad "Plugins" value doesn't end the read; "Includes" is still followed.
            if (!plugins->second.IsArray()) {
                TF_RUNTIME_ERROR("Plugin info file %s key 'Plugins' doesn't hold an array",
                                 file.c_str());
            } else {
                const JsArray &entries = plugins->second.GetJsArray();
                for (size_t i = 0; i < entries.size(); ++i) {
                    // The index counts from 0 and includes rejected entries, so it matches the
                    // entry's place in the array.
                    const std::string location =
                        TfStringPrintf("file %s plugin %zu", file.c_str(), i);
                    const Plug_RegistrationMetadata metadata(entries[i], file, location);
                    // The constructor has no return value, so an unknown type is how it reports a
                    // rejected entry; the error is already posted.
                    if (metadata.type != Plug_RegistrationMetadata::UnknownType) {
                        addPlugin(metadata);
                    }
                }
            }
        }

        auto includes = object.find("Includes");
        if (includes != object.end()) {
            if (!includes->second.IsArrayOf<std::string>()) {
                TF_RUNTIME_ERROR("Plugin info file %s key 'Includes' doesn't hold an "
                                 "array of strings", file.c_str());
                return;
            }
            // Includes are relative to the folder of the file that names them, not to the current
            // folder.
            const std::string folder = _FolderOf(file);
            for (const JsValue &include : includes->second.GetJsArray()) {
                const std::string &included = include.GetString();
                if (included.empty()) {
                    continue;
                }
                // Keep a trailing '/': it means the plugInfo.json inside.
                std::string under = _Under(folder, included);
                if (TfStringEndsWith(included, "/")) {
                    under += "/";
                }
                ReadPath(under);
            }
        }
    }
};

// The string at \p key of \p object: true with \p *out set when present and
// a string, true and untouched when absent, false (error posted) otherwise.
bool _ReadString(const JsObject &object, const char *key, const std::string &location,
                 std::string *out)
{
    auto it = object.find(key);
    if (it == object.end()) {
        return true;
    }
    if (!it->second.IsString()) {
        TF_RUNTIME_ERROR("Plugin info %s key '%s' doesn't hold a string", location.c_str(),
                         key);
        return false;
    }
    *out = it->second.GetString();
    return true;
}

} // namespace

// Works on local strings and fills the members only after the last check, so an early return
// leaves the object in its default state with an unknown type.
Plug_RegistrationMetadata::Plug_RegistrationMetadata(const JsValue &value,
                                                     const std::string &valuePathname,
                                                     const std::string &location)
{
    if (!value.IsObject()) {
        TF_RUNTIME_ERROR("Plugin info %s doesn't hold an object", location.c_str());
        return;
    }
    const JsObject &entry = value.GetJsObject();

    std::string typeName, name, root, library, resources;
    // The chain stops at the first key of the wrong kind, so such an entry posts one error. Absent
    // keys pass here and are judged below: a missing "Type" ends up as an invalid value.
    if (!_ReadString(entry, "Type", location, &typeName) ||
        !_ReadString(entry, "Name", location, &name) ||
        !_ReadString(entry, "Root", location, &root) ||
        !_ReadString(entry, "LibraryPath", location, &library) ||
        !_ReadString(entry, "ResourcePath", location, &resources)) {
        return;
    }

    Type parsedType = UnknownType;
    if (typeName == "library") {
        parsedType = LibraryType;
    } else if (typeName == "resource") {
        parsedType = ResourceType;
    } else if (typeName == "python") {
        TF_RUNTIME_ERROR("Plugin info %s: python plug-ins are not supported",
                         location.c_str());
        return;
    } else {
        TF_RUNTIME_ERROR("Plugin info %s key 'Type' has invalid value '%s'",
                         location.c_str(), typeName.c_str());
        return;
    }
    if (name.empty()) {
        TF_RUNTIME_ERROR("Plugin info %s key 'Name' is missing or empty", location.c_str());
        return;
    }
    // Tests for the key and not for an empty string, because an empty "LibraryPath" is allowed and
    // has its own meaning below.
    if (parsedType == LibraryType && entry.find("LibraryPath") == entry.end()) {
        TF_RUNTIME_ERROR("Plugin info %s key 'LibraryPath' is missing", location.c_str());
        return;
    }

    auto info = entry.find("Info");
    if (info != entry.end() && !info->second.IsObject()) {
        TF_RUNTIME_ERROR("Plugin info %s key 'Info' doesn't hold an object",
                         location.c_str());
        return;
    }

    pluginName = name;
    // The root is relative to the file's folder, and the other two paths are relative to the root.
    // For "/p/q/plugInfo.json" with Root "..", LibraryPath "lib/x.so" and no ResourcePath, the
    // plug-in path and resource path are "/p" and the library path is "/p/lib/x.so".
    pluginPath = _Under(_FolderOf(valuePathname), root.empty() ? std::string(".") : root);
    resourcePath = resources.empty() ? pluginPath : _Under(pluginPath, resources);
    // An empty library path: the library is already part of the process.
    libraryPath = library.empty() ? library : _Under(pluginPath, library);
    if (info != entry.end()) {
        plugInfo = info->second.GetJsObject();
    }
    type = parsedType;
}

void Plug_ReadPlugInfo(const std::vector<std::string> &pathnames,
                       const std::function<bool(const std::string &)> &addVisitedPath,
                       const std::function<void(const Plug_RegistrationMetadata &)> &addPlugin)
{
    // One reader serves all the paths, in the order given; both callbacks run on the calling
    // thread before this function returns.
    _Reader reader{addVisitedPath, addPlugin};
    for (const std::string &path : pathnames) {
        reader.ReadPath(path);
    }
}

PXR_NAMESPACE_CLOSE_SCOPE

