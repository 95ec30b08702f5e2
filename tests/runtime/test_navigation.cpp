// Navigation agents: straight walks at speed x scaled time, exact arrival, and when they stay.
#include "navigation.h"

#include "world_fixture.h"

namespace cm::test {
namespace {

class Navigation : public WorldTest {
protected:
    // An agent at the origin; frames of 0.25 s make every stride 0.5 m at speed 2, exactly.
    NavMeshAgent& agent() {
        NavMeshAgent& a = spawn("Walker").add_component<NavMeshAgent>();
        a.speed = 2;
        return a;
    }
    void quarter_seconds(int n) {
        for (int i = 0; i < n; ++i) world->step(0.25);
    }
};

TEST_F(Navigation, WalksAtSpeedAndStopsExactlyOnItsDestination) {
    NavMeshAgent& a = agent();
    a.set_destination({0, 0, 2.2f});
    quarter_seconds(4);
    EXPECT_EQ(a.transform().position(), (Vector3{0, 0, 2}));
    quarter_seconds(1);
    EXPECT_EQ(a.transform().position(), (Vector3{0, 0, 2.2f}));
    quarter_seconds(3);
    EXPECT_EQ(a.transform().position(), (Vector3{0, 0, 2.2f}));
}

TEST_F(Navigation, StridesFollowScaledTime) {
    NavMeshAgent& a = agent();
    a.set_destination({0, 0, 10});
    world->set_time_scale(0.5f);
    quarter_seconds(2);
    EXPECT_EQ(a.transform().position(), (Vector3{0, 0, 0.5f}));
}

TEST_F(Navigation, StopsAtTheStoppingDistanceAlongAnyDirection) {
    NavMeshAgent& a = agent();
    a.stoppingDistance = 1;
    a.set_destination({3, 0, 4});  // 5 m away: 4 m to walk, 8 strides
    quarter_seconds(7);
    EXPECT_NEAR(distance(a.transform().position(), a.destination()), 1.5f, 1e-5f);
    quarter_seconds(2);
    Vector3 p = a.transform().position();
    EXPECT_NEAR(distance(p, a.destination()), 1, 1e-5f);
    EXPECT_NEAR(p.x * 4 - p.z * 3, 0, 1e-5f);  // on the straight line from the origin
}

TEST_F(Navigation, WritingTheDestinationFieldStartsTheWalk) {
    NavMeshAgent& a = agent();
    const FieldInfo* f = a.type().field("destination");
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->set(&a, Value::of(Vector3{1, 0, 0})));
    EXPECT_TRUE(a.has_destination());
    EXPECT_EQ(f->get(&a).vector, (Vector3{1, 0, 0}));
    quarter_seconds(2);
    EXPECT_EQ(a.transform().position(), (Vector3{1, 0, 0}));
}

TEST_F(Navigation, AgentWithoutDestinationOrDisabledStays) {
    NavMeshAgent& idle = agent();
    NavMeshAgent& off = agent();
    off.set_destination({0, 0, 5});
    off.set_enabled(false);
    quarter_seconds(4);
    EXPECT_EQ(idle.transform().position(), Vector3{});
    EXPECT_EQ(off.transform().position(), Vector3{});
    off.set_enabled(true);
    quarter_seconds(2);
    EXPECT_EQ(off.transform().position(), (Vector3{0, 0, 1}));
}

}  // namespace
}  // namespace cm::test
