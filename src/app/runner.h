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

struct RunOptions {
    std::string script_path;
    std::string trace_path;
    std::string save_path;
    std::string content_dir;
    int fps = 60;
};

// The script command of that name; null for none.
const CommandShape* find_command(std::string_view name);

// One line per command, for --help.
std::string commands_help();

// 0: every expectation held; 1: one failed; 2: unusable script or scene file.
int run_scenario(const RunOptions& options, std::FILE* out, std::FILE* err);

}  // namespace cm
