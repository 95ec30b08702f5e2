#pragma once
// runner.h: plays a scenario script against the game headless, frame by frame.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/game.h"
#include "app/recorder.h"
#include "app/script.h"

namespace cm {

class DesktopInput;

// What a window adds to a run: each frame drawn and its events read, and the pictures a script
// asks for. Without one the run is headless and `shot` does nothing.
class FrameSink {
public:
    virtual ~FrameSink() = default;
    // Before the first command; input is the run's, for the window's events.
    virtual void attach(World& world, DesktopInput& input) = 0;
    // After each frame the world ran.
    virtual void after_frame() = 0;
    // `shot NAME`: the screen as it is now; false with error set when it cannot be written.
    virtual bool shot(std::string_view name, std::string& error) = 0;
    // After the last command: whether a person plays on, a frame at a time, until it says no.
    virtual bool plays_on() const = 0;
    // After the last frame, the world still up; false with error set.
    virtual bool finish(std::string& error) = 0;
};

struct RunOptions {
    std::string script_path;
    // Played before the script file's lines (or alone when there is no file); whole lines.
    std::string script_text;
    std::string trace_path;
    std::string save_path;
    std::string content_dir;
    int fps = 60;
    FrameSink* sink = nullptr;
};

// The script command of that name; null for none.
const CommandShape* find_command(std::string_view name);

// One line per command, for --help.
std::string commands_help();

// 0: every expectation held; 1: one failed; 2: unusable script or scene file.
int run_scenario(const RunOptions& options, std::FILE* out, std::FILE* err);

}  // namespace cm
