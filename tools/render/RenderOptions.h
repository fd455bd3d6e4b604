#pragma once

// The render tool's command line.

#include <string>

struct RenderOptions {
    int width = 640;
    int height = 480;
    /// How long the render may take to converge.
    double seconds = 120.0;
    std::string out = "render/";
    /// A USD stage to render instead of the built-in scene, and its camera
    /// (empty: the stage's first).
    std::string stage;
    std::string camera;
    bool help = false;

    /// Reads `argv`; false, with `error` set, for an unknown option, a
    /// missing or malformed value, or a camera without a stage.
    bool Parse(int argc, const char* const* argv, std::string& error);

    static const char* Usage();
};
