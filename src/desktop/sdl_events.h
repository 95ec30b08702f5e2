#pragma once
// sdl_events.h: a window's SDL events into the desktop input path.
#include <SDL2/SDL.h>

#include <string_view>

namespace cm {

class DesktopInput;
class World;

// The key's name as DesktopInput knows it; empty for a key it does not know.
std::string_view key_name(SDL_Scancode code);

// What an event did beyond the input: the window closed or changed size.
struct WindowEvents {
    bool quit = false;
    bool resized = false;
};

// Feeds one event to the input; mouse positions are scaled from window points to the screen's
// pixels (both from the top left), fingers from 0..1 of the window.
void forward_event(const SDL_Event& e, DesktopInput& input, World& world, SDL_Window* window, WindowEvents& out);

}  // namespace cm
