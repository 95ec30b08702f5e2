// Keys and the gamepad as the phone's controls: axes, virtual buttons, key shortcuts, typing
// into a focused input field, and the frame step that allocates nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "character_controls.h"
#include "common/allocation_count.h"
#include "input_fixture.h"
#include "packages/ads/ad_network.h"
#include "runtime/host.h"

namespace cm::test {
namespace {

// Feeds key names, gamepad events and pointer clicks into the fixture's input object, then reads
// the results from the world's input, the text field and the journal. Virtual buttons follow a
// press or release at once, while the tests let before_frame run before they read an axis. The
// journal lists handler calls in order, so comparing all of it also catches calls that should not
// have come. Derived fixtures add shortcut buttons, an ad over the screen, or a focused field on
// top of the common scene. Tables of cases drive the key axes and the gamepad sticks.
struct AxisCase {
    const char* name;
    std::vector<const char*> held;
    float horizontal, vertical;
};

// Lets gtest print a failing case by its name instead of its raw bytes. It sits in the same
// namespace as AxisCase so that argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& os, const AxisCase& c) { return os << c.name; }

class KeyAxes : public InputTest, public ::testing::WithParamInterface<AxisCase> {};

TEST_P(KeyAxes, HeldKeysMoveTheSticksAxes) {
    // key_down returns false for a name it does not know, so a misspelt key stops the case here.
    // Q, E and Tab must pass this too: they are known keys that move no axis.
    for (const char* k : GetParam().held) ASSERT_TRUE(input->key_down(k)) << k;
    input->before_frame();
    // Exact comparison is fine because keys give whole values: W and S add up to 1 - 1 = 0, and W
    // with Up stays at 1 rather than 2.
    EXPECT_EQ(world->input().axis(input_names::kHorizontal), GetParam().horizontal);
    EXPECT_EQ(world->input().axis(input_names::kVertical), GetParam().vertical);
}

const AxisCase kAxisCases[] = {
    {"W", {"W"}, 0, 1},
    {"S", {"S"}, 0, -1},
    {"A", {"A"}, -1, 0},
    {"D", {"D"}, 1, 0},
    {"WAndSCancel", {"W", "S"}, 0, 0},
    {"AAndDCancel", {"A", "D"}, 0, 0},
    {"ArrowsToo", {"Up", "Left"}, -1, 1},
    {"DownAndRight", {"Down", "Right"}, 1, -1},
    {"WAndUpAreOneDirection", {"W", "Up"}, 0, 1},
    {"UpAgainstS", {"Up", "S"}, 0, 0},
    {"DiagonalWithLetters", {"W", "D"}, 1, 1},
    {"OtherKeysMoveNothing", {"Q", "E", "Tab"}, 0, 0},
};

// The case name becomes part of the test's name, so gtest needs it to be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, KeyAxes, ::testing::ValuesIn(kAxisCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputTest, ReleasingAKeyResetsItsAxisOnceAndLeavesTheOnScreenStickAlone) {
    HostInput& in = world->input();
    input->key_down("W");
    input->before_frame();
    input->key_up("W");
    // This frame writes the one zero that follows the release. Without it the axis would stay at
    // the 1 from the frame before.
    input->before_frame();
    EXPECT_EQ(in.axis(input_names::kVertical), 0);
    // The on-screen joystick writes the axis now: the keys no longer do.
    in.set_axis(input_names::kVertical, 0.6f);
    in.set_axis(input_names::kHorizontal, -0.4f);
    // No key is held and the reset is already done, so this frame must leave both values as set. A
    // zero written on every idle frame would wipe out the on-screen stick.
    input->before_frame();
    EXPECT_FLOAT_EQ(in.axis(input_names::kVertical), 0.6f);
    EXPECT_FLOAT_EQ(in.axis(input_names::kHorizontal), -0.4f);
}

TEST_F(InputTest, KeysHoldTheVirtualButtons) {
    const Input& in = world->input();
    struct {
        const char* key;
        std::string_view button;
    } const kCases[] = {{"Left Shift", input_names::kRun},
                        {"Right Shift", input_names::kRun},
                        {"Left Ctrl", input_names::kFire},
                        {"Right Ctrl", input_names::kFire},
                        {"Space", input_names::kJump}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.key);
        input->key_down(c.key);
        // No before_frame comes between the press and this check: a button changes inside key_down
        // and key_up themselves.
        EXPECT_TRUE(in.button(c.button));
        input->key_up(c.key);
        EXPECT_FALSE(in.button(c.button));
        // Down and up between two frames: the frame still sees both edges.
        EXPECT_TRUE(in.button_down(c.button));
        EXPECT_TRUE(in.button_up(c.button));
        // Moves the world on a frame so that the edges of this case do not carry over. Both Shift
        // keys share kRun, and a leftover edge could let the second one pass without doing
        // anything.
        world->step(1.0 / 60);
    }
}

TEST_F(InputTest, OneOfTwoHeldKeysReleasedKeepsTheButtonHeld) {
    input->key_down("Left Ctrl");
    // The point is over the world, not a widget, so the left mouse button becomes a second holder
    // of Fire beside the key. Fire drops when the last holder lets go.
    input->mouse_down({640, 220});
    input->key_up("Left Ctrl");
    EXPECT_TRUE(world->input().button(input_names::kFire));
    input->mouse_up({640, 220});
    EXPECT_FALSE(world->input().button(input_names::kFire));
}

TEST_F(InputTest, AScriptsButtonIsNotOverwrittenByIdleKeys) {
    // Run is set directly, with no key behind it. W goes down and up and a frame passes, yet the
    // idle Shift keys must not write false over it.
    world->input().set_button(input_names::kRun, true);
    input->key_down("W");
    input->key_up("W");
    input->before_frame();
    EXPECT_TRUE(world->input().button(input_names::kRun));
}

TEST_F(InputTest, KeysGoBySdlsNamesInAnyCase) {
    // Letter case is ignored but spacing is not: "LeftShift" and "Left" with two spaces both fail.
    // F13 is a name SDL has, yet known_key refuses it, so the accepted set is narrower than SDL's.
    const struct {
        const char* name;
        bool known;
    } cases[] = {{"Escape", true},     {"escape", true},     {"Left Shift", true},   {"left shift", true},
                 {"RIGHT CTRL", true}, {"LeftShift", false}, {"Left  Shift", false}, {"Hyper", false},
                 {"", false},          {"F13", false}};
    for (const auto& c : cases) EXPECT_EQ(DesktopInput::known_key(c.name), c.known) << c.name;
    EXPECT_FALSE(input->key_down("Hyper"));
    // Whatever the case, one key: down in capitals, up in small letters.
    EXPECT_TRUE(input->key_down("LEFT SHIFT"));
    EXPECT_TRUE(world->input().button(input_names::kRun));
    EXPECT_TRUE(input->key_up("left shift"));
    EXPECT_FALSE(world->input().button(input_names::kRun));
}

TEST_F(InputTest, F1TogglesTheInspector) {
    input->key_down("F1");
    input->key_up("F1");
    // The press does the toggling. The release before this check has not closed the inspector
    // again, and the second press below closes it without waiting for its release.
    EXPECT_TRUE(input->inspector_open());
    input->key_down("F1");
    EXPECT_FALSE(input->inspector_open());
}

// Key shortcuts: the first shown, usable one in object order takes the key.
class Shortcuts : public InputTest {
protected:
    // Builds a button that has a key and notes "<name>.click" when clicked. The returned reference
    // lets a test change the button afterwards, for example hide it or turn interactable off.
    Button& shortcut_button(const std::string& n, const char* key) {
        // Side by side along the top, so none covers another.
        GameObject& o = widget(n, 60.0f * static_cast<float>(placed++), 70, 50, 50);
        o.add_component<KeyShortcut>().key = key;
        auto& b = o.add_component<Button>();
        b.onClick = {note(n + ".click")};
        return b;
    }
    // Starts at 0 for each test, because gtest builds a new fixture object every time.
    int placed = 0;
};

TEST_F(Shortcuts, OnlyTheShownOneClicksOnceOnKeyDown) {
    // Hidden and Off come first in object order, so a search that took the first match without
    // checking its state would stop at one of them. Second shows that the search ends after Enter.
    shortcut_button("Hidden", "F").game_object().set_active(false);
    shortcut_button("Off", "F").interactable = false;
    shortcut_button("Enter", "F");
    shortcut_button("Second", "F");
    shortcut_button("Pause", "Escape");
    input->key_down("F");
    // Checked before the release, which proves that the click comes with the press. The later
    // check shows that releasing F adds nothing.
    EXPECT_EQ(journal, (std::vector<std::string>{"Enter.click"}));
    input->key_up("F");
    input->key_down("Escape");
    EXPECT_EQ(journal, (std::vector<std::string>{"Enter.click", "Pause.click"}));
}

TEST_F(Shortcuts, OneUnderAPanelGivesWayToTheOneOnThePanel) {
    play->add_component<KeyShortcut>().key = "Escape";
    cover->set_active(true);
    // Resume is a child of the cover, so it appears and disappears with it. While the cover is up,
    // Escape goes to Resume although Play has the same key; once it is hidden, Play is reachable
    // again.
    GameObject& resume = widget("Resume", 600, 380, 80, 40, &cover->transform());
    resume.add_component<KeyShortcut>().key = "Escape";
    resume.add_component<Button>().onClick = {note("Resume.click")};
    input->key_down("Escape");
    input->key_up("Escape");
    cover->set_active(false);
    input->key_down("Escape");
    // Play leaves only its click here, with no enter, down or up: a shortcut clicks a button
    // without going through the pointer events.
    EXPECT_EQ(journal, (std::vector<std::string>{"Resume.click", "Play.click"}));
}

TEST_F(Shortcuts, AnEventTriggerIsHeldDownWhileItsKeyIs) {
    // The Pad has an event trigger instead of a click, so its key acts as a finger: down on the
    // press, up on the release, and no enter since the pointer is elsewhere.
    pad->add_component<KeyShortcut>().key = "G";
    input->key_down("G");
    EXPECT_EQ(journal, (std::vector<std::string>{"Pad.down"}));
    input->key_up("G");
    EXPECT_EQ(journal, (std::vector<std::string>{"Pad.down", "Pad.up"}));
}

TEST_F(Shortcuts, GameKeysAreNeverShortcuts) {
    // Space already belongs to Jump, so a KeyShortcut that asks for it gets no click.
    shortcut_button("Jumper", "Space");
    input->key_down("Space");
    EXPECT_TRUE(journal.empty());
}

TEST_F(Shortcuts, TheGamepadsYAndStartAreFAndEscape) {
    shortcut_button("Enter", "F");
    shortcut_button("Pause", "Escape");
    input->gamepad_button(GamepadButton::Y, true);
    input->gamepad_button(GamepadButton::Y, false);
    // Start is not released before the check, so the Escape shortcut too must click on the press.
    input->gamepad_button(GamepadButton::Start, true);
    EXPECT_EQ(journal, (std::vector<std::string>{"Enter.click", "Pause.click"}));
}

// A full-screen ad (or the consent form) over the game: nothing a player does reaches what is under
// it, and what was held before it came up is let go until it leaves.
class UnderAnAd : public Shortcuts {
protected:
    // Runs the parent's registration first, so AdNetwork is added to its types rather than
    // replacing them.
    void register_extra(Registry& r) override {
        Shortcuts::register_extra(r);
        register_type<AdNetwork>(r, "AdNetwork");
    }
    void SetUp() override {
        Shortcuts::SetUp();
        // The parent's SetUp must come first, because the world is dereferenced here.
        network = &attach_ad_network(*world);
    }
    // Stands in for the ad network's own report: a filled description puts an ad on screen, an
    // empty one with an empty callback takes it away.
    void ad(bool up) {
        if (up)
            network->full_screen_on_screen({AdFormat::Interstitial, "unit", 0, -1}, [] {});
        else
            network->full_screen_on_screen({}, {});
    }
    AdNetwork* network = nullptr;
};

TEST_F(UnderAnAd, NoKeyButtonStickOrPointerReachesTheGame) {
    const Input& in = world->input();
    shortcut_button("Pause", "Escape");
    shortcut_button("Enter", "F");
    click_at({800, 595});  // the Name field has the keys
    input->key_down("Return");
    input->key_up("Return");
    // Drops the notes left by the click and by Return, so that whatever the journal holds below
    // must have come through the ad.
    journal.clear();
    ad(true);
    struct Case {
        const char* name;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"a shortcut key", [&] { input->key_down("Escape"); }},
        {"a gamepad shortcut", [&] { input->gamepad_button(GamepadButton::Y, true); }},
        {"a click on a button",
         [&] {
             click_at({200, 570});
         }},
        {"the pointer over an event trigger",
         [&] {
             input->mouse_move({1050, 570});
         }},
        {"a jump key", [&] { input->key_down("Space"); }},
        {"a fire button", [&] { input->gamepad_button(GamepadButton::A, true); }},
        {"a walking key", [&] { input->key_down("W"); }},
        {"a stick", [&] { input->gamepad_axis(GamepadAxis::LeftX, 1); }},
    };
    // Nothing is let go between cases. By the last one the jump key, the fire button, W and the
    // stick are all held together, and still no button or axis may show it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        input->before_frame();
        // The streamed front() is evaluated only when the check fails, that is when the journal
        // has an entry, so it does not touch an empty vector.
        EXPECT_TRUE(journal.empty()) << journal.front();
        EXPECT_FALSE(in.button(input_names::kJump));
        EXPECT_FALSE(in.button(input_names::kFire));
        EXPECT_FLOAT_EQ(in.axis(input_names::kVertical), 0);
        EXPECT_FLOAT_EQ(in.axis(input_names::kHorizontal), 0);
    }
    EXPECT_EQ(name->text(), "") << "no typing under the ad";
}

TEST_F(UnderAnAd, WhatIsHeldLetsGoWhileItIsUpAndHoldsAgainAfter) {
    const Input& in = world->input();
    input->key_down("W");
    input->key_down("Left Ctrl");
    input->before_frame();
    ASSERT_FLOAT_EQ(in.axis(input_names::kVertical), 1);
    ad(true);
    // The keys are still physically down. This frame writes 0 to the axis in spite of them.
    input->before_frame();
    EXPECT_FLOAT_EQ(in.axis(input_names::kVertical), 0);
    EXPECT_FALSE(in.button(input_names::kFire));
    ad(false);
    input->before_frame();
    // No new key_down was sent, so the held keys must have been remembered through the ad, not
    // forgotten when it came up.
    EXPECT_FLOAT_EQ(in.axis(input_names::kVertical), 1);
    EXPECT_TRUE(in.button(input_names::kFire));
}

// Typing into the Name field once a click has focused it.
class Typing : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        name->onValueChanged = {note("changed")};
        // The click gives the field focus, which every test below relies on. It needs the widgets
        // that the parent's SetUp makes.
        click_at({800, 595});
    }
    // Releases each key before pressing the next, so no two are held together. A test that needs
    // Shift held has to press and release it around this call.
    void keys(std::initializer_list<const char*> names) {
        for (const char* k : names) {
            input->key_down(k);
            input->key_up(k);
        }
    }
};

TEST_F(Typing, LettersDigitsAndSpaceTypeAndReturnConfirmsOnce) {
    keys({"H", "I", "Space", "4", "2"});
    EXPECT_EQ(name->text(), "hi 42");
    // One note per character typed, the space included: h, i, space, 4, 2.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "changed"), 5);
    keys({"Return"});
    EXPECT_EQ(journal.back(), "end hi 42");
    // No longer focused: keys play again.
    keys({"A", "Return"});
    EXPECT_EQ(name->text(), "hi 42");
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "end hi 42"), 1);
}

TEST_F(Typing, ShiftTypesCapitalsAndBackspaceTakesWholeCharacters) {
    input->key_down("Left Shift");
    keys({"B"});
    input->key_up("Left Shift");
    keys({"O"});
    // Text that no key name covers comes in whole through text_input. This letter takes more than
    // one byte in UTF-8, so a Backspace that removed a single byte would leave a broken character.
    input->text_input("é");
    EXPECT_EQ(name->text(), "Boé");
    keys({"Backspace"});
    EXPECT_EQ(name->text(), "Bo");
    // Two characters are left for three presses, so the last one meets an empty field and must do
    // nothing.
    keys({"Backspace", "Backspace", "Backspace"});
    EXPECT_EQ(name->text(), "");
    EXPECT_FALSE(world->input().button(input_names::kRun));
}

TEST_F(Typing, GameKeysAndShortcutsWaitWhileTyping) {
    GameObject& o = widget("Enter", 0, 70, 50, 50);
    o.add_component<KeyShortcut>().key = "F";
    o.add_component<Button>().onClick = {note("Enter.click")};
    keys({"F"});
    input->key_down("W");
    input->before_frame();
    EXPECT_EQ(world->input().axis(input_names::kVertical), 0);
    // The same presses that moved no axis and clicked no button were typed instead, in small
    // letters because Shift is up.
    EXPECT_EQ(name->text(), "fw");
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Enter.click"), 0);
}

TEST_F(Typing, TheCharacterLimitHolds) {
    // Three characters fit, so D is dropped and the text stays "abc" rather than shifting to
    // "bcd".
    name->characterLimit = 3;
    keys({"A", "B", "C", "D"});
    EXPECT_EQ(name->text(), "abc");
}

TEST_F(Typing, ClickingElsewhereEndsTheEdit) {
    keys({"O", "K"});
    // A press over the world takes the focus away, which ends the edit with the text so far. X
    // then has no field to go to.
    click_at({640, 220});
    EXPECT_EQ(journal.back(), "end ok");
    keys({"X"});
    EXPECT_EQ(name->text(), "ok");
}

TEST_F(Typing, AFieldHiddenWhileFocusedTakesNoMoreKeys) {
    name->game_object().set_active(false);
    keys({"X"});
    // Showing the field again does not give the focus back, so Y is lost just as X was. It takes
    // another click to type.
    name->game_object().set_active(true);
    keys({"Y"});
    EXPECT_EQ(name->text(), "");
}

// One raw gamepad reading and the axis value it should become, after the dead zone and any change
// of sign.
struct StickCase {
    const char* name;
    GamepadAxis axis;
    float value;
    std::string_view input_axis;
    float expected;
};

std::ostream& operator<<(std::ostream& os, const StickCase& c) { return os << c.name; }

class Sticks : public InputTest, public ::testing::WithParamInterface<StickCase> {};

TEST_P(Sticks, SticksPastTheDeadZoneMoveTheAxes) {
    const StickCase& c = GetParam();
    input->gamepad_axis(c.axis, c.value);
    input->before_frame();
    EXPECT_FLOAT_EQ(world->input().axis(c.input_axis), c.expected);
}

const StickCase kStickCases[] = {
    {"InsideTheDeadZone", GamepadAxis::LeftX, 0.15f, input_names::kHorizontal, 0},
    {"AtTheDeadZone", GamepadAxis::LeftX, -0.2f, input_names::kHorizontal, 0},
    {"PastItRescaled", GamepadAxis::LeftX, 0.6f, input_names::kHorizontal, 0.5f},
    {"FullLeft", GamepadAxis::LeftX, -1, input_names::kHorizontal, -1},
    {"StickUpIsForward", GamepadAxis::LeftY, -1, input_names::kVertical, 1},
    {"StickDownIsBack", GamepadAxis::LeftY, 0.6f, input_names::kVertical, -0.5f},
    {"RightStickTurns", GamepadAxis::RightX, 1, input_names::kCameraHorizontal, 1},
    {"RightStickUpLooksUp", GamepadAxis::RightY, -0.6f, input_names::kCameraVertical, 0.5f},
    {"RightStickInsideTheDeadZone", GamepadAxis::RightY, 0.1f, input_names::kCameraVertical, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, Sticks, ::testing::ValuesIn(kStickCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputTest, KeysWinOverTheStickAndTheStickReturnsToRest) {
    const Input& in = world->input();
    input->gamepad_axis(GamepadAxis::LeftY, 0.6f);
    input->key_down("W");
    input->before_frame();
    EXPECT_EQ(in.axis(input_names::kVertical), 1);
    input->key_up("W");
    input->before_frame();
    // The stick has been at 0.6 all along. Letting go of W must bring back its -0.5, not reset the
    // axis to 0 as it does with no stick in use.
    EXPECT_FLOAT_EQ(in.axis(input_names::kVertical), -0.5f);
    input->gamepad_axis(GamepadAxis::LeftY, 0.05f);
    input->before_frame();
    // 0.05 lies inside the dead zone, so the axis has to be written back to 0 instead of keeping
    // the last -0.5.
    EXPECT_EQ(in.axis(input_names::kVertical), 0);
}

TEST_F(InputTest, GamepadButtonsHoldTheVirtualButtons) {
    const Input& in = world->input();
    // The trigger is analogue but Fire is on or off: 0.4 is too little and 0.8 is enough.
    input->gamepad_axis(GamepadAxis::RightTrigger, 0.4f);
    EXPECT_FALSE(in.button(input_names::kFire));
    input->gamepad_axis(GamepadAxis::RightTrigger, 0.8f);
    EXPECT_TRUE(in.button(input_names::kFire));
    // Lets the trigger go before A is pressed, so that Fire below depends on A alone.
    input->gamepad_axis(GamepadAxis::RightTrigger, 0);
    input->gamepad_button(GamepadButton::A, true);
    EXPECT_TRUE(in.button(input_names::kFire));
    input->gamepad_button(GamepadButton::A, false);
    EXPECT_FALSE(in.button(input_names::kFire));
    input->gamepad_button(GamepadButton::LeftShoulder, true);
    EXPECT_TRUE(in.button(input_names::kRun));
    input->gamepad_button(GamepadButton::B, true);
    EXPECT_TRUE(in.button(input_names::kJump));
}

TEST_F(InputTest, AFrameWithHeldKeysSticksAndThePointerAllocatesNothing) {
    input->mouse_move({200, 570});
    input->key_down("W");
    input->key_down("D");
    input->gamepad_axis(GamepadAxis::RightX, 0.7f);
    // A first frame outside the count, so that buffers which grow once do not fail the test. The
    // ten frames after it must run on what is already there.
    input->before_frame();
    AllocationCount count;
    for (int i = 0; i < 10; ++i) input->before_frame();
    EXPECT_EQ(count.value(), 0);
}

}  // namespace
}  // namespace cm::test
