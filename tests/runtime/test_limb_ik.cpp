// The animation pass turns a rig's limbs onto the IK goals and its head toward the look-at.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/animator.h"
#include "vector_expect.h"
#include "world_fixture.h"

namespace cm::test {
namespace {

// Sets, in each IK pass, the left hand's goal, the left elbow's hint and the look-at it holds.
class Poser : public Component {
public:
    static void describe(TypeBuilder<Poser>&) {}
    void on_animator_ik(int) override {
        Animator& a = *game_object().get_component<Animator>();
        a.set_ik_position(AvatarIKGoal::LeftHand, hand);
        a.set_ik_position_weight(AvatarIKGoal::LeftHand, hand_weight);
        a.set_ik_rotation(AvatarIKGoal::LeftHand, hand_turn);
        a.set_ik_rotation_weight(AvatarIKGoal::LeftHand, hand_turn_weight);
        a.set_ik_hint_position(AvatarIKHint::LeftElbow, elbow);
        a.set_ik_hint_position_weight(AvatarIKHint::LeftElbow, elbow_weight);
        a.set_look_at_position(look);
        a.set_look_at_weight(look_weight);
    }
    Vector3 hand{}, elbow{}, look{};
    Quaternion hand_turn = Quaternion::identity();
    float hand_weight = 0, hand_turn_weight = 0, elbow_weight = 0, look_weight = 0;
};

// A rig with a left arm hanging from the shoulder at (-0.2, 1.4, 0): upper arm 0.28, lower arm
// 0.25 down to the hand, and a head at (0, 1.7, 0) facing +z; its other bones are missing.
class LimbIK : public WorldTest {
protected:
    void register_extra(Registry& r) override { register_type<Poser>(r, "Poser"); }

    void SetUp() override {
        WorldTest::SetUp();
        GameObject& o = spawn("Figure");
        o.set_active(false);
        Animator& a = o.add_component<Animator>();
        a.ikPassLayers = {0};
        for (int i = 0; i < kHumanBoneCount; ++i) a.humanBones.push_back(nullptr);
        shoulder = &bone(a, HumanBodyBones::LeftUpperArm, o.transform(), {-0.2f, 1.4f, 0});
        elbow_bone = &bone(a, HumanBodyBones::LeftLowerArm, *shoulder, {0, -0.28f, 0});
        hand_bone = &bone(a, HumanBodyBones::LeftHand, *elbow_bone, {0, -0.25f, 0});
        head = &bone(a, HumanBodyBones::Head, o.transform(), {0, 1.7f, 0});
        poser = &o.add_component<Poser>();
        o.set_active(true);
    }

    Transform& bone(Animator& a, HumanBodyBones which, Transform& parent, Vector3 at) {
        GameObject& b = spawn("Bone", &parent);
        b.transform().set_local_position(at);
        a.humanBones[static_cast<int>(which)] = &b;
        return b.transform();
    }

    void expect_arm_lengths_kept() {
        EXPECT_NEAR(distance(shoulder->position(), elbow_bone->position()), 0.28f, 1e-4f);
        EXPECT_NEAR(distance(elbow_bone->position(), hand_bone->position()), 0.25f, 1e-4f);
    }

    Transform* shoulder = nullptr;
    Transform* elbow_bone = nullptr;
    Transform* hand_bone = nullptr;
    Transform* head = nullptr;
    Poser* poser = nullptr;
};

TEST_F(LimbIK, TheHandLandsOnItsGoalAsFarAsItsWeightTakesIt) {
    const Vector3 rest_hand{-0.2f, 0.87f, 0};
    struct Case {
        float weight;
        Vector3 lands;
    } const kCases[] = {{1, {-0.2f, 1.3f, 0.4f}}, {0.5f, lerp(rest_hand, {-0.2f, 1.3f, 0.4f}, 0.5f)}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.weight);
        poser->hand = {-0.2f, 1.3f, 0.4f};
        poser->hand_weight = c.weight;
        frame();
        expect_vec(hand_bone->position(), c.lands);
        expect_arm_lengths_kept();
    }
}

TEST_F(LimbIK, AGoalOutOfReachStretchesTheArmTowardIt) {
    poser->hand = {-0.2f, 1.4f, 3};
    poser->hand_weight = 1;
    frame();
    const Vector3 reach = hand_bone->position() - shoulder->position();
    // Kept a hair short of straight, so the elbow still has a side to bend to.
    EXPECT_NEAR(reach.magnitude(), 0.53f, 2e-3f);
    expect_vec(reach.normalized(), {0, 0, 1}, 0.05f);
    expect_arm_lengths_kept();
}

TEST_F(LimbIK, TheElbowBendsTowardItsHintOrElseDown) {
    poser->hand = {-0.2f, 1.4f, 0.4f};
    poser->hand_weight = 1;
    struct Case {
        const char* name;
        float hint_weight;
        Vector3 hint;
        float side;  // the elbow's side of the shoulder-hand line: -1 down, +1 up
    } const kCases[] = {{"no hint", 0, {}, -1}, {"a hint above", 1, {-0.2f, 3, 0.2f}, 1}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        poser->elbow = c.hint;
        poser->elbow_weight = c.hint_weight;
        frame();
        expect_vec(hand_bone->position(), poser->hand);
        EXPECT_GT((elbow_bone->position().y - 1.4f) * c.side, 0.05f);
        EXPECT_NEAR(elbow_bone->position().x, -0.2f, 1e-4f) << "in the plane of the hint";
    }
}

TEST_F(LimbIK, TheHandTakesItsGoalsTurnByItsWeight) {
    poser->hand_turn = Quaternion::euler({0, 90, 0});
    for (float w : {1.0f, 0.5f}) {
        SCOPED_TRACE(w);
        poser->hand_turn_weight = w;
        frame();
        EXPECT_NEAR(angle(hand_bone->rotation(), Quaternion::identity()), 90 * w, 1e-2f);
        // No position weight: the hand stays where it hangs.
        expect_vec(hand_bone->position(), {-0.2f, 0.87f, 0});
    }
}

TEST_F(LimbIK, TheHeadTurnsTowardTheLookAtByItsWeight) {
    poser->look = {5, 1.7f, 0};
    for (float w : {1.0f, 0.5f, 0.0f}) {
        SCOPED_TRACE(w);
        poser->look_weight = w;
        frame();
        EXPECT_NEAR(angle(head->rotation(), Quaternion::identity()), 90 * w, 1e-2f);
    }
}

TEST_F(LimbIK, APassWithoutGoalsLeavesTheRestPose) {
    frame();
    expect_vec(hand_bone->position(), {-0.2f, 0.87f, 0});
    expect_vec(head->forward(), {0, 0, 1});
}

}  // namespace
}  // namespace cm::test
