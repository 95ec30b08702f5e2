// physics_character_controller.cpp: a walking capsule: up a step, along the walls, down onto the ground.
#include <algorithm>
#include <cmath>

#include "engine/character_controller.h"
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

}  // namespace

// The capsule on its way through one move.
class Walker {
public:
    Walker(Simulation& sim, const CharacterController& c, const Transform& t)
        : sim_(sim),
          filter_{c.collisionMask, false, &t},
          skin_(std::max(c.skinWidth, 0.0f)),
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

    // How far it can go along direction (a unit vector), up to distance, keeping its skin; a
    // wall within that is in hit (hit.collider is null when there is none).
    float room(Vector3 direction, float distance, RaycastHit& hit) {
        hit = {};
        if (!nearest_sweep(sim_, filter_, capsule_, shape_, direction, distance + skin_, hit)) return distance;
        const float go = std::max(0.0f, hit.distance - skin_);
        if (go >= distance) {
            hit = {};
            return distance;
        }
        return go;
    }

    // Moves by motion, sliding along what it meets; a level move stays level (it climbs only by
    // its step, not up an edge it slides along).
    void slide(Vector3 motion) {
        const bool level = std::fabs(dot(motion, up_)) <= kShortest;
        for (int i = 0; i < kSlides; ++i) {
            const float length = motion.magnitude();
            if (length <= kShortest) return;
            const Vector3 direction = motion / length;
            RaycastHit hit;
            const float go = room(direction, length, hit);
            capsule_.center += direction * go;
            if (!hit.collider) return;
            motion = direction * (length - go);
            motion -= hit.normal * dot(motion, hit.normal);
            if (level) motion -= up_ * dot(motion, up_);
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

    // Down by at most distance onto what is below; false when nothing is. foothold: where it
    // stands on what it met.
    bool land(float distance, float& dropped, Vector3& foothold) {
        RaycastHit hit;
        if (!nearest_sweep(sim_, filter_, capsule_, shape_, -up_, distance, hit)) return false;
        dropped = hit.distance;
        foothold = hit.point;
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
    void place(Vector3 center) { capsule_.center = center; }
    // Its lowest point's height above p (along its up).
    float above(Vector3 p) const { return dot(capsule_.center - up_ * (capsule_.half.y + capsule_.radius) - p, up_); }

private:
    Simulation& sim_;
    QueryFilter filter_;
    float skin_;
    btCapsuleShape shape_;
    Shape capsule_;
    Vector3 up_{};
};

// One try at a move: up by lift, along, and down onto what is below within a step. False when
// it would end standing on an edge higher than a step above where it began (a ledge its round
// bottom reached over while lifted).
bool CharacterController::walk(Walker& walker, Vector3 along, Vector3 vertical, float lift) {
    const Vector3 up = walker.up();
    const float step = std::max(stepOffset, 0.0f);
    const Vector3 start_foot = walker.center() + up * walker.above(walker.center());
    RaycastHit hit;
    const float raised = lift <= 0 ? 0 : walker.fits(up * lift) ? lift : walker.room(up, lift, hit);
    walker.raise(raised);
    walker.slide(along);
    walker.slide(vertical);
    // The ray below its middle finds flat ground exactly; an edge under its round bottom takes a sweep.
    const float reach = raised + step;
    float drop = 0;
    isGrounded = walker.ground(reach + kLevel, drop) && drop <= reach + kLevel;
    if (!isGrounded) drop = raised;
    if (std::fabs(drop - raised) < kLevel) drop = raised;
    if (walker.fits(-up * drop)) {
        walker.lower(drop);
        return true;
    }
    float dropped = 0;
    Vector3 foothold{};
    isGrounded = walker.land(reach, dropped, foothold);
    walker.lower(isGrounded ? std::min(dropped, reach) : raised);
    return !isGrounded || dot(foothold - start_foot, up) <= step + kLevel;
}

Vector3 CharacterController::move(Vector3 motion) {
    Transform& t = transform();
    if (motion.sqr_magnitude() <= kShortest * kShortest) return t.position();
    Walker walker(WorldState::of(world()).physics.synced(), *this, t);
    const Vector3 up = walker.up();
    const Vector3 vertical = up * dot(motion, up);
    const Vector3 along = motion - vertical;
    const Vector3 start = walker.center();
    // Lifted by a step first, so the slide passes over a kerb; if that reaches onto a ledge,
    // the move is made again unlifted, against the ledge's face.
    const bool moving_along = along.sqr_magnitude() > kShortest * kShortest;
    if (!walk(walker, along, vertical, moving_along ? stepOffset : 0)) {
        walker.place(start);
        walk(walker, along, vertical, 0);
    }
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
