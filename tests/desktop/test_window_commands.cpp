// The window's commands as the desktop layer adds them to the executable's table.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/commands.h"
#include "desktop/desktop_commands.h"

namespace cm {
namespace {

// Runs one command line through a table holding the window's commands; the status and errors.
std::pair<int, std::string> run_window_command(std::vector<std::string> args) {
    CLI::App cli{"test"};
    CommandTable table(cli);
    add_window_commands(table);
    // The parser takes argv[0] as the program's name, so the command has to come second. The
    // insertion must precede the loop below, whose pointers refer to the strings in args.
    args.insert(args.begin(), "citymission");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    cli.parse(static_cast<int>(argv.size()), argv.data());
    std::FILE* err = std::tmpfile();
    int status = table.run_chosen(stdout, err);
    std::string text;
    // The command's writes leave the position at the end of the file; without the rewind nothing
    // would be read back.
    std::rewind(err);
    for (int c; (c = std::fgetc(err)) != EOF;) text.push_back(static_cast<char>(c));
    std::fclose(err);
    return {status, text};
}

// The sizes cover a side below 16, a side above 16384, an absent width or height, and trailing
// text.
TEST(WindowCommands, ABadSizeIsRefusedBeforeAnyWindowOpens) {
    for (const char* size : {"3x3", "1280", "1280x", "x720", "20000x720", "640x480x2"}) {
        for (const char* command : {"play", "shot"}) {
            std::vector<std::string> args{command, "--size", size};
            // Without both options shot would throw while parsing and never reach the size check.
            if (std::string(command) == "shot") args.insert(args.end(), {"--script", "s.scn", "--out", "pictures"});
            auto [status, err] = run_window_command(args);
            EXPECT_EQ(status, 2) << command << " --size " << size;
            EXPECT_EQ(err, "--size takes WxH, each from 16 to 16384 pixels (1280x720)\n") << command << " " << size;
        }
    }
}

// Only --out is left out, and the error comes from the parse itself, before a command could run.
TEST(WindowCommands, ShotNeedsItsScriptAndFolder) {
    CLI::App cli{"test"};
    CommandTable table(cli);
    add_window_commands(table);
    std::vector<std::string> args{"citymission", "shot", "--script", "s.scn"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    EXPECT_THROW(cli.parse(static_cast<int>(argv.size()), argv.data()), CLI::RequiredError);
}

}  // namespace
}  // namespace cm
