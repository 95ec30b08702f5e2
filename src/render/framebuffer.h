#pragma once
// framebuffer.h: an offscreen colour and depth target of the screen's size, read back or shown.
#include <cstdint>
#include <vector>

namespace cm::render {

class Framebuffer {
public:
    Framebuffer() = default;
    ~Framebuffer();
    Framebuffer(const Framebuffer&) = delete;
    Framebuffer& operator=(const Framebuffer&) = delete;

    // Binds it for drawing, (re)made at that size when it differs.
    void bind(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    // Copies it onto the window's framebuffer of that size, scaled.
    void present(int window_width, int window_height) const;
    // Its pixels, RGBA rows from the top.
    void read(std::vector<std::uint8_t>& rgba) const;

private:
    void release();
    unsigned fbo_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace cm::render
