// winview's command line: tessera-view's options where they apply to a real
// window. Any option besides the image makes a scripted run; bad options and
// values throw a BadUsage Failure naming them.
#pragma once

#include <optional>

#include "tools/view/options.h"

namespace winview {

// tessera-view's options as winview takes them, and what is winview's own.
struct Options {
    view::Options common;              // image empty: the sample (scripted) or none yet (interactive)
    bool scripted = false;             // an option besides the image was given
    std::optional<view::DeviceKind> device;  // checked against the screen; none: any
};

// nullopt when help or the version was asked for (already shown).
std::optional<Options> ParseCommandLine(int argc, char** argv);

}  // namespace winview
