#pragma once
// npc_ai.h: the NPC AI package: NPC health and the bridge through which it asks about the player.
#include "engine/binding.h"
#include "engine/component.h"
#include "engine/math.h"

namespace cm {

template <class T> class TypeBuilder;

class NpcHealth : public Component {
public:
    static void describe(TypeBuilder<NpcHealth>& t);
    // Takes amount off health; at 0 the NPC dies once (ragdoll, onDeath).
    void take_damage(float amount, Transform* attacker, float ragdollForce, bool critical);
    // The operation bindings call: damage from no one, not critical.
    void TakeDamage(float amount);
    bool dead() const { return dead_; }

    float health = 100;
    float lastDamage = 0;
    bool lastCritical = false;
    Bindings onDeath;

private:
    bool dead_ = false;
};

// What the package asks of the player; the game derives its own bridge from this.
class PlayerBridge : public Component {
public:
    virtual void bridge_start() {}
    virtual void damage_player(float amount) { (void)amount; }
    virtual bool is_attacking() const { return false; }
    virtual bool is_blocking() const { return false; }
    virtual bool is_dodging() const { return false; }
    virtual void stun_player(float seconds) { (void)seconds; }
};

}  // namespace cm
