// touch_button.cpp: a virtual button held by a touch.
#include "character_controls.h"
#include "engine/game_object.h"
#include "engine/reflect.h"

namespace cm {

void TouchButton::on_pointer_down() {
    if (auto* b = game_object().get_component<VirtualButton>()) b->set_pressed(true);
}

void TouchButton::on_pointer_up() {
    if (auto* b = game_object().get_component<VirtualButton>()) b->set_pressed(false);
}

void TouchButton::describe(TypeBuilder<TouchButton>&) {}

}  // namespace cm
