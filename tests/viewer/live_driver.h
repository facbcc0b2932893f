// Driving tessera-view's live window in the test's own process: SDL events
// queued as a user's would arrive, and what the window shows read back (from
// the X server itself when SDL runs on X11, else from SDL's window surface).
// Without a driver named in SDL_VIDEODRIVER, SDL's offscreen one is used.
#pragma once

#include <SDL.h>

#include <chrono>
#include <functional>
#include <memory>

#include "sim/sim.h"
#include "tools/view/options.h"
#include "tools/view/show.h"

namespace viewer_test {

// Sets SDL_VIDEODRIVER to offscreen unless it names a driver already.
void UseOffscreenUnlessTold();

class LiveDriver {
public:
    explicit LiveDriver(const view::Options& options);

    view::LiveWindow& Live() { return *live_; }
    host::ViewHost& Host() { return *live_->Current().viewHost; }

    void Key(SDL_Keycode sym, Uint16 mod = KMOD_NONE);
    void Wheel(int notches, bool shift = false);  // > 0: away from the user
    void Button(bool down, int x, int y);         // the left button, window pixels
    void Motion(int x, int y);
    void ResizeWindow(int width, int height);
    void Drop(const std::string& path);

    // Takes what is queued, and shows the frame.
    bool Pump() { return live_->Pump(false); }
    // Pumps until the window shows `expected` or a while has passed (a
    // display server answers in its own time); what it shows last.
    sim::Image Settle(const sim::Image& expected);
    // What the window shows now.
    sim::Image Shown();
    // Where a scroll bar's part lies in the window.
    RECT InWindow(HWND bar, const RECT& part);

private:
    std::unique_ptr<view::LiveWindow> live_;
};

}  // namespace viewer_test
