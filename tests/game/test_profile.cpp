// Player profile: first-start panel, name saving with the Guest and placeholder rules, avatar by
// sibling index, and the marker that eases onto its target.
#include <gtest/gtest.h>

#include "engine/saved_state.h"
#include "frontend/profile_creator.h"
#include "menu_fixture.h"

namespace cm::test {
namespace {

class ProfileTest : public MenuTest {
protected:
    // No frame runs here, so a test can still fill the store or disable the profile before its
    // first frame() starts the component.
    void SetUp() override {
        MenuTest::SetUp();
        p = &spawn("Profile").add_component<ProfileCreator>();
        p->playerAvatarImage = &spawn("PanelAvatar").add_component<Image>();
        p->playerAvatarImageMenu = &spawn("MenuAvatar").add_component<Image>();
        GameObject& avatars = spawn("Avatars");
        for (int i = 0; i < 3; ++i) {
            // The avatars are created under one parent in list order, so place among siblings,
            // index in avatarsList and index in pictures are the same number. Their x positions of
            // 0, 10 and 20 give the marker a different target for each.
            Image& img = spawn("Avatar" + std::to_string(i), &avatars.transform()).add_component<Image>();
            img.sprite = &pictures[i];
            img.transform().set_position({10.0f * i, 0, 0});
            p->avatarsList.push_back(&img);
        }
        p->selecter = &spawn("Marker").add_component<StickWithItUI>();
        field = &spawn("NameInput").add_component<InputField>();
        field->placeholder = "Enter Your Name...";
        p->playerNameInputField = field;
        p->playerNameTextMenu = &text("MenuName");
        p->Panel = &object("Panel", false);
    }
    SavedState& store() { return world->store(); }

    // The tests compare sprites by address, so each picture is an object of its own that lives as
    // long as the fixture.
    const Asset pictures[3] = {{"sprite", "A0", {}}, {"sprite", "A1", {}}, {"sprite", "A2", {}}};
    ProfileCreator* p = nullptr;
    InputField* field = nullptr;
};

TEST_F(ProfileTest, FirstStartShowsAvatarZeroAndOpensThePanel) {
    frame();
    EXPECT_EQ(p->playerAvatarImage->sprite, &pictures[0]);
    EXPECT_EQ(p->playerAvatarImageMenu->sprite, &pictures[0]);
    EXPECT_EQ(p->selecter->target.get(), &p->avatarsList[0]->game_object());
    EXPECT_TRUE(p->Panel->active_self());
    EXPECT_EQ(p->playerNameTextMenu->text(), "");
}

TEST_F(ProfileTest, ALaterStartShowsTheSavedProfileInUpperCaseAndKeepsThePanelClosed) {
    store().set_string("player_name", "alex");
    store().set_int("player_avatar_index", 2);
    frame();
    EXPECT_EQ(p->playerAvatarImage->sprite, &pictures[2]);
    EXPECT_EQ(p->playerAvatarImageMenu->sprite, &pictures[2]);
    EXPECT_EQ(p->selecter->target.get(), &p->avatarsList[2]->game_object());
    EXPECT_FALSE(p->Panel->active_self());
    EXPECT_EQ(field->placeholder, "ALEX");
    EXPECT_EQ(p->playerNameTextMenu->text(), "ALEX");
}

TEST_F(ProfileTest, AnEmptySavedNameStillCountsAsACreatedProfile) {
    store().set_string("player_name", "");
    frame();
    EXPECT_FALSE(p->Panel->active_self());
}

TEST_F(ProfileTest, SavePlayerNameKeepsWhatWasTypedAndFallsBackToGuestOrThePlaceholder) {
    struct Case {
        const char* typed;
        const char* placeholder;
        const char* saved;
        const char* shown;
    };
    // The typed case is kept in the store and only the shown name is upper-cased: "alex" is saved
    // as it is and shown as "ALEX". The match for Guest is exact, so in the last row a prompt that
    // differs only in letter case is saved like a name.
    const Case cases[] = {
        {"", "Enter Your Name...", "Guest", "GUEST"},
        {"alex", "Enter Your Name...", "alex", "ALEX"},
        {"", "ALEX", "ALEX", "ALEX"},
        {"Jo 7b", "ALEX", "Jo 7b", "JO 7B"},
        {"", "Enter your name...", "Enter your name...", "ENTER YOUR NAME..."},
    };
    // The rows share one store and one profile, so each save also has to replace what the row
    // before it left.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("typed '") + c.typed + "', placeholder '" + c.placeholder + "'");
        field->set_text(c.typed);
        field->placeholder = c.placeholder;
        ASSERT_TRUE(call(*p, "savePlayerName", {Value::of(&field->game_object())}));
        EXPECT_EQ(store().get_string("player_name"), c.saved);
        EXPECT_EQ(p->playerNameTextMenu->text(), c.shown);
        EXPECT_EQ(p->getSavedPlayerName(), c.shown);
    }
}

TEST_F(ProfileTest, TheChosenAvatarIsItsPlaceAmongItsSiblings) {
    frame();
    ASSERT_TRUE(call(*p, "saveSelectedImageIndex", {Value::of(&p->avatarsList[2]->game_object())}));
    // The default of -1 tells a key that was never written from a saved index 0.
    EXPECT_EQ(store().get_int("player_avatar_index", -1), 2);
    EXPECT_EQ(p->getSelectedImageSavedIndex(), 2);
    EXPECT_EQ(p->playerAvatarImage->sprite, &pictures[2]);
    EXPECT_EQ(p->playerAvatarImageMenu->sprite, &pictures[2]);
}

TEST_F(ProfileTest, TheMarkerCoversAThirdOfTheWayEachFrameAt60FpsAndSnapsWithinATenth) {
    frame();
    StickWithItUI& marker = *p->selecter;
    // The marker is moved only after the first frame, which has made avatar 0 at x = 0 its target.
    // The distance is therefore exactly 9.
    marker.transform().set_position({-9, 0, 0});
    GameObject& target = p->avatarsList[0]->game_object();
    float remaining = 9;
    // The distance goes 9, 6, 4, 2.67 and so on. It is about 0.104 after 11 frames, still outside
    // the tenth, and about 0.069 after 12, so the 13th frame is the first that may snap.
    for (int i = 0; i < 12; ++i) {
        frame();
        remaining *= 2.0f / 3.0f;
        EXPECT_NEAR(marker.transform().position().x, -remaining, 1e-4) << "frame " << i;
    }
    ASSERT_LT(remaining, 0.1f);
    ASSERT_GT(remaining, 0.0f);
    frame();
    // Compared exactly, unlike the eased frames: the snap has to land on the target's position and
    // not merely close to it.
    EXPECT_EQ(marker.transform().position().x, target.transform().position().x);
}

TEST_F(ProfileTest, AMarkerWithoutATargetStaysWhereItIs) {
    p->selecter->game_object().transform().set_position({3, 4, 5});
    p->selecter->setTarget(nullptr);
    // In the other tests the profile's first frame gives the marker a target. Disabling it before
    // any frame keeps the target null.
    p->set_enabled(false);
    LogCapture log(world->log());
    frame(3);
    EXPECT_EQ(p->selecter->transform().position().y, 4);
    EXPECT_EQ(log.count(LogLevel::Error), 0);
}

}  // namespace
}  // namespace cm::test
