// The command table: each layer's subcommands, and the one chosen on the command line runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/commands.h"

namespace cm {
namespace {

// What one command line did. The status starts at -1, which no handler or expectation in these
// tests uses, so a run that never set it cannot pass for a real result.
struct Outcome {
    int status = -1;
    std::string out, err;
};

// Takes over f: it is closed here and must not be used afterwards. The rewind is needed because
// writing left the position at the end, where a read would give nothing.
std::string read_back(std::FILE* f) {
    std::string text;
    std::rewind(f);
    for (int c; (c = std::fgetc(f)) != EOF;) text.push_back(static_cast<char>(c));
    std::fclose(f);
    return text;
}

class Commands : public ::testing::Test {
protected:
    Outcome run(std::vector<std::string> args) {
        // The parser skips argv[0] as the program's name; without this entry the subcommand itself
        // would be skipped. It goes in before the pointers below are taken, since growing args
        // would leave them dangling.
        args.insert(args.begin(), "citymission");
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        cli.parse(static_cast<int>(argv.size()), argv.data());
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        Outcome o;
        o.status = table.run_chosen(out, err);
        o.out = read_back(out);
        o.err = read_back(err);
        return o;
    }

    // Declared before table, which is built from a reference to it.
    CLI::App cli{"test"};
    CommandTable table{cli};
};

TEST_F(Commands, TheChosenCommandRunsWithItsOptionsAndNoOther) {
    // Both the option and the handler hold n by reference, so the 7 parsed from "--n" comes back
    // as the exit status.
    int n = 0;
    std::vector<std::string> ran;
    table
        .add("first", "",
             [&](std::FILE*, std::FILE*) {
                 ran.push_back("first");
                 return n;
             })
        .add_option("--n", n);
    table.add("second", "", [&](std::FILE*, std::FILE*) {
        ran.push_back("second");
        return 0;
    });
    EXPECT_EQ(run({"first", "--n", "7"}).status, 7);
    EXPECT_EQ(ran, std::vector<std::string>{"first"});
}

TEST_F(Commands, NoCommandChosenIsAnUnusableCall) {
    bool ran = false;
    // The comma expression sets ran and returns 0, so a handler run by mistake would show in the
    // status as well as in the flag.
    table.add("only", "", [&](std::FILE*, std::FILE*) { return ran = true, 0; });
    EXPECT_EQ(run({}).status, 2);
    EXPECT_FALSE(ran);
}

TEST_F(Commands, DescribeListsAKnownTypeAndRefusesAnUnknownOne) {
    add_describe_command(table);
    Outcome known = run({"describe", "Health"});
    EXPECT_EQ(known.status, 0);
    EXPECT_NE(known.out.find("field currentHealth: float"), std::string::npos) << known.out;
    Outcome unknown = run({"describe", "Nope"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.err, "unknown type 'Nope'\n");
}

TEST_F(Commands, RunTakesItsScriptAndReportsAMissingOne) {
    add_run_command(table);
    Outcome o = run({"run", "--script", "/nonexistent/none.scn", "--save", ":memory:"});
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.err.find("/nonexistent/none.scn"), std::string::npos) << o.err;
}

}  // namespace
}  // namespace cm
