// Level selection: unlocking from the completion flags, the choice, its interstitial and the
// delayed load of the gameplay scene.
#include <gtest/gtest.h>

#include "engine/saved_state.h"
#include "menu_fixture.h"

namespace cm::test {
namespace {

// Three empty scenes: enough to see which build index a load asks for.
class ThreeScenes : public EmptyContent {
public:
    // Build index 2 has to exist for the tests below, which start in scene 1 and expect the load
    // to end in scene 2.
    int scene_count() const override { return 3; }
};

class LevelSelectionTest : public MenuTest {
protected:
    // Buttons for level indices 1..n, locked as the scene ships them; `without` gets no Button.
    LevelSelection& screen(int buttons, int without = -1) {
        // The screen gets its buttons before any frame runs, because the tests read the unlocking
        // only after the first frame().
        auto& s = spawn("LevelSelection").add_component<LevelSelection>();
        for (int a = 0; a < buttons; ++a) {
            GameObject& b = spawn("Level" + std::to_string(a + 1));
            // Each Button starts non-interactable, so one found interactable later was unlocked by
            // the screen itself. The names count from 1 but `without` counts from 0: without = 1
            // leaves 'Level2' bare.
            if (a != without) b.add_component<Button>().interactable = false;
            s.levelbutton.push_back(&b);
        }
        s.Loadingpanel = &object("Loading", false);
        return s;
    }
    // An element without a Button counts as locked, so the check can be made on any index.
    static bool unlocked(LevelSelection& s, int a) {
        auto* b = s.levelbutton[a]->get_component<Button>();
        return b && b->interactable;
    }
};

struct UnlockCase {
    const char* name;
    std::vector<std::pair<int, int>> flags;  // level index, stored value
    std::vector<bool> unlocked;
    int levelno;
};
void PrintTo(const UnlockCase& c, std::ostream* os) { *os << c.name; }

class Unlocking : public LevelSelectionTest, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(Unlocking, OnlyAFlagOfExactlyOneUnlocksAndLevelnoFollowsTheFurthest) {
    const UnlockCase& c = GetParam();
    // levelno is static and outlives a test's world, so it is set here. Unlocking index a gives a
    // + 1, so four buttons can give 1 to 4; a 5 afterwards means that none of them changed it.
    LevelSelection::levelno = 5;
    for (auto [level, value] : c.flags) world->store().set_int(indexed_key("level", level), value);
    LevelSelection& s = screen(4);
    LogCapture log(world->log());
    frame();
    for (int a = 0; a < 4; ++a) {
        EXPECT_EQ(unlocked(s, a), c.unlocked[a]) << a;
        // The log is checked both ways: index 2 unlocked must log "3", and while it stays locked
        // no captured line may contain a "3".
        EXPECT_EQ(log.contains(std::to_string(a + 1)), c.unlocked[a]) << a;
    }
    EXPECT_EQ(LevelSelection::levelno, c.levelno);
}

INSTANTIATE_TEST_SUITE_P(
    Flags, Unlocking,
    ::testing::Values(UnlockCase{"none_keeps_the_index", {}, {false, false, false, false}, 5},
                      UnlockCase{"levels_0_and_2", {{0, 1}, {2, 1}}, {true, false, true, false}, 3},
                      UnlockCase{"values_other_than_1", {{0, 2}, {1, -1}, {3, 0}}, {false, false, false, false}, 5},
                      UnlockCase{"furthest_of_several", {{3, 1}, {1, 1}}, {false, true, false, true}, 4},
                      UnlockCase{"a_flag_past_the_buttons", {{4, 1}}, {false, false, false, false}, 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelSelectionTest, AnElementWithoutAButtonStopsTheUnlockingThere) {
    // All three flags are set, so only the bare element at index 1 can keep index 2 locked.
    // levelno ends at 1, the value that index 0 gives.
    for (int a = 0; a < 3; ++a) world->store().set_int(indexed_key("level", a), 1);
    LevelSelection& s = screen(3, 1);
    LogCapture log(world->log());
    frame();
    EXPECT_TRUE(unlocked(s, 0));
    EXPECT_FALSE(unlocked(s, 2));
    EXPECT_EQ(LevelSelection::levelno, 1);
    EXPECT_TRUE(log.contains("missing reference: Button on 'Level2'"));
}

TEST_F(LevelSelectionTest, EachWayOutRequestsOneInterstitialAndLoadsTheGameplaySceneAfterItsDelay) {
    struct Case {
        const char* op;
        std::vector<Value> args;
        double delay;
        int levelno;
    };
    const Case cases[] = {{"Selectlevel", {number(3)}, 2, 3}, {"OpenWorld", {}, 3, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        ThreeScenes scenes;
        // The world is given the address of a local, so the last line of the loop body puts the
        // fixture's content back before `scenes` goes out of scope.
        world->set_content(&scenes);
        // The scene is loaded and stepped before the ads and the screen are made, so that they are
        // not created in the scene being left.
        world->load_scene(1);
        frame();
        FakeAds& ads = install_ads();
        LevelSelection::levelno = 1;
        LevelSelection& s = screen(2);
        frame();
        GameObject& loading = *s.Loadingpanel;
        ASSERT_TRUE(call(s, c.op, c.args));
        EXPECT_EQ(ads.interstitials, 1);
        EXPECT_TRUE(loading.active_self());
        EXPECT_EQ(LevelSelection::levelno, c.levelno);
        // Scaled time: while the game stands, so does the delay.
        world->set_time_scale(0);
        // 600 frames are 10 s at 60 a second, well past both delays.
        frame(600);
        EXPECT_EQ(world->active_scene(), 1);
        world->set_time_scale(1);
        // For the delay of 2 s this runs 119 frames with scene 1 still active, and the next single
        // frame, the 120th, must bring scene 2. For 3 s it is 179 and the 180th.
        frame(static_cast<int>(c.delay * 60) - 1);
        EXPECT_EQ(world->active_scene(), 1);
        frame();
        EXPECT_EQ(world->active_scene(), 2);
        world->set_content(&content);
    }
}

TEST_F(LevelSelectionTest, ADinterBtnOnlyRequestsAnInterstitial) {
    FakeAds& ads = install_ads();
    LevelSelection& s = screen(1);
    frame();
    ASSERT_TRUE(call(s, "ADinterBtn"));
    EXPECT_EQ(ads.interstitials, 1);
    EXPECT_FALSE(s.Loadingpanel->active_self());
}

}  // namespace
}  // namespace cm::test
