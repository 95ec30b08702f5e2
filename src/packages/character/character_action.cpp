// character_action.cpp: the base of the framework's character actions.
#include "character.h"
#include "character_camera.h"

namespace cm {

// Looks up the character on or above the action's object once, keeps its animator, rigidbody and
// collider for derived actions, and reaches the camera through it.
void CharacterAction::awake() {
    character_ = game_object().get_component_in_parent<PlayerCharacter>();
    PlayerCharacter* c = character_.get();
    if (!c) return;
    GameObject& o = c->game_object();
    animator_ = o.get_component<Animator>();
    rigidbody_ = o.get_component<Rigidbody>();
    collider_ = o.get_component<Collider>();
}

Camera* CharacterAction::camera() const {
    // Resolved on every call, so a replaced controller or camera is picked up.
    PlayerCharacter* c = character_.get();
    CameraController* controller = c ? c->cameraController.get() : nullptr;
    return controller ? controller->camera.get() : nullptr;
}

}  // namespace cm
