// commands.cpp: the command table and the app's run and describe commands.
#include "app/commands.h"

#include <charconv>
#include <memory>

#include "app/describe.h"
#include "app/game.h"
#include "app/runner.h"

namespace cm {

CLI::App& CommandTable::add(const std::string& name, const std::string& description, Run run) {
    CLI::App* cmd = cli_.add_subcommand(name, description);
    commands_.emplace_back(cmd, std::move(run));
    return *cmd;
}

int CommandTable::run_chosen(std::FILE* out, std::FILE* err) const {
    for (const auto& [cmd, run] : commands_)
        if (*cmd) return run(out, err);
    return 2;
}

CLI::Validator whole_number(long min, long max) {
    const std::string range =
        max > min ? "from " + std::to_string(min) + " to " + std::to_string(max) : std::to_string(min) + " or more";
    return CLI::Validator(
        [min, max, range](std::string& text) -> std::string {
            long v = 0;
            const char* end = text.data() + text.size();
            const auto r = std::from_chars(text.data(), end, v);
            if (r.ec == std::errc{} && r.ptr == end && v >= min && (max <= min || v <= max)) return {};
            return "takes a whole number " + range + ", not '" + text + "'";
        },
        range);
}

void add_run_command(CommandTable& table) {
    auto run = std::make_shared<RunOptions>();
    run->content_dir = CM_CONTENT_DIR;
    CLI::App& cmd = table.add("run", "play a scenario script headless",
                              [run](std::FILE* out, std::FILE* err) { return run_scenario(*run, out, err); });
    cmd.add_option("--script", run->script_path, "scenario script")->required();
    cmd.add_option("--trace", run->trace_path, "write a JSON-lines trace here");
    cmd.add_option("--save", run->save_path,
                   "saved-state database (default: the user's data folder; :memory: for none)");
    cmd.add_option("--fps", run->fps, "simulated frames per second")->check(whole_number(1, 1000));
    cmd.add_option("--content", run->content_dir, "content folder");
}

void add_describe_command(CommandTable& table) {
    auto type = std::make_shared<std::string>();
    CLI::App& cmd = table.add("describe", "print the registered types, fields and operations",
                              [type](std::FILE* out, std::FILE* err) {
                                  Registry registry;
                                  register_all_types(registry);
                                  if (describe_types(registry, *type, out)) return 0;
                                  std::fprintf(err, "unknown type '%s'\n", type->c_str());
                                  return 2;
                              });
    cmd.add_option("type", *type, "only this type");
}

}  // namespace cm
