// physics_shapes.cpp: Bullet shapes of the colliders; exact world-space shapes and their ray and overlap tests.
#include "runtime/physics_shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace cm {
namespace {

// Both uses of a collider start from the same numbers: shape_extent gives its size and center_of
// its centre, so the Bullet shape and the exact Shape describe the same solid. Spheres and
// capsules share one path, as a segment grown by a radius. Their tests reduce to closest_points
// against each other and nearest_on_segment against a box, while box rays are clipped in the box's
// own frame. No state is kept between calls.
constexpr float kTiny = 1e-6f;

Vector3 abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
Vector3 min(Vector3 a, Vector3 b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
Vector3 max(Vector3 a, Vector3 b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }
float max_of(Vector3 v) { return std::max({v.x, v.y, v.z}); }
float at(Vector3 v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }

// Ends of a sphere's or capsule's segment.
Vector3 low_end(const Shape& s) { return s.center - s.axes[1] * s.half.y; }
Vector3 high_end(const Shape& s) { return s.center + s.axes[1] * s.half.y; }

// A world point in a box's own frame, centred on it.
Vector3 to_local(const Shape& box, Vector3 p) {
    Vector3 d = p - box.center;
    return {dot(d, box.axes[0]), dot(d, box.axes[1]), dot(d, box.axes[2])};
}

Vector3 to_world_direction(const Shape& box, Vector3 local) {
    return box.axes[0] * local.x + box.axes[1] * local.y + box.axes[2] * local.z;
}

float outside_distance_sqr(Vector3 local, Vector3 half) {
    Vector3 out = max(abs(local) - half, Vector3{});
    return out.sqr_magnitude();
}

// Closest points of segments p1-q1 and p2-q2 (either may be a point).
void closest_points(Vector3 p1, Vector3 q1, Vector3 p2, Vector3 q2, Vector3& c1, Vector3& c2) {
    // Minimises the squared distance over s and t, both held to 0..1. A segment with squared
    // length up to kTiny counts as a point and keeps parameter 0.
    Vector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    float a = dot(d1, d1), e = dot(d2, d2), f = dot(d2, r);
    float s = 0, t = 0;
    if (a <= kTiny && e > kTiny) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else if (a > kTiny) {
        float c = dot(d1, r);
        if (e <= kTiny) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            float b = dot(d1, d2);
            float denom = a * e - b * b;
            // A zero denom means parallel segments, where no single s is best, so s starts at 0
            // and t follows from it.
            s = denom > 0 ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // Once t is clamped, the earlier s no longer fits and is solved again for that end.
            // For (0,0,0)-(2,0,0) and (3,1,0)-(3,3,0), s clamps to 1 and t comes out as -0.5; t
            // becomes 0, s stays 1, and the points are (2,0,0) and (3,1,0).
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
}

// The normal points from a to b. Shapes that merely touch have depth 0 and do not overlap; normal
// is then left unset. Radii 0.5 and 0.5 with cores 0.8 apart give depth 0.2.
bool round_round(const Shape& a, const Shape& b, Vector3& normal, float& depth) {
    Vector3 ca, cb;
    closest_points(low_end(a), high_end(a), low_end(b), high_end(b), ca, cb);
    Vector3 d = cb - ca;
    float gap = d.magnitude();
    depth = a.radius + b.radius - gap;
    if (depth <= 0) return false;
    // Coincident cores have no direction between them: push up.
    normal = gap > kTiny ? d / gap : Vector3::up();
    return true;
}

// The point of a round shape's segment nearest the box; the distance is convex along the
// segment, so a ternary search finds it, and the ends are checked to get them exactly.
Vector3 nearest_on_segment(const Shape& round, const Shape& box) {
    Vector3 p = to_local(box, low_end(round)), q = to_local(box, high_end(round));
    auto cost = [&](float t) { return outside_distance_sqr(p + (q - p) * t, box.half); };
    float lo = 0, hi = 1;
    // Each round keeps two thirds of the interval, so 40 rounds shrink it to about 1e-7 of the
    // segment.
    for (int i = 0; i < 40; ++i) {
        float m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
        if (cost(m1) <= cost(m2))
            hi = m2;
        else
            lo = m1;
    }
    float best = (lo + hi) / 2;
    // Ties go to the low end, so a sphere, whose ends coincide, gets exactly its centre.
    if (cost(0) <= cost(best))
        best = 0;
    else if (cost(1) <= cost(best))
        best = 1;
    return low_end(round) + (high_end(round) - low_end(round)) * best;
}

// Normal from the box to the round shape.
bool round_box(const Shape& round, const Shape& box, Vector3& normal, float& depth) {
    Vector3 local = to_local(box, nearest_on_segment(round, box));
    // Clamping each coordinate gives the box point nearest the core. If that changes nothing, the
    // core lies in the box and no gap direction exists.
    Vector3 clamped = min(max(local, -box.half), box.half);
    if (!(clamped == local)) {
        Vector3 d = local - clamped;
        float gap = d.magnitude();
        depth = round.radius - gap;
        if (depth <= 0) return false;
        normal = to_world_direction(box, d / gap);
        return true;
    }
    // The core is inside: leave through the nearest face.
    int face = 0;
    float room = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i) {
        // Room is the distance to the nearer face on this axis. Half extents (1,2,3) and local
        // (0.5,-1.9,0) leave 0.5, 0.1 and 3, so the core exits through the negative y face at
        // depth radius + 0.1.
        float r = at(box.half, i) - std::fabs(at(local, i));
        if (r < room) {
            room = r;
            face = i;
        }
    }
    depth = round.radius + room;
    normal = at(local, face) < 0 ? -box.axes[face] : box.axes[face];
    return true;
}

// Solves t² + 2bt + c = 0, which holds only for a unit direction. From inside the sphere t would
// be negative; ray_round rules that out before calling.
bool ray_sphere(Vector3 centre, float radius, Vector3 origin, Vector3 direction, float& t) {
    Vector3 m = origin - centre;
    float b = dot(m, direction);
    float c = dot(m, m) - radius * radius;
    if (c > 0 && b > 0) return false;
    float disc = b * b - c;
    if (disc < 0) return false;
    t = -b - std::sqrt(disc);
    return true;
}

bool ray_round(const Shape& s, Vector3 origin, Vector3 direction, float& t, Vector3& normal) {
    Vector3 lo = low_end(s), hi = high_end(s);
    Vector3 core, unused;
    closest_points(origin, origin, lo, hi, unused, core);
    // An origin inside or on the surface is not an entry. Past this check, the origin is outside
    // both end spheres.
    if ((origin - core).sqr_magnitude() <= s.radius * s.radius) return false;
    // The capsule is its side and two end spheres: the ray enters at the first of them it meets.
    t = std::numeric_limits<float>::infinity();
    Vector3 axis = s.axes[1];
    float length = 2 * s.half.y;
    if (length > 0) {
        Vector3 m = origin - lo;
        float mu = dot(m, axis), du = dot(direction, axis);
        // With the part along the axis removed, the side becomes a circle in the plane across it.
        // A ray nearly parallel to the axis has a close to 0 and can enter only through an end.
        Vector3 mp = m - axis * mu, dp = direction - axis * du;
        float a = dot(dp, dp);
        float b = dot(mp, dp), c = dot(mp, mp) - s.radius * s.radius;
        float disc = b * b - a * c;
        if (a > kTiny && disc >= 0) {
            float side = (-b - std::sqrt(disc)) / a;
            float along = mu + side * du;
            // Hits beyond the segment's ends lie on the endless cylinder, not on the capsule.
            if (side >= 0 && along >= 0 && along <= length) {
                t = side;
                normal = (mp + dp * side) / s.radius;
            }
        }
    }
    for (Vector3 end : {lo, hi}) {
        float cap;
        if (ray_sphere(end, s.radius, origin, direction, cap) && cap < t) {
            t = cap;
            normal = (origin + direction * cap - end) / s.radius;
        }
    }
    return t != std::numeric_limits<float>::infinity();
}

// Slabs in the box's own frame.
bool ray_box(const Shape& box, Vector3 origin, Vector3 direction, float& t, Vector3& normal) {
    Vector3 o = to_local(box, origin);
    Vector3 d{dot(direction, box.axes[0]), dot(direction, box.axes[1]), dot(direction, box.axes[2])};
    float enter = -std::numeric_limits<float>::infinity(), leave = std::numeric_limits<float>::infinity();
    int face = -1;
    float face_sign = 1;
    // The ray is in the box while it is between all three pairs of faces: from the latest entry to
    // the earliest exit. With half extents 1, origin (-3,0.5,0) and direction (1,0,0), it enters
    // at 2, leaves at 4, and the normal is -x.
    for (int i = 0; i < 3; ++i) {
        float oi = at(o, i), di = at(d, i), hi = at(box.half, i);
        // A ray parallel to these faces never crosses them, so only its origin decides; this also
        // avoids dividing by nearly 0.
        if (std::fabs(di) < 1e-12f) {
            if (std::fabs(oi) > hi) return false;
            continue;
        }
        float t1 = (-hi - oi) / di, t2 = (hi - oi) / di;
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > enter) {
            enter = t1;
            face = i;
            face_sign = di > 0 ? -1.0f : 1.0f;
        }
        leave = std::min(leave, t2);
        if (enter > leave) return false;
    }
    // A negative entry means the origin is inside. A face of -1 means the direction was zero on
    // every axis.
    if (face < 0 || enter < 0) return false;
    t = enter;
    normal = box.axes[face] * face_sign;
    return true;
}

// The centre is in the object's own space, before scale and rotation. The casts rely on shape()
// matching the collider's class.
Vector3 center_of(const Collider& c) {
    switch (c.shape()) {
    case ColliderShape::Box: return static_cast<const BoxCollider&>(c).center;
    case ColliderShape::Sphere: return static_cast<const SphereCollider&>(c).center;
    case ColliderShape::Capsule: return static_cast<const CapsuleCollider&>(c).center;
    }
    return {};
}

}  // namespace

Vector3 shape_extent(const Collider& c, Vector3 lossy_scale) {
    // Mirrored scales must not give negative sizes.
    const Vector3 s = abs(lossy_scale);
    switch (c.shape()) {
    case ColliderShape::Box: return scale(s, abs(static_cast<const BoxCollider&>(c).size)) * 0.5f;
    // The largest axis scales the radius, so an unevenly scaled object still has a round sphere.
    case ColliderShape::Sphere: return {std::fabs(static_cast<const SphereCollider&>(c).radius) * max_of(s), 0, 0};
    case ColliderShape::Capsule: {
        const auto& capsule = static_cast<const CapsuleCollider&>(c);
        float radius = std::fabs(capsule.radius) * std::max(s.x, s.z);
        // Height includes both caps, so the radius comes off its half. Height 2 and radius 0.5
        // under scale (1,2,1) give a half core of 1.5. A capsule no taller than its diameter gets
        // 0 and is a sphere.
        return {radius, std::max(0.0f, std::fabs(capsule.height) * s.y * 0.5f - radius), 0};
    }
    }
    return {};
}

std::unique_ptr<btCollisionShape> make_shape(ColliderShape kind, Vector3 extent) {
    // Bullet needs some size to find contacts with.
    constexpr float kSmallest = 1e-4f;
    switch (kind) {
    case ColliderShape::Box:
        return std::make_unique<btBoxShape>(bullet(max(extent, {kSmallest, kSmallest, kSmallest})));
    case ColliderShape::Sphere: return std::make_unique<btSphereShape>(std::max(extent.x, kSmallest));
    // Bullet's capsule height runs between the cap centres, hence twice the half core without the
    // radius.
    case ColliderShape::Capsule: return std::make_unique<btCapsuleShape>(std::max(extent.x, kSmallest), 2 * extent.y);
    }
    return nullptr;
}

btTransform collider_frame(const Collider& c, const Transform::Pose& pose) {
    // The centre is scaled with its sign, so mirroring moves it to the other side. The frame
    // itself carries no scale, as the extent already does.
    return bullet_frame(pose.position + pose.rotation * scale(pose.scale, center_of(c)), pose.rotation);
}

// A snapshot of the current pose; later moves of the object do not reach it.
Shape world_shape(const Collider& c) {
    const Transform::Pose pose = c.transform().world_pose();
    const Vector3 extent = shape_extent(c, pose.scale);
    Shape s;
    s.kind = c.shape();
    s.center = pose.position + pose.rotation * scale(pose.scale, center_of(c));
    s.axes[0] = pose.rotation * Vector3::right();
    s.axes[1] = pose.rotation * Vector3::up();
    s.axes[2] = pose.rotation * Vector3::forward();
    if (s.kind == ColliderShape::Box) {
        s.half = extent;
    } else {
        s.radius = extent.x;
        // For a sphere extent.y is 0, which collapses both segment ends onto the centre.
        s.half.y = extent.y;
    }
    return s;
}

// The first argument must not be a box: its half.y would be read as a segment of radius 0.
bool round_overlaps(const Shape& round, const Shape& s) {
    Vector3 normal;
    float depth;
    return s.kind == ColliderShape::Box ? round_box(round, s, normal, depth) : round_round(round, s, normal, depth);
}

// Use t and normal only when this returns true; a miss can leave t infinite or unset.
bool ray_entry(const Shape& s, Vector3 origin, Vector3 direction, float& t, Vector3& normal) {
    return s.kind == ColliderShape::Box ? ray_box(s, origin, direction, t, normal)
                                        : ray_round(s, origin, direction, t, normal);
}

}  // namespace cm
