// framebuffer.cpp: renderbuffers behind one framebuffer object.
#include "render/framebuffer.h"

#include <epoxy/gl.h>

#include "render/gl_context.h"

namespace cm::render {

// Draws into an offscreen framebuffer made of a colour and a depth-stencil renderbuffer. bind()
// makes them on first use, or again after a size change, and present() and read() then take the
// picture from them at the remembered size. The destructor deletes GL objects, so their context
// must still be current.
Framebuffer::~Framebuffer() { release(); }

void Framebuffer::release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteRenderbuffers(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    // Zeroed names make a second release() harmless and tell bind() to build anew.
    fbo_ = color_ = depth_ = 0;
}

void Framebuffer::bind(int width, int height) {
    if (!fbo_ || width != width_ || height != height_) {
        release();
        width_ = width;
        height_ = height;
        glGenRenderbuffers(1, &color_);
        glBindRenderbuffer(GL_RENDERBUFFER, color_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        glGenFramebuffers(1, &fbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
        // One packed renderbuffer fills both the depth and the stencil attachment.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width_, height_);
}

void Framebuffer::present(int window_width, int window_height) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Colour only: GL refuses linear filtering when depth or stencil is blitted too.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, window_width, window_height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    // Later drawing goes to the window until bind() is called again.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Framebuffer::read(std::vector<std::uint8_t>& rgba) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    read_pixels(width_, height_, rgba);
}

}  // namespace cm::render
