#pragma once
// script.h: scenario scripts: one command per line, '#' comments, double quotes around texts.
#include <string>
#include <vector>

namespace cm {

struct ScriptLine {
    int number = 0;
    std::string command;
    std::vector<std::string> args;
};

// Splits text into commands; false with "line N: ..." for a malformed or unknown command.
bool parse_script(const std::string& text, std::vector<ScriptLine>& out, std::string& error);

}  // namespace cm
