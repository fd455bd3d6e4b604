#pragma once

// The plain-text settings files of the settings folder beside the library
// ("QuorelCameraSettings.txt" and the others): per line a name and a value,
// which map host attributes or settings to node-settings keys. Nothing in the
// plug-in writes them.
//
// Format: words are runs of non-white-space characters (white space as
// `isspace` has it, so tabs and Windows line ends are harmless). The first
// word is the name, the second the value, the rest of the line is ignored; a
// line of one word maps the name to itself (less the caller's prefix when it
// begins with it). A line whose very first character is '#' is a comment;
// empty and blank lines are skipped. Entries keep file order, duplicates
// included.

#include <string>
#include <utility>
#include <vector>

/// The entries of a settings file, in file order.
using HdQuorelSettingsList = std::vector<std::pair<std::string, std::string>>;

/// Appends the entries of the file at `path` to `list`; returns whether it
/// appended any. A file that cannot be opened appends nothing; reading stops
/// at the first failed line read.
bool readSettings(const std::string& path, HdQuorelSettingsList& list, const std::string& prefix);

/// Removes leading white space from `line`, then removes and returns its first
/// word; the white space after the word stays. An empty or blank line gives
/// an empty word and is left empty.
std::string wordTrim(std::string& line);
