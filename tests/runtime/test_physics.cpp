// Physics: integration against its closed form, contacts and their callbacks, push-out, queries.
#include <cmath>
#include <cstring>

#include "engine/character_controller.h"
#include "engine/physics.h"
#include "engine/physics_settings.h"
#include "runtime/host.h"
#include "world_fixture.h"

namespace cm::test {
namespace {

using Journal = std::vector<std::string>;

// Step length handed to the world. The expected numbers below are worked out from it, such as 50 N
// x 0.02 s / 1 kg = 1 m/s, so changing it means recomputing them.
constexpr double kStep = 0.02;

// Appends "<object>.<callback>(<other collider's object>)" for every contact callback.
class ContactLog : public Component {
public:
    static void describe(TypeBuilder<ContactLog>&) {}
    void note(const char* what, const Collider& other) {
        // The journal is a pointer shared by all recorders. While it is null a callback leaves no
        // entry, and the log can sit in a scene that nobody reads.
        if (Recording::journal)
            Recording::journal->push_back(game_object().name() + "." + what + "(" + other.game_object().name() + ")");
    }
    void on_trigger_enter(Collider& c) override { note("trigger_enter", c); }
    void on_trigger_stay(Collider& c) override { note("trigger_stay", c); }
    void on_trigger_exit(Collider& c) override { note("trigger_exit", c); }
    void on_collision_enter(const Collision& c) override {
        note("collision_enter", *c.collider);
        // Copied, so a test can look at the contact after the step. The collider and rigidbody
        // pointers inside still belong to the other object and go stale when that is destroyed.
        last = c;
    }
    void on_collision_stay(const Collision& c) override {
        note("collision_stay", *c.collider);
        last = c;
    }
    Collision last;
};

// Destroys, at once, the whole object tree of whatever enters its trigger.
class Eater : public Component {
public:
    static void describe(TypeBuilder<Eater>&) {}
    // Climbs to the root first, so a collider on a child takes its whole tree along: when Feet
    // enters, Player goes too. After this call the reference c is dead, and so is every pointer
    // the test held into that tree.
    void on_trigger_enter(Collider& c) override { world().destroy_immediate(c.transform().root()->game_object()); }
};

class PhysicsTest : public WorldTest {
protected:
    void register_extra(Registry& r) override {
        register_type<ContactLog>(r, "ContactLog");
        register_type<Eater>(r, "Eater");
    }
    // Makes n separate frames of one fixed step each. One call with n x kStep is not the same
    // thing: it runs several fixed updates but a single update, as the fixed-update test below
    // shows.
    void steps(int n) {
        for (int i = 0; i < n; ++i) world->step(kStep);
    }
    Rigidbody& body(GameObject& o, bool kinematic = false, float mass = 1) {
        auto& b = o.add_component<Rigidbody>();
        b.isKinematic = kinematic;
        b.mass = mass;
        return b;
    }
    BoxCollider& box(GameObject& o, Vector3 size, bool trigger = false) {
        auto& c = o.add_component<BoxCollider>();
        c.size = size;
        c.isTrigger = trigger;
        return c;
    }
    SphereCollider& sphere(GameObject& o, float radius) {
        auto& c = o.add_component<SphereCollider>();
        c.radius = radius;
        return c;
    }
    // Places the object before the caller adds a body or collider, so the first step already meets
    // it where the test wants it rather than at the origin.
    GameObject& at(const std::string& name, Vector3 p, int layer = 0) {
        GameObject& o = spawn(name);
        o.transform().set_position(p);
        o.set_layer(layer);
        return o;
    }
    // A static 10 x 1 x 10 slab whose top face is y = 0.
    GameObject& ground() {
        GameObject& g = at("Ground", {0, -0.5f, 0});
        box(g, {10, 1, 10});
        return g;
    }
};

// v(n) = k (v(n-1) + a) with k = 1 / (1 + drag dt), a = g dt; x(n) = x(n-1) + v(n) dt, summed in closed form.
double closed_form_distance(double v0, double a, double drag, int n) {
    // Share of the speed that drag leaves after one step. At drag 2 it is 1 / 1.04 = 0.9615; at
    // drag 0 it is exactly 1, which the general formula below cannot take.
    double k = 1 / (1 + drag * kStep);
    // With k = 1 the divisions by 1 - k would be 0 / 0, so the plain sum of v0 + a i for i = 1..n
    // is used. Fifty steps from rest with a = -0.1962 give 0.02 x -0.1962 x 1275 = -5.003 m, a
    // little more than the continuous 4.905 m because speed is updated before position.
    if (drag == 0) return kStep * (n * v0 + a * n * (n + 1) / 2.0);
    // The speed at which drag and acceleration balance, that is the fixed point of v = k (v + a).
    // It turns the recurrence into v(i) = rest + (v0 - rest) k^i, which can be summed as a
    // geometric series.
    double rest = a * k / (1 - k);
    // The powers k^1 to k^n add up to k (1 - k^n) / (1 - k). At drag 2 without acceleration, v0 =
    // 1 and n = 50 give 0.02 x 25 x (1 - 0.1407) = 0.43 m, where an undragged body covers 1 m.
    return kStep * (n * rest + (v0 - rest) * k * (1 - std::pow(k, n)) / (1 - k));
}

TEST_F(PhysicsTest, FreeFlightMatchesTheClosedFormOfTheStepOrder) {
    struct Case {
        float drag;
        bool gravity;
    };
    const double g = 9.81f;
    // The x axis checks drag on a starting speed and the y axis gravity from rest, both in the
    // same flight. The last case turns gravity off, so y must then stay put.
    for (Case c : {Case{0, true}, Case{0.01f, true}, Case{2, true}, Case{2, false}}) {
        SCOPED_TRACE(testing::Message() << "drag " << c.drag << (c.gravity ? "" : ", no gravity"));
        GameObject& o = at("Ball", {0, 100, 0});
        Rigidbody& b = body(o);
        b.drag = c.drag;
        b.useGravity = c.gravity;
        b.velocity = {1, 0, 0};
        steps(50);
        Vector3 p = o.transform().position();
        EXPECT_NEAR(p.x, closed_form_distance(1, 0, c.drag, 50), 1e-5);
        // The formula takes the speed gained per step, not the acceleration, hence g x kStep. The
        // tolerance is wider than for x because floats near 100 lie about 7.6e-6 apart and fifty
        // additions round each time.
        EXPECT_NEAR(p.y - 100, closed_form_distance(0, c.gravity ? -g * kStep : 0, c.drag, 50), 1e-4);
        EXPECT_EQ(p.z, 0);
        world->destroy_immediate(o);
    }
}

TEST_F(PhysicsTest, AForceActsOnTheNextStepOnlyAndByTheBodysMass) {
    struct Case {
        const char* what;
        float mass;
        bool kinematic;
        float want_speed;  // after the first step
    };
    // 50 N for one step of 0.02 s.
    for (Case c : {Case{"mass 1", 1, false, 1}, Case{"mass 4", 4, false, 0.25f}, Case{"kinematic", 1, true, 0}}) {
        SCOPED_TRACE(c.what);
        GameObject& o = at("Box", {0, 0, 0});
        Rigidbody& b = body(o);
        b.useGravity = false;
        b.mass = c.mass;
        b.isKinematic = c.kinematic;
        b.add_force({30, 0, 0});
        // Forces given before a step add up: 30 + 20 = 50 N, so mass 1 gains 50 x 0.02 = 1 m/s and
        // mass 4 gains 0.25. Had the second call replaced the first, mass 1 would reach just 0.4.
        // The kinematic body ignores both.
        b.add_force({20, 0, 0});
        steps(1);
        EXPECT_NEAR(b.velocity.x, c.want_speed, 1e-5f);
        // Spent: the next step keeps the speed the force gave.
        steps(1);
        EXPECT_NEAR(b.velocity.x, c.want_speed, 1e-5f);
        world->destroy_immediate(o);
    }
}

TEST_F(PhysicsTest, KinematicBodiesMoveOnlyWhenCodeMovesThem) {
    GameObject& o = at("Lift", {1, 2, 3});
    Rigidbody& b = body(o, true);
    // A kinematic body keeps the velocity it is given but is not carried by it. Over twenty steps
    // a dynamic one would travel 1.6 m, so the exact comparisons below would fail at once.
    b.velocity = {4, 0, 0};
    box(o, {1, 1, 1});
    ground();
    steps(20);
    EXPECT_EQ(o.transform().position(), (Vector3{1, 2, 3}));
    EXPECT_EQ(b.velocity, (Vector3{4, 0, 0}));
    o.transform().set_position({1, 0.25f, 3});  // sunk into the ground: nothing pushes it out
    steps(5);
    EXPECT_EQ(o.transform().position(), (Vector3{1, 0.25f, 3}));
}

class Triggers : public PhysicsTest {
protected:
    // A static trigger zone around the origin and a kinematic player whose collider is on a child.
    void SetUp() override {
        PhysicsTest::SetUp();
        zone = &at("Zone", {0, 0, 0});
        box(*zone, {2, 2, 2}, true);
        zone->add_component<ContactLog>();
        player = &at("Player", {5, 0, 0});
        // The body sits on Player while the collider sits on Feet, and both carry a log. That is
        // how the tests tell a callback to the collider's own object from one passed up to the
        // body's object.
        body(*player, true);
        player->add_component<ContactLog>();
        GameObject& feet = spawn("Feet", &player->transform());
        sphere(feet, 0.5f);
        feet.add_component<ContactLog>();
        // One step with the player 5 m away, well clear of the zone's reach of 1 m, so each test
        // starts with no contact under way and an empty journal.
        steps(1);
    }
    GameObject* zone = nullptr;
    GameObject* player = nullptr;
};

TEST_F(Triggers, EnterStayExitReachBothSidesAndTheBodyAbove) {
    EXPECT_TRUE(take().empty());
    // The sphere now spans x from 0 to 1, inside the zone. The journal must list the zone's side
    // first, then the collider's object, then the object of the body above it.
    player->transform().set_position({0.5f, 0, 0});
    steps(1);
    EXPECT_EQ(take(), (Journal{"Zone.trigger_enter(Feet)", "Feet.trigger_enter(Zone)", "Player.trigger_enter(Zone)"}));
    steps(1);
    EXPECT_EQ(take(), (Journal{"Zone.trigger_stay(Feet)", "Feet.trigger_stay(Zone)", "Player.trigger_stay(Zone)"}));
    player->transform().set_position({5, 0, 0});
    // Two steps, though the exit comes with the first: the second would reveal an exit sent twice
    // or a stay that lingers.
    steps(2);
    EXPECT_EQ(take(), (Journal{"Zone.trigger_exit(Feet)", "Feet.trigger_exit(Zone)", "Player.trigger_exit(Zone)"}));
}

TEST_F(Triggers, DeactivatedZoneSendsExitToTheSideStillActive) {
    player->transform().set_position({0.5f, 0, 0});
    steps(1);
    // Empties the journal of the enter callbacks, so what is compared next comes from the
    // deactivation alone.
    take();
    zone->set_active(false);
    steps(2);
    EXPECT_EQ(take(), (Journal{"Feet.trigger_exit(Zone)", "Player.trigger_exit(Zone)"}));
    zone->set_active(true);
    // Contact was forgotten while the zone was inactive, so the overlap counts as new and gives
    // enter, not stay, although the player has not moved.
    steps(1);
    EXPECT_EQ(take(), (Journal{"Zone.trigger_enter(Feet)", "Feet.trigger_enter(Zone)", "Player.trigger_enter(Zone)"}));
}

TEST_F(Triggers, StaticCollidersNeverTrigger) {
    GameObject& rock = at("Rock", {0, 0, 0});
    // The rock lies wholly inside the zone, but neither has a Rigidbody, and a pair of two static
    // colliders gives no callback.
    sphere(rock, 0.5f);
    rock.add_component<ContactLog>();
    steps(3);
    EXPECT_TRUE(take().empty());
}

TEST_F(Triggers, DestroyingTheOtherSideInsideEnterStopsItsCallbacks) {
    // The eater runs after the zone's log: the zone hears of each entrant, then it is gone.
    zone->add_component<Eater>();
    GameObject& second = at("Second", {0, 0.5f, 0});
    body(second, true);
    sphere(second, 0.25f);
    // This log must stay silent. The zone's side is called first and its eater destroys Second
    // before Second's own enter is due.
    second.add_component<ContactLog>();
    player->transform().set_position({0.5f, 0, 0});
    // Ids are taken while the objects still exist. After the step the pointer and the reference
    // are dangling, and only resolving the ids can tell that the objects are gone.
    ObjectId player_id = player->id(), second_id = second.id();
    steps(1);
    EXPECT_EQ(take(), (Journal{"Zone.trigger_enter(Feet)", "Zone.trigger_enter(Second)"}));
    EXPECT_EQ(world->resolve(player_id), nullptr);
    EXPECT_EQ(world->resolve(second_id), nullptr);
    // Further steps would bring out a stay or an exit still owed for the destroyed pairs; the zone
    // must hear neither.
    steps(2);
    EXPECT_TRUE(take().empty());
}

TEST_F(PhysicsTest, ContactCallbacksFollowTheFixedUpdateOfTheirStep) {
    GameObject& zone = at("Zone", {0, 0, 0});
    box(zone, {2, 2, 2}, true);
    zone.add_component<Recording>();
    zone.add_component<ContactLog>();
    // The ball's lowest point is 1.008 and the zone's top is 1. The first step drops it by 0.0039
    // m to 1.0041, the second by 0.0078 m more to 0.9962, so the contact begins in step two.
    GameObject& ball = at("Ball", {0, 1.508f, 0});
    body(ball);  // its fall reaches the zone in the second step
    sphere(ball, 0.5f);
    world->step(kStep);
    take();
    // One frame holding two fixed steps. Each fixed update is followed by the contact callbacks of
    // its own step, enter and then stay, and the frame's single update and late update come after
    // both.
    world->step(2 * kStep);
    EXPECT_EQ(take(), (Journal{"Zone.fixed_update", "Zone.trigger_enter(Ball)", "Zone.fixed_update",
                               "Zone.trigger_stay(Ball)", "Zone.update", "Zone.late_update"}));
}

TEST_F(PhysicsTest, CollisionCarriesTheOtherSideAndItsVelocityBeforeResolution) {
    GameObject& a = at("A", {0, 0, 0});
    Rigidbody& ra = body(a, false, 1);
    ra.useGravity = false;
    ra.velocity = {2, 0, 0};
    sphere(a, 0.5f);
    auto& log_a = a.add_component<ContactLog>();
    // The sphere ends at x = 0.5 and the box, 1 wide around x = 1, starts there, so the two touch
    // from the outset and the first step reports the collision.
    GameObject& b = at("B", {1.0f, 0, 0});
    Rigidbody& rb = body(b, false, 3);
    rb.useGravity = false;
    box(b, {1, 1, 1});
    auto& log_b = b.add_component<ContactLog>();
    steps(1);
    EXPECT_EQ(take(), (Journal{"A.collision_enter(B)", "B.collision_enter(A)"}));
    EXPECT_EQ(log_a.last.rigidbody, &rb);
    // Velocity of the other side minus one's own, as it was before the solver: 0 - 2 = -2 seen
    // from A, and 2 - 0 = 2 seen from B. Taken after resolution it would be about 0 on both sides.
    EXPECT_EQ(log_a.last.relativeVelocity, (Vector3{-2, 0, 0}));
    EXPECT_EQ(log_b.last.rigidbody, &ra);
    EXPECT_EQ(log_b.last.relativeVelocity, (Vector3{2, 0, 0}));
    // No bounce: they go on together, with the momentum they had.
    EXPECT_NEAR(ra.velocity.x, 0.5f, 1e-6f);
    // Momentum 1 x 2 is shared by a total mass of 1 + 3, which gives 0.5 m/s for both.
    EXPECT_NEAR(rb.velocity.x, 0.5f, 1e-6f);
    EXPECT_NEAR(b.transform().position().x - a.transform().position().x, 1, 1e-5f);
}

TEST_F(PhysicsTest, BodiesRestOnStaticGround) {
    struct Case {
        const char* shape;
        float rest_height;
    };
    // The ground and its log outlive all the cases, while each body is made and destroyed within
    // its own.
    GameObject& g = ground();
    auto& ground_log = g.add_component<ContactLog>();
    // The compound's two colliders overlap each other, which must not count as a contact.
    for (Case c : {Case{"box", 0.5f}, Case{"sphere", 0.5f}, Case{"capsule", 1}, Case{"compound", 0.5f}}) {
        SCOPED_TRACE(c.shape);
        GameObject& o = at("Body", {0.3f, c.rest_height, -0.2f});
        Rigidbody& b = body(o, false, 3);
        std::string shape = c.shape;
        if (shape == "box" || shape == "compound") box(o, {1, 1, 1});
        if (shape == "sphere") sphere(o, 0.5f);
        if (shape == "capsule") o.add_component<CapsuleCollider>();
        if (shape == "compound") {
            GameObject& hull = spawn("Hull", &o.transform());
            // The hull's sphere reaches down to 0.5 + 0.3 - 0.5 = 0.3 above the ground, so it
            // never rests on it. It does overlap the box of the same body, which is the pair that
            // must stay out of the journal.
            hull.transform().set_local_position({0, 0.3f, 0});
            sphere(hull, 0.5f);
        }
        o.add_component<ContactLog>();
        steps(100);
        Journal j = take();
        // A hundred steps with one entry for each side: an enter and 99 stays apiece. A lost
        // contact, or one between the compound's own parts, changes the count. Entry 198 is the
        // ground's side of the last step.
        ASSERT_EQ(j.size(), 200u);
        EXPECT_EQ(j[0], "Ground.collision_enter(Body)");
        EXPECT_EQ(j[1], "Body.collision_enter(Ground)");
        EXPECT_EQ(j[198], "Ground.collision_stay(Body)");
        EXPECT_EQ(ground_log.last.rigidbody, &b);
        // At rest, or creeping at the solver's leftovers (a sphere takes longer to fall asleep).
        EXPECT_LT(b.velocity.magnitude(), 1e-4f);
        Vector3 p = o.transform().position();
        // Bullet's solver leaves resting bodies within micrometres of where they were put.
        EXPECT_NEAR(p.y, c.rest_height, 1e-4f);
        EXPECT_NEAR(p.x, 0.3f, 1e-4f);
        EXPECT_NEAR(p.z, -0.2f, 1e-4f);
        world->destroy_immediate(o);
        // A step with the body gone. A callback still sent about it would land in the next case's
        // journal and push that past 200 entries.
        steps(1);
    }
}

class Queries : public PhysicsTest {
protected:
    // Along +z from the origin: a box on layer 0, a sphere on layer 3, a trigger capsule on layer 5.
    void SetUp() override {
        PhysicsTest::SetUp();
        // Along z the three span 1.5 to 2.5, 3.5 to 4.5 and 5.5 to 6.5. The expected distances in
        // the query tests below come from these faces.
        box(at("Near", {0, 0, 2}, 0), {1, 1, 1});
        sphere(at("Mid", {0, 0, 4}, 3), 0.5f);
        at("Far", {0, 0, 6}, 5).add_component<CapsuleCollider>().isTrigger = true;
    }
    static uint32_t layers(std::initializer_list<int> l) {
        uint32_t m = 0;
        // One bit per layer, so {0, 5} gives 1 + 32 = 33. Layers must lie in 0 to 31, as a shift
        // beyond the mask's width is undefined.
        for (int i : l) m |= 1u << i;
        return m;
    }
};

TEST_F(Queries, RaycastFindsTheNearestSelectedCollider) {
    struct Case {
        Vector3 origin;
        float max_distance;
        uint32_t mask;
        bool triggers;
        const char* hit;  // null: no hit
        float distance;
    };
    const Case cases[] = {
        {{0, 0, 0}, 100, kAllLayers, true, "Near", 1.5f},
        {{0, 0, 0}, 1, kAllLayers, true, nullptr, 0},
        {{0, 0, 0}, 100, ~layers({0}), true, "Mid", 3.5f},
        {{0, 0, 0}, 100, layers({5}), true, "Far", 5.5f},
        {{0, 0, 0}, 100, layers({5}), false, nullptr, 0},
        {{0, 0, 2}, 100, kAllLayers, true, "Mid", 1.5f},  // starts inside Near
        {{0, 0.4f, 0}, 100, layers({3, 5}), true, "Mid", 4 - std::sqrt(0.25f - 0.16f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from z " << c.origin.z << " y " << c.origin.y << " mask " << c.mask);
        RaycastHit hit;
        // The direction is 2 long on purpose, while the distances expected are in metres: the
        // length of the direction must not scale the result or the maximum distance.
        bool found = world->physics().raycast(c.origin, {0, 0, 2}, c.max_distance, c.mask, hit, c.triggers);
        ASSERT_EQ(found, c.hit != nullptr);
        if (!found) continue;
        EXPECT_EQ(hit.collider->game_object().name(), c.hit);
        EXPECT_NEAR(hit.distance, c.distance, 1e-5f);
        EXPECT_NEAR(hit.point.z, c.origin.z + c.distance, 1e-5f);
        // At height 0.4 the ray meets the sphere off its axis. Half the chord there is sqrt(0.25 -
        // 0.16) = 0.3, so the hit is at z = 3.7 and the normal's z is -0.3 / 0.5 = -0.6. Rays
        // along the axis meet a face head on and give -1.
        EXPECT_NEAR(hit.normal.z, c.origin.y == 0 ? -1 : -std::sqrt(0.25f - 0.16f) / 0.5f, 1e-5f);
    }
}

TEST_F(Queries, OverlapSphereKeepsTheSelectedColliders) {
    struct Case {
        Vector3 center;
        float radius;
        uint32_t mask;
        bool triggers;
        std::vector<std::string> found;
    };
    // Around z = 4 a radius of 1.6 reaches from 2.4 to 5.6 and so touches Near, which ends at 2.5,
    // and Far, which starts at 5.5. A radius of 1.4 misses both. A radius of 0 is a point test,
    // here inside Near.
    const Case cases[] = {
        {{0, 0, 4}, 1.6f, kAllLayers, true, {"Near", "Mid", "Far"}},
        {{0, 0, 4}, 1.4f, kAllLayers, true, {"Mid"}},
        {{0, 0, 4}, 1.6f, kAllLayers, false, {"Near", "Mid"}},
        {{0, 0, 4}, 1.6f, layers({0, 5}), true, {"Near", "Far"}},
        {{0, 0.4f, 2.4f}, 0, kAllLayers, true, {"Near"}},
    };
    // Starts with a null entry that the first query must drop; if results were appended instead,
    // the loop below would dereference it.
    std::vector<Collider*> out{nullptr};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "radius " << c.radius << " mask " << c.mask);
        int n = world->physics().overlap_sphere(c.center, c.radius, c.mask, out, c.triggers);
        std::vector<std::string> names;
        for (Collider* col : out) names.push_back(col->game_object().name());
        EXPECT_EQ(names, c.found);
        EXPECT_EQ(n, static_cast<int>(c.found.size()));
    }
}

// A column of mixed bodies falling onto the ground and onto each other, then scattering
// (nothing holds them: there is no friction).
std::vector<Vector3> pile_positions(HostWorld& w) {
    std::vector<GameObject*> bodies;
    GameObject& g = w.create_object("Ground");
    g.transform().set_position({0, -0.5f, 0});
    g.add_component<BoxCollider>().size = {100, 1, 100};
    for (int i = 0; i < 24; ++i) {
        GameObject& o = w.create_object("B" + std::to_string(i));
        // Neighbours are 0.9 m apart in height with small sideways offsets, less than the shapes
        // need, so the solver has contacts to resolve from the start.
        o.transform().set_position({0.3f * (i % 5), 1.0f + 0.9f * i, 0.2f * (i % 3)});
        o.transform().set_euler_angles({0, 17.0f * i, 0});
        auto& b = o.add_component<Rigidbody>();
        b.mass = 1 + i % 4;
        b.drag = 0.1f * (i % 3);
        if (i % 3 == 0)
            o.add_component<BoxCollider>();
        else if (i % 3 == 1)
            o.add_component<SphereCollider>();
        else
            o.add_component<CapsuleCollider>();
        // Kept in order of creation, so the same index means the same body when two runs are
        // compared.
        bodies.push_back(&o);
    }
    for (int i = 0; i < 300; ++i) w.step(kStep);
    std::vector<Vector3> out;
    for (GameObject* o : bodies) out.push_back(o->transform().position());
    return out;
}

TEST_F(PhysicsTest, SameSceneTwiceGivesTheSamePositionsBitForBit) {
    std::vector<Vector3> first = pile_positions(*world);
    HostWorld again(registry);
    again.set_content(&content);
    again.step(0);
    std::vector<Vector3> second = pile_positions(again);
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        // Compares bytes, since == would accept -0 for +0 and hide a difference between the runs.
        EXPECT_EQ(std::memcmp(&first[i], &second[i], sizeof(Vector3)), 0) << "body " << i;
        // A body reaching 0.5 m below its centre rests at y = 0.5; the 0.01 is slack for the
        // solver.
        EXPECT_GT(first[i].y, 0.49f) << "body " << i << " sank into the ground";
    }
}

class Walking : public PhysicsTest {
protected:
    // Ground with its top at y = 0, a wall whose west face is x = 3, a kerb of the given height
    // over 2 <= z <= 6, and a walker at the origin with a trigger capsule of its own.
    void SetUp() override {
        PhysicsTest::SetUp();
        box(at("Ground", {0, -0.5f, 0}), {40, 1, 40});
        box(at("Wall", {3.5f, 1, 0}), {1, 2, 20});
        walker = &at("Walker", {0, 0, 0});
        walker->add_component<CapsuleCollider>().isTrigger = true;
        controller = &walker->add_component<CharacterController>();
        // A trigger in the way to the wall. The controller must pass through it, just as it must
        // ignore the trigger capsule on its own object.
        at("Zone", {1, 1, 0}).add_component<SphereCollider>().isTrigger = true;
    }
    // Centred at half its height so that it stands on the ground: a height of 0.2 spans y from 0
    // to 0.2.
    void kerb(float height) { box(at("Kerb", {0, height / 2, 4}), {10, height, 4}); }
    Vector3 walk(Vector3 step, int times) {
        // The moves follow one another with no world step between them, so the controller has to
        // update its position and isGrounded within the call.
        for (int i = 0; i < times; ++i) controller->move(step);
        return walker->transform().position();
    }
    GameObject* walker = nullptr;
    CharacterController* controller = nullptr;
};

TEST_F(Walking, TheCapsuleStopsAtWallsSlidesAlongThemAndStepsUpWhatIsLowEnough) {
    struct Case {
        const char* what;
        float kerb;  // 0: none
        Vector3 step;
        int times;
        Vector3 end;
        bool grounded;
    };
    // Radius 0.3 and a skin of 0.02 keep its centre 0.32 from the wall.
    const Case cases[] = {
        {"into the wall, through a trigger", 0, {0.1f, 0, 0}, 50, {2.68f, 0, 0}, true},
        // The skin is kept along the way it came: 0.02 x cos 45 from the wall.
        {"slanting into the wall: it slides along", 0, {0.1f, 0, 0.1f}, 50, {2.6859f, 0, 5}, true},
        {"onto a kerb of 0.2 and over it", 0.2f, {0, 0, 0.1f}, 30, {0, 0.2f, 3}, true},
        {"off the far side of the kerb", 0.2f, {0, 0, 0.1f}, 80, {0, 0, 8}, true},
        // Lifted by its step, its round bottom reaches over the ledge's edge until its side
        // touches the face; it stays below.
        {"against a ledge above its step", 0.5f, {0, 0, 0.1f}, 30, {0, 0, 1.7f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.kerb > 0) kerb(c.kerb);
        // Each case starts from the origin again, after its kerb is in place. The kerb is removed
        // at the end of the case, or it would stand in the way of the next one.
        walker->transform().set_position({});
        Vector3 end = walk(c.step, c.times);
        EXPECT_NEAR(end.x, c.end.x, 1e-3f);
        EXPECT_NEAR(end.y, c.end.y, 1e-4f);
        EXPECT_NEAR(end.z, c.end.z, 1e-3f);
        EXPECT_EQ(controller->isGrounded, c.grounded);
        if (GameObject* k = world->find("Kerb")) world->destroy_immediate(*k);
    }
}

TEST_F(Walking, AMaskedOutWallIsWalkedThrough) {
    world->find("Wall")->set_layer(4);
    // Clears the bit of layer 4 alone, so the ground on layer 0 still counts. Fifty moves of 0.1 m
    // then end at x = 5, beyond the wall that spans 3 to 4.
    controller->collisionMask = ~(1u << 4);
    EXPECT_NEAR(walk({0.1f, 0, 0}, 50).x, 5, 1e-4f);
}

TEST_F(Queries, SphereCastStopsTouchingTheFirstSolidPassingWhatItStartsIn) {
    struct Case {
        Vector3 origin;
        uint32_t mask;
        bool triggers;
        const char* hit;  // null: no hit
        float distance;
    };
    const Case cases[] = {
        {{0, 0, 0}, kAllLayers, false, "Near", 1.25f},  // touching the box's face at z = 1.5
        {{0, 0, 2}, kAllLayers, false, "Mid", 1.25f},   // starts inside Near
        {{0, 0, 0}, ~layers({0}), false, "Mid", 3.25f},
        {{0, 0, 0}, layers({5}), false, nullptr, 0},  // Far is a trigger
        {{0, 0, 0}, layers({5}), true, "Far", 5.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from z " << c.origin.z << " mask " << c.mask);
        RaycastHit hit;
        bool found = world->physics().sphere_cast(c.origin, 0.25f, {0, 0, 1}, 100, c.mask, hit, c.triggers);
        ASSERT_EQ(found, c.hit != nullptr);
        if (!found) continue;
        EXPECT_EQ(hit.collider->game_object().name(), c.hit);
        // The distance is how far the sphere's centre travels, not how far away the surface is:
        // the face at 1.5 less the radius 0.25 gives 1.25. From inside Near at z = 2 it is 3.5 -
        // 0.25 - 2 = 1.25 again, now to Mid.
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.z, -1, 1e-3f);
    }
}

TEST_F(Queries, ACollidersMoveByCodeIsSeenByTheNextQuery) {
    GameObject& near = *world->find("Near");
    // No step is run between this write and the raycast, so the query itself has to take up the
    // moved transform.
    near.transform().set_position({0, 0, 10});
    RaycastHit hit;
    ASSERT_TRUE(world->physics().raycast({0, 0, 0}, {0, 0, 1}, 100, kAllLayers, hit));
    EXPECT_EQ(hit.collider->game_object().name(), "Mid");
    // Scaled with its object, it reaches back toward the origin.
    near.transform().set_local_scale({1, 1, 10});
    // Scaled by 10, Near spans z from 5 to 15. Mid at 3.5 is still closer to the origin, so the
    // mask must leave it out for the ray to reach Near.
    ASSERT_TRUE(world->physics().raycast({0, 0, 0}, {0, 0, 1}, 100, layers({0}), hit));
    EXPECT_EQ(hit.collider->game_object().name(), "Near");
    EXPECT_NEAR(hit.distance, 5, 1e-5f);
}

TEST_F(PhysicsTest, ABodyAtRestSleepsAndWakesWhenCodeMovesIt) {
    ground();
    GameObject& o = at("Crate", {0, 0.5f, 0});
    Rigidbody& b = body(o);
    box(o, {1, 1, 1});
    // Four seconds at rest. The velocity must then be exactly zero, which tells a sleeping body
    // from one still creeping at the solver's leftovers.
    steps(200);
    EXPECT_EQ(b.velocity, Vector3{});
    // Asleep, its transform is left alone: a write to it by code is kept, and wakes it.
    o.transform().set_position({0, 2, 0});
    steps(1);
    EXPECT_LT(o.transform().position().y, 2);
    // Falling 1.5 m takes about 0.55 s, so two seconds are ample to land and settle again.
    steps(100);
    EXPECT_NEAR(o.transform().position().y, 0.5f, 1e-3f);
    b.velocity = {1, 0, 0};
    steps(1);
    EXPECT_NEAR(b.velocity.x, 1, 1e-4f);
    // One step at 1 m/s is 0.02 m. A body that kept the written velocity but stayed asleep would
    // not have moved.
    EXPECT_GT(o.transform().position().x, 0.019f);
}

TEST_F(PhysicsTest, FrozenAxesNeitherMoveNorTurn) {
    GameObject& o = at("Slider", {0, 5, 0});
    Rigidbody& b = body(o);
    b.constraints = FreezePositionY | FreezeRotation;
    b.velocity = {1, 0, 0};
    b.angularVelocity = {0, 0, 3};
    box(o, {1, 1, 1});
    steps(50);
    Vector3 p = o.transform().position();
    EXPECT_NEAR(p.x, 1, 1e-4f);
    // Exact, unlike x: a frozen coordinate must not be touched at all, neither by gravity nor by
    // rounding. The same holds for the rotation, in spite of the angular velocity set above.
    EXPECT_EQ(p.y, 5);
    EXPECT_EQ(o.transform().rotation(), Quaternion::identity());
}

TEST_F(PhysicsTest, AContinuousBodyDoesNotPassThroughAThinWall) {
    struct Case {
        CollisionDetectionMode mode;
        bool stopped;
    };
    // 100 m/s is 2 m a step, the wall 0.1 thick: a discrete step jumps it.
    for (Case c : {Case{CollisionDetectionMode::Discrete, false}, Case{CollisionDetectionMode::Continuous, true}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        GameObject& wall = at("Wall", {0, 0, 3});
        box(wall, {10, 10, 0.1f});
        GameObject& o = at("Ball", {0, 0, 0});
        Rigidbody& b = body(o);
        b.useGravity = false;
        b.collisionDetectionMode = c.mode;
        b.velocity = {0, 0, 100};
        sphere(o, 0.1f);
        // Unhindered, the ball stands at z = 2, 4 and 6 after the steps. With its radius of 0.1 it
        // never overlaps the wall from 2.95 to 3.05 at the end of a step, so discrete detection
        // ends at 6.
        steps(3);
        EXPECT_EQ(o.transform().position().z < 3, c.stopped) << o.transform().position().z;
        world->destroy_immediate(o);
        world->destroy_immediate(wall);
    }
}

TEST_F(PhysicsTest, LayersSetApartNeverMeetButQueriesSeeThemAll) {
    GameObject& settings = spawn("PhysicsSettings");
    // Read as it is enabled, as a scene's settings are.
    settings.set_active(false);
    settings.add_component<PhysicsSettings>().ignoredLayerCollisions = {LayerPair{3, 4}};
    settings.set_active(true);
    GameObject& zone = at("Zone", {0, 0, 0}, 3);
    box(zone, {2, 2, 2}, true);
    zone.add_component<ContactLog>();
    GameObject& mover = at("Mover", {0.5f, 0, 0}, 4);
    body(mover, true);
    sphere(mover, 0.5f);
    GameObject& other = at("Other", {-0.5f, 0, 0}, 5);
    body(other, true);
    sphere(other, 0.5f);
    steps(1);
    // Mover on layer 4 overlaps the zone on layer 3 just as Other does, yet the ignored pair
    // leaves no entry.
    EXPECT_EQ(take(), (Journal{"Zone.trigger_enter(Other)"}));
    std::vector<Collider*> found;
    // All three colliders reach the small sphere at the origin. The ignored pair governs contacts,
    // not queries.
    EXPECT_EQ(world->physics().overlap_sphere({0, 0, 0}, 0.1f, kAllLayers, found), 3);
    // The settings go with their scene, and every pair meets again.
    world->destroy_immediate(settings);
    world->destroy_immediate(mover);
    GameObject& again = at("Again", {0.5f, 0, 0}, 4);
    body(again, true);
    sphere(again, 0.5f);
    steps(1);
    // Other never left, so it stays, while a new object on the formerly ignored layer enters. That
    // shows the pair list went with its settings object.
    EXPECT_EQ(take(), (Journal{"Zone.trigger_stay(Other)", "Zone.trigger_enter(Again)"}));
}

}  // namespace
}  // namespace cm::test
