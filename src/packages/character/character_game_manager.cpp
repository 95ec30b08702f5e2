// character_game_manager.cpp: which character is the current player.
#include "character_combat.h"
#include "engine/reflect.h"
#include "engine/registry.h"
#include "engine/world.h"

namespace cm {

// Answers which character is the current player: the one set on the manager while it is active and
// enabled, otherwise the first live, shown, enabled one marked playerControlled, or null.
PlayerCharacter* CharacterGameManager::current_player(const World& world) {
    const auto* manager = world.find_object_of_type<CharacterGameManager>(false);
    // A set player that is hidden or disabled is passed over, not cleared, so it counts again once
    // it returns.
    if (PlayerCharacter* set = manager ? manager->currentPlayer.get() : nullptr; set && set->is_active_and_enabled())
        return set;
    const TypeInfo* type = world.registry().find<PlayerCharacter>();
    if (!type) return nullptr;
    for (Component* component : world.components_of(*type)) {
        auto* c = static_cast<PlayerCharacter*>(component);
        const GameObject* o = c ? &c->game_object() : nullptr;
        if (o && !o->destroy_pending() && o->active_in_hierarchy() && c->enabled() && c->playerControlled) return c;
    }
    return nullptr;
}

void CharacterGameManager::describe(TypeBuilder<CharacterGameManager>& t) {
    t.field("currentPlayer", &CharacterGameManager::currentPlayer);
}

}  // namespace cm
