#include "HydraDelegate/HdQuorelLog.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

int printf2(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list measure;
    va_copy(measure, args);
    const int length = vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length <= 0) {
        va_end(args);
        return length;
    }

    std::string text(static_cast<size_t>(length), '\0');
    vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);

    // stdio and std::cout share one stream (synchronised by default): the text
    // is written once, through stdio.
    static std::mutex printfMutex;
    std::lock_guard<std::mutex> lock(printfMutex);
    fwrite(text.data(), 1, text.size(), stdout);
    return length;
}
