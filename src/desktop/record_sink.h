#pragma once
// record_sink.h: a run recorded, every frame's picture and sound into an MP4, or its sound alone
// into a WAV (no window then).
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/runner.h"
#include "audio/clip_bank.h"
#include "audio/mixer.h"
#include "audio/wav_file.h"
#include "desktop/video_output.h"

namespace cm {

class WindowSink;

class RecordSink : public FrameSink {
public:
    struct Options {
        std::string out_path;  // .mp4 or .wav
        std::string sound_dir;
        int width = 1280;
        int height = 720;
        int fps = 60;
        std::FILE* progress = nullptr;  // a line kept up to date while recording; null for none
    };

    explicit RecordSink(Options options);
    ~RecordSink() override;

    // The clips, the window (for a video) and the file; false with error set.
    bool open(std::string& error);

    void attach(World& world, DesktopInput& input) override;
    void after_frame() override;
    bool shot(std::string_view name, std::string& error) override;
    bool plays_on() const override { return false; }
    bool finish(std::string& error) override;

    // Frames recorded so far.
    int64_t frames() const { return frames_; }

private:
    void report_progress(bool last);

    Options options_;
    bool video_ = false;
    std::unique_ptr<WindowSink> window_;
    audio::ClipBank clips_;
    audio::Mixer mixer_{clips_};
    audio::WavWriter wav_;
    std::unique_ptr<VideoOutput> mp4_;
    std::vector<float> sound_;
    std::vector<std::uint8_t> pixels_;
    World* world_ = nullptr;
    int64_t frames_ = 0;
    bool failed_ = false;
    std::uint64_t started_ = 0;
};

}  // namespace cm
