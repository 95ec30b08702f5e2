#pragma once
// render_math.h: the 4×4 matrices the renderer hands to its shaders (column-major, as GL reads them).
#include "engine/math.h"

namespace cm::render {

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    Mat4 operator*(const Mat4& o) const;
};

// An orthonormal frame: where a rotation takes the x, y and z axes.
struct Basis {
    Vector3 right, up, forward;
    static Basis of(const Quaternion& q) { return {q * Vector3::right(), q * Vector3::up(), q * Vector3::forward()}; }
    // Looking along forward, with up as near the world's up as the direction allows.
    static Basis looking(Vector3 forward);
    Vector3 local(Vector3 p) const { return {dot(p, right), dot(p, up), dot(p, forward)}; }
};

// World to the frame's local axes around origin.
Mat4 view_matrix(const Basis& b, Vector3 origin);
// The camera's projection: x and y divided by depth along +z over the half extents at depth 1
// (as Camera::world_to_screen_point does), depth near..far onto -1..1.
Mat4 perspective(float half_width, float half_height, float near, float far);
// The box lo..hi of view space onto -1..1 on each axis.
Mat4 orthographic(Vector3 lo, Vector3 hi);

}  // namespace cm::render
