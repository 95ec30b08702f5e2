#pragma once
// character_framework.h: the third-person character framework's pieces the game reaches.
#include "engine/binding.h"
#include "engine/component.h"

namespace cm {

template <class T> class TypeBuilder;

// Current and maximum health; reaching 0 raises onDeath once.
class Health : public Component {
public:
    static void describe(TypeBuilder<Health>& t);
    float current_health() const { return currentHealth; }
    void set_current_health(float value);
    void take_damage(float amount);
    bool dead() const { return dead_; }

    float currentHealth = 100;
    float maxHealth = 100;
    Bindings onDeath;

private:
    bool dead_ = false;
};

}  // namespace cm
