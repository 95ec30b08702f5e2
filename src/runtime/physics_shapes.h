#pragma once
// physics_shapes.h: colliders as Bullet shapes, and as exact world shapes for the ray and overlap queries.
#include <btBulletCollisionCommon.h>

#include <memory>

#include "engine/math.h"
#include "engine/physics.h"
#include "engine/transform.h"

namespace cm {

inline btVector3 bullet(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 from_bullet(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quaternion from_bullet(const btQuaternion& q) { return Quaternion{q.x(), q.y(), q.z(), q.w()}.normalized(); }
inline btTransform bullet_frame(Vector3 p, Quaternion q) {
    return btTransform(btQuaternion(q.x, q.y, q.z, q.w), bullet(p));
}

// The collider's size in the world: a box's half extents; a sphere's radius in x; a capsule's
// radius in x and half its core's length in y.
Vector3 shape_extent(const Collider& c, Vector3 lossy_scale);
std::unique_ptr<btCollisionShape> make_shape(ColliderShape kind, Vector3 extent);
// Where the shape lies: the object's rotation, at its centre on the object.
btTransform collider_frame(const Collider& c, const Transform::Pose& pose);

// A box, or a segment grown by a radius (a sphere is a segment of length 0).
struct Shape {
    ColliderShape kind = ColliderShape::Box;
    Vector3 center{};
    Vector3 axes[3] = {Vector3::right(), Vector3::up(), Vector3::forward()};  // world directions of local x, y, z
    Vector3 half{};  // box: half extents; capsule: half.y is half the segment
    float radius = 0;
};

Shape world_shape(const Collider& c);

// True when the round shape (a sphere or capsule) and s share interior.
bool round_overlaps(const Shape& round, const Shape& s);

// The distance t along unit direction at which the ray enters s, and the surface normal there.
// False when the origin is inside s or the ray misses it.
bool ray_entry(const Shape& s, Vector3 origin, Vector3 direction, float& t, Vector3& normal);

}  // namespace cm
