// camera_controller.cpp: the framework's orbiting third-person camera.
#include <algorithm>
#include <cmath>

#include "character.h"
#include "character_camera.h"
#include "character_controls.h"
#include "engine/physics.h"
#include "engine/reflect.h"
#include "engine/registry.h"
#include "engine/world.h"

namespace cm {
namespace {

// Turns camera input into an eased orbit around a character. late_update drives it: steer moves
// the target angles and lets yaw and pitch trail them, followed picks the character, and place
// puts the camera behind a pivot above it, closer when something blocks the way. Apart from that
// chain, object_at_screen_center casts a ray from the camera for callers that need what it points
// at.
bool follows(const PlayerCharacter* c) { return c && c->playerControlled && c->is_active_and_enabled(); }

}  // namespace

void CameraController::start() {
    // A camera assigned beforehand wins; only an empty reference falls back to the one on this
    // object.
    if (!camera) camera = game_object().get_component<Camera>();
}

void CameraController::late_update() {
    // Steering comes before the character check, so the angles keep answering input while there is
    // nobody to follow.
    steer(world().delta_time());
    PlayerCharacter* character = followed();
    if (!character) return;
    Camera* cam = camera.get();
    // Without a camera the controller's own object is moved instead.
    place(cam ? cam->transform() : transform(), *character);
}

void CameraController::steer(float dt) {
    const Input& in = world().input();
    targetYaw += in.axis(input_names::kCameraHorizontal) * rotationSpeed * dt;
    targetPitch -= in.axis(input_names::kCameraVertical) * rotationSpeed * dt;
    // Only the target is clamped; pitch is eased toward it and so settles within the limits too.
    targetPitch = std::clamp(targetPitch, minPitch, maxPitch);
    // The cap keeps a long frame from overshooting: steerRate 10 with dt 0.2 gives 2, cut to 1,
    // which lands exactly on the target.
    float k = std::min(steerRate * dt, 1.0f);
    yaw = lerp_angle(yaw, targetYaw, k);
    pitch = lerp_angle(pitch, targetPitch, k);
}

// The target while it shows; otherwise the first shown character the player controls (the game
// shows one of its characters), kept until it hides.
PlayerCharacter* CameraController::followed() {
    PlayerCharacter* t = target.get();
    if (t && t->game_object().active_in_hierarchy()) return t;
    if (PlayerCharacter* f = fallback_.get(); follows(f)) return f;
    // The kept character no longer qualifies, so it is dropped before the search and is not left
    // behind if the search finds none.
    fallback_ = nullptr;
    const TypeInfo* type = world().registry().find<PlayerCharacter>();
    if (!type) return nullptr;
    for (Component* component : world().components_of(*type)) {
        auto* c = static_cast<PlayerCharacter*>(component);
        if (follows(c) && !c->game_object().destroy_pending()) {
            fallback_ = c;
            return c;
        }
    }
    return nullptr;
}

void CameraController::place(Transform& rig, const PlayerCharacter& character) const {
    Vector3 pivot = character.transform().position() + Vector3::up() * height;
    Quaternion turn = Quaternion::euler({pitch, yaw, 0});
    Vector3 back = -(turn * Vector3::forward());
    // Full distance unless the sphere meets something sooner: with distance 4 and a hit at 2.5 the
    // camera sits 2.5 behind the pivot. A radius of zero or less turns this check off.
    float reach = distance;
    RaycastHit hit;
    if (collisionRadius > 0 &&
        world().physics().sphere_cast(pivot, collisionRadius, back, distance, collisionMask, hit))
        reach = hit.distance;
    rig.set_position_and_rotation(pivot + back * reach, turn);
}

GameObject* CameraController::object_at_screen_center(float max_distance, LayerMask mask) const {
    const Camera* cam = camera.get();
    if (!cam) return nullptr;
    const Transform& t = cam->transform();
    RaycastHit hit;
    // The ray starts at the camera, not the character, so on mask's layers something standing
    // between the two is returned first.
    if (!world().physics().raycast(t.position(), t.forward(), max_distance, mask, hit)) return nullptr;
    return &hit.collider->game_object();
}

void CameraController::describe(TypeBuilder<CameraController>& t) {
    using C = CameraController;
    t.field("camera", &C::camera)
        .field("target", &C::target)
        .field("targetYaw", &C::targetYaw)
        .field("targetPitch", &C::targetPitch)
        .field("yaw", &C::yaw)
        .field("pitch", &C::pitch)
        .field("distance", &C::distance)
        .field("height", &C::height)
        .field("steerRate", &C::steerRate)
        .field("rotationSpeed", &C::rotationSpeed)
        .field("minPitch", &C::minPitch)
        .field("maxPitch", &C::maxPitch)
        .field("crosshairRayMask", &C::crosshairRayMask)
        .field("collisionMask", &C::collisionMask)
        .field("collisionRadius", &C::collisionRadius);
}

}  // namespace cm
