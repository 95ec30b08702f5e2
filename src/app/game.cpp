// game.cpp: assembling a game process.
#include "app/game.h"

#include <cstdlib>

#include "game_types.h"
#include "packages/ads/ad_network.h"
#include "packages/analytics/analytics_sink.h"
#include "packages/package_types.h"
#include "runtime/engine_types.h"

namespace cm {

// Puts a game process together in a fixed order: types, content, world, the simulated services,
// the caller's sinks, then the saved state. For the default path XDG_DATA_HOME wins over HOME, and
// a variable that is set but empty counts as unset; with neither, the path starts at the current
// folder.
std::string default_save_path() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/citymission/save.db";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/citymission/save.db";
}

void register_all_types(Registry& registry) {
    register_engine_types(registry);
    register_package_types(registry);
    register_game_types(registry);
}

bool Game::open(const GameOptions& options, std::string& error, const std::function<void(World&)>& attach) {
    register_all_types(registry_);
    if (!content_.open(options.content_dir, registry_, error) || !content_.validate(error)) return false;
    world_ = std::make_unique<HostWorld>(registry_);
    world_->set_content(&content_);
    attach_ad_network(*world_);
    attach_analytics(*world_);
    if (attach) attach(*world_);
    std::string path = options.save_path.empty() ? default_save_path() : options.save_path;
    world_->replace_store(HostStore::open(path, world_->log()));
    return true;
}

}  // namespace cm
