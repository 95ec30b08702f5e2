// procedural_driving_animation.cpp: the driver's pose, one IK pass at a time.
#include "character/procedural_driving_animation.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/reflect.h"
#include "engine/world.h"

namespace cm {
namespace {

// Poses a driver on the vehicle during the animator's IK pass. on_animator_ik takes the vehicle
// from the driving ability and hands it to DoProceduralDrivingAnimation, which sets the hands,
// then the feet and knees, then, with SpineLean on, the head and spine. The pose helpers use
// animator() and character() directly and rely on the checks made at the top of that method. The
// two working foot targets made in start keep their rotation from pass to pass, so ground
// placement needs start to have run.
constexpr float kMaxPoseSpeed = 15;
constexpr float kStillSpeed = 0.0001f;
constexpr float kFootRayLength = 0.8f;
constexpr float kFootRayOutward = 0.2f;
constexpr float kFootAboveGround = 0.15f;

float pose_speed(const Vehicle& vehicle) {
    const float speed = vehicle.current_speed();
    // A speed at or below kStillSpeed, negative ones included, counts as 0. Above 15 the result
    // stays at 15, so the leans and the knee spread stop growing.
    return speed <= kStillSpeed ? 0 : std::min(speed, kMaxPoseSpeed);
}

Vector3 lean_axis(LeanAxis axis, bool invert) {
    // Indexed by the enum's value, so the order here has to match X, Y, Z in LeanAxis.
    static constexpr Vector3 kAxes[] = {Vector3::right(), Vector3::up(), Vector3::forward()};
    const Vector3 v = kAxes[static_cast<int>(axis)];
    return invert ? -v : v;
}

// In the character's own axes: ahead and apart by 3 W, the knee inside the turn further out with speed.
struct KneeHints {
    Vector3 left, right;
};
KneeHints knee_hints(float steer, float weight, float speed) {
    const float right_turn = std::clamp(steer, 0.0f, 1.0f) * 6;
    const float left_turn = std::clamp(steer, -1.0f, 0.0f) * 6;
    // With steer 0.5, weight 1 and speed 10, right_turn is 3 and the right knee goes to 3 + 10 * 3
    // / 20 = 4.5, while the left stays at -3.
    return {{-(3 * weight + speed * std::abs(left_turn) / 20), 0, 10}, {3 * weight + speed * right_turn / 20, 0, 10}};
}

// Moves a working foot target between the ground below (hit, or the vehicle's target when
// nothing is below) and the vehicle's target by t, turning it from last pass's rotation.
void settle_foot(Transform& working, const Transform& target, const RaycastHit* hit, float t) {
    const Vector3 normal = hit ? hit->normal : Vector3::zero();
    const Vector3 ground = hit ? hit->point + hit->normal * kFootAboveGround : target.position();
    // Tilts the foot so that its up meets the ground normal. It starts from the working rotation,
    // so the result of this pass feeds the next.
    const Quaternion on_ground = Quaternion::from_to_rotation(working.up(), normal) * working.rotation();
    working.set_position_and_rotation(lerp(ground, target.position(), t), nlerp(on_ground, target.rotation(), t));
}

}  // namespace

void ProceduralDrivingAnimation::start() {
    drive_ability_ = game_object().get_component<DrivingAbility>();
    // The working targets are plain children; there is no editor hierarchy here to hide them from.
    for (auto [target, name] : {std::pair{&left_foot_target_, "LeftFootTargetPosition"},
                                std::pair{&right_foot_target_, "RightFootTargetPosition"}}) {
        // Created whatever FootPlacer says, so that it can be switched on later during play.
        GameObject& o = world().create_object(name);
        o.transform().set_position(transform().position());
        o.transform().set_parent(&transform());
        *target = &o;
    }
}

void ProceduralDrivingAnimation::on_animator_ik(int) {
    if (!Enabled) return;
    // The vehicle may be null here; DoProceduralDrivingAnimation turns that down itself.
    if (DrivingAbility* ability = drive_ability_.get()) DoProceduralDrivingAnimation(ability->current_vehicle());
}

// A vehicle that lacks even one of the five, playerLocation included, gets no pose at all, not a
// partial one.
bool ProceduralDrivingAnimation::has_all_targets(const Vehicle& vehicle) {
    const VehicleIKTargets& t = vehicle.ikTargets;
    return t.leftFootTarget && t.rightFootTarget && t.leftHandTarget && t.rightHandTarget && t.playerLocation;
}

void ProceduralDrivingAnimation::DoProceduralDrivingAnimation(Vehicle* vehicle) {
    const PlayerCharacter* driver = character();
    // The order matters: driver and vehicle are tested for null before their members are read, and
    // has_all_targets comes last because it takes the vehicle by reference.
    if (!driver || !driver->isDriving || !vehicle || driver->isRagdolled || !has_all_targets(*vehicle)) return;
    if (!animator()) return;
    const VehicleIKTargets& targets = vehicle->ikTargets;
    const float s = pose_speed(*vehicle);
    hand_on_target(AvatarIKGoal::LeftHand, targets.leftHandTarget->transform(), 1);
    hand_on_target(AvatarIKGoal::RightHand, targets.rightHandTarget->transform(), 1);

    const float h = vehicle->smoothedSteerInput;
    const float w = vehicle->proceduralWeights.hintMovementWeight;
    const KneeHints knees = knee_hints(h, w, s);

    // By default the feet go straight to the vehicle's own targets; the ground replaces them only
    // when both this action and the vehicle ask for foot placement.
    Feet feet{&targets.leftFootTarget->transform(), &targets.rightFootTarget->transform()};
    if (FootPlacer && vehicle->proceduralWeights.footPlacement) {
        // The hands are already set at this point, so leaving here skips only the feet, knees,
        // head and spine for this pass.
        if (!left_foot_target_ || !right_foot_target_) return;
        feet = place_feet_on_ground(*vehicle, s);
    }
    foot_on_target(AvatarIKGoal::LeftFoot, feet.left->position(), feet.left->rotation(), 1, AvatarIKHint::LeftKnee,
                   knees.left, w);
    foot_on_target(AvatarIKGoal::RightFoot, feet.right->position(), feet.right->rotation(), 1, AvatarIKHint::RightKnee,
                   knees.right, w);

    if (!SpineLean) return;
    const Transform& body = vehicle->transform();
    // The look point lies 10 ahead of the vehicle and 0.6 above its origin, and moves sideways
    // with the steering: h = -0.5 puts it 4 to the left.
    head_look_at(body.position() + body.forward() * 10 + body.up() * 0.6f + body.right() * (h * 8),
                 vehicle->proceduralWeights.lookAtDirectionWeight);
    lean_spine(*vehicle, s);
}

ProceduralDrivingAnimation::Feet ProceduralDrivingAnimation::place_feet_on_ground(const Vehicle& vehicle, float speed) {
    const Transform& body = vehicle.transform();
    const Transform& left_target = vehicle.ikTargets.leftFootTarget->transform();
    const Transform& right_target = vehicle.ikTargets.rightFootTarget->transform();
    // The rays start further ahead as speed grows, 0.5 at speed 2.5 and 1 at speed 5. Beyond that
    // the blend below has reached the vehicle's targets, so the hit no longer shows in the pose.
    const Vector3 ahead = body.forward() * (speed / 5);
    const Vector3 outward = body.right() * kFootRayOutward;
    const Physics& physics = world().physics();
    RaycastHit left_hit, right_hit;
    const bool left_ground =
        physics.raycast(left_target.position() + ahead - outward, -body.up(), kFootRayLength, GroundLayer, left_hit);
    const bool right_ground =
        physics.raycast(right_target.position() + ahead + outward, -body.up(), kFootRayLength, GroundLayer, right_hit);
    // Standing still gives 0, feet on the ground; speed 2.5 gives 0.5, half way; from speed 5 up
    // it is 1, feet on the vehicle's targets.
    const float t = clamp01(speed / 5);
    Transform& left = left_foot_target_->transform();
    Transform& right = right_foot_target_->transform();
    settle_foot(left, left_target, left_ground ? &left_hit : nullptr, t);
    settle_foot(right, right_target, right_ground ? &right_hit : nullptr, t);
    // These point into the kept working objects, not to locals, so they are still good when the
    // caller reads them.
    return {&left, &right};
}

void ProceduralDrivingAnimation::lean_spine(const Vehicle& vehicle, float speed) {
    const ProceduralAnimationWeights& w = vehicle.proceduralWeights;
    PlayerCharacter& driver = *character();
    // Scales with both speed and input: speed 10 at full forward input gives 2.5, and the speed
    // cap of 15 limits it to 3.75. A standing vehicle gives no lean.
    driver.spine_inclination(lean_axis(ForwardLeanAxis, InvertForwardLean),
                             speed * 0.25f * vehicle.smoothedForwardInput, w.frontalLeanWeight);
    // With the defaults, 0.2 and Z, this is (0, 0.8, 0.2): mostly a turn about up with a little
    // roll. The blend is not normalised here.
    const Vector3 side = lerp(Vector3::up(), lean_axis(SidesLeanAxis, InvertSideLean), LeanDirection);
    // The minus sign turns the spine against the sign of the steering: speed 10 and steer 1 give
    // -2.
    driver.spine_inclination(side, -speed * vehicle.smoothedSteerInput / 5, w.sideLeanWeight);
}

void ProceduralDrivingAnimation::hand_on_target(AvatarIKGoal hand, const Transform& target, float weight) {
    Animator& a = *animator();
    a.set_ik_position(hand, target.position());
    a.set_ik_rotation(hand, target.rotation());
    a.set_ik_position_weight(hand, weight);
    a.set_ik_rotation_weight(hand, weight);
}

void ProceduralDrivingAnimation::foot_on_target(AvatarIKGoal foot, Vector3 position, Quaternion rotation, float weight,
                                                AvatarIKHint knee, Vector3 hint, float hint_weight) {
    Animator& a = *animator();
    a.set_ik_position(foot, position);
    a.set_ik_rotation(foot, rotation);
    a.set_ik_position_weight(foot, weight);
    a.set_ik_rotation_weight(foot, weight);
    const Transform& body = character()->transform();
    // The hint comes in the character's axes and is turned into a world position here: (-3, 0, 10)
    // lies 3 to the character's left and 10 ahead, whichever way it faces.
    a.set_ik_hint_position(knee,
                           body.position() + body.right() * hint.x + body.up() * hint.y + body.forward() * hint.z);
    a.set_ik_hint_position_weight(knee, hint_weight);
}

void ProceduralDrivingAnimation::head_look_at(Vector3 position, float weight) {
    Animator& a = *animator();
    a.set_look_at_position(position);
    a.set_look_at_weight(1, 0, weight);
}

void ProceduralDrivingAnimation::describe(TypeBuilder<ProceduralDrivingAnimation>& t) {
    using P = ProceduralDrivingAnimation;
    t.readonly("DriveAbility", &P::drive_ability_)
        .field("Enabled", &P::Enabled)
        .field("FootPlacer", &P::FootPlacer)
        .readonly("LeftFootTargetPosition", &P::left_foot_target_)
        .readonly("RightFootTargetPosition", &P::right_foot_target_)
        .field("GroundLayer", &P::GroundLayer)
        .field("SpineLean", &P::SpineLean)
        .field("LeanDirection", &P::LeanDirection)
        .field("ForwardLeanAxis", &P::ForwardLeanAxis)
        .field("SidesLeanAxis", &P::SidesLeanAxis)
        .field("InvertForwardLean", &P::InvertForwardLean)
        .field("InvertSideLean", &P::InvertSideLean)
        .op("DoProceduralDrivingAnimation", &P::DoProceduralDrivingAnimation);
}

}  // namespace cm
