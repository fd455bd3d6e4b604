#pragma once

// Console reporting and the mirrored file log of the scene description.

#include <cstdarg>
#include <string>

/// Sets the file that `SceneLog` mirrors its text to; empty for none.
void SceneLogFile(std::string const& path);

/// Formats printf-style and, unless the result is empty, writes it to standard
/// output (no line feed added) and appends it with a line feed to the log file,
/// created when missing. When the file cannot be opened only standard output
/// gets the text. Serialised by one process-wide mutex; any thread.
void SceneLog(char const* format, ...) __attribute__((format(printf, 1, 2)));
/// Logs `text` as it is (never read as a format).
void SceneLog(std::string const& text);

namespace SceneLogOutput {

/// Formats `format` with `args` into exactly sized text (an empty result or a
/// formatting error gives an empty text). `args` is left unconsumed.
std::string Format(char const* format, va_list args);

/// Prints the formatted text through the serialised printer as the single
/// argument of `line` (a format with one "%s"); nothing for an empty or null
/// format or an empty result.
void PrintLine(char const* line, char const* format, va_list args);

} // namespace SceneLogOutput
