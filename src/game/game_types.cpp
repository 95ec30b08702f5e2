// game_types.cpp: the one list of the game's component types.
#include "game/game_types.h"

#include "engine/reflect.h"
#include "game/ads/ads_strategy.h"
#include "game/flow/bike.h"
#include "game/flow/gameplay.h"
#include "game/flow/splash.h"
#include "game/frontend/garage.h"
#include "game/frontend/level_selection.h"
#include "game/frontend/main_menu.h"

namespace cm {

void register_game_types(Registry& r) {
    register_type<Splash>(r, "Splash");
    register_type<SceneLoad>(r, "SceneLoad");
    register_type<Gameplay>(r, "Gameplay");
    register_type<Bike>(r, "Bike");
    register_type<MainMenu>(r, "MainMenu");
    register_type<LevelSelection>(r, "LevelSelection");
    register_type<Garage>(r, "Garage");
    register_type<AdsStrategy>(r, "AdsStrategy");
}

}  // namespace cm
