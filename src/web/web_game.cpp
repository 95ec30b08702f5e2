// web_game.cpp: the browser's frame: events, input, a world step, the canvas drawn.
#include "web/web_game.h"

#include <SDL2/SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "app/ref_path.h"
#include "desktop/sdl_events.h"
#include "render/scene_renderer.h"
#include "render/ui_renderer.h"
#include "runtime/host.h"
#include "view/frame_capture.h"

namespace cm::web {
namespace {

constexpr const char* kCanvas = "#canvas";
// A frame longer than this (a tab in the background) steps the world as this long.
constexpr double kLongestStep = 0.1;

// What the page's device can draw well, asked once the context is made.
WebGame::Quality device_quality() {
    const int high = EM_ASM_INT({
        var asked = new URLSearchParams(location.search).get('quality');
        if (asked == = 'low' || asked == = 'high') return asked == = 'high' ? 1 : 0;
        var gl = Module.canvas.getContext('webgl2');
        var renderer = gl ? String(gl.getParameter(gl.RENDERER)) : '';
        var info = gl && gl.getExtension('WEBGL_debug_renderer_info');
        if (info) renderer += ' ' + gl.getParameter(info.UNMASKED_RENDERER_WEBGL);
        var slow = / SwiftShader | llvmpipe | softpipe | Mali - 4 | Adreno.TM.[34][0 - 9][0 - 9] |
                   PowerVR SGX / i.test(renderer);
        var small = Math.min(screen.width, screen.height) * (window.devicePixelRatio || 1) < 720;
        var few = (navigator.hardwareConcurrency || 8) <= 4;
        return slow || small || few ? 0 : 1;
    });
    return high ? WebGame::Quality::High : WebGame::Quality::Low;
}

}  // namespace

WebGame::WebGame() = default;

// Defined here because the unique_ptr members can delete the two renderers only where their types
// are complete; the page's header just declares them.
WebGame::~WebGame() = default;

bool WebGame::open(const std::string& content_dir, const std::string& save_path, std::string& error) {
    // The observer is set from inside the opening, so on_store has to cope with sync_ still being
    // null.
    if (!game_.open({content_dir, save_path}, error, [this](World& w) { host(w).set_observer(this); })) return false;
    // Needs the opened world for its log, and keeps references to that log and to storage_, so
    // both must outlive it; the order of the members sees to that.
    sync_ = std::make_unique<StorageSync>(storage_, game_.world().log(), "browser storage");
    if (!gl_.open("City Mission", 1280, kScreenHeight, true, error)) return false;
    scene_ = std::make_unique<render::SceneRenderer>();
    ui_ = std::make_unique<render::UiRenderer>();
    if (!scene_->init(error) || !ui_->init(error)) return false;
    input_ = std::make_unique<DesktopInput>(game_.world());
    // Has to follow gl_.open: getContext then returns the canvas's existing context, while an
    // earlier call would create one with default attributes.
    quality_ = device_quality();
    // canvas_w_ and canvas_h_ start at 0 and a fitted side is at least 1, so this first call
    // always sets the screen size.
    fit_canvas();
    return true;
}

void WebGame::on_store(std::string_view, StoredType, std::string_view) {
    if (sync_) sync_->wrote();
}

// Keeps two sizes: the canvas in device pixels and the game's screen, 720 high. A 1280 by 600 CSS
// canvas at ratio 1.5 gets 1920 by 900 pixels and a screen 1536 wide (720 * 1280 / 600).
void WebGame::fit_canvas() {
    double css_w = 0, css_h = 0;
    emscripten_get_element_css_size(kCanvas, &css_w, &css_h);
    const double ratio = emscripten_get_device_pixel_ratio();
    const int w = std::max(1, static_cast<int>(std::lround(css_w * ratio)));
    const int h = std::max(1, static_cast<int>(std::lround(css_h * ratio)));
    // Setting a canvas's size clears it even when the size is the same, so an unchanged size stops
    // here.
    if (w == canvas_w_ && h == canvas_h_) return;
    canvas_w_ = w;
    canvas_h_ = h;
    css_h_ = std::max(css_h, 1.0);
    emscripten_set_canvas_element_size(kCanvas, w, h);
    // The canvas is laid out for 720 pixels of height: the same controls on any window.
    const int screen_w = std::max(16, static_cast<int>(std::lround(kScreenHeight * css_w / std::max(css_h, 1.0))));
    game_.world().app().set_screen_size(screen_w, kScreenHeight);
}

void WebGame::poll() {
    SDL_Event e;
    WindowEvents events;
    while (SDL_PollEvent(&e)) forward_event(e, *input_, game_.world(), gl_.window(), events);
}

void WebGame::frame() {
    const double now = emscripten_get_now();
    // Seconds since the last frame: 16 ms gives 0.016, five seconds in a background tab give 0.1,
    // and the first frame, with nothing to measure from, takes 1/60.
    const double dt = last_ms_ > 0 ? std::clamp((now - last_ms_) / 1000.0, 0.0, kLongestStep) : 1.0 / 60;
    last_ms_ = now;
    fit_canvas();
    poll();
    input_->before_frame();
    const double stepping = emscripten_get_now();
    game_.world().step(dt);
    const double stepped = emscripten_get_now();
    // Runs every frame, written to or not: the wait before a failed copy is retried counts down in
    // these calls.
    sync_->frame();
    draw();
    // timed_ keeps counting while the slot wraps, so frame 240 overwrites slot 0.
    const int slot = timed_++ % kTimedFrames;
    step_ms_[slot] = static_cast<float>(stepped - stepping);
    frame_ms_[slot] = static_cast<float>(emscripten_get_now() - now);
    EM_ASM({ Module.cmFrames = (Module.cmFrames | 0) + 1; });
}

namespace {

// Takes the array by value because nth_element reorders it and the caller's ring must stay as it
// is. n must be at least 1; an even n gives the upper middle, so the third smallest of four.
template <size_t N> float median(std::array<float, N> times, int n) {
    const auto mid = times.begin() + n / 2;
    std::nth_element(times.begin(), mid, times.begin() + n);
    return *mid;
}

}  // namespace

const std::string& WebGame::frame_times() {
    // Until the ring has filled once, only its first timed_ slots hold measurements.
    const int n = std::min(timed_, kTimedFrames);
    hook_text_ =
        n == 0 ? std::string() : std::to_string(median(step_ms_, n)) + "," + std::to_string(median(frame_ms_, n));
    // read, centre and frame_times share this one string, so a caller must copy the text before
    // calling another of them.
    return hook_text_;
}

const std::string& WebGame::read(const std::string& ref) {
    Target t;
    std::string error;
    hook_text_ = resolve_ref(game_.world(), ref, t, error) ? t.get().to_string() : std::string();
    // A value that is itself empty leaves error empty too and is not logged.
    if (hook_text_.empty() && !error.empty()) game_.world().log().warning("page read " + ref + ": " + error);
    return hook_text_;
}

const std::string& WebGame::centre(const std::string& path) {
    hook_text_.clear();
    Target t;
    std::string error;
    Vector2 at;
    if (!resolve_ref(game_.world(), path, t, error) || !t.as_object() || !input_->centre_of(*t.as_object(), at))
        return hook_text_;
    // One factor serves both axes, since the screen has the window's shape: on a canvas 600 CSS
    // pixels high, y 360 becomes 300.
    const double css = css_h_ / kScreenHeight;
    hook_text_ = std::to_string(at.x * css) + "," + std::to_string(at.y * css);
    return hook_text_;
}

void WebGame::draw() {
    HostWorld& world = game_.world();
    const int w = world.app().screen_width(), h = world.app().screen_height();
    target_.bind(w, h);
    view::capture_frame(world, w, h, view_);
    // Goes between the capture, which lays the nodes out afresh, and draw_canvas, which reads
    // them.
    input_->mark(view_.ui);
    if (quality_ == Quality::Low) view_.scene.sun.shadows = false;
    scene_->draw(view_.scene, w, h);
    ui_->begin_frame(w, h, 1.0 / 60);
    ui_->draw_canvas(view_.ui, view_.minimap, view_.scene);
    ui_->draw_ads(view_.ads);
    ui_->end_frame();
    target_.present(canvas_w_, canvas_h_);
}

}  // namespace cm::web
