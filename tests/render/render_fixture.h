#pragma once
// render_fixture.h: a hidden window's context, an offscreen target of 320 × 180 and the scene
// renderer, with pixel look-ups for checking regions of the picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene_components.h"
#include "engine/world.h"
#include "render/framebuffer.h"
#include "render/gl_context.h"
#include "render/scene_renderer.h"
#include "runtime/engine_types.h"
#include "runtime/host.h"
#include "view/frame_view.h"

namespace cm::test {

struct Rgb {
    int r, g, b;
};

inline Rgb rgb_of(Color c) {
    auto byte = [](float v) { return static_cast<int>(v * 255 + 0.5f); };
    return {byte(c.r), byte(c.g), byte(c.b)};
}

inline void expect_rgb(Rgb got, Rgb want, int tolerance = 4) {
    EXPECT_NEAR(got.r, want.r, tolerance) << "red";
    EXPECT_NEAR(got.g, want.g, tolerance) << "green";
    EXPECT_NEAR(got.b, want.b, tolerance) << "blue";
}

class RenderTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 320, kHeight = 180;

    void SetUp() override {
        register_engine_types(registry);
        world = std::make_unique<HostWorld>(registry);
        world->app().set_screen_size(kWidth, kHeight);
        world->step(0);
        std::string error;
        ASSERT_TRUE(context.open("render test", kWidth, kHeight, false, error)) << error;
        ASSERT_TRUE(renderer.init(error)) << error;
    }

    void render(const view::SceneView& scene) {
        target.bind(kWidth, kHeight);
        renderer.draw(scene, kWidth, kHeight);
        target.read(pixels);
    }
    // The same view with nothing in it, kept apart: what the sky alone shows at each pixel.
    void render_empty(const view::SceneView& scene) {
        view::SceneView empty = scene;
        empty.meshes.clear();
        render(empty);
        sky_pixels.swap(pixels);
    }
    // Pixels from the top left.
    Rgb at(int x, int y) const { return pixel(pixels, x, y); }
    Rgb sky_at(int x, int y) const { return pixel(sky_pixels, x, y); }
    static Rgb pixel(const std::vector<std::uint8_t>& from, int x, int y) {
        const std::uint8_t* p = from.data() + (static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4;
        return {p[0], p[1], p[2]};
    }
    // Where the picture shows the empty sky's pixel (render_empty first).
    void expect_sky(const view::SceneView& scene, Vector3 world_point) {
        const Rgb p = at(scene, world_point);
        const Rgb want = sky_at(last_x, last_y);
        expect_rgb(p, want, 2);
    }
    void expect_sky(float fx, float fy) {
        const int x = static_cast<int>(fx * (kWidth - 1) + 0.5f), y = static_cast<int>(fy * (kHeight - 1) + 0.5f);
        expect_rgb(at(x, y), sky_at(x, y), 2);
    }
    // Where the engine's camera, placed as the scene's, shows a world point: pixels from the top left.
    Rgb at(const view::SceneView& scene, Vector3 world_point) {
        if (!probe) {
            GameObject& o = world->create_object("Probe");
            probe = &o.add_component<Camera>();
        }
        probe->transform().set_position_and_rotation(scene.camera.position, scene.camera.rotation);
        probe->fieldOfView = scene.camera.field_of_view;
        const Vector3 s = probe->world_to_screen_point(world_point);
        last_x = static_cast<int>(s.x);
        last_y = kHeight - 1 - static_cast<int>(s.y);
        return at(last_x, last_y);
    }
    // Fractions of the picture's width and height from the top left.
    Rgb at(float fx, float fy) const {
        return at(static_cast<int>(fx * (kWidth - 1) + 0.5f), static_cast<int>(fy * (kHeight - 1) + 0.5f));
    }

    // A camera at the origin looking along +z, 60 degrees high; a blue sky, no ambient light.
    static view::SceneView looking_ahead() {
        view::SceneView s;
        s.has_camera = true;
        s.sky = {0.1f, 0.2f, 0.8f, 1};
        s.ambient = {0, 0, 0, 1};
        return s;
    }
    static view::MeshDraw box_at(Vector3 p, Color color, Vector3 scale = {1, 1, 1}) {
        view::MeshDraw d;
        d.position = p;
        d.scale = scale;
        d.color = color;
        return d;
    }
    static view::SunView sun(Vector3 direction, float intensity = 1, Color color = {1, 1, 1, 1}) {
        return {direction.normalized(), color, intensity, false};
    }

    Registry registry;
    std::unique_ptr<HostWorld> world;
    Camera* probe = nullptr;
    render::GlContext context;
    render::SceneRenderer renderer;
    render::Framebuffer target;
    std::vector<std::uint8_t> pixels;
    std::vector<std::uint8_t> sky_pixels;
    int last_x = 0, last_y = 0;  // the pixel the last world point fell on
};

}  // namespace cm::test
