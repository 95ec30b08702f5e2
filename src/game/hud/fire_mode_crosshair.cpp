// fire_mode_crosshair.cpp: the crosshair follows the current player's fire mode.
#include "hud/fire_mode_crosshair.h"

#include "character_combat.h"
#include "engine/game_object.h"
#include "engine/reflect.h"
#include "engine/world.h"

namespace cm {

void FireModeCrosshair::describe(TypeBuilder<FireModeCrosshair>& t) {
    t.field("crosshair", &FireModeCrosshair::crosshair).field("controls", &FireModeCrosshair::controls);
}

// After the updates, so it shows in the frame fire mode begins.
void FireModeCrosshair::late_update() {
    const PlayerCharacter* player = CharacterGameManager::current_player(world());
    const bool aiming = player && player->firingMode && controls->active_in_hierarchy();
    if (crosshair->active_self() != aiming) crosshair->set_active(aiming);
}

}  // namespace cm
