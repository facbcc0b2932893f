/*
 * Feeds a live viewer window with made-up SDL events and reads its pixels back. Most input calls
 * only queue an event, which takes effect at the next pump; the wheel pumps for itself, and
 * resizing goes straight to SDL. Reading back prefers the X server's copy of the window and falls
 * back to the viewer's own picture. Waiting for a result repeats pump and read until the picture
 * matches or time runs out.
 */
#include "tests/viewer/live_driver.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <thread>

namespace viewer_test {
namespace {

// Counts the zero bits below a channel mask: 0x07E0 gives 5. A mask of 0 gives 0, since the loop
// would otherwise never end.
int Shift(unsigned long mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// The window's pixels as the X server holds them; empty when SDL is not on X11.
sim::Image FromXServer(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL wants the version filled in before the call and fails without it.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return {};
    Display* display = info.info.x11.display;
    const ::Window xwindow = info.info.x11.window;
    // Waits until the server has handled the requests sent so far, so that the read doesn't miss
    // drawing still on its way.
    XSync(display, False);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, xwindow, &attributes)) return {};
    XImage* image = XGetImage(display, xwindow, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image) return {};
    sim::Image picture;
    picture.width = attributes.width;
    picture.height = attributes.height;
    picture.rgb.reserve(static_cast<std::size_t>(picture.width) * picture.height * 3);
    const unsigned long masks[3] = {image->red_mask, image->green_mask, image->blue_mask};
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            for (unsigned long mask : masks) {
                // Channels of other widths than 8 bits scale to 8.
                const unsigned long top = mask >> Shift(mask);
                // For a six-bit channel top is 63, so 63 becomes 255 and 32 becomes 8160 / 63 =
                // 129. An empty mask gives 0, with the divisor raised to 1 to avoid dividing by
                // zero.
                picture.rgb.push_back(static_cast<std::uint8_t>(((p & mask) >> Shift(mask)) * 255 / (top ? top : 1)));
            }
        }
    XDestroyImage(image);
    return picture;
}

SDL_Event Blank(Uint32 type) {
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    return e;
}

}  // namespace

void UseOffscreenUnlessTold() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // An empty value counts as unset, and the final 1 lets setenv replace it. SDL reads the
    // variable when its video starts, so this must run before then.
    if (driver == nullptr || *driver == '\0') setenv("SDL_VIDEODRIVER", "offscreen", 1);
}

LiveDriver::LiveDriver(const view::Options& options) : live_(std::make_unique<view::LiveWindow>(options)) {}

// The modifiers travel inside the event, so unlike the wheel this can leave the pumping to the
// caller.
void LiveDriver::Key(SDL_Keycode sym, Uint16 mod) {
    SDL_Event e = Blank(SDL_KEYDOWN);
    e.key.windowID = SDL_GetWindowID(live_->Window().Window());
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
}

// Pumps before returning because the Shift state must hold while the event is taken. Events queued
// earlier are taken in the same pump, under the same Shift state.
void LiveDriver::Wheel(int notches, bool shift) {
    SDL_Event e = Blank(SDL_MOUSEWHEEL);
    e.wheel.windowID = SDL_GetWindowID(live_->Window().Window());
    e.wheel.y = notches;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&e);
    // The viewer reads Shift as the keyboard's state when it takes the event.
    SDL_SetModState(shift ? KMOD_LSHIFT : KMOD_NONE);
    Pump();
    SDL_SetModState(KMOD_NONE);
}

void LiveDriver::Button(bool down, int x, int y) {
    SDL_Event e = Blank(down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP);
    e.button.windowID = SDL_GetWindowID(live_->Window().Window());
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

void LiveDriver::Motion(int x, int y) {
    SDL_Event e = Blank(SDL_MOUSEMOTION);
    e.motion.windowID = SDL_GetWindowID(live_->Window().Window());
    // Reports the left button as held whether or not a press was queued, so a drag still needs its
    // own Button calls around it.
    e.motion.state = SDL_BUTTON_LMASK;
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
}

// The size is the whole window's, scroll bars included.
void LiveDriver::ResizeWindow(int width, int height) { SDL_SetWindowSize(live_->Window().Window(), width, height); }

void LiveDriver::Drop(const std::string& path) {
    SDL_Event e = Blank(SDL_DROPFILE);
    e.drop.windowID = SDL_GetWindowID(live_->Window().Window());
    e.drop.file = SDL_strdup(path.c_str());  // the viewer frees it, as SDL's own events
    SDL_PushEvent(&e);
}

sim::Image LiveDriver::Shown() {
    sim::Image server = FromXServer(live_->Window().Window());
    // A width of 0 marks that nothing could be read from an X server.
    return server.width > 0 ? server : live_->Shown();
}

// Pumps at least once, even if the picture already matches. After about three seconds it returns
// the last picture instead of failing, so the caller must compare it.
sim::Image LiveDriver::Settle(const sim::Image& expected) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    sim::Image shown;
    do {
        Pump();
        shown = Shown();
        // The sizes are compared too, since 2 x 3 and 3 x 2 pictures hold equally many bytes.
        if (shown.width == expected.width && shown.height == expected.height && shown.rgb == expected.rgb) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < until);
    return shown;
}

RECT LiveDriver::InWindow(HWND bar, const RECT& part) {
    const POINT at = live_->Current().frame->Origin(bar);
    // Both corners move by the bar's origin: a part from 2 to 10 in a bar at x = 96 lies from 98
    // to 106.
    return RECT{part.left + at.x, part.top + at.y, part.right + at.x, part.bottom + at.y};
}

}  // namespace viewer_test
