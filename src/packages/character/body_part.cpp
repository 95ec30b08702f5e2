// body_part.cpp: a character's hit zone, passing scaled hits to its health.
#include "character_combat.h"
#include "engine/reflect.h"

namespace cm {

void BodyPart::take_hit(float amount) {
    if (Health* health = game_object().get_component_in_parent<Health>())
        health->take_damage(amount * damageMultiplier);
}

void BodyPart::describe(TypeBuilder<BodyPart>& t) {
    t.field("damageMultiplier", &BodyPart::damageMultiplier).op("TakeHit", &BodyPart::take_hit);
}

}  // namespace cm
