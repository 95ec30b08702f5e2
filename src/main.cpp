// main.cpp: the citymission executable: run a scenario headless, play or picture it in a window,
// or describe the registry.
#include <CLI/CLI.hpp>

#include <cstdio>

#include "app/ads_knobs.h"
#include "app/commands.h"
#include "app/runner.h"
#include "desktop/desktop_commands.h"

namespace {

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

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"City Mission"};
    cli.require_subcommand(1);
    cli.footer(kRefHelp + cm::commands_help() + "\nads knobs:\n" + cm::AdsKnobs::help() + kExitHelp);

    // The window's commands come from the desktop layer; the app knows none of them.
    cm::CommandTable commands(cli);
    cm::add_run_command(commands);
    cm::add_window_commands(commands);
    cm::add_describe_command(commands);

    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help is an answer; any other unusable command line is 2, as an unusable script is.
        return cli.exit(e) == 0 ? 0 : 2;
    }
    return commands.run_chosen(stdout, stderr);
}
