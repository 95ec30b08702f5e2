#pragma once
// script.h: scenario scripts: one command per line, '#' comments, double quotes around texts.
#include <string>
#include <string_view>
#include <vector>

namespace cm {

struct ScriptLine {
    int number = 0;
    std::string command;
    std::vector<std::string> args;
};

// A command's name, argument count (max -1: any) and its line in the help text.
struct CommandShape {
    std::string_view name;
    int min_args;
    int max_args;
    std::string_view args;
    std::string_view help;
};

// The shape of a command by name; null for none.
using FindCommand = const CommandShape* (*)(std::string_view name);

// Splits text into commands; false with "line N: ..." for a malformed or unknown command.
bool parse_script(std::string_view text, FindCommand find, std::vector<ScriptLine>& out, std::string& error);

}  // namespace cm
