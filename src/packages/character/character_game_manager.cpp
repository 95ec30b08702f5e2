// character_game_manager.cpp: which character is the current player.
#include "character_combat.h"
#include "engine/reflect.h"
#include "engine/world.h"

namespace cm {

// Picks the current player: the manager's explicit choice while it is active and enabled,
// otherwise the first active, enabled, player-controlled character in the world's object order.
// The explicit choice is not tested for playerControlled. Null means neither search found one.
PlayerCharacter* CharacterGameManager::current_player(const World& world) {
    const auto* manager = world.find_object_of_type<CharacterGameManager>(false);
    if (PlayerCharacter* set = manager ? manager->currentPlayer.get() : nullptr; set && set->is_active_and_enabled())
        return set;
    for (GameObject* o : world.objects()) {
        if (o->destroy_pending() || !o->active_in_hierarchy()) continue;
        if (auto* c = o->get_component<PlayerCharacter>(); c && c->enabled() && c->playerControlled) return c;
    }
    return nullptr;
}

void CharacterGameManager::describe(TypeBuilder<CharacterGameManager>& t) {
    t.field("currentPlayer", &CharacterGameManager::currentPlayer);
}

}  // namespace cm
