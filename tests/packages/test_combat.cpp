// The character framework's combat: body parts, healing, weapons and their bullets, firing from
// the character, the inventory, the current player and slow motion.
#include "package_fixture.h"

#include <string>
#include <vector>

#include "character.h"
#include "character_combat.h"
#include "character_controls.h"
#include "character_driving.h"
#include "engine/physics.h"
#include "engine/scene_components.h"
#include "engine/transform.h"

namespace cm::test {
namespace {

// One bullet or melee hit as a weapon reported it. Field order matters, because HitLog::record
// fills it by position in braces.
struct Report {
    std::string hit_tag, owner_tag;
    Vector3 point;
    float damage;
};

// A class-level hit report to point weapons at, and the bullet contacts its object sees.
class HitLog : public Component {
public:
    // Registers record under the class rather than an object, so a weapon whose hitReport is
    // "HitLog.Record" can reach it by name with no HitLog in the scene.
    static void describe(TypeBuilder<HitLog>& t) { t.static_op("Record", &HitLog::record); }
    // A static operation has no object to store into, so the running test lends its vector here.
    // It is null outside a test, and record then drops the report.
    static inline std::vector<Report>* reports = nullptr;
    static void record(std::string hit, std::string owner, Vector3 point, float damage) {
        if (reports) reports->push_back({hit, owner, point, damage});
    }
    // The comparison adds 0 or 1. Trigger and solid contacts share one counter, so a test can ask
    // for exactly one arrival whichever kind the collider gives.
    void on_trigger_enter(Collider& c) override { bullet_contacts += c.game_object().compare_tag("Bullet"); }
    void on_collision_enter(const Collision& c) override {
        // A collision may carry no collider, so that is checked before its object's tag is read.
        bullet_contacts += c.collider && c.collider->game_object().compare_tag("Bullet");
    }
    int bullet_contacts = 0;
};

// Shared scene builders for the tests below. They build a player at the origin facing +z with the
// item pivot at height 1.4 and z 0.2, so a shot without an aim point runs along +z at that height.
// The expected distances in the tests rest on these numbers.
class Combat : public PackageTest {
protected:
    void register_extra(Registry& r) override {
        // HitLog is registered on top of what the base fixture registers, so the base call has to
        // stay.
        PackageTest::register_extra(r);
        register_type<HitLog>(r, "HitLog");
    }
    void SetUp() override {
        PackageTest::SetUp();
        // Lends this test's vector to the static operation. TearDown must take it back, because
        // the vector dies with the fixture object while the static pointer lives on.
        HitLog::reports = &reports;
    }
    void TearDown() override {
        HitLog::reports = nullptr;
        // Lets go of fire even when a test stopped at a failed assertion while holding it. This
        // needs the world, so it comes before the base TearDown.
        world->input().set_button(input_names::kFire, false);
        PackageTest::TearDown();
    }
    // A kinematic trigger capsule with the character on it and an item pivot, as the game's players.
    PlayerCharacter& player(Vector3 at = {}) {
        GameObject& o = spawn("Player");
        o.set_tag("Player");
        o.transform().set_position(at);
        auto& body = o.add_component<Rigidbody>();
        body.isKinematic = true;
        body.useGravity = false;
        o.add_component<CapsuleCollider>().isTrigger = true;
        GameObject& pivot = spawn("ItemPivot", &o.transform());
        pivot.transform().set_local_position({0, 1.4f, 0.2f});
        auto& p = o.add_component<PlayerCharacter>();
        p.itemPivot = &pivot;
        return p;
    }
    // A weapon in the character's right hand, reporting hits to HitLog.
    Weapon& arm(PlayerCharacter& p) {
        GameObject& o = spawn("Pistol", &p.itemPivot->transform());
        auto& w = o.add_component<Weapon>();
        w.hitReport = "HitLog.Record";
        // Sets the holder's fields directly instead of going through the inventory, so the weapon
        // is held from the first frame. The item must be in the hand and isItemEquipped set for
        // held fire to work.
        p.rightHandItem = &w;
        p.isItemEquipped = true;
        return w;
    }
    // A standing figure (a static capsule from its feet to 2 up) with its health.
    Health& thug(Vector3 at, const char* name = "Thug") {
        GameObject& o = spawn(name);
        o.set_tag("Enemy");
        o.transform().set_position(at);
        // The centre is raised by 1 so that the object's position is at the feet. With the default
        // radius of 0.5, a thug at z 10 is met at z 9.5.
        o.add_component<CapsuleCollider>().center = {0, 1, 0};
        return o.add_component<Health>();
    }
    int bullets_in_flight() const {
        int n = 0;
        // Destroyed objects can stay listed for a while, so those already pending are not counted.
        for (GameObject* o : world->objects()) n += o->compare_tag("Bullet") && !o->destroy_pending();
        return n;
    }
    GameObject* newest_bullet() const {
        // Keeps the last match, which is the newest as long as the world lists its objects in
        // creation order.
        GameObject* last = nullptr;
        for (GameObject* o : world->objects())
            if (o->compare_tag("Bullet") && !o->destroy_pending()) last = o;
        return last;
    }
    // Frames until every bullet is gone (at most two seconds).
    void until_bullets_land() {
        // The 120 frames are a bound, not a wait: at 60 frames a second a bullet that never ends
        // stops the loop after two seconds, and the caller's expectations then fail instead of
        // hanging.
        for (int i = 0; i < 120 && bullets_in_flight() > 0; ++i) frame();
        // The loop stops counting a bullet once its destruction is pending, so one more frame runs
        // for whatever is still to be finished about it.
        frame();
    }
    // Destroys every root (and so everything below it).
    void clear_scene() {
        // Roots are collected first, because destroying while walking world->objects() would
        // change the list under the loop.
        std::vector<GameObject*> roots;
        for (GameObject* o : world->objects())
            if (!o->transform().parent()) roots.push_back(o);
        for (GameObject* o : roots) world->destroy_immediate(*o);
        // Table tests run several cases in one fixture, so old reports must go or the next case's
        // count would include them.
        reports.clear();
    }

    std::vector<Report> reports;
};

TEST_F(Combat, BodyPartPassesItsScaledHitToTheNearestHealthOnOrAboveIt) {
    struct Case {
        const char* name;
        bool part_below_character;
        float multiplier, hit, left;
    };
    // The health left is 100 - hit * multiplier: a hit of 10 on the head with multiplier 5 takes
    // 50, and 40 on the arm with 0.5 takes 20.
    const Case cases[] = {
        {"a part on the character", false, 1, 30, 70},
        {"a head below it", true, 5, 10, 50},
        {"an arm below it", true, 0.5f, 40, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Health& health = thug({});
        // The part sits either on the object that has the health or on a child of it, which covers
        // both "on" and "above" in the search for a health.
        GameObject& at = c.part_below_character ? spawn("Bone", &health.transform()) : health.game_object();
        auto& part = at.add_component<BodyPart>();
        part.damageMultiplier = c.multiplier;
        call(part, "BodyPart", "TakeHit", Value::of(static_cast<double>(c.hit)));
        EXPECT_FLOAT_EQ(health.current_health(), c.left);
        clear_scene();
    }
    auto& alone = spawn("Crate").add_component<BodyPart>();
    // With no health on the crate or above it, the hit must simply come to nothing; the test
    // passes if this call returns.
    alone.take_hit(10);  // nothing to pass it to
}

TEST_F(Combat, HealingRaisesHealthUpToItsMaximumAndNeverRevives) {
    struct Case {
        const char* name;
        float current, amount, expected;
    };
    // 90 + 25 would be 115 and stops at 100. The last case starts from 0, which already counts as
    // dead, so the 50 must leave both the health and the dead state as they were.
    const Case cases[] = {
        {"within the maximum", 40, 25, 65},
        {"capped at the maximum", 90, 25, 100},
        {"a negative amount heals nothing", 40, -10, 40},
        {"the dead stay dead", 0, 50, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Health& h = thug({});
        h.set_current_health(c.current);
        call(h, "Health", "Heal", Value::of(static_cast<double>(c.amount)));
        EXPECT_FLOAT_EQ(h.current_health(), c.expected);
        EXPECT_EQ(h.dead(), c.expected == 0);
        clear_scene();
    }
}

TEST_F(Combat, ReloadFillsTheMagazineFromTheSpareRounds) {
    struct Case {
        int magazine, spare, size;
        int magazine_after, spare_after;
    };
    // A reload moves min(size - magazine, spare) rounds. With 5 of 12 loaded and 36 spare it moves
    // 7, leaving 12 and 29; with only 5 spare it moves those 5. A full magazine or no spare rounds
    // changes nothing.
    const Case cases[] = {
        {0, 36, 12, 12, 24}, {5, 36, 12, 12, 29}, {0, 5, 12, 5, 0}, {12, 36, 12, 12, 36}, {0, 0, 12, 0, 0},
    };
    for (const Case& c : cases) {
        auto& w = spawn("Gun").add_component<Weapon>();
        w.bulletsInMagazine = c.magazine;
        w.totalBullets = c.spare;
        w.magazineSize = c.size;
        call(w, "Weapon", "Reload", Value::none());
        EXPECT_EQ(w.bulletsInMagazine, c.magazine_after) << c.magazine << "+" << c.spare;
        EXPECT_EQ(w.totalBullets, c.spare_after) << c.magazine << "+" << c.spare;
    }
}

TEST_F(Combat, AWeaponFiresAtMostFireRateTimesASecondOfScaledTime) {
    struct Case {
        float time_scale;
        int shots;  // in 1.1 s of real time at 4 a second
    };
    // At 4 shots a second the gap is 0.25 s of scaled time. Full speed gives 1.1 s, so shots fall
    // at 0, 0.25, 0.5, 0.75 and 1. Half speed gives 0.55 s and three shots. With time stopped,
    // only the first shot goes off.
    const Case cases[] = {{1, 5}, {0.5f, 3}, {0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time_scale);
        auto& w = spawn("Gun").add_component<Weapon>();
        w.fireRate = 4;
        // 100 rounds are more than the 66 attempts could use, so no reload disturbs the count.
        w.bulletsInMagazine = w.magazineSize = 100;
        world->set_time_scale(c.time_scale);
        int shots = 0;
        for (int i = 0; i < 66; ++i) {
            // Tries on each frame; fire returns whether a shot went off, and a refused try must
            // cost no round, which the magazine check confirms.
            shots += w.fire();
            frame();
        }
        EXPECT_EQ(shots, c.shots);
        EXPECT_EQ(w.bulletsInMagazine, 100 - c.shots);
        // The time scale belongs to the world and clear_scene leaves it alone, so it is put back
        // here.
        world->set_time_scale(1);
        clear_scene();
    }
}

TEST_F(Combat, AnEmptyMagazineReloadsAndWithNothingLeftTheWeaponDoesNotFire) {
    auto& w = spawn("Gun").add_component<Weapon>();
    // The gap of 1 ms is shorter than a frame, so the rate never refuses a shot here and a refusal
    // can only come from the lack of rounds.
    w.fireRate = 1000;
    w.bulletsInMagazine = 0;
    w.totalBullets = 2;
    w.magazineSize = 12;
    // The same call reloads and shoots: the 2 spare rounds go into the magazine and one leaves it,
    // so 1 is left with 0 spare.
    EXPECT_TRUE(w.fire());
    EXPECT_EQ(w.bulletsInMagazine, 1);
    EXPECT_EQ(w.totalBullets, 0);
    frame();
    EXPECT_TRUE(w.fire());
    frame();
    until_bullets_land();
    EXPECT_FALSE(w.fire());
    EXPECT_EQ(w.bulletsInMagazine, 0);
    EXPECT_EQ(bullets_in_flight(), 0);
}

TEST_F(Combat, ABulletFliesTowardTheHolderAimAndWhatItHitsTakesItsDamage) {
    struct Case {
        const char* name;
        Vector3 aim;  // the holder's lookAtPosition
        Vector3 thug_at;
        float part_multiplier;  // a head part on the thug's head when not 0
        float health_left;
    };
    // A weapon deals 25, so a plain hit leaves 75 and the doubling head part leaves 50. A
    // lookAtPosition of zero counts as no aim point, which is why the second case's shot follows
    // the holder's forward.
    const Case cases[] = {
        {"toward the aim point", {3, 1, 10}, {3, 0, 10}, 0, 75},
        {"along the holder's forward without one", {}, {0, 0, 10}, 0, 75},
        {"a body part scales the damage", {0, 1.8f, 10}, {0, 0, 10}, 2, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerCharacter& p = player();
        Weapon& w = arm(p);
        p.lookAtPosition = c.aim;
        Health& target = thug(c.thug_at);
        if (c.part_multiplier != 0) {
            GameObject& head = spawn("Head", &target.transform());
            // The head has to stick out of the body to be hit first. Its front is at local z -0.3
            // - 0.2 = -0.5, while the capsule's rounded top at height 1.8 reaches only to about
            // -0.4.
            head.transform().set_local_position({0, 1.8f, -0.3f});
            head.add_component<SphereCollider>().radius = 0.2f;
            head.add_component<BodyPart>().damageMultiplier = c.part_multiplier;
        }
        ASSERT_TRUE(w.fire());
        until_bullets_land();
        EXPECT_FLOAT_EQ(target.current_health(), c.health_left);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].hit_tag, "Enemy") << "a body part reports its character's tag";
        EXPECT_EQ(reports[0].owner_tag, "Player");
        // The report carries the weapon's own damage, before the body part scales it: 25 even
        // where the target lost 50.
        EXPECT_FLOAT_EQ(reports[0].damage, 25);
        // Measured from the feet: a hit 1.4 up and 0.5 out from the axis is about 1.49 away. The
        // tolerance covers the differing hit heights of the cases.
        EXPECT_NEAR((reports[0].point - c.thug_at).magnitude(), 1.4f, 0.6f) << "on the thug's surface";
        clear_scene();
    }
}

// Each shot shows the gun's muzzle flash for its time and trails a streak in the tracer
// material, lying along the bullet's heading and ending at the bullet.
TEST_F(Combat, AShotFlashesAtTheMuzzleAndItsBulletTrailsATracer) {
    PlayerCharacter& p = player();
    Weapon& w = arm(p);
    // The aim point is at the pivot's height, so the bullet flies level along +z and the checks
    // below can compare z alone.
    p.lookAtPosition = {0, 1.4f, 20};
    GameObject& flash = spawn("Flash", &w.transform());
    flash.set_active(false);
    w.muzzleFlash = &flash;
    // 0.05 s is three frames, so the flash must still show after two frames and be gone after
    // four.
    w.muzzleFlashTime = 0.05f;
    GameObject& look = spawn("TracerLook");
    w.tracer = &look.add_component<Material>();
    ASSERT_TRUE(w.fire());
    EXPECT_TRUE(flash.active_self());
    GameObject* bullet = newest_bullet();
    ASSERT_NE(bullet, nullptr);
    ASSERT_EQ(bullet->transform().child_count(), 1);
    const GameObject& streak = bullet->transform().child(0)->game_object();
    const auto* renderer = streak.get_component<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    ASSERT_EQ(renderer->materials.size(), 1);
    EXPECT_EQ(renderer->materials[0].get(), w.tracer.get());
    EXPECT_EQ(streak.get_component<Collider>(), nullptr) << "a look, nothing a ray meets";
    EXPECT_NEAR(bullet->transform().forward().z, 1, 1e-4) << "along the heading";
    // The streak's centre lies half its length behind the bullet, which puts its front end at the
    // bullet itself.
    EXPECT_NEAR(streak.transform().position().z - bullet->transform().position().z, -w.tracerLength / 2, 1e-4)
        << "behind the bullet";
    EXPECT_FLOAT_EQ(streak.transform().local_scale().z, w.tracerLength);
    frame(2);
    EXPECT_TRUE(flash.active_self()) << "for its time";
    frame(2);
    EXPECT_FALSE(flash.active_self());
    // Without a tracer material the bullet has no streak.
    w.tracer = nullptr;
    // Half a second lets the fire rate allow another shot.
    frame(30);
    ASSERT_TRUE(w.fire());
    ASSERT_NE(newest_bullet(), bullet);
    EXPECT_EQ(newest_bullet()->transform().child_count(), 0);
}

TEST_F(Combat, ABulletPassesThroughItsShooterOtherBulletsAndTriggerZones) {
    PlayerCharacter& p = player();
    Weapon& w = arm(p);
    // Three obstacles stand in the line of fire: a solid box below the shooter at z 2, a solid
    // sphere tagged as a bullet at z 5, and a trigger box from z 5 to 9. The thug behind them must
    // still take the full 25.
    GameObject& shield = spawn("Shield", &p.transform());
    shield.transform().set_local_position({0, 1.4f, 2});
    shield.add_component<BoxCollider>();
    GameObject& stray = spawn("Stray");
    stray.set_tag("Bullet");
    stray.transform().set_position({0, 1.4f, 5});
    stray.add_component<SphereCollider>().radius = 0.5f;
    GameObject& zone = spawn("Marker");
    zone.transform().set_position({0, 0, 7});
    auto& zone_box = zone.add_component<BoxCollider>();
    zone_box.isTrigger = true;
    // Centred on the ground at z 7, the box reaches up to height 2, so the path at 1.4 really
    // crosses it.
    zone_box.size = {4, 4, 4};
    auto& zone_log = zone.add_component<HitLog>();
    Health& target = thug({0, 0, 10});
    w.fire();
    until_bullets_land();
    EXPECT_FLOAT_EQ(target.current_health(), 75);
    EXPECT_EQ(zone_log.bullet_contacts, 0) << "a bullet in flight trips no trigger on its way";
}

TEST_F(Combat, WhatABulletHitsSeesItArriveAsAContact) {
    struct Case {
        const char* name;
        bool trigger_volume;
    };
    // The trigger volume has a health, unlike the zone in the previous test, and that makes a
    // bullet stop at it instead of passing through.
    for (const Case& c : {Case{"a solid static box", false}, Case{"a trigger volume with a health", true}}) {
        SCOPED_TRACE(c.name);
        PlayerCharacter& p = player();
        Weapon& w = arm(p);
        GameObject& box = spawn("Crate");
        box.set_tag("Prop");
        box.transform().set_position({0, 1.4f, 8});
        box.add_component<BoxCollider>().isTrigger = c.trigger_volume;
        if (c.trigger_volume) box.add_component<Health>();
        auto& log = box.add_component<HitLog>();
        w.fire();
        until_bullets_land();
        // Exactly one contact: the arrival must neither be missed nor be delivered a second time
        // by the physics.
        EXPECT_EQ(log.bullet_contacts, 1);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].hit_tag, "Prop");
        // The unit box at z 8 has its near face at 7.5, so the point lies on the surface and not
        // at the centre.
        EXPECT_NEAR(reports[0].point.z, 7.5f, 1e-3f);
        EXPECT_EQ(bullets_in_flight(), 0);
        clear_scene();
    }
}

TEST_F(Combat, ABulletHitsOnlyTheWeaponsLayers) {
    PlayerCharacter& p = player();
    Weapon& w = arm(p);
    Health& shielded = thug({0, 0, 10});
    GameObject& shell = spawn("Shell", &shielded.transform());
    shell.set_layer(10);
    // The shell belongs to the thug, so health alone would not show which collider was hit. The
    // point does: at height 1.4 the shell's front is near z 9.08, the thug's own capsule at 9.5.
    shell.add_component<CapsuleCollider>().radius = 1;
    shell.transform().set_local_position({0, 1, 0});
    // Clears bit 10 and leaves the other layers hittable.
    w.hitMask = ~(1u << 10);
    w.fire();
    until_bullets_land();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NEAR(reports[0].point.z, 9.5f, 1e-3f) << "through the shell on layer 10, onto the thug's own capsule";
    EXPECT_FLOAT_EQ(shielded.current_health(), 75);
}

TEST_F(Combat, ABulletIsGonePastItsRange) {
    PlayerCharacter& p = player();
    Weapon& w = arm(p);
    // Starting near z 0.2, the bullet ends near 5.2, short of the thug's front at 5.5.
    w.range = 5;
    Health& beyond = thug({0, 0, 6});
    w.fire();
    frame();
    // Still in flight after one frame, so its later absence comes from the range and not from a
    // shot that never happened.
    ASSERT_EQ(bullets_in_flight(), 1);
    until_bullets_land();
    EXPECT_EQ(bullets_in_flight(), 0);
    EXPECT_FLOAT_EQ(beyond.current_health(), 100);
    EXPECT_TRUE(reports.empty());
}

TEST_F(Combat, AHitIsReportedOnlyToAClassLevelOperationOfThatName) {
    struct Case {
        const char* report;
        size_t reports;
    };
    // In turn: a registered operation, a known class without that operation, an unknown class, a
    // name with no operation part, and no name. The last four must fail quietly.
    const Case cases[] = {{"HitLog.Record", 1}, {"HitLog.Missing", 0}, {"Nothing.Record", 0}, {"HitLog", 0}, {"", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        PlayerCharacter& p = player();
        Weapon& w = arm(p);
        w.hitReport = c.report;
        Health& target = thug({0, 0, 10});
        w.fire();
        until_bullets_land();
        EXPECT_EQ(reports.size(), c.reports);
        EXPECT_FLOAT_EQ(target.current_health(), 75) << "the damage is dealt either way";
        clear_scene();
    }
}

TEST_F(Combat, ACharacterFiresWhileFireIsHeldWithAnItemEquippedOnFoot) {
    struct Case {
        const char* name;
        bool equipped, driving, controlled, fires;
    };
    // Each case after the first changes one condition, so each is shown to stop the fire by
    // itself.
    const Case cases[] = {
        {"equipped, on foot", true, false, true, true},
        {"nothing equipped", false, false, true, false},
        {"driving", true, true, true, false},
        {"not moved by the player's input", true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerCharacter& p = player();
        Weapon& w = arm(p);
        w.fireRate = 10;
        p.isItemEquipped = c.equipped;
        p.isDriving = c.driving;
        p.playerControlled = c.controlled;
        world->input().set_button(input_names::kFire, true);
        frame(30);  // half a second: five shots
        world->input().set_button(input_names::kFire, false);
        // The button is up for another half second; a weapon that kept firing would go below 25.
        frame(30);
        EXPECT_EQ(w.bulletsInMagazine, c.fires ? 25 : 30);
        clear_scene();
    }
}

TEST_F(Combat, TheFireOperationShootsOnceAndEntersFireMode) {
    PlayerCharacter& p = player();
    Weapon& right = arm(p);
    // The left hand is filled as well, because one Fire must shoot the weapons in both hands: each
    // goes from 30 to 29.
    auto& left = spawn("Offhand", &p.itemPivot->transform()).add_component<Weapon>();
    p.leftHandItem = &left;
    call(p, "PlayerCharacter", "Fire", Value::none());
    EXPECT_EQ(right.bulletsInMagazine, 29);
    EXPECT_EQ(left.bulletsInMagazine, 29);
    EXPECT_TRUE(p.firingMode);
    EXPECT_EQ(p.fireModeTimer, 0);
}

TEST_F(Combat, AMeleeWeaponStrikesWhatIsWithinReachAndWears) {
    struct Case {
        const char* name;
        float distance, wear;
        float health_left, wear_left;
    };
    // A swing costs 1 of meleeHealth whether it hits or not. At 0 it deals nothing, and the wear
    // stays at 0 rather than going negative.
    const Case cases[] = {
        {"within reach", 1.2f, 100, 75, 99},
        {"out of reach, the swing still wears it", 2.5f, 100, 100, 99},
        {"worn out, it strikes no more", 1.2f, 0, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerCharacter& p = player();
        Weapon& knife = arm(p);
        knife.isMelee = true;
        knife.meleeHealth = c.wear;
        // The knife's point ahead of the pivot, the thug's capsule radius past the reach's start.
        Health& target = thug({0, 0, 0.2f + 0.5f + c.distance});
        // No frame runs before the checks, so the strike has to land within the call itself.
        knife.fire();
        EXPECT_FLOAT_EQ(target.current_health(), c.health_left);
        EXPECT_FLOAT_EQ(knife.meleeHealth, c.wear_left);
        EXPECT_EQ(bullets_in_flight(), 0);
        clear_scene();
    }
}

TEST_F(Combat, TheInventoryOffersTheNearestFreeItemAndVehicleInRange) {
    PlayerCharacter& p = player();
    Weapon& pistol = arm(p);
    auto& inventory = p.game_object().add_component<Inventory>();
    auto item_at = [&](const char* name, Vector3 at) -> Item& {
        GameObject& o = spawn(name);
        o.transform().set_position(at);
        return o.add_component<Item>();
    };
    item_at("Far", {0, 0, 1.8f});
    // Both characters' pistols (at their pivots, 1.41 and 1.5 away) are nearer than this one.
    Item& near_one = item_at("Near", {1.55f, 0, 0});
    item_at("OutOfRange", {0, 0, 3});
    item_at("Hidden", {0.3f, 0, 0}).game_object().set_active(false);
    PlayerCharacter& other = player({0.5f, 0, 0});
    arm(other);
    auto vehicle_at = [&](Vector3 at) -> Vehicle& {
        GameObject& o = spawn("Car");
        o.transform().set_position(at);
        return o.add_component<Vehicle>();
    };
    vehicle_at({5, 0, 0});
    Vehicle& close_car = vehicle_at({0, 0, -3});
    frame();
    EXPECT_EQ(inventory.itemToPickUp.get(), &near_one) << "held, hidden and far items are passed over";
    EXPECT_EQ(inventory.vehicleInArea.get(), &close_car);

    // Moves the character after the search, so that a drop at its feet differs from one at the
    // origin or at the pivot.
    p.transform().set_position({0.2f, 0, 0});
    call(inventory, "Inventory", "PickUp", Value::none());
    EXPECT_EQ(p.rightHandItem.get(), &near_one);
    EXPECT_TRUE(p.isItemEquipped);
    EXPECT_EQ(near_one.transform().parent(), &p.itemPivot->transform());
    EXPECT_TRUE(near(near_one.transform().position(), p.itemPivot->transform().position()));
    EXPECT_EQ(pistol.transform().parent(), nullptr);
    EXPECT_TRUE(near(pistol.transform().position(), {0.2f, 0, 0})) << "dropped at its feet";
    // The search runs again in this frame. The pistol now lies at the character's position, and
    // the item just taken is held and so no longer on offer.
    frame();
    EXPECT_EQ(inventory.itemToPickUp.get(), &pistol) << "the dropped one is free again";
}

TEST_F(Combat, TheCurrentPlayerIsTheManagersOrTheFirstShownPlayerControlledOne) {
    struct Case {
        const char* name;
        bool manager, set_hidden_one;
        int expected;  // index among the characters, -1 for none
    };
    const Case cases[] = {
        {"the manager's", true, false, 2},
        {"the manager's is hidden", true, true, 1},
        {"without a manager", false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One character for each reason to be chosen or passed over: 0 is hidden, 1 is the first
        // that qualifies, 2 is the manager's choice and 3 is not player controlled.
        PlayerCharacter* chars[] = {&player(), &player(), &player(), &player()};
        chars[0]->game_object().set_active(false);
        chars[3]->playerControlled = false;
        if (c.manager) {
            auto& m = spawn("GameManager").add_component<CharacterGameManager>();
            m.currentPlayer = c.set_hidden_one ? chars[0] : chars[2];
        }
        EXPECT_EQ(CharacterGameManager::current_player(*world), chars[c.expected]);
        // Now no character is player controlled. The manager's shown choice still counts, since
        // that flag matters only in the fallback search, which finds none.
        chars[1]->playerControlled = false;
        chars[2]->playerControlled = false;
        EXPECT_EQ(CharacterGameManager::current_player(*world), c.manager && !c.set_hidden_one ? chars[2] : nullptr);
        clear_scene();
    }
}

TEST_F(Combat, SlowMotionScalesTimeForItsLengthOfRealTime) {
    SlowMotion::start(*world, 0.25f, 1);
    SlowMotion* slow = world->find_object_of_type<SlowMotion>();
    ASSERT_NE(slow, nullptr) << "made when the scene has none";
    EXPECT_FLOAT_EQ(world->time_scale(), 0.25f);
    EXPECT_TRUE(slow->isActive);
    // 54 frames are 0.9 s of real time, leaving 0.1 of the 1 s. Counted in scaled time, only 0.225
    // s would have passed.
    frame(54);
    EXPECT_FLOAT_EQ(world->time_scale(), 0.25f);
    EXPECT_NEAR(slow->timeLeft, 0.1f, 1e-3f);
    // 61 frames in total, one past the full second, so rounding cannot leave a remainder.
    frame(7);
    EXPECT_FLOAT_EQ(world->time_scale(), 1);
    EXPECT_FALSE(slow->isActive);
}

TEST_F(Combat, ASecondSlowMotionStartsOverWithItsOwnFactorAndLength) {
    auto& slow = spawn("Slow").add_component<SlowMotion>();
    SlowMotion::start(*world, 0.5f, 1);
    frame(30);
    // Cuts off the running slow motion halfway. A factor of 0 stops scaled time, so the end can
    // come only because the length counts in real time.
    call(slow, "SlowMotion", "Begin", Value::none());  // factor 0, length 0: over at the next frame
    frame();
    EXPECT_FLOAT_EQ(world->time_scale(), 1);
    slow.Begin(0.5f, 1);
    frame(30);
    slow.Begin(0.2f, 1);
    // 72 frames after the first Begin, past its 60, but only 42 into the second.
    frame(42);
    EXPECT_FLOAT_EQ(world->time_scale(), 0.2f) << "the first one's end does not cut the second short";
    // Brings the second to 62 frames, just past its own end.
    frame(20);
    EXPECT_FLOAT_EQ(world->time_scale(), 1);
    int count = 0;
    for (GameObject* o : world->objects()) count += o->get_component<SlowMotion>() != nullptr;
    EXPECT_EQ(count, 1) << "start uses the scene's own";
}

TEST_F(Combat, ASlowMotionEndingDuringAPauseKeepsThePause) {
    SlowMotion::start(*world, 0.5f, 0.5f);
    frame(10);
    // Pauses with 20 of the 30 frames left. The slow motion runs out during the pause, and its end
    // must not set the scale back to 1.
    world->set_time_scale(0);
    frame(60);
    EXPECT_FLOAT_EQ(world->time_scale(), 0);
    EXPECT_FALSE(world->find_object_of_type<SlowMotion>()->isActive);
}

}  // namespace
}  // namespace cm::test
