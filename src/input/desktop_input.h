#pragma once
// desktop_input.h: a person's keys, mouse and gamepad as the game's input; the window and the
// runner's mouse and key commands both come through here.
#include <string_view>

#include "engine/math.h"
#include "view/frame_view.h"

namespace cm {

class World;

enum class MouseButton { Left, Right };
enum class GamepadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger };
enum class GamepadButton { A, B, X, Y, Back, Start, LeftShoulder, RightShoulder, DPadUp, DPadDown, DPadLeft, DPadRight };

class DesktopInput {
public:
    explicit DesktopInput(World& world);

    // Mouse positions are screen pixels from the bottom left, as Input's pointer.
    void mouse_move(Vector2 p);
    void mouse_down(Vector2 p, MouseButton button = MouseButton::Left);
    void mouse_up(Vector2 p, MouseButton button = MouseButton::Left);

    // Keys by name ("W", "Up", "LeftShift", "Escape", "F1", "A".."Z", "0".."9", "Space",
    // "Backspace", "Return"...); false for a name it does not know.
    bool key_down(std::string_view name);
    bool key_up(std::string_view name);
    static bool known_key(std::string_view name);
    // Text typed (UTF-8) into the focused input field.
    void text_input(std::string_view text);

    // SDL's game-controller values: sticks -1..1 (y down), triggers 0..1.
    void gamepad_axis(GamepadAxis axis, float value);
    void gamepad_button(GamepadButton button, bool down);

    // Once a frame before the world steps: the held keys and sticks onto the input axes.
    void before_frame();

    bool inspector_open() const { return inspector_open_; }
    // Marks the hovered, pressed and focused nodes of a laid-out canvas.
    void mark(view::UiView& ui) const;

private:
    World& world_;
    bool inspector_open_ = false;
};

}  // namespace cm
