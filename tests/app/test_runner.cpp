// The scenario runner against the shipped content: exit status, trace lines, logs, saves, frame pacing,
// and the script, trace and numbers a hostile user may hand it.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/runner.h"
#include "engine/saved_state.h"
#include "engine/world.h"
#include "input/key_names.h"
#include "runtime/host.h"

namespace cm::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// What one run left behind. The status starts at -1, apart from the 0, 1 and 2 that these tests
// expect from the runner.
struct Played {
    int status = -1;
    std::string err;
    std::vector<json> trace;

    // (script line, held) of every expect line, in order.
    std::vector<std::pair<int, bool>> expects() const {
        std::vector<std::pair<int, bool>> out;
        // A missing line number reads as -1 and a missing result as false, so an incomplete trace
        // line shows up as a mismatch instead of throwing.
        for (const json& j : trace)
            if (j.value("ev", "") == "expect") out.emplace_back(j.value("line", -1), j.value("ok", false));
        return out;
    }
    int error_logs() const {
        int n = 0;
        // Adds the truth of the whole condition, 1 or 0, because += binds more loosely than &&.
        for (const json& j : trace) n += j.value("ev", "") == "log" && j.value("level", "") == "error";
        return n;
    }
};

// A file that cannot be opened gives an empty string, so a run that wrote no trace simply has no
// trace lines.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Rewinds first because the runner left the position at the end. The caller still owns f and
// closes it.
std::string slurp(std::FILE* f) {
    std::string s;
    std::rewind(f);
    char buf[512];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) s.append(buf, n);
    return s;
}

class RunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets a folder of its own for script, trace and save, so tests can run side by
        // side.
        std::string pattern = (fs::temp_directory_path() / "cm_runner_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    // Plays script with the shipped content and no save unless options say otherwise.
    Played play(const std::string& script, RunOptions options = {}) {
        // The temporary stream is closed at the end of the statement, so the runner finds the
        // complete script.
        std::ofstream(dir / "script.scn") << script;
        // A test may play several times in one folder. Without this, a run that failed before
        // writing would appear to have the previous run's trace.
        fs::remove(dir / "trace.jsonl");
        // Only empty options are filled in, so a test sets just the one it is about and keeps the
        // defaults for the rest.
        if (options.script_path.empty()) options.script_path = (dir / "script.scn").string();
        if (options.trace_path.empty()) options.trace_path = (dir / "trace.jsonl").string();
        if (options.save_path.empty()) options.save_path = ":memory:";
        if (options.content_dir.empty()) options.content_dir = CM_TEST_CONTENT_DIR;
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        Played p;
        p.status = run_scenario(options, out, err);
        p.err = slurp(err);
        std::fclose(out);
        std::fclose(err);
        // Reads the default trace path whatever the options say. A test that sends its trace
        // elsewhere gets an empty trace here and has to read its own file.
        std::istringstream lines(slurp(dir / "trace.jsonl"));
        for (std::string line; std::getline(lines, line);) {
            // With exceptions off, a malformed line gives a value that is not an object. The check
            // then records the failure and the remaining lines are still read.
            json j = json::parse(line, nullptr, false);
            EXPECT_TRUE(j.is_object()) << "not a JSON object: " << line;
            p.trace.push_back(std::move(j));
        }
        return p;
    }

    // Overwrites path with bytes no store can read; returns them.
    static std::string damage(const fs::path& path) {
        std::string bytes(4096, '\0');
        unsigned x = 12345;
        // Generates the same bytes on every run from a fixed seed. The arithmetic is unsigned, so
        // its overflow wraps by definition, and the shift picks the higher bits, which vary more
        // than the low ones.
        for (char& c : bytes) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 16);
        // Truncates the old file, so none of the former database is left behind the new bytes.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return bytes;
    }
    static std::string damaged_line(const fs::path& path) {
        // The full text of the log line for a damaged save. Tests compare it whole, so a change to
        // the message in the store has to be made here too.
        return "saved state: " + path.string() + " is damaged (file is not a database); moved to " + path.string() +
               ".damaged, starting from defaults";
    }

    fs::path dir;
};

// Names each instance of a table after its case's name.
struct CaseName {
    // Works for any case struct with a name member. The names end up in test names, so they take
    // letters and digits only and must differ within a table.
    template <class P> std::string operator()(const ::testing::TestParamInfo<P>& info) const { return info.param.name; }
};

// Status 0 means that everything held, 1 that an expectation failed and the run went on, and 2
// that the run could not be used and stopped.
struct StatusCase {
    const char* name;
    const char* script;
    int status;
    const char* err_mentions;
    int expects;  // expect lines in the trace: how far the run got
};

std::ostream& operator<<(std::ostream& os, const StatusCase& c) { return os << c.name; }

class RunnerStatus : public RunnerTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(RunnerStatus, ExitStatusTellsHowTheRunEnded) {
    const StatusCase& c = GetParam();
    Played p = play(c.script);
    EXPECT_EQ(p.status, c.status) << p.err;
    // An empty text is found in any string, so cases that expect no particular message pass this
    // check without an exception of their own.
    EXPECT_NE(p.err.find(c.err_mentions), std::string::npos) << p.err;
    // The count shows where the run ended: an expect line after the point where it stopped leaves
    // no event.
    EXPECT_EQ(static_cast<int>(p.expects().size()), c.expects);
}

const StatusCase kStatusCases[] = {
    {"UnknownCommand", "frames 1\njump 3\n", 2, "line 2: unknown command 'jump'", 0},
    {"WrongArity", "frames 1\nexpect-int Key\n", 2, "line 2: 'expect-int' takes 2", 0},
    {"UnclosedQuote", "frames 1\nstore-string Key \"open\n", 2, "line 2: unclosed quote", 0},
    {"NonNumericAdvanceStopsTheRun", "store-int Key 1\nexpect-int Key 1\nadvance soon\nexpect-int Key 1\n", 2, "line 3",
     1},
    {"FailingExpectRunsOn", "store-int Key 1\nexpect-int Key 2\nstore-int Later 1\nexpect-int Later 1\n", 1,
     "line 2: expect-int Key 2: Key is 1", 2},
    {"AllHold", "store-int Key 1\nexpect-int Key 1\nexpect-missing Other\n", 0, "", 2},
    {"MouseMoveRuns", "mouse move 640 360.5\nframes 1\nstore-int Key 1\nexpect-int Key 1\n", 0, "", 1},
    {"MouseMoveTakesNumbers", "frames 1\nmouse move 10 left\nexpect-missing Key\n", 2,
     "line 2: mouse move X Y takes numbers", 0},
    {"MouseDownNeedsAPlace", "frames 1\nmouse down\nexpect-missing Key\n", 2, "line 2: 'mouse' takes", 0},
    {"MouseButtonIsLeftOrRight", "frames 1\nmouse down 10 10 middle\nexpect-missing Key\n", 2,
     "line 2: mouse down X Y takes left or right", 0},
    {"MouseMoveTakesNoButton", "frames 1\nmouse move 10 10 left\nexpect-missing Key\n", 2,
     "line 2: mouse takes move X Y, or down|up X Y [left|right]", 0},
    {"MouseUpTakesNumbers", "frames 1\nmouse up 10 ten\nexpect-missing Key\n", 2, "line 2: mouse up X Y takes numbers",
     0},
    {"MouseButtonsRun",
     "frames 1\nmouse down 5 5\nmouse move 50 50\nmouse up 50 50 left\nmouse down 5 5 right\nmouse up 9 9 right\n"
     "frames 1\nstore-int Key 1\nexpect-int Key 1\n",
     0, "", 1},
    {"KeysRun", "frames 1\nkey down W\nframes 1\nkey up W\nkey down F1\nstore-int Key 1\nexpect-int Key 1\n", 0, "", 1},
    {"ExpectTextReadsTheInputFieldBesideItsText",
     "load-scene 1\nframes 1\ntype Canvas/ProfilePanel/NameInput Ann\nexpect-text Canvas/ProfilePanel/NameInput Ann\n",
     0, "", 1},
    {"TouchRuns",
     "frames 1\ntouch down 3 640 360\ntouch move 3 650 350\ntouch up 3 650 350\nframes 1\nstore-int Key 1\n"
     "expect-int Key 1\n",
     0, "", 1},
    {"TouchTakesDownMoveOrUp", "frames 1\ntouch press 1 10 10\nexpect-missing Key\n", 2,
     "line 2: touch takes down, move or up ID X Y", 0},
    {"TouchIdIsWhole", "frames 1\ntouch down 1.5 10 10\nexpect-missing Key\n", 2,
     "line 2: touch down ID takes a whole number", 0},
    {"TouchTakesNumbers", "frames 1\ntouch move 1 10 ten\nexpect-missing Key\n", 2,
     "line 2: touch move ID X Y takes numbers", 0},
    {"UnknownKeyIsUnusable", "frames 1\nkey down Hyper\nexpect-missing Key\n", 2, "line 2: unknown key 'Hyper'", 0},
    {"KeyIsDownOrUp", "frames 1\nkey press W\nexpect-missing Key\n", 2, "line 2: key takes down or up NAME", 0},
    {"CallOnTheComponentAtARef",
     "load-scene 2\nframes 1\ncall Player0.Animator.Play Roll\nframes 1\nexpect-field Player0.Animator.state Roll\n", 0,
     "", 1},
    {"CallOnAnUnknownType", "frames 1\ncall Nothing.Op\nexpect-missing Key\n", 2, "line 2: unknown type 'Nothing'", 0},
    {"CallOnAnObjectIsUnusable", "load-scene 2\nframes 1\ncall Player0.Play Roll\nexpect-missing Key\n", 2,
     "line 3: Player0 is not a component", 0},
    {"CallOnAComponentWithoutTheOperation", "load-scene 2\nframes 1\ncall Player0.Animator.Fly\nexpect-missing Key\n",
     2, "line 3: Animator has no operation 'Fly'", 0},
    {"CallOnARefThatIsNotThere",
     "load-scene 2\nframes 1\ncall Player9.Animator.Play Roll\nstore-int Key 1\nexpect-int Key 1\n", 1,
     "line 3: call Player9.Animator.Play Roll: no object or type 'Player9'", 2},
    {"PointerReachesAHandlerWithoutATrigger",
     "store-int Baloon 1\nstatic LevelSelection.levelno 0\nload-scene 2\nframes 2\naxis Vertical 0.6\n"
     "pointer enter Canvas/Controls/RunButton\n"
     "expect-field Canvas/Controls/RunButton.VirtualButton.isPressed true\n",
     0, "", 1},
    {"GoneHoldsOnlyWhereNoObjectIs", "load-scene 2\nframes 1\nexpect-gone Player9\nexpect-gone Player0\n", 1,
     "line 4: expect-gone Player0: Player0 is still there", 2},
    {"PointerNeedsAHandlerOrATrigger", "frames 1\npointer down Canvas\nstore-int Key 1\nexpect-int Key 1\n", 1,
     "line 2: pointer down Canvas: no EventTrigger at Canvas", 2},
    {"KeyNamesAreSdlsInAnyCase",
     "frames 1\nkey down Left Shift\nkey up \"left shift\"\nkey down RIGHT CTRL\nkey up right ctrl\n"
     "store-int Key 1\nexpect-int Key 1\n",
     0, "", 1},
    {"KeyNamesKeepTheirSpaces", "frames 1\nkey down LeftShift\nexpect-missing Key\n", 2,
     "line 2: unknown key 'LeftShift'", 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, RunnerStatus, ::testing::ValuesIn(kStatusCases), CaseName{});

// A window's sink that plays on after the script for a number of frames, as a person does, and
// may quit the game on one of them.
class PlayOnSink : public FrameSink {
public:
    // A quit_at of 0 means never: the count of frames played on is raised before it is compared,
    // so it starts at 1.
    PlayOnSink(int frames, int quit_at) : left_(frames), quit_at_(quit_at) {}
    // Stays -1 if finish is never called, so the test can tell a missing call from a run of no
    // frames.
    int64_t frames_at_finish = -1;
    int drawn = 0;

    // Has to come before the other calls, as after_frame and finish use the world kept here.
    void attach(World& world, DesktopInput&) override { world_ = &world; }
    void after_frame() override {
        // Counts the script's frames too, before the early return below, so the total can be
        // compared with the world's own frame count.
        ++drawn;
        if (!script_over_) return;
        // Only frames after the script use up the person's share.
        --left_;
        if (++played_ == quit_at_) world_->app().quit();
    }
    bool shot(std::string_view, std::string&) override { return true; }
    bool plays_on() const override {
        // The runner's first question whether to play on is taken as the end of the script. The
        // method is const, which is why the flag is mutable.
        script_over_ = true;
        return left_ > 0;
    }
    bool finish(std::string&) override {
        // Read at the very end, so it includes both the script's frames and those played on.
        frames_at_finish = world_->frame_count();
        return true;
    }

private:
    World* world_ = nullptr;
    int left_, quit_at_, played_ = 0;
    mutable bool script_over_ = false;
};

// The frames_run value is the total expected: the two frames of the test's script plus those
// played on.
struct PlayOnCase {
    const char* name;
    int frames, quit_at;
    int64_t frames_run;
};

std::ostream& operator<<(std::ostream& os, const PlayOnCase& c) { return os << c.name; }

class RunnerPlayOn : public RunnerTest, public ::testing::WithParamInterface<PlayOnCase> {};

// The frames a person plays on are the runner's own: stepped, drawn and counted by one loop.
TEST_P(RunnerPlayOn, ThroughTheRunnersFrameLoop) {
    const PlayOnCase& c = GetParam();
    PlayOnSink sink(c.frames, c.quit_at);
    RunOptions options;
    // The options hold only a pointer, so sink must outlive the call to play.
    options.sink = &sink;
    Played p = play("frames 2\nstore-int Key 1\nexpect-int Key 1\n", options);
    EXPECT_EQ(p.status, 0) << p.err;
    // The world's count and the sink's must both match. A frame stepped but not drawn, or drawn
    // without a step, would part them.
    EXPECT_EQ(sink.frames_at_finish, c.frames_run);
    EXPECT_EQ(sink.drawn, c.frames_run);
}

// The second case gives 2 + 3 = 5 frames. In the third, 10 are on offer but the game quits on the
// second of them, so the run ends at 2 + 2 = 4.
const PlayOnCase kPlayOns[] = {
    {"NoneAfterAHeadlessScript", 0, 0, 2},
    {"OnUntilThePersonStops", 3, 0, 5},
    {"OnUntilTheGameQuits", 10, 2, 4},
};

INSTANTIATE_TEST_SUITE_P(Cases, RunnerPlayOn, ::testing::ValuesIn(kPlayOns), CaseName{});

TEST(RunnerHelp, ListsEveryKeyNameTheKeyCommandTakes) {
    const std::string help = commands_help();
    // The leading newline makes sure that the heading itself is found and not the same words
    // inside another line. The list starts on the line after it.
    const size_t at = help.find("\nkey names");
    ASSERT_NE(at, std::string::npos);
    // Comma-separated over indented lines: names hold spaces ("Left Shift").
    std::string text = help.substr(help.find('\n', at + 1) + 1);
    std::vector<std::string> listed;
    for (std::string n; !text.empty();) {
        const size_t comma = text.find(',');
        n = text.substr(0, comma);
        // After the last name there is no comma left, so text becomes empty and the loop ends.
        text = comma == std::string::npos ? "" : text.substr(comma + 1);
        // Strips the indentation and line breaks around a name but leaves the spaces inside it,
        // which are part of names such as "Left Shift".
        n.erase(0, n.find_first_not_of(" \n"));
        n.erase(n.find_last_not_of(" \n") + 1);
        listed.push_back(n);
    }
    // Compares order as well as content, so a key added to the table without appearing in the help
    // fails here.
    EXPECT_EQ(listed, std::vector<std::string>(std::begin(input::kKeyNames), std::end(input::kKeyNames)));
}

TEST_F(RunnerTest, TraceIsJsonLinesWithOneExpectLinePerExpectation) {
    Played p = play(R"(expect-timescale 1
frames 1
store-int Cash 7
expect-int Cash 7
expect-int Cash 8
store-string Name "a \"quoted\"	tab and back\\slash"
expect-string Name "a \"quoted\"	tab and back\\slash"
load-scene 1
advance 0.5
store-float Volume 0.5
expect-float Volume 0.5
expect-missing Absent
expect-log "never logged"
)");
    EXPECT_EQ(p.status, 1) << p.err;
    ASSERT_FALSE(p.trace.empty());
    int64_t last_frame = 0;
    for (const json& j : p.trace) {
        ASSERT_TRUE(j.is_object());
        ASSERT_TRUE(j.contains("frame") && j["frame"].is_number_integer()) << j;
        ASSERT_TRUE(j.contains("rt") && j["rt"].is_number()) << j;
        ASSERT_TRUE(j.contains("gt") && j["gt"].is_number()) << j;
        ASSERT_TRUE(j.contains("ev") && j["ev"].is_string()) << j;
        EXPECT_GE(j["frame"].get<int64_t>(), last_frame) << j;
        last_frame = j["frame"].get<int64_t>();
    }
    using E = std::vector<std::pair<int, bool>>;
    // Pairs of line and result. Lines that only act, such as frames and store-int, are absent
    // because they expect nothing.
    EXPECT_EQ(p.expects(), (E{{1, true}, {4, true}, {5, false}, {7, true}, {11, true}, {12, true}, {13, false}}));
    bool stored = false;
    for (const json& j : p.trace)
        if (j["ev"] == "store") stored = stored || j["value"] == "a \"quoted\"\ttab and back\\slash";
    EXPECT_TRUE(stored);
}

TEST_F(RunnerTest, ExpectLogMatchesWholeLinesOnlySinceThePreviousMatch) {
    fs::path save = dir / "save.db";
    // Opening a damaged save logs a line whose text is known in full, which gives the script
    // something definite to expect.
    damage(save);
    std::string line = damaged_line(save);
    RunOptions o;
    o.save_path = save.string();
    Played p = play(
        "expect-log \"saved state: \"\n"
        "expect-log \"" +
            line +
            "\"\n"
            "expect-log \"" +
            line + "\"\n",
        o);
    EXPECT_EQ(p.status, 1) << p.err;
    using E = std::vector<std::pair<int, bool>>;
    EXPECT_EQ(p.expects(), (E{{1, false}, {2, true}, {3, false}}));
}

TEST_F(RunnerTest, ConsentIsAskedOnceAndRememberedByTheSaveFile) {
    RunOptions o;
    o.save_path = (dir / "save.db").string();
    // Accepting the consent writes to the save file, and the game moves on to scene 1 within 3
    // seconds.
    Played first = play(
        "advance 1\nexpect-active Canvas/ConsentPanel true\nclick Canvas/ConsentPanel/AcceptButton\n"
        "advance 3\nexpect-scene 1\n",
        o);
    EXPECT_EQ(first.status, 0) << first.err;
    // A new run on the same file skips the panel and goes to the splash. The checks close in on
    // the moment the scene changes: still 0 just before 3 seconds, already 1 just after.
    Played second = play(
        "frames 1\nexpect-active Canvas/ConsentPanel false\nexpect-active Canvas/SplashPanel true\n"
        "advance 2.95\nexpect-scene 0\nadvance 0.05\nexpect-scene 1\n",
        o);
    EXPECT_EQ(second.status, 0) << second.err;
}

// A write the locked file cannot take reads back, is never traced as saved, and the run's end names it.
TEST_F(RunnerTest, AWriteKeptBehindALockIsNamedWhenTheRunEnds) {
    const fs::path save = dir / "save.db";
    RunOptions o;
    o.save_path = save.string();
    // Creates the save with the value 5, which the final run uses to see what is really on disk.
    ASSERT_EQ(play("store-int TotalCash 5\n", o).status, 0);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(save.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, without waiting for a first write. It is held
    // through the whole run below, so the runner can read the file but cannot save to it.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    // The expect-int proves that the game reads its own value of 7 back even though the file still
    // holds 5.
    Played p = play("store-int TotalCash 7\nframes 3\nexpect-int TotalCash 7\n", o);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // A save that could not be written does not change the exit status; it is reported in the log.
    EXPECT_EQ(p.status, 0) << p.err;
    std::vector<std::string> said;
    for (const json& j : p.trace) {
        // Collects saves and messages about this file into one list in trace order. A "store
        // TotalCash" entry would break the comparison below, as the trace may not claim a write
        // that did not happen.
        if (j.value("ev", "") == "store") said.push_back("store " + j.value("key", ""));
        const std::string text = j.value("text", "");
        if (j.value("ev", "") == "log" && text.find(save.string()) != std::string::npos)
            said.push_back(j.value("level", "") + " " + text);
    }
    EXPECT_EQ(said, (std::vector<std::string>{"warning saving delayed: the save file is busy (" + save.string() + ")",
                                              "error not saved: TotalCash (" + save.string() + ")"}));
    // Played after the lock is gone, this shows that the 7 was given up with its run and did not
    // reach the file later.
    EXPECT_EQ(play("expect-int TotalCash 5\n", o).status, 0);
}

TEST_F(RunnerTest, DamagedSaveStartsFromDefaultsAndIsKeptAside) {
    fs::path save = dir / "save.db";
    RunOptions o;
    o.save_path = save.string();
    ASSERT_EQ(play("store-int Kept 5\n", o).status, 0);
    // Replaces the good database, so Kept is lost from it. The bytes are held on to for comparison
    // with the file set aside.
    std::string garbage = damage(save);

    Played p = play("expect-missing Kept\nstore-int Fresh 2\n", o);
    EXPECT_EQ(p.status, 0) << p.err;
    // One error and no more: the damage is reported once, and the store that takes its place works
    // without further complaint.
    EXPECT_EQ(p.error_logs(), 1);
    bool named = false;
    for (const json& j : p.trace) named = named || j.value("text", "") == damaged_line(save);
    EXPECT_TRUE(named);
    // The damaged file must be moved unchanged, byte for byte, so that a user could still try to
    // recover it.
    EXPECT_EQ(slurp(fs::path(save.string() + ".damaged")), garbage);

    // The fresh store is on disk, not a stand-in in memory.
    Played again = play("expect-int Fresh 2\nexpect-missing Kept\n", o);
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.error_logs(), 0);
}

// An fps of 0 leaves the runner's default in place. The advances add up to one second in each
// case, so frames is simply the rate.
struct PaceCase {
    const char* name;
    int fps;
    std::string advances;
    int64_t frames;
};

std::ostream& operator<<(std::ostream& os, const PaceCase& c) { return os << c.name; }

class RunnerPace : public RunnerTest, public ::testing::WithParamInterface<PaceCase> {};

TEST_P(RunnerPace, AdvanceRunsFramesAtTheChosenRate) {
    const PaceCase& c = GetParam();
    RunOptions o;
    if (c.fps) o.fps = c.fps;
    // Adds an expectation at the end so that the last trace line carries the final frame number
    // and time.
    Played p = play(c.advances + "expect-missing Absent\n", o);
    EXPECT_EQ(p.status, 0) << p.err;
    ASSERT_FALSE(p.trace.empty());
    const json& last = p.trace.back();
    EXPECT_EQ(last.value("ev", ""), "expect");
    // The default of -1 makes a trace line without a frame fail instead of passing by chance.
    EXPECT_EQ(last.value("frame", int64_t{-1}), c.frames);
    EXPECT_NEAR(last.value("rt", -1.0), 1.0, 1e-9);
}

std::string repeated(const std::string& line, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += line;
    return s;
}

// In the last case each step is 0.6 of a frame at 60 a second. Rounding every step by itself would
// give 0 or 100 frames after 100 of them; only the running total of one second gives 60.
const PaceCase kPaceCases[] = {
    {"Fps30", 30, "advance 1\n", 30},
    {"DefaultFps", 0, "advance 1\n", 60},
    // Each step is well under a frame: counting from the start still lands on 60.
    {"ShortStepsDoNotDrift", 60, repeated("advance 0.01\n", 100), 60},
};

INSTANTIATE_TEST_SUITE_P(Cases, RunnerPace, ::testing::ValuesIn(kPaceCases), CaseName{});

struct BrokenContent {
    const char* name;
    int scene;           // build index of the scene file to break
    const char* object;  // appended to its objects; empty: the file is cut short instead
    std::vector<std::string> mentions;
};

std::ostream& operator<<(std::ostream& os, const BrokenContent& c) { return os << c.name; }

class RunnerContent : public RunnerTest, public ::testing::WithParamInterface<BrokenContent> {};

TEST_P(RunnerContent, MalformedSceneFileIsAnUnusableRunNamingTheFile) {
    const BrokenContent& c = GetParam();
    fs::path content = dir / "content";
    fs::copy(CM_TEST_CONTENT_DIR, content, fs::copy_options::recursive);
    json build = json::parse(slurp(content / "build.json"));
    // Checked first, because indexing a JSON array past its end here would add an empty entry
    // instead of failing.
    ASSERT_GT(build["scenes"].size(), static_cast<size_t>(c.scene));
    std::string file = build["scenes"][c.scene];
    std::string text = slurp(content / file);
    // An empty object text asks for the other kind of damage: the file is cut in half, which
    // leaves its outer braces unclosed.
    if (*c.object) {
        json scene = json::parse(text);
        // The broken object is appended to an otherwise good scene, so the error can only come
        // from it.
        scene["objects"].push_back(json::parse(c.object));
        text = scene.dump();
    } else {
        text.resize(text.size() / 2);
    }
    std::ofstream(content / file, std::ios::trunc) << text;

    RunOptions o;
    o.content_dir = content.string();
    Played p = play("store-int Key 1\nexpect-int Key 1\n", o);
    EXPECT_EQ(p.status, 2);
    EXPECT_NE(p.err.find(file), std::string::npos) << "no '" << file << "' in: " << p.err;
    for (const std::string& s : c.mentions)
        EXPECT_NE(p.err.find(s), std::string::npos) << "no '" << s << "' in: " << p.err;
    // The script's own expectation never runs. Some cases break scenes 1 and 2, which the script
    // does not load, so the content is checked before the first line and not when a scene is
    // entered.
    EXPECT_TRUE(p.expects().empty());
}

// Each case names the object and, where one is at fault, the path of the field down to the list
// index, as in "_BannerAdUnit[0].adSize", so that a content author can find the place.
const BrokenContent kBrokenContent[] = {
    {"BadJson", 0, "", {"not valid JSON"}},
    {"WrongType",
     1,
     R"({"id": "Broken", "components": [{"type": "Slider", "value": "loud"}]})",
     {"object 'Broken'", "Slider.value"}},
    {"UnknownType", 2, R"({"id": "Broken", "components": [{"type": "Lamp"}]})", {"object 'Broken'", "'Lamp'"}},
    {"DanglingAsset",
     2,
     R"({"id": "Broken", "components": [{"type": "AudioSource", "clip": "NoSuchClip"}]})",
     {"object 'Broken'", "AudioSource.clip", "'NoSuchClip'"}},
    {"DanglingId",
     1,
     R"({"id": "Broken", "components": [{"type": "Button", "onClick": [{"target": "NoSuchObject", "op": "SetActive", "arg": true}]}]})",
     {"object 'Broken'", "Button.onClick", "'NoSuchObject'"}},
    // Values the game would crash on or overflow with: refused before the first frame.
    {"BannerPositionBelowItsValues",
     0,
     R"({"id": "Broken", "components": [{"type": "AdmobManager", "_BannerAdUnit": [{"_AdPosition": -1}]}]})",
     {"object 'Broken'", "AdmobManager._BannerAdUnit[0]._AdPosition", "0..6"}},
    {"BannerSizeAboveItsValues",
     0,
     R"({"id": "Broken", "components": [{"type": "AdmobManager", "_BannerAdUnit": [{"adSize": 99}]}]})",
     {"object 'Broken'", "AdmobManager._BannerAdUnit[0].adSize", "99 is out of range 0..4"}},
    {"RamSizeThatOverflows",
     0,
     R"({"id": "Broken", "components": [{"type": "AdmobManager", "minRamSize_GB": 2147483647}]})",
     {"object 'Broken'", "AdmobManager.minRamSize_GB", "0..1024"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, RunnerContent, ::testing::ValuesIn(kBrokenContent), CaseName{});

// A number its target cannot hold, or NaN and infinity anywhere, makes the line unusable: the
// run stops there naming the line and the range it takes.
struct RangeCase {
    const char* name;
    const char* script;
    const char* err_mentions;
};

std::ostream& operator<<(std::ostream& os, const RangeCase& c) { return os << c.name; }

class RunnerRange : public RunnerTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(RunnerRange, OutOfRangeNumberIsAnUnusableLine) {
    const RangeCase& c = GetParam();
    // The extra expectation comes after the bad line, so an empty list of expectations shows that
    // the run stopped there.
    Played p = play(std::string(c.script) + "\nexpect-missing Absent\n");
    EXPECT_EQ(p.status, 2) << p.err;
    EXPECT_NE(p.err.find(c.err_mentions), std::string::npos) << p.err;
    EXPECT_TRUE(p.expects().empty());
}

// Values such as 1e300 are valid doubles, so it is the target's range that refuses them and not
// the parsing of the number. For a float field -1e39 is enough, as the limit is about 3.4e38.
const RangeCase kRangeCases[] = {
    {"FramesHuge", "frames 1e300", "line 1: frames takes a whole number from 0 to 60000000000"},
    {"FramesFraction", "frames 2.5", "line 1: frames takes a whole number"},
    {"ScreenEmpty", "screen 0 720", "line 1: screen W H takes whole numbers of pixels from 1 to 16384"},
    {"ScreenHuge", "screen 1280 1e9", "line 1: screen W H takes whole numbers of pixels from 1 to 16384"},
    {"AdvanceHuge", "advance 1e18", "line 1: advance takes seconds from 0 to 1000000000"},
    {"AdvanceNan", "advance nan", "line 1: advance takes seconds"},
    {"AdvanceInfinite", "advance inf", "line 1: advance takes seconds"},
    {"StoreIntHuge", "store-int Key 1e300", "line 1: store-int takes a whole number from -2147483648 to 2147483647"},
    {"StoreFloatHuge", "store-float Key 1e300", "line 1: store-float takes a number a float holds"},
    {"StoreFloatNan", "store-float Key nan", "line 1: store-float takes"},
    {"IntFieldHuge", "frames 1\nset-field AdmobManager.minRamSize_GB 1e300",
     "line 2: expected a whole number from -2147483648 to 2147483647, got '1e300'"},
    {"IntFieldFraction", "frames 1\nset-field AdmobManager.minRamSize_GB 2.5", "line 2: expected a whole number"},
    {"FloatFieldHuge", "frames 1\nset-field AdmobManager.deviceRam -1e39",
     "line 2: expected a number from -3.40282347e+38 to 3.40282347e+38, got '-1e39'"},
    {"FloatFieldNan", "frames 1\nset-field AdmobManager.deviceRam nan", "line 2: expected a number"},
    {"LayerAboveItsRange", "frames 1\nset-field Canvas/ConsentPanel.layer 32",
     "line 2: expected a whole number from 0 to 31, got '32'"},
    {"LayerHuge", "frames 1\nset-field Canvas/ConsentPanel.layer 1e300",
     "line 2: expected a whole number from 0 to 31"},
    {"VectorComponentHuge", "frames 1\nset-field Canvas/ConsentPanel.position 0,1e300,0",
     "line 2: expected x,y,z (each within a float's range)"},
    {"VectorExtraNumber", "frames 1\nset-field Canvas/ConsentPanel.position 0,1,2,3",
     "line 2: expected x,y,z (each within a float's range), got '0,1,2,3'"},
    {"IntArgumentHuge", "load-scene 1\nframes 1\ncall LevelSelection.Selectlevel 1e300",
     "line 3: argument 1: expected a whole number from -2147483648 to 2147483647"},
    {"SlideHuge", "frames 1\nslide Canvas/ConsentPanel 1e300", "line 2: slide takes a number a float holds"},
    {"AxisHuge", "axis Horizontal 1e300", "line 1: axis NAME V takes a number a float holds"},
    {"MoveHuge", "frames 1\nmove Canvas/ConsentPanel 0 0 -1e300", "line 2: move REF X Y Z takes numbers a float holds"},
    {"ExpectSceneHuge", "expect-scene 1e300", "line 1: expect-scene takes a whole number"},
};

INSTANTIATE_TEST_SUITE_P(Cases, RunnerRange, ::testing::ValuesIn(kRangeCases), CaseName{});

// What --script names must be a plain file of sensible size: a FIFO or a device never ends.
struct ScriptFileCase {
    const char* name;
    const char* mentions;
    // Makes the script in dir and returns its path.
    std::string (*make)(const fs::path& dir);
};

std::ostream& operator<<(std::ostream& os, const ScriptFileCase& c) { return os << c.name; }

class RunnerScriptFile : public RunnerTest, public ::testing::WithParamInterface<ScriptFileCase> {};

TEST_P(RunnerScriptFile, OnlyAPlainFileOfBoundedSizeIsAScript) {
    const ScriptFileCase& c = GetParam();
    RunOptions o;
    o.script_path = c.make(dir);
    Played p = play("", o);
    EXPECT_EQ(p.status, 2) << p.err;
    // The message must have the path directly before the reason. For a missing file the reason is
    // left open and only the path is required.
    EXPECT_NE(p.err.find(o.script_path + c.mentions), std::string::npos) << p.err;
}

const ScriptFileCase kScriptFiles[] = {
    {"Directory", " is not a regular file", [](const fs::path& d) { return d.string(); }},
    {"EndlessDevice", " is not a regular file", [](const fs::path&) { return std::string("/dev/zero"); }},
    {"Fifo", " is not a regular file",
     [](const fs::path& d) {
         std::string p = (d / "pipe").string();
         // Nothing ever opens this pipe for writing, so a reader that opened it in the usual
         // blocking way would wait forever.
         EXPECT_EQ(mkfifo(p.c_str(), 0600), 0);
         return p;
     }},
    {"TooLong", " is longer than 4 MiB",
     [](const fs::path& d) {
         std::string p = (d / "long.scn").string();
         // One byte over the limit: 4 x 1024 x 1024 + 1 = 4194305. The file is a single line of
         // '#' characters.
         std::ofstream(p) << std::string((4u << 20) + 1, '#');
         return p;
     }},
    {"Missing", "", [](const fs::path& d) { return (d / "absent.scn").string(); }},
};

INSTANTIATE_TEST_SUITE_P(Cases, RunnerScriptFile, ::testing::ValuesIn(kScriptFiles), CaseName{});

struct TraceCase {
    const char* name;
    // Builds the path from the test's folder when the test runs; the name alone decides how the
    // writing fails.
    std::string (*path)(const fs::path& dir);
    const char* mentions;
};

std::ostream& operator<<(std::ostream& os, const TraceCase& c) { return os << c.name; }

class RunnerTraceFile : public RunnerTest, public ::testing::WithParamInterface<TraceCase> {};

TEST_P(RunnerTraceFile, TraceThatCannotBeWrittenFailsTheRun) {
    const TraceCase& c = GetParam();
    RunOptions o;
    o.trace_path = c.path(dir);
    // The script itself would succeed, so the status of 2 can only come from the trace.
    Played p = play("store-int Key 1\nframes 2\nexpect-int Key 1\n", o);
    EXPECT_EQ(p.status, 2) << p.err;
    EXPECT_NE(p.err.find("cannot write trace " + o.trace_path + ": " + c.mentions), std::string::npos) << p.err;
}

// A missing folder and a directory already fail when the trace is opened. /dev/full opens normally
// and refuses the data, so that case needs the result of the writing to be checked as well.
const TraceCase kTraceFiles[] = {
    {"MissingFolder", [](const fs::path& d) { return (d / "absent" / "trace.jsonl").string(); }, "No such file"},
    {"Directory", [](const fs::path& d) { return d.string(); }, "Is a directory"},
    {"FullDisk", [](const fs::path&) { return std::string("/dev/full"); }, "No space left"},
};

INSTANTIATE_TEST_SUITE_P(Cases, RunnerTraceFile, ::testing::ValuesIn(kTraceFiles), CaseName{});

TEST_F(RunnerTest, KilledRunsTraceHoldsEveryStoreWriteOfItsFinishedFrames) {
    // With 20 frames after each write this makes 400000 frames, long enough for the kill below to
    // land in the middle of the run.
    constexpr int kWrites = 20000;
    std::string script;
    for (int i = 0; i < kWrites; ++i)
        script += "store-int K" + std::to_string(i) + " " + std::to_string(i) + "\nframes 20\n";
    std::ofstream(dir / "script.scn") << script;
    RunOptions o;
    o.script_path = (dir / "script.scn").string();
    o.trace_path = (dir / "trace.jsonl").string();
    // A real file rather than ":memory:", because the test compares what survives the kill in the
    // save with what survives in the trace.
    o.save_path = (dir / "save.db").string();
    o.content_dir = CM_TEST_CONTENT_DIR;
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::FILE* null = std::fopen("/dev/null", "w");
        // _exit leaves without running the exit handlers or flushing the buffers that the child
        // inherited from the test program, which would otherwise print the parent's output twice.
        _exit(run_scenario(o, null, null));
    }
    // Kill it mid-run, once its trace has grown past a few buffers' worth.
    auto traced_bytes = [&] {
        std::error_code ec;
        auto n = fs::file_size(o.trace_path, ec);
        // The file may not exist yet, and on an error the size is returned as a huge number.
        // Counting it as 0 keeps the loop below waiting.
        return ec ? 0 : n;
    };
    // Looks every 2 ms and gives up after 2000 tries, about 4 seconds of sleep, so a run that
    // writes nothing cannot hang the test.
    for (int i = 0; i < 2000 && traced_bytes() < 40000; ++i) usleep(2000);
    // SIGKILL cannot be caught, so the run has no chance to flush its trace or close its save.
    // Only what was already handed to the system counts.
    kill(child, SIGKILL);
    int wstatus = 0;
    ASSERT_EQ(waitpid(child, &wstatus, 0), child);
    // A run that finished by itself would prove nothing about an interrupted one.
    ASSERT_TRUE(WIFSIGNALED(wstatus)) << "the run ended before it was killed";

    Log log;
    std::unique_ptr<HostStore> store = HostStore::open(o.save_path, log);
    ASSERT_TRUE(store);
    // Keys were written in order, so the first one missing from the save gives the number of
    // writes that reached it.
    int n = 0;
    while (n < kWrites && store->has_key("K" + std::to_string(n))) ++n;
    // At least 20 writes give the comparison something to work on, and fewer than all of them
    // confirm that the script was cut short.
    ASSERT_GE(n, 20);
    ASSERT_LT(n, kWrites);
    std::set<std::string> traced;
    std::istringstream lines(slurp(dir / "trace.jsonl"));
    for (std::string line; std::getline(lines, line);) {
        // The kill may have cut the last line in two. Such a line does not parse and is passed
        // over rather than treated as a failure.
        json j = json::parse(line, nullptr, false);
        if (j.is_object() && j.value("ev", "") == "store") traced.insert(j.value("key", ""));
    }
    // The last committed write may sit in the frame that was cut short; every earlier one is traced.
    for (int i = 0; i + 1 < n; ++i) EXPECT_TRUE(traced.count("K" + std::to_string(i))) << "K" << i << " of " << n;
}

// A REF given as a value becomes what the field or parameter takes: a Type names the object of
// its first live component, and a component slot takes that object's component of its type.
struct RefValueCase {
    const char* name;
    const char* script;
    int status;
    const char* err_mentions;
};

std::ostream& operator<<(std::ostream& os, const RefValueCase& c) { return os << c.name; }

class RunnerRefValue : public RunnerTest, public ::testing::WithParamInterface<RefValueCase> {};

TEST_P(RunnerRefValue, RefValueConvertsToTheSlotsKind) {
    const RefValueCase& c = GetParam();
    Played p = play(c.script);
    EXPECT_EQ(p.status, c.status) << p.err;
    // For the cases with status 0 the text is empty and matches anything; the expectations inside
    // the script do the checking there.
    EXPECT_NE(p.err.find(c.err_mentions), std::string::npos) << p.err;
}

// In the first case "Gameplay" is a type, so the field receives the object GameManager that holds
// it. In the third, EventTrigger leads to the Accelerate control and from there to its Image,
// whose alpha goes from 1 to 0 within the 3 seconds.
const RefValueCase kRefValues[] = {
    {"TypeIntoObjectField",
     "load-scene 2\nframes 1\nset-field VehicleData.vehicleEnterPosition Gameplay\n"
     "expect-field VehicleData.vehicleEnterPosition GameManager\n",
     0, ""},
    {"TypeIntoComponentFieldOfAnotherType",
     "frames 1\nset-field AdmobManager._consentController none\nexpect-field AdmobManager._consentController none\n"
     "set-field AdmobManager._consentController AdsController\nexpect-field AdmobManager._consentController "
     "AdsManager\n",
     0, ""},
    {"TypeIntoComponentParameter",
     "load-scene 2\nframes 1\nexpect-field Canvas/DriveControls/Accelerate.Image.color 1,1,1,1\n"
     "call Gameplay.FadeImage EventTrigger 0\nadvance 3\nexpect-field Canvas/DriveControls/Accelerate.Image.color "
     "1,1,1,0\n",
     0, ""},
    {"ObjectWithoutTheComponent", "frames 1\nset-field AdmobManager._consentController SplashController\n", 2,
     "line 2: object 'SplashController' has no ConsentController"},
    {"ParameterObjectWithoutTheComponent", "load-scene 2\nframes 1\ncall Gameplay.FadeImage Gameplay 0\n", 2,
     "line 3: argument 1: object 'GameManager' has no Image"},
    // By kinship: a Weapon, or the object holding one, for an Item field.
    {"KinObjectIntoComponentField",
     "load-scene 2\nframes 1\nexpect-field Player0.PlayerCharacter.rightHandItem Pistol\n"
     "set-field Player0.PlayerCharacter.rightHandItem Rifle\nexpect-field Player0.PlayerCharacter.rightHandItem "
     "Rifle\n",
     0, ""},
    {"KinComponentIntoComponentField",
     "load-scene 2\nframes 1\nset-field Player0.Inventory.itemToPickUp Rifle.Weapon\n"
     "expect-field Player0.Inventory.itemToPickUp Rifle\n",
     0, ""},
    {"ObjectWithoutAKinComponent", "load-scene 2\nframes 1\nset-field Player0.Inventory.itemToPickUp GameManager\n", 2,
     "line 3: object 'GameManager' has no Item"},
};

INSTANTIATE_TEST_SUITE_P(Cases, RunnerRefValue, ::testing::ValuesIn(kRefValues), CaseName{});

// A REF walks through and indexes a read-only field as a writable one: what it reaches in place
// is read-only too, and a reference leads to an object whose own fields may be set.
struct ReadOnlyCase {
    const char* name;
    const char* lines;  // run on the gameplay scene; every expect-field in them holds
    int status;
    const char* err_mentions;
};

std::ostream& operator<<(std::ostream& os, const ReadOnlyCase& c) { return os << c.name; }

class RunnerReadOnly : public RunnerTest, public ::testing::WithParamInterface<ReadOnlyCase> {};

TEST_P(RunnerReadOnly, PathsWalkThroughAndWritesReachOnlyWritableFields) {
    const ReadOnlyCase& c = GetParam();
    Played p = play(std::string("load-scene 2\nframes 2\n") + c.lines);
    EXPECT_EQ(p.status, c.status) << p.err;
    EXPECT_NE(p.err.find(c.err_mentions), std::string::npos) << p.err;
    // Guards the loop below, which would pass without checking anything if the trace held no
    // expectations.
    ASSERT_FALSE(p.expects().empty());
    // A refused write is line 3, which fails as an expectation does; every other one holds.
    for (auto [line, held] : p.expects())
        EXPECT_EQ(held, c.status == 0 || line != 3) << "line " << line << "\n" << p.err;
}

// A successful case sets a field beyond a read-only reference and reads it back. A refused one
// tries to replace the read-only value itself, then checks that the old one is still there.
const ReadOnlyCase kReadOnly[] = {
    {"RefToAnObjectsAttribute",
     "expect-field ProceduralDrivingAnimation.LeftFootTargetPosition Player0/LeftFootTargetPosition\n"
     "set-field ProceduralDrivingAnimation.LeftFootTargetPosition.position 1,2,3\n"
     "expect-field ProceduralDrivingAnimation.LeftFootTargetPosition.position 1,2,3\n",
     0, ""},
    {"ListOfRefsToAComponentsField",
     "expect-field DamageableBody.AllParts[0] AimTargets/Thug0/Hips\n"
     "expect-field DamageableBody.AllParts[0].damageMultiplier 1\n"
     "set-field DamageableBody.AllParts[0].damageMultiplier 2.5\n"
     "expect-field DamageableBody.AllParts[0].damageMultiplier 2.5\n",
     0, ""},
    {"RefToAComponentsField",
     "set-field HitMarkerEffect.HitImage.color 0,1,0,1\nexpect-field HitMarkerEffect.HitImage.color 0,1,0,1\n", 0, ""},
    {"ListEntryRead", "expect-field CameraAimAssistent.AllTags[0] Enemy\n", 0, ""},
    {"ListEntryWrite",
     "set-field CameraAimAssistent.AllTags[0] Player\nexpect-field CameraAimAssistent.AllTags[0] Enemy\n", 1,
     "line 3: set-field CameraAimAssistent.AllTags[0] Player: CameraAimAssistent.AllTags[0] is read-only"},
    {"ListEntryOfRefsWrite",
     "set-field DamageableBody.AllParts[0] none\nexpect-field DamageableBody.AllParts[0] AimTargets/Thug0/Hips\n", 1,
     "line 3: set-field DamageableBody.AllParts[0] none: DamageableBody.AllParts[0] is read-only"},
    {"RefWrite", "set-field HitMarkerEffect.HitImage none\nexpect-field HitMarkerEffect.HitImage Canvas/HitMarker\n", 1,
     "line 3: set-field HitMarkerEffect.HitImage none: HitMarkerEffect.HitImage is read-only"},
    {"NumberWrite",
     "set-field AimOnRightJoystickDirection.Xinput 1\nexpect-field AimOnRightJoystickDirection.Xinput 0\n", 1,
     "line 3: set-field AimOnRightJoystickDirection.Xinput 1: AimOnRightJoystickDirection.Xinput is read-only"},
    // Refused for being read-only, whatever the value.
    {"NumberWriteOfAnUnfitValue",
     "set-field AimOnRightJoystickDirection.Xinput text\nexpect-field AimOnRightJoystickDirection.Xinput 0\n", 1,
     "AimOnRightJoystickDirection.Xinput is read-only"},
};

INSTANTIATE_TEST_SUITE_P(Cases, RunnerReadOnly, ::testing::ValuesIn(kReadOnly), CaseName{});

// A control a player could not use fails its line, naming why, as a failed expectation does:
// exit 1, an expect event in the trace, and the run goes on without the action.
struct BlockedControlCase {
    // The setup puts the control in a state that blocks it, action is the single line that must
    // fail, and after shows that nothing came of it.
    const char* name;
    const char* setup;
    const char* action;
    const char* reason;
    const char* after;  // expectations that hold only if the action did nothing
};

std::ostream& operator<<(std::ostream& os, const BlockedControlCase& c) { return os << c.name; }

class RunnerBlockedControl : public RunnerTest, public ::testing::WithParamInterface<BlockedControlCase> {};

TEST_P(RunnerBlockedControl, FailsTheLineNamingWhyAndDoesNothing) {
    const BlockedControlCase& c = GetParam();
    const std::string setup = c.setup;
    const int line = static_cast<int>(std::count(setup.begin(), setup.end(), '\n')) + 1;
    Played p = play(setup + c.action + "\n" + c.after + "\n");
    EXPECT_EQ(p.status, 1) << p.err;
    const std::string said = "line " + std::to_string(line) + ": " + c.action + ": " + c.reason + "\n";
    // Compares the whole error output, so a second failure, such as an expectation in after, would
    // show here too.
    EXPECT_EQ(p.err, said);
    int failed = 0;
    for (const json& j : p.trace) {
        // An event without a result counts as held here and is passed over; only those marked as
        // failed are examined.
        if (j.value("ev", "") != "expect" || j.value("ok", true)) continue;
        ++failed;
        EXPECT_EQ(j.value("line", -1), line);
        EXPECT_EQ(j.value("message", ""), c.reason);
    }
    // Without this count, a trace with no failed event at all would pass the checks inside the
    // loop.
    EXPECT_EQ(failed, 1);
}

// A string literal, so that the compiler joins it to the setup text next to it. It must end with a
// line break for the line count in the test to stay right.
#define CM_LEVEL0 "store-int Baloon 1\nstatic LevelSelection.levelno 0\nload-scene 2\nframes 2\n"

// Each after must fail if the action did work. Accepting the consent, for example, would have left
// scene 0 well before the 4 seconds are over, and a working slide would have moved the slider from
// 100 to 10.
const BlockedControlCase kBlockedControls[] = {
    // Accepting the consent would leave scene 0 within 3 s.
    {"NotInteractable", "advance 1\nset-field Canvas/ConsentPanel/AcceptButton.Button.interactable false\n",
     "click Canvas/ConsentPanel/AcceptButton", "not interactable", "advance 4\nexpect-scene 0"},
    {"Disabled", "advance 1\nset-field Canvas/ConsentPanel/AcceptButton.Button.enabled false\n",
     "click Canvas/ConsentPanel/AcceptButton", "disabled", "advance 4\nexpect-scene 0"},
    {"Hidden", "advance 1\nset-active Canvas/ConsentPanel false\n", "click Canvas/ConsentPanel/AcceptButton", "hidden",
     "advance 4\nexpect-scene 0"},
    {"OffScreen", "advance 1\nmove Canvas/ConsentPanel/AcceptButton 5000 0 0\n",
     "click Canvas/ConsentPanel/AcceptButton", "off screen", "advance 4\nexpect-scene 0"},
    {"UnderTheAdsConsentForm", "ads consent required\nads consent-form 30\nframes 2\n",
     "click Canvas/ConsentPanel/AcceptButton", "covered by the consent form", "frames 2\nexpect-missing Accepted"},
    // A fresh install's profile panel lies over the menu.
    {"CoveredByAPanel", "load-scene 1\nframes 1\n", "click Canvas/MainPanel/SettingsButton",
     "covered by Canvas/ProfilePanel/Backdrop", "expect-active Canvas/SettingsPanel false"},
    {"SlideOnAHiddenPanel", "store-string player_name P\nload-scene 1\nframes 1\n",
     "slide Canvas/SettingsPanel/MusicSlider 10", "hidden",
     "expect-field Canvas/SettingsPanel/MusicSlider.Slider.value 100"},
    {"SlideCoveredByAPanel", "load-scene 1\nframes 1\nset-active Canvas/SettingsPanel true\n",
     "slide Canvas/SettingsPanel/MusicSlider 10", "covered by Canvas/ProfilePanel/Avatar",
     "expect-field Canvas/SettingsPanel/MusicSlider.Slider.value 100"},
    {"TypeIntoAHiddenField", "load-scene 1\nframes 1\nset-active Canvas/ProfilePanel false\n",
     "type Canvas/ProfilePanel/NameInput Ann", "hidden", "expect-text Canvas/ProfilePanel/NameInput \"\""},
    {"PointerOnAHiddenHandler", CM_LEVEL0 "set-active Canvas/Controls/RunButton false\n",
     "pointer enter Canvas/Controls/RunButton", "hidden",
     "expect-field Canvas/Controls/RunButton.VirtualButton.isPressed false"},
    {"PointerOnADisabledHandler", CM_LEVEL0 "set-field Canvas/Controls/RunButton.RunButton.enabled false\n",
     "pointer enter Canvas/Controls/RunButton", "disabled",
     "expect-field Canvas/Controls/RunButton.VirtualButton.isPressed false"},
    {"PointerExitWhereItIsNot", CM_LEVEL0, "pointer exit Canvas/Controls/RunButton", "the pointer is not on it",
     "expect-field Canvas/Controls/RunButton.VirtualButton.isPressed false"},
    {"PointerUpWithoutItsDown", CM_LEVEL0, "pointer up Canvas/Controls/RunButton", "the pointer did not press it",
     "expect-field Canvas/Controls/RunButton.VirtualButton.isPressed false"},
};

#undef CM_LEVEL0

INSTANTIATE_TEST_SUITE_P(Cases, RunnerBlockedControl, ::testing::ValuesIn(kBlockedControls), CaseName{});

// The player's path: click, slide and type act through the mouse and keys on the canvas.
struct PlayerPathCase {
    const char* name;
    const char* script;
};

std::ostream& operator<<(std::ostream& os, const PlayerPathCase& c) { return os << c.name; }

class RunnerPlayerPath : public RunnerTest, public ::testing::WithParamInterface<PlayerPathCase> {};

TEST_P(RunnerPlayerPath, EveryExpectationHolds) {
    Played p = play(GetParam().script);
    EXPECT_EQ(p.status, 0) << p.err;
    // A script without expectations would also end with status 0, so this makes sure that
    // something was checked.
    EXPECT_FALSE(p.expects().empty());
}

// The stored name stops the profile panel from opening over the menu, and the click opens the
// settings, whose sliders would otherwise be refused as hidden.
#define CM_MENU "store-string player_name P\nload-scene 1\nframes 1\nclick Canvas/MainPanel/SettingsButton\n"

// The sliders are checked through the saved values MusicS and SoundS rather than the slider's own
// field, so the whole path from the mouse to the store has to work.
const PlayerPathCase kPlayerPaths[] = {
    // A drag from the handle lands on the value itself, whatever it is, at the ends too.
    {"SlideLandsOnTheValue", CM_MENU "slide Canvas/SettingsPanel/MusicSlider 36.5\nexpect-float MusicS 36.5\n"
                                     "slide Canvas/SettingsPanel/MusicSlider 12.345\nexpect-float MusicS 12.345\n"
                                     "slide Canvas/SettingsPanel/MusicSlider 0\nexpect-float MusicS 0\n"
                                     "slide Canvas/SettingsPanel/MusicSlider 100\nexpect-float MusicS 100\n"},
    // Past the track's ends the drag holds the slider at its limit.
    {"SlidePastTheEndsHoldsTheLimits", CM_MENU "slide Canvas/SettingsPanel/SoundSlider 250\nexpect-float SoundS 100\n"
                                               "slide Canvas/SettingsPanel/SoundSlider -5\nexpect-float SoundS 0\n"},
    // The press focuses the field, what it held goes, the text is typed and Return ends the edit:
    // a key after it plays the game rather than typing.
    {"TypeFocusesTypesAndConfirms",
     "load-scene 1\nframes 1\ntype Canvas/ProfilePanel/NameInput Ann\nexpect-text Canvas/ProfilePanel/NameInput Ann\n"
     "type Canvas/ProfilePanel/NameInput \"Bo Li\"\nkey down W\nkey up W\n"
     "expect-text Canvas/ProfilePanel/NameInput \"Bo Li\"\nclick Canvas/ProfilePanel/ConfirmButton\n"
     "expect-string player_name \"Bo Li\"\n"},
    {"ClickPressesAndReleases", "advance 1\nclick Canvas/ConsentPanel/AcceptButton\nexpect-int Accepted 1\n"},
};

#undef CM_MENU

INSTANTIATE_TEST_SUITE_P(Cases, RunnerPlayerPath, ::testing::ValuesIn(kPlayerPaths), CaseName{});

// Mouse pixels run from the top left: the consent's Accept button lies at (790, 470) from there.
struct MouseOriginCase {
    const char* name;
    // Kept as text because it goes straight into the script's mouse lines.
    const char* y;
    bool accepted;
};

std::ostream& operator<<(std::ostream& os, const MouseOriginCase& c) { return os << c.name; }

class RunnerMouseOrigin : public RunnerTest, public ::testing::WithParamInterface<MouseOriginCase> {};

TEST_P(RunnerMouseOrigin, YRunsDownFromTheTop) {
    const MouseOriginCase& c = GetParam();
    // Press and release at the same point, as a click does. In the second case the absence of
    // Accepted shows that the press missed the button.
    Played p = play(std::string("advance 1\nmouse down 790 ") + c.y + "\nmouse up 790 " + c.y + "\n" +
                    (c.accepted ? "expect-int Accepted 1\n" : "expect-missing Accepted\n"));
    EXPECT_EQ(p.status, 0) << p.err;
}

// The second value is the button's height measured the other way: 720 - 470 = 250. If the origin
// were at the bottom, the two results would be swapped.
const MouseOriginCase kMouseOrigins[] = {
    {"OnTheButton", "470", true},
    {"WhereTheButtonWouldBeFromTheBottom", "250", false},
};

INSTANTIATE_TEST_SUITE_P(Cases, RunnerMouseOrigin, ::testing::ValuesIn(kMouseOrigins), CaseName{});

}  // namespace
}  // namespace cm::test
