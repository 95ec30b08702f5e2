// Every screen of the shipped scenes, laid out on a phone's landscape window and a squarer one:
// its controls lie on screen, apart from each other, and nothing covers them.
#include <gtest/gtest.h>

#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/reflect.h"
#include "engine/registry.h"
#include "engine/saved_state.h"
#include "engine/ui.h"
#include "shipped_game.h"
#include "view/ui_layout.h"

namespace cm::test::shipped_screens {
namespace {

// Takes the shipped game to one screen at a time and checks where its controls land in two window
// sizes. A table pairs each screen's name with a function that navigates there and the object
// paths to check; one parameterized test opens a new game per entry, runs that function, then lays
// out the canvas per window without stepping the game in between. The navigation functions build
// on one another, so a click in the menu or garage must keep working for the screens behind it. A
// second test goes through the same menu to check the settings labels against their card.
class Screens : public ShippedGame {
public:
    Screens() {
        // The result is kept instead of asserted, because a fatal gtest assertion cannot be used
        // in a constructor; each test asserts opened() before it touches the world.
        opened_ = open(error_);
        if (!opened_) return;
        // Statics outlive a world: each screen starts from the first run's choices.
        for (const char* name : {"LevelSelection.levelno", "Garage._carindex", "Garage._characterindex"})
            reset_static(name);
    }
    bool opened() const { return opened_; }
    const std::string& error() const { return error_; }

    // The two frames step the new scene before a caller clicks or looks anything up in it.
    void load(int scene) {
        world().load_scene(scene);
        frames(2);
    }
    // A missing object and an inactive one fail alike. The fatal assertion returns from this
    // helper alone, so the calling test still goes on to its layout checks.
    void expect_shown(const char* path) {
        const GameObject* o = world().find(path);
        ASSERT_TRUE(o && o->active_in_hierarchy()) << path << " is not shown";
    }
    // Has to be stored before scene 1 loads: with a name menu() reaches MainPanel, while the
    // FirstProfile entry loads the same scene without one and expects ProfilePanel.
    void named_player() { world().store().set_string("player_name", "P"); }
    // Stored by hud() before scene 2 loads. The entries that want the opening sequence start it
    // themselves afterwards by calling mallboro.
    void later_visit() { world().store().set_int("Baloon", 1); }
    // Runs a registered operation by name, with no arguments, on a live component of the named
    // type. It reaches game events such as Complete or fail without playing up to them.
    void call(const char* type, const char* op) {
        const TypeInfo* info = world().registry().find(type);
        ASSERT_NE(info, nullptr) << type;
        const OpInfo* o = info->op(op);
        ASSERT_NE(o, nullptr) << op;
        Component* c = nullptr;
        // Compares the exact dynamic type, so a component of a derived class does not match. The
        // !c test keeps the first match although the loops run on to the end.
        for (GameObject* g : world().objects())
            for (const auto& k : g->components())
                if (!c && std::type_index(typeid(*k)) == info->cpp_type) c = k.get();
        ASSERT_NE(c, nullptr) << type;
        o->call(*c, {});
    }

private:
    // Splits at the first dot, so "Garage._carindex" becomes type "Garage" and static "_carindex".
    // The name must be registered and the static must be an int, since zero is written through an
    // int pointer.
    void reset_static(std::string_view name) {
        const auto dot = name.find('.');
        const StaticInfo* s = world().registry().find(name.substr(0, dot))->static_field(name.substr(dot + 1));
        *static_cast<int*>(s->address) = 0;
    }
    bool opened_ = false;
    std::string error_;
};

struct Screen {
    // Becomes the last part of the gtest name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    // A plain function pointer, which both the named functions and the lambdas in the table
    // convert to as long as the lambdas capture nothing; all state goes through the Screens
    // argument.
    void (*show)(Screens&);
    // Full hierarchy paths. Each must be shown, inside the window, on top at its centre and clear
    // of the others listed, so controls that share a place by design cannot be listed together.
    std::vector<const char*> controls;
    // Shown, not pressed (prompts): on screen and clear of every control.
    std::vector<const char*> labels = {};
};

void menu(Screens& s) {
    s.named_player();
    s.load(1);
}

void garage(Screens& s) {
    menu(s);
    s.click("Canvas/MainPanel/PlayButton");
}

// Picks the car and the character on offer when the garage opens, which is why the constructor
// zeroes those statics: for CarButton1 the GarageLockedCar entry expects BuyCarButton, not a
// select button.
void level_selection(Screens& s) {
    garage(s);
    s.click("Canvas/GaragePanel/CarsPage/SelectCarButton");
    s.click("Canvas/GaragePanel/CharactersPage/SelectCharacterButton");
}

void hud(Screens& s) {
    s.later_visit();
    s.load(2);
}

// The on-foot controls beside level 0's car.
const std::vector<const char*> kHud = {"Canvas/Controls/Joystick",       "Canvas/Controls/FireButton",
                                       "Canvas/Controls/RunButton",      "Canvas/Controls/PauseButton",
                                       "Canvas/Controls/BringCarButton", "Canvas/EnterButtons/EnterCar0"};

// Moves the player directly instead of walking, then steps two frames so the game can react to the
// new position before the layout is taken.
void place_player(Screens& s, Vector3 at) {
    GameObject* p = s.world().find("Player0");
    ASSERT_NE(p, nullptr);
    p->transform().set_position(at);
    s.frames(2);
}

// Built once on the first call and returned by reference. The test parameters are pointers into
// this vector, so it must stay alive and unchanged after that.
const std::vector<Screen>& screens() {
    static const std::vector<Screen> all = {
        {"Consent",
         [](Screens& s) { s.frames(2); },
         {"Canvas/ConsentPanel/AcceptButton", "Canvas/ConsentPanel/PrivacyButton"}},
        {"Menu",
         menu,
         {"Canvas/MainPanel/ProfileButton", "Canvas/MainPanel/PlayButton", "Canvas/MainPanel/MoreButton",
          "Canvas/MainPanel/PrivacyButton", "Canvas/MainPanel/RateButton", "Canvas/MainPanel/RacerButton",
          "Canvas/MainPanel/ParkingButton", "Canvas/MainPanel/ExitButton", "Canvas/MainPanel/SettingsButton"}},
        {"Settings",
         [](Screens& s) {
             menu(s);
             s.click("Canvas/MainPanel/SettingsButton");
         },
         {"Canvas/SettingsPanel/MusicSlider", "Canvas/SettingsPanel/SoundSlider",
          "Canvas/SettingsPanel/SensitivitySlider", "Canvas/SettingsPanel/Tabs/ControlsTab",
          "Canvas/SettingsPanel/Tabs/QualityTab", "Canvas/SettingsPanel/ControlsPage/TouchButton",
          "Canvas/SettingsPanel/ControlsPage/TiltButton", "Canvas/SettingsPanel/ControlsPage/SteeringButton",
          "Canvas/SettingsPanel/BackButton"}},
        {"SettingsQuality",
         [](Screens& s) {
             menu(s);
             s.click("Canvas/MainPanel/SettingsButton");
             s.click("Canvas/SettingsPanel/Tabs/QualityTab");
         },
         {"Canvas/SettingsPanel/Tabs/ControlsTab", "Canvas/SettingsPanel/QualityPage/LowButton",
          "Canvas/SettingsPanel/QualityPage/MediumButton", "Canvas/SettingsPanel/QualityPage/HighButton",
          "Canvas/SettingsPanel/BackButton"}},
        {"FirstProfile",
         [](Screens& s) { s.load(1); },
         {"Canvas/ProfilePanel/Avatars/Avatar0", "Canvas/ProfilePanel/Avatars/Avatar1",
          "Canvas/ProfilePanel/Avatars/Avatar2", "Canvas/ProfilePanel/Avatars/Avatar3", "Canvas/ProfilePanel/NameInput",
          "Canvas/ProfilePanel/ConfirmButton", "Canvas/ProfilePanel/CloseButton"}},
        {"GarageCars",
         garage,
         {"Canvas/GaragePanel/CarsTab", "Canvas/GaragePanel/CharactersTab", "Canvas/GaragePanel/CarsPage/CarButton0",
          "Canvas/GaragePanel/CarsPage/CarButton1", "Canvas/GaragePanel/CarsPage/CarButton2",
          "Canvas/GaragePanel/CarsPage/CarButton3", "Canvas/GaragePanel/CarsPage/SelectCarButton",
          "Canvas/GaragePanel/BackButton"}},
        {"GarageLockedCar",
         [](Screens& s) {
             garage(s);
             s.click("Canvas/GaragePanel/CarsPage/CarButton1");
         },
         {"Canvas/GaragePanel/CarsPage/CarButton0", "Canvas/GaragePanel/CarsPage/BuyCarButton",
          "Canvas/GaragePanel/BackButton"}},
        {"GarageBuyCar",
         [](Screens& s) {
             garage(s);
             s.click("Canvas/GaragePanel/CarsPage/CarButton1");
             s.click("Canvas/GaragePanel/CarsPage/BuyCarButton");
         },
         {"Canvas/GaragePanel/CarPanel/CashButton", "Canvas/GaragePanel/CarPanel/VideoButton",
          "Canvas/GaragePanel/CarPanel/CloseButton"}},
        {"GarageCharacters",
         [](Screens& s) {
             garage(s);
             s.click("Canvas/GaragePanel/CharactersTab");
         },
         {"Canvas/GaragePanel/CarsTab", "Canvas/GaragePanel/CharactersPage/CharacterButton0",
          "Canvas/GaragePanel/CharactersPage/CharacterButton1", "Canvas/GaragePanel/CharactersPage/CharacterButton2",
          "Canvas/GaragePanel/CharactersPage/SelectCharacterButton", "Canvas/GaragePanel/BackButton"}},
        {"LevelSelection",
         level_selection,
         {"Canvas/LevelSelectionPanel/LevelButton0", "Canvas/LevelSelectionPanel/LevelButton4",
          "Canvas/LevelSelectionPanel/LevelButton5", "Canvas/LevelSelectionPanel/LevelButton9",
          "Canvas/LevelSelectionPanel/LevelScroll", "Canvas/LevelSelectionPanel/FreePlayButton",
          "Canvas/LevelSelectionPanel/BackButton"}},
        {"Hud", hud, kHud},
        {"Pause",
         [](Screens& s) {
             hud(s);
             s.click("Canvas/Controls/PauseButton");
         },
         {"Canvas/PausePanel/ResumeButton", "Canvas/PausePanel/RestartButton", "Canvas/PausePanel/HomeButton",
          "Canvas/PausePanel/MusicSlider", "Canvas/PausePanel/SoundSlider", "Canvas/PausePanel/SensitivitySlider"}},
        {"PhoneCall",
         [](Screens& s) {
             hud(s);
             // Waits until the phone is up. Just the phone is listed here; its distance from the
             // HUD buttons is checked in PickUpWhileThePhoneRings.
             s.run(10.5);
         },
         {"Canvas/Smallmobile"}},
        // At the door the drive button joins the enter button, and the drive prompt floats apart.
        {"AtTheDoor",
         [](Screens& s) {
             hud(s);
             s.click("Canvas/EnterButtons/EnterCar0");
             // Gives the player time to get to the door after the click; DriveButton is expected
             // only from then on.
             s.run(3);
         },
         {"Canvas/Controls/Joystick", "Canvas/Controls/FireButton", "Canvas/Controls/RunButton",
          "Canvas/Controls/PauseButton", "Canvas/Controls/DriveButton", "Canvas/Controls/BringCarButton",
          "Canvas/EnterButtons/EnterCar0"},
         {"Canvas/PickUpPrompt/PromptText"}},
        // Up the road at the rifle, with the phone ringing: the pick-up prompt keeps off the answer.
        {"PickUpWhileThePhoneRings",
         [](Screens& s) {
             hud(s);
             s.run(10.5);
             // Moved after the wait, not before it, so that the ringing phone and the pick-up
             // prompt are on screen together.
             place_player(s, {0, 0, 3.5});
         },
         {"Canvas/Controls/Joystick", "Canvas/Controls/FireButton", "Canvas/Controls/RunButton",
          "Canvas/Controls/PauseButton", "Canvas/Controls/BringCarButton", "Canvas/Smallmobile"},
         {"Canvas/PickUpPrompt/PromptText"}},
        {"Driving",
         [](Screens& s) {
             hud(s);
             s.click("Canvas/EnterButtons/EnterCar0");
             // Without this wait the next click would come before the player is at the door, where
             // DriveButton appears.
             s.run(3);
             s.click("Canvas/Controls/DriveButton");
         },
         {"Canvas/DriveControls/Accelerate", "Canvas/DriveControls/Brake",
          "Canvas/DriveControls/SteerButtons/SteerLeft", "Canvas/DriveControls/SteerButtons/SteerRight",
          "Canvas/DriveControls/ExitCarButton", "Canvas/DriveControls/DrivePauseButton"}},
        {"Opening",
         [](Screens& s) {
             hud(s);
             s.call("Gameplay", "mallboro");
             s.run(3);
         },
         {"Canvas/SkipButton", "Canvas/Controls/PauseButton", "Canvas/Controls/BringCarButton",
          "Canvas/Controls/RunButton"}},
        {"Instruction",
         [](Screens& s) {
             hud(s);
             s.call("Gameplay", "mallboro");
             s.click("Canvas/SkipButton");
             s.run(1);
             // The controls checked for this entry are the ordinary HUD ones, which would pass
             // with no panel at all. This makes sure the panel is up, so the test really shows
             // that it leaves the HUD uncovered.
             s.expect_shown("Canvas/InstructionPanel");
         },
         kHud},
        {"WellDone",
         [](Screens& s) {
             hud(s);
             s.call("Gameplay", "Complete");
             // Samples the message stage after Complete; the entry below calls the same operation
             // but waits 9.4, by which time CompletePanel is expected instead.
             s.run(2.5);
             s.expect_shown("Canvas/MessagePanel");
         },
         kHud},
        {"Complete",
         [](Screens& s) {
             hud(s);
             s.call("Gameplay", "Complete");
             s.run(9.4);
         },
         {"Canvas/CompletePanel/NextButton"}},
        {"Failed",
         [](Screens& s) {
             hud(s);
             s.call("Gameplay", "fail");
             s.run(5);
         },
         {"Canvas/FailedPanel/RetryButton"}},
    };
    return all;
}

struct Window {
    int width, height;
};

class ScreenLayout : public ::testing::TestWithParam<const Screen*> {};

// Gives null when the object has no node in this layout, which the tests report as not shown. The
// pointer leads into ui.nodes and holds only while that view is left unchanged.
const view::UiNode* node_of(const view::UiView& ui, const GameObject* o) {
    for (const auto& n : ui.nodes)
        if (n.object == o) return &n;
    return nullptr;
}

// The comparisons are strict, so rectangles that merely touch do not overlap: one spanning x
// 0..100 and another starting at x 100 give 100 < 100, which is false.
bool overlap(const view::Rect& a, const view::Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST_P(ScreenLayout, ControlsLieOnScreenApartAndUncovered) {
    const Screen& screen = *GetParam();
    Screens s;
    ASSERT_TRUE(s.opened()) << s.error();
    // A fatal failure inside the navigation does not end this test; the path checks below then run
    // on whatever screen was reached.
    screen.show(s);
    // Both windows are 720 high, so only the width changes: 16:9 first, then 4:3, where controls
    // anchored to opposite sides come closer together.
    for (const Window window : {Window{1280, 720}, Window{960, 720}}) {
        SCOPED_TRACE(std::to_string(window.width) + "x" + std::to_string(window.height));
        view::UiView ui;
        view::layout_canvas(s.world(), window.width, window.height, ui);
        // Runs parallel to screen.controls. A missing node ends the test, so nodes[i] belongs to
        // controls[i] and the messages below can name both by index.
        std::vector<const view::UiNode*> nodes;
        for (const char* path : screen.controls) {
            const GameObject* o = s.world().find(path);
            ASSERT_NE(o, nullptr) << path;
            const view::UiNode* n = node_of(ui, o);
            ASSERT_NE(n, nullptr) << path << " is not shown";
            const view::Rect& r = n->rect;
            // A control may touch the window's edge but not pass it, and an empty rectangle fails
            // even when its position is fine.
            EXPECT_TRUE(r.w > 0 && r.h > 0 && r.x >= 0 && r.y >= 0 && r.x + r.w <= window.width &&
                        r.y + r.h <= window.height)
                << path << " at " << r.x << "," << r.y << " " << r.w << "x" << r.h;
            // Probes the centre point alone: for x 100 and width 200 that is x 200. Something
            // lying over just a corner is not noticed here unless it is a listed control, which
            // the overlap check catches.
            const view::UiNode* top = view::node_at(ui, r.x + r.w / 2, r.y + r.h / 2);
            EXPECT_EQ(top, n) << path << " is covered by " << (top ? top->object->name() : "nothing");
            nodes.push_back(n);
        }
        // Starting j after i visits each pair once and never compares a control with itself; the
        // six HUD controls make 15 pairs.
        for (size_t i = 0; i < nodes.size(); ++i)
            for (size_t j = i + 1; j < nodes.size(); ++j)
                EXPECT_FALSE(overlap(nodes[i]->rect, nodes[j]->rect))
                    << screen.controls[i] << " overlaps " << screen.controls[j];
        // Labels are not pressed, so they skip the centre probe and the size check. They are
        // compared with each control but not with one another.
        for (const char* path : screen.labels) {
            const GameObject* o = s.world().find(path);
            ASSERT_NE(o, nullptr) << path;
            const view::UiNode* n = node_of(ui, o);
            ASSERT_NE(n, nullptr) << path << " is not shown";
            const view::Rect& r = n->rect;
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= window.width && r.y + r.h <= window.height)
                << path << " at " << r.x << "," << r.y << " " << r.w << "x" << r.h;
            for (size_t i = 0; i < nodes.size(); ++i)
                EXPECT_FALSE(overlap(r, nodes[i]->rect)) << path << " overlaps " << screen.controls[i];
        }
    }
}

// "100%" and its neighbours read inside the card their sliders sit on.
TEST(SettingsLayout, ThePercentLabelsStayOnTheAudioCard) {
    // Needs its own game because the check is containment in the card, which the table's entries
    // cannot express.
    Screens s;
    ASSERT_TRUE(s.opened()) << s.error();
    menu(s);
    s.click("Canvas/MainPanel/SettingsButton");
    for (const Window window : {Window{1280, 720}, Window{960, 720}}) {
        SCOPED_TRACE(std::to_string(window.width) + "x" + std::to_string(window.height));
        view::UiView ui;
        view::layout_canvas(s.world(), window.width, window.height, ui);
        const view::UiNode* card = node_of(ui, s.world().find("Canvas/SettingsPanel/Card"));
        ASSERT_NE(card, nullptr);
        for (const char* slider : {"MusicSlider", "SoundSlider", "SensitivitySlider"}) {
            const std::string path = std::string("Canvas/SettingsPanel/") + slider + "/Label";
            const view::UiNode* label = node_of(ui, s.world().find(path));
            ASSERT_NE(label, nullptr) << path;
            const view::Rect& r = label->rect;
            const view::Rect& c = card->rect;
            // Edges may coincide: on a card spanning x 100..500 a label ending at 500 passes and
            // one ending at 501 fails.
            EXPECT_TRUE(r.x >= c.x && r.y >= c.y && r.x + r.w <= c.x + c.w && r.y + r.h <= c.y + c.h)
                << path << " at " << r.x << ".." << r.x + r.w << ", the card " << c.x << ".." << c.x + c.w;
        }
    }
}

// Hands out pointers instead of copies; they stay valid because screens() returns its static
// vector by reference.
std::vector<const Screen*> all_screens() {
    std::vector<const Screen*> out;
    for (const Screen& screen : screens()) out.push_back(&screen);
    return out;
}

// Names each case after its table entry instead of a number, so the HUD one ends in "/Hud" and can
// be picked with a test filter.
INSTANTIATE_TEST_SUITE_P(ShippedScenes, ScreenLayout, ::testing::ValuesIn(all_screens()),
                         [](const auto& info) { return std::string(info.param->name); });

}  // namespace
}  // namespace cm::test::shipped_screens
