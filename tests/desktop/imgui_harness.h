/*
 * Draws ImGui content into a texture and hands back its pixels, so a test can examine what was
 * drawn. open() has to succeed first. Each frame is then begin_frame(), the caller's own ImGui
 * calls, and end_frame(), which clears to a fixed colour, renders and reads back.
 */
#pragma once
// imgui_harness.h: an ImGui frame drawn with the OpenGL3 backend into a framebuffer of a hidden
// window, read back as RGBA rows from the top.
#include <backends/imgui_impl_opengl3.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include <cstdint>
#include <string>
#include <vector>

#include "render/gl_context.h"

namespace cm::test {

class ImguiHarness {
public:
    static constexpr float kClear[3] = {0.1f, 0.5f, 0.2f};

    // Copes with an open() that stopped partway: without an ImGui context there is nothing to
    // undo, and each later resource has its own check. The backend is shut down before the ImGui
    // context it belongs to, and gl_, being a member, is destroyed only after this body.
    ~ImguiHarness() {
        if (!ImGui::GetCurrentContext()) return;
        if (backend_) ImGui_ImplOpenGL3_Shutdown();
        if (fbo_) glDeleteFramebuffers(1, &fbo_);
        if (colour_) glDeleteTextures(1, &colour_);
        ImGui::DestroyContext();
    }

    bool open(int width, int height, std::string& error) {
        width_ = width;
        height_ = height;
        if (!gl_.open("inspector test", width, height, false, error)) return false;
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        // Without an ini file, window places saved by an earlier run cannot change the picture.
        io.IniFilename = nullptr;
        io.DisplaySize = {static_cast<float>(width), static_cast<float>(height)};
        io.DeltaTime = 1.0f / 60;
        backend_ = ImGui_ImplOpenGL3_Init("#version 330 core");
        if (!backend_) return error = "no ImGui OpenGL3 backend", false;
        glGenTextures(1, &colour_);
        glBindTexture(GL_TEXTURE_2D, colour_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &fbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return error = "no framebuffer", false;
        return true;
    }

    void begin_frame() {
        ImGui_ImplOpenGL3_NewFrame();
        ImGui::NewFrame();
    }

    void end_frame(std::vector<std::uint8_t>& rgba) {
        ImGui::Render();
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glViewport(0, 0, width_, height_);
        glClearColor(kClear[0], kClear[1], kClear[2], 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        gl_.read_pixels(width_, height_, rgba);
    }

private:
    render::GlContext gl_;
    int width_ = 0;
    int height_ = 0;
    bool backend_ = false;
    GLuint fbo_ = 0;
    GLuint colour_ = 0;
};

}  // namespace cm::test
