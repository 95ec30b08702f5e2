// main.cpp: the citymission executable: run a scenario headless, or describe the registry.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

#include "app/ads_knobs.h"
#include "app/describe.h"
#include "app/game.h"
#include "app/runner.h"

namespace {

constexpr const char* kRefHelp = R"(Scenario scripts: one command per line, '#' starts a comment, double quotes
around texts with blanks. A REF is an object path from a scene root (Canvas/PausePanel),
a Type (its first live component), Type.field, Type.field[i], a static (LevelSelection.levelno),
then .field of what it points to; an object has .active .name .tag .layer .position .rotation
and .Type for its component of that type. Vectors and colours: numbers joined by commas.
A REF given as a value becomes what the field or parameter takes: the object, or its component.

)";

constexpr const char* kExitHelp = R"(
Exit status: 0 every expectation held, 1 one failed, 2 unusable script, scene file or trace.
Trace (--trace): one JSON object per line with frame, rt, gt and ev: log, scene, active,
text, store, timescale, ads, analytics, url, quit, expect.)";

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"City Mission"};
    app.require_subcommand(1);
    app.footer(kRefHelp + cm::commands_help() + "\nads knobs:\n" + cm::AdsKnobs::help() + kExitHelp);

    cm::RunOptions run;
    run.content_dir = CM_CONTENT_DIR;
    auto* run_cmd = app.add_subcommand("run", "play a scenario script headless");
    run_cmd->add_option("--script", run.script_path, "scenario script")->required();
    run_cmd->add_option("--trace", run.trace_path, "write a JSON-lines trace here");
    run_cmd->add_option("--save", run.save_path, "saved-state database (default: the user's data folder; :memory: for none)");
    run_cmd->add_option("--fps", run.fps, "simulated frames per second")->check(CLI::Range(1, 1000));
    run_cmd->add_option("--content", run.content_dir, "content folder");

    std::string type;
    auto* describe_cmd = app.add_subcommand("describe", "print the registered types, fields and operations");
    describe_cmd->add_option("type", type, "only this type");

    CLI11_PARSE(app, argc, argv);

    if (*run_cmd) return cm::run_scenario(run, stdout, stderr);
    cm::Registry registry;
    cm::register_all_types(registry);
    if (!cm::describe_types(registry, type, stdout)) {
        std::fprintf(stderr, "unknown type '%s'\n", type.c_str());
        return 2;
    }
    return 0;
}
