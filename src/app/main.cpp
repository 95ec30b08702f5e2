// main.cpp: the citymission executable: run a scenario headless, play or picture it in a window,
// or describe the registry.
#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdio>
#include <string>
#include <tuple>

#include "app/ads_knobs.h"
#include "app/describe.h"
#include "app/game.h"
#include "app/runner.h"
#include "desktop/desktop_commands.h"

namespace {

// Defines the command line, lets CLI11 fill one option struct per subcommand, then hands control
// to the subcommand that was named. The options are bound by reference, so the structs must
// outlive app.parse, and defaults set beforehand, such as the content folder, survive when an
// option is absent. Window sizes arrive as text and become width and height only after parsing.
// The value main returns is the process exit status, and describe is what remains when run, play
// and shot were not chosen.
constexpr const char* kRefHelp = R"(Scenario scripts: one command per line, '#' starts a comment, double quotes
around texts with blanks. A REF is an object path from a scene root (Canvas/PausePanel),
a Type (its first live component), Type.field, Type.field[i], a static (LevelSelection.levelno),
then .field of what it points to; an object has .active .name .tag .layer .position .rotation
and .Type for its component of that type. Vectors and colours: numbers joined by commas.
A REF given as a value becomes what the field or parameter takes: the object, or its component.
Screen pixels run from the top left. click, slide, type and pointer use the mouse and keys as
a player would, on the canvas as laid out: a control that is hidden, disabled, not interactable,
off screen or covered fails the line (exit 1), naming why.

)";

constexpr const char* kExitHelp = R"(
Exit status: 0 every expectation held, 1 one (or an action) failed, 2 unusable script, scene file or trace.
Trace (--trace): one JSON object per line with frame, rt, gt and ev: log, scene, active,
text, store, timescale, ads, analytics, url, quit, expect.)";

// A whole number from min (to max, when max is above it), named as people write the range.
CLI::Validator whole_number(long min, long max = 0) {
    // With max left at 0, or not above min, there is no upper limit: whole_number(1, 1000) reads
    // "from 1 to 1000", whole_number(0) reads "0 or more". The same text serves the error message
    // and the option's help.
    const std::string range =
        max > min ? "from " + std::to_string(min) + " to " + std::to_string(max) : std::to_string(min) + " or more";
    // The lambda captures by value because the validator is kept by the option and runs during
    // parsing, long after this call has returned.
    return CLI::Validator(
        [min, max, range](std::string& text) -> std::string {
            long v = 0;
            const char* end = text.data() + text.size();
            const auto r = std::from_chars(text.data(), end, v);
            // An empty result means the text is accepted. Requiring r.ptr == end refuses trailing
            // characters such as "30fps", and a number too big for long sets r.ec.
            if (r.ec == std::errc{} && r.ptr == end && v >= min && (max <= min || v <= max)) return {};
            return "takes a whole number " + range + ", not '" + text + "'";
        },
        range);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"City Mission"};
    // Exactly one subcommand must be named. The code after parsing relies on it, since it treats
    // "none of the other three" as describe.
    app.require_subcommand(1);
    app.footer(kRefHelp + cm::commands_help() + "\nads knobs:\n" + cm::AdsKnobs::help() + kExitHelp);

    cm::RunOptions run;
    run.content_dir = CM_CONTENT_DIR;
    auto* run_cmd = app.add_subcommand("run", "play a scenario script headless");
    run_cmd->add_option("--script", run.script_path, "scenario script")->required();
    run_cmd->add_option("--trace", run.trace_path, "write a JSON-lines trace here");
    run_cmd->add_option("--save", run.save_path, "saved-state database (default: the user's data folder; :memory: for none)");
    run_cmd->add_option("--fps", run.fps, "simulated frames per second")->check(whole_number(1, 1000));
    run_cmd->add_option("--content", run.content_dir, "content folder");

    cm::WindowOptions play;
    play.run.content_dir = CM_CONTENT_DIR;
    std::string play_size = "1280x720";
    auto* play_cmd = app.add_subcommand("play", "play in a window (a scenario script may drive it first)");
    play_cmd->add_option("--script", play.run.script_path, "scenario script played before the person takes over");
    play_cmd->add_option("--scene", play.scene, "build index to start in (default: the first scene)")
        ->check(whole_number(0));
    play_cmd->add_option("--size", play_size, "window size WxH in pixels (default 1280x720)");
    play_cmd->add_option("--save", play.run.save_path, "saved-state database (as for run)");
    play_cmd->add_option("--content", play.run.content_dir, "content folder");
    play_cmd->add_option("--font", play.font, "TrueType file for the texts (default: DejaVu Sans)");

    cm::WindowOptions shot;
    shot.run.content_dir = CM_CONTENT_DIR;
    std::string shot_size = "1280x720";
    auto* shot_cmd = app.add_subcommand("shot", "run a scenario and write DIR/NAME.png at each 'shot NAME' and DIR/end.png");
    shot_cmd->add_option("--script", shot.run.script_path, "scenario script")->required();
    shot_cmd->add_option("--out", shot.out_dir, "folder for the pictures")->required();
    shot_cmd->add_option("--size", shot_size, "picture size WxH in pixels (default 1280x720)");
    shot_cmd->add_option("--save", shot.run.save_path, "saved-state database (default :memory:)");
    shot_cmd->add_option("--content", shot.run.content_dir, "content folder");
    shot_cmd->add_option("--font", shot.font, "TrueType file for the texts (default: DejaVu Sans)");

    std::string type;
    auto* describe_cmd = app.add_subcommand("describe", "print the registered types, fields and operations");
    describe_cmd->add_option("type", type, "only this type");

    try {
        // Parsing throws for --help as well as for mistakes, so both leave through the handler
        // below and no subcommand runs.
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help is an answer; any other unusable command line is 2, as an unusable script is.
        return app.exit(e) == 0 ? 0 : 2;
    }

    if (*run_cmd) return cm::run_scenario(run, stdout, stderr);
    // The tuples hold pointers, so the parsed size lands in the very play or shot struct that is
    // passed on below.
    for (auto [cmd, options, size] : {std::tuple{play_cmd, &play, &play_size}, std::tuple{shot_cmd, &shot, &shot_size}}) {
        if (!*cmd) continue;
        // The size is checked before anything starts, and a bad one ends with 2 like other
        // unusable arguments.
        if (!cm::parse_size(*size, options->width, options->height)) {
            std::fprintf(stderr, "--size takes WxH, each from 16 to 16384 pixels (1280x720)\n");
            return 2;
        }
        // Past this test only play is left, because the loop skips a subcommand that was not
        // named.
        if (cmd == shot_cmd) {
            // Pictures of a scenario are of that scenario alone, not of the user's progress.
            if (shot.run.save_path.empty()) shot.run.save_path = ":memory:";
            return cm::shot(shot, stdout, stderr);
        }
        return cm::play(play, stdout, stderr);
    }
    // Only describe gets here. It needs the registered types but no world or script, so it fills a
    // registry of its own.
    cm::Registry registry;
    cm::register_all_types(registry);
    if (!cm::describe_types(registry, type, stdout)) {
        std::fprintf(stderr, "unknown type '%s'\n", type.c_str());
        return 2;
    }
    return 0;
}
