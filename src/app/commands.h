#pragma once
// commands.h: the executable's command table: each layer adds its subcommands, main runs the one chosen.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace cm {

class CommandTable {
public:
    // Runs a subcommand once its options are read; its exit status.
    using Run = std::function<int(std::FILE* out, std::FILE* err)>;

    explicit CommandTable(CLI::App& cli) : cli_(cli) {}

    // A subcommand; its options go on the returned app.
    CLI::App& add(const std::string& name, const std::string& description, Run run);
    // The chosen subcommand's status; 2 when none was chosen.
    int run_chosen(std::FILE* out, std::FILE* err) const;

private:
    CLI::App& cli_;
    std::vector<std::pair<CLI::App*, Run>> commands_;
};

// A whole number from min (to max, when max is above it); its message names the range as people
// write it ("from 1 to 1000", "0 or more").
CLI::Validator whole_number(long min, long max = 0);

// The app's own commands: `run` plays a scenario headless, `describe` prints the registry.
void add_run_command(CommandTable& table);
void add_describe_command(CommandTable& table);

}  // namespace cm
