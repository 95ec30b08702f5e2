// window_sink.cpp: draw, show, read events, keep the pace, write PNGs.
#include "desktop/window_sink.h"

#include <SDL2/SDL.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "audio/clip_bank.h"
#include "audio/mixer.h"
#include "desktop/audio_device.h"
#include "desktop/inspector.h"
#include "desktop/sdl_events.h"
#include "engine/world.h"
#include "input/desktop_input.h"
#include "render/scene_renderer.h"
#include "render/ui_renderer.h"
#include "runtime/host.h"
#include "view/frame_capture.h"

namespace cm {

WindowSink::WindowSink(Options options) : options_(std::move(options)) {}

WindowSink::~WindowSink() = default;

// The GL context comes first because the renderers' init needs a current one. The font path and
// the sound directory are read here, so setting them later has no effect on this call.
bool WindowSink::open(std::string& error) {
    if (!gl_.open("City Mission", options_.width, options_.height, options_.interactive, error)) return false;
    scene_ = std::make_unique<render::SceneRenderer>();
    ui_ = std::make_unique<render::UiRenderer>();
    inspector_ = std::make_unique<desktop::Inspector>();
    if (!scene_->init(error) || !ui_->init(error, font_)) return false;
    target_.set_samples(kSamples);
    // The inspector's text fields edit with these keys.
    ImGuiIO& io = ImGui::GetIO();
    const std::pair<ImGuiKey_, SDL_Scancode> keys[] = {
        {ImGuiKey_Tab, SDL_SCANCODE_TAB},
        {ImGuiKey_LeftArrow, SDL_SCANCODE_LEFT},
        {ImGuiKey_RightArrow, SDL_SCANCODE_RIGHT},
        {ImGuiKey_UpArrow, SDL_SCANCODE_UP},
        {ImGuiKey_DownArrow, SDL_SCANCODE_DOWN},
        {ImGuiKey_Home, SDL_SCANCODE_HOME},
        {ImGuiKey_End, SDL_SCANCODE_END},
        {ImGuiKey_Delete, SDL_SCANCODE_DELETE},
        {ImGuiKey_Backspace, SDL_SCANCODE_BACKSPACE},
        {ImGuiKey_Enter, SDL_SCANCODE_RETURN},
        {ImGuiKey_Escape, SDL_SCANCODE_ESCAPE},
        {ImGuiKey_A, SDL_SCANCODE_A},
        {ImGuiKey_C, SDL_SCANCODE_C},
        {ImGuiKey_V, SDL_SCANCODE_V},
        {ImGuiKey_X, SDL_SCANCODE_X},
    };
    // KeyMap tells ImGui which entry of KeysDown holds each of its keys. to_inspector fills
    // KeysDown by scancode, so the values here must be scancodes too.
    for (auto [key, code] : keys) io.KeyMap[key] = code;
    // Without a shown window or a sound directory, mixer_ stays null, and sound() returns at once
    // on every frame.
    if (options_.interactive && !sound_dir_.empty()) open_sound();
    return true;
}

const std::string& WindowSink::font_note() const { return ui_->font_note(); }

void WindowSink::open_sound() {
    auto clips = std::make_unique<audio::ClipBank>();
    auto device = std::make_unique<AudioDevice>();
    std::string why;
    // Clips and device are built in locals and moved into the members only when both succeed. A
    // failure therefore leaves all three sound members null, and the run goes on with just a line
    // on stderr.
    if (!clips->load(sound_dir_, why) || !device->open(audio::Mixer::kRate, why)) {
        std::fprintf(stderr, "no sound: %s\n", why.c_str());
        return;
    }
    clips_ = std::move(clips);
    device_ = std::move(device);
    // Made from the member, as the local clips is empty after the move. clips_ is declared before
    // mixer_, so the mixer is destroyed before the clips it was given.
    mixer_ = std::make_unique<audio::Mixer>(*clips_);
}

void WindowSink::sound() {
    if (!mixer_) return;
    // The counter is raised before the call, so frames are numbered from 1. The buffer holds left
    // and right for each sample: a frame of 800 samples needs 1600 floats.
    mix_.resize(2 * static_cast<size_t>(audio::Mixer::samples_for_frame(++mixed_frames_, options_.fps)));
    mixer_->mix(*world_, mix_);
    device_->queue(mix_);
}

// Must run before after_frame, shot or picture, which use world_ and input_ without a null check.
void WindowSink::attach(World& world, DesktopInput& input) {
    world_ = &world;
    input_ = &input;
    world.app().set_screen_size(options_.width, options_.height);
    // Both clocks start here, so the time spent opening and loading counts neither in the first
    // frame's duration nor in its pace.
    next_tick_ = last_frame_ = SDL_GetPerformanceCounter();
    std::string error;
    // The level is resolved once and then read through level_ on each frame. A failed lookup is no
    // error for the run: the level is then taken as 0.
    has_level_ = resolve_ref(world, "LevelSelection.levelno", level_, error);
}

void WindowSink::follow_frame() {
    const std::uint64_t now = SDL_GetPerformanceCounter();
    // Counter ticks divided by ticks a second give seconds since the previous frame.
    counter_.tick(static_cast<double>(now - last_frame_) / static_cast<double>(SDL_GetPerformanceFrequency()));
    last_frame_ = now;
    const int scene = world_->active_scene();
    const int level = has_level_ ? static_cast<int>(level_.get().number) : 0;
    // title_scene_ still holds the scene of the last title change, so the buttons are looked up
    // when the scene changes and not on each frame. This has to stay above the assignment to
    // title_scene_ below.
    if (scene != title_scene_) find_quality_buttons();
    follow_quality();
    // The window title is rebuilt only when the scene or the level differs from what it shows.
    if (scene == title_scene_ && level == title_level_) return;
    title_scene_ = scene;
    title_level_ = level;
    title_ = desktop::window_title(scene, level);
    SDL_SetWindowTitle(gl_.window(), title_.c_str());
}

// The settings' quality highlights (low first), where the loaded scene has them.
void WindowSink::find_quality_buttons() {
    // A path that does not resolve stores null, which also drops a button found in the previous
    // scene.
    for (int i = 0; i < 3; ++i) {
        Target t;
        std::string error;
        quality_buttons_[i] =
            resolve_ref(*world_, "Setting.Qualitybtns[" + std::to_string(i) + "]", t, error) ? t.as_object() : nullptr;
    }
}

// The low setting while its highlight alone is shown; the choice holds in scenes without the panel.
void WindowSink::follow_quality() {
    // No low button means no settings panel here, and the quality chosen earlier stays in force.
    const GameObject* low_button = quality_buttons_[0].get();
    if (!low_button) return;
    bool others = false;
    for (int i = 1; i < 3; ++i)
        if (const GameObject* o = quality_buttons_[i].get()) others = others || o->active_self();
    // With no highlight active there is nothing to read, so the choice stays. Low alone gives low
    // quality and 1 sample; any other highlight, even together with low, gives the default and
    // kSamples.
    if (!low_button->active_self() && !others) return;
    const bool low = !others;
    scene_->set_quality(low ? render::Quality::Low : render::Quality::Default);
    target_.set_samples(low ? 1 : kSamples);
}

// Before open there is no scene renderer to ask, so the default is reported.
render::Quality WindowSink::quality() const { return scene_ ? scene_->quality() : render::Quality::Default; }

void WindowSink::draw_frame_counter() {
    // A fixed size: an auto-sized window stays hidden in its first frame, which a shot may be.
    ImGui::SetNextWindowPos(ImVec2(8, 8));
    ImGui::SetNextWindowSize(ImVec2(240, 28));
    ImGui::SetNextWindowBgAlpha(0.75f);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoInputs |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                                   ImGuiWindowFlags_NoNav;
    if (ImGui::Begin("Frames", nullptr, flags)) ImGui::TextUnformatted(counter_.text());
    // ImGui wants End after every Begin, even one that returned false, so it stands outside the
    // condition.
    ImGui::End();
}

void WindowSink::after_frame() {
    follow_frame();
    // A run without a shown window ends here: its pictures are drawn on demand by write or
    // picture.
    if (!options_.interactive) return;
    sound();
    // Events are read before the drawing, so an inspector or counter toggled by them appears in
    // this very frame. pace comes last, so its wait takes all the work above into account.
    poll();
    draw();
    show();
    pace();
}

void WindowSink::draw() {
    const int w = world_->app().screen_width(), h = world_->app().screen_height();
    target_.bind(w, h);
    // The world is captured into frame_ first; the input's marking, the scene and the UI below all
    // work from that one capture.
    view::capture_frame(*world_, w, h, frame_);
    input_->mark(frame_.ui);
    scene_->draw(frame_.scene, w, h);
    target_.resolve();
    // ImGui's time step is the nominal one, 1/60 s at 60 fps, however long the frame really took.
    // The inspector and the counter are ImGui windows and must be drawn between begin_frame and
    // end_frame.
    ui_->begin_frame(w, h, 1.0 / options_.fps);
    ui_->draw_canvas(frame_.ui, frame_.minimap, frame_.scene);
    ui_->draw_ads(frame_.ads);
    if (input_->inspector_open()) inspector_->draw(*world_);
    if (input_->frame_counter_open()) draw_frame_counter();
    ui_->end_frame();
}

void WindowSink::show() {
    target_.present(gl_.width(), gl_.height());
    gl_.swap();
}

namespace {

// Whether a point (the screen's pixels) lies on the inspector as it was last drawn. ImGui's own
// capture flag is a frame old, so a move and a click in one batch would go to the wrong side.
bool over_inspector(ImVec2 p) {
    // ImGui keeps a window's record after it stops being drawn, so finding it is not enough:
    // WasActive tells whether it was up in the last frame.
    const ImGuiWindow* w = ImGui::FindWindowByName("Inspector");
    return w && w->WasActive && w->Rect().Contains(p);
}

}  // namespace

bool WindowSink::to_inspector(const SDL_Event& e) {
    ImGuiIO& io = ImGui::GetIO();
    // The inspector is drawn on the screen's pixels, which the window may show scaled.
    int w = 1, h = 1;
    SDL_GetWindowSize(gl_.window(), &w, &h);
    const float sx = static_cast<float>(world_->app().screen_width()) / static_cast<float>(w > 0 ? w : 1);
    const float sy = static_cast<float>(world_->app().screen_height()) / static_cast<float>(h > 0 ? h : 1);
    switch (e.type) {
    case SDL_MOUSEMOTION:
        io.MousePos = ImVec2(static_cast<float>(e.motion.x) * sx, static_cast<float>(e.motion.y) * sy);
        // While a button pressed on the inspector is held, moves stay with the inspector even
        // outside its bounds, so a drag does not leak into the game.
        return over_inspector(io.MousePos) || inspector_buttons_ != 0;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // Only buttons 1 to 3 have an entry in the three-element arrays; others are left to the
        // game's path.
        if (e.button.button < 1 || e.button.button > 3) return false;
        const int b = e.button.button - 1;
        const unsigned bit = 1u << b;
        const ImVec2 p(static_cast<float>(e.button.x) * sx, static_cast<float>(e.button.y) * sy);
        if (e.type == SDL_MOUSEBUTTONDOWN) {
            // A press belongs to the side it starts on, and so does its release.
            if (!over_inspector(p)) return false;
            inspector_buttons_ |= bit;
            io.MouseDown[b] = true;
            pressed_in_poll_[b] = true;
            return true;
        }
        // The press was not the inspector's, so the release goes on to the game, which would
        // otherwise keep the button held.
        if (!(inspector_buttons_ & bit)) return false;
        inspector_buttons_ &= ~bit;
        // ImGui reads the buttons once a frame: a click pressed and released between two frames
        // is released a frame late, or it would never see the press.
        if (pressed_in_poll_[b])
            release_next_[b] = true;
        else
            io.MouseDown[b] = false;
        return true;
    }
    // Wheel steps are added up, as several events may arrive before ImGui reads them.
    case SDL_MOUSEWHEEL: io.MouseWheel += static_cast<float>(e.wheel.y); return over_inspector(io.MousePos);
    case SDL_TEXTINPUT: io.AddInputCharactersUTF8(e.text.text); return io.WantTextInput;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const SDL_Scancode code = e.key.keysym.scancode;
        // The check keeps the write inside KeysDown. The state is recorded whoever gets the event;
        // the return value alone decides whether the game sees it.
        if (code < 512) io.KeysDown[code] = e.type == SDL_KEYDOWN;
        io.KeyCtrl = (SDL_GetModState() & KMOD_CTRL) != 0;
        io.KeyShift = (SDL_GetModState() & KMOD_SHIFT) != 0;
        // F1 still closes it.
        return io.WantCaptureKeyboard && code != SDL_SCANCODE_F1;
    }
    default: return false;
    }
}

void WindowSink::poll() {
    SDL_Event e;
    WindowEvents events;
    ImGuiIO& io = ImGui::GetIO();
    // Releases held back by the last poll are applied before new events are read. A click pressed
    // and released in poll 5 is down for the draw that follows it and let go at the start of poll
    // 6.
    for (int b = 0; b < 3; ++b) {
        if (release_next_[b]) io.MouseDown[b] = false;
        release_next_[b] = pressed_in_poll_[b] = false;
    }
    while (SDL_PollEvent(&e)) {
        // The open inspector has first choice. Window and quit events are not among those it
        // takes, so they still reach forward_event.
        if (input_->inspector_open() && to_inspector(e)) continue;
        forward_event(e, *input_, *world_, gl_.window(), events);
    }
    // Done after the loop, so a run of size changes in one batch sets the screen size once.
    if (events.resized) world_->app().set_screen_size(gl_.width(), gl_.height());
    if (events.quit) {
        // closed_ makes plays_on() false, so the run is not carried on by hand after the window is
        // closed.
        closed_ = true;
        world_->app().quit();
    }
}

void WindowSink::pace() {
    const std::uint64_t frequency = SDL_GetPerformanceFrequency();
    // The deadline moves on by one period, so the time already spent is taken off the wait; fps
    // must not be 0. At 60 fps and a billion ticks a second the period is 16,666,666 ticks, and
    // after 10 ms of work SDL_Delay gets 6.
    next_tick_ += frequency / static_cast<std::uint64_t>(options_.fps);
    const std::uint64_t now = SDL_GetPerformanceCounter();
    if (next_tick_ > now) SDL_Delay(static_cast<Uint32>((next_tick_ - now) * 1000 / frequency));
    // A slow frame is not made up for by a burst.
    else
        next_tick_ = now;
}

bool WindowSink::write(const std::string& name, std::string& error) {
    // Draws afresh, so the file shows the world as it is now, even in a run that draws no frames
    // of its own.
    draw();
    target_.read(pixels_);
    return render::write_png(options_.out_dir + "/" + name + ".png", target_.width(), target_.height(), pixels_, error);
}

void WindowSink::picture(std::vector<std::uint8_t>& rgba) {
    draw();
    target_.read(rgba);
}

bool WindowSink::shot(std::string_view name, std::string& error) {
    // Without an output directory a shot succeeds and writes nothing.
    if (options_.out_dir.empty()) return true;
    return write(std::string(name), error);
}

bool WindowSink::finish(std::string& error) {
    // The tests run left to right: only a run that is not interactive and has an output directory
    // draws and writes end.png, and then that write decides the result.
    return options_.interactive || options_.out_dir.empty() || write("end", error);
}

}  // namespace cm
