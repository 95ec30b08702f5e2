// sdl_events.cpp: keys by name, the mouse scaled onto the screen, the game controller.
#include "desktop/sdl_events.h"

#include <cstdint>
#include <string_view>

#include "engine/world.h"
#include "input/desktop_input.h"
#include "input/key_names.h"

namespace cm {
namespace {

// Window points to the screen's pixels; both run from the top left.
Vector2 screen_point(World& world, SDL_Window* window, int x, int y) {
    // The size starts at 1 and a zero side is taken as 1, so the division below holds for a window
    // without area. A 640 × 360 window onto a 1280 × 720 screen gives factors of 2: the point
    // (100, 50) becomes (200, 100).
    int w = 1, h = 1;
    SDL_GetWindowSize(window, &w, &h);
    const float sx = static_cast<float>(world.app().screen_width()) / static_cast<float>(w > 0 ? w : 1);
    const float sy = static_cast<float>(world.app().screen_height()) / static_cast<float>(h > 0 ? h : 1);
    return {static_cast<float>(x) * sx, static_cast<float>(y) * sy};
}

// False for an axis without a counterpart, with out left unset; the caller must read out only
// after a true result.
bool axis_of(Uint8 a, GamepadAxis& out) {
    switch (a) {
    case SDL_CONTROLLER_AXIS_LEFTX: out = GamepadAxis::LeftX; return true;
    case SDL_CONTROLLER_AXIS_LEFTY: out = GamepadAxis::LeftY; return true;
    case SDL_CONTROLLER_AXIS_RIGHTX: out = GamepadAxis::RightX; return true;
    case SDL_CONTROLLER_AXIS_RIGHTY: out = GamepadAxis::RightY; return true;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: out = GamepadAxis::LeftTrigger; return true;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: out = GamepadAxis::RightTrigger; return true;
    default: return false;
    }
}

// Follows axis_of's contract: a button not listed, such as a stick click, gives false and leaves
// out unset, so forward_event drops it.
bool button_of(Uint8 b, GamepadButton& out) {
    switch (b) {
    case SDL_CONTROLLER_BUTTON_A: out = GamepadButton::A; return true;
    case SDL_CONTROLLER_BUTTON_B: out = GamepadButton::B; return true;
    case SDL_CONTROLLER_BUTTON_X: out = GamepadButton::X; return true;
    case SDL_CONTROLLER_BUTTON_Y: out = GamepadButton::Y; return true;
    case SDL_CONTROLLER_BUTTON_BACK: out = GamepadButton::Back; return true;
    case SDL_CONTROLLER_BUTTON_START: out = GamepadButton::Start; return true;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: out = GamepadButton::LeftShoulder; return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: out = GamepadButton::RightShoulder; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: out = GamepadButton::DPadUp; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: out = GamepadButton::DPadDown; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: out = GamepadButton::DPadLeft; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: out = GamepadButton::DPadRight; return true;
    default: return false;
    }
}

}  // namespace

std::string_view key_name(SDL_Scancode code) {
    // The lookup goes from scancode to SDL's name to an index in the key table, where a negative
    // index means no match. Scancodes stand for a key's place on the keyboard, so the result does
    // not follow the user's layout. The view is made from the table's entry, not from SDL's
    // string.
    const int k = input::key_index(SDL_GetScancodeName(code));
    return k < 0 ? std::string_view{} : input::kKeyNames[k];
}

void forward_event(const SDL_Event& e, DesktopInput& input, World& world, SDL_Window* window, WindowEvents& out) {
    switch (e.type) {
    case SDL_QUIT: out.quit = true; break;
    case SDL_WINDOWEVENT:
        // The flags in out are set here and not cleared, so one WindowEvents can gather the
        // results of a whole batch of events.
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) out.resized = true;
        if (e.window.event == SDL_WINDOWEVENT_LEAVE) input.lift();
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // A held key makes SDL send further key-down events marked as repeats; the input gets just
        // the first press and the release.
        if (e.key.repeat) break;
        if (const std::string_view name = key_name(e.key.keysym.scancode); !name.empty())
            e.type == SDL_KEYDOWN ? input.key_down(name) : input.key_up(name);
        break;
    // The mouse SDL makes of a touch is left out: the finger events carry it.
    case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) input.mouse_move(screen_point(world, window, e.motion.x, e.motion.y));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        // Middle and side buttons stop here, which lets the next line treat whatever is not left
        // as right.
        if (e.button.button != SDL_BUTTON_LEFT && e.button.button != SDL_BUTTON_RIGHT) break;
        const MouseButton b = e.button.button == SDL_BUTTON_LEFT ? MouseButton::Left : MouseButton::Right;
        const Vector2 p = screen_point(world, window, e.button.x, e.button.y);
        e.type == SDL_MOUSEBUTTONDOWN ? input.mouse_down(p, b) : input.mouse_up(p, b);
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Fingers come in 0..1 of the window.
        const Vector2 p{e.tfinger.x * static_cast<float>(world.app().screen_width()),
                        e.tfinger.y * static_cast<float>(world.app().screen_height())};
        // The id stays the same from a finger's press to its release, which keeps several touches
        // apart.
        const auto id = static_cast<std::int64_t>(e.tfinger.fingerId);
        if (e.type == SDL_FINGERDOWN)
            input.finger_down(id, p);
        else if (e.type == SDL_FINGERMOTION)
            input.finger_move(id, p);
        else
            input.finger_up(id, p);
        break;
    }
    // SDL sends a controller's axis and button events only once it has been opened. In this event,
    // which is a device index, the value the open call takes.
    case SDL_CONTROLLERDEVICEADDED: SDL_GameControllerOpen(e.cdevice.which); break;
    case SDL_CONTROLLERAXISMOTION:
        // Stick values run from -32768 to 32767 and triggers from 0, so 32767 becomes exactly 1, 0
        // stays 0, and the lowest stick value lands a hair under -1.
        if (GamepadAxis a; axis_of(e.caxis.axis, a))
            input.gamepad_axis(a, static_cast<float>(e.caxis.value) / 32767.0f);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        // Press and release share this path; the flag passed is true for a press and false for a
        // release.
        if (GamepadButton b; button_of(e.cbutton.button, b))
            input.gamepad_button(b, e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
    default: break;
    }
}

}  // namespace cm
