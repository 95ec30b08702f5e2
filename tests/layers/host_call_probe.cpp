// Compiled alone with the game's include flags; CALL is one call on a world game code is handed.
#include "engine/world.h"

void probe(cm::World& world) { CALL; }
