#pragma once
// physics_shapes.h: colliders as world-space shapes, and the overlap and ray tests between them.
#include "engine/math.h"
#include "engine/physics.h"

namespace cm {

// A box, or a segment grown by a radius (a sphere is a segment of length 0).
struct Shape {
    ColliderShape kind = ColliderShape::Box;
    Vector3 center{};
    Vector3 axes[3] = {Vector3::right(), Vector3::up(), Vector3::forward()};  // world directions of local x, y, z
    Vector3 half{};  // box: half extents; capsule: half.y is half the segment
    float radius = 0;
};

struct Bounds {
    Vector3 min{}, max{};
};

Shape world_shape(const Collider& c);
Bounds bounds_of(const Shape& s);
bool bounds_overlap(const Bounds& a, const Bounds& b);
void translate(Shape& s, Bounds& b, Vector3 by);

// True when a and b share interior: depth > 0 along normal, the unit direction that moves b out of a.
bool penetration(const Shape& a, const Shape& b, Vector3& normal, float& depth);

// The distance t along unit direction at which the ray enters s, and the surface normal there.
// False when the origin is inside s or the ray misses it.
bool ray_entry(const Shape& s, Vector3 origin, Vector3 direction, float& t, Vector3& normal);

}  // namespace cm
