// record_sink.cpp: after each frame, one frame's worth of the mix and (for a video) its picture.
#include "desktop/record_sink.h"

#include <SDL2/SDL.h>
#include <unistd.h>

#include <filesystem>

#include "desktop/window_sink.h"
#include "engine/world.h"
#include "render/gl_context.h"

namespace cm {
namespace {

// The size test keeps the subtraction from wrapping below zero for a text shorter than tail. Case
// counts: a name ending in .MP4 does not match .mp4.
bool ends_with(const std::string& text, std::string_view tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

RecordSink::RecordSink(Options options) : options_(std::move(options)) {}

RecordSink::~RecordSink() = default;

bool RecordSink::open(std::string& error) {
    video_ = ends_with(options_.out_path, ".mp4");
    if (!video_ && !ends_with(options_.out_path, ".wav")) return error = "--out takes a FILE.mp4 or a FILE.wav", false;
    if (!clips_.load(options_.sound_dir, error)) return false;
    if (!video_) return wav_.open(options_.out_path, 2, audio::Mixer::kRate, error);
    window_ =
        std::make_unique<WindowSink>(WindowSink::Options{false, {}, options_.width, options_.height, options_.fps});
    mp4_ = load_video_output(error);
    // The chain stops at the first failure, so the output file is opened last, once the video
    // output is loaded and the window is open.
    return mp4_ && window_->open(error) &&
           mp4_->open(options_.out_path, options_.width, options_.height, options_.fps, audio::Mixer::kRate, error);
}

void RecordSink::attach(World& world, DesktopInput& input) {
    world_ = &world;
    if (window_) window_->attach(world, input);
    // Real time is counted from here, so loading the clips and opening the output are not part of
    // it.
    started_ = SDL_GetPerformanceCounter();
}

void RecordSink::after_frame() {
    ++frames_;
    // A failed write is remembered and stops further output; frames are still counted and finish
    // reports the failure.
    if (failed_) return;
    // The mix is interleaved stereo, hence two floats per sample: 800 samples take 1600 floats.
    sound_.resize(2 * static_cast<size_t>(audio::Mixer::samples_for_frame(frames_, options_.fps)));
    mixer_.mix(*world_, sound_);
    if (video_) {
        window_->picture(pixels_);
        failed_ = !mp4_->add_picture(pixels_) || !mp4_->add_sound(sound_);
    } else {
        failed_ = !wav_.write(sound_);
    }
    // At 60 fps this comes at frames 60, 120 and so on, once per second of the game. It is skipped
    // unless progress is a terminal, since the line is rewritten with a carriage return.
    if (frames_ % options_.fps == 0 && options_.progress && isatty(fileno(options_.progress))) report_progress(false);
}

// A picture beside the video (its poster, say); a recording of sound alone has none.
bool RecordSink::shot(std::string_view name, std::string& error) {
    if (!video_) return true;
    window_->picture(pixels_);
    // With out/run.mp4 as the video, the name door gives out/door.png.
    const std::filesystem::path at =
        std::filesystem::path(options_.out_path).replace_filename(std::string(name) + ".png");
    return render::write_png(at.string(), options_.width, options_.height, pixels_, error);
}

void RecordSink::report_progress(bool last) {
    if (!options_.progress) return;
    const double game = static_cast<double>(frames_) / options_.fps;
    const double real = static_cast<double>(SDL_GetPerformanceCounter() - started_) /
                        static_cast<double>(SDL_GetPerformanceFrequency());
    std::fprintf(options_.progress, "\rrecording %s: %.1f s of the game in %.1f s%s", options_.out_path.c_str(), game,
                 real, last ? "\n" : "");
    std::fflush(options_.progress);
}

bool RecordSink::finish(std::string& error) {
    report_progress(true);
    // Closed even after a failed write, so the file is released before it is removed. The wav
    // close gives no reason, so the general message below fills in.
    const bool closed = video_ ? mp4_->close(error) : wav_.close();
    if (failed_ || !closed) {
        if (error.empty()) error = "cannot write " + options_.out_path;
        // A recording not written whole is not left behind as if it were one.
        std::error_code ec;
        // The regular-file test spares a device or pipe given as the output.
        if (std::filesystem::is_regular_file(options_.out_path, ec)) std::filesystem::remove(options_.out_path, ec);
        return false;
    }
    return true;
}

}  // namespace cm
