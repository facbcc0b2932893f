// What a run does, as a list of steps: the command line's fixed order and a
// script's lines both become one of these, and one runner carries them out.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "tools/view/values.h"

namespace view {

// The largest output pixels per image pixel a render may ask for.
inline constexpr int kMaxRenderScale = 64;

struct RenderSpec {
    std::string file;         // the PNG to write
    std::optional<Rect> rect; // stored-image coordinates; none: the extent the engine reports
    int scale = 1;            // output pixels per image pixel
    bool renderOnly = false;  // a fresh record opened for rendering alone
};

namespace step {
struct Open {};                    // DEM_OPENDISPLAY
struct Ready { int count; };       // chunks ready until count are (-1: all), no message
struct ReadAhead {                 // one more chunk ready and DEM_READAHEAD, count times
    int count;                     // -1: until the section is finished
    bool paintEach = false;        // let the window paint after each, as a message loop would
};
struct Keys { std::vector<int> codes; };            // WM_KEYDOWN to the view window
struct Scroll { bool vertical; int code; int pos; }; // a user action on a scroll bar
struct Rotate { int quarterTurns; };                // DEM_DOCOMMAND with a rotation command
struct Resize { Size size; };                       // the client area changes; DEM_SIZE
struct Paint {};                                    // UpdateWindow
struct Snapshot { std::string file; };              // the client area as PNG; empty: --out
struct Render { RenderSpec spec; };
struct Close {};                                    // DEM_CLOSEDISPLAY
struct Info {};                                     // print the figures
}  // namespace step

using Step = std::variant<step::Open, step::Ready, step::ReadAhead, step::Keys, step::Scroll, step::Rotate,
                          step::Resize, step::Paint, step::Snapshot, step::Render, step::Close, step::Info>;

struct PlannedStep {
    Step step;
    int line = 0;  // the script line it came from; 0 for the command line
};

using Plan = std::vector<PlannedStep>;

}  // namespace view
