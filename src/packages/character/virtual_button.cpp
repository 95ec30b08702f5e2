// virtual_button.cpp: the on-screen button whose pressed state is an input button.
#include "character_controls.h"
#include "engine/reflect.h"
#include "engine/world.h"

namespace cm {

void VirtualButton::set_pressed(bool pressed) {
    // Only a change reaches the input, so a button pressed elsewhere stays as it was set.
    if (pressed == isPressed) return;
    isPressed = pressed;
    world().input().set_button(buttonName, pressed);
}

void VirtualButton::describe(TypeBuilder<VirtualButton>& t) {
    t.field("buttonName", &VirtualButton::buttonName)
        .property("isPressed", &VirtualButton::is_pressed, &VirtualButton::set_pressed)
        .field("pressedLook", &VirtualButton::pressedLook);
}

}  // namespace cm
