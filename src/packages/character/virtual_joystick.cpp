// virtual_joystick.cpp: the on-screen joystick, read as the input axes it names.
#include "character_controls.h"
#include "engine/reflect.h"
#include "engine/world.h"

namespace cm {

float VirtualJoystick::horizontal() const { return world().input().axis(horizontalAxis); }

float VirtualJoystick::vertical() const { return world().input().axis(verticalAxis); }

void VirtualJoystick::describe(TypeBuilder<VirtualJoystick>& t) {
    t.field("horizontalAxis", &VirtualJoystick::horizontalAxis).field("verticalAxis", &VirtualJoystick::verticalAxis);
}

}  // namespace cm
