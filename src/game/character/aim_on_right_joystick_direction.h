#pragma once
// aim_on_right_joystick_direction.h: the character's aim point in the right stick's direction.
#include "character.h"
#include "character_camera.h"
#include "engine/math.h"
#include "engine/ref.h"

namespace cm {

template <class T> class TypeBuilder;

// Puts the aim point DistanceFromCenter from the item pivot, the way the stick last pointed
// relative to the camera heading, and holds the character in fire mode while the stick is held.
class AimOnRightJoystickDirection : public CharacterAction {
public:
    static void describe(TypeBuilder<AimOnRightJoystickDirection>& t);
    void start() override;
    void update() override;

    // One aim point for every instance.
    static inline Vector3 AimPosition{};
    Ref<CameraController> cameraController;
    bool Enabled = true;
    float DistanceFromCenter = 5;
    float UpOffset = 0;  // along the component's own up, three-dimensional mode only
    bool FireModeWhenHasJoystickDirection = true;
    bool SidescrollerAimMode = false;
    bool IsUsingJoystick = false;

private:
    // True when either camera axis is out of the dead zone.
    bool stick_held(float horizontal, float vertical) const;
    void hold_fire_mode(PlayerCharacter& character) const;
    void release_fire_mode(PlayerCharacter& character);
    Vector3 side_on_aim(Vector3 pivot) const;
    Vector3 heading_aim(Vector3 pivot) const;

    float Xinput = 0;  // last accepted stick values, signed
    float Yinput = 0;
};

}  // namespace cm
