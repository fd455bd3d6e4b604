/*
 * Reads the command line into the options in one pass, each option but help taking the argument
 * after it as its value. Numbers go through strict readers that change their target only on
 * success. Parsing stops at the first error, and the options read before it stay set, so a caller
 * should not use them after a false result.
 */
#include "RenderOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

bool ReadInt(const char* text, int& value)
{
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(text, &end, 10);
    // The whole text must be a number: "12px" stops at the p and is refused, as is an empty text.
    // The range check runs on the long, before the value is narrowed to int.
    if (errno != 0 || end == text || *end != '\0' || parsed < 1 || parsed > 16384)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

bool ReadSeconds(const char* text, double& value)
{
    char* end = nullptr;
    errno = 0;
    const double parsed = std::strtod(text, &end);
    // strtod also accepts "inf" and "nan", hence the finite check. Zero is allowed.
    if (errno != 0 || end == text || *end != '\0' || !std::isfinite(parsed) || parsed < 0.0)
        return false;
    value = parsed;
    return true;
}

} // namespace

const char* RenderOptions::Usage()
{
    return "usage: hdQuorelRender [--width N] [--height N] [--seconds S] [--out FOLDER]\n"
           "                      [--stage FILE.usda [--camera PATH]]\n"
           "Renders the built-in scene (or a USD stage) through the hdQuorel plug-in until it\n"
           "converges and writes beauty.png, depth.png and primId.png into FOLDER (render/).\n";
}

bool RenderOptions::Parse(int argc, const char* const* argv, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            // Parsing goes on after help, so a later bad argument still makes the whole call fail.
            help = true;
            continue;
        }
        if (i + 1 >= argc) {
            error = option.rfind("--", 0) == 0 ? option + " needs a value" : "unknown argument " + option;
            return false;
        }
        const char* value = argv[++i];
        bool valid = true;
        if (option == "--width")
            valid = ReadInt(value, width);
        else if (option == "--height")
            valid = ReadInt(value, height);
        else if (option == "--seconds")
            valid = ReadSeconds(value, seconds);
        else if (option == "--out")
            out = value;
        else if (option == "--stage")
            stage = value;
        else if (option == "--camera")
            camera = value;
        else {
            error = "unknown option " + option;
            return false;
        }
        // The numeric readers already refuse an empty text; the length check does the same for the
        // folder, stage and camera.
        if (!valid || std::strlen(value) == 0) {
            error = "bad value for " + option + ": '" + value + "'";
            return false;
        }
    }
    // Checked after the loop so that `--camera` may come before `--stage`.
    if (!camera.empty() && stage.empty()) {
        error = "--camera needs --stage";
        return false;
    }
    return true;
}
