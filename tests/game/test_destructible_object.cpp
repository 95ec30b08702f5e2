// Destructible props: the four contact rules, the destruction run, the swap to the broken copy
// and its removal, the missing broken model and the slow motion, through the real physics step.
#include <gtest/gtest.h>

#include <string>

#include "character_combat.h"
#include "combat/destructible_object.h"
#include "combat_fixture.h"
#include "engine/physics.h"
#include "runtime/vector_expect.h"

namespace cm::test {
namespace {

constexpr double kStep = 0.02;

class DestructibleObjectTest : public CombatWorldTest {
protected:
    void SetUp() override {
        CombatWorldTest::SetUp();
        broken = templates.add("Broken", 3);
        dust = templates.add("Dust");
    }
    // A static 1 x 1 x 1 crate at the origin, turned about y, that breaks 10 s after a hit, so
    // that its destruction runs (one dust cloud each) can be counted first.
    DestructibleObject& crate() {
        GameObject& o = spawn("Crate");
        o.transform().set_euler_angles({0, 30, 0});
        o.add_component<BoxCollider>();
        auto& d = o.add_component<DestructibleObject>();
        d.FracturedObject = broken;
        d.DestructionFX = dust;
        d.TimeToFracture = 10;
        return d;
    }
    // A shot as the framework's weapons fire it: tagged "Bullet", a small kinematic body and a
    // trigger sphere.
    GameObject& shot(Vector3 at) {
        GameObject& o = spawn("Shot");
        o.set_tag("Bullet");
        o.transform().set_position(at);
        o.add_component<Rigidbody>().isKinematic = true;
        auto& s = o.add_component<SphereCollider>();
        s.radius = 0.05f;
        s.isTrigger = true;
        return o;
    }
    // A solid ball of radius 0.25 without gravity, moving at v.
    Rigidbody& ball(Vector3 at, Vector3 v, const char* tag = "Untagged") {
        GameObject& o = spawn("Ball");
        o.set_tag(tag);
        o.transform().set_position(at);
        o.add_component<SphereCollider>().radius = 0.25f;
        auto& b = o.add_component<Rigidbody>();
        b.useGravity = false;
        b.velocity = v;
        return b;
    }
    int runs() const { return count_named("Dust"); }
    bool fractured(DestructibleObject& d) const {
        return registry.find("DestructibleObject")->field("IsFractured")->get(static_cast<Component*>(&d)).boolean;
    }
    // Steps until the broken copy shows; the seconds that took.
    double until_broken(double limit) {
        double t = 0;
        while (count_named("Broken") == 0 && t < limit) {
            world->step(kStep);
            t += kStep;
        }
        return t;
    }

    TemplateRef broken = nullptr;
    TemplateRef dust = nullptr;
};

TEST_F(DestructibleObjectTest, AShotBreaksThePropAfterTimeToFractureAndTheBrokenCopyGoesAfterTimeToDestroy) {
    for (float delay : {0.0f, 0.3f}) {
        SCOPED_TRACE(delay);
        DestructibleObject& d = crate();
        d.TimeToFracture = delay;
        d.TimeToDestroy = 2;
        d.PositionOffset = {0, 1, 0};
        GameObject& s = shot({0, 0.4f, 0});
        steps(1);
        world->destroy_immediate(s);
        EXPECT_EQ(runs(), 1);
        ASSERT_EQ(d.game_object().transform().child_count(), 1);  // the dust, on the prop
        const double took = until_broken(1);
        EXPECT_GE(took, delay - 1e-6);
        EXPECT_LE(took, delay + 2 * kStep + 1e-6);
        ASSERT_EQ(count_named("Broken"), 1);
        EXPECT_TRUE(fractured(d));
        GameObject& copy = *world->find("Broken");
        expect_vec(copy.transform().position(), {0, 1, 0});
        EXPECT_NEAR(copy.transform().euler_angles().y, 30, 1e-3);
        EXPECT_EQ(copy.transform().child_count(), 3);
        // The prop goes 0.01 s later, its dust with it; the copy stays its own time.
        steps(1);
        EXPECT_EQ(count_named("Crate"), 0);
        EXPECT_EQ(runs(), 0);
        steps(96);
        EXPECT_EQ(count_named("Broken"), 1);
        steps(4);
        EXPECT_EQ(count_named("Broken"), 0);
    }
}

TEST_F(DestructibleObjectTest, ContactsStartARunByTagOrByABodyFasterThanFive) {
    struct Case {
        const char* what;
        const char* tag;
        float speed;  // along +x into the crate's face
        int want;     // runs started by the contact's first step
    };
    const Case cases[] = {
        {"a body at exactly 5", "Untagged", 5, 0},
        {"slightly faster", "Untagged", 5.01f, 1},
        {"much faster", "Untagged", 30, 1},
        {"a slow bullet body", "Bullet", 1, 1},
        {"a fast bullet body: two rules", "Bullet", 6, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DestructibleObject& d = crate();
        d.game_object().transform().set_euler_angles({});
        // It starts against the crate's face: a step's contacts are those found as it begins.
        Rigidbody& b = ball({-0.75f, 0, 0}, {c.speed, 0, 0}, c.tag);
        steps(1);
        EXPECT_EQ(runs(), c.want);
        world->destroy_immediate(b.game_object());
        world->destroy_immediate(d.game_object());
    }
}

TEST_F(DestructibleObjectTest, AnUntaggedObjectWithoutABodyStartsNothing) {
    DestructibleObject& d = crate();
    // The prop moves this time, into a static wall.
    d.game_object().add_component<Rigidbody>().useGravity = false;
    GameObject& wall = spawn("Wall");
    wall.transform().set_position({0.9f, 0, 0});
    wall.add_component<BoxCollider>();
    d.game_object().get_component<Rigidbody>()->velocity = {20, 0, 0};
    steps(3);
    EXPECT_EQ(runs(), 0);
}

TEST_F(DestructibleObjectTest, ABulletRestingOnThePropStartsARunEveryStep) {
    crate();
    GameObject& resting = ball({0, 0.749f, 0}, {}, "Bullet").game_object();
    resting.get_component<Rigidbody>()->useGravity = true;
    steps(5);
    EXPECT_EQ(runs(), 5);
}

TEST_F(DestructibleObjectTest, OnceBrokenItBreaksNoMoreAndContactsOnlyWaitForTheFrame) {
    DestructibleObject& d = crate();
    d.FractureThisObject();
    d.FractureThisObject();
    EXPECT_EQ(count_named("Broken"), 1);
    EXPECT_TRUE(fractured(d));
    LogCapture log(world->log());
    const OpInfo* run = registry.find("DestructibleObject")->op("_DestroyObject");
    ASSERT_NE(run, nullptr);
    run->call(d, {});
    EXPECT_EQ(runs(), 0);
    steps(20);
    EXPECT_EQ(count_named("Broken"), 1);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(DestructibleObjectTest, WithoutABrokenModelEachContactWarnsAndOnlyTheSlowMotionStarts) {
    DestructibleObject& d = crate();
    d.FracturedObject = nullptr;
    d.DoSlowmotionWhenDestroy = true;
    LogCapture log(world->log());
    shot({0, 0.4f, 0});
    shot({0, -0.4f, 0});
    steps(1);
    ASSERT_EQ(log.lines().size(), 2u);
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.level, LogLevel::Warning);
        EXPECT_EQ(line.text, "There is no 'Fractured Object' linked in Crate");
    }
    EXPECT_EQ(runs(), 0);
    EXPECT_FLOAT_EQ(world->time_scale(), 0.1f);
    EXPECT_FALSE(fractured(d));
    EXPECT_EQ(count_named("Crate"), 1);
}

TEST_F(DestructibleObjectTest, SlowMotionStartsOnAHitOrWhileThePlayerJumps) {
    struct Case {
        const char* what;
        bool on_destroy;
        bool when_jumping;
        int character;  // 0 none, 1 on the ground, 2 in a jump
        float want;
    };
    const Case cases[] = {
        {"neither", false, false, 2, 1},
        {"on every hit", true, false, 0, 0.1f},
        {"the player jumps", false, true, 2, 0.1f},
        {"the player stands", false, true, 1, 1},
        {"no player in the scene", false, true, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world->set_time_scale(1);
        if (auto* slow = world->find_object_of_type<SlowMotion>()) world->destroy_immediate(slow->game_object());
        DestructibleObject& d = crate();
        d.DoSlowmotionWhenDestroy = c.on_destroy;
        d.DoSlowmotionWhenPlayerIsJumping = c.when_jumping;
        GameObject* hero = nullptr;
        if (c.character) {
            hero = &spawn("Hero");
            auto& pc = hero->add_component<PlayerCharacter>();
            pc.playerControlled = false;
            pc.isJumping = c.character == 2;
        }
        GameObject& s = shot({0, 0.4f, 0});
        steps(1);
        EXPECT_FLOAT_EQ(world->time_scale(), c.want);
        world->destroy_immediate(s);
        world->destroy_immediate(d.game_object());
        if (hero) world->destroy_immediate(*hero);
    }
}

}  // namespace
}  // namespace cm::test
