// Damageable body: which colliders of a humanoid become hit zones, the multiplier each zone takes,
// what is left alone, and a hit on a zone reaching the character's health.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character_combat.h"
#include "combat/damageable_body.h"
#include "combat/hit_reaction.h"
#include "engine/animator.h"
#include "engine/physics.h"
#include "game_world_fixture.h"

namespace cm::test {
namespace {

// Tests the set-up that turns a humanoid's colliders into hit zones, and the path a hit takes from
// a zone to the character's Health. The first fixture builds a flat rig and calls the set-up or
// the zones directly. The second puts three zones inside an aim capsule and fires a Weapon at
// them. The third adds a HitReaction bound to the Health's death. In these fixtures the rig has to
// stand before DamageableBody is added, because on an active character adding it runs the set-up
// at once.
constexpr int kPartLayer = 15;
// Listed in the order of HumanBodyBones, since the tests cast between an index here and the enum.
// Hips has to stay first: SetUp makes the first name the root of the others.
constexpr const char* kBones[kHumanBoneCount] = {
    "Hips",         "Spine",    "Chest",         "Neck",          "Head",      "LeftUpperLeg",
    "LeftLowerLeg", "LeftFoot", "RightUpperLeg", "RightLowerLeg", "RightFoot", "LeftUpperArm",
    "LeftLowerArm", "LeftHand", "RightUpperArm", "RightLowerArm", "RightHand",
};

class DamageableBodyTest : public GameWorldTest {
protected:
    // A character with a health of 100 and an animator over 17 bones, all below the hips (a flat
    // rig is enough: only the bone a collider sits on matters), each with a sphere collider on
    // the body-part layer.
    void SetUp() override {
        GameWorldTest::SetUp();
        character = &spawn("Thug");
        health = &character->add_component<Health>();
        animator = &character->add_component<Animator>();
        GameObject* hips = nullptr;
        for (const char* name : kBones) {
            // On the first pass hips is still null, so Hips hangs from the character; the 16 names
            // after it hang from Hips.
            GameObject& bone = spawn(name, hips ? &hips->transform() : &character->transform());
            if (!hips) hips = &bone;
            bone.set_layer(kPartLayer);
            bone.add_component<SphereCollider>().radius = 0.1f;
            // Pushed in the order of kBones, so a bone's index in humanBones equals its enum
            // value, which is what the look-up in bone() relies on.
            animator->humanBones.push_back(&bone);
        }
    }
    // Only for bones the animator has: the transform is dereferenced without a check.
    GameObject& bone(HumanBodyBones b) const { return animator->get_bone_transform(b)->game_object(); }
    // Null while the bone has no part, which is why tests assert on it before reading the
    // multiplier.
    BodyPart* part(HumanBodyBones b) const { return bone(b).get_component<BodyPart>(); }
    // Adds a new component at each call, so a test calls it once, after the rig has everything the
    // set-up should meet.
    DamageableBody& body() { return character->add_component<DamageableBody>(); }
    // Counts through get_components because get_component gives a single component and would not
    // show a duplicate.
    template <class T> int count_on(const GameObject& o) const {
        std::vector<T*> found;
        o.get_components(found);
        return static_cast<int>(found.size());
    }
    // AllParts as the registry shows it: its length.
    int all_parts(DamageableBody& d) const {
        return static_cast<int>(
            registry.find("DamageableBody")->field("AllParts")->get(static_cast<Component*>(&d)).number);
    }

    GameObject* character = nullptr;
    Health* health = nullptr;
    Animator* animator = nullptr;
};

TEST_F(DamageableBodyTest, EachBoneOfTheTableTakesItsZonesMultiplierAndTheNeckKeepsItsOwn) {
    struct Case {
        HumanBodyBones bone;
        float want;
    };
    // Distinct values per zone, so a bone given the wrong zone shows.
    const Case cases[] = {
        {HumanBodyBones::Hips, 1.5f},
        {HumanBodyBones::Spine, 1.5f},
        {HumanBodyBones::Chest, 1.5f},
        {HumanBodyBones::Head, 4},
        {HumanBodyBones::Neck, 1},
        {HumanBodyBones::LeftUpperLeg, 0.75f},
        {HumanBodyBones::LeftLowerLeg, 0.75f},
        {HumanBodyBones::LeftFoot, 0.75f},
        {HumanBodyBones::RightUpperLeg, 0.75f},
        {HumanBodyBones::RightLowerLeg, 0.75f},
        {HumanBodyBones::RightFoot, 0.75f},
        {HumanBodyBones::LeftUpperArm, 0.25f},
        {HumanBodyBones::LeftLowerArm, 0.25f},
        {HumanBodyBones::LeftHand, 0.25f},
        {HumanBodyBones::RightUpperArm, 0.25f},
        {HumanBodyBones::RightLowerArm, 0.25f},
        {HumanBodyBones::RightHand, 0.25f},
    };
    // Called without any DamageableBody on the character. The four numbers are the head, torso,
    // leg and arm multipliers in that order; the neck belongs to none of them, so its new part
    // stays at 1.
    std::vector<BodyPart*> parts =
        DamageableBody::DistributeDamageableComponentsInTheBody(animator, 4, 1.5f, 0.75f, 0.25f);
    // Fatal on a mismatch, because front() and back() below need a list that isn't empty.
    ASSERT_EQ(parts.size(), static_cast<size_t>(kHumanBoneCount));
    for (const Case& c : cases) {
        SCOPED_TRACE(kBones[static_cast<int>(c.bone)]);
        ASSERT_NE(part(c.bone), nullptr);
        EXPECT_FLOAT_EQ(part(c.bone)->damageMultiplier, c.want);
        auto* rb = bone(c.bone).get_component<Rigidbody>();
        ASSERT_NE(rb, nullptr);
        EXPECT_TRUE(rb->isKinematic);
        EXPECT_EQ(rb->collisionDetectionMode, CollisionDetectionMode::ContinuousSpeculative);
    }
    // In hierarchy order, one per collider.
    EXPECT_EQ(parts.front(), part(HumanBodyBones::Hips));
    // RightHand is the last name in kBones and so the last child spawned under the hips, which
    // puts its collider at the end of the walk.
    EXPECT_EQ(parts.back(), part(HumanBodyBones::RightHand));
}

TEST_F(DamageableBodyTest, AtCreationThePartsAreSetUpFromItsIntensitiesAndListed) {
    DamageableBody& d = body();
    // No intensity is set in the test, so 5, 1, 0.8 and 0.5 are the component's own defaults for
    // head, torso, legs and arms.
    EXPECT_FLOAT_EQ(part(HumanBodyBones::Head)->damageMultiplier, 5);
    EXPECT_FLOAT_EQ(part(HumanBodyBones::Chest)->damageMultiplier, 1);
    EXPECT_FLOAT_EQ(part(HumanBodyBones::LeftFoot)->damageMultiplier, 0.8f);
    EXPECT_FLOAT_EQ(part(HumanBodyBones::RightHand)->damageMultiplier, 0.5f);
    EXPECT_EQ(all_parts(d), kHumanBoneCount);
}

TEST_F(DamageableBodyTest, ACharacterShownLaterFindsItsBonesThoughTheyWakeAfterIt) {
    // As in a scene load: the character wakes first, its bones after it.
    character->set_active(false);
    // Added while the character is inactive, so the set-up waits for set_active(true) instead of
    // running here.
    DamageableBody& d = body();
    character->set_active(true);
    ASSERT_NE(part(HumanBodyBones::Head), nullptr);
    EXPECT_FLOAT_EQ(part(HumanBodyBones::Head)->damageMultiplier, 5);
    EXPECT_EQ(all_parts(d), kHumanBoneCount);
}

// Health starts at 100. The head takes 10 x 5 = 50 and leaves 50, then the arm takes 10 x 0.5 = 5
// and leaves 45.
TEST_F(DamageableBodyTest, AHitOnAZoneCostsTheCharacterItsMultipleOfTheDamage) {
    body();
    part(HumanBodyBones::Head)->take_hit(10);
    EXPECT_FLOAT_EQ(health->currentHealth, 50);
    part(HumanBodyBones::RightLowerArm)->take_hit(10);
    EXPECT_FLOAT_EQ(health->currentHealth, 45);
}

TEST_F(DamageableBodyTest, AnExistingPartAndBodyAreKeptAndSetAgain) {
    GameObject& head = bone(HumanBodyBones::Head);
    BodyPart& own = head.add_component<BodyPart>();
    own.damageMultiplier = 9;
    Rigidbody& falling = head.add_component<Rigidbody>();
    body();
    // Comparing addresses shows the part was reused. A count of one alone would also hold if the
    // old part had been removed and a new one added.
    EXPECT_EQ(part(HumanBodyBones::Head), &own);
    EXPECT_FLOAT_EQ(own.damageMultiplier, 5);
    EXPECT_EQ(count_on<BodyPart>(head), 1);
    EXPECT_EQ(count_on<Rigidbody>(head), 1);
    // Read through the reference taken before the set-up, so it is the existing body that was made
    // kinematic.
    EXPECT_TRUE(falling.isKinematic);
}

TEST_F(DamageableBodyTest, CollidersOffTheLayerInactiveOrOffTheBonesAreLeftAlone) {
    GameObject& chest = bone(HumanBodyBones::Chest);
    // Another layer: no part, no body.
    GameObject& armour = spawn("Armour", &chest.transform());
    armour.add_component<BoxCollider>();
    // A disabled collider and a collider on a hidden object: not set up.
    GameObject& off = spawn("Off", &chest.transform());
    off.set_layer(kPartLayer);
    off.add_component<BoxCollider>().set_enabled(false);
    GameObject& hidden = spawn("Hidden", &chest.transform());
    hidden.set_layer(kPartLayer);
    hidden.add_component<BoxCollider>();
    hidden.set_active(false);
    // On the layer but a child of a bone: a part and a body, its own multiplier.
    GameObject& pouch = spawn("Pouch", &chest.transform());
    pouch.set_layer(kPartLayer);
    pouch.add_component<BoxCollider>();
    // The pouch is not in humanBones, so no zone claims it and the 3 must survive the set-up.
    pouch.add_component<BodyPart>().damageMultiplier = 3;
    // Outside the hips: not reached by the set-up.
    GameObject& hat = spawn("Hat", &character->transform());
    // On the right layer like the pouch, but a sibling of the hips, so only its place in the
    // hierarchy keeps it out.
    hat.set_layer(kPartLayer);
    hat.add_component<BoxCollider>();

    // The set-up runs on this line, so the extra objects have to be complete before it.
    DamageableBody& d = body();
    for (GameObject* o : {&armour, &off, &hidden, &hat}) {
        SCOPED_TRACE(o->name());
        EXPECT_EQ(o->get_component<BodyPart>(), nullptr);
        EXPECT_EQ(o->get_component<Rigidbody>(), nullptr);
    }
    EXPECT_FLOAT_EQ(pouch.get_component<BodyPart>()->damageMultiplier, 3);
    EXPECT_TRUE(pouch.get_component<Rigidbody>()->isKinematic);
    // The 17 bones and the pouch make 18.
    EXPECT_EQ(all_parts(d), kHumanBoneCount + 1);
}

TEST_F(DamageableBodyTest, TwoCollidersOnABoneListItsPartTwiceAndASecondSetUpAddsNothing) {
    GameObject& head = bone(HumanBodyBones::Head);
    head.add_component<BoxCollider>();
    body();
    std::vector<BodyPart*> again = DamageableBody::DistributeDamageableComponentsInTheBody(animator, 2, 1, 1, 1);
    ASSERT_EQ(again.size(), static_cast<size_t>(kHumanBoneCount + 1));
    // Hips, Spine, Chest and Neck fill entries 0 to 3. The head's two colliders then give entries
    // 4 and 5, both pointing at the one part on the head.
    EXPECT_EQ(again[4], again[5]);
    // The second run overwrites the 5 left by the first with its own head value.
    EXPECT_FLOAT_EQ(part(HumanBodyBones::Head)->damageMultiplier, 2);
    for (int i = 0; i < kHumanBoneCount; ++i) {
        SCOPED_TRACE(kBones[i]);
        const GameObject& o = bone(static_cast<HumanBodyBones>(i));
        EXPECT_EQ(count_on<BodyPart>(o), 1);
        EXPECT_EQ(count_on<Rigidbody>(o), 1);
    }
}

TEST_F(DamageableBodyTest, WithoutAnAnimatorOnlyTheErrorIsWrittenAndPlacedPartsAreListed) {
    GameObject& other = spawn("Other");
    GameObject& arm = spawn("Arm", &other.transform());
    arm.set_layer(kPartLayer);
    arm.add_component<BoxCollider>();
    BodyPart& placed = arm.add_component<BodyPart>();
    placed.damageMultiplier = 7;
    // Capture starts after the objects are made and just before the component is added, so the
    // single line counted comes from the set-up.
    LogCapture log(world->log());
    DamageableBody& d = other.add_component<DamageableBody>();
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
    EXPECT_EQ(log.lines()[0].text,
              "Damageable Body: Could not find the Animator, without it it is not possible to distribute the bones "
              "normally");
    EXPECT_FLOAT_EQ(placed.damageMultiplier, 7);
    EXPECT_EQ(arm.get_component<Rigidbody>(), nullptr);
    // The list holds parts already placed below the object, even when the set-up could not run and
    // gave them neither a multiplier nor a body.
    EXPECT_EQ(all_parts(d), 1);
}

TEST_F(DamageableBodyTest, TheClassLevelSetUpRunsThroughTheRegistry) {
    const StaticOpInfo* op = registry.find("DamageableBody")->static_op("DistributeDamageableComponentsInTheBody");
    ASSERT_NE(op, nullptr);
    // Arguments go in the order of the C++ function: animator, head, torso, legs, arms. Only the
    // head differs from 1, so the 3 below shows that the second value reached it.
    const Value args[] = {Value::of_component(animator), Value::of(3.0), Value::of(1.0), Value::of(1.0),
                          Value::of(1.0)};
    op->call(*world, args);
    ASSERT_NE(part(HumanBodyBones::Head), nullptr);
    EXPECT_FLOAT_EQ(part(HumanBodyBones::Head)->damageMultiplier, 3);
    // No animator given: nothing to set up.
    const Value none[] = {Value::none(), Value::of(3.0), Value::of(1.0), Value::of(1.0), Value::of(1.0)};
    op->call(*world, none);
}

// A thug as the gameplay scene has it: an aim capsule on the enemy layer around a rig whose head
// and chest carry hit zones.
class ThugShotTest : public GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
        GameObject& thug = spawn("Thug");
        // The same layer 10 that the tests clear from the mask to shoot past the capsule.
        thug.set_layer(10);
        thug.add_component<CapsuleCollider>().center = {0, 1, 0};
        health = &thug.add_component<Health>();
        auto& animator = thug.add_component<Animator>();
        // Sized first so bones can be stored by enum value. Only three of the 17 slots are filled,
        // so the set-up also has to cope with empty ones.
        animator.humanBones.items().resize(kHumanBoneCount);
        GameObject& hips = zone("Hips", thug, {0, 1, 0}, 0.15f);
        animator.humanBones[static_cast<int>(HumanBodyBones::Hips)] = &hips;
        // Local to hips at y = 1, so the chest centre is at 1.3 and the head's at 1.65, the
        // heights shot at below. The chest spans 1.12 to 1.48 and the head 1.53 to 1.77, so a
        // level shot at either centre meets only that sphere. Moving a zone means changing those
        // heights too.
        animator.humanBones[static_cast<int>(HumanBodyBones::Chest)] = &zone("Chest", hips, {0, 0.3f, 0}, 0.18f);
        animator.humanBones[static_cast<int>(HumanBodyBones::Head)] = &zone("Head", hips, {0, 0.65f, 0}, 0.12f);
        thug.add_component<DamageableBody>();
    }
    GameObject& zone(const char* name, GameObject& parent, Vector3 at, float radius) {
        GameObject& o = spawn(name, &parent.transform());
        o.transform().set_local_position(at);
        o.set_layer(kPartLayer);
        o.add_component<SphereCollider>().radius = radius;
        return o;
    }
    // One shot of 10 from 3 m in front, level with `height`, on the mask's layers.
    void shoot_at(float height, LayerMask mask) {
        GameObject& o = spawn("Gun");
        o.transform().set_position({0, height, -3});
        auto& gun = o.add_component<Weapon>();
        gun.damage = 10;
        gun.hitMask = mask;
        // A failed ASSERT in a helper returns from the helper only; the calling test goes on to
        // its own checks.
        ASSERT_TRUE(gun.fire());
        // Ten steps of 0.02 s give the shot 0.2 s to land before the caller reads the health.
        for (int i = 0; i < 10; ++i) world->step(0.02);
    }
    Health* health = nullptr;
};

TEST_F(ThugShotTest, AShotPastTheEnemyLayerMeetsTheZoneBehindTheAimCapsule) {
    struct Case {
        const char* what;
        float height;
        LayerMask mask;
        float want;
    };
    // Clears bit 10 alone, so layer 15 with the zones stays in the mask.
    const LayerMask past_aim = ~(1u << 10);
    const Case cases[] = {
        {"every layer: the capsule takes the plain damage", 1.65f, kAllLayers, 90},
        {"past the aim capsule: the head, five times", 1.65f, past_aim, 50},
        {"past the aim capsule: the chest, once", 1.3f, past_aim, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one thug, so each starts again from full health.
        health->set_current_health(100);
        shoot_at(c.height, c.mask);
        EXPECT_FLOAT_EQ(health->currentHealth, c.want);
    }
}

// The same thug reacting: its Health's death calls HitReaction.Fall, as the scene binds it.
class ThugReactionTest : public ThugShotTest {
protected:
    void SetUp() override {
        ThugShotTest::SetUp();
        thug = &health->game_object();
        reaction = &thug->add_component<HitReaction>();
        Binding fall;
        fall.target = thug;
        fall.type = registry.find("HitReaction");
        // Looks the operation up through fall.type, so the type has to be set first.
        fall.op = fall.type->op("Fall");
        health->onDeath.push_back(fall);
        frame();
    }
    float pitch() const {
        const float x = thug->transform().rotation().euler_angles().x;
        // Maps 0..360 to -180..180, so 359.9 reads as -0.1 and a nearly upright thug passes a
        // comparison with 0.
        return x > 180 ? x - 360 : x;
    }
    int enabled_colliders() const {
        std::vector<Collider*> all;
        count(*thug, all);
        int n = 0;
        // Sums the components' own enabled flags; whether the object is active plays no part.
        for (const Collider* c : all) n += c->enabled();
        return n;
    }
    // Walks the object and its children at every depth. The pointers are borrowed from the
    // objects' component lists, so they are good only while those components exist.
    static void count(const GameObject& o, std::vector<Collider*>& out) {
        for (const auto& c : o.components())
            if (auto* collider = dynamic_cast<Collider*>(c.get())) out.push_back(collider);
        for (int i = 0; i < o.transform().child_count(); ++i) count(o.transform().child(i)->game_object(), out);
    }
    GameObject* thug = nullptr;
    HitReaction* reaction = nullptr;
};

TEST_F(ThugReactionTest, AHitItSurvivesTipsItAndItStandsAgain) {
    // Leaves 90 of 100, so the death binding is not called and only the flinch runs.
    health->take_damage(10);
    frame(8);
    EXPECT_GT(pitch(), 5) << "tipped forward, away from a shot from behind";
    frame(10);
    EXPECT_NEAR(pitch(), 0, 1e-3) << "upright within the flinch's time";
    EXPECT_TRUE(thug->active_self());
    EXPECT_FALSE(reaction->fallen());
}

TEST_F(ThugReactionTest, DeathTopplesItToTheGroundWhereItLiesAWhileThenGoes) {
    const int colliders = enabled_colliders();
    ASSERT_EQ(colliders, 4) << "the capsule and three zones";
    health->take_damage(200);
    frame();
    EXPECT_TRUE(reaction->fallen());
    EXPECT_EQ(enabled_colliders(), 0) << "nothing aims at or shoots the body";
    EXPECT_TRUE(thug->active_self()) << "it falls, it does not vanish";
    frame(60);
    EXPECT_NEAR(pitch(), 90, 1e-3) << "lying on the ground";
    EXPECT_NEAR(thug->transform().position().y, 0, 1e-6) << "turned about its feet";
    health->take_damage(10);
    // With the frames above this makes 1 + 60 + 360 = 421 since the fatal hit, and the body is
    // still there. The 120 that follow bring it to 541, so the time it lies has to end between the
    // two.
    frame(60 * 6);
    EXPECT_NEAR(pitch(), 90, 1e-3) << "no flinch once dead";
    EXPECT_TRUE(thug->active_self());
    frame(60 * 2);
    EXPECT_FALSE(thug->active_self()) << "gone after lying its time";
}

TEST_F(ThugReactionTest, AShotThatKillsItMakesItFallAsTheSceneWiresIt) {
    health->set_current_health(10);
    frame();
    // The chest multiplier is 1, so a shot of 10 takes exactly the 10 health left. Unlike the
    // tests above, this goes the whole way from weapon to zone to Health to the bound Fall.
    shoot_at(1.3f, ~(1u << 10));
    EXPECT_TRUE(reaction->fallen());
    EXPECT_TRUE(thug->active_self());
}

}  // namespace
}  // namespace cm::test
