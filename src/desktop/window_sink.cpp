// window_sink.cpp: draw, show, read events, keep the pace, write PNGs.
#include "desktop/window_sink.h"

#include <SDL2/SDL.h>
#include <imgui.h>

#include "desktop/sdl_events.h"
#include "engine/world.h"
#include "input/desktop_input.h"
#include "render/scene_renderer.h"
#include "render/ui_renderer.h"
#include "view/frame_capture.h"

namespace cm {

WindowSink::WindowSink(Options options) : options_(std::move(options)) {}

WindowSink::~WindowSink() = default;

bool WindowSink::open(std::string& error) {
    if (!gl_.open("City Mission", options_.width, options_.height, options_.interactive, error)) return false;
    scene_ = std::make_unique<render::SceneRenderer>();
    ui_ = std::make_unique<render::UiRenderer>();
    return scene_->init(error) && ui_->init(error);
}

void WindowSink::attach(World& world, DesktopInput& input) {
    world_ = &world;
    input_ = &input;
    world.app().set_screen_size(options_.width, options_.height);
    next_tick_ = SDL_GetPerformanceCounter();
}

void WindowSink::after_frame() {
    if (!options_.interactive) return;
    poll();
    draw();
    show();
    pace();
}

void WindowSink::draw() {
    const int w = world_->app().screen_width(), h = world_->app().screen_height();
    target_.bind(w, h);
    view::capture_frame(*world_, w, h, frame_);
    input_->mark(frame_.ui);
    scene_->draw(frame_.scene, w, h);
    ui_->begin_frame(w, h, 1.0 / options_.fps);
    ui_->draw_canvas(frame_.ui);
    ui_->draw_ads(frame_.ads);
    ui_->end_frame();
}

void WindowSink::show() {
    target_.present(gl_.width(), gl_.height());
    gl_.swap();
}

void WindowSink::poll() {
    SDL_Event e;
    WindowEvents events;
    ImGuiIO& io = ImGui::GetIO();
    while (SDL_PollEvent(&e)) {
        // The inspector takes the mouse over its own window.
        const bool mouse = e.type == SDL_MOUSEMOTION || e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP;
        if (input_->inspector_open()) {
            if (e.type == SDL_MOUSEMOTION) io.MousePos = ImVec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            if ((e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) && e.button.button <= 3)
                io.MouseDown[e.button.button - 1] = e.type == SDL_MOUSEBUTTONDOWN;
            if (e.type == SDL_MOUSEWHEEL) io.MouseWheel += static_cast<float>(e.wheel.y);
            if (e.type == SDL_TEXTINPUT) io.AddInputCharactersUTF8(e.text.text);
            if (mouse && io.WantCaptureMouse) continue;
        }
        forward_event(e, *input_, *world_, gl_.window(), events);
    }
    if (events.resized) world_->app().set_screen_size(gl_.width(), gl_.height());
    if (events.quit) {
        closed_ = true;
        world_->app().quit();
    }
}

void WindowSink::pace() {
    const std::uint64_t frequency = SDL_GetPerformanceFrequency();
    next_tick_ += frequency / static_cast<std::uint64_t>(options_.fps);
    const std::uint64_t now = SDL_GetPerformanceCounter();
    if (next_tick_ > now) SDL_Delay(static_cast<Uint32>((next_tick_ - now) * 1000 / frequency));
    // A slow frame is not made up for by a burst.
    else next_tick_ = now;
}

bool WindowSink::write(const std::string& name, std::string& error) {
    draw();
    target_.read(pixels_);
    return render::write_png(options_.out_dir + "/" + name + ".png", target_.width(), target_.height(), pixels_, error);
}

bool WindowSink::shot(std::string_view name, std::string& error) {
    if (options_.out_dir.empty()) return true;
    return write(std::string(name), error);
}

bool WindowSink::finish(std::string& error) {
    if (!options_.interactive) return options_.out_dir.empty() || write("end", error);
    // The script is over: a person plays on until the window closes or the game quits.
    while (!closed_ && !world_->app().quit_requested()) {
        poll();
        input_->before_frame();
        world_->step(1.0 / options_.fps);
        draw();
        show();
        pace();
    }
    return true;
}

}  // namespace cm
