// health.cpp: the character framework's health component.
#include <algorithm>

#include "character.h"

#include "engine/reflect.h"

namespace cm {

// Tracks health and runs onDeath once per death. Damage and healing both pass through here and are
// ignored while dead; only setting a positive value directly revives.
void Health::set_current_health(float value) {
    currentHealth = value;
    if (currentHealth > 0) {
        dead_ = false;
        return;
    }
    currentHealth = 0;
    if (dead_) return;
    // Set before the bindings run, so damage dealt from inside onDeath cannot trigger it again.
    dead_ = true;
    invoke_bindings(onDeath, nullptr);
}

void Health::take_damage(float amount) {
    if (amount > 0 && !dead_) set_current_health(currentHealth - amount);
}

void Health::heal(float amount) {
    if (amount > 0 && !dead_) set_current_health(std::min(currentHealth + amount, maxHealth));
}

void Health::describe(TypeBuilder<Health>& t) {
    t.field("currentHealth", &Health::currentHealth)
        .field("maxHealth", &Health::maxHealth)
        .field("onDeath", &Health::onDeath)
        .op("TakeDamage", &Health::take_damage)
        .op("Heal", &Health::heal);
}

}  // namespace cm
