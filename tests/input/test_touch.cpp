// Fingers on the canvas: several at once, each keeping what it landed on, taps held for a frame,
// and the mouse beside them.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "character_controls.h"
#include "input_fixture.h"

namespace cm::test::touch {
namespace {

// Sends finger and mouse events at fixed canvas points and checks what a game would read back: the
// stick and camera axes, the fire button and the journal of button events. A press binds a finger
// id to whatever lies under it, and later moves and the lift go there wherever the finger is by
// then. Most of this shows at once, but camera turns and the end of a quick tap need before_frame,
// so the order of events and frames matters in these tests.
constexpr Vector2 kStickCentre{1180, 240};
constexpr Vector2 kPlay{200, 570};
constexpr Vector2 kPad{1050, 570};
constexpr Vector2 kEmpty{640, 220};
// The middle of the pad that SetUp adds: 1100 + 160 / 2 and 360 + 120 / 2.
constexpr Vector2 kFire{1180, 420};

// The fixture's canvas with a hold-to-fire pad, as the touch controls have one:
//   Fire    a touch button holding "Fire", 1100..1260 × 360..480
class TouchTest : public InputTest {
protected:
    void register_extra(Registry& r) override {
        InputTest::register_extra(r);
        register_type<VirtualButton>(r, "VirtualButton");
        register_type<TouchButton>(r, "TouchButton");
    }

    void SetUp() override {
        InputTest::SetUp();
        GameObject& fire = widget("Fire", 1100, 360, 160, 120);
        fire.add_component<Image>();
        // firing() reads the input button of this same name, so the pad and the reader must agree
        // on it.
        fire.add_component<VirtualButton>().buttonName = std::string(input_names::kFire);
        fire.add_component<TouchButton>();
    }

    std::pair<float, float> stick_axes() const {
        return {world->input().axis(input_names::kHorizontal), world->input().axis(input_names::kVertical)};
    }
    bool firing() const { return world->input().button(input_names::kFire); }
    // The next frame, as the window runs it: the input first, then the world.
    void next_frame() {
        // before_frame turns the moves gathered since the last frame into camera axes and lets go
        // of taps that have had their frame.
        input->before_frame();
        frame();
    }
};

TEST_F(TouchTest, TwoFingersHoldTheStickAndFireAtOnce) {
    // 40 right of the centre reads as 0.5, so full deflection is 80 away.
    input->finger_down(1, {kStickCentre.x + 40, kStickCentre.y});
    input->finger_down(2, kFire);
    EXPECT_EQ(stick_axes(), (std::pair{0.5f, 0.0f}));
    EXPECT_TRUE(firing());
    // Each finger's moves steer only what it holds.
    input->finger_move(1, {kStickCentre.x, kStickCentre.y - 80});
    input->finger_move(2, {kFire.x + 10, kFire.y});
    // Canvas y grows downward, so 80 less in y is a full push up, read as vertical +1.
    EXPECT_EQ(stick_axes(), (std::pair{0.0f, 1.0f}));
    EXPECT_TRUE(firing());
    next_frame();
    EXPECT_TRUE(firing());
    EXPECT_EQ(input->fingers_down(), 2);
    // This press has been through a frame, so its lift releases Fire at once. A lift before the
    // first frame would leave it held.
    input->finger_up(2, kFire);
    EXPECT_FALSE(firing());
    EXPECT_EQ(stick_axes(), (std::pair{0.0f, 1.0f}));
    input->finger_up(1, {kStickCentre.x, kStickCentre.y - 80});
    EXPECT_EQ(stick_axes(), (std::pair{0.0f, 0.0f}));
    EXPECT_EQ(input->fingers_down(), 0);
}

struct FingerPath {
    const char* name;
    Vector2 down, over, up;
    std::vector<std::string> journal;
};

// Lets a failing case print its name instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const FingerPath& c) { return os << c.name; }

class FingerKeeps : public TouchTest, public ::testing::WithParamInterface<FingerPath> {};

TEST_P(FingerKeeps, WhatItLandedOnUntilLifted) {
    const FingerPath& c = GetParam();
    input->finger_down(7, c.down);
    // The press lives through a frame before the finger moves, so this is a hold and not a tap.
    next_frame();
    input->finger_move(7, c.over);
    input->finger_move(7, c.up);
    input->finger_up(7, c.up);
    EXPECT_EQ(journal, c.journal);
    EXPECT_EQ(stick_axes(), (std::pair{0.0f, 0.0f}));
}

// The button under the press gets the up event wherever the finger lifts, but a click needs the
// lift to be on it too: Play to empty and back to Play clicks, Play to empty does not. A finger
// that began on the stick or the empty canvas gives no button events at all.
const FingerPath kFingerPaths[] = {
    {"TapOnPlayClicksIt", kPlay, kPlay, kPlay, {"Play.down", "Play.up", "Play.click"}},
    {"OffPlayAndBackStillClicks", kPlay, kEmpty, kPlay, {"Play.down", "Play.up", "Play.click"}},
    {"LiftedElsewhereDoesNotClick", kPlay, kPlay, kEmpty, {"Play.down", "Play.up"}},
    {"FromTheStickOntoPlayPressesNothing", kStickCentre, kPad, kPlay, {}},
    {"FromTheWorldOntoThePadPressesNothing", kEmpty, kPlay, kPad, {}},
    {"ThePadHeldFromItsPress", kPad, kEmpty, kEmpty, {"Pad.down", "Pad.up"}},
};

INSTANTIATE_TEST_SUITE_P(Touch, FingerKeeps, ::testing::ValuesIn(kFingerPaths),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TouchTest, ATapBetweenFramesHoldsFireThroughTheNextFrame) {
    input->finger_down(3, kFire);
    input->finger_up(3, kFire);
    EXPECT_TRUE(firing());
    next_frame();
    EXPECT_TRUE(firing());
    next_frame();
    EXPECT_FALSE(firing());
    EXPECT_EQ(input->fingers_down(), 0);
    // Tapped again at once, with the same id: the second tap is a press of its own.
    input->finger_down(3, kFire);
    input->finger_up(3, kFire);
    input->finger_down(3, kFire);
    next_frame();
    EXPECT_TRUE(firing());
    // Both taps used id 3, yet two count as down: the first is lifted but still held for its
    // frame, the second is really down.
    EXPECT_EQ(input->fingers_down(), 2);
    input->finger_up(3, kFire);
    next_frame();
    EXPECT_FALSE(firing());
}

TEST_F(TouchTest, AFingerOnTheWorldTurnsTheCameraAndFiresNothing) {
    const Input& in = world->input();
    input->finger_down(1, kEmpty);
    input->finger_move(1, {kEmpty.x + 4, kEmpty.y + 2});
    input->finger_move(1, {kEmpty.x + 10, kEmpty.y - 5});
    input->before_frame();
    // The moves add up to 10 right and 5 up, giving 1.0 and 0.5, or 0.1 for each unit.
    EXPECT_FLOAT_EQ(in.axis(input_names::kCameraHorizontal), 1.0f);
    EXPECT_FLOAT_EQ(in.axis(input_names::kCameraVertical), 0.5f);
    EXPECT_FALSE(firing());
    // The movement is spent after one frame, so a resting finger turns nothing.
    input->before_frame();
    EXPECT_EQ(in.axis(input_names::kCameraHorizontal), 0);
    // A second finger steering the stick meanwhile leaves the camera still.
    input->finger_down(2, {kStickCentre.x + 40, kStickCentre.y});
    input->finger_move(2, {kStickCentre.x + 80, kStickCentre.y});
    input->before_frame();
    EXPECT_EQ(in.axis(input_names::kCameraHorizontal), 0);
    EXPECT_EQ(stick_axes(), (std::pair{1.0f, 0.0f}));
}

TEST_F(TouchTest, TheMouseAndAFingerKeepTheirOwnPresses) {
    // Unlike a finger, the mouse fires when pressed on the empty canvas.
    input->mouse_down(kEmpty);
    input->finger_down(1, {kStickCentre.x, kStickCentre.y + 40});
    EXPECT_TRUE(firing());
    EXPECT_EQ(stick_axes(), (std::pair{0.0f, -0.5f}));
    next_frame();
    // The mouse moving and lifting leaves the finger's stick where it is.
    input->mouse_move({kStickCentre.x + 80, kStickCentre.y});
    input->mouse_up({kStickCentre.x + 80, kStickCentre.y});
    EXPECT_FALSE(firing());
    EXPECT_EQ(stick_axes(), (std::pair{0.0f, -0.5f}));
    input->finger_up(1, {kStickCentre.x, kStickCentre.y + 40});
    EXPECT_EQ(stick_axes(), (std::pair{0.0f, 0.0f}));
}

TEST_F(TouchTest, FingersPastTheLimitAreIgnoredUntilOneLifts) {
    for (int id = 0; id < DesktopInput::kFingers; ++id) input->finger_down(100 + id, kEmpty);
    input->finger_down(1, kFire);
    EXPECT_FALSE(firing());
    input->finger_up(1, kFire);
    // The frame lets the waiting presses outlive the tap hold, so lifting finger 100 frees its
    // place at once.
    next_frame();
    input->finger_up(100, kEmpty);
    input->finger_down(1, kFire);
    EXPECT_TRUE(firing());
    EXPECT_EQ(input->fingers_down(), DesktopInput::kFingers);
}

TEST_F(TouchTest, MovesAndLiftsOfUnknownFingersChangeNothing) {
    input->finger_down(1, {kStickCentre.x + 40, kStickCentre.y});
    // Finger 2 never landed. Were its move taken for finger 1's, the stick would swing to -1.
    input->finger_move(2, {kStickCentre.x - 80, kStickCentre.y});
    input->finger_up(2, kPlay);
    EXPECT_EQ(stick_axes(), (std::pair{0.5f, 0.0f}));
    EXPECT_TRUE(journal.empty());
}

}  // namespace
}  // namespace cm::test::touch
