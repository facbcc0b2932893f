// The options both viewers take alike: the window's size, how the file is cut
// and read, the steps after opening, the render and the background. They are
// matched as text and converted by the shared value parsers, so that both
// viewers, and the script, word their complaints alike.
#pragma once

#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "tools/view/options.h"

namespace view {

struct CommonOptionsText {
    std::string window, chunkRows, chunkCols, rotate, keys, size;
    std::string render, renderRect, renderScale, background;
    bool renderOnly = false;
};

// Adds the common options to app; answers those of the fixed steps, which a
// script replaces.
std::vector<CLI::Option*> AddCommonOptions(CLI::App& app, Options& o, CommonOptionsText& text);

// Converts what was given into o and checks o.out; throws a BadUsage Failure
// on a bad value.
void ConvertCommonOptions(const CommonOptionsText& text, Options& o);

// --device's value: true or pal256.
DeviceKind ParseDevice(const std::string& text);

}  // namespace view
