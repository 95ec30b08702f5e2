#pragma once
// character_controls.h: the character framework's on-screen controls and the input names it reads.
#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/ui.h"

namespace cm {

template <class T> class TypeBuilder;

// Input names the framework reads (set by the window, the on-screen controls or the runner).
namespace input_names {
inline constexpr std::string_view kHorizontal = "Horizontal";              // movement stick, -1 left .. 1 right
inline constexpr std::string_view kVertical = "Vertical";                  // movement stick, -1 back .. 1 forward
inline constexpr std::string_view kCameraHorizontal = "CameraHorizontal";  // camera stick / mouse
inline constexpr std::string_view kCameraVertical = "CameraVertical";
inline constexpr std::string_view kRun = "Run";
inline constexpr std::string_view kJump = "Jump";
inline constexpr std::string_view kFire = "Fire";
inline constexpr std::string_view kInteract = "Interact";  // held to pick up the offered item
}  // namespace input_names

// The framework's on-screen button: its pressed state is the input button buttonName.
class VirtualButton : public Component {
public:
    static void describe(TypeBuilder<VirtualButton>& t);
    bool is_pressed() const { return isPressed; }
    void set_pressed(bool pressed);

    std::string buttonName = "Run";
    bool isPressed = false;
    bool pressedLook = false;  // drawn pressed
};

// Holds its object's virtual button while a finger (or the mouse) is down on it: the on-screen
// fire pad. The run button presses its own by sliding, so it has none.
class TouchButton : public Component, public PointerHandler {
public:
    static void describe(TypeBuilder<TouchButton>& t);
    void on_pointer_down() override;
    void on_pointer_up() override;
};

// The framework's on-screen joystick: its axes are the input axes it names.
class VirtualJoystick : public Component {
public:
    static void describe(TypeBuilder<VirtualJoystick>& t);
    float horizontal() const;
    float vertical() const;

    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
};

}  // namespace cm
