// desktop_commands.cpp: the play, shot and record commands over the runner and a window sink.
#include "desktop/desktop_commands.h"

#include <charconv>
#include <filesystem>
#include <memory>

#include "desktop/record_sink.h"
#include "desktop/window_sink.h"

namespace cm {
namespace {

// Shared by play and shot. The sink lives on this stack frame and options.run.sink points at it,
// so that pointer is good until this function returns and must not be used after. Result 2 means
// the window did not open; otherwise it is run_scenario's own result.
int run_in_window(WindowOptions& options, bool interactive, std::FILE* out, std::FILE* err) {
    WindowSink sink({interactive, options.out_dir, options.width, options.height, options.run.fps});
    sink.use_font(options.font);
    if (interactive) sink.set_sound_dir(CM_SOUND_DIR);
    std::string error;
    if (!sink.open(error)) {
        std::fprintf(err, "%s\n", error.c_str());
        return 2;
    }
    if (!sink.font_note().empty()) std::fprintf(err, "%s\n", sink.font_note().c_str());
    options.run.sink = &sink;
    return run_scenario(options.run, out, err);
}

// A window command's options, with its size as given.
struct WindowCommand {
    WindowCommand() { options.run.content_dir = CM_CONTENT_DIR; }
    WindowOptions options;
    std::string size = "1280x720";

    // Turns the size text into options.width and options.height. It runs inside the command's
    // callback, because CLI11 has filled size by then but not yet when the command is added; on
    // false the callers return 2 without opening a window.
    bool take_size(std::FILE* err) {
        if (parse_size(size, options.width, options.height)) return true;
        std::fprintf(err, "--size takes WxH, each from 16 to 16384 pixels (1280x720)\n");
        return false;
    }
};

void add_play(CommandTable& table) {
    // The options registered below hold references into this object and the callback runs after
    // add_play has returned, so the lambda's copy of the shared_ptr is what keeps it alive.
    auto c = std::make_shared<WindowCommand>();
    CLI::App& cmd =
        table.add("play", "play in a window (a scenario script may drive it first)",
                  [c](std::FILE* out, std::FILE* err) { return c->take_size(err) ? play(c->options, out, err) : 2; });
    cmd.add_option("--script", c->options.run.script_path, "scenario script played before the person takes over");
    cmd.add_option("--scene", c->options.scene, "build index to start in (default: the first scene)")
        ->check(whole_number(0));
    cmd.add_option("--size", c->size, "window size WxH in pixels (default 1280x720)");
    cmd.add_option("--save", c->options.run.save_path, "saved-state database (as for run)");
    cmd.add_option("--content", c->options.run.content_dir, "content folder");
    cmd.add_option("--font", c->options.font, "TrueType file for the texts (default: DejaVu Sans)");
}

void add_shot(CommandTable& table) {
    auto c = std::make_shared<WindowCommand>();
    CLI::App& cmd = table.add("shot", "run a scenario and write DIR/NAME.png at each 'shot NAME' and DIR/end.png",
                              [c](std::FILE* out, std::FILE* err) {
                                  if (!c->take_size(err)) return 2;
                                  // Pictures of a scenario are of that scenario alone, not of the user's progress.
                                  if (c->options.run.save_path.empty()) c->options.run.save_path = ":memory:";
                                  return shot(c->options, out, err);
                              });
    cmd.add_option("--script", c->options.run.script_path, "scenario script")->required();
    cmd.add_option("--out", c->options.out_dir, "folder for the pictures")->required();
    cmd.add_option("--size", c->size, "picture size WxH in pixels (default 1280x720)");
    cmd.add_option("--save", c->options.run.save_path, "saved-state database (default :memory:)");
    cmd.add_option("--content", c->options.run.content_dir, "content folder");
    cmd.add_option("--font", c->options.font, "TrueType file for the texts (default: DejaVu Sans)");
}

void add_record(CommandTable& table) {
    auto c = std::make_shared<WindowCommand>();
    CLI::App& cmd =
        table.add("record", "run a scenario and write its video with sound (FILE.mp4) or its sound (FILE.wav)",
                  [c](std::FILE* out, std::FILE* err) {
                      if (!c->take_size(err)) return 2;
                      // Replaces the path just when --save was not given, so a recording does not
                      // start from the user's progress, and a named database is still used.
                      if (c->options.run.save_path.empty()) c->options.run.save_path = ":memory:";
                      return record(c->options, out, err);
                  });
    cmd.add_option("--script", c->options.run.script_path, "scenario script")->required();
    cmd.add_option("--out", c->options.out_file, "FILE.mp4 (H.264 + AAC) or FILE.wav")->required();
    cmd.add_option("--size", c->size, "video size WxH in pixels, even (default 1280x720)");
    // The lower bound matters beyond the option itself: RecordSink divides by fps and takes the
    // frame count modulo it, so 0 must not get through.
    cmd.add_option("--fps", c->options.run.fps, "frames per second (default 60)")->check(CLI::Range(1, 240));
    cmd.add_option("--save", c->options.run.save_path, "saved-state database (default :memory:)");
    cmd.add_option("--content", c->options.run.content_dir, "content folder");
}

}  // namespace

// For 1280x720 the first from_chars stops at the x and the second must stop exactly at the end, so
// 1280x and 1280x720p are refused. from_chars takes a minus sign and reports overflow through ec;
// the range test turns negative sizes away. width and height may already be overwritten when the
// result is false: 8x720 stores 8 and 720.
bool parse_size(const std::string& text, int& width, int& height) {
    const char* end = text.data() + text.size();
    auto w = std::from_chars(text.data(), end, width);
    if (w.ec != std::errc{} || w.ptr == end || *w.ptr != 'x') return false;
    auto h = std::from_chars(w.ptr + 1, end, height);
    return h.ec == std::errc{} && h.ptr == end && width >= 16 && height >= 16 && width <= 16384 && height <= 16384;
}

// Scene 0 is a real build index, so -1 stands for no choice. With scene 2 the script text becomes
// the one line load-scene 2; without a scene script_text stays as it was.
int play(WindowOptions& options, std::FILE* out, std::FILE* err) {
    if (options.scene >= 0) options.run.script_text = "load-scene " + std::to_string(options.scene) + "\n";
    return run_in_window(options, true, out, err);
}

int shot(WindowOptions& options, std::FILE* out, std::FILE* err) {
    std::error_code ec;
    // create_directories returns false for a folder that already exists, so its result is ignored
    // and ec and is_directory decide instead.
    std::filesystem::create_directories(options.out_dir, ec);
    if (ec || !std::filesystem::is_directory(options.out_dir)) {
        std::fprintf(err, "cannot make the folder %s\n", options.out_dir.c_str());
        return 2;
    }
    return run_in_window(options, false, out, err);
}

int record(WindowOptions& options, std::FILE* out, std::FILE* err) {
    RecordSink sink({options.out_file, CM_SOUND_DIR, options.width, options.height, options.run.fps, err});
    std::string error;
    if (!sink.open(error)) {
        std::fprintf(err, "%s\n", error.c_str());
        return 2;
    }
    // As in run_in_window, the sink is a local that must outlive run_scenario. It is opened first,
    // so a wrong file ending fails before the scenario runs.
    options.run.sink = &sink;
    return run_scenario(options.run, out, err);
}

void add_window_commands(CommandTable& table) {
    add_play(table);
    add_shot(table);
    add_record(table);
}

}  // namespace cm
