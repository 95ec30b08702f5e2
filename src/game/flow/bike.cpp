// bike.cpp: the bicycle's trigger volume.
#include "game/flow/bike.h"

#include "engine/physics.h"
#include "engine/reflect.h"

namespace cm {

void Bike::on_trigger_stay(Collider& other) {
    if (other.game_object().compare_tag("Player")) isbike = true;
}

void Bike::on_trigger_exit(Collider& other) {
    if (other.game_object().compare_tag("Player")) isbike = false;
}

void Bike::describe(TypeBuilder<Bike>& t) { t.static_field("isbike", &Bike::isbike); }

}  // namespace cm
