// app.cpp: application services and input state.
#include "engine/app.h"

#include "engine/world.h"

namespace cm {

// Passes the game's requests to the outside and holds its input by name. AppServices hands URLs
// and quitting to the world's observer when there is one. Input is written by the setters and read
// by the queries, where unknown names read as 0 or false; end_frame must follow a frame's queries,
// as it clears the press and release marks.
void AppServices::open_url(std::string_view url) {
    world_.log().info("open URL: " + std::string(url));
    if (auto* o = world_.observer()) o->on_url(url);
}

void AppServices::quit() {
    if (quit_requested_) return;
    // Set before the world is told, so a quit call made during application_quit returns at once.
    quit_requested_ = true;
    world_.application_quit();
    if (auto* o = world_.observer()) o->on_quit();
}

float Input::axis(std::string_view name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second;
}

bool Input::button(std::string_view name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second.down;
}

bool Input::button_down(std::string_view name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second.pressed;
}

bool Input::button_up(std::string_view name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second.released;
}

void Input::set_axis(std::string_view name, float value) {
    auto it = axes_.find(name);
    if (it == axes_.end())
        axes_.emplace(std::string(name), value);
    else
        it->second = value;
}

void Input::set_button(std::string_view name, bool down) {
    auto it = buttons_.find(name);
    if (it == buttons_.end()) it = buttons_.emplace(std::string(name), ButtonState{}).first;
    ButtonState& b = it->second;
    // Only a change leaves a mark: repeating down adds no press, while down and up within one
    // frame leave both marks set.
    if (down && !b.down) b.pressed = true;
    if (!down && b.down) b.released = true;
    b.down = down;
}

void Input::end_frame() {
    for (auto& [name, b] : buttons_) b.pressed = b.released = false;
}

}  // namespace cm
