#pragma once
// window_sink.h: a run seen through a window: frames drawn, events read, pictures written.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/ref_path.h"
#include "app/runner.h"
#include "desktop/frame_counter.h"
#include "engine/ref.h"
#include "render/framebuffer.h"
#include "render/gl_context.h"
#include "render/scene_renderer.h"
#include "view/frame_view.h"

union SDL_Event;

namespace cm {

namespace render {
class UiRenderer;
}  // namespace render
namespace desktop {
class Inspector;
}
namespace audio {
class ClipBank;
class Mixer;
}  // namespace audio
class AudioDevice;

class WindowSink : public FrameSink {
public:
    struct Options {
        bool interactive = false;  // shown, drawn each frame at the run's pace, then played on by hand
        std::string out_dir;       // where shots go
        int width = 1280;
        int height = 720;
        int fps = 60;
    };

    explicit WindowSink(Options options);
    ~WindowSink() override;

    // The texts' TrueType file, before open; none set is the usual one.
    void use_font(std::string path) { font_ = std::move(path); }
    // The window and the renderers; false with error set.
    bool open(std::string& error);
    // Why the texts are in the built-in font, in one line; empty when they are not.
    const std::string& font_note() const;
    // A shown window is heard through the system's sound output, mixing these clips; before open.
    void set_sound_dir(std::string dir) { sound_dir_ = std::move(dir); }

    void attach(World& world, DesktopInput& input) override;
    void after_frame() override;
    bool shot(std::string_view name, std::string& error) override;
    bool plays_on() const override { return options_.interactive && !closed_; }
    bool finish(std::string& error) override;
    // The frame as it is now, drawn offscreen: RGBA rows from the top, at the screen's size.
    void picture(std::vector<std::uint8_t>& rgba);
    const std::string& title() const { return title_; }
    // The settings' quality choice as drawn: low, or the default.
    render::Quality quality() const;
    int samples() const { return target_.samples(); }

private:
    // The frame at the screen's size into the offscreen target.
    void draw();
    void show();
    void poll();
    // Hands an event to the open inspector; true when it takes it from the game.
    bool to_inspector(const SDL_Event& e);
    void pace();
    // The title follows the scene and the level; the counter, the frames shown.
    void follow_frame();
    void draw_frame_counter();
    void find_quality_buttons();
    void follow_quality();
    bool write(const std::string& name, std::string& error);
    // Opens the sound output; without one (no device, no clips) the game plays on silent.
    void open_sound();
    // The frame just run, mixed and queued.
    void sound();

    Options options_;
    std::string font_;
    render::GlContext gl_;
    render::Framebuffer target_;
    std::unique_ptr<render::SceneRenderer> scene_;
    std::unique_ptr<render::UiRenderer> ui_;
    std::unique_ptr<desktop::Inspector> inspector_;
    view::FrameView frame_;
    std::vector<std::uint8_t> pixels_;
    World* world_ = nullptr;
    DesktopInput* input_ = nullptr;
    bool closed_ = false;
    bool pressed_in_poll_[3] = {};    // inspector buttons pressed in this poll
    bool release_next_[3] = {};       // and released in it too: let go at the next
    unsigned inspector_buttons_ = 0;  // mouse buttons pressed on the inspector, by bit

    std::uint64_t next_tick_ = 0;
    std::string sound_dir_;
    std::unique_ptr<audio::ClipBank> clips_;
    std::unique_ptr<audio::Mixer> mixer_;
    std::unique_ptr<AudioDevice> device_;
    std::vector<float> mix_;
    int64_t mixed_frames_ = 0;
    std::uint64_t last_frame_ = 0;
    desktop::FrameCounter counter_;
    Target level_;  // the level index static, when the game registers one
    bool has_level_ = false;
    int title_scene_ = -2;
    int title_level_ = -1;
    std::string title_;
    Ref<GameObject> quality_buttons_[3];
    static constexpr int kSamples = 4;  // multisampling, where the context offers it
};

}  // namespace cm
