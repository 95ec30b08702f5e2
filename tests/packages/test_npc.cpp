// NPC health: damage down to zero, one death, one onDeath, one push away from the killer.
#include "package_fixture.h"

#include <vector>

#include "engine/physics.h"
#include "npc_ai.h"

namespace cm::test {
namespace {

// Checks how NpcHealth takes hits, dies and raises onDeath. Tests get their NPC from npc(), which
// binds onDeath to a listener's Ping, then hit it and compare its fields and the number of pings.
// Reading the record also empties it, so pings() counts only what came since the last read.
class Npc : public PackageTest {
protected:
    // An NPC whose onDeath pings "Listener".
    NpcHealth& npc() {
        GameObject& listener = spawn("Listener");
        listener.add_component<Recording>();
        auto& h = spawn("Npc").add_component<NpcHealth>();
        Binding b;
        b.target = &listener;
        b.type = registry.find("Recording");
        // The operation is looked up on the type, so b.type has to be set first.
        b.op = b.type->op("Ping");
        h.onDeath.push_back(b);
        // Drops what the set-up recorded, leaving only the hits' own pings to count.
        take();
        return h;
    }
    int pings() {
        int n = 0;
        for (const auto& line : take()) n += line == "Listener.Ping";
        return n;
    }
};

// Health starts at 100, so 30 and 30 leave 40. The 150 blow stops health at 0 while lastDamage
// keeps the full 150, and hits on the dead NPC no longer overwrite it.
TEST_F(Npc, DiesOnceAtZeroAndRaisesOnDeathOnce) {
    struct Hit {
        float amount;
        bool critical;
    };
    struct Case {
        const char* name;
        std::vector<Hit> hits;
        float health;
        float last_damage;
        bool last_critical;
        bool dead;
    };
    const Case cases[] = {
        {"survives", {{30, false}, {30, true}}, 40, 30, true, false},
        {"exactly to zero", {{40, true}, {60, false}}, 0, 60, false, true},
        {"overkill stops at zero; later hits change nothing",
         {{150, true}, {20, false}, {5, false}},
         0,
         150,
         true,
         true},
        {"no damage is no hit", {{0, true}, {-5, true}}, 100, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NpcHealth& h = npc();
        for (const Hit& hit : c.hits) h.take_damage(hit.amount, nullptr, 0, hit.critical);
        EXPECT_EQ(h.health, c.health);
        EXPECT_EQ(h.lastDamage, c.last_damage);
        EXPECT_EQ(h.lastCritical, c.last_critical);
        EXPECT_EQ(h.dead(), c.dead);
        EXPECT_EQ(pings(), c.dead ? 1 : 0);
    }
}

// The push is level: from the origin to (3, 1, 4) it drops the height, leaving (3, 0, 4) of length
// 5, which a force of 10 scales to (6, 0, 8).
TEST_F(Npc, KillingBlowThrowsTheBodyAwayFromTheAttackerOnce) {
    GameObject& attacker = spawn("Player");
    NpcHealth& h = npc();
    h.transform().set_position({3, 1, 4});
    auto& body = h.game_object().add_component<Rigidbody>();

    h.take_damage(50, &attacker.transform(), 10, false);
    EXPECT_TRUE(near(body.velocity, {}));
    h.take_damage(50, &attacker.transform(), 10, false);
    EXPECT_TRUE(near(body.velocity, {6, 0, 8}));

    // Cleared so that a second push, from a hit after death, would show.
    body.velocity = {};
    h.take_damage(50, &attacker.transform(), 10, false);
    EXPECT_TRUE(near(body.velocity, {}));
    EXPECT_EQ(pings(), 1);
}

TEST_F(Npc, DeathWithoutAttackerOrBodyStillRaisesOnDeath) {
    NpcHealth& with_body = npc();
    auto& body = with_body.game_object().add_component<Rigidbody>();
    with_body.take_damage(100, nullptr, 10, false);
    EXPECT_TRUE(near(body.velocity, {}));
    EXPECT_EQ(pings(), 1);

    NpcHealth& bodiless = npc();
    bodiless.take_damage(100, &spawn("Player").transform(), 10, false);
    EXPECT_TRUE(bodiless.dead());
    EXPECT_EQ(pings(), 1);
}

TEST_F(Npc, TakeDamageOperationHitsWithoutAttacker) {
    NpcHealth& h = npc();
    call(h, "NpcHealth", "TakeDamage", Value::of(25.0));
    EXPECT_EQ(h.health, 75);
    EXPECT_EQ(h.lastDamage, 25);
    EXPECT_FALSE(h.lastCritical);
}

}  // namespace
}  // namespace cm::test
