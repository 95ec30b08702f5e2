// math.cpp: rotation maths.
#include "engine/math.h"

#include <algorithm>
#include <numbers>

namespace cm {
namespace {

// The trigonometric functions take radians, while the angles passed in and returned here are
// degrees.
constexpr float kDeg2Rad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRad2Deg = 180.0f / std::numbers::pi_v<float>;

// Brings an angle into the range from 0 up to but not including 360: 725 gives 5, and -90 gives
// 270 because fmod keeps the sign.
float wrap_degrees(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    // A tiny negative remainder plus 360 rounds to exactly 360, which has to come back as 0.
    return a >= 360.0f ? 0.0f : a;
}

}  // namespace

Quaternion Quaternion::angle_axis(float degrees, Vector3 axis) {
    Vector3 n = axis.normalized();
    // A quaternion stores half the angle: 90 degrees about a unit y axis gives (0, 0.7071, 0,
    // 0.7071).
    float half = degrees * kDeg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

// The rightmost factor acts first, so a vector turns about z, then x, then y; euler_angles relies
// on this order.
Quaternion Quaternion::euler(Vector3 d) {
    return angle_axis(d.y, Vector3::up()) * angle_axis(d.x, Vector3::right()) * angle_axis(d.z, Vector3::forward());
}

Quaternion Quaternion::operator*(const Quaternion& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
            w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
}

// Equals q * v * inverse(q) without two full products, but only for a unit quaternion; any other
// length distorts the result.
Vector3 Quaternion::operator*(Vector3 v) const {
    Vector3 u{x, y, z};
    Vector3 t = cross(u, v) * 2.0f;
    return v + t * w + cross(u, t);
}

Vector3 Quaternion::euler_angles() const {
    // Inverse of euler(): y-x-z order.
    float sinx = 2.0f * (w * x - y * z);
    // Rounding can push the sine just past 1, where asin returns NaN.
    sinx = std::clamp(sinx, -1.0f, 1.0f);
    float ex, ey, ez;
    if (std::fabs(sinx) > 0.9999f) {
        // Gimbal lock: put the whole turn into y.
        ex = std::copysign(90.0f, sinx);
        // With x at 90 only y minus z can be recovered, so (90, 30, 10) comes back as (90, 20, 0);
        // at -90 it is y plus z.
        ey = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z)) * kRad2Deg;
        ez = 0;
    } else {
        ex = std::asin(sinx) * kRad2Deg;
        ey = std::atan2(2.0f * (w * y + x * z), 1.0f - 2.0f * (x * x + y * y)) * kRad2Deg;
        ez = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (x * x + z * z)) * kRad2Deg;
    }
    return {wrap_degrees(ex), wrap_degrees(ey), wrap_degrees(ez)};
}

Quaternion Quaternion::look_rotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.normalized();
    if (f.sqr_magnitude() == 0) return identity();
    Vector3 r = cross(up, f).normalized();
    // An up parallel to f gives no sideways direction, so world forward takes its place.
    if (r.sqr_magnitude() == 0) r = cross(Vector3::forward(), f).normalized();
    // Recomputed from f and r, so the caller's up need not be square to forward.
    Vector3 u = cross(f, r);
    // Rotation matrix columns r, u, f to quaternion.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    // The trace is 4w² - 1. Each branch divides by four times a component known to be large, which
    // keeps s away from zero: a half turn about x has diagonal 1, -1, -1, so the second branch
    // gets s = 4 and x = 1.
    float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q;
}

Quaternion Quaternion::normalized() const {
    float m = std::sqrt(dot(*this, *this));
    // Too short to divide by, so the result is no rotation instead of NaN or infinity.
    if (m <= 1e-12f) return identity();
    return {x / m, y / m, z / m, w / m};
}

Quaternion Quaternion::from_to_rotation(Vector3 from, Vector3 to) {
    Vector3 a = from.normalized(), b = to.normalized();
    if (a.sqr_magnitude() == 0 || b.sqr_magnitude() == 0) return identity();
    float d = std::clamp(dot(a, b), -1.0f, 1.0f);
    if (d < -0.999999f) {
        // Opposite: half a turn about any axis square to from.
        Vector3 axis = cross(Vector3::right(), a);
        if (axis.sqr_magnitude() < 1e-6f) axis = cross(Vector3::up(), a);
        return angle_axis(180.0f, axis);
    }
    Vector3 c = cross(a, b);
    // For an angle θ this is the wanted quaternion times 2cos(θ/2), so normalizing halves the
    // angle without trigonometry. Near opposite vectors all four parts approach zero, hence the
    // branch above.
    return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

float lerp_angle(float a, float b, float t) {
    // Reduces the difference to one turn, then takes the shorter way: from 350 to 10 is -340, then
    // 20. The result is not wrapped, so t = 1 gives 370.
    float d = std::clamp((b - a) - std::floor((b - a) / 360) * 360, 0.0f, 360.0f);
    if (d > 180) d -= 360;
    return a + d * clamp01(t);
}

Quaternion nlerp(Quaternion a, Quaternion b, float t) {
    t = clamp01(t);
    // q and -q are the same rotation: blend towards the nearer of the two.
    float s = dot(a, b) < 0 ? -1.0f : 1.0f;
    return Quaternion{a.x + (s * b.x - a.x) * t, a.y + (s * b.y - a.y) * t, a.z + (s * b.z - a.z) * t,
                      a.w + (s * b.w - a.w) * t}
        .normalized();
}

Quaternion slerp(Quaternion a, Quaternion b, float t) {
    t = clamp01(t);
    float d = dot(a, b);
    if (d < 0) {
        // Negating b keeps its rotation but makes the blend follow the shorter arc.
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Nearly the same rotation: the arc is a straight line to float precision.
    if (d > 0.9995f) return nlerp(a, b, t);
    float theta = std::acos(std::min(d, 1.0f));
    // Dividing by sin(theta) is sound because nearly equal inputs have already gone to nlerp.
    float sa = std::sin((1 - t) * theta) / std::sin(theta), sb = std::sin(t * theta) / std::sin(theta);
    return Quaternion{sa * a.x + sb * b.x, sa * a.y + sb * b.y, sa * a.z + sb * b.z, sa * a.w + sb * b.w}.normalized();
}

float angle(const Quaternion& a, const Quaternion& b) {
    // The absolute value makes q and -q count as equal, and the cap keeps acos in its domain.
    float d = std::min(std::fabs(dot(a, b)), 1.0f);
    return d > 0.9999999f ? 0.0f : 2.0f * std::acos(d) * kRad2Deg;
}

}  // namespace cm
