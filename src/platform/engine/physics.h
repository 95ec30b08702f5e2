#pragma once
// physics.h: rigid bodies, colliders, contacts and the world's physics queries.
#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/range.h"

namespace cm {

template <class T> class TypeBuilder;
class PhysicsScene;

// How a body is checked for contacts: Discrete at the end of each step; the continuous modes also
// sweep a fast body along its step, so it cannot pass through a thin wall between two steps.
enum class CollisionDetectionMode { Discrete, Continuous, ContinuousDynamic, ContinuousSpeculative };
template <> struct EnumRange<CollisionDetectionMode> : EnumUpTo<CollisionDetectionMode::ContinuousSpeculative> {};

// Axes a body may not move along or turn about, as bit flags (FreezeRotation is all three turns).
enum RigidbodyConstraints : uint32_t {
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
};

// Moves its object (and the colliders on it and below it) each fixed step, unless kinematic.
// Its settings are read before every step; its colliders' shapes when they join.
class Rigidbody : public Component {
public:
    static void describe(TypeBuilder<Rigidbody>&);
    void on_enable() override;
    void on_disable() override;

    // A force for the next physics step (velocity += force / mass x dt), summed with others
    // asked before it; a kinematic body ignores them.
    void add_force(Vector3 force) { force_ += force; }

    float mass = 1;
    float drag = 0;             // velocity *= 1 / (1 + drag x dt) each step
    float angularDrag = 0.05f;  // the same for the angular velocity
    Vector3 velocity{};
    Vector3 angularVelocity{};  // radians per second, world axes
    bool isKinematic = false;   // moved only by code, never by the simulation
    bool useGravity = true;
    uint32_t constraints = 0;  // RigidbodyConstraints
    CollisionDetectionMode collisionDetectionMode = CollisionDetectionMode::Discrete;

private:
    friend class World;
    int32_t physics_slot_ = -1;  // its place in the physics scene's list while it takes part
    Vector3 force_{};
};

enum class ColliderShape : uint8_t { Box, Sphere, Capsule };

// A shape on its object's layer; static unless a Rigidbody is on its object or above it. Its
// shape and isTrigger are read when it joins (enabling it, or the next step after adding it).
class Collider : public Component {
public:
    void on_enable() override;
    void on_disable() override;
    ColliderShape shape() const { return shape_; }
    // The nearest enabled Rigidbody on its object or above it; null for a static collider.
    Rigidbody* attached_rigidbody() const;

    bool isTrigger = false;

protected:
    explicit Collider(ColliderShape shape) : shape_(shape) {}

private:
    friend class World;
    ColliderShape shape_;
    uint32_t serial_ = 0;  // the scene's number for it, for pairing contacts; 0 until it first joins
    int32_t physics_slot_ = -1;
};

// Scaled by the object's lossy scale and turned with its world rotation.
class BoxCollider : public Collider {
public:
    static void describe(TypeBuilder<BoxCollider>&);
    BoxCollider() : Collider(ColliderShape::Box) {}
    Vector3 center{};
    Vector3 size = Vector3::one();
};

// The radius scales by the largest of the lossy scale's axes.
class SphereCollider : public Collider {
public:
    static void describe(TypeBuilder<SphereCollider>&);
    SphereCollider() : Collider(ColliderShape::Sphere) {}
    Vector3 center{};
    float radius = 0.5f;
};

// Along the object's local y; height is end to end, caps included.
class CapsuleCollider : public Collider {
public:
    static void describe(TypeBuilder<CapsuleCollider>&);
    CapsuleCollider() : Collider(ColliderShape::Capsule) {}
    Vector3 center{};
    float radius = 0.5f;
    float height = 2;
};

// A wheel of a vehicle: the torques and steering the vehicle applies to it, and its suspension,
// a spring that lets the wheel travel suspensionDistance above and below its place.
class WheelCollider : public Component {
public:
    static void describe(TypeBuilder<WheelCollider>&);
    float radius = 0.35f;
    float motorTorque = 0;  // N·m, negative backward
    float brakeTorque = 0;
    float steerAngle = 0;  // degrees about the wheel's up axis
    float rpm = 0;
    bool steer = false;               // the vehicle turns this wheel by its steering
    float suspensionDistance = 0.2f;  // m of travel either side of the wheel's place
    float suspensionSpring = 35000;   // N per m pressed past the wheel's place
    float suspensionDamper = 4500;    // N per m/s of the body's fall
    bool isGrounded = false;          // the wheel touched the ground at the last step
};

// One contact as a collision callback sees it: the other side, and its velocity minus ours.
struct Collision {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    Vector3 relativeVelocity{};
};

struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point{};
    Vector3 normal{};
    float distance = 0;
};

inline constexpr uint32_t kAllLayers = 0xffffffffu;

// Queries over the colliders taking part now (enabled, on objects active in hierarchy), placed
// where their transforms are now.
class Physics {
public:
    static constexpr Vector3 kGravity{0, -9.81f, 0};

    explicit Physics(PhysicsScene& scene) : scene_(&scene) {}
    // The nearest surface the ray enters within max_distance; a ray starting inside a
    // collider does not hit that collider.
    bool raycast(Vector3 origin, Vector3 direction, float max_distance, uint32_t layer_mask, RaycastHit& hit,
                 bool include_triggers = true) const;
    // Replaces out with the colliders the sphere overlaps, in the order they joined; returns their count.
    int overlap_sphere(Vector3 center, float radius, uint32_t layer_mask, std::vector<Collider*>& out,
                       bool include_triggers = true) const;
    // The first collider a sphere moving from origin meets within max_distance; distance is how far
    // the sphere's centre got, point and normal are on the surface met. Colliders the sphere
    // starts in are passed through.
    bool sphere_cast(Vector3 origin, float radius, Vector3 direction, float max_distance, uint32_t layer_mask,
                     RaycastHit& hit, bool include_triggers = false) const;

private:
    PhysicsScene* scene_;
};

}  // namespace cm
