// winview's command line: tessera-view's options where they apply to a real
// window. Any option besides the image makes a scripted run; bad options and
// values throw a BadUsage Failure naming them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/view/steps.h"
#include "tools/view/values.h"

namespace winview {

struct Options {
    std::string image;                 // empty: the built-in sample (scripted) or none yet (interactive)
    bool scripted = false;             // an option besides the image was given
    std::string out = "winview.png";
    view::Size window{640, 480};
    std::string device;                // "true" or "pal256": checked against the screen; empty: any
    int chunkRows = 64;
    int chunkCols = 0;                 // 0: the whole width, as far as a row may be long
    bool progressive = false;
    std::optional<int> rotate;
    std::vector<int> keys;
    std::optional<view::Size> size;
    std::optional<view::RenderSpec> render;
    std::uint32_t background = 0x808080;
    bool info = false;
    std::string script;                // empty: the command line's steps
};

// nullopt when help or the version was asked for (already shown).
std::optional<Options> ParseCommandLine(int argc, char** argv);

// The steps of a scripted run without a script, in tessera-view's order.
view::Plan CommandLinePlan(const Options& options);

}  // namespace winview
