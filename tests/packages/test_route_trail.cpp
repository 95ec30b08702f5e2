// The route trail: markers along the line from the player to the guide's destination, shown only
// while there is one, following the player and the destination as they move.
#include <optional>

#include "package_fixture.h"
#include "packages/route/route_trail.h"

namespace cm::test {
namespace {

// SetUp gives the trail these values, and the expected positions are computed from them, so the
// counts in the tests hold for this spacing and number of markers.
constexpr int kMarkers = 4;
constexpr float kSpacing = 4, kHeight = 0.5f;

// A test sets the destination with aim(), runs a frame so that the trail lays its markers, then
// checks how many are active with shown() and where they are with expect_laid(). The trail gets
// the destination from the guide, not from the test, so moving the target object is enough to move
// the line.
class Trail : public PackageTest {
protected:
    // A guide with its player at the origin, and a trail of four markers 4 m apart.
    void SetUp() override {
        PackageTest::SetUp();
        GameObject& g = spawn("RouteGuide");
        guide = &g.add_component<RouteGuide>();
        player = &spawn("Player0");
        // The tag is what lets another object with the same tag stand in while this one is hidden.
        player->set_tag("Player");
        guide->player = player;
        destination = &spawn("Target");
        trail = &g.add_component<RouteTrail>();
        trail->guide = guide;
        trail->spacing = kSpacing;
        trail->height = kHeight;
        for (int k = 0; k < kMarkers; ++k) trail->markers.push_back(&spawn("RouteMarker", &g.transform()));
    }
    void aim(std::optional<Vector3> at) {
        if (at) destination->transform().set_position(*at);
        // Without a position the guide's destination is cleared, while the target object stays
        // where it was.
        guide->set_destination(at ? &destination->transform() : nullptr);
    }
    GameObject& marker(int k) { return *trail->markers[k]; }
    int shown() {
        int n = 0;
        for (int k = 0; k < kMarkers; ++k) n += marker(k).active_self();
        return n;
    }
    // The shown markers lie every spacing from `from` towards `to`, lifted and facing along it.
    void expect_laid(Vector3 from, Vector3 to) {
        const Vector3 along = (to - from).normalized();
        // The height is dropped and the rest brought back to length 1. For (0, 6, 8) the markers
        // climb along (0, 0.6, 0.8) but face (0, 0, 1).
        const Vector3 facing = Vector3{along.x, 0, along.z}.normalized();
        // Relies on the shown markers being the first ones in the list. With none shown it checks
        // nothing, so the count needs its own check.
        for (int k = 0; k < shown(); ++k) {
            SCOPED_TRACE(k);
            const Transform& t = marker(k).transform();
            // The first marker is one spacing away, not at the start: towards (40, 0, 0) they
            // stand at x = 4, 8, 12 and 16, all at height 0.5.
            EXPECT_TRUE(near(t.position(), from + along * (kSpacing * (k + 1)) + Vector3{0, kHeight, 0}));
            EXPECT_TRUE(near(t.forward(), facing));
        }
    }
    RouteGuide* guide = nullptr;
    RouteTrail* trail = nullptr;
    GameObject* player = nullptr;
    GameObject* destination = nullptr;
};

struct LayCase {
    const char* name;
    std::optional<Vector3> destination;
    int shown;
};

TEST_F(Trail, LaysItsMarkersAlongTheLineUpToTheDestination) {
    // A marker needs at least half a spacing, 2 m, between it and the destination. The fourth is
    // at 16, so 18 is just enough and 17.9 is not. At distance 10, level or up the slope, the
    // second at 8 just fits; at about 1.4 not even the first does.
    const LayCase cases[] = {
        {"far: every marker", Vector3{40, 0, 0}, 4},
        {"the last one half a spacing short of it", Vector3{18, 0, 0}, 4},
        {"closer than that: one fewer", Vector3{17.9f, 0, 0}, 3},
        {"short: only those before it", Vector3{0, 0, -10}, 2},
        {"up a slope, facing level", Vector3{0, 6, 8}, 2},
        {"diagonal", Vector3{-30, 0, 30}, 4},
        {"next to the player: none", Vector3{1, 0, 1}, 0},
        {"no destination: none", std::nullopt, 0},
    };
    for (const LayCase& c : cases) {
        SCOPED_TRACE(c.name);
        aim(c.destination);
        frame();
        EXPECT_EQ(shown(), c.shown);
        if (c.destination) expect_laid({}, *c.destination);
    }
}

TEST_F(Trail, FollowsThePlayerAndTheDestination) {
    aim(Vector3{0, 0, 30});
    frame();
    const Vector3 path[] = {{2, 0, 1}, {5, 0, 8}, {10, 0, 20}};
    for (Vector3 at : path) {
        SCOPED_TRACE(at.z);
        player->transform().set_position(at);
        frame();
        expect_laid(at, {0, 0, 30});
    }
    // From (10, 0, 20) to (0, 0, 30) is about 14.14: the third marker at 12 leaves just over 2,
    // the fourth at 16 would lie beyond the end.
    EXPECT_EQ(shown(), 3) << "about 14 m left";
    destination->transform().set_position({10, 0, -20});
    frame();
    EXPECT_EQ(shown(), 4);
    expect_laid({10, 0, 20}, {10, 0, -20});
}

TEST_F(Trail, HidesWithoutADestinationAndShowsAgainWithOne) {
    aim(Vector3{0, 0, 30});
    frame();
    ASSERT_EQ(shown(), 4);
    aim(std::nullopt);
    frame();
    EXPECT_EQ(shown(), 0);
    aim(Vector3{30, 0, 0});
    frame();
    EXPECT_EQ(shown(), 4);
    expect_laid({}, {30, 0, 0});
    world->destroy(*destination);
    // The second frame gives the trail an update that begins after the target is gone.
    frame(2);
    EXPECT_EQ(shown(), 0) << "a destroyed destination is none";
}

TEST_F(Trail, StartsFromWhoeverIsShownForAHiddenPlayer) {
    GameObject& car = spawn("Car0");
    car.set_tag("Player");
    car.transform().set_position({0, 0, 10});
    aim(Vector3{0, 0, 40});
    // The guide still refers to this player; being inactive is enough for the trail to start from
    // the car.
    player->set_active(false);
    frame();
    EXPECT_EQ(shown(), 4);
    expect_laid({0, 0, 10}, {0, 0, 40});
    car.set_active(false);
    frame();
    EXPECT_EQ(shown(), 0) << "nobody shown for the player";
    player->set_active(true);
    frame();
    // The line starts at the origin again: once shown, the guide's own player is used, and the car
    // is still hidden.
    expect_laid({}, {0, 0, 40});
}

}  // namespace
}  // namespace cm::test
