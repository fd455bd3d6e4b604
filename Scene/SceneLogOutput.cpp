/*
 * Formats printf-style text and writes it to the console and, for SceneLog, also to the file named
 * through SceneLogFile. One mutex guards that path and keeps SceneLog's console and file writes in
 * step.
 */
#include "Scene/SceneLogOutput.h"

#include "HydraDelegate/HdQuorelLog.h"

#include <cstdio>
#include <mutex>

namespace {

// Guards the log file path and serialises SceneLog's writes.
std::mutex printMutex;
std::string s_filePath; // under printMutex

} // namespace

std::string SceneLogOutput::Format(char const* format, va_list args)
{
    if (format == nullptr || format[0] == '\0') return std::string();
    // vsnprintf uses up the list it reads, so measuring and filling each work on a copy of args.
    va_list measure;
    va_copy(measure, args);
    const int length = vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length <= 0) return std::string();

    std::string text(static_cast<size_t>(length), '\0');
    va_list fill;
    va_copy(fill, args);
    // The size includes the terminator: "abc" measures 3 and is written with 4, the null landing
    // on the string's own.
    vsnprintf(text.data(), text.size() + 1, format, fill);
    va_end(fill);
    return text;
}

void SceneLogOutput::PrintLine(char const* line, char const* format, va_list args)
{
    const std::string text = Format(format, args);
    if (!text.empty()) printf2(line, text.c_str());
}

void SceneLogFile(std::string const& path)
{
    std::lock_guard<std::mutex> lock(printMutex);
    s_filePath = path;
}

void SceneLog(std::string const& text)
{
    if (text.empty()) return;
    std::lock_guard<std::mutex> lock(printMutex);
    printf2("%s", text.c_str());
    if (s_filePath.empty()) return;
    if (FILE* file = std::fopen(s_filePath.c_str(), "a")) {
        std::fprintf(file, "%s\n", text.c_str());
        std::fflush(file);
        std::fclose(file);
    }
}

void SceneLog(char const* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = SceneLogOutput::Format(format, args);
    va_end(args);
    SceneLog(text);
}
