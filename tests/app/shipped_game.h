#pragma once
// shipped_game.h: a game on the shipped content with nothing saved, stepped 60 times a second.
#include <gtest/gtest.h>

#include <string>

#include "app/game.h"
#include "engine/saved_state.h"
#include "engine/ui.h"

namespace cm::test {

class ShippedGame {
public:
    static constexpr double kFrame = 1.0 / 60;
    static constexpr int kGameplayScene = 2;

    // False with error set when the content does not open.
    bool open(std::string& error) {
        GameOptions options;
        options.content_dir = CM_TEST_CONTENT_DIR;
        options.save_path = ":memory:";
        return game_.open(options, error);
    }
    HostWorld& world() { return game_.world(); }
    // The gameplay scene on a later visit: no balloon intro, the player at level 0's start.
    void enter_gameplay() {
        world().store().set_int("Baloon", 1);
        world().load_scene(kGameplayScene);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world().step(kFrame);
    }
    void run(double seconds) { frames(static_cast<int>(seconds / kFrame + 0.5)); }
    // A player's press of the button at path, which must take it.
    void click(const char* path) {
        GameObject* o = world().find(path);
        ASSERT_NE(o, nullptr) << path;
        auto* b = o->get_component<Button>();
        ASSERT_NE(b, nullptr) << path;
        ASSERT_TRUE(b->click()) << path;
    }

private:
    Game game_;
};

}  // namespace cm::test
