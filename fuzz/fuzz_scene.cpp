// fuzz_scene.cpp: arbitrary bytes as a scene file, read and built into a scratch world as start-up
// validation does, with every registered type and the game's own templates and assets.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/game.h"
#include "runtime/scene_files.h"

namespace {

namespace fs = std::filesystem;

struct Fixture {
    cm::Registry registry;
    fs::path dir;

    Fixture() {
        cm::register_all_types(registry);
        std::string pattern = (fs::temp_directory_path() / "cm_fuzz_scene_XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        dir = pattern;
        const fs::path content = CM_CONTENT_DIR;
        fs::copy_file(content / "templates.json", dir / "templates.json");
        fs::copy_file(content / "assets.json", dir / "assets.json");
        std::ofstream(dir / "build.json")
            << R"({"scenes": ["scene.json"], "templates": "templates.json", "assets": "assets.json"})";
    }
    ~Fixture() { fs::remove_all(dir); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Fixture fixture;
    std::ofstream(fixture.dir / "scene.json", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    cm::SceneFiles files;
    std::string error;
    if (files.open(fixture.dir.string(), fixture.registry, error)) files.validate(error);
    return 0;
}
