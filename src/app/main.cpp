// main.cpp: the citymission executable: run a scenario headless, or describe the registry.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

#include "app/ads_knobs.h"
#include "app/describe.h"
#include "app/game.h"
#include "app/runner.h"

namespace {

constexpr const char* kScriptHelp = R"(Scenario scripts: one command per line, '#' starts a comment, double quotes
around texts with blanks. A REF is an object path from a scene root (Canvas/PausePanel),
a Type (its first live component), Type.field, Type.field[i], a static (LevelSelection.levelno),
then .field of what it points to; an object has .active .name .tag .layer .position .rotation
and .Type for its component of that type. Vectors and colours: numbers joined by commas.

  store-int KEY V | store-float KEY V | store-string KEY TEXT   write the saved state
  static Type.field V          set a process-wide static
  load-scene I                 request build index I (before the first frame: the first scene)
  advance S                    run frames for S seconds of real time
  frames N                     run N frames
  call Type.Op [ARGS]          call an operation on the first live component of Type
  click REF | slide REF V | type REF TEXT | pointer enter|exit|down|up REF
  move REF X Y Z | move REF TO_REF                               set an object's world position
  set-active REF true|false | set-field REF V                    as an inspector would
  axis NAME V | button NAME 0|1                                  input
  app foreground|background    application state change
  ads KNOB V                   simulated ad network:
%s  expect-log TEXT              TEXT was logged (whole line) since the previous match
  expect-active REF true|false | expect-text REF TEXT
  expect-int|expect-float|expect-string KEY V | expect-missing KEY
  expect-field REF V | expect-scene I | expect-timescale V

Exit status: 0 every expectation held, 1 one failed, 2 unusable script or scene file.
Trace (--trace): one JSON object per line with frame, rt, gt and ev: log, scene, active,
text, store, timescale, ads, analytics, url, quit, expect.)";

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"City Mission"};
    app.require_subcommand(1);
    std::string help = kScriptHelp;
    help.replace(help.find("%s"), 2, cm::AdsKnobs::help());
    app.footer(help);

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
