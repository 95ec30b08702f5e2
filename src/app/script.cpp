// script.cpp: tokenising scenario scripts and checking each command's shape.
#include "app/script.h"

namespace cm {
namespace {

// Appends the tokens of one line to out. A blank or comment-only line succeeds with none, which is
// how parse_script knows to skip it.
bool tokenize(std::string_view line, std::vector<std::string>& out, std::string& error) {
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // Checked only where a token would start, so a # inside a word or quotes is kept: a#b is
        // one token.
        if (c == '#') break;
        std::string tok;
        if (c == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                // A backslash escapes only a quote or another backslash; before any other
                // character it stays in the text, so \n remains two characters.
                if (d == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\'))
                    tok += line[i++];
                else if (d == '"') {
                    closed = true;
                    break;
                } else
                    tok += d;
            }
            if (!closed) {
                error = "unclosed quote";
                return false;
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') tok += line[i++];
        }
        // Pushed even when empty, so "" counts as an argument. A closing quote also ends the token
        // without a space: "a"b gives a and b.
        out.push_back(std::move(tok));
    }
    return true;
}

}  // namespace

// Lines are appended to out as they pass, so on failure those before the bad one are already
// there.
bool parse_script(std::string_view text, FindCommand find, std::vector<ScriptLine>& out, std::string& error) {
    int number = 0;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack a newline; npos + 1 would wrap to 0, remove nothing and loop
        // forever.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Counted before blank lines are skipped, so the number in an error matches the text's own
        // lines.
        ++number;
        std::vector<std::string> tokens;
        std::string why;
        if (!tokenize(line, tokens, why)) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        }
        if (tokens.empty()) continue;
        const CommandShape* shape = find(tokens[0]);
        if (!shape) {
            error = "line " + std::to_string(number) + ": unknown command '" + tokens[0] + "'";
            return false;
        }
        int n = static_cast<int>(tokens.size()) - 1;
        // A negative max_args lifts the upper limit; the command's own name is not counted in n.
        if (n < shape->min_args || (shape->max_args >= 0 && n > shape->max_args)) {
            error = "line " + std::to_string(number) + ": '" + tokens[0] + "' takes " +
                    std::to_string(shape->min_args) +
                    (shape->max_args == shape->min_args ? ""
                     : shape->max_args < 0              ? " or more"
                                                        : " to " + std::to_string(shape->max_args)) +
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
