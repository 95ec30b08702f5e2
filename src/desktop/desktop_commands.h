#pragma once
// desktop_commands.h: `citymission play` (a window to play in), `citymission shot` (pictures of a
// scenario) and `citymission record` (its video with sound, or its sound).
#include <cstdio>
#include <string>

#include "app/commands.h"
#include "app/runner.h"

namespace cm {

struct WindowOptions {
    RunOptions run;
    int width = 1280;
    int height = 720;
    int scene = -1;        // play: the build index to start in; -1 the first scene
    std::string out_dir;   // shot: where NAME.png and end.png go
    std::string out_file;  // record: FILE.mp4 or FILE.wav
    std::string font;      // the texts' TrueType file; empty for the usual one
};

// "1280x720" into width and height (each 16..16384); false for anything else.
bool parse_size(const std::string& text, int& width, int& height);

// The run's script (if any) in a shown window, then on by hand until the window closes.
int play(WindowOptions& options, std::FILE* out, std::FILE* err);

// The scenario in a hidden window (or offscreen), writing a PNG at each `shot NAME` and at the end.
int shot(WindowOptions& options, std::FILE* out, std::FILE* err);

// The scenario in a hidden window (or, for sound alone, none) into out_file, every frame with
// its sound; progress on err.
int record(WindowOptions& options, std::FILE* out, std::FILE* err);

// Adds `play`, `shot` and `record`, with their options, to the executable's commands.
void add_window_commands(CommandTable& table);

}  // namespace cm
