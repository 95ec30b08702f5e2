// bike.cpp: the bicycle's trigger volume.
#include "flow/bike.h"

#include "common/shared_names.h"
#include "engine/physics.h"
#include "engine/reflect.h"

namespace cm {

// Keeps the static isbike true while a player-tagged collider stays in the trigger volume: stay
// sets it again on each call, exit clears it.
void Bike::on_trigger_stay(Collider& other) {
    if (is_player(other.game_object())) isbike = true;
}

void Bike::on_trigger_exit(Collider& other) {
    if (is_player(other.game_object())) isbike = false;
}

void Bike::describe(TypeBuilder<Bike>& t) { t.static_field("isbike", &Bike::isbike); }

}  // namespace cm
