// The route guide keeps one destination; the waypoint mover walks its path once, point by point.
#include "package_fixture.h"

#include "route_guide.h"

namespace cm::test {
namespace {

// Checks two route components against objects that come and go and against exact frame counts. The
// guide tests follow RouteGuide::Instance and the destination while their objects are destroyed.
// The Mover tests give a WaypointMover the fixture's two-point path, advance the world in fixed
// frames and compare position and finished().
class Route : public PackageTest {};

TEST_F(Route, GuideInstanceAndDestinationFollowTheirObjects) {
    GameObject& g = spawn("Guide");
    auto& guide = g.add_component<RouteGuide>();
    EXPECT_EQ(RouteGuide::Instance.get(), &guide);
    EXPECT_EQ(guide.destination_transform(), nullptr);

    GameObject& cube = spawn("Cube");
    guide.set_destination(&cube.transform());
    EXPECT_EQ(guide.destination.get(), &cube);
    EXPECT_EQ(guide.destination_transform(), &cube.transform());
    guide.set_destination(nullptr);
    EXPECT_EQ(guide.destination_transform(), nullptr);

    guide.set_destination(&cube.transform());
    // The guide still names the cube when it is destroyed; after the frame the destination must
    // read as null, not as a stale pointer.
    world->destroy(cube);
    frame();
    EXPECT_EQ(guide.destination_transform(), nullptr);

    auto& other = spawn("Other").add_component<RouteGuide>();
    // The older guide goes while the newer one lives, so its removal must not clear Instance. Only
    // when the second goes too does Instance become null.
    world->destroy(g);
    frame();
    EXPECT_EQ(RouteGuide::Instance.get(), &other);
    world->destroy(other.game_object());
    frame();
    EXPECT_EQ(RouteGuide::Instance.get(), nullptr);
}

class Mover : public PackageTest {
protected:
    // Two points, 0.75 then 1 away from the origin; frames of 0.125 s.
    void SetUp() override {
        PackageTest::SetUp();
        const Vector3 points[] = {{0.75f, 0, 0}, {0.75f, 0, 1}};
        for (Vector3 p : points) {
            GameObject& w = spawn("W");
            w.transform().set_position(p);
            path.push_back(&w);
        }
    }
    WaypointMover& mover_at_origin(float speed) {
        auto& m = spawn("Bombman").add_component<WaypointMover>();
        m.path = path;
        m.speed = speed;
        return m;
    }
    // Frames of 0.125 s are exact in binary, as are the distances used here, which lets the
    // position checks use a tolerance of 0.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) world->step(0.125);
    }
    List<Ref<GameObject>> path;
};

TEST_F(Mover, ReachesEachPointExactlyThenStops) {
    WaypointMover& m = mover_at_origin(4);  // 0.5 a frame
    // The second frame has only 0.25 left to the first point: it lands there and does not carry
    // the other 0.25 round the corner. The fourth frame reaches the end, and the fifth shows that
    // the mover stays.
    const Vector3 after_frame[] = {{0.5f, 0, 0}, {0.75f, 0, 0}, {0.75f, 0, 0.5f}, {0.75f, 0, 1}, {0.75f, 0, 1}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i + 1);
        step();
        EXPECT_TRUE(near(m.transform().position(), after_frame[i], 0));
        EXPECT_EQ(m.finished(), i >= 3);
    }
}

TEST_F(Mover, FramesToTheEndFollowSpeedAndTimeScale) {
    struct Case {
        float speed;
        float time_scale;
        int frames;
    };
    const Case cases[] = {
        {4, 1, 4},     // 2 + 2
        {4, 0.5f, 7},  // 3 + 4
        {2, 1, 7},
        {100, 1, 2},  // one point a frame however fast
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.speed << " x" << c.time_scale);
        world->set_time_scale(c.time_scale);
        WaypointMover& m = mover_at_origin(c.speed);
        int frames = 0;
        // The cap of 100 turns a mover that never finishes into a failed count instead of an
        // endless loop.
        while (!m.finished() && frames < 100) {
            step();
            ++frames;
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_TRUE(near(m.transform().position(), {0.75f, 0, 1}, 0));
        world->destroy_immediate(m.game_object());
    }
}

TEST_F(Mover, DisabledItStaysPutUntilEnabled) {
    WaypointMover& m = mover_at_origin(4);
    m.set_enabled(false);
    step(5);
    EXPECT_TRUE(near(m.transform().position(), {}, 0));
    EXPECT_FALSE(m.finished());
    // The five disabled frames are not made up afterwards: one enabled frame moves it 0.5, not 3.
    m.set_enabled(true);
    step();
    EXPECT_TRUE(near(m.transform().position(), {0.5f, 0, 0}, 0));
}

}  // namespace
}  // namespace cm::test
