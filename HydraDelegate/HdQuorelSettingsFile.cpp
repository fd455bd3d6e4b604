/*
 * Reads name and value pairs from a text file by cutting words off the front of each line.
 * readSettings calls wordTrim for the name and again for the value, and each call shortens the
 * line for the next.
 */
#include "HydraDelegate/HdQuorelSettingsFile.h"

#include <algorithm>
#include <cctype>
#include <fstream>

namespace {

bool IsSpace(char c)
{
    // isspace is undefined for negative arguments other than EOF, which bytes above 127 give where
    // char is signed, hence the cast.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

} // namespace

std::string wordTrim(std::string& line)
{
    const auto begin = std::find_if_not(line.begin(), line.end(), IsSpace);
    const auto end = std::find_if(begin, line.end(), IsSpace);
    std::string word(begin, end);
    // Erasing invalidates both iterators, so the word is copied out first.
    line.erase(line.begin(), end);
    return word;
}

bool readSettings(const std::string& path, HdQuorelSettingsList& list, const std::string& prefix)
{
    std::ifstream file(path);
    bool appended = false;
    std::string line;
    while (std::getline(file, line)) {
        // Tested before any trimming: " #x" with a leading space is an entry named "#x", not a
        // comment.
        if (!line.empty() && line[0] == '#')
            continue;
        std::string name = wordTrim(line);
        if (name.empty())
            continue;
        std::string value = wordTrim(line);
        if (value.empty()) {
            const bool prefixed = !prefix.empty() && name.compare(0, prefix.size(), prefix) == 0;
            // With the prefix "ab:", the lone word "ab:x" keeps its full name and gets the value
            // "x".
            value = prefixed ? name.substr(prefix.size()) : name;
        }
        list.emplace_back(std::move(name), std::move(value));
        appended = true;
    }
    return appended;
}
