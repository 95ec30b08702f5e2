// driving_ability.cpp: the vehicle a character drives: the one whose object it sits below.
#include "character.h"
#include "character_driving.h"
#include "engine/reflect.h"

namespace cm {

void DrivingAbility::awake() { character_ = game_object().get_component<PlayerCharacter>(); }

void DrivingAbility::update() {
    Transform* parent = transform().parent();
    currentVehicle = parent ? parent->game_object().get_component_in_parent<Vehicle>() : nullptr;
    if (PlayerCharacter* c = character_.get()) c->isDriving = currentVehicle.get() != nullptr;
}

void DrivingAbility::describe(TypeBuilder<DrivingAbility>& t) {
    t.field("currentVehicle", &DrivingAbility::currentVehicle);
}

}  // namespace cm
