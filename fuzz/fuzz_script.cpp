// fuzz_script.cpp: script bytes through the parser, then every argument through the REF and value
// parsers against the first scene as loaded, without running the script.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/game.h"
#include "app/ref_path.h"
#include "app/runner.h"
#include "app/script.h"

namespace {

// Loaded once: REFs then walk real objects, components and fields.
cm::World& scene_world() {
    static cm::Game game;
    static bool opened = [] {
        std::string error;
        if (!game.open({CM_CONTENT_DIR, ":memory:"}, error)) return false;
        game.world().step(1.0 / 60);
        return true;
    }();
    if (!opened) __builtin_trap();
    return game.world();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using K = cm::TypeDesc::Kind;
    static constexpr K kinds[] = {K::Bool,   K::Int,   K::Float,     K::String,
                                  K::Vector, K::Color, K::ObjectRef, K::Component};
    cm::World& world = scene_world();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<cm::ScriptLine> lines;
    std::string error;
    cm::parse_script(text, cm::find_command, lines, error);
    for (const cm::ScriptLine& l : lines)
        for (const std::string& a : l.args) {
            cm::Target t;
            if (cm::resolve_ref(world, a, t, error)) {
                cm::Value v = t.get();
                cm::value_matches(v, a);
                t.slot();
            }
            cm::Value v;
            for (K k : kinds) cm::parse_value(world, cm::ValueSlot::of(k), a, v, error);
            cm::value_matches(cm::Value::of(1.5), a);
            cm::value_matches(cm::Value::of(cm::Vector3{1, 2, 3}), a);
        }
    return 0;
}
