// The scene renderer on an OpenGL ES 3.0 context, as a phone gives: the same pictures.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "render/framebuffer.h"
#include "render/gl_context.h"
#include "render/scene_renderer.h"
#include "render_fixture.h"

namespace cm::test {

namespace {

// A hidden window with an ES 3.0 context and a 64 × 64 target.
class GlesContext {
public:
    bool open(std::string& error) {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return fail(error);
        // SDL applies these attributes when it creates the window and the context, so they have to
        // be set before either.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        window_ = SDL_CreateWindow("es test", 0, 0, kSize, kSize, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window_) return fail(error);
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) return fail(error);
        render::keep_gl_driver_loaded();
        // Made only now because its GL objects need a current context. Nothing in this class binds
        // it again, so it must still be bound after a draw for centre() and corner() to read the
        // picture.
        target_ = std::make_unique<render::Framebuffer>();
        target_->bind(kSize, kSize);
        return true;
    }
    // The target goes first, while its context still exists, then the context, the window and SDL
    // itself. The null checks cover an open() that failed halfway.
    ~GlesContext() {
        target_.reset();
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_Quit();
    }
    Rgb centre() const {
        std::uint8_t p[4] = {};
        glReadPixels(kSize / 2, kSize / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2]};
    }
    // GL counts rows from the bottom, so this is the bottom left pixel.
    Rgb corner() const {
        std::uint8_t p[4] = {};
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2]};
    }
    static constexpr int kSize = 64;

private:
    static bool fail(std::string& error) {
        error = SDL_GetError();
        return false;
    }
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::unique_ptr<render::Framebuffer> target_;  // made and freed while the context lives
};

TEST(GlesScene, TheSceneDrawsOnAnOpenGlEs3ContextToo) {
    GlesContext es;
    std::string error;
    ASSERT_TRUE(es.open(error)) << error;
    ASSERT_FALSE(epoxy_is_desktop_gl());
    auto renderer = std::make_unique<render::SceneRenderer>();
    ASSERT_TRUE(renderer->init(error)) << error;
    view::SceneView s;
    s.has_camera = true;
    s.sky = {0.1f, 0.2f, 0.8f, 1};
    s.ambient = {0, 0, 0, 1};
    s.has_sun = true;
    s.sun = {Vector3{0, -1, 2}.normalized(), {1, 1, 1, 1}, 1, true};
    view::MeshDraw box;
    box.position = {0, 0, 5};
    box.color = {1, 0, 0, 1};
    // A lamp beside the box and one behind it: the tiles' textures are read too.
    s.lamps.push_back({{2, 0, 3}, {0, 0, 1}, {4, 4, 4, 1}, 5, -1});
    s.lamps.push_back({{0, 3, 8}, {0, -1, 0}, {4, 4, 4, 1}, 5, 0.5f});
    renderer->draw(s, GlesContext::kSize, GlesContext::kSize);
    const Rgb sky = es.corner();
    s.meshes.push_back(box);
    renderer->draw(s, GlesContext::kSize, GlesContext::kSize);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_GT(es.centre().r, 150) << "the lit box";
    EXPECT_EQ(es.centre().g, 0);
    expect_rgb(es.corner(), sky, 0);
    EXPECT_GT(sky.b, sky.r + 60) << "the blue sky";
    EXPECT_EQ(renderer->stats().shadow_casters, 1);
    // By night the lamps' program runs: its uniform block and tile textures read on ES too.
    s.sky = {0.05f, 0.05f, 0.15f, 1};
    s.has_sun = false;
    renderer->draw(s, GlesContext::kSize, GlesContext::kSize);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(renderer->stats().lamps, 2);
    EXPECT_GT(es.centre().r, 40) << "the box by the lamp beside it";
    renderer.reset();
}

}  // namespace
}  // namespace cm::test
