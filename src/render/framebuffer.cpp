// framebuffer.cpp: renderbuffers behind one framebuffer object.
#include "render/framebuffer.h"

#include <epoxy/gl.h>

#include "render/gl_context.h"

namespace cm::render {

Framebuffer::~Framebuffer() { release(); }

// Names of 0 are skipped and all are zeroed at the end, so a second call deletes nothing and
// bind() takes fbo_ at 0 as not made yet.
void Framebuffer::release() {
    const unsigned fbos[] = {fbo_, ms_fbo_};
    const unsigned buffers[] = {color_, depth_, ms_color_, ms_depth_};
    for (unsigned f : fbos)
        if (f) glDeleteFramebuffers(1, &f);
    for (unsigned b : buffers)
        if (b) glDeleteRenderbuffers(1, &b);
    fbo_ = color_ = depth_ = ms_fbo_ = ms_color_ = ms_depth_ = 0;
}

void Framebuffer::make(unsigned& fbo, unsigned& color, unsigned& depth, int width, int height, int samples) {
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    // Zero samples asks for plain single-sampled storage, which the target of a resolve has to be.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples > 1 ? samples : 0, GL_RGBA8, width, height);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples > 1 ? samples : 0, GL_DEPTH24_STENCIL8, width, height);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
}

void Framebuffer::bind(int width, int height) {
    // made_for_ is compared, not samples_: with 8 asked and 4 offered samples_ stays at 4, and
    // testing that against 8 would remake everything at each bind.
    if (!fbo_ || width != width_ || height != height_ || made_for_ != wanted_samples_) {
        release();
        width_ = width;
        height_ = height;
        // No more samples than the context offers.
        GLint most = 1;
        glGetIntegerv(GL_MAX_SAMPLES, &most);
        samples_ = wanted_samples_ < most ? wanted_samples_ : (most > 1 ? most : 1);
        // The plain target is made even with samples: resolve() writes into it, and present() and
        // read() take their pixels from it.
        make(fbo_, color_, depth_, width, height, 1);
        if (samples_ > 1) make(ms_fbo_, ms_color_, ms_depth_, width, height, samples_);
        made_for_ = wanted_samples_;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, ms_fbo_ ? ms_fbo_ : fbo_);
    glViewport(0, 0, width_, height_);
}

void Framebuffer::resolve() {
    if (ms_fbo_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, ms_fbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
        // A multisample resolve needs both rectangles to be the same size. Only colour is copied,
        // so depth tests made after this do not see the scene's depth, which stays in the twin.
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width_, height_);
}

void Framebuffer::present(int window_width, int window_height) const {
    // This reads the plain target, so with samples resolve() must run first, or the picture lacks
    // what was drawn into the twin.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, window_width, window_height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Framebuffer::read(std::vector<std::uint8_t>& rgba) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    read_pixels(width_, height_, rgba);
}

}  // namespace cm::render
