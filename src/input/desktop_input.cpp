// desktop_input.cpp: keys, mouse and gamepad onto the game's input.
#include "input/desktop_input.h"

#include "engine/world.h"

namespace cm {

DesktopInput::DesktopInput(World& world) : world_(world) {}

void DesktopInput::mouse_move(Vector2 p) { world_.input().set_pointer_position(p); }

void DesktopInput::mouse_down(Vector2 p, MouseButton) { mouse_move(p); }

void DesktopInput::mouse_up(Vector2 p, MouseButton) { mouse_move(p); }

bool DesktopInput::key_down(std::string_view name) { return known_key(name); }

bool DesktopInput::key_up(std::string_view name) { return known_key(name); }

bool DesktopInput::known_key(std::string_view) { return false; }

void DesktopInput::text_input(std::string_view) {}

void DesktopInput::gamepad_axis(GamepadAxis, float) {}

void DesktopInput::gamepad_button(GamepadButton, bool) {}

void DesktopInput::before_frame() {}

void DesktopInput::mark(view::UiView&) const {}

}  // namespace cm
