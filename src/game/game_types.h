#pragma once
// game_types.h: registers every component type of the game.
namespace cm {

class Registry;
void register_game_types(Registry& registry);

}  // namespace cm
