// The driver's procedural pose: what the animator holds after a frame's IK pass.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "character/procedural_driving_animation.h"
#include "drive_fixture.h"

namespace cm::test {
namespace {

// Off the origin and turned 30 degrees, so a pose worked out in the wrong space lands at visibly
// different coordinates.
constexpr Vector3 kCarAt{10, 0, 5};
constexpr Vector3 kCarTurn{0, 30, 0};
constexpr Vector3 kFootTurn{20, 0, 0};

class DrivingPoseTest : public DriveTest {
protected:
    void SetUp() override {
        DriveTest::SetUp();
        // Every target is a child of the car, so moving or turning the car carries the expected
        // hand and foot positions with it.
        car = &vehicle("Car", kCarAt, kCarTurn);
        Transform& c = car->transform();
        VehicleIKTargets& t = car->ikTargets;
        t.playerLocation = &child("Seat", c, {-0.4f, 0.5f, 0});
        t.leftHandTarget = &child("LeftHand", c, {-0.6f, 1.2f, 0.6f}, {0, 0, 10});
        t.rightHandTarget = &child("RightHand", c, {-0.2f, 1.2f, 0.6f}, {0, 0, -10});
        t.leftFootTarget = &child("LeftFoot", c, {-0.6f, 0.3f, 0.9f}, kFootTurn);
        t.rightFootTarget = &child("RightFoot", c, {-0.2f, 0.3f, 0.9f}, kFootTurn);
        // In order: forward lean 0.5, side lean 0.8, head look 0.7, knee hints 1, foot placement
        // allowed. The expected numbers in the tests below are built from these, so a change here
        // changes them too.
        car->proceduralWeights = {0.5f, 0.8f, 0.7f, 1, true};

        GameObject& d = spawn("Driver", &t.playerLocation->transform());
        // The driver is put together while inactive and switched on at the end, when the bones,
        // the IK layer and the ground mask are already in place.
        d.set_active(false);
        // The list position is the bone's HumanBodyBones value, which spine() relies on. The bones
        // are flat children of the driver, not a real skeleton.
        for (int i = 0; i < kHumanBoneCount; ++i)
            bones.push_back(&child("Bone" + std::to_string(i), d.transform(), {}));
        animator = &d.add_component<Animator>();
        animator->humanBones = bones;
        animator->ikPassLayers.push_back(0);
        driver = &d.add_component<PlayerCharacter>();
        driver->playerControlled = false;
        ability = &d.add_component<DrivingAbility>();
        pose = &d.add_component<ProceduralDrivingAnimation>();
        // A bit mask, not a layer number. The foot placement case on layer 3 counts on that layer
        // being outside it.
        pose->GroundLayer = 1u << kGroundLayer;
        d.set_active(true);
        // The ability's own step is off: the test says whom it drives.
        ability->set_enabled(false);
        drive();
    }
    // Only writes the inputs; the pose follows on the next frame(). It also puts back the vehicle
    // and the driving flag, which undoes two of the spoiled cases. The smoothed inputs are set
    // directly, so the tests need no frames for them to settle.
    void drive(float speed = 0, float steer = 0, float throttle = 0) {
        ability->currentVehicle = car;
        driver->isDriving = true;
        set_speed(*car, speed);
        car->smoothedSteerInput = steer;
        car->smoothedForwardInput = throttle;
    }
    Transform& spine() const { return bones[static_cast<int>(HumanBodyBones::Spine)]->transform(); }
    const IKGoalPose& goal(AvatarIKGoal g) const { return animator->ik_goal(g); }
    const IKHintPose& hint(AvatarIKHint h) const { return animator->ik_hint(h); }
    Transform& target(const Ref<GameObject>& t) { return t->transform(); }
    // Where a knee hint in the driver's own axes lands in the world.
    Vector3 knee_at(Vector3 local) const {
        // Adds up the driver's axes by hand. With local {7.5, 0, 10} the point is 7.5 to the
        // driver's right and 10 ahead, whatever way the car is turned.
        const Transform& b = driver->transform();
        return b.position() + b.right() * local.x + b.up() * local.y + b.forward() * local.z;
    }
    // One non-zero weight, or a spine turned by more than 0.5, is enough for true. False therefore
    // means that goals, hints, look-at and spine are all clear.
    bool posed_at_all() const {
        for (auto g :
             {AvatarIKGoal::LeftFoot, AvatarIKGoal::RightFoot, AvatarIKGoal::LeftHand, AvatarIKGoal::RightHand})
            if (goal(g).positionWeight != 0 || goal(g).rotationWeight != 0) return true;
        for (auto h : {AvatarIKHint::LeftKnee, AvatarIKHint::RightKnee})
            if (hint(h).weight != 0) return true;
        return animator->look_at().weight != 0 || angle(spine().local_rotation(), Quaternion::identity()) > 0.5f;
    }

    Vehicle* car = nullptr;
    List<Ref<GameObject>> bones;
    Animator* animator = nullptr;
    PlayerCharacter* driver = nullptr;
    DrivingAbility* ability = nullptr;
    ProceduralDrivingAnimation* pose = nullptr;
};

TEST_F(DrivingPoseTest, SetUpMakesTwoWorkingFootTargetsAtTheCharacterThatTheRegistryShowsButCannotSet) {
    frame();
    // The registry works on an untyped pointer, so the step through Component fixes which address
    // it gets. With several bases, a direct conversion from pose could give a different one.
    void* self = static_cast<Component*>(pose);
    const TypeInfo& type = pose->type();
    // The test never assigns this field, so the component must have found the ability by itself.
    EXPECT_EQ(type.field("DriveAbility")->get(self).component, ability);
    for (const char* name : {"LeftFootTargetPosition", "RightFootTargetPosition"}) {
        SCOPED_TRACE(name);
        const FieldInfo* f = type.field(name);
        ASSERT_NE(f, nullptr);
        GameObject* working = f->get(self).object;
        ASSERT_NE(working, nullptr);
        EXPECT_EQ(working->name(), name);
        // The working target hangs under the driver and sits at its position, with no offset until
        // something moves it.
        EXPECT_EQ(working->transform().parent(), &driver->transform());
        expect_vec(working->transform().position(), driver->transform().position());
        EXPECT_TRUE(f->read_only);
        EXPECT_FALSE(f->set(self, Value::none()));
    }
    // Lean axes take X, Y and Z only.
    const FieldInfo* axis = type.field("SidesLeanAxis");
    // This goes through the type's own setter on the raw address, so it is the type that refuses
    // 3. The accepted 1 must then show up in the field as Y.
    EXPECT_FALSE(axis->type->set(axis->address(self), Value::of(3.0)));
    EXPECT_TRUE(axis->type->set(axis->address(self), Value::of(1.0)));
    EXPECT_EQ(pose->SidesLeanAxis, LeanAxis::Y);
}

TEST_F(DrivingPoseTest, WithoutADrivingCharacterOrACompleteVehicleNothingIsPosed) {
    // Each entry breaks one condition and leaves the rest intact, so a failure names the check
    // that is missing.
    const Spoil cases[] = {
        {"complete, as a control", [] {}},
        {"switched off", [this] { pose->Enabled = false; }},
        {"not driving", [this] { driver->isDriving = false; }},
        {"no vehicle", [this] { ability->currentVehicle = nullptr; }},
        {"ragdolled", [this] { driver->isRagdolled = true; }},
        {"no seat", [this] { car->ikTargets.playerLocation = nullptr; }},
        {"no left hand", [this] { car->ikTargets.leftHandTarget = nullptr; }},
        {"no right hand", [this] { car->ikTargets.rightHandTarget = nullptr; }},
        {"no left foot", [this] { car->ikTargets.leftFootTarget = nullptr; }},
        {"right foot destroyed", [this] { world->destroy_immediate(*car->ikTargets.rightFootTarget); }},
    };
    // Copied once, before any case runs. It brings back cleared references but not a destroyed
    // object, so the case that destroys the right foot has to stay last; a case after it would
    // fail the posed check.
    const VehicleIKTargets kept = car->ikTargets;
    for (const Spoil& c : cases) {
        SCOPED_TRACE(c.name);
        car->ikTargets = kept;
        pose->Enabled = true;
        driver->isRagdolled = false;
        drive(8, 1, 1);
        frame();
        // The pose must be there before the case is applied. Otherwise a clear result afterwards
        // could mean that it was never set, rather than that it was released.
        ASSERT_TRUE(posed_at_all());
        c.apply();
        frame();
        // Only the control entry stays posed. The address comparison works because the loop takes
        // the cases by reference; a copy would never match.
        EXPECT_EQ(posed_at_all(), &c == &cases[0]);
    }
}

TEST_F(DrivingPoseTest, HandsHoldTheirTargetsAndTheHeadLooksAheadIntoTheTurn) {
    // The look-at depends on this switch: with spine lean off its weight is 0, as the last test
    // here shows.
    pose->SpineLean = true;
    drive(20, 0.5f, 1);
    frame();
    for (auto [hand, t] : {std::pair{AvatarIKGoal::LeftHand, &car->ikTargets.leftHandTarget},
                           std::pair{AvatarIKGoal::RightHand, &car->ikTargets.rightHandTarget}}) {
        expect_vec(goal(hand).position, target(*t).position());
        expect_same_turn(goal(hand).rotation, target(*t).rotation());
        EXPECT_EQ(goal(hand).positionWeight, 1);
        EXPECT_EQ(goal(hand).rotationWeight, 1);
    }
    const Transform& c = car->transform();
    const LookAtPose& look = animator->look_at();
    // The point is measured from the car, not from the driver's head: 10 ahead, 0.6 up, and 4 to
    // the right for half right steer.
    expect_vec(look.position, c.position() + c.forward() * 10 + c.up() * 0.6f + c.right() * 4);
    EXPECT_EQ(look.weight, 1);
    EXPECT_EQ(look.bodyWeight, 0);
    EXPECT_FLOAT_EQ(look.headWeight, 0.7f);
}

// The cases fit x = 3 W plus, for the knee on the inside of the turn, 0.3 x speed x steer, with
// speed held at 15 and steer at 1. Full right at 15 gives 3 + 4.5 = 7.5; half right at 10 gives 3
// + 1.5 = 4.5. The other knee stays at 3 W.
TEST_F(DrivingPoseTest, KneesPointAheadAndApartAndTheInsideKneeMovesOutWithSpeed) {
    struct Case {
        float speed, steer, weight;
        float left_x, right_x;
    };
    const Case cases[] = {
        {15, 1, 1, -3, 7.5f},       // full right at 15: the right knee out by 4.5
        {15, -1, 1, -7.5f, 3},      // full left: the left one
        {30, 1, 1, -3, 7.5f},       // posed as at 15
        {10, 0.5f, 1, -3, 4.5f},    // 10 x 3 / 20
        {0, 1, 0.5f, -1.5f, 1.5f},  // standing: apart by 3 W only
        {15, 2, 1, -3, 7.5f},       // steering beyond full counts as full
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " steer " << c.steer << " W " << c.weight);
        // The weight counts twice: it scales how far apart the knees point, and it is the weight
        // of the hint itself. The distance of 10 ahead does not shrink with it.
        car->proceduralWeights.hintMovementWeight = c.weight;
        drive(c.speed, c.steer);
        frame();
        expect_vec(hint(AvatarIKHint::LeftKnee).position, knee_at({c.left_x, 0, 10}));
        expect_vec(hint(AvatarIKHint::RightKnee).position, knee_at({c.right_x, 0, 10}));
        EXPECT_FLOAT_EQ(hint(AvatarIKHint::LeftKnee).weight, c.weight);
        EXPECT_FLOAT_EQ(hint(AvatarIKHint::RightKnee).weight, c.weight);
    }
}

// Where a foot placed on the ground plane (through at, facing normal) below a foot target stands.
Vector3 on_ground(Vector3 origin, Vector3 down, Vector3 at, Vector3 normal) {
    // Meets the ray with the plane. A foot target at height 0.3 over flat ground at 0 gives k =
    // -0.3 / -1 = 0.3, and the lift along the normal leaves the foot at 0.15. The ray must not run
    // parallel to the plane, or this divides by zero.
    const float k = dot(at - origin, normal) / dot(down, normal);
    return origin + down * k + normal * 0.15f;
}

TEST_F(DrivingPoseTest, FootPlacementStandsTheFeetOnTheGroundWhenSlowAndOnTheTargetsFromSpeedFive) {
    struct Case {
        const char* name;
        float speed;
        bool placer, vehicle_allows;
        std::optional<Vector3> ground_tilt;  // none: no ground within reach
        int layer;
        // While the ground is in reach this is speed / 5, capped at 1, so 2.5 gives 0.5. With
        // placement off or no ground found it is 1 even when standing.
        float to_target;  // 0 on the ground .. 1 on the target
        // False means the rotation is not compared with the target here, not that it has to differ
        // from it.
        bool turned_as_target;
    };
    const Case cases[] = {
        {"standing on flat ground", 0, true, true, Vector3{}, kGroundLayer, 0, false},
        {"standing on a slope", 0, true, true, Vector3{0, 0, 15}, kGroundLayer, 0, false},
        {"rolling at 2.5", 2.5f, true, true, Vector3{0, 0, 15}, kGroundLayer, 0.5f, false},
        {"at 5", 5, true, true, Vector3{}, kGroundLayer, 1, true},
        {"at 12", 12, true, true, Vector3{}, kGroundLayer, 1, true},
        {"ground out of reach", 0, true, true, std::nullopt, kGroundLayer, 1, false},
        {"ground on another layer", 0, true, true, Vector3{}, 3, 1, false},
        {"placement off", 0, false, true, Vector3{}, kGroundLayer, 1, true},
        {"vehicle forbids it", 0, true, false, Vector3{}, kGroundLayer, 1, true},
    };
    // The foot targets are at height 0.3, so this ground is 1.5 below them.
    const Vector3 below{kCarAt.x, -1.2f, kCarAt.z};  // beyond the 0.8 reach of the foot rays
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& g = ground(c.ground_tilt ? kCarAt : below, c.ground_tilt.value_or(Vector3{}), c.layer);
        pose->FootPlacer = c.placer;
        car->proceduralWeights.footPlacement = c.vehicle_allows;
        drive(c.speed);
        frame();
        const Transform& body = car->transform();
        // The rays lead the feet by speed / 5, which is half a unit at 2.5, and start 0.2 further
        // out on each side. The left foot takes the negative offset.
        const Vector3 down = -body.up(), ahead = body.forward() * (c.speed / 5), out = body.right() * 0.2f;
        const Transform& g_t = g.transform();
        for (auto [foot, t, origin] :
             {std::tuple{AvatarIKGoal::LeftFoot, &target(car->ikTargets.leftFootTarget), -out},
              std::tuple{AvatarIKGoal::RightFoot, &target(car->ikTargets.rightFootTarget), out}}) {
            // From speed 5 up the ground point has no share in the result, so it is not worked out
            // and the growing lead does not matter.
            const Vector3 standing = c.to_target < 1
                                         ? on_ground(t->position() + ahead + origin, down, g_t.position(), g_t.up())
                                         : t->position();
            expect_vec(goal(foot).position, lerp(standing, t->position(), c.to_target));
            EXPECT_EQ(goal(foot).positionWeight, 1);
            EXPECT_EQ(goal(foot).rotationWeight, 1);
            // Checked only at a full stand, where the sole must follow the slope. In between, the
            // rotation is a mixture and only the position is checked.
            if (c.to_target == 0) expect_vec(goal(foot).rotation * Vector3::up(), g_t.up());
            if (c.turned_as_target) expect_same_turn(goal(foot).rotation, t->rotation());
        }
        // Removed at once, so the next case's rays can meet only its own ground.
        world->destroy_immediate(g);
    }
}

TEST_F(DrivingPoseTest, TheSpineLeansForwardWithThrottleAndSidewaysAgainstTheTurnUnlessSpineLeanIsOff) {
    struct Case {
        const char* name;
        bool spine_lean;
        LeanAxis forward_axis, side_axis;
        bool invert_forward, invert_side;
        float lean_direction;
        Vector3 euler;  // what the spine turns by
    };
    // At 20 (posed as 15) with half right steer and full throttle: forward 3.75 x 0.5 weight,
    // side -1.5 along lerp(up, axis, direction) x 0.8 weight.
    const Case cases[] = {
        {"defaults", true, LeanAxis::X, LeanAxis::Z, false, false, 0.2f, {1.875f, -0.96f, -0.24f}},
        {"inverted", true, LeanAxis::X, LeanAxis::Z, true, true, 0.2f, {-1.875f, -0.96f, 0.24f}},
        {"fully on the side axis", true, LeanAxis::Z, LeanAxis::X, false, false, 1, {-1.2f, 0, 1.875f}},
        {"beyond the side axis counts as on it", true, LeanAxis::Z, LeanAxis::X, false, false, 3, {-1.2f, 0, 1.875f}},
        {"around up only", true, LeanAxis::Y, LeanAxis::Z, false, false, 0, {0, 1.875f - 1.2f, 0}},
        {"spine lean off", false, LeanAxis::X, LeanAxis::Z, false, false, 0.2f, {}},
    };
    // Worked through for the defaults: forward 3.75 x 0.5 = 1.875 around X. Sideways -1.5 x 0.8 =
    // -1.2, spread along lerp(up, Z, 0.2) = (0, 0.8, 0.2), which gives -0.96 around Y and -0.24
    // around Z.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pose->SpineLean = c.spine_lean;
        pose->ForwardLeanAxis = c.forward_axis;
        pose->SidesLeanAxis = c.side_axis;
        pose->InvertForwardLean = c.invert_forward;
        // Inverting flips the side axis before the blend with up, not the finished lean. That is
        // why Z changes sign in the inverted case while Y stays at -0.96.
        pose->InvertSideLean = c.invert_side;
        // 0 leans around up alone and 1 around the side axis alone; 3 is treated as 1. When both
        // leans share an axis they add up, as in 1.875 - 1.2 = 0.675 around Y.
        pose->LeanDirection = c.lean_direction;
        drive(20, 0.5f, 1);
        frame();
        // The cases share one spine and nothing here resets it, so this also proves that a frame's
        // lean is not added on top of the last one.
        expect_same_turn(spine().local_rotation(), Quaternion::euler(c.euler));
        // Turning spine lean off takes the look-at with it, while hands and feet keep their full
        // weight.
        EXPECT_EQ(animator->look_at().weight, c.spine_lean ? 1 : 0);
        EXPECT_EQ(goal(AvatarIKGoal::LeftHand).positionWeight, 1);
        EXPECT_EQ(goal(AvatarIKGoal::RightFoot).positionWeight, 1);
    }
}

}  // namespace
}  // namespace cm::test
