// npc_health.cpp: the NPC AI package's health.
#include "npc_ai.h"

#include <algorithm>

#include "engine/physics.h"
#include "engine/reflect.h"
#include "engine/world.h"

namespace cm {

void NpcHealth::take_damage(float amount, Transform* attacker, float ragdollForce, bool critical) {
    if (dead_ || amount <= 0) return;
    lastDamage = amount;
    lastCritical = critical;
    health = std::max(0.0f, health - amount);
    if (health > 0) return;
    dead_ = true;
    // Ragdoll stand-in: the body is thrown horizontally away from the attacker, ragdollForce read
    // as the speed in m/s it is thrown at.
    auto* body = game_object().get_component<Rigidbody>();
    if (body && attacker) {
        Vector3 away = transform().position() - attacker->position();
        away.y = 0;
        body->velocity = away.normalized() * ragdollForce;
    }
    invoke_bindings(onDeath, nullptr);
}

void NpcHealth::TakeDamage(float amount) { take_damage(amount, nullptr, 0, false); }

void NpcHealth::describe(TypeBuilder<NpcHealth>& t) {
    t.field("health", &NpcHealth::health)
        .field("lastDamage", &NpcHealth::lastDamage)
        .field("lastCritical", &NpcHealth::lastCritical)
        .field("onDeath", &NpcHealth::onDeath)
        .op("TakeDamage", &NpcHealth::TakeDamage);
}

}  // namespace cm
