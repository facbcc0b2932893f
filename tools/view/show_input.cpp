/*
 * Turns one SDL event into at most one action for the viewer, and into nullopt when the event
 * means nothing to it. Translate sorts by event type and leaves keys, the wheel and window changes
 * to a helper each. No state is kept between calls.
 */
#include "tools/view/show_input.h"

#include "platform/platform.h"

namespace view {
namespace {

// The keys the engine scrolls with, and the letters of the viewer's commands.
struct KeyEntry {
    SDL_Keycode sym;
    int code;
};
constexpr KeyEntry kNavigation[] = {
    {SDLK_PAGEUP, VK_PRIOR}, {SDLK_PAGEDOWN, VK_NEXT}, {SDLK_END, VK_END},     {SDLK_HOME, VK_HOME},
    {SDLK_LEFT, VK_LEFT},    {SDLK_UP, VK_UP},         {SDLK_RIGHT, VK_RIGHT}, {SDLK_DOWN, VK_DOWN},
};

std::optional<Action> FromKey(const SDL_KeyboardEvent& key) {
    // Navigation keys are looked up before the repeat test, so a held arrow goes on scrolling
    // while a held letter acts once.
    for (const KeyEntry& k : kNavigation)
        if (key.keysym.sym == k.sym) return action::Key{k.code};
    if (key.repeat) return std::nullopt;  // a held letter does its command once
    switch (key.keysym.sym) {
    // SDL's key symbol is the same with or without Shift, so the modifier bits decide the
    // direction.
    case SDLK_r: return action::Turn{(key.keysym.mod & KMOD_SHIFT) ? -1 : 1};
    case SDLK_p: return action::Print{};
    case SDLK_d: return action::SwitchDevice{};
    case SDLK_o: return action::AskPath{};
    case SDLK_i: return action::Info{};
    case SDLK_q: return action::Quit{};
    default: return std::nullopt;
    }
}

std::optional<Action> FromWheel(const SDL_MouseWheelEvent& wheel) {
    // SDL reports reversed values for a flipped wheel, and this factor turns them back.
    const int flip = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
    // A notch away from the user scrolls up, as a line step up; with Shift it scrolls left.
    if (wheel.y != 0)
        return action::Wheel{(SDL_GetModState() & KMOD_SHIFT) == 0, -wheel.y * flip * kWheelLines};
    // Reached only when y is 0, so a diagonal movement counts as vertical. Positive x is to the
    // right and needs no change of sign.
    if (wheel.x != 0) return action::Wheel{false, wheel.x * flip * kWheelLines};
    return std::nullopt;
}

std::optional<Action> FromWindow(const SDL_WindowEvent& window) {
    switch (window.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED: return action::Resize{{window.data1, window.data2}};
    case SDL_WINDOWEVENT_EXPOSED: return action::Expose{};
    case SDL_WINDOWEVENT_CLOSE: return action::Quit{};
    default: return std::nullopt;
    }
}

}  // namespace

std::optional<Action> Translate(SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN: return FromKey(event.key);
    case SDL_MOUSEWHEEL: return FromWheel(event.wheel);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (event.button.button != SDL_BUTTON_LEFT) return std::nullopt;
        return action::Mouse{event.type == SDL_MOUSEBUTTONDOWN ? sim::MouseAction::Down : sim::MouseAction::Up,
                             event.button.x, event.button.y};
    // Movement is passed on whether or not a button is down; the receiver decides if it belongs to
    // a drag.
    case SDL_MOUSEMOTION: return action::Mouse{sim::MouseAction::Move, event.motion.x, event.motion.y};
    case SDL_WINDOWEVENT: return FromWindow(event.window);
    case SDL_DROPFILE: {
        action::Open open{event.drop.file ? event.drop.file : ""};
        // SDL leaves the dropped name for the receiver to free, so this comes after the action has
        // been built from it. Clearing the pointer keeps a second call with the same event from
        // freeing it twice.
        SDL_free(event.drop.file);
        event.drop.file = nullptr;
        return open;
    }
    case SDL_QUIT: return action::Quit{};
    default: return std::nullopt;
    }
}

}  // namespace view
