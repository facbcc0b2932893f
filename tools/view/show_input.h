// What the user does in the live window, as the host's actions: SDL's
// events translated, each into at most one action.
#pragma once

#include <SDL.h>

#include <optional>
#include <string>
#include <variant>

#include "sim/sim.h"
#include "tools/view/values.h"

namespace view {

// Mouse-wheel lines per notch, as desktops scroll by default.
inline constexpr int kWheelLines = 3;

namespace action {
struct Key { int code; };                          // a navigation key: WM_KEYDOWN with its virtual-key code
struct Wheel { bool vertical; int lines; };        // line steps, down or right when positive
struct Mouse { sim::MouseAction what; int x, y; }; // the left button, in frame pixels
struct Resize { Size size; };                      // the window's new size
struct Turn { int quarterTurns; };                 // 1 clockwise, -1 counter-clockwise
struct Print {};                                   // render to a PNG beside the image
struct SwitchDevice {};                            // reopen on the other device
struct AskPath {};                                 // open another image: ask for its path
struct Open { std::string path; };                 // open this image (a dropped file)
struct Info {};                                    // print the figures
struct Expose {};                                  // the desktop wants the pixels again
struct Quit {};
}  // namespace action

using Action = std::variant<action::Key, action::Wheel, action::Mouse, action::Resize, action::Turn, action::Print,
                            action::SwitchDevice, action::AskPath, action::Open, action::Info, action::Expose,
                            action::Quit>;

// Frees what the event owns (a dropped file's name).
std::optional<Action> Translate(SDL_Event& event);

}  // namespace view
