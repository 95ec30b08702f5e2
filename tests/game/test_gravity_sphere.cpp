// Gravity sphere: the push and turn of bodies around its centre, Change's collider list, and the
// characters it stands up, through the real physics step.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "character.h"
#include "character/gravity_sphere.h"
#include "engine/physics.h"
#include "game_world_fixture.h"
#include "runtime/vector_expect.h"

namespace cm::test {
namespace {

// Frames of one fixed step each, so a force asked in one frame's update is spent in the next one.
constexpr float kStep = 0.02f;
constexpr float kFixedStep = 0.02f;

class GravitySphereTest : public GameWorldTest {
protected:
    // A sphere of radius 10 at the origin with the given force.
    GravitySphere& sphere(float force = 9.8f) {
        auto& s = spawn("Sphere").add_component<GravitySphere>();
        s.Force = force;
        return s;
    }
    // A free body (no world gravity) with a small sphere collider.
    Rigidbody& body(Vector3 at, float mass = 1) {
        GameObject& o = spawn("Body");
        o.transform().set_position(at);
        o.add_component<SphereCollider>().radius = 0.25f;
        auto& b = o.add_component<Rigidbody>();
        b.useGravity = false;
        b.mass = mass;
        return b;
    }
    void steps(int n, float dt = kStep) {
        for (int i = 0; i < n; ++i) world->step(dt);
    }
    // The speed one frame's push gives over the fixed step that spends it, at distance d.
    static float push(float force, float d, float radius = 10) {
        return force * 100 * kStep / (d * radius) * kFixedStep;
    }
};

TEST_F(GravitySphereTest, PushesBodiesInsideAlongTheLineFromTheCentreWhateverTheirMass) {
    struct Case {
        const char* what;
        float force;
        Vector3 at;
        float mass;
        Vector3 want;  // velocity after the push of one frame
    };
    const float near = push(9.8f, 2);  // 9.8 x 100 x dt / 20 over a step
    const Case cases[] = {
        {"away at 2", 9.8f, {2, 0, 0}, 1, {near, 0, 0}},
        {"toward with a negative force", -9.8f, {2, 0, 0}, 1, {-near, 0, 0}},
        {"a heavy body just as much", 9.8f, {0, 0, -2}, 40, {0, 0, -near}},
        {"weaker farther out", 9.8f, {0, 8, 0}, 1, {0, push(9.8f, 8), 0}},
        {"outside the radius untouched", 9.8f, {0, 0, 10.5f}, 1, {}},
        {"at the centre nothing", 9.8f, {0, 0, 0}, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GravitySphere& s = sphere(c.force);
        Rigidbody& b = body(c.at, c.mass);
        steps(1);  // the sphere asks for its first push
        steps(1);  // which the physics step spends
        expect_vec(b.velocity, c.want, 1e-6f);
        world->destroy_immediate(b.game_object());
        world->destroy_immediate(s.game_object());
    }
}

TEST_F(GravitySphereTest, TwoCollidersOnOneBodyPushItTwice) {
    sphere();
    Rigidbody& one = body({2, 0, 0});
    Rigidbody& two = body({-2, 0, 0});
    two.game_object().add_component<BoxCollider>().size = {0.2f, 0.2f, 0.2f};
    steps(2);
    EXPECT_NEAR(one.velocity.x, push(9.8f, 2), 1e-6f);
    EXPECT_NEAR(two.velocity.x, -2 * push(9.8f, 2), 1e-6f);
}

// Turns are read on the transform: up points away from the centre once fully turned.
TEST_F(GravitySphereTest, TurnsBodiesOnlyFartherOutThanTheStopDistanceAndOnlyWhenAsked) {
    struct Case {
        const char* what;
        bool align;
        Vector3 at;
        float dt;
        bool turned;
        bool upright;  // the factor reached 1: up is exactly the way out
    };
    const Case cases[] = {
        {"beyond the stop distance, a little", true, {8, 0, 0}, kStep, true, false},
        {"a large frame snaps it upright", true, {8, 0, 0}, 2.5f, true, true},
        {"exactly at the stop distance: pushed, not turned", true, {5, 0, 0}, kStep, false, false},
        {"inside the stop distance", true, {3, 0, 0}, 2.5f, false, false},
        {"not asked to align", false, {8, 0, 0}, 2.5f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GravitySphere& s = sphere();
        s.AlignRigidbodies = c.align;
        Rigidbody& b = body(c.at);
        const Vector3 out = c.at.normalized();
        steps(1, c.dt);
        const Vector3 up = b.transform().up();
        if (c.upright) {
            expect_vec(up, out, 1e-4f);
        } else if (c.turned) {
            EXPECT_GT(dot(up, out), 0.0f) << "turned toward the way out";
            EXPECT_LT(dot(up, out), 0.99f) << "only part of the way";
        } else {
            expect_vec(up, Vector3::up(), 1e-6f);
        }
        // After a long frame the next one may hold no fixed step: two frames spend the push.
        steps(2);
        EXPECT_GT(dot(b.velocity, out), 0.0f) << "pushed in every case";
        world->destroy_immediate(b.game_object());
        world->destroy_immediate(s.game_object());
    }
}

TEST_F(GravitySphereTest, ABodyAtTheCentreIsNeitherPushedNorTurned) {
    GravitySphere& s = sphere();
    s.AlignRigidbodies = true;
    s.DistanceToStopAligning = -1;  // any distance would turn it
    Rigidbody& b = body({0, 0, 0});
    steps(2, 2.5f);
    expect_vec(b.velocity, {}, 0);
    expect_vec(b.transform().up(), Vector3::up(), 0);
}

TEST_F(GravitySphereTest, ChangeHandsBackEveryColliderInsideWithABodyOrNot) {
    Rigidbody& free = body({3, 0, 0});
    GameObject& wall = spawn("Wall");  // static: no body
    wall.transform().set_position({0, 4, 0});
    Collider& wall_collider = wall.add_component<BoxCollider>();
    Rigidbody& far = body({0, 0, 30});
    // A collider below a body's object belongs to the body, but is not on the body's own object.
    Rigidbody& parent = body({-3, 0, 0});
    parent.game_object().get_component<SphereCollider>()->set_enabled(false);
    GameObject& child = spawn("Child", &parent.transform());
    Collider& child_collider = child.add_component<SphereCollider>();
    steps(1);

    std::vector<Collider*> rblist{far.game_object().get_component<Collider>()};  // replaced, not kept
    GravitySphere::Change(*world, {}, rblist, 10, 9.8f, false, 5, 35);
    std::vector<Collider*> want{free.game_object().get_component<Collider>(), &wall_collider, &child_collider};
    std::sort(rblist.begin(), rblist.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(rblist, want);
    steps(1);
    EXPECT_NEAR(free.velocity.x, push(9.8f, 3), 1e-6f);
    expect_vec(parent.velocity, {}, 0);
    expect_vec(far.velocity, {}, 0);
}

// The six-value form is the class-level operation `Change`, as bindings and the runner call it.
TEST_F(GravitySphereTest, ChangeByNameAppliesTheSameStep) {
    Rigidbody& b = body({0, 2, 0});
    steps(1);
    const StaticOpInfo* op = world->registry().find("GravitySphere")->static_op("Change");
    ASSERT_NE(op, nullptr);
    const std::vector<Value> args{Value::of(Vector3{}), Value::of(10.0), Value::of(-9.8),
                                  Value::of(false),     Value::of(5.0),  Value::of(35.0)};
    op->call(*world, args);
    steps(1);
    EXPECT_NEAR(b.velocity.y, -push(9.8f, 2), 1e-6f);
}

TEST_F(GravitySphereTest, StandsUpFrameworkCharactersCloserThanTheStopDistance) {
    struct Case {
        const char* what;
        Vector3 at;
        Vector3 want_up;
    };
    const Case cases[] = {
        {"closer", {3, 0, 0}, {1, 0, 0}},
        {"closer, below", {0, -4, 0}, {0, -1, 0}},
        {"exactly at the distance", {5, 0, 0}, {0, 1, 0}},
        {"farther", {0, 0, 7}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GravitySphere& s = sphere();
        GameObject& o = spawn("Character");
        o.transform().set_position(c.at);
        o.add_component<CapsuleCollider>();
        auto& character = o.add_component<PlayerCharacter>();
        character.playerControlled = false;
        steps(1);
        expect_vec(character.upDirection, c.want_up, 1e-5f);
        world->destroy_immediate(o);
        world->destroy_immediate(s.game_object());
    }
}

}  // namespace
}  // namespace cm::test
