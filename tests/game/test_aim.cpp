// The aim points: under the screen pointer (hit, miss, easing, side-on depth) and in the right
// stick's direction (dead zone, heading, fire mode, blocking items).
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "aim_fixture.h"
#include "character_controls.h"
#include "runtime/vector_expect.h"

namespace cm::test {
namespace {

// Checks two components that each write a shared static aim point and copy it to their character's
// lookAtPosition. One casts a ray under the pointer, the other turns the right stick around the
// camera's heading. A test builds the camera before the character that uses it, sets the input,
// steps one frame of chosen length and compares both positions. The static point outlives a frame
// and the pointer version eases from its old value, so tests give it a known start before
// stepping.
class MouseAimTest : public AimWorldTest {
protected:
    // The camera looks along +z from (0, 0, -10), so the screen centre is the ray along the z axis.
    void SetUp() override {
        AimWorldTest::SetUp();
        rig = &camera_rig({0, 0, -10});
        hero = &character(rig);
        aim = &hero->game_object().add_component<AimOnMousePosition>();
    }
    // Projects through the camera as it stands now, so move the camera first. Only the screen
    // position is kept: whatever lies nearest along that ray is hit, not necessarily the given
    // point.
    void point_at(Vector3 world_point) {
        Vector3 s = rig->camera->world_to_screen_point(world_point);
        world->input().set_pointer_position({s.x, s.y});
    }

    CameraController* rig = nullptr;
    PlayerCharacter* hero = nullptr;
    AimOnMousePosition* aim = nullptr;
};

struct RayCase {
    const char* name;
    Vector3 pointed;  // where on the screen the pointer is, as a world point
    bool prevent_reset;
    // Bit n admits layer n: 1u << 6 lets the ray hit the box at the origin and pass through the
    // wall on layer 4.
    uint32_t crosshair_mask;
    Vector3 want;
};
// GoogleTest finds this by argument lookup and prints the case name in failures instead of the raw
// bytes of the struct.
void PrintTo(const RayCase& c, std::ostream* os) { *os << c.name; }

class PointerRay : public MouseAimTest, public ::testing::WithParamInterface<RayCase> {};

// A wall whose near face is the plane z = 5 on layer 4, and a box whose near face touches the
// origin on layer 6; the aim point starts at (5, 5, 5) and a 0.05 s frame goes half the way.
TEST_P(PointerRay, AHitIsTheTargetAndAMissResetsOrFreezes) {
    const RayCase& c = GetParam();
    box("Wall", {3, 2, 5.5f}, {4, 4, 1}, 4);
    box("AtOrigin", {0, 0, 0.5f}, {1, 1, 1}, 6);
    aim->PreventResetingAimPosition = c.prevent_reset;
    rig->crosshairRayMask = c.crosshair_mask;
    // A start away from both the origin and the targets, so that easing, resetting and freezing
    // each end somewhere different.
    AimOnMousePosition::AimPosition = {5, 5, 5};
    point_at(c.pointed);
    step(0.05);
    expect_vec(AimOnMousePosition::AimPosition, c.want);
    expect_vec(hero->lookAtPosition, c.want);
}

// A hit aims 0.1 in front of the wall, at (3, 2, 4.9); half the way from (5, 5, 5) is (4, 3.5,
// 4.95). A miss does not ease: it goes straight to zero, or stays put when resetting is prevented.
// A hit exactly at the origin counts as a miss, which the last two cases pin down.
INSTANTIATE_TEST_SUITE_P(
    Cases, PointerRay,
    ::testing::Values(
        RayCase{"hit_eases_toward_a_point_off_the_surface", {3, 2, 5}, false, kAllLayers, {4, 3.5f, 4.95f}},
        RayCase{"hit_with_reset_prevented", {3, 2, 5}, true, kAllLayers, {4, 3.5f, 4.95f}},
        RayCase{"miss_resets", {-3, -3, 5}, false, kAllLayers, {0, 0, 0}},
        RayCase{"miss_freezes_when_prevented", {-3, -3, 5}, true, kAllLayers, {5, 5, 5}},
        RayCase{"wall_outside_the_crosshair_mask", {3, 2, 5}, false, 1u << 6, {0, 0, 0}},
        RayCase{"empty_mask_freezes_when_prevented", {3, 2, 5}, true, 0, {5, 5, 5}},
        RayCase{"hit_at_the_origin_resets", {0, 0, 0}, false, 1u << 6, {0, 0, 0}},
        RayCase{"hit_at_the_origin_freezes_when_prevented", {0, 0, 0}, true, 1u << 6, {5, 5, 5}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MouseAimTest, TheAimPointEasesAtTenPerSecondOfFrameTime) {
    box("Wall", {3, 2, 5.5f}, {4, 4, 1});
    point_at({3, 2, 5});
    // The target lies 0.1 in front of the wall's near face at z = 5.
    const Vector3 from{5, 5, 5}, to{3, 2, 4.9f};
    struct Case {
        double dt;
        float share;  // of the way from `from` to `to`
    };
    // The share is 10 times the frame time, capped at 1. At 0.02 s it is 0.2, which gives (4.6,
    // 4.4, 4.98); at 0.5 s it would be 5, and the cap keeps the point from shooting past the
    // target.
    for (Case k : {Case{0, 0}, Case{0.02, 0.2f}, Case{0.05, 0.5f}, Case{0.1, 1}, Case{0.5, 1}}) {
        SCOPED_TRACE(k.dt);
        AimOnMousePosition::AimPosition = from;
        step(k.dt);
        expect_vec(AimOnMousePosition::AimPosition, from + (to - from) * k.share);
    }
}

TEST_F(MouseAimTest, DisabledOrWithoutACameraTheLookAtIsDrivenToZeroEveryFrame) {
    // The pointer rests on a wall, so a zero below comes from the disabled or camera-less path and
    // not from a miss.
    box("Wall", {3, 2, 5.5f}, {4, 4, 1});
    point_at({3, 2, 5});
    aim->Enabled = false;
    // Both positions are made non-zero again before the second frame, which shows that the zero is
    // written each frame and not just once.
    for (int frame = 0; frame < 2; ++frame) {
        AimOnMousePosition::AimPosition = {5, 5, 5};
        hero->lookAtPosition = {1, 1, 1};
        step(0.1);
        expect_vec(AimOnMousePosition::AimPosition, {});
        expect_vec(hero->lookAtPosition, {});
    }
    aim->Enabled = true;
    hero->cameraController = nullptr;
    hero->lookAtPosition = {1, 1, 1};
    step(0.1);
    expect_vec(hero->lookAtPosition, {});
}

// Side-on: the pointer's point as far from the camera as the spine (y = 1), pulled toward -z
// while it is within 1 unit of the character horizontally.
TEST_F(MouseAimTest, SideOnTheDepthComesForwardAsThePointerNearsTheCharacter) {
    aim->TwoDimensional = true;
    // Level with the spine and 10 units away, so the ray stays at y = 1. This has to come before
    // point_at, which projects through the camera.
    rig->transform().set_position({0, 1, -10});
    const Vector3 spine{0, 1, 0};
    for (float x : {0.0f, 0.5f, -0.5f, 1.5f, 4.0f}) {
        SCOPED_TRACE(x);
        point_at({x, 1, 0});
        AimOnMousePosition::AimPosition = {};
        step(0.1);
        // The expected point is rebuilt from the stored pointer position, at the spine's distance
        // along the ray. It is therefore not the pointed x itself: for x = 4 the ray's length to z
        // = 0 is about 10.77, so qx is about 3.71.
        const Vector2 p = world->input().pointer_position();
        const Ray ray = rig->camera->screen_point_to_ray({p.x, p.y, 0});
        const float qx = (ray.origin + ray.direction * distance(spine, ray.origin)).x;
        // A gap of 0 gives depth -3 and a gap of 1 or more gives 0. For x = 0.5, qx is about 0.499
        // and the depth about -1.5.
        const float gap = std::min(std::abs(qx), 1.0f);
        expect_vec(AimOnMousePosition::AimPosition, {qx, 1, -3 + 3 * gap}, 1e-3f);
    }
    // Over the character the depth is the character's z minus 3.
    hero->transform().set_position({0, 0, 2});
    // In the loop the character stood at z = 0, which cannot tell an offset from the character
    // from one from the world origin. Here 2 - 3 = -1 does.
    point_at({0, 1, 2});
    step(0.1);
    expect_vec(AimOnMousePosition::AimPosition, {0, 1, -1}, 1e-3f);
}

TEST_F(MouseAimTest, SideOnWithoutASpineBoneIsReportedAndWritesNothing) {
    aim->TwoDimensional = true;
    hero->spineBone = nullptr;
    // Makes sure that the accessor does not supply a bone from elsewhere, which would leave the
    // missing-reference path untested.
    ASSERT_EQ(hero->spine_bone(), nullptr);
    hero->lookAtPosition = {1, 1, 1};
    LogCapture log(world->log());
    step(0.1);
    EXPECT_TRUE(log.contains("missing reference: AimOnMousePosition.spineBone on 'Hero' (Transform)"));
    // Unlike the disabled component, which writes zero, this path leaves the old value alone.
    expect_vec(hero->lookAtPosition, {1, 1, 1});
}

class StickAimTest : public AimWorldTest {
protected:
    // The camera faces +x (yaw 90), so the heading's forward is +x and its right is -z.
    void SetUp() override {
        AimWorldTest::SetUp();
        rig = &camera_rig({0, 3, 0}, {0, 90, 0});
        hero = &character(rig);
        aim = &hero->game_object().add_component<AimOnRightJoystickDirection>();
    }
    void stick(float horizontal, float vertical) {
        world->input().set_axis(input_names::kCameraHorizontal, horizontal);
        world->input().set_axis(input_names::kCameraVertical, vertical);
    }
    // Reads a field by name through the type's reflection data, using its getter if it has one and
    // otherwise its address. An unknown name fails the test and yields 0; it cannot be an ASSERT,
    // because that needs a function returning void.
    float read(const char* field) {
        const FieldInfo* f = aim->type().field(field);
        EXPECT_NE(f, nullptr) << field;
        Component* self = aim;
        return f ? static_cast<float>(f->get ? f->get(self).number : f->type->get(f->address(self)).number) : 0;
    }

    CameraController* rig = nullptr;
    PlayerCharacter* hero = nullptr;
    AimOnRightJoystickDirection* aim = nullptr;
    // Where the item pivot is for an unrotated character at the origin; a test that moves or turns
    // the character needs its own value.
    const Vector3 pivot{0, 1.5f, 0};
};

TEST_F(StickAimTest, TheCameraControllerIsFoundWhenTheSceneStarts) {
    step(0.02);
    // SetUp never assigns the controller, so the component has to find it by itself.
    EXPECT_EQ(aim->cameraController.get(), rig);
}

struct StickCase {
    const char* name;
    float horizontal, vertical;
    // Expected value of IsUsingJoystick and of both fire-mode flags, which change together here.
    bool held;
    Vector3 offset;  // from the item pivot
};
void PrintTo(const StickCase& c, std::ostream* os) { *os << c.name; }

class StickDirection : public StickAimTest, public ::testing::WithParamInterface<StickCase> {};

TEST_P(StickDirection, OutsideTheDeadZoneTheAimPointFollowsTheStickAroundTheCameraHeading) {
    const StickCase& c = GetParam();
    stick(c.horizontal, c.vertical);
    step(0.02);
    EXPECT_EQ(aim->IsUsingJoystick, c.held);
    EXPECT_EQ(hero->firingMode, c.held);
    EXPECT_EQ(hero->firingModeIK, c.held);
    expect_vec(AimOnRightJoystickDirection::AimPosition, pivot + c.offset);
    expect_vec(hero->lookAtPosition, pivot + c.offset);
}

// The dead zone is tested per axis: (0.1, -0.1) is about 0.14 long and still not held. Past it
// only the direction counts, since 0.11 and -3 both give a distance of 5. With forward +x and
// right -z, (0.5, 0.5) becomes about (3.54, 0, -3.54).
INSTANTIATE_TEST_SUITE_P(
    Cases, StickDirection,
    ::testing::Values(StickCase{"never_touched_straight_ahead", 0, 0, false, {5, 0, 0}},
                      StickCase{"exactly_the_dead_zone_is_not_held", 0.1f, -0.1f, false, {5, 0, 0}},
                      StickCase{"just_past_it_right", 0.11f, 0, true, {0, 0, -5}},
                      StickCase{"left", -1, 0, true, {0, 0, 5}},
                      StickCase{"far_past_full_back", 0, -3, true, {-5, 0, 0}},
                      StickCase{"forward_right", 0.5f, 0.5f, true, {5 * std::sqrt(0.5f), 0, -5 * std::sqrt(0.5f)}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StickAimTest, SideScrollerTheAimPointIsInTheScreenPlaneWithoutTheUpOffset) {
    aim->SidescrollerAimMode = true;
    // Set so that an offset applied by mistake would show: no expected position below contains it.
    aim->UpOffset = 2;
    struct Case {
        float horizontal, vertical;
        Vector3 offset;
    };
    // Never touched: the pivot itself; then up, then a diagonal; a release keeps the last one.
    for (Case k : {Case{0, 0, {0, 0, 0}}, Case{0, 0.5f, {0, 5, 0}},
                   Case{-1, -1, {-5 * std::sqrt(0.5f), -5 * std::sqrt(0.5f), 0}},
                   Case{0, 0, {-5 * std::sqrt(0.5f), -5 * std::sqrt(0.5f), 0}}}) {
        SCOPED_TRACE(testing::Message() << k.horizontal << "," << k.vertical);
        // The cases share one component and depend on their order, as the last expects what the
        // third left behind. Horizontal moves along world x although the camera faces +x, so the
        // heading plays no part in this mode.
        stick(k.horizontal, k.vertical);
        step(0.02);
        expect_vec(AimOnRightJoystickDirection::AimPosition, pivot + k.offset);
    }
}

TEST_F(StickAimTest, TheUpOffsetLiftsAlongTheComponentsOwnUp) {
    aim->UpOffset = 2;
    hero->transform().set_euler_angles({0, 0, 90});  // its up is now -x
    step(0.02);
    // Turning the character also moves its item pivot, so the position is read from the scene
    // instead of the fixture's constant.
    const Vector3 lifted_pivot = hero->itemPivot->transform().position();
    expect_vec(AimOnRightJoystickDirection::AimPosition, lifted_pivot + Vector3{5, 0, 0} + Vector3{-2, 0, 0});
}

TEST_F(StickAimTest, AReleaseEndsFireModeOnceAndTheAimStaysWhereTheStickLastPointed) {
    hero->fireModeTimer = 1.5f;
    stick(0, 0.8f);
    step(0.02);
    EXPECT_TRUE(hero->firingMode);
    EXPECT_TRUE(hero->firingModeIK);
    // Holding the stick sets the timer back from 1.5, and at most about one 0.02 s frame has been
    // added since.
    EXPECT_LT(hero->fireModeTimer, 0.03f);
    EXPECT_FLOAT_EQ(read("Yinput"), 0.8f);
    stick(0.05f, 0);
    step(0.02);
    EXPECT_FALSE(hero->firingMode);
    EXPECT_FALSE(hero->firingModeIK);
    EXPECT_FALSE(aim->IsUsingJoystick);
    // An axis inside the dead zone is stored as 0, not as the raw 0.05.
    EXPECT_FLOAT_EQ(read("Xinput"), 0);
    expect_vec(AimOnRightJoystickDirection::AimPosition, pivot + Vector3{5, 0, 0});
    // Other code turns fire mode on again: the released stick leaves it alone.
    hero->firingMode = true;
    hero->firingModeIK = true;
    // The stick was already released in the frame before. Fire mode is switched off on the change
    // from held to released, not on every released frame.
    step(0.02);
    EXPECT_TRUE(hero->firingMode);
    EXPECT_TRUE(hero->firingModeIK);
}

TEST_F(StickAimTest, WithoutFireModeOnTheStickFireModeIsNeverTouched) {
    aim->FireModeWhenHasJoystickDirection = false;
    hero->fireModeTimer = 1;
    stick(1, 0);
    step(0.02);
    EXPECT_FALSE(hero->firingMode);
    // The timer is left running as well: a reset by the stick would have brought it close to 0.
    EXPECT_GT(hero->fireModeTimer, 0.5f);
    EXPECT_TRUE(aim->IsUsingJoystick);
    hero->firingMode = true;
    stick(0, 0);
    step(0.02);
    EXPECT_TRUE(hero->firingMode);
    // With the option off, a release does not clear this flag either, so here it tells that the
    // stick has been used and not that it is still held.
    EXPECT_TRUE(aim->IsUsingJoystick);
    expect_vec(AimOnRightJoystickDirection::AimPosition, pivot + Vector3{0, 0, -5});
}

TEST_F(StickAimTest, ARightHandItemThatBlocksFireModeKeepsItOffButNotTheAim) {
    GameObject& gun = spawn("Gun");
    Item& item = gun.add_component<Item>();
    struct Case {
        const char* what;
        Item* held;
        bool blocks;
        bool fire_mode;
    };
    for (Case k : {Case{"empty hand", nullptr, false, true}, Case{"an item that lets it", &item, false, true},
                   Case{"an item that blocks it", &item, true, false}}) {
        SCOPED_TRACE(k.what);
        hero->rightHandItem = k.held;
        item.blockFireMode = k.blocks;
        // Cleared for each case, so that a true value can only come from this case's stick input.
        hero->firingMode = false;
        stick(-1, 0);
        step(0.02);
        EXPECT_EQ(hero->firingMode, k.fire_mode);
        EXPECT_TRUE(aim->IsUsingJoystick);
        expect_vec(hero->lookAtPosition, pivot + Vector3{0, 0, 5});
        // The release ends the case, so the next one begins with a fresh press.
        stick(0, 0);
        step(0.02);
    }
}

TEST_F(StickAimTest, DisabledItWritesNothingAtAll) {
    aim->Enabled = false;
    // Values that no stick input here would produce, so any write shows. The pointer component
    // differs: with its Enabled off it still writes zeros.
    AimOnRightJoystickDirection::AimPosition = {7, 7, 7};
    hero->lookAtPosition = {1, 1, 1};
    stick(1, 0);
    step(0.02);
    expect_vec(AimOnRightJoystickDirection::AimPosition, {7, 7, 7});
    expect_vec(hero->lookAtPosition, {1, 1, 1});
    EXPECT_FALSE(hero->firingMode);
    EXPECT_FALSE(aim->IsUsingJoystick);
}

TEST_F(StickAimTest, EveryInstanceSharesTheOneAimPoint) {
    PlayerCharacter& other = character(rig);
    other.transform().set_position({10, 0, 0});
    // Only one of the two runs at a time, otherwise both would write the shared point in the same
    // frame and the later one would win.
    other.game_object().add_component<AimOnRightJoystickDirection>().set_enabled(false);
    step(0.02);
    expect_vec(AimOnRightJoystickDirection::AimPosition, pivot + Vector3{5, 0, 0});
    aim->set_enabled(false);
    other.game_object().get_component<AimOnRightJoystickDirection>()->set_enabled(true);
    step(0.02);
    expect_vec(AimOnRightJoystickDirection::AimPosition, Vector3{10, 1.5f, 0} + Vector3{5, 0, 0});
    // The first character keeps its own last look-at point, since only its component, now
    // disabled, writes it; the shared point has moved on to the other's pivot plus 5.
    expect_vec(hero->lookAtPosition, pivot + Vector3{5, 0, 0});
}

}  // namespace
}  // namespace cm::test
