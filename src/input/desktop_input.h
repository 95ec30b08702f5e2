#pragma once
// desktop_input.h: a person's keys, mouse and gamepad as the game's input; the window and the
// runner's mouse and key commands both come through here.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/handle.h"
#include "engine/math.h"
#include "input/key_names.h"
#include "view/frame_view.h"

namespace cm {

class World;
class GameObject;
class InputField;
class Slider;
class VirtualJoystick;

enum class MouseButton { Left, Right };
enum class GamepadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger };
enum class GamepadButton {
    A,
    B,
    X,
    Y,
    Back,
    Start,
    LeftShoulder,
    RightShoulder,
    DPadUp,
    DPadDown,
    DPadLeft,
    DPadRight
};

class DesktopInput {
public:
    explicit DesktopInput(World& world);

    // Mouse positions are screen pixels from the top left, as the window's; Input's pointer, in
    // the engine's screen space, runs from the bottom left.
    void mouse_move(Vector2 p);
    void mouse_down(Vector2 p, MouseButton button = MouseButton::Left);
    void mouse_up(Vector2 p, MouseButton button = MouseButton::Left);
    // The pointer leaves the screen (a finger lifted, the mouse out of the window): what it was
    // over gets its exit, and nothing is under it until it comes back.
    void lift();

    // Fingers, each by its own id, at screen pixels from the top left. A finger keeps what it
    // lands on until it is lifted: the stick, a button, a hold button, a slider; on the world it
    // turns the camera. Up to kFingers at once; more are ignored until one is lifted. A finger
    // lifted before a frame has run holds its press through that frame.
    static constexpr int kFingers = 10;
    void finger_down(std::int64_t id, Vector2 p);
    void finger_move(std::int64_t id, Vector2 p);
    void finger_up(std::int64_t id, Vector2 p);
    // Fingers down now (a tap's held frame counts).
    int fingers_down() const;

    // Keys by name, any case ("W", "Up", "Left Shift", "Escape", "F1", "A".."Z", "0".."9", "Space",
    // "Backspace", "Return"...; input::kKeyNames); false for a name it does not know. With an
    // input field focused, letters, digits and Space type into it, so a window that also sends
    // its text events sends only what no key names.
    bool key_down(std::string_view name);
    bool key_up(std::string_view name);
    static bool known_key(std::string_view name) { return input::key_index(name) >= 0; }
    // Text typed (UTF-8) into the focused input field.
    void text_input(std::string_view text);

    // SDL's game-controller values: sticks -1..1 (y down), triggers 0..1.
    void gamepad_axis(GamepadAxis axis, float value);
    void gamepad_button(GamepadButton button, bool down);

    // Once a frame before the world steps: the held keys and sticks onto the input axes, the
    // players' aim onto the device that aims now, and, once the mouse has been used, enter and
    // exit for what the canvas now has under it.
    void before_frame();

    // A press for the runner's click, slide, type and pointer lines, as a finger would make it:
    // the centre of the object's rect on the canvas as laid out now; false when it has none.
    bool centre_of(const GameObject& o, Vector2& at);
    // Where on a slider's track a drag sets v (held to its range), or the nearest value a float
    // pixel gives; for a press, on the track: a float short of its right end at most.
    bool slider_point(const Slider& s, float v, bool press, Vector2& at);
    // Empty when a press at `at` reaches o (its control, or else what answers pointer events
    // there); else why a player could not: "hidden", "disabled", "not interactable", "not on a
    // canvas", "off screen", "covered by PATH" (a canvas object or an ad).
    std::string blocked(const GameObject& o, bool control, Vector2 at);
    // Whether the pointer is over o (what answers pointer events there), and whether it pressed it.
    bool hovering(const GameObject& o) const;
    bool pressing(const GameObject& o) const;

    bool inspector_open() const { return inspector_open_; }
    // F2 shows the frame counter.
    bool frame_counter_open() const { return frame_counter_open_; }
    // Marks the hovered, pressed and focused nodes of a laid-out canvas.
    void mark(view::UiView& ui) const;

private:
    // The axes this input drives; each is written only while a key, stick or drag moves it.
    enum Axis { Horizontal, Vertical, CameraHorizontal, CameraVertical, AxisCount };
    // The virtual buttons it drives, written when what holds them changes.
    enum Held { Run, Fire, Jump, Interact, HeldCount };
    // What the players aim with: the scene's choice until something aims, then the mouse's
    // pointer, or the stick of a gamepad or of the touch controls.
    enum class Aiming { Scene, Pointer, Stick };
    // What a pointer at one place reaches: the object answering pointer events and the control.
    struct Reach {
        bool over_canvas = false;
        const GameObject* top = nullptr;  // the topmost node's object
        ObjectId target;
        ObjectId control;
        view::Rect control_rect;
    };

    // What one pointer (the mouse or a finger) holds from its press until its release.
    struct Press {
        ObjectId target;   // what answers pointer events, pressed down
        ObjectId pressed;  // a button: clicked when released over it
        ObjectId dragged;  // a slider or stick
        view::Rect dragged_rect;
    };
    // A finger's slot; a tapped one is lifted after the next frame has seen it down, and its id
    // may come down again meanwhile in another slot.
    enum class Lift { Held, Tapped, Due };
    struct Finger {
        std::int64_t id = 0;
        bool down = false;
        bool fresh = false;   // down since the last frame began
        bool camera = false;  // landed on the world: moves turn the camera
        Lift lift = Lift::Held;
        Vector2 at{};
        Press press;
    };

    // The canvas on the app's screen, into ui_.
    void lay_out();
    bool on_screen(Vector2 p) const;
    // Moves the pointer there and says what it reaches now.
    Reach move(Vector2 p);
    Reach reach(Vector2 p);
    Reach reach_laid_out(Vector2 p) const;
    // A press on the ads on screen; true when they took it.
    bool click_ads(Vector2 p);
    void hover(ObjectId target);
    void press(const Reach& r, Press& held, Vector2 p);
    void release(const Reach& r, Press& held);
    // A slider or the on-screen stick follows the pointer from a press until its release.
    void start_drag(const Reach& r, Press& held, Vector2 p);
    void drag(Press& held, Vector2 p);
    void end_drag(Press& held);
    Finger* finger(std::int64_t id);
    void lift_finger(Finger& f);
    // Lifts the fingers whose tap a frame has now seen.
    void lift_tapped();
    void slide(Slider& slider, const view::Rect& r, float x);
    void steer(const VirtualJoystick& stick, const view::Rect& r, Vector2 p);
    InputField* focused_field();
    void focus(ObjectId field);
    void type_key(InputField& field, int key);
    // Whether the object's own node, or one below it, is what a pointer at its centre reaches.
    bool uncovered(const GameObject& o);
    void press_shortcut(int key);
    void release_shortcut(int key);
    void shortcut(int key, bool down);
    bool playing(int key) const { return game_keys_[key]; }
    // +1, -1 or 0 from two pairs of opposite keys; active while any of them is held.
    float key_axis(int positive, int alt_positive, int negative, int alt_negative, bool& active) const;
    float stick(GamepadAxis axis) const;
    void drive_axis(Axis axis, bool active, float value);
    void drive_axes();
    void sync_buttons();
    void aim_with(Aiming aiming) { aiming_ = aiming; }
    // Enables the aim component of the device that aims now on every player, and disables the other.
    void sync_aim();

    World& world_;
    view::UiView ui_;    // the canvas as the last mouse event found it
    view::AdsView ads_;  // the ads as the last press found them
    Vector2 pointer_{};
    bool pointer_seen_ = false;  // no layout a frame until the mouse is used
    ObjectId hovered_;
    ObjectId hovered_control_;
    Press mouse_;
    std::array<Finger, kFingers> fingers_{};
    ObjectId focused_;
    bool mouse_fire_ = false;
    bool camera_drag_ = false;
    Vector2 camera_motion_{};
    std::array<bool, input::kKeyCount> held_{};               // down now
    std::array<bool, input::kKeyCount> game_keys_{};          // went down outside a text field: they play
    std::array<ObjectId, input::kKeyCount> shortcut_down_{};  // the object a shortcut key holds down
    std::array<float, 6> pad_axes_{};
    std::array<bool, 12> pad_buttons_{};
    std::array<bool, AxisCount> axis_driven_{};
    std::array<bool, HeldCount> held_written_{};
    bool inspector_open_ = false;
    bool frame_counter_open_ = false;
    Aiming aiming_ = Aiming::Scene;
    Aiming aim_applied_ = Aiming::Scene;
    int aim_scene_ = -1;   // the scene the last switch went over
    ObjectId aim_holder_;  // a player it reached: its end means another scene's players
};

}  // namespace cm
