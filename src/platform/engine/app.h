#pragma once
// app.h: application services: links, quit, identity, screen sleep, device memory, input.
#include <map>
#include <string>
#include <string_view>

#include "engine/math.h"

namespace cm {

class World;

class AppServices {
public:
    // Records the address in the log and trace; nothing is ever executed.
    void open_url(std::string_view url);
    void quit();
    bool quit_requested() const { return quit_requested_; }

    const std::string& identifier() const { return identifier_; }
    // Seconds before the screen sleeps; -1 never.
    int sleep_timeout() const { return sleep_timeout_; }
    void set_sleep_timeout(int seconds) { sleep_timeout_ = seconds; }
    int system_memory_mb() const { return system_memory_mb_; }
    void set_system_memory_mb(int mb) { system_memory_mb_ = mb; }
    bool paused() const { return paused_; }
    // The screen in pixels (landscape by default); cameras and the canvas use it.
    int screen_width() const { return screen_width_; }
    int screen_height() const { return screen_height_; }
    void set_screen_size(int width, int height) {
        screen_width_ = width;
        screen_height_ = height;
    }

private:
    friend class World;
    explicit AppServices(World& world) : world_(world) {}
    World& world_;
    std::string identifier_ = "com.citymission.game";
    int sleep_timeout_ = 30;
    int system_memory_mb_ = 4096;
    int screen_width_ = 1280;
    int screen_height_ = 720;
    bool quit_requested_ = false;
    bool paused_ = false;
};

// Input axes and virtual buttons, set by the platform (or the runner) between frames.
class Input {
public:
    float axis(std::string_view name) const;
    bool button(std::string_view name) const;
    // True only in the frame after the button went down / up.
    bool button_down(std::string_view name) const;
    bool button_up(std::string_view name) const;

    // The pointer (mouse or first touch) in screen pixels from the bottom left.
    Vector2 pointer_position() const { return pointer_; }
    void set_pointer_position(Vector2 p) { pointer_ = p; }

    void set_button(std::string_view name, bool down);

protected:
    // The host's (runtime/host.h): axes come from the platform, and the frame loop ends each
    // frame once it has seen the edges.
    void set_axis(std::string_view name, float value);
    void end_frame();

private:
    struct ButtonState {
        bool down = false, pressed = false, released = false;
    };
    std::map<std::string, float, std::less<>> axes_;
    std::map<std::string, ButtonState, std::less<>> buttons_;
    Vector2 pointer_{};
};

}  // namespace cm
