#pragma once
// gl_context.h: an SDL2 window with an OpenGL 3.3 core context, shown or hidden; without a
// display it falls back to SDL's offscreen driver (EGL), so pictures can be taken anywhere.
#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;

namespace cm::render {

class GlContext {
public:
    GlContext() = default;
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    // False with error set when no window or context can be had.
    bool open(const std::string& title, int width, int height, bool visible, std::string& error);
    SDL_Window* window() const { return window_; }
    // The drawable's size in pixels.
    int width() const;
    int height() const;
    // "x11", "wayland", "offscreen"...
    const char* driver() const;
    void swap();

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool sdl_started_ = false;
};

// Keeps the GL driver loaded until the process ends (SDL unloads it when it quits), so a leak
// check at exit can still name the driver's lifelong allocations; open() does it.
void keep_gl_driver_loaded();

// The bound read framebuffer's pixels, RGBA rows from the top.
void read_pixels(int width, int height, std::vector<std::uint8_t>& rgba);

// Writes RGBA rows from the top as a PNG; false with error set.
bool write_png(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
               std::string& error);

}  // namespace cm::render
