#pragma once
// game.h: one game process: the registry of every type, the content, the saved state and the world.
#include <functional>
#include <memory>
#include <string>

#include "engine/registry.h"
#include "engine/world.h"
#include "runtime/host.h"
#include "runtime/scene_files.h"

namespace cm {

struct GameOptions {
    std::string content_dir;
    std::string save_path;  // empty: the user's data folder; ":memory:" keeps nothing
};

// The user's data folder: $XDG_DATA_HOME/citymission/save.db or ~/.local/share/citymission/save.db.
std::string default_save_path();

class Game {
public:
    // Registers every type and reads and checks the content; false with a message on a bad file.
    // attach runs before the saved state opens, so its sinks see a damaged-file report.
    bool open(const GameOptions& options, std::string& error, const std::function<void(World&)>& attach = {});
    HostWorld& world() { return *world_; }
    Registry& registry() { return registry_; }
    SceneFiles& content() { return content_; }

private:
    Registry registry_;
    SceneFiles content_;
    std::unique_ptr<HostWorld> world_;
};

// Every component type of the engine, the packages and the game.
void register_all_types(Registry& registry);

}  // namespace cm
