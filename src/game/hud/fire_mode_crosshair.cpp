// fire_mode_crosshair.cpp: the crosshair follows the current player's fire mode.
#include "hud/fire_mode_crosshair.h"

#include "character_combat.h"
#include "engine/game_object.h"
#include "engine/reflect.h"
#include "engine/world.h"

namespace cm {

void FireModeCrosshair::describe(TypeBuilder<FireModeCrosshair>& t) {
    t.field("crosshair", &FireModeCrosshair::crosshair);
}

void FireModeCrosshair::update() {
    const PlayerCharacter* player = CharacterGameManager::current_player(world());
    const bool aiming = player && player->firingMode;
    if (crosshair->active_self() != aiming) crosshair->set_active(aiming);
}

}  // namespace cm
