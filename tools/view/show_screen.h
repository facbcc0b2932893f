// The live window on the desktop, through SDL2: it shows a frame's pixels
// as they are, one window pixel for each, and hands SDL's events to the
// caller. Nothing is drawn here but what it is given.
#pragma once

#include <SDL.h>

#include <string>

#include "sim/sim.h"
#include "tools/view/values.h"

namespace view {

class Screen {
public:
    // Opens a resizable window of the given size. Throws a Failed Failure
    // when there is no display to open it on, or SDL cannot start or make
    // the window.
    Screen(Size size, const std::string& title);
    ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    // The picture at the window's top left; what it does not cover is black.
    void Show(const sim::Image& picture);
    // The window's pixels as SDL last put them on the screen.
    sim::Image Shown() const;
    Size WindowSize() const;
    void Resize(Size size);
    void SetTitle(const std::string& title);
    void SetBusy(bool busy);  // the wait cursor over the window, or the arrow
    SDL_Window* Window() const { return window_; }

private:
    SDL_Window* window_ = nullptr;
    SDL_Cursor* arrow_ = nullptr;
    SDL_Cursor* wait_ = nullptr;
    std::string title_;
};

}  // namespace view
