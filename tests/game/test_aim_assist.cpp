// The camera aim assist: the screen-centre target, its tag and up offset, and the eased target
// yaw and pitch of the camera controller.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "aim_fixture.h"
#include "character/camera_aim_assistent.h"

namespace cm::test {
namespace {

using TargetTagOffset = CameraAimAssistent::TargetTagOffset;
// Masks hold one bit per layer, so this layer is selected by 1 shifted left 9 places.
constexpr int kEnemyLayer = 9;

float degrees_atan(float y, float x) { return std::atan2(y, x) * 180 / std::numbers::pi_v<float>; }

// The tests set the controller's target yaw and pitch, step once and see how far the assist has
// pulled them. The expectations rest on the defaults: a single entry tagged Enemy with an up
// offset of 1, and a force of 3 per second.
class AimAssistTest : public AimWorldTest {
protected:
    // The camera at the origin; the assist's mask takes the enemy layer only.
    void SetUp() override {
        AimWorldTest::SetUp();
        rig = &camera_rig({0, 0, 0});
        assist = &rig->game_object().add_component<CameraAimAssistent>();
        // The default mask is empty and takes no layer, so without this line no test would find a
        // target.
        assist->TargetLayer = 1u << kEnemyLayer;
    }
    // A target-sized box whose origin is `at` and whose collider sits `collider_offset` from it.
    GameObject& enemy(Vector3 at, const std::string& tag = "Enemy", int layer = kEnemyLayer,
                      Vector3 collider_offset = {}) {
        GameObject& o = box("Target", at, {1, 2, 1}, layer);
        // Separates what the ray hits from what is aimed at: the ray needs the collider, while the
        // angles are worked out from the object's origin.
        o.get_component<BoxCollider>()->center = collider_offset;
        o.set_tag(tag);
        return o;
    }
    // Turns the camera to yaw degrees and puts the target's origin 10 ahead of it, at its height.
    GameObject& enemy_at_yaw(float yaw) {
        // The turn has to come first, since the target is then placed along the camera's new
        // forward. That puts it on the screen-centre ray for whatever yaw is asked.
        rig->transform().set_euler_angles({0, yaw, 0});
        return enemy(rig->transform().forward() * 10);
    }
    void targets(float yaw, float pitch) {
        rig->targetYaw = yaw;
        rig->targetPitch = pitch;
    }

    CameraController* rig = nullptr;
    CameraAimAssistent* assist = nullptr;
};

// Aim point (0, 1, 10): yaw 0, pitch -5.71 degrees (euler 354.29), eased from yaw 30, pitch 10.
TEST_F(AimAssistTest, TheTargetAnglesEaseTowardTheAimPointByForceTimesFrameTime) {
    enemy({0, 0, 10});
    const float pitch = -degrees_atan(1, 10);
    struct Case {
        double dt;
        float k;
    };
    // The share is 3 times the frame time, held at one. A frame of 0.1 s takes yaw from 30 to 21
    // and pitch from 10 to about 5.29. A third of a second arrives, and a whole second must not
    // overshoot.
    for (Case c : {Case{0, 0}, Case{0.1, 0.3f}, Case{0.2, 0.6f}, Case{1.0 / 3, 1}, Case{1, 1}}) {
        SCOPED_TRACE(c.dt);
        // Set again for each case, since the step before has moved both angles.
        targets(30, 10);
        world->step(c.dt);
        EXPECT_NEAR(rig->targetYaw, 30 - 30 * c.k, 1e-3f);
        EXPECT_NEAR(rig->targetPitch, 10 + (pitch - 10) * c.k, 1e-3f);
    }
}

// The angles are in degrees, and k is the share of the way covered in the single frame the test
// runs.
struct EaseCase {
    const char* name;
    float from, toward, k;
    float want;
};
void PrintTo(const EaseCase& c, std::ostream* os) { *os << c.name; }

class YawEasing : public AimAssistTest, public ::testing::WithParamInterface<EaseCase> {};

// The difference is reduced to the shorter way round and added to the current yaw, and the sum is
// kept as it is. From 350 toward 10 the result is 370 and not 10; from 720 it is 725 at half
// share. Code that reads the target yaw must accept values outside 0 to 360.
TEST_P(YawEasing, GoesTheShorterWayRoundAndIsNotWrapped) {
    const EaseCase& c = GetParam();
    enemy_at_yaw(c.toward);
    // The share is force times frame time, so dividing by the 0.1 s frame used below gives the
    // share the case asks for.
    assist->AssistentForce = c.k / 0.1f;
    // Without the lift the aim point is level with the camera, and pitch has to stay at zero.
    assist->TargetsTagsAndOffsets[0].UpOffset = 0;
    targets(c.from, 0);
    world->step(0.1);
    EXPECT_NEAR(rig->targetYaw, c.want, 2e-3f);
    EXPECT_NEAR(rig->targetPitch, 0, 2e-3f);
}

// The two half-turn rows stand on either side of 180: toward 170 the yaw rises, toward 190 it
// falls by 170.
INSTANTIATE_TEST_SUITE_P(Cases, YawEasing,
                         ::testing::Values(EaseCase{"down_through_zero", 10, 350, 0.3f, 10 - 20 * 0.3f},
                                           EaseCase{"up_past_360", 350, 10, 1, 370},
                                           EaseCase{"under_half_goes_up", 0, 170, 1, 170},
                                           EaseCase{"past_half_goes_down", 0, 190, 1, -170},
                                           EaseCase{"from_below_zero", -30, 20, 1, 20},
                                           EaseCase{"from_two_turns", 720, 10, 0.5f, 725}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AimAssistTest, ATargetAtTheCameraPositionEasesTowardYawAndPitchZero) {
    // Its collider lies ahead; its origin is the camera's position.
    enemy({0, 0, 0}, "Enemy", kEnemyLayer, {0, 0, 5});
    // With any lift the aim point would be off the camera position and the direction would no
    // longer have zero length, which is the case meant here.
    assist->TargetsTagsAndOffsets[0].UpOffset = 0;
    targets(40, 20);
    world->step(0.1);
    EXPECT_NEAR(rig->targetYaw, 40 - 40 * 0.3f, 1e-3f);
    EXPECT_NEAR(rig->targetPitch, 20 - 20 * 0.3f, 1e-3f);
}

TEST_F(AimAssistTest, TheAimPointLiesAlongTheAssistsOwnUp) {
    // Rolled a quarter turn, the assist's up is -x: the aim point is 1 to the left of the target.
    rig->transform().set_euler_angles({0, 0, 90});
    enemy({0, 0, 10});
    targets(0, 0);
    // Half a second times the force of 3 is more than one, so the angles arrive within this one
    // step.
    world->step(0.5);
    EXPECT_NEAR(rig->targetYaw, -degrees_atan(1, 10), 1e-3f);
    EXPECT_NEAR(rig->targetPitch, 0, 1e-3f);
}

// The last member separates two reasons for doing nothing: the ray found no object, or it found
// one whose tag is not wanted.
struct NoAssistCase {
    const char* name;
    Vector3 at;
    const char* tag;
    int layer;
    uint32_t mask;
    bool seen;  // the screen-centre ray hits it
};
void PrintTo(const NoAssistCase& c, std::ostream* os) { *os << c.name; }

class NoAssist : public AimAssistTest, public ::testing::WithParamInterface<NoAssistCase> {};

// A 0.5 s step would complete the easing, so even a single frame of assistance would show in the
// angles.
TEST_P(NoAssist, LeavesTheTargetAnglesAlone) {
    const NoAssistCase& c = GetParam();
    GameObject& o = enemy(c.at, c.tag, c.layer);
    assist->TargetLayer = c.mask;
    targets(30, 10);
    world->step(0.5);
    EXPECT_FLOAT_EQ(rig->targetYaw, 30);
    EXPECT_FLOAT_EQ(rig->targetPitch, 10);
    const FieldInfo* seen = assist->type().field("ObjectInCameraCenter");
    ASSERT_NE(seen, nullptr);
    // The object under the screen centre is recorded even if its tag is refused, so this field
    // alone does not mean that assistance took place.
    EXPECT_EQ(seen->get(static_cast<Component*>(assist)).object, c.seen ? &o : nullptr);
}

// The target is 1 deep, so the one at 51 has its near face at 50.5, already out of the ray's
// reach. The one at x = 3 spans 2.5 to 3.5 and leaves the centre free.
INSTANTIATE_TEST_SUITE_P(
    Cases, NoAssist,
    ::testing::Values(NoAssistCase{"beyond_the_distance", {0, 0, 51}, "Enemy", kEnemyLayer, 1u << kEnemyLayer, false},
                      NoAssistCase{"on_another_layer", {0, 0, 10}, "Enemy", 3, 1u << kEnemyLayer, false},
                      NoAssistCase{"with_the_default_empty_mask", {0, 0, 10}, "Enemy", kEnemyLayer, 0, false},
                      NoAssistCase{"off_the_screen_centre", {3, 0, 10}, "Enemy", kEnemyLayer, 1u << kEnemyLayer, false},
                      NoAssistCase{"untagged", {0, 0, 10}, "Untagged", kEnemyLayer, 1u << kEnemyLayer, true},
                      NoAssistCase{"tag_in_another_case", {0, 0, 10}, "enemy", kEnemyLayer, 1u << kEnemyLayer, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AimAssistTest, TheTargetTagsAreFixedAtSetUpWhileUpOffsetsFollowTheList) {
    GameObject& o = enemy({0, 0, 10}, "Boss");
    // This first step runs the set-up, which copies the tags; the edits to the list must come
    // after it.
    world->step(0.02);
    // Renamed after set-up, "Boss" never becomes a target; "Enemy" stays one, and its up offset
    // is now the new entry's.
    assist->TargetsTagsAndOffsets[0].Tag = "Boss";
    assist->TargetsTagsAndOffsets.push_back(TargetTagOffset("Enemy", 4));
    targets(30, 10);
    world->step(0.5);
    EXPECT_FLOAT_EQ(rig->targetYaw, 30);
    o.set_tag("Enemy");
    // Shows that the offset is looked up in the list as it is now. The first entry's 1 would give
    // a pitch of about -5.71 and the pushed 4 about -21.8, while 0 leaves it level.
    assist->TargetsTagsAndOffsets[1].UpOffset = 0;
    world->step(0.5);
    EXPECT_NEAR(rig->targetYaw, 0, 1e-3f);
    EXPECT_NEAR(rig->targetPitch, 0, 1e-3f);
}

TEST_F(AimAssistTest, AnEmptyTagListNeverAssists) {
    // Cleared before the first step, so the set-up already sees an empty list.
    assist->TargetsTagsAndOffsets.clear();
    enemy({0, 0, 10});
    targets(30, 10);
    world->step(0.5);
    EXPECT_FLOAT_EQ(rig->targetYaw, 30);
    EXPECT_EQ(assist->type().field("AllTags")->get(static_cast<Component*>(assist)).number, 0);
}

// The missing controller is an error logged once at set-up. Two steps follow, so a report repeated
// on each frame would raise the count above one.
TEST_F(AimAssistTest, WithoutACameraControllerBesideItTheSetUpIsReportedAndFramesDoNothing) {
    GameObject& lone = spawn("Lone");
    // The capture starts before the component is added, so the message is caught whether it comes
    // on adding or on the first step.
    LogCapture log(world->log());
    lone.add_component<CameraAimAssistent>();
    enemy({0, 0, 10});
    world->step(0.1);
    world->step(0.1);
    EXPECT_TRUE(log.contains("missing reference: CameraController on 'Lone'"));
    EXPECT_EQ(log.count(LogLevel::Error), 1);
}

struct UpOffsetCase {
    const char* name;
    bool with_list;
    const char* object_tag;  // null: no object
    float want;
};
void PrintTo(const UpOffsetCase& c, std::ostream* os) { *os << c.name; }

// Exercises the static lookup directly, without a camera or a step. A null list and a null object
// are both valid input and give 0.
class GetUpOffset : public AimAssistTest, public ::testing::WithParamInterface<UpOffsetCase> {};

TEST_P(GetUpOffset, IsTheFirstExactMatchOrZero) {
    const UpOffsetCase& c = GetParam();
    // Enemy appears twice with different offsets, so the result tells which of the two was used.
    const List<TargetTagOffset> list{TargetTagOffset("Enemy", 1), TargetTagOffset("Boss", 3),
                                     TargetTagOffset("Enemy", 2)};
    GameObject& o = spawn("Thing");
    if (c.object_tag) o.set_tag(c.object_tag);
    EXPECT_FLOAT_EQ(TargetTagOffset::GetUpOffset(c.with_list ? &list : nullptr, c.object_tag ? &o : nullptr), c.want);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GetUpOffset,
    ::testing::Values(UpOffsetCase{"no_list", false, "Enemy", 0}, UpOffsetCase{"no_object", true, nullptr, 0},
                      UpOffsetCase{"first_match_wins", true, "Enemy", 1}, UpOffsetCase{"later_entry", true, "Boss", 3},
                      UpOffsetCase{"case_sensitive", true, "boss", 0}, UpOffsetCase{"no_match", true, "Untagged", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AimAssistTest, ANewEntryAndTheDefaultsAreAsTheSceneExpects) {
    EXPECT_EQ(TargetTagOffset().Tag, "Enemy");
    ASSERT_EQ(assist->TargetsTagsAndOffsets.size(), 1);
    EXPECT_EQ(assist->TargetsTagsAndOffsets[0].Tag, "Enemy");
    EXPECT_FLOAT_EQ(assist->TargetsTagsAndOffsets[0].UpOffset, 1);
    // These fields are filled by the component itself, so the reflection data must mark them as
    // not editable.
    for (const char* name : {"targetCamera", "AllTags", "ObjectInCameraCenter", "UpOffset"}) {
        const FieldInfo* f = assist->type().field(name);
        ASSERT_NE(f, nullptr) << name;
        EXPECT_TRUE(f->read_only) << name;
    }
    // The camera reference is checked after a step, because the set-up fills it in.
    world->step(0.02);
    EXPECT_EQ(assist->type().field("targetCamera")->get(static_cast<Component*>(assist)).component, rig);
}

}  // namespace
}  // namespace cm::test
