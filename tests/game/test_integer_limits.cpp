// Saved and scene integers at the int limits: the level reward and the coin count stop there
// instead of wrapping.
#include <gtest/gtest.h>

#include <climits>

#include "engine/audio.h"
#include "engine/physics.h"
#include "engine/saved_state.h"
#include "flow/gameplay.h"
#include "flow/objectives.h"
#include "menu_fixture.h"

namespace cm::test {
namespace {

// A mission controller that is never started, with what the first step after a completion uses.
class IntegerLimits : public MenuTest {
protected:
    // A coin is never handed the mission, so the static Instance is set by hand to connect the
    // two. The objects assigned here have to exist before Complete is called.
    void SetUp() override {
        MenuTest::SetUp();
        mission = &spawn("GameManager").add_component<Gameplay>();
        mission->MeshComp = {&object("Mesh")};
        mission->MobileImage = &object("Phone");
        mission->BulletText = &object("Bullets");
        Gameplay::Instance = mission;
    }
    // Instance is static and outlives the fixture, so it is cleared before the world goes away and
    // the next test cannot see this mission.
    void TearDown() override {
        Gameplay::Instance = nullptr;
        MenuTest::TearDown();
    }
    SavedState& store() { return world->store(); }

    Gameplay* mission = nullptr;
};

TEST_F(IntegerLimits, TheLevelRewardStopsAtTheCashLimit) {
    const struct {
        int before;
        int after;
    } cases[] = {
        {0, 10000}, {INT_MAX - 10000, INT_MAX}, {2147480000, INT_MAX}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MIN + 10000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        store().set_int("TotalCash", c.before);
        // Each case is a level of its own: a level pays once.
        mission->levelCompleted = false;
        ASSERT_TRUE(call(*mission, "Complete"));
        EXPECT_EQ(store().get_int("TotalCash"), c.after);
    }
}

TEST_F(IntegerLimits, ACoinCountAtTheLimitStaysThere) {
    GameObject& player = spawn("Player");
    player.set_tag("Player");
    Collider& body = player.add_component<SphereCollider>();
    const struct {
        int before;
        int after;
        bool completes;
    } cases[] = {
        {18, 19, false},
        {19, 20, true},
        {INT_MAX, INT_MAX, false},
        {-1, 0, false},
    };
    // Reaching 20 coins completes the mission. The count held at INT_MAX is far above 20 and still
    // pays nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        GameObject& coin = spawn("Coin");
        auto& spin = coin.add_component<RotateObject>();
        spin.Coinsound = &coin.add_component<AudioSource>();
        // Emptied for each case, so a balance of 10000 can only come from this coin.
        store().set_int("TotalCash", 0);
        mission->coin = c.before;
        // Called directly, so no physics step is needed to bring the player and the coin together.
        spin.on_trigger_enter(body);
        EXPECT_EQ(mission->coin, c.after);
        EXPECT_EQ(store().get_int("TotalCash"), c.completes ? 10000 : 0);
        EXPECT_FALSE(coin.active_self());
    }
}

}  // namespace
}  // namespace cm::test
