#pragma once
// blend.h: colour blends and capped steps the HUD's fades and eases share.
#include "engine/math.h"

namespace cm {

// a toward b by t (limited to 0..1), alpha included.
constexpr Color lerp(Color a, Color b, float t) {
    const float k = clamp01(t);
    return {a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k, a.a + (b.a - a.a) * k};
}

constexpr Color operator*(Color c, float s) { return {c.r * s, c.g * s, c.b * s, c.a * s}; }

// Squared distance of the four components.
constexpr float sqr_distance(Color a, Color b) {
    const float r = a.r - b.r, g = a.g - b.g, bl = a.b - b.b, al = a.a - b.a;
    return r * r + g * g + bl * bl + al * al;
}

// current toward target by at most max_delta; it lands on target when closer than that.
constexpr float move_towards(float current, float target, float max_delta) {
    const float gap = target - current;
    if ((gap < 0 ? -gap : gap) <= max_delta) return target;
    return current + (gap < 0 ? -max_delta : max_delta);
}

}  // namespace cm
