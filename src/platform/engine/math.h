#pragma once
// math.h: vectors, rotations and colours of the engine's left-handed, y-up world.
#include <cmath>

namespace cm {

struct Vector2 {
    float x = 0, y = 0;
};

struct Vector3 {
    float x = 0, y = 0, z = 0;

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) { return *this = *this + o; }
    Vector3& operator-=(Vector3 o) { return *this = *this - o; }
    // Equal when the squared length of the difference is below 9.9999994e-11 (about 1e-5 apart).
    constexpr bool operator==(const Vector3& o) const {
        const float dx = x - o.x, dy = y - o.y, dz = z - o.z;
        return dx * dx + dy * dy + dz * dz < 9.9999994e-11f;
    }

    float sqr_magnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqr_magnitude()); }
    // Length 1e-5 or less normalises to zero.
    Vector3 normalized() const;

    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
};

inline constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }
inline float dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vector3 cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
inline Vector3 scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline Vector3 Vector3::normalized() const {
    float m = magnitude();
    return m > 1e-5f ? *this / m : Vector3{};
}

// t limited to 0..1 first, so an overshooting step lands on b.
constexpr float clamp01(float t) { return t < 0 ? 0 : t > 1 ? 1 : t; }
constexpr float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
constexpr Vector3 lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * clamp01(t); }
// Frame-rate easing: the lerp factor of a rate per second over one frame.
constexpr float eased(float rate, float frame_time) { return rate * frame_time; }
// Degrees: a toward b by t (limited to 0..1) of the shorter way round the circle, half a turn
// going up; the result is not wrapped into 0..360.
float lerp_angle(float a, float b, float t);

// Unit quaternion.
struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;

    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
    // Degrees; applied z, then x, then y.
    static Quaternion euler(Vector3 degrees);
    static Quaternion angle_axis(float degrees, Vector3 axis);
    // Identity for a zero direction.
    static Quaternion look_rotation(Vector3 forward, Vector3 up = Vector3::up());
    // The shortest turn of from onto to; identity when either is zero.
    static Quaternion from_to_rotation(Vector3 from, Vector3 to);

    // Degrees, each in 0..360.
    Vector3 euler_angles() const;
    Quaternion inverse() const { return {-x, -y, -z, w}; }
    // Unit length again (identity for a zero quaternion).
    Quaternion normalized() const;
    Quaternion operator*(const Quaternion& o) const;
    Vector3 operator*(Vector3 v) const;
    constexpr bool operator==(const Quaternion&) const = default;
};

inline float dot(const Quaternion& a, const Quaternion& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
// Interpolations the short way round, t limited to 0..1: spherical (constant angular speed) and
// normalised (a straight blend brought back to unit length).
Quaternion slerp(Quaternion a, Quaternion b, float t);
Quaternion nlerp(Quaternion a, Quaternion b, float t);
// Degrees between two rotations, 0..180.
float angle(const Quaternion& a, const Quaternion& b);

// RGBA, each 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
};

}  // namespace cm
