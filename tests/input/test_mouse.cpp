// The mouse as a touch on a real canvas: clicks, pointer enter/exit/down/up, slider drags, fire
// over the world and the camera drag.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "character_controls.h"
#include "input_fixture.h"
#include "view/ui_layout.h"

namespace cm::test {
namespace {

// Drives the pointer in screen pixels over the fixture's widgets and checks what follows: journal
// notes, slider values, stick and camera axes, Fire, and the marks on laid-out nodes. Most effects
// happen inside the mouse calls. The tests run before_frame where the camera drag must reach its
// axes, or where the scene changed under a pointer that did not move. What was under the press
// decides what the rest of the gesture does: a widget keeps its release, and open world gives Fire
// or a camera drag. Later tests cover canvas order, screen size, and the questions a caller can
// ask before pressing.
constexpr Vector2 kPlay{200, 570};
// Also inside Play, which covers 100..300 by 520..620. Moving between this point and kPlay must
// therefore give neither exit nor enter.
constexpr Vector2 kLabel{150, 580};
constexpr Vector2 kPad{1050, 570};
constexpr Vector2 kEmpty{640, 220};

enum class Do { Move, Down, Up, RightDown, RightUp, HidePlay, PlayOff, CoverAll, SliderOff };
// One step of a scripted gesture. The position matters to the pointer steps; those that change the
// scene leave it at its default.
struct Step {
    Do what;
    Vector2 at{};
};

struct PointerCase {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> journal;
};

// Makes gtest print the case's name when one fails.
std::ostream& operator<<(std::ostream& os, const PointerCase& c) { return os << c.name; }

class Pointer : public InputTest, public ::testing::WithParamInterface<PointerCase> {
protected:
    // Plays the steps in order with no before_frame between them, so the expected notes must come
    // from the mouse calls themselves.
    void run(const std::vector<Step>& script) {
        for (const Step& s : script) {
            switch (s.what) {
            case Do::Move: input->mouse_move(s.at); break;
            case Do::Down: input->mouse_down(s.at); break;
            case Do::Up: input->mouse_up(s.at); break;
            case Do::RightDown: input->mouse_down(s.at, MouseButton::Right); break;
            case Do::RightUp: input->mouse_up(s.at, MouseButton::Right); break;
            case Do::HidePlay: play->set_active(false); break;
            case Do::PlayOff: play->get_component<Button>()->interactable = false; break;
            case Do::CoverAll: cover->set_active(true); break;
            case Do::SliderOff: volume->interactable = steps->interactable = false; break;
            }
        }
    }
};

TEST_P(Pointer, EventsAndClicksFollowThePointer) {
    run(GetParam().steps);
    // Compares the full list in order, so an extra, missing or swapped event fails the case.
    EXPECT_EQ(journal, GetParam().journal);
}

// A press where the pointer has not been gives enter before down. A release first moves the
// pointer, so exit and enter come before up. Up goes to the object that was pressed, and a click
// needs press and release on the same usable button: pressing Play and releasing over Pad gives
// Play.exit, Pad.enter, Play.up. Turning interactable off removes only the click, while hiding
// Play also removes the up.
const PointerCase kPointerCases[] = {
    {"ClickWhenReleasedOverTheButton",
     {{Do::Down, kPlay}, {Do::Up, {210, 560}}},
     {"Play.enter", "Play.down", "Play.up", "Play.click"}},
    {"NoClickWhenReleasedElsewhere",
     {{Do::Down, kPlay}, {Do::Up, kEmpty}},
     {"Play.enter", "Play.down", "Play.exit", "Play.up"}},
    {"ClickAfterLeavingAndComingBack",
     {{Do::Down, kPlay}, {Do::Move, kEmpty}, {Do::Up, kPlay}},
     {"Play.enter", "Play.down", "Play.exit", "Play.enter", "Play.up", "Play.click"}},
    {"UpGoesToWhatWasPressedAndNothingClicks",
     {{Do::Down, kPlay}, {Do::Up, kPad}},
     {"Play.enter", "Play.down", "Play.exit", "Pad.enter", "Play.up"}},
    {"NoClickWhenPressedElsewhere", {{Do::Down, kEmpty}, {Do::Up, kPlay}}, {"Play.enter"}},
    {"NoClickWhenNotInteractable",
     {{Do::PlayOff}, {Do::Down, kPlay}, {Do::Up, kPlay}},
     {"Play.enter", "Play.down", "Play.up"}},
    {"NoClickWhenHiddenBeforeRelease",
     {{Do::Down, kPlay}, {Do::HidePlay}, {Do::Up, kPlay}},
     {"Play.enter", "Play.down"}},
    {"NothingThroughACoveringPanel", {{Do::CoverAll}, {Do::Down, kPlay}, {Do::Up, kPlay}}, {}},
    {"ALabelInsideTheButtonPressesIt",
     {{Do::Down, kLabel}, {Do::Up, kLabel}},
     {"Play.enter", "Play.down", "Play.up", "Play.click"}},
    {"TheRightButtonPressesNothing", {{Do::RightDown, kPlay}, {Do::RightUp, kPlay}}, {"Play.enter"}},
    {"EnterAndExitAsThePointerCrosses",
     {{Do::Move, kPlay}, {Do::Move, kLabel}, {Do::Move, kPad}, {Do::Move, kEmpty}},
     {"Play.enter", "Play.exit", "Pad.enter", "Pad.exit"}},
    {"AnEventTriggerTakesDownAndUp", {{Do::Down, kPad}, {Do::Up, kPad}}, {"Pad.enter", "Pad.down", "Pad.up"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, Pointer, ::testing::ValuesIn(kPointerCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct SliderCase {
    const char* name;
    bool whole;               // the Steps slider (0..4 whole), else Volume (0..10)
    std::vector<Step> steps;  // x only: y is put on the slider
    float value;
};

std::ostream& operator<<(std::ostream& os, const SliderCase& c) { return os << c.name; }

class SliderDragCases : public InputTest, public ::testing::WithParamInterface<SliderCase> {};

TEST_P(SliderDragCases, ValueFromThePointerAlongTheSlider) {
    const SliderCase& c = GetParam();
    // Each slider lies at its own height, so the case's x is paired with the y that hits the right
    // one.
    const float y = c.whole ? 500 : 600;
    for (const Step& s : c.steps) {
        const Vector2 p{s.at.x, y};
        if (s.what == Do::Down) input->mouse_down(p);
        if (s.what == Do::Move) input->mouse_move(p);
        if (s.what == Do::Up) input->mouse_up(p);
        if (s.what == Do::SliderOff) volume->interactable = steps->interactable = false;
    }
    EXPECT_FLOAT_EQ((c.whole ? steps : volume)->value(), c.value);
}

// Volume's track runs from x = 400 to 600, so 450 gives 50 / 200 * 10 = 2.5, and points beyond the
// ends are held at 0 or 10. On the same span Steps gets 1.4 at 470, rounded to 1, and 1.8 at 490,
// rounded to 2. In StaysWhereReleased the release at 500 still sets 5, and the move after it
// changes nothing.
const SliderCase kSliderCases[] = {
    {"WhereItIsPressed", false, {{Do::Down, {450}}}, 2.5f},
    {"FollowsTheDrag", false, {{Do::Down, {450}}, {Do::Move, {550}}}, 7.5f},
    {"HeldAtMaxPastTheRightEnd", false, {{Do::Down, {450}}, {Do::Move, {900}}}, 10},
    {"HeldAtMinPastTheLeftEnd", false, {{Do::Down, {450}}, {Do::Move, {100}}}, 0},
    {"StaysWhereReleased", false, {{Do::Down, {450}}, {Do::Up, {500}}, {Do::Move, {590}}}, 5},
    {"WholeNumbersRoundDown", true, {{Do::Down, {470}}}, 1},
    {"WholeNumbersRoundUp", true, {{Do::Down, {490}}}, 2},
    {"WholeNumbersAtTheEnd", true, {{Do::Down, {599}}}, 4},
    {"NotInteractableStays", false, {{Do::SliderOff}, {Do::Down, {450}}, {Do::Move, {550}}}, 0},
    {"MovingWithoutPressingStays", false, {{Do::Move, {450}}}, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, SliderDragCases, ::testing::ValuesIn(kSliderCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputTest, SliderChangesReachItsBindings) {
    // The binding hands the slider's value to the journal, so the notes show what was passed as
    // well as how often.
    volume->onValueChanged = {to_notes("Changed")};
    input->mouse_down({500, 600});
    // Only y changes, so the value stays 5 and no note is added: three mouse calls, two notes.
    input->mouse_move({500, 595});
    input->mouse_move({600, 595});
    EXPECT_EQ(journal, (std::vector<std::string>{"changed 5", "changed 10"}));
}

TEST_F(InputTest, TheOnScreenStickFollowsTheDragAndRestsOnRelease) {
    const Input& in = world->input();
    const Vector2 centre{1180, 240};
    auto axes = [&] { return std::pair{in.axis(input_names::kHorizontal), in.axis(input_names::kVertical)}; };
    input->mouse_down({centre.x + 40, centre.y});
    // 40 pixels give half tilt, so the stick's reach is 80. The axes change within the press, with
    // no before_frame.
    EXPECT_EQ(axes(), (std::pair{0.5f, 0.0f}));
    // The press landed on a widget, so it must not count as a press on the world, which would
    // fire.
    EXPECT_FALSE(in.button(input_names::kFire));
    // Past its rim the stick stays at full tilt, wherever the finger goes.
    input->mouse_move({centre.x, centre.y + 300});
    EXPECT_EQ(axes(), (std::pair{0.0f, -1.0f}));
    // The offset is 300 across and 400 up, 500 in length. Cut to the rim it keeps its direction:
    // 300 / 500 = 0.6 and 400 / 500 = 0.8.
    input->mouse_move({centre.x + 300, centre.y - 400});
    EXPECT_FLOAT_EQ(axes().first, 0.6f);
    EXPECT_FLOAT_EQ(axes().second, 0.8f);
    // Idle keys leave it be.
    input->before_frame();
    EXPECT_FLOAT_EQ(axes().second, 0.8f);
    // The release is far from the stick, yet it must come back to rest, because the stick holds
    // the press wherever the pointer ends up.
    input->mouse_up({0, 0});
    EXPECT_EQ(axes(), (std::pair{0.0f, 0.0f}));
}

TEST_F(InputTest, AStickHiddenUnderTheFingerLetsGo) {
    input->mouse_down({1180, 180});
    // 60 pixels up out of a reach of 80 gives 0.75.
    EXPECT_FLOAT_EQ(world->input().axis(input_names::kVertical), 0.75f);
    stick->game_object().set_active(false);
    // Were the stick still followed, this point would give 80 / 80 = 1. The move finds it hidden
    // and puts the axis back to 0 instead.
    input->mouse_move({1180, 160});
    EXPECT_EQ(world->input().axis(input_names::kVertical), 0);
}

TEST_F(InputTest, LeftButtonOverTheWorldHoldsFireUntilReleased) {
    const Input& in = world->input();
    input->mouse_down(kEmpty);
    EXPECT_TRUE(in.button(input_names::kFire));
    input->mouse_move({700, 300});
    // Fire belongs to the press, not to the spot, so moving does not let go of it.
    EXPECT_TRUE(in.button(input_names::kFire));
    input->mouse_up({700, 300});
    EXPECT_FALSE(in.button(input_names::kFire));
    input->mouse_down(kPlay);
    // The same mouse button over Play presses the widget and must not fire as well.
    EXPECT_FALSE(in.button(input_names::kFire));
}

TEST_F(InputTest, FireTappedBetweenFramesIsStillSeenGoingDown) {
    // Press and release come with no frame between them. The button is already up, so only its
    // edges can tell the game about the tap.
    click_at(kEmpty);
    EXPECT_TRUE(world->input().button_down(input_names::kFire));
    EXPECT_TRUE(world->input().button_up(input_names::kFire));
}

TEST_F(InputTest, RightDragOverTheWorldTurnsTheCameraForOneFrame) {
    const Input& in = world->input();
    input->mouse_down(kEmpty, MouseButton::Right);
    // Up the screen looks up.
    input->mouse_move({kEmpty.x + 4, kEmpty.y + 2});
    input->mouse_move({kEmpty.x + 10, kEmpty.y - 5});
    input->before_frame();
    EXPECT_FLOAT_EQ(in.axis(input_names::kCameraHorizontal), 1.0f);
    EXPECT_FLOAT_EQ(in.axis(input_names::kCameraVertical), 0.5f);
    // The drag was used up by the frame before. With no new movement the axes return to 0, or the
    // camera would go on turning while the mouse is still.
    input->before_frame();
    EXPECT_EQ(in.axis(input_names::kCameraHorizontal), 0);
    EXPECT_EQ(in.axis(input_names::kCameraVertical), 0);
    input->mouse_up({kEmpty.x + 10, kEmpty.y - 5}, MouseButton::Right);
    // A long move after the release, which shows that the drag ended with the button.
    input->mouse_move({0, 0});
    input->before_frame();
    EXPECT_EQ(in.axis(input_names::kCameraHorizontal), 0);
}

TEST_F(InputTest, RightDragStartedOnTheCanvasTurnsNothing) {
    // Where the press begins decides: over a widget the right button starts no camera drag,
    // however far the pointer goes afterwards.
    input->mouse_down(kPlay, MouseButton::Right);
    input->mouse_move({kPlay.x + 50, kPlay.y});
    input->before_frame();
    EXPECT_EQ(world->input().axis(input_names::kCameraHorizontal), 0);
}

TEST_F(InputTest, APanelComingAndGoingUnderAStillPointerExitsAndEnters) {
    input->mouse_move(kPlay);
    cover->set_active(true);
    // The mouse has not moved, so it is before_frame that looks again at what lies under the
    // pointer and sends the exit.
    input->before_frame();
    cover->set_active(false);
    input->before_frame();
    // Nothing changed since the last frame, so a second Play.enter here would show up as an extra
    // note.
    input->before_frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"Play.enter", "Play.exit", "Play.enter"}));
}

TEST_F(InputTest, ALiftedPointerLeavesWhatItWasOverUntilItComesBack) {
    input->mouse_move(kPlay);
    // Takes the pointer off the screen, as when a finger leaves it. Play gets one exit, and its
    // old position no longer counts for hovering.
    input->lift();
    // A panel coming and going under where it was finds nothing there.
    cover->set_active(true);
    input->before_frame();
    cover->set_active(false);
    input->before_frame();
    // A new move brings the pointer back, so Pad gets its enter without a second exit from Play.
    input->mouse_move(kPad);
    EXPECT_EQ(journal, (std::vector<std::string>{"Play.enter", "Play.exit", "Pad.enter"}));
}

TEST_F(InputTest, CanvasesStackBySortingOrderThenSceneOrder) {
    // A full-screen panel on a canvas of its own.
    auto screen = [&](const std::string& n, int order) {
        GameObject& c = spawn(n);
        c.add_component<Canvas>().sortingOrder = order;
        GameObject& panel = spawn(n + "Panel", &c.transform());
        panel.add_component<Image>();
        return &c;
    };
    // A lower sorting order puts this canvas behind the main one, so the first click still reaches
    // Play.
    screen("Below", -1);
    click_at(kPlay);
    // Equal order to the main canvas, but made later, so it lies on top. The click there gives
    // Play nothing but its exit.
    GameObject* level = screen("Level", 0);
    click_at(kPlay);
    // Hidden so that the last click depends on Above alone. With a higher sorting order it covers
    // Play too and adds no note.
    level->set_active(false);
    screen("Above", 1);
    click_at(kPlay);
    EXPECT_EQ(journal, (std::vector<std::string>{"Play.enter", "Play.down", "Play.up", "Play.click", "Play.exit"}));
}

TEST_F(InputTest, ThePointerCrossesIntoTheEnginesScreenFromTheBottomLeft) {
    // Mouse pixels run down from the top; Input's pointer, as cameras take it, up from the bottom.
    const struct {
        // The engine's y is the height minus the mouse's y: 720 - 20 = 700, and 360 - 360 = 0. The
        // last case changes the height, so a flip with a fixed 720 would fail, and 12.5 shows that
        // part pixels are kept.
        int height;
        Vector2 mouse, engine;
    } cases[] = {{720, {12.5f, 20}, {12.5f, 700}}, {720, {0, 0}, {0, 720}}, {360, {640, 360}, {640, 0}}};
    for (const auto& c : cases) {
        world->app().set_screen_size(1280, c.height);
        input->mouse_move(c.mouse);
        EXPECT_EQ(world->input().pointer_position().x, c.engine.x) << c.height;
        EXPECT_EQ(world->input().pointer_position().y, c.engine.y) << c.mouse.y;
    }
}

TEST_F(InputTest, TheCanvasFollowsTheScreenSize) {
    // Half the screen: the canvas scales by 0.5, so Play lies at 50..150 × 260..310.
    world->app().set_screen_size(640, 360);
    click_at({100, 285});
    // At this size y = 570 is below the 360 pixel screen, so the old place of Play no longer
    // clicks and the count stays at 1.
    click_at(kPlay);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Play.click"), 1);
}

TEST_F(InputTest, MarksTheHoveredPressedAndFocusedNodes) {
    // Which nodes carry each mark, as "hovered pressed focused" flags per object.
    auto marks = [&] {
        view::UiView ui;
        view::layout_canvas(*world, 1280, 720, ui);
        input->mark(ui);
        std::vector<std::string> out;
        for (const view::UiNode& n : ui.nodes)
            if (n.hovered || n.pressed || n.focused)
                out.push_back(n.object->name() + (n.hovered ? " hovered" : "") + (n.pressed ? " pressed" : "") +
                              (n.focused ? " focused" : ""));
        return out;
    };
    click_at({800, 595});
    // Hovering over another widget does not take the focus from Name; the press on Play below
    // does.
    input->mouse_move(kPlay);
    EXPECT_EQ(marks(), (std::vector<std::string>{"Play hovered", "Name focused"}));
    input->mouse_down(kPlay);
    EXPECT_EQ(marks(), (std::vector<std::string>{"Play hovered pressed"}));
    input->mouse_up(kEmpty);
    input->mouse_down({500, 600});
    EXPECT_EQ(marks(), (std::vector<std::string>{"Volume hovered pressed"}));
}

// What stops a finger from pressing an object at its centre, as the runner asks before acting.
enum class Spoil { None, Hide, Disable, Lock, Cover, OffScreen, ChildControl };
struct BlockedCase {
    const char* name;
    Spoil spoil;
    bool pad;  // the Pad's event trigger, else the Play button
    const char* reason;
};

std::ostream& operator<<(std::ostream& os, const BlockedCase& c) { return os << c.name; }

class Blocked : public InputTest, public ::testing::WithParamInterface<BlockedCase> {};

// Spoils the object, asks for its centre and expects blocked to name the reason; the empty text
// means that nothing is in the way.
TEST_P(Blocked, SaysWhyAPressCannotReachIt) {
    const BlockedCase& c = GetParam();
    GameObject& o = c.pad ? *pad : *play;
    switch (c.spoil) {
    case Spoil::None: break;
    case Spoil::Hide: o.set_active(false); break;
    case Spoil::Disable:
        if (c.pad)
            o.get_component<EventTrigger>()->set_enabled(false);
        else
            o.get_component<Button>()->set_enabled(false);
        break;
    // Acts on Play whatever pad says, because interactable belongs to its Button. The table uses
    // it with Play only.
    case Spoil::Lock: play->get_component<Button>()->interactable = false; break;
    case Spoil::Cover: cover->set_active(true); break;
    // The x of 1300 lies beyond the 1280 pixel width, so the object is still shown but its centre
    // cannot be touched.
    case Spoil::OffScreen: o.get_component<RectTransform>()->anchoredPosition = {1300, -100}; break;
    // Play is 200 by 100, and this child at 50, 20 sized 100 by 60 has the same centre, 100, 50. A
    // press there would go to the child.
    case Spoil::ChildControl: widget("Inner", 50, 20, 100, 60, &o.transform()).add_component<Button>(); break;
    }
    Vector2 at{-1, -1};
    // The result is not checked, since a case may hide the object first. What counts is the reason
    // blocked gives next.
    input->centre_of(o, at);
    // The second argument is true for Play's Button, as for the sliders further down, and false
    // for the Pad's event trigger.
    EXPECT_EQ(input->blocked(o, !c.pad, at), c.reason);
}

// A covered object is reported with the path of what lies on top, from the canvas down. A child
// counts as a cover too when it would take the press itself.
const BlockedCase kBlockedCases[] = {
    {"Reachable", Spoil::None, false, ""},
    {"ReachableTrigger", Spoil::None, true, ""},
    {"Hidden", Spoil::Hide, false, "hidden"},
    {"HiddenTrigger", Spoil::Hide, true, "hidden"},
    {"Disabled", Spoil::Disable, false, "disabled"},
    {"NothingAnswersOnTheTrigger", Spoil::Disable, true, "disabled"},
    {"NotInteractable", Spoil::Lock, false, "not interactable"},
    {"UnderAPanel", Spoil::Cover, false, "covered by Canvas/Cover"},
    {"TriggerUnderAPanel", Spoil::Cover, true, "covered by Canvas/Cover"},
    {"OffTheScreen", Spoil::OffScreen, false, "off screen"},
    {"AControlInsideTakesThePress", Spoil::ChildControl, false, "covered by Canvas/Play/Inner"},
};

INSTANTIATE_TEST_SUITE_P(Cases, Blocked, ::testing::ValuesIn(kBlockedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A drag from the handle to slider_point's place lands on the value, as near as a float pixel
// on the track comes (a millionth of the slider's span), and the press alone moves nothing.
TEST_F(InputTest, ADragToASlidersPointLandsOnTheValue) {
    // Each row starts where the one before it ended, and between them they cover both ends, tiny
    // steps such as 10 to 9.999, and the slider of whole numbers.
    const struct {
        Slider* slider;
        float from, to;
    } cases[] = {{volume, 0, 3.3f},    {volume, 3.3f, 7.77f}, {volume, 7.77f, 0.001f},
                 {volume, 0.001f, 10}, {volume, 10, 9.999f},  {volume, 9.999f, 0},
                 {steps, 0, 3},        {steps, 3, 4},         {steps, 4, 1}};
    for (const auto& c : cases) {
        // Puts the handle at the start value without calling the slider's bindings, so the drag
        // begins from a known place.
        c.slider->set_value_without_notify(c.from);
        Vector2 from, to;
        // The third argument is true for the point to press and false for the point to drag to.
        ASSERT_TRUE(input->slider_point(*c.slider, c.from, true, from));
        ASSERT_TRUE(input->slider_point(*c.slider, c.to, false, to));
        // Makes sure that the press point can be reached before the drag is tried, so a covered
        // handle fails with its reason.
        EXPECT_EQ(input->blocked(c.slider->game_object(), true, from), "") << c.from;
        input->mouse_down(from);
        // The tolerance grows with the range: 0.00001 for Volume's span of 10 and 0.000004 for the
        // span of 4 on Steps.
        const float near = (c.slider->maxValue - c.slider->minValue) * 1e-6f;
        EXPECT_NEAR(c.slider->value(), c.from, near) << "the press moved it";
        input->mouse_move(to);
        input->mouse_up(to);
        EXPECT_NEAR(c.slider->value(), c.to, near) << c.from << " to " << c.to;
    }
}

TEST_F(InputTest, AHandlerThatDestroysItsButtonLeavesNothingDangling) {
    auto& kill = play->add_component<EventTrigger>();
    Binding hide;
    hide.target = play;
    hide.has_arg = true;
    hide.arg = Value::of(false);
    kill.onPointerDown = {hide};
    input->mouse_down(kPlay);
    // Play goes away while it is both pressed and hovered. From here on the input must not use
    // what it remembered about it.
    world->destroy_immediate(*play);
    input->mouse_up(kPlay);
    input->mouse_move(kEmpty);
    // No up, click or exit follows for the destroyed object, although the release and the move
    // would each have sent Play a note had it lived.
    EXPECT_EQ(journal, (std::vector<std::string>{"Play.enter", "Play.down"}));
}

}  // namespace
}  // namespace cm::test
