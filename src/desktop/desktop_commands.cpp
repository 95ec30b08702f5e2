// desktop_commands.cpp: the play and shot commands over the runner and a window sink.
#include "desktop/desktop_commands.h"

#include <charconv>
#include <filesystem>

#include "desktop/window_sink.h"

namespace cm {
namespace {

int run_in_window(WindowOptions& options, bool interactive, std::FILE* out, std::FILE* err) {
    WindowSink sink({interactive, options.out_dir, options.width, options.height, options.run.fps});
    sink.use_font(options.font);
    std::string error;
    if (!sink.open(error)) {
        std::fprintf(err, "%s\n", error.c_str());
        return 2;
    }
    if (!sink.font_note().empty()) std::fprintf(err, "%s\n", sink.font_note().c_str());
    options.run.sink = &sink;
    return run_scenario(options.run, out, err);
}

}  // namespace

bool parse_size(const std::string& text, int& width, int& height) {
    const char* end = text.data() + text.size();
    auto w = std::from_chars(text.data(), end, width);
    if (w.ec != std::errc{} || w.ptr == end || *w.ptr != 'x') return false;
    auto h = std::from_chars(w.ptr + 1, end, height);
    return h.ec == std::errc{} && h.ptr == end && width >= 16 && height >= 16 && width <= 16384 && height <= 16384;
}

int play(WindowOptions& options, std::FILE* out, std::FILE* err) {
    if (options.scene >= 0) options.run.script_text = "load-scene " + std::to_string(options.scene) + "\n";
    return run_in_window(options, true, out, err);
}

int shot(WindowOptions& options, std::FILE* out, std::FILE* err) {
    std::error_code ec;
    std::filesystem::create_directories(options.out_dir, ec);
    if (ec || !std::filesystem::is_directory(options.out_dir)) {
        std::fprintf(err, "cannot make the folder %s\n", options.out_dir.c_str());
        return 2;
    }
    return run_in_window(options, false, out, err);
}

}  // namespace cm
