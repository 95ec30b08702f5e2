#pragma once
// game_world_fixture.h: a world with the engine's, the packages' and the game's types.
#include "game_types.h"
#include "packages/package_types.h"
#include "runtime/world_fixture.h"

namespace cm::test {

class GameWorldTest : public WorldTest {
protected:
    void register_extra(Registry& r) override {
        register_package_types(r);
        register_game_types(r);
    }
};

}  // namespace cm::test
