#include "tools/view/show_screen.h"

#include <cstdlib>
#include <cstring>

#include "tools/view/failure.h"

namespace view {
namespace {

const char* Value(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

// Starts SDL's video on the display the environment names. Left to itself
// SDL goes on past a display server that does not answer to its offscreen
// driver, and the window would be up where nobody sees it; so unless
// SDL_VIDEODRIVER names a driver (offscreen for tests), only the drivers of
// the displays named are tried, X11 first as SDL itself does.
void StartVideo() {
    if (Value("SDL_VIDEODRIVER")) {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) Failed(std::string("--show: SDL cannot start its video: ") + SDL_GetError());
        return;
    }
    const struct {
        const char* variable;
        const char* driver;
    } displays[] = {{"DISPLAY", "x11"}, {"WAYLAND_DISPLAY", "wayland"}};
    std::string tried;
    for (const auto& d : displays) {
        const char* name = Value(d.variable);
        if (!name) continue;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, d.driver);
        if (SDL_Init(SDL_INIT_VIDEO) == 0) return;
        tried += std::string(tried.empty() ? "" : "; ") + d.variable + "=" + name + ": " + SDL_GetError();
    }
    if (tried.empty())
        Failed("--show needs a display, and neither DISPLAY nor WAYLAND_DISPLAY is set "
               "(without --show the view is written as a PNG)");
    Failed("--show: SDL cannot start its video, no display server answers (" + tried +
           "; without --show the view is written as a PNG)");
}

// The surface's pixels, whatever their format, as 8-bit RGB.
sim::Image PixelsOf(SDL_Surface* surface) {
    sim::Image image;
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB24, 0);
    if (!rgb) return image;
    image.width = rgb->w;
    image.height = rgb->h;
    image.rgb.resize(static_cast<std::size_t>(rgb->w) * static_cast<std::size_t>(rgb->h) * 3);
    SDL_LockSurface(rgb);
    for (int y = 0; y < rgb->h; ++y)
        std::memcpy(image.rgb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(rgb->w) * 3,
                    static_cast<const std::uint8_t*>(rgb->pixels) + static_cast<std::size_t>(y) * rgb->pitch,
                    static_cast<std::size_t>(rgb->w) * 3);
    SDL_UnlockSurface(rgb);
    SDL_FreeSurface(rgb);
    return image;
}

}  // namespace

Screen::Screen(Size size, const std::string& title) : title_(title) {
    StartVideo();
    // Where the driver has a framebuffer of its own, it is written as it is:
    // no GPU texture behind it that a driver might filter or that would bring
    // in a GL stack (the SDL_FRAMEBUFFER_ACCELERATION variable still has the
    // last word). Wayland has none, and keeps SDL's texture.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (driver == "x11" || driver == "offscreen") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, size.width,
                               size.height, SDL_WINDOW_RESIZABLE);
    if (!window_ || !SDL_GetWindowSurface(window_)) {
        const std::string reason = SDL_GetError();
        if (window_) SDL_DestroyWindow(window_);
        SDL_Quit();
        Failed("--show: SDL cannot open a window on the " + driver + " display: " + reason);
    }
    SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
    arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    wait_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAIT);
}

Screen::~Screen() {
    if (wait_) SDL_FreeCursor(wait_);
    if (arrow_) SDL_FreeCursor(arrow_);
    SDL_DestroyWindow(window_);
    SDL_Quit();
}

void Screen::Show(const sim::Image& picture) {
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    if (!target) return;  // the window is between sizes; the next picture comes soon
    SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    if (picture.width > 0 && picture.height > 0) {
        // SDL only reads the pixels, through a surface that borrows them.
        SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<std::uint8_t*>(picture.rgb.data()), picture.width, picture.height, 24, picture.width * 3,
            SDL_PIXELFORMAT_RGB24);
        if (source) {
            SDL_BlitSurface(source, nullptr, target, nullptr);
            SDL_FreeSurface(source);
        }
    }
    SDL_UpdateWindowSurface(window_);
}

sim::Image Screen::Shown() const {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    return surface ? PixelsOf(surface) : sim::Image{};
}

Size Screen::WindowSize() const {
    Size size;
    SDL_GetWindowSize(window_, &size.width, &size.height);
    return size;
}

void Screen::Resize(Size size) { SDL_SetWindowSize(window_, size.width, size.height); }

void Screen::SetTitle(const std::string& title) {
    if (title == title_) return;
    title_ = title;
    SDL_SetWindowTitle(window_, title.c_str());
}

void Screen::SetBusy(bool busy) {
    SDL_Cursor* cursor = busy ? wait_ : arrow_;
    if (cursor && SDL_GetCursor() != cursor) SDL_SetCursor(cursor);
}

}  // namespace view
