// The scenario runner against the shipped content: exit status, trace lines, logs, saves and frame pacing.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/runner.h"

namespace cm::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Played {
    int status = -1;
    std::string err;
    std::vector<json> trace;

    // (script line, held) of every expect line, in order.
    std::vector<std::pair<int, bool>> expects() const {
        std::vector<std::pair<int, bool>> out;
        for (const json& j : trace)
            if (j.value("ev", "") == "expect") out.emplace_back(j.value("line", -1), j.value("ok", false));
        return out;
    }
    int error_logs() const {
        int n = 0;
        for (const json& j : trace) n += j.value("ev", "") == "log" && j.value("level", "") == "error";
        return n;
    }
};

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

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
        std::string pattern = (fs::temp_directory_path() / "cm_runner_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    // Plays script with the shipped content and no save unless options say otherwise.
    Played play(const std::string& script, RunOptions options = {}) {
        std::ofstream(dir / "script.scn") << script;
        fs::remove(dir / "trace.jsonl");
        options.script_path = (dir / "script.scn").string();
        options.trace_path = (dir / "trace.jsonl").string();
        if (options.save_path.empty()) options.save_path = ":memory:";
        if (options.content_dir.empty()) options.content_dir = CM_TEST_CONTENT_DIR;
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        Played p;
        p.status = run_scenario(options, out, err);
        p.err = slurp(err);
        std::fclose(out);
        std::fclose(err);
        std::istringstream lines(slurp(dir / "trace.jsonl"));
        for (std::string line; std::getline(lines, line);) {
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
        for (char& c : bytes) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 16);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return bytes;
    }
    static std::string damaged_line(const fs::path& path) {
        return "saved state: " + path.string() + " is damaged (file is not a database); moved to " + path.string() +
               ".damaged, starting from defaults";
    }

    fs::path dir;
};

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
    EXPECT_NE(p.err.find(c.err_mentions), std::string::npos) << p.err;
    EXPECT_EQ(static_cast<int>(p.expects().size()), c.expects);
}

const StatusCase kStatusCases[] = {
    {"UnknownCommand", "frames 1\njump 3\n", 2, "line 2: unknown command 'jump'", 0},
    {"WrongArity", "frames 1\nexpect-scene 0 1\n", 2, "line 2: 'expect-scene' takes 1", 0},
    {"UnclosedQuote", "frames 1\nexpect-text Canvas/ConsentPanel/Message \"We use\n", 2, "line 2: unclosed quote", 0},
    {"NonNumericAdvanceStopsTheRun", "frames 1\nexpect-scene 0\nadvance soon\nexpect-scene 0\n", 2, "line 3", 1},
    {"FailingExpectRunsOn", "frames 1\nexpect-scene 2\nstore-int Later 1\nexpect-int Later 1\n", 1,
     "line 2: expect-scene 2: active scene is 0", 2},
    {"AllHold", "frames 1\nexpect-scene 0\nexpect-active Canvas/SplashPanel false\n", 0, "", 2},
};

INSTANTIATE_TEST_SUITE_P(Cases, RunnerStatus, ::testing::ValuesIn(kStatusCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunnerTest, TraceIsJsonLinesWithOneExpectLinePerExpectation) {
    Played p = play(std::string(R"(frames 1
expect-scene 0
expect-active Canvas/ConsentPanel true
expect-text Canvas/ConsentPanel/Message "We use your data to show ads."
set-active Canvas/SplashPanel true
expect-active Canvas/SplashPanel false
store-string Name "a \"quoted\"	tab and back\\slash"
expect-string Name "a \"quoted\"	tab and back\\slash"
load-scene 1
advance 0.5
expect-field Canvas/MainPanel/MusicSlider.Slider.value 1
expect-missing TotalCash
expect-timescale 1
)"));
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
    EXPECT_EQ(p.expects(), (E{{2, true}, {3, true}, {4, true}, {6, false}, {8, true}, {11, true}, {12, true}, {13, true}}));
    bool stored = false;
    for (const json& j : p.trace)
        if (j["ev"] == "store") stored = stored || j["value"] == "a \"quoted\"\ttab and back\\slash";
    EXPECT_TRUE(stored);
}

TEST_F(RunnerTest, ExpectLogMatchesWholeLinesOnlySinceThePreviousMatch) {
    fs::path save = dir / "save.db";
    damage(save);
    std::string line = damaged_line(save);
    RunOptions o;
    o.save_path = save.string();
    Played p = play("expect-log \"saved state: \"\n"
                    "expect-log \"" + line + "\"\n"
                    "expect-log \"" + line + "\"\n", o);
    EXPECT_EQ(p.status, 1) << p.err;
    using E = std::vector<std::pair<int, bool>>;
    EXPECT_EQ(p.expects(), (E{{1, false}, {2, true}, {3, false}}));
}

TEST_F(RunnerTest, DamagedSaveStartsFromDefaultsAndIsKeptAside) {
    fs::path save = dir / "save.db";
    RunOptions o;
    o.save_path = save.string();
    ASSERT_EQ(play("store-int TotalCash 5\n", o).status, 0);
    std::string garbage = damage(save);

    Played p = play("expect-missing TotalCash\nstore-int Level 2\n", o);
    EXPECT_EQ(p.status, 0) << p.err;
    EXPECT_EQ(p.error_logs(), 1);
    bool named = false;
    for (const json& j : p.trace) named = named || j.value("text", "") == damaged_line(save);
    EXPECT_TRUE(named);
    EXPECT_EQ(slurp(fs::path(save.string() + ".damaged")), garbage);

    // The fresh store is on disk, not a stand-in in memory.
    Played again = play("expect-int Level 2\nexpect-missing TotalCash\n", o);
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.error_logs(), 0);
}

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
    Played p = play(c.advances + "expect-scene 0\n", o);
    EXPECT_EQ(p.status, 0) << p.err;
    ASSERT_FALSE(p.trace.empty());
    const json& last = p.trace.back();
    EXPECT_EQ(last.value("ev", ""), "expect");
    EXPECT_EQ(last.value("frame", int64_t{-1}), c.frames);
    EXPECT_NEAR(last.value("rt", -1.0), 1.0, 1e-9);
}

std::string repeated(const std::string& line, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += line;
    return s;
}

const PaceCase kPaceCases[] = {
    {"Fps30", 30, "advance 1\n", 30},
    {"DefaultFps", 0, "advance 1\n", 60},
    // Each step is well under a frame: counting from the start still lands on 60.
    {"ShortStepsDoNotDrift", 60, repeated("advance 0.01\n", 100), 60},
};

INSTANTIATE_TEST_SUITE_P(Cases, RunnerPace, ::testing::ValuesIn(kPaceCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct BrokenContent {
    const char* name;
    const char* file;
    const char* from;
    const char* to;
    std::vector<std::string> mentions;
};

std::ostream& operator<<(std::ostream& os, const BrokenContent& c) { return os << c.name; }

class RunnerContent : public RunnerTest, public ::testing::WithParamInterface<BrokenContent> {};

TEST_P(RunnerContent, MalformedSceneFileIsAnUnusableRunNamingTheFile) {
    const BrokenContent& c = GetParam();
    fs::path content = dir / "content";
    fs::copy(CM_TEST_CONTENT_DIR, content, fs::copy_options::recursive);
    std::string text = slurp(content / c.file);
    size_t at = text.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.from << " not in " << c.file;
    text.replace(at, std::string(c.from).size(), c.to);
    std::ofstream(content / c.file, std::ios::trunc) << text;

    RunOptions o;
    o.content_dir = content.string();
    Played p = play("frames 1\nexpect-scene 0\n", o);
    EXPECT_EQ(p.status, 2);
    for (const std::string& s : c.mentions) EXPECT_NE(p.err.find(s), std::string::npos) << "no '" << s << "' in: " << p.err;
    EXPECT_TRUE(p.expects().empty());
}

const BrokenContent kBrokenContent[] = {
    {"BadJson", "scenes/consent.json", "\"objects\": [", "\"objects\": [[", {"scenes/consent.json", "not valid JSON"}},
    {"WrongType", "scenes/menu.json", "\"maxValue\": 1, \"value\": 1}]},\n        {\"id\": \"sound\"",
     "\"maxValue\": 1, \"value\": \"loud\"}]},\n        {\"id\": \"sound\"",
     {"scenes/menu.json", "object 'music'", "Slider.value"}},
    {"UnknownType", "scenes/gameplay.json", "\"type\": \"Light\"", "\"type\": \"Lamp\"",
     {"scenes/gameplay.json", "object 'sun'", "'Lamp'"}},
    {"DanglingAsset", "scenes/menu.json", "\"MenuMusic\"", "\"MenuTune\"",
     {"scenes/menu.json", "object 'musicSource'", "AudioSource.clip", "'MenuTune'"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, RunnerContent, ::testing::ValuesIn(kBrokenContent),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cm::test
