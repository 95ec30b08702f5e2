#pragma once
// recorded_fixture.h: a scenario of data/ played headless and recorded to a WAV, with a probe
// reading the world after each frame, and the recording read back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/runner.h"
#include "audio/mixer.h"
#include "desktop/record_sink.h"
#include "engine/world.h"

namespace cm::test {

// Hands every call to the recording, then lets the test look at the world.
class ProbeSink : public FrameSink {
public:
    ProbeSink(FrameSink& inner, std::function<void(World&)> each) : inner_(inner), each_(std::move(each)) {}
    void attach(World& world, DesktopInput& input) override {
        world_ = &world;
        inner_.attach(world, input);
    }
    void after_frame() override {
        inner_.after_frame();
        each_(*world_);
    }
    bool shot(std::string_view name, std::string& error) override { return inner_.shot(name, error); }
    bool plays_on() const override { return inner_.plays_on(); }
    bool finish(std::string& error) override { return inner_.finish(error); }

private:
    FrameSink& inner_;
    std::function<void(World&)> each_;
    World* world_ = nullptr;
};

// Interleaved stereo samples of a WAV the recorder wrote (its header is 44 bytes).
inline std::vector<float> read_wav(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> out;
    for (size_t i = 44; i + 1 < bytes.size(); i += 2) {
        const auto v = static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
        out.push_back(static_cast<float>(v) / 32767.0f);
    }
    return out;
}

// Level in dBFS of both channels over frames [first, last] (from 1) at 60 fps.
inline double level_db(const std::vector<float>& stereo, int64_t first, int64_t last) {
    const size_t from = 2 * static_cast<size_t>((first - 1) * audio::Mixer::kRate / 60);
    const size_t to = std::min(stereo.size(), 2 * static_cast<size_t>(last * audio::Mixer::kRate / 60));
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += static_cast<double>(stereo[i]) * stereo[i];
    const double rms = std::sqrt(sum / static_cast<double>(std::max<size_t>(to - from, 1)));
    return 20 * std::log10(std::max(rms, 1e-12));
}

class RecordedScenario : public ::testing::Test {
protected:
    // Plays data/NAME.scn into a WAV; each(world) runs after every frame.
    std::vector<float> record(const std::string& name, std::function<void(World&)> each) {
        const std::string wav = (std::filesystem::temp_directory_path() / ("cm_" + name + ".wav")).string();
        RecordSink recording({wav, CM_SOUND_DIR, 1280, 720, 60, nullptr});
        std::string error;
        EXPECT_TRUE(recording.open(error)) << error;
        ProbeSink probe(recording, std::move(each));
        RunOptions run;
        run.script_path = std::string(CM_TEST_AUDIO_DIR) + "/data/" + name + ".scn";
        run.save_path = ":memory:";
        run.content_dir = CM_TEST_CONTENT_DIR;
        run.sink = &probe;
        std::FILE* quiet = std::tmpfile();
        EXPECT_EQ(run_scenario(run, quiet, quiet), 0) << name;
        std::fclose(quiet);
        std::vector<float> samples = read_wav(wav);
        std::filesystem::remove(wav);
        EXPECT_EQ(static_cast<int64_t>(samples.size()), 2 * recording.frames() * audio::Mixer::kRate / 60)
            << "one frame's worth of samples a frame";
        return samples;
    }
};

}  // namespace cm::test
