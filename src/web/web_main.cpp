// web_main.cpp: the page's program: the game opened on the page's files, then one frame per
// animation frame, the browser owning the loop.
#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <string>

#include "web/web_game.h"

// The page's hooks for its tests: the saved state read and written as the game does it.
extern "C" {
EMSCRIPTEN_KEEPALIVE int cm_saved_int(cm::web::WebGame* game, const char* key) { return game->saved().get_int(key); }
EMSCRIPTEN_KEEPALIVE void cm_store_int(cm::web::WebGame* game, const char* key, int value) {
    game->saved().set_int(key, value);
}
EMSCRIPTEN_KEEPALIVE const char* cm_read(cm::web::WebGame* game, const char* ref) { return game->read(ref).c_str(); }
EMSCRIPTEN_KEEPALIVE const char* cm_centre(cm::web::WebGame* game, const char* path) {
    return game->centre(path).c_str();
}
EMSCRIPTEN_KEEPALIVE int cm_scene(cm::web::WebGame* game) { return game->scene(); }
EMSCRIPTEN_KEEPALIVE void cm_load_scene(cm::web::WebGame* game, int index) { game->load_scene(index); }
EMSCRIPTEN_KEEPALIVE const char* cm_frame_times(cm::web::WebGame* game) { return game->frame_times().c_str(); }
EMSCRIPTEN_KEEPALIVE int cm_quality(cm::web::WebGame* game) {
    return game->quality() == cm::web::WebGame::Quality::High;
}
EMSCRIPTEN_KEEPALIVE int cm_synced(cm::web::WebGame* game) { return game->synced(); }
}

int main() {
    auto game = std::make_unique<cm::web::WebGame>();
    std::string error;
    if (!game->open("/content", "/save/save.db", error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        EM_ASM(
            {
                if (Module.cmFailed) Module.cmFailed(UTF8ToString($0));
            },
            error.c_str());
        return 1;
    }
    // The game lives as long as the page.
    cm::web::WebGame* page_game = game.release();
    EM_ASM({ Module.cmGame = $0; }, page_game);
    emscripten_set_main_loop_arg([](void* g) { static_cast<cm::web::WebGame*>(g)->frame(); }, page_game, 0, false);
    return 0;
}
