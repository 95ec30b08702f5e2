// level_selection.cpp: level selection.
#include "game/frontend/level_selection.h"

#include "engine/reflect.h"

namespace cm {

void LevelSelection::describe(TypeBuilder<LevelSelection>& t) { t.static_field("levelno", &LevelSelection::levelno); }

}  // namespace cm
