#pragma once
// framebuffer.h: an offscreen colour and depth target of the screen's size, read back or shown;
// with samples, the 3D scene goes to a multisampled twin first and is resolved into it.
#include <cstdint>
#include <vector>

namespace cm::render {

class Framebuffer {
public:
    Framebuffer() = default;
    ~Framebuffer();
    Framebuffer(const Framebuffer&) = delete;
    Framebuffer& operator=(const Framebuffer&) = delete;

    // Binds it (or its multisampled twin) for drawing, (re)made at that size when it differs.
    void bind(int width, int height);
    // 1 for none; takes effect at the next bind.
    void set_samples(int samples) { wanted_samples_ = samples < 1 ? 1 : samples; }
    // What the context gave, up to what was asked.
    int samples() const { return samples_; }
    // Averages the twin's samples into the target and binds the target, for what is drawn over it.
    void resolve();
    int width() const { return width_; }
    int height() const { return height_; }
    // Copies it onto the window's framebuffer of that size, scaled.
    void present(int window_width, int window_height) const;
    // Its pixels, RGBA rows from the top.
    void read(std::vector<std::uint8_t>& rgba) const;

private:
    void release();
    static void make(unsigned& fbo, unsigned& color, unsigned& depth, int width, int height, int samples);
    unsigned fbo_ = 0, color_ = 0, depth_ = 0;
    unsigned ms_fbo_ = 0, ms_color_ = 0, ms_depth_ = 0;
    int width_ = 0, height_ = 0;
    int samples_ = 1, wanted_samples_ = 1, made_for_ = 1;  // made with samples_ when made_for_ was asked
};

}  // namespace cm::render
