// driving_ability.cpp: the vehicle a character drives, the one whose object it sits below, and its seat.
#include "character.h"
#include "character_driving.h"
#include "engine/reflect.h"

namespace cm {

void DrivingAbility::awake() { character_ = game_object().get_component<PlayerCharacter>(); }

void DrivingAbility::update() {
    Transform* parent = transform().parent();
    Vehicle* vehicle = parent ? parent->game_object().get_component_in_parent<Vehicle>() : nullptr;
    currentVehicle = vehicle;
    if (PlayerCharacter* c = character_.get()) c->isDriving = vehicle != nullptr;
    // Below the vehicle it moves with it from here on.
    if (GameObject* seat = vehicle ? vehicle->ikTargets.playerLocation.get() : nullptr)
        transform().set_position_and_rotation(seat->transform().position(), seat->transform().rotation());
}

void DrivingAbility::describe(TypeBuilder<DrivingAbility>& t) {
    t.field("currentVehicle", &DrivingAbility::currentVehicle);
}

}  // namespace cm
