#pragma once
// character_camera.h: the character framework's third-person camera.
#include "character.h"
#include "engine/component.h"
#include "engine/ref.h"
#include "engine/scene_components.h"

namespace cm {

template <class T> class TypeBuilder;

// The framework's third-person camera: it orbits its target character at yaw and pitch, which
// steer toward targetYaw and targetPitch at its own rate; the camera axes turn the targets.
class CameraController : public Component {
public:
    static void describe(TypeBuilder<CameraController>& t);
    void start() override;
    void late_update() override;
    // The object owning the first collider that a ray from the camera along its forward hits
    // within distance on the mask's layers; null when none (or no camera).
    GameObject* object_at_screen_center(float distance, LayerMask mask) const;

    Ref<Camera> camera;
    Ref<PlayerCharacter> target;
    float targetYaw = 0;  // degrees
    float targetPitch = 10;
    float yaw = 0;
    float pitch = 10;
    float distance = 5;         // behind the target's pivot
    float height = 1.6f;        // the pivot above the target's origin
    float steerRate = 10;       // per second, easing toward the targets
    float rotationSpeed = 120;  // degrees per second per unit of camera axis
    float minPitch = -40;
    float maxPitch = 70;
    LayerMask crosshairRayMask = 0xffffffffu;
    // Solid colliders on these layers between the pivot and the camera pull the camera in, a
    // sphere of collisionRadius kept clear of them (0: it goes through walls).
    LayerMask collisionMask = 0xffffffffu;
    float collisionRadius = 0.2f;

private:
    void steer(float dt);
    PlayerCharacter* followed();
    void place(Transform& rig, const PlayerCharacter& character) const;

    Ref<PlayerCharacter> fallback_;  // followed while target is empty or hidden
};

}  // namespace cm
