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
    {"WrongArity", "frames 1\nexpect-int Key\n", 2, "line 2: 'expect-int' takes 2", 0},
    {"UnclosedQuote", "frames 1\nstore-string Key \"open\n", 2, "line 2: unclosed quote", 0},
    {"NonNumericAdvanceStopsTheRun", "store-int Key 1\nexpect-int Key 1\nadvance soon\nexpect-int Key 1\n", 2,
     "line 3", 1},
    {"FailingExpectRunsOn", "store-int Key 1\nexpect-int Key 2\nstore-int Later 1\nexpect-int Later 1\n", 1,
     "line 2: expect-int Key 2: Key is 1", 2},
    {"AllHold", "store-int Key 1\nexpect-int Key 1\nexpect-missing Other\n", 0, "", 2},
};

INSTANTIATE_TEST_SUITE_P(Cases, RunnerStatus, ::testing::ValuesIn(kStatusCases),
                         [](const auto& info) { return std::string(info.param.name); });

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
    EXPECT_EQ(p.expects(), (E{{1, true}, {4, true}, {5, false}, {7, true}, {11, true}, {12, true}, {13, false}}));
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

TEST_F(RunnerTest, ConsentIsAskedOnceAndRememberedByTheSaveFile) {
    RunOptions o;
    o.save_path = (dir / "save.db").string();
    Played first = play(
        "advance 1\nexpect-active Canvas/ConsentPanel true\nclick Canvas/ConsentPanel/AcceptButton\n"
        "advance 3\nexpect-scene 1\n",
        o);
    EXPECT_EQ(first.status, 0) << first.err;
    Played second = play(
        "frames 1\nexpect-active Canvas/ConsentPanel false\nexpect-active Canvas/SplashPanel true\n"
        "advance 2.95\nexpect-scene 0\nadvance 0.05\nexpect-scene 1\n",
        o);
    EXPECT_EQ(second.status, 0) << second.err;
}

TEST_F(RunnerTest, DamagedSaveStartsFromDefaultsAndIsKeptAside) {
    fs::path save = dir / "save.db";
    RunOptions o;
    o.save_path = save.string();
    ASSERT_EQ(play("store-int Kept 5\n", o).status, 0);
    std::string garbage = damage(save);

    Played p = play("expect-missing Kept\nstore-int Fresh 2\n", o);
    EXPECT_EQ(p.status, 0) << p.err;
    EXPECT_EQ(p.error_logs(), 1);
    bool named = false;
    for (const json& j : p.trace) named = named || j.value("text", "") == damaged_line(save);
    EXPECT_TRUE(named);
    EXPECT_EQ(slurp(fs::path(save.string() + ".damaged")), garbage);

    // The fresh store is on disk, not a stand-in in memory.
    Played again = play("expect-int Fresh 2\nexpect-missing Kept\n", o);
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
    Played p = play(c.advances + "expect-missing Absent\n", o);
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
    ASSERT_GT(build["scenes"].size(), static_cast<size_t>(c.scene));
    std::string file = build["scenes"][c.scene];
    std::string text = slurp(content / file);
    if (*c.object) {
        json scene = json::parse(text);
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
    for (const std::string& s : c.mentions) EXPECT_NE(p.err.find(s), std::string::npos) << "no '" << s << "' in: " << p.err;
    EXPECT_TRUE(p.expects().empty());
}

const BrokenContent kBrokenContent[] = {
    {"BadJson", 0, "", {"not valid JSON"}},
    {"WrongType", 1, R"({"id": "Broken", "components": [{"type": "Slider", "value": "loud"}]})",
     {"object 'Broken'", "Slider.value"}},
    {"UnknownType", 2, R"({"id": "Broken", "components": [{"type": "Lamp"}]})", {"object 'Broken'", "'Lamp'"}},
    {"DanglingAsset", 2, R"({"id": "Broken", "components": [{"type": "AudioSource", "clip": "NoSuchClip"}]})",
     {"object 'Broken'", "AudioSource.clip", "'NoSuchClip'"}},
    {"DanglingId", 1,
     R"({"id": "Broken", "components": [{"type": "Button", "onClick": [{"target": "NoSuchObject", "op": "SetActive", "arg": true}]}]})",
     {"object 'Broken'", "Button.onClick", "'NoSuchObject'"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, RunnerContent, ::testing::ValuesIn(kBrokenContent),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cm::test
