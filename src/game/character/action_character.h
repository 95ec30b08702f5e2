#pragma once
// action_character.h: the character a framework action belongs to, which it cannot do without.
#include "character.h"
#include "engine/ref.h"

namespace cm {

// An action without its character is a configuration fault.
inline PlayerCharacter& action_character(const CharacterAction& action) {
    return Ref<PlayerCharacter>(action.character(), action, "character").checked();
}

}  // namespace cm
