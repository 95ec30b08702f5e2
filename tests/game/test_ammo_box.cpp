// Ammo box: the rounds each held gun gets, when the box is used up without giving any, when it
// stays, and its removal and pickup effect, with the player walking into its trigger volume.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "character_combat.h"
#include "combat/ammo_box.h"
#include "combat_fixture.h"
#include "engine/physics.h"

namespace cm::test {
namespace {

// Checks what an ammo box does when a player enters its trigger volume: it adds rounds to the guns
// in hand, spawns an effect at once and is removed shortly after. The fixture builds a box at the
// origin and a player standing outside it, and a test puts guns in the hands before walking the
// player in. That order matters, because the rounds are handed out in the very step of the entry.
// Later steps only run the removal timers, at 0.02 s each.
class AmmoBoxTest : public CombatWorldTest {
protected:
    void SetUp() override {
        CombatWorldTest::SetUp();
        sparkle = templates.add("Sparkle");
    }
    // A 2 x 2 x 2 trigger box at (0, 1, 0) with its pickup effect.
    AmmoBox& box(const std::string& weapon = "AnyWeapon", int count = 32) {
        // The removal checks count objects by this name, so it has to stay unique to boxes.
        GameObject& o = spawn("Box");
        o.transform().set_position({0, 1, 0});
        auto& volume = o.add_component<BoxCollider>();
        volume.size = {2, 2, 2};
        volume.isTrigger = true;
        auto& b = o.add_component<AmmoBox>();
        b.WeaponName = weapon;
        b.AmmoCount = count;
        b.Effect = sparkle;
        return b;
    }
    // A player 5 units from the box, with a kinematic body and a capsule, holding nothing yet.
    PlayerCharacter& player(const char* tag = "Player") {
        GameObject& o = spawn("Hero");
        o.set_tag(tag);
        o.transform().set_position({5, 0, 0});
        // Kinematic, so the player stays where the test puts it and does not fall while the timers
        // run.
        o.add_component<Rigidbody>().isKinematic = true;
        o.add_component<CapsuleCollider>().center = {0, 1, 0};
        auto& pc = o.add_component<PlayerCharacter>();
        pc.playerControlled = false;
        // The box ignores what is in the hands unless this flag is set, so it is on by default and
        // one test turns it off.
        pc.isItemEquipped = true;
        return pc;
    }
    // The item name is what the box compares with its own weapon name; the object gets the same
    // name for convenience. The total of 90 is the base the expectations add to.
    Weapon& gun(const char* name, int total = 90) {
        auto& w = spawn(name).add_component<Weapon>();
        w.itemName = name;
        w.totalBullets = total;
        return w;
    }
    // The player steps into the box.
    void walk_in(GameObject& who) {
        // Starting outside matters: the rounds come from entering the volume, so the player must
        // have been clear of it before this jump.
        who.transform().set_position({0, 0, 0});
        steps(1);
    }

    TemplateRef sparkle = nullptr;
};

// The count is halved if both hands hold guns, even when just one of them matches: a Pistol box
// gives a Pistol beside a Rifle 16 and not 32. Integer division drops the odd round, so 33 gives
// 16 each. The any-weapon rule and the name rule are applied one after the other, which is how a
// gun named AnyWeapon gets 32 twice. A box that matches no held gun is used up all the same.
TEST_F(AmmoBoxTest, EachHeldGunGetsItsShareAndTheBoxIsUsedUp) {
    struct Case {
        const char* what;
        const char* box;
        int count;
        const char* right;  // item names; null for an empty hand
        const char* left;
        int want_right;  // rounds added
        int want_left;
    };
    const Case cases[] = {
        {"one gun, any weapon", "AnyWeapon", 32, "Pistol", nullptr, 32, 0},
        {"one gun in the left hand", "AnyWeapon", 32, nullptr, "Pistol", 0, 32},
        {"two guns share", "AnyWeapon", 32, "Pistol", "Rifle", 16, 16},
        {"an odd count halves toward zero", "AnyWeapon", 33, "Pistol", "Rifle", 16, 16},
        {"a named box, two of that gun", "Pistol", 32, "Pistol", "Pistol", 16, 16},
        {"a named box, one of two guns", "Pistol", 32, "Rifle", "Pistol", 0, 16},
        {"a named box, one gun", "Pistol", 32, "Pistol", nullptr, 32, 0},
        {"another weapon's box gives nothing", "Rifle", 32, "Pistol", nullptr, 0, 0},
        {"names are case-sensitive", "pistol", 32, "Pistol", nullptr, 0, 0},
        {"a gun named AnyWeapon is refilled by both rules", "AnyWeapon", 32, "AnyWeapon", nullptr, 64, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        box(c.box, c.count);
        PlayerCharacter& pc = player();
        Weapon* right = c.right ? &gun(c.right) : nullptr;
        Weapon* left = c.left ? &gun(c.left) : nullptr;
        pc.rightHandItem = right;
        pc.leftHandItem = left;
        walk_in(pc.game_object());
        if (right) {
            EXPECT_EQ(right->totalBullets, 90 + c.want_right);
        }
        if (left) {
            EXPECT_EQ(left->totalBullets, 90 + c.want_left);
        }
        EXPECT_EQ(count_named("Sparkle"), 1);
        // Five steps of 0.02 s reach the tenth of a second after which the box goes.
        steps(5);
        EXPECT_EQ(count_named("Box"), 0);
        // The effect outlives the box by several seconds, so it has to be removed by hand or the
        // next case would count two. An empty hand puts a null in this list.
        for (GameObject* o : {&pc.game_object(), right ? &right->game_object() : nullptr,
                              left ? &left->game_object() : nullptr, world->find("Sparkle")})
            if (o) world->destroy_immediate(*o);
    }
}

// The contrast with the other weapon's box above is that holding some gun uses the box up, while
// holding none leaves it for later.
TEST_F(AmmoBoxTest, TheBoxStaysWhenThePlayerHoldsNoGunOrIsNoCharacter) {
    struct Case {
        const char* what;
        const char* tag;
        bool character;
        bool equipped;
        bool weapon;  // else a plain item
    };
    const Case cases[] = {
        {"nothing equipped", "Player", true, false, true},
        {"only a plain item", "Player", true, true, false},
        {"a character not tagged Player", "Untagged", true, true, true},
        {"tagged Player without a character", "Player", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        box();
        GameObject* who = nullptr;
        // Made for all cases, even those that do not hold it, so that the unchanged total can be
        // checked in one place.
        Weapon& w = gun("Pistol");
        if (c.character) {
            PlayerCharacter& pc = player(c.tag);
            pc.isItemEquipped = c.equipped;
            if (c.weapon)
                pc.rightHandItem = &w;
            else
                pc.rightHandItem = &spawn("Phone").add_component<Item>();
            who = &pc.game_object();
        } else {
            // Has the same body and capsule as a real player, so the trigger does fire and the
            // missing character is the only difference.
            who = &spawn("Hero");
            who->set_tag(c.tag);
            who->transform().set_position({5, 0, 0});
            who->add_component<Rigidbody>().isKinematic = true;
            who->add_component<CapsuleCollider>().center = {0, 1, 0};
        }
        walk_in(*who);
        // Twice the removal delay, so a removal that had been scheduled would have happened by
        // now.
        steps(10);
        EXPECT_EQ(w.totalBullets, 90);
        EXPECT_EQ(count_named("Box"), 1);
        EXPECT_EQ(count_named("Sparkle"), 0);
        world->destroy_immediate(*world->find("Box"));
        world->destroy_immediate(*who);
        world->destroy_immediate(w.game_object());
    }
}

// The steps add up from the pickup: 4 give 0.08 s with the box still there, 2 more give 0.12 s and
// it is gone. The effect is there at 4.92 s and gone by 5.02 s.
TEST_F(AmmoBoxTest, TheBoxGoesAfterATenthOfASecondAndTheEffectAfterFive) {
    box();
    PlayerCharacter& pc = player();
    Weapon& w = gun("Pistol");
    pc.rightHandItem = &w;
    walk_in(pc.game_object());
    const GameObject* effect = world->find("Sparkle");
    ASSERT_NE(effect, nullptr);
    // The effect appears at the box's height of 1, not at the player's feet.
    EXPECT_FLOAT_EQ(effect->transform().position().y, 1);
    steps(4);  // 0.08 s after the pickup
    EXPECT_EQ(count_named("Box"), 1);
    steps(2);
    EXPECT_EQ(count_named("Box"), 0);
    steps(240);  // 4.92 s
    EXPECT_EQ(count_named("Sparkle"), 1);
    steps(5);
    EXPECT_EQ(count_named("Sparkle"), 0);
}

// The box does not remember having been used. Until it is removed, each collider that enters gives
// a full 32 rounds and its own effect, so two colliders make 64 rounds and two effects.
TEST_F(AmmoBoxTest, EveryEntryBeforeTheBoxIsGoneIsServedInFull) {
    box();
    PlayerCharacter& pc = player();
    // A second collider of the player's: two entries in the same step.
    pc.game_object().add_component<SphereCollider>().center = {0, 1, 0};
    Weapon& w = gun("Pistol");
    pc.rightHandItem = &w;
    walk_in(pc.game_object());
    EXPECT_EQ(w.totalBullets, 90 + 64);
    EXPECT_EQ(count_named("Sparkle"), 2);
}

// The gun already has 90 rounds, so a plain int addition would overflow. The sum has to stop at
// the largest int instead.
TEST_F(AmmoBoxTest, AHugeCountFillsTheGunToTheIntLimitInsteadOfWrapping) {
    box("AnyWeapon", INT_MAX);
    PlayerCharacter& pc = player();
    Weapon& w = gun("Pistol");
    pc.rightHandItem = &w;
    walk_in(pc.game_object());
    EXPECT_EQ(w.totalBullets, INT_MAX);
}

}  // namespace
}  // namespace cm::test
