// physics_character_controller.cpp: a walking capsule: up a step, along the walls, down onto the ground.
#include <algorithm>
#include <cmath>

#include "engine/physics.h"
#include "engine/reflect.h"
#include "engine/world.h"
#include "runtime/physics_queries.h"
#include "runtime/physics_scene.h"
#include "runtime/physics_simulation.h"
#include "runtime/world_state.h"

namespace cm {
namespace {

// Walls met in one move: a corner takes two, the third slide is rarely needed.
constexpr int kSlides = 3;
// Ground found within this of the height a step started from is that same height.
constexpr float kLevel = 1e-3f;
constexpr float kShortest = 1e-6f;
// Overlaps shallower than this are grazes, not a capsule inside a wall.
constexpr float kGraze = 1e-4f;

// The capsule on its way through one move.
class Walker {
public:
    Walker(Simulation& sim, const CharacterController& c, const Transform& t)
        : sim_(sim), filter_{c.collisionMask, false, &t}, skin_(std::max(c.skinWidth, 0.0f)),
          shape_(std::max(c.radius, 1e-3f), 2 * std::max(0.0f, c.height * 0.5f - std::max(c.radius, 1e-3f))) {
        const Transform::Pose pose = t.world_pose();
        up_ = pose.rotation * Vector3::up();
        capsule_.kind = ColliderShape::Capsule;
        capsule_.center = pose.position + pose.rotation * c.center;
        capsule_.axes[0] = pose.rotation * Vector3::right();
        capsule_.axes[1] = up_;
        capsule_.axes[2] = pose.rotation * Vector3::forward();
        capsule_.radius = std::max(c.radius, 1e-3f);
        capsule_.half.y = std::max(0.0f, c.height * 0.5f - capsule_.radius);
    }

    Vector3 up() const { return up_; }
    Vector3 center() const { return capsule_.center; }

    // How far it can go along direction (a unit vector), up to distance, keeping its skin.
    float room(Vector3 direction, float distance, RaycastHit& hit) {
        if (!nearest_sweep(sim_, filter_, capsule_, shape_, direction, distance, hit)) return distance;
        return std::max(0.0f, hit.distance - skin_);
    }

    // Moves by motion, sliding along what it meets.
    void slide(Vector3 motion) {
        for (int i = 0; i < kSlides; ++i) {
            const float length = motion.magnitude();
            if (length <= kShortest) return;
            const Vector3 direction = motion / length;
            RaycastHit hit;
            const float go = room(direction, length, hit);
            capsule_.center += direction * go;
            if (go >= length) return;
            motion = direction * (length - go);
            motion -= hit.normal * dot(motion, hit.normal);
        }
    }

    // Whether it would be clear of every solid, moved by offset (a graze is clear).
    bool fits(Vector3 offset) const {
        Shape moved = capsule_;
        moved.center += offset;
        moved.radius -= kGraze;
        return !overlaps_any(sim_, filter_, moved);
    }

    // How far below its lowest point the ray straight down meets something, within distance.
    bool ground(float distance, float& below) {
        const Vector3 bottom = capsule_.center - up_ * (capsule_.half.y + capsule_.radius);
        RaycastHit hit;
        if (!nearest_ray(sim_, filter_, bottom, -up_, distance, hit)) return false;
        below = hit.distance;
        return true;
    }

    // Down by at most distance onto what is below; false when nothing is.
    bool land(float distance, float& dropped) {
        RaycastHit hit;
        if (!nearest_sweep(sim_, filter_, capsule_, shape_, -up_, distance, hit)) return false;
        dropped = hit.distance;
        // On flat ground the ray below the capsule's lowest point finds the height exactly.
        const Vector3 bottom = capsule_.center - up_ * (capsule_.half.y + capsule_.radius);
        RaycastHit below;
        if (nearest_ray(sim_, filter_, bottom, -up_, distance + kLevel, below) &&
            std::fabs(below.distance - hit.distance) < kLevel)
            dropped = below.distance;
        return true;
    }
    void lower(float by) { capsule_.center -= up_ * by; }
    void raise(float by) { capsule_.center += up_ * by; }

private:
    Simulation& sim_;
    QueryFilter filter_;
    float skin_;
    btCapsuleShape shape_;
    Shape capsule_;
    Vector3 up_{};
};

}  // namespace

Vector3 CharacterController::move(Vector3 motion) {
    Transform& t = transform();
    if (motion.sqr_magnitude() <= kShortest * kShortest) return t.position();
    Walker walker(EngineAccess::state(world()).physics.synced(), *this, t);
    const Vector3 up = walker.up();
    const Vector3 vertical = up * dot(motion, up);
    const Vector3 along = motion - vertical;
    // Up by a step first, so the slide passes over a kerb.
    float raised = 0;
    if (stepOffset > 0 && along.sqr_magnitude() > kShortest * kShortest) {
        RaycastHit hit;
        raised = walker.fits(up * stepOffset) ? stepOffset : walker.room(up, stepOffset, hit);
        walker.raise(raised);
    }
    walker.slide(along);
    walker.slide(vertical);
    // Down again: onto what is below within a step of the height it left, else to that height.
    // The ray below its middle finds flat ground exactly; an edge under its round bottom takes a sweep.
    const float reach = raised + std::max(stepOffset, 0.0f);
    float drop = 0;
    isGrounded = walker.ground(reach + kLevel, drop) && drop <= reach + kLevel;
    if (!isGrounded) drop = raised;
    if (std::fabs(drop - raised) < kLevel) drop = raised;
    if (!walker.fits(-up * drop)) {
        float dropped = 0;
        isGrounded = walker.land(reach, dropped);
        drop = isGrounded ? std::min(dropped, reach) : raised;
    }
    walker.lower(drop);
    const Vector3 end = walker.center() - t.rotation() * center;
    t.set_position(end);
    return end;
}

void CharacterController::describe(TypeBuilder<CharacterController>& t) {
    using C = CharacterController;
    t.field("center", &C::center)
        .field("radius", &C::radius)
        .field("height", &C::height)
        .field("stepOffset", &C::stepOffset)
        .field("skinWidth", &C::skinWidth)
        .field("collisionMask", &C::collisionMask)
        .field("isGrounded", &C::isGrounded);
}

}  // namespace cm
