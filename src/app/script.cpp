// script.cpp: tokenising scenario scripts and checking each command's shape.
#include "app/script.h"

#include <sstream>
#include <string_view>

namespace cm {
namespace {

struct Shape {
    std::string_view name;
    int min_args;
    int max_args;  // -1: any
};

constexpr Shape kShapes[] = {
    {"store-int", 2, 2},     {"store-float", 2, 2},    {"store-string", 2, 2},   {"static", 2, 2},
    {"load-scene", 1, 1},    {"advance", 1, 1},        {"frames", 1, 1},         {"call", 1, -1},
    {"click", 1, 1},         {"slide", 2, 2},          {"type", 2, 2},           {"pointer", 2, 2},
    {"move", 2, 4},          {"set-active", 2, 2},     {"set-field", 2, 2},      {"axis", 2, 2},
    {"button", 2, 2},        {"app", 1, 1},            {"ads", 2, 2},            {"expect-log", 1, 1},
    {"expect-active", 2, 2}, {"expect-text", 2, 2},    {"expect-int", 2, 2},     {"expect-float", 2, 2},
    {"expect-string", 2, 2}, {"expect-missing", 1, 1}, {"expect-field", 2, 2},   {"expect-scene", 1, 1},
    {"expect-timescale", 1, 1},
};

bool tokenize(std::string_view line, std::vector<std::string>& out, std::string& error) {
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '#') break;
        std::string tok;
        if (c == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                if (d == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) tok += line[i++];
                else if (d == '"') {
                    closed = true;
                    break;
                } else tok += d;
            }
            if (!closed) {
                error = "unclosed quote";
                return false;
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') tok += line[i++];
        }
        out.push_back(std::move(tok));
    }
    return true;
}

}  // namespace

bool parse_script(const std::string& text, std::vector<ScriptLine>& out, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::vector<std::string> tokens;
        std::string why;
        if (!tokenize(line, tokens, why)) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        }
        if (tokens.empty()) continue;
        const Shape* shape = nullptr;
        for (const Shape& s : kShapes)
            if (s.name == tokens[0]) shape = &s;
        if (!shape) {
            error = "line " + std::to_string(number) + ": unknown command '" + tokens[0] + "'";
            return false;
        }
        int n = static_cast<int>(tokens.size()) - 1;
        if (n < shape->min_args || (shape->max_args >= 0 && n > shape->max_args)) {
            error = "line " + std::to_string(number) + ": '" + tokens[0] + "' takes " +
                    std::to_string(shape->min_args) +
                    (shape->max_args == shape->min_args ? "" : shape->max_args < 0 ? " or more" : " to " + std::to_string(shape->max_args)) +
                    " arguments";
            return false;
        }
        ScriptLine l;
        l.number = number;
        l.command = tokens[0];
        l.args.assign(tokens.begin() + 1, tokens.end());
        out.push_back(std::move(l));
    }
    return true;
}

}  // namespace cm
