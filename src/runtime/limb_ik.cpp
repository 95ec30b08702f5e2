// limb_ik.cpp: two-bone reaching by the law of cosines, in the plane of the limb and its pole.
#include "runtime/limb_ik.h"

#include <algorithm>
#include <cmath>

namespace cm::limb_ik {
namespace {

// Short of full stretch: a straight limb has no plane to bend in the next pass.
constexpr float kReachShare = 0.999f;
constexpr float kTiny = 1e-6f;

void turn(Transform& bone, Vector3 from, Vector3 to) {
    if (from.sqr_magnitude() < kTiny || to.sqr_magnitude() < kTiny) return;
    bone.set_rotation(Quaternion::from_to_rotation(from, to) * bone.rotation());
}

// A unit vector across `along` (a unit vector), toward `toward` where it can.
Vector3 across(Vector3 along, Vector3 toward) {
    Vector3 side = toward - along * dot(toward, along);
    if (side.sqr_magnitude() > kTiny) return side.normalized();
    side = cross(along, std::fabs(along.y) < 0.9f ? Vector3::up() : Vector3::right());
    return side.normalized();
}

}  // namespace

void reach(Transform& upper, Transform& lower, const Transform& end, Vector3 target, Vector3 pole) {
    const Vector3 a = upper.position();
    const float l1 = distance(a, lower.position());
    const float l2 = distance(lower.position(), end.position());
    const Vector3 to_target = target - a;
    const float span = to_target.magnitude();
    if (l1 < kTiny || l2 < kTiny || span < kTiny) return;
    const float d = std::clamp(span, std::fabs(l1 - l2) + kTiny, (l1 + l2) * kReachShare);
    const Vector3 dir = to_target / span;
    // The angle at the upper joint between the line to the target and the upper bone.
    const float cos_a = std::clamp((l1 * l1 + d * d - l2 * l2) / (2 * l1 * d), -1.0f, 1.0f);
    const Vector3 joint = a + dir * (l1 * cos_a) + across(dir, pole - a) * (l1 * std::sqrt(1 - cos_a * cos_a));
    turn(upper, lower.position() - a, joint - a);
    turn(lower, end.position() - lower.position(), target - lower.position());
}

void look(Transform& head, Vector3 at, float weight) {
    const Vector3 to = at - head.position();
    if (weight <= 0 || to.sqr_magnitude() < kTiny) return;
    const Quaternion facing = Quaternion::from_to_rotation(head.forward(), to) * head.rotation();
    head.set_rotation(slerp(head.rotation(), facing, std::min(weight, 1.0f)));
}

}  // namespace cm::limb_ik
