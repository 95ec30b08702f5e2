// Frames of the shipped gameplay scene, with everything a level runs, must not touch the heap.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "character.h"
#include "character_camera.h"
#include "common/allocation_count.h"
#include "engine/ui.h"
#include "route_guide.h"
#include "shipped_game.h"
#include "vehicles.h"

namespace cm::test {
namespace {

class GameplayFrames : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(game.open(error)) << error;
        game.enter_gameplay();
        run(2);
        ASSERT_EQ(world().active_scene(), ShippedGame::kGameplayScene);
        GameObject* player = world().find("Player0");
        ASSERT_NE(player, nullptr);
        character = player->get_component<PlayerCharacter>();
        ASSERT_NE(character, nullptr);
    }
    HostWorld& world() { return game.world(); }
    void run(double seconds) { game.run(seconds); }
    void click(const char* path) { game.click(path); }
    long allocations_over(double seconds) {
        AllocationCount count;
        run(seconds);
        return count.value();
    }
    // The smaller angle between two headings, in degrees.
    static float degrees_turned(float from, float to) {
        const float d = std::fmod(std::fabs(to - from), 360.0f);
        return d > 180 ? 360 - d : d;
    }
    ShippedGame game;
    PlayerCharacter* character = nullptr;  // Player0's, the one level 0 starts with
};

TEST_F(GameplayFrames, WalkingAndLookingAroundAllocateNothing) {
    PlayerCharacter& player = *character;
    CameraController& camera = player.cameraController.checked();
    world().input().set_axis("Vertical", 0.5f);
    world().input().set_axis("Horizontal", 0.3f);
    world().input().set_axis("CameraHorizontal", 0.2f);
    // Past the phone prompt (10 s after the HUD shows): from then on nothing is scripted, and
    // every list, pose, buffer and wait bucket has reached the size it keeps.
    run(14);
    const Vector3 from = player.transform().position();
    const float yaw = camera.yaw;
    EXPECT_EQ(allocations_over(4), 0);
    // Walking speed at half the stick, and the camera at 24 degrees a second.
    EXPECT_GT(distance(player.transform().position(), from), 2.0f) << "the measured frames walked the player";
    EXPECT_GT(degrees_turned(yaw, camera.yaw), 45.0f) << "the measured frames turned the camera";
}

TEST_F(GameplayFrames, WalkingAlongTheShownRouteAllocatesNothing) {
    GameObject* target = world().find("Levels/Level0/Target0");
    GameObject* marker = world().find("RouteGuide/RouteMarker0");
    ASSERT_NE(target, nullptr);
    ASSERT_NE(marker, nullptr);
    RouteGuide::Instance.checked().set_destination(&target->transform());
    world().input().set_axis("Vertical", 0.5f);
    run(14);
    ASSERT_TRUE(marker->active_self()) << "the route shows";
    const Vector3 before = marker->transform().position();
    EXPECT_EQ(allocations_over(4), 0);
    EXPECT_FALSE(marker->transform().position() == before) << "the route followed the player";
}

TEST_F(GameplayFrames, AimingAtThePointerWithTheAssistAllocatesNothing) {
    GameObject* player = world().find("Player0");
    ASSERT_NE(player, nullptr);
    for (auto [type, on] : {std::pair{"AimOnRightJoystickDirection", false}, std::pair{"AimOnMousePosition", true}}) {
        Component* aim = player->get_component(*world().registry().find(type));
        ASSERT_NE(aim, nullptr) << type;
        aim->set_enabled(on);
    }
    world().input().set_pointer_position({700, 380});
    world().input().set_axis("CameraHorizontal", 0.1f);
    run(14);
    const Vector3 aim = character->lookAtPosition;
    EXPECT_EQ(allocations_over(4), 0);
    // The camera turns under the still pointer, so the point the character aims at moves.
    EXPECT_FALSE(character->lookAtPosition == Vector3::zero()) << "the pointer's ray hits the scene";
    EXPECT_GT(distance(character->lookAtPosition, aim), 1.0f) << "the measured frames moved the aim";
}

TEST_F(GameplayFrames, RunningBesideTheGravityPlanetAllocatesNothing) {
    GameObject* player = world().find("Player0");
    GameObject* run_button = world().find("Canvas/Controls/RunButton");
    ASSERT_NE(player, nullptr);
    ASSERT_NE(run_button, nullptr);
    // Within the planet's reach: pushed, turned and stood up each frame. The camera turns at
    // 120 degrees a second, so the run goes round in a small circle near where it began.
    player->transform().set_position({-40, 0, -37});
    world().input().set_axis("Vertical", 1);
    world().input().set_axis("CameraHorizontal", 1);
    ASSERT_TRUE(raise_pointer_event(*run_button, PointerEvent::Enter));
    // Past the phone prompt, and the run lock (2 s) with its pulse.
    run(14);
    EXPECT_EQ(allocations_over(4), 0);
    EXPECT_LT(distance(player->transform().position(), {-40, 3, -40}), 10.0f) << "still within its reach";
    EXPECT_TRUE(player->get_component<PlayerCharacter>()->isRunning);
}

TEST_F(GameplayFrames, DrivingAllocatesNothing) {
    // On open ground far from every marker, prop and planet, so the car circles clear of them
    // and no scripted event runs in the measured frames.
    GameObject* player = world().find("Player0");
    ASSERT_NE(player, nullptr);
    player->transform().set_position({150, 0, -300});
    click("Canvas/Controls/BringCarButton");
    run(3);
    // The car landed 10 ahead: a step beside it, and the walk to its door.
    player->transform().set_position({150, 0, -292});
    run(0.1);
    click("Canvas/EnterButtons/EnterCar0");
    run(3);
    click("Canvas/Controls/DriveButton");
    // At 39 km/h and full steer the tyres' grip holds it on a circle of about 13 m.
    world().input().set_axis("Vertical", 0.3f);
    world().input().set_axis("Horizontal", 1);
    run(10);
    EXPECT_EQ(allocations_over(4), 0);
    GameObject* car = world().find("Cars/Car0");
    ASSERT_NE(car, nullptr);
    EXPECT_GT(car->get_component<CarController>()->speed(), 10) << "the measured frames drove the car";
    EXPECT_LT(distance(car->transform().position(), {150, 0, -290}), 30.0f) << "it stayed on the open ground";
}

}  // namespace
}  // namespace cm::test
