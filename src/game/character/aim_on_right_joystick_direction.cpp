// aim_on_right_joystick_direction.cpp: the stick's dead zone, fire mode and the aim point.
#include "character/aim_on_right_joystick_direction.h"

#include <algorithm>
#include <cmath>

#include "character/action_character.h"
#include "character_controls.h"
#include "engine/reflect.h"
#include "engine/world.h"

namespace cm {
namespace {

// Turns the camera stick into a world-space aim point each frame and writes it to the character's
// look-at position. A held stick updates the stored direction and fire mode; a released one keeps
// the last direction, so the aim point still follows the pivot and, outside sidescroller mode, the
// camera's yaw. IsUsingJoystick carries the held state between frames so that release can be
// detected.
constexpr float kDeadZone = 0.1f;

}  // namespace

void AimOnRightJoystickDirection::describe(TypeBuilder<AimOnRightJoystickDirection>& t) {
    using A = AimOnRightJoystickDirection;
    t.static_field("AimPosition", &A::AimPosition)
        .field("cameraController", &A::cameraController)
        .field("Enabled", &A::Enabled)
        .field("DistanceFromCenter", &A::DistanceFromCenter)
        .field("UpOffset", &A::UpOffset)
        .field("FireModeWhenHasJoystickDirection", &A::FireModeWhenHasJoystickDirection)
        .field("SidescrollerAimMode", &A::SidescrollerAimMode)
        .readonly("Xinput", &A::Xinput)
        .readonly("Yinput", &A::Yinput)
        .field("IsUsingJoystick", &A::IsUsingJoystick);
}

// Replaces any reference already set in the field; heading_aim() depends on the result,
// side_on_aim() does not.
void AimOnRightJoystickDirection::start() { cameraController = world().find_object_of_type<CameraController>(); }

void AimOnRightJoystickDirection::update() {
    if (!Enabled) return;
    PlayerCharacter& character = action_character(*this);
    const Input& input = world().input();
    const float horizontal = input.axis(input_names::kCameraHorizontal);
    const float vertical = input.axis(input_names::kCameraVertical);
    if (stick_held(horizontal, vertical)) {
        IsUsingJoystick = true;
        Xinput = horizontal;
        Yinput = vertical;
        hold_fire_mode(character);
    } else {
        release_fire_mode(character);
    }
    // Recomputed even with the stick at rest, because the pivot moves with the character.
    const Vector3 pivot = character.itemPivot->transform().position();
    AimPosition = SidescrollerAimMode ? side_on_aim(pivot) : heading_aim(pivot);
    character.lookAtPosition = AimPosition;
}

bool AimOnRightJoystickDirection::stick_held(float horizontal, float vertical) const {
    // The axes are tested separately and strictly: 0.1 on one axis, or 0.08 on both, counts as
    // released.
    return std::min(std::abs(horizontal), 1.0f) > kDeadZone || std::min(std::abs(vertical), 1.0f) > kDeadZone;
}

void AimOnRightJoystickDirection::hold_fire_mode(PlayerCharacter& character) const {
    if (!FireModeWhenHasJoystickDirection) return;
    const Item* item = character.rightHandItem.get();
    // An item that blocks fire mode stops only the firing flags; the aim direction was already
    // stored.
    if (item && item->blockFireMode) return;
    character.fireModeTimer = 0;
    character.firingMode = true;
    character.firingModeIK = true;
}

// Once per release: later frames leave fire mode to the framework and other code.
void AimOnRightJoystickDirection::release_fire_mode(PlayerCharacter& character) {
    if (!FireModeWhenHasJoystickDirection || !IsUsingJoystick) return;
    character.firingMode = false;
    character.firingModeIK = false;
    IsUsingJoystick = false;
}

Vector3 AimOnRightJoystickDirection::side_on_aim(Vector3 pivot) const {
    // Normalizing makes the distance independent of how far the stick is pushed: (0.3, 0.4)
    // becomes (0.6, 0.8), so at distance 5 the point lies (3, 4, 0) from the pivot.
    return pivot + Vector3{Xinput, Yinput, 0}.normalized() * DistanceFromCenter;
}

// A stick never touched gives a zero direction, whose look rotation is the identity: straight
// ahead of the camera heading.
Vector3 AimOnRightJoystickDirection::heading_aim(Vector3 pivot) const {
    // Only the yaw is taken, so pitching the camera up or down does not tilt the aim.
    const float yaw = cameraController->camera->transform().euler_angles().y;
    const Quaternion heading = Quaternion::euler({0, yaw, 0});
    // The stick's direction is applied first and then turned by the heading; swapping the factors
    // would change the order of rotation. With zero yaw, a stick at (1, 0) aims along +x.
    const Quaternion r = heading * Quaternion::look_rotation(Vector3{Xinput, 0, Yinput}.normalized(), Vector3::up());
    return pivot + (r * Vector3::forward()) * DistanceFromCenter + transform().up() * UpOffset;
}

}  // namespace cm
