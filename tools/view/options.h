// The command line: what the user asked for, checked and converted. Bad
// options and values throw a BadUsage Failure naming them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/view/steps.h"
#include "tools/view/values.h"

namespace view {

enum class DeviceKind { TrueColor, Palette256 };

struct Options {
    std::string image;                 // empty: the built-in sample
    std::string out = "tessera-view.png";
    Size window{640, 480};
    DeviceKind device = DeviceKind::TrueColor;
    int chunkRows = 0;                 // 0: 64, fewer where rows are long (the host's own choice)
    int chunkCols = 0;                 // 0: the whole width, as far as a row may be long
    bool progressive = false;          // the file read a band at a time while the view shows it
    bool stepwise = false;             // the file read whole, then its chunks ready one at a time
    std::optional<int> rotate;
    std::vector<int> keys;
    std::optional<Size> size;
    std::optional<RenderSpec> render;
    std::uint32_t background = 0x808080;
    bool info = false;
    bool timings = false;              // the times of the run's milestones on standard error
    std::string trace;                 // empty: no trace
    std::string script;                // empty: the command line's steps
    std::string saveSample;            // write the sample image here and stop
    bool show = false;                 // a live window instead of the pictures
    bool frame = false;                // pictures of the window show its scroll bars too
};

// nullopt when help or the version was asked for (already printed).
std::optional<Options> ParseCommandLine(int argc, char** argv);

// The steps of a run without a script, in their fixed order.
Plan CommandLinePlan(const Options& options);

}  // namespace view
