// What aims: the mouse over the world gives the players the pointer aim; the gamepad and the
// touch controls give them the stick aim back.
#include <gtest/gtest.h>

#include <vector>

#include "character/aim_on_mouse_position.h"
#include "character/aim_on_right_joystick_direction.h"
#include "input_fixture.h"

namespace cm::test {
namespace {

// Plays short scripts of mouse, gamepad and on-screen stick input into DesktopInput, then checks
// which of the two aiming components is enabled on each player. An AimCase pairs the steps with
// the expected Aim, and run() turns each step into a call on the input. The input acts on the
// players in before_frame(), so run() ends with one, and scripts put a Frame step between two
// devices to let the first take hold.
enum class Aiming { Move, LeftDown, LeftUp, RightDown, RightUp, RightStick, Trigger, PadButton, Frame, Reload };
struct AimStep {
    Aiming what;
    // A screen position for the mouse steps. The gamepad steps read only x: the axis value, or
    // pressed when it is not 0.
    Vector2 at{};
};
enum class Aim { Stick, Pointer };

struct AimCase {
    const char* name;
    std::vector<AimStep> steps;
    Aim expected;
};

// gtest prints parameters with this, so a failure shows the case's name.
std::ostream& operator<<(std::ostream& os, const AimCase& c) { return os << c.name; }

// Misses every widget of the fixture: x 640 lies between the sliders, which end at 600, and the
// name field, which starts at 700.
constexpr Vector2 kOverWorld{640, 220};
constexpr Vector2 kOverPlay{200, 570};
// The middle of the stick's rectangle, 1100..1260 × 160..320, so moving 30 to the right is a push
// that stays on it.
constexpr Vector2 kOnStick{1180, 240};

// Players as the shipped scene has them: the stick aim on, the pointer aim off.
class AimDevice : public InputTest, public ::testing::WithParamInterface<AimCase> {
protected:
    void register_extra(Registry& r) override {
        InputTest::register_extra(r);
        register_type<PlayerCharacter>(r, "PlayerCharacter");
        register_type<AimOnMousePosition>(r, "AimOnMousePosition");
        register_type<AimOnRightJoystickDirection>(r, "AimOnRightJoystickDirection");
    }

    void SetUp() override {
        InputTest::SetUp();
        // The base SetUp has already made the DesktopInput, so it has to find players that appear
        // after it.
        add_players();
    }

    void add_players() {
        // After a Reload the old pointers lead to destroyed objects.
        players.clear();
        for (const char* n : {"Player0", "Player1"}) {
            GameObject& p = spawn(n);
            p.add_component<PlayerCharacter>();
            p.add_component<AimOnRightJoystickDirection>();
            p.add_component<AimOnMousePosition>().set_enabled(false);
            players.push_back(&p);
        }
        // One player stays inactive, so the tests also require the switch to reach characters that
        // are not in play.
        players.back()->set_active(false);
    }

    void run(const std::vector<AimStep>& script) {
        for (const AimStep& s : script) {
            switch (s.what) {
            case Aiming::Move: input->mouse_move(s.at); break;
            case Aiming::LeftDown: input->mouse_down(s.at); break;
            case Aiming::LeftUp: input->mouse_up(s.at); break;
            case Aiming::RightDown: input->mouse_down(s.at, MouseButton::Right); break;
            case Aiming::RightUp: input->mouse_up(s.at, MouseButton::Right); break;
            case Aiming::RightStick: input->gamepad_axis(GamepadAxis::RightX, s.at.x); break;
            case Aiming::Trigger: input->gamepad_axis(GamepadAxis::RightTrigger, s.at.x); break;
            case Aiming::PadButton: input->gamepad_button(GamepadButton::A, s.at.x != 0); break;
            case Aiming::Frame: input->before_frame(); break;
            case Aiming::Reload:
                for (GameObject* p : players) world->destroy(*p);
                frame();
                add_players();
                break;
            }
        }
        // After a closing Reload this is the call that gives the new players the pointer; they
        // were spawned with the stick aim on.
        input->before_frame();
    }

    std::vector<GameObject*> players;
};

TEST_P(AimDevice, TheDeviceUsedLastAims) {
    run(GetParam().steps);
    const bool pointer = GetParam().expected == Aim::Pointer;
    for (GameObject* p : players) {
        SCOPED_TRACE(p->name());
        EXPECT_EQ(p->get_component<AimOnMousePosition>()->enabled(), pointer);
        // The two must be opposites: both on or both off fails.
        EXPECT_EQ(p->get_component<AimOnRightJoystickDirection>()->enabled(), !pointer);
    }
}

// Players start on the stick, so expecting Stick proves a switch back only where the mouse was
// over the world first, followed by a Frame.
const AimCase kAimCases[] = {
    {"NothingAimedYetKeepsTheScenesChoice", {{Aiming::Move, kOverPlay}}, Aim::Stick},
    {"TheMouseOverTheWorld", {{Aiming::Move, kOverWorld}}, Aim::Pointer},
    {"APointerOffTheScreenLeavesTheAim", {{Aiming::Move, {-1, -1}}}, Aim::Stick},
    {"ARightDragOverTheWorld",
     {{Aiming::RightDown, kOverWorld},
      {Aiming::Move, {kOverWorld.x + 20, kOverWorld.y}},
      {Aiming::RightUp, {kOverWorld.x + 20, kOverWorld.y}}},
     Aim::Pointer},
    {"AClickOnAButtonAfterwardsKeepsThePointer",
     {{Aiming::Move, kOverWorld}, {Aiming::Frame}, {Aiming::LeftDown, kOverPlay}, {Aiming::LeftUp, kOverPlay}},
     Aim::Pointer},
    {"TheRightStickAfterTheMouse",
     {{Aiming::Move, kOverWorld}, {Aiming::Frame}, {Aiming::RightStick, {0.7f, 0}}},
     Aim::Stick},
    {"ARightStickInsideItsDeadZoneLeavesThePointer",
     {{Aiming::Move, kOverWorld}, {Aiming::Frame}, {Aiming::RightStick, {0.1f, 0}}},
     Aim::Pointer},
    {"TheTriggerAfterTheMouse",
     {{Aiming::Move, kOverWorld}, {Aiming::Frame}, {Aiming::Trigger, {0.8f, 0}}},
     Aim::Stick},
    {"AGamepadButtonAfterTheMouse",
     {{Aiming::Move, kOverWorld}, {Aiming::Frame}, {Aiming::PadButton, {1, 0}}},
     Aim::Stick},
    {"ATouchOnTheOnScreenStick",
     {{Aiming::Move, kOverWorld},
      {Aiming::Frame},
      {Aiming::LeftDown, kOnStick},
      {Aiming::Move, {kOnStick.x + 30, kOnStick.y}}},
     Aim::Stick},
    {"TheMouseBackOverTheWorldAfterTheGamepad",
     {{Aiming::RightStick, {0.7f, 0}}, {Aiming::Frame}, {Aiming::RightStick, {0, 0}}, {Aiming::Move, kOverWorld}},
     Aim::Pointer},
    {"AnotherScenesPlayersTakeTheDeviceInUse",
     {{Aiming::Move, kOverWorld}, {Aiming::Frame}, {Aiming::Reload}},
     Aim::Pointer},
};
// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, AimDevice, ::testing::ValuesIn(kAimCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cm::test
