// gl_context.cpp: the window, its context and the PNG writer.
#include "render/gl_context.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <stb/stb_image_write.h>

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#include <link.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace cm::render {
namespace {

// A shown window needs a display SDL can open; a hidden one without a display takes the offscreen
// driver (EGL on Mesa), which still gives a context. The browser's canvas needs neither.
bool start_video(bool visible, std::string& error) {
#ifndef __EMSCRIPTEN__
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable set to an empty string counts as unset.
    const bool none = (!display || !*display) && (!wayland || !*wayland);
    if (none && visible) {
        error = "no display to show the window on: DISPLAY and WAYLAND_DISPLAY are unset";
        return false;
    }
    // SDL picks its driver during SDL_Init, so the hint has to come before it.
    if (none) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
#endif
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
        error = std::string("cannot start the video: ") + SDL_GetError();
        return false;
    }
#ifdef __EMSCRIPTEN__
    (void)visible;
    return true;
#else
    // SDL may start on a driver that shows nothing even though a display is named, so for a shown
    // window the driver it really took is checked.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!visible || (driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0)) return true;
    // The caller sets sdl_started_ only on success, so the destructor would not shut SDL down
    // after this failure.
    SDL_Quit();
    error =
        "cannot open the display " + std::string(display && *display ? display : wayland) + " to show the window on";
    return false;
#endif
}

}  // namespace

// Keeping the driver loaded costs nothing: the process ends soon after SDL quits anyway.
void keep_gl_driver_loaded() {
#ifndef __EMSCRIPTEN__
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            // RTLD_NOLOAD loads nothing new; it only lets RTLD_NODELETE mark a library that is
            // already in memory. The driver must therefore be loaded before this runs. Returning 0
            // carries the walk on to the next library.
            if (std::strstr(info->dlpi_name, "_dri.so"))
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
#endif
}

GlContext::~GlContext() {
    // The context goes before its window, and both before SDL itself. Each is tested by itself
    // because open() can fail after making only some of them, and it leaves the clean-up to this
    // destructor.
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (sdl_started_) SDL_Quit();
}

bool GlContext::open(const std::string& title, int width, int height, bool visible, std::string& error) {
    if (!start_video(visible, error)) return false;
    sdl_started_ = true;
#ifdef __EMSCRIPTEN__
    // WebGL2: OpenGL ES 3.0.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
    // SDL reads these attributes when it creates the window and the context, so they must all be
    // set before SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // With high DPI allowed the drawable can be larger than the size asked for: 1280×720 on a
    // display scaled by 2 may give 2560×1440 pixels. Size render targets by width() and height(),
    // not by the arguments of open().
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | (visible ? SDL_WINDOW_RESIZABLE : SDL_WINDOW_HIDDEN);
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error = std::string("cannot get an OpenGL 3.3 context: ") + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    // By now creating the context has loaded the driver, so there is a library to mark.
    keep_gl_driver_loaded();
    // Frames are paced by the game loop, not the display.
    SDL_GL_SetSwapInterval(0);
    return true;
}

int GlContext::width() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int GlContext::height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

const char* GlContext::driver() const {
    // SDL returns null while no video driver is running.
    const char* d = SDL_GetCurrentVideoDriver();
    return d ? d : "none";
}

void GlContext::swap() { SDL_GL_SwapWindow(window_); }

void read_pixels(int width, int height, std::vector<std::uint8_t>& rgba) {
    const size_t row = static_cast<size_t>(width) * 4;
    rgba.resize(row * static_cast<size_t>(height));
    // Rows are packed without padding, as the buffer is sized. An alignment of 8 left by other
    // code would stretch a 3-pixel row from 12 to 16 bytes and write past the end.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // OpenGL's rows run from the bottom.
    std::vector<std::uint8_t> line(row);
    // Swaps each row of the first half with its mirror: for height 5, rows 0 and 4, then 1 and 3,
    // while row 2 stays in place.
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = rgba.data() + static_cast<size_t>(y) * row;
        std::uint8_t* b = rgba.data() + static_cast<size_t>(height - 1 - y) * row;
        std::memcpy(line.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, line.data(), row);
    }
}

bool write_png(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
               std::string& error) {
    // The encoder trusts width and height, so a shorter buffer would be read past its end. A
    // longer one is accepted and its tail ignored.
    if (rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        error = "no picture to write to " + path;
        return false;
    }
    // The picture is encoded in memory first, so a failed encoding leaves an existing file at path
    // untouched.
    std::vector<unsigned char> png;
    auto append = [](void* to, void* data, int size) {
        auto* bytes = static_cast<unsigned char*>(data);
        static_cast<std::vector<unsigned char>*>(to)->insert(static_cast<std::vector<unsigned char>*>(to)->end(), bytes,
                                                             bytes + size);
    };
    if (!stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4)) {
        error = "cannot encode the picture for " + path;
        return false;
    }
    // Every byte is checked down to the close (a full disk shows there first); a picture not
    // written whole is not left behind.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return error = "cannot write " + path + ": " + std::strerror(errno), false;
    const bool written = std::fwrite(png.data(), 1, png.size(), f) == png.size() && std::fflush(f) == 0;
    // Saved now because fclose below may overwrite errno.
    const int written_errno = errno;
    // fclose stands first in the test so that the file is closed even when the write failed.
    if (std::fclose(f) == 0 && written) return true;
    error = "cannot write " + path + ": " + std::strerror(written ? errno : written_errno);
    std::error_code ec;
    // Only a regular file is removed, so a path naming a device or a pipe survives a failed write.
    // The error_code forms keep a failure here from throwing, and error keeps the write's message.
    if (std::filesystem::is_regular_file(path, ec)) std::filesystem::remove(path, ec);
    return false;
}

}  // namespace cm::render
