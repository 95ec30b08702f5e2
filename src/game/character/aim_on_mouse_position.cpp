// aim_on_mouse_position.cpp: the pointer ray, its hit or its side-on point, eased at 10 per second.
#include "character/aim_on_mouse_position.h"

#include <limits>

#include "character/action_character.h"
#include "character_camera.h"
#include "engine/reflect.h"
#include "engine/scene_components.h"
#include "engine/world.h"

namespace cm {
namespace {

constexpr float kAimRate = 10;     // per second
constexpr float kSideOnDepth = 3;  // toward -z, with the pointer over the character

}  // namespace

void AimOnMousePosition::describe(TypeBuilder<AimOnMousePosition>& t) {
    using A = AimOnMousePosition;
    t.static_field("AimPosition", &A::AimPosition)
        .field("Enabled", &A::Enabled)
        .field("NormalOffset", &A::NormalOffset)
        .field("PreventResetingAimPosition", &A::PreventResetingAimPosition)
        .field("TwoDimensional", &A::TwoDimensional);
}

void AimOnMousePosition::update() {
    const Camera* cam = camera();
    if (!Enabled || !cam) {
        AimPosition = Vector3::zero();
    } else {
        const Vector2 pointer = world().input().pointer_position();
        const Ray ray = cam->screen_point_to_ray({pointer.x, pointer.y, 0});
        if (TwoDimensional)
            aim_side_on(ray);
        else
            aim_at_hit(ray);
    }
    action_character(*this).lookAtPosition = AimPosition;
}

void AimOnMousePosition::aim_at_hit(const Ray& ray) {
    const CameraController* controller = action_character(*this).cameraController.get();
    const LayerMask mask = controller ? controller->crosshairRayMask : 0;
    RaycastHit hit;  // zero point and normal unless something is hit
    world().physics().raycast(ray.origin, ray.direction, std::numeric_limits<float>::infinity(), mask, hit);
    // A hit at the origin reads as a miss.
    const bool missed = hit.point == Vector3::zero();
    if (PreventResetingAimPosition && missed) return;
    AimPosition = lerp(AimPosition, hit.point + hit.normal * NormalOffset, eased(kAimRate, world().delta_time()));
    if (missed) AimPosition = Vector3::zero();
}

void AimOnMousePosition::aim_side_on(const Ray& ray) {
    const PlayerCharacter& character = action_character(*this);
    const Transform* spine = character.spine_bone();
    if (!spine) missing_reference(&world(), {this, "spineBone", -1}, "Transform");
    const Vector3 own = transform().position();
    const float spine_y = spine->position().y;
    const Vector3 body{own.x, spine_y, own.z};
    // The point on the ray as far from the camera as the character.
    const Vector3 q = ray.origin + ray.direction.normalized() * distance(body, ray.origin);
    const float gap = distance(body, {q.x, spine_y, own.z});
    const float depth = lerp(character.transform().position().z - kSideOnDepth, own.z, gap);
    AimPosition = lerp(AimPosition, {q.x, q.y, depth}, eased(kAimRate, world().delta_time()));
}

}  // namespace cm
