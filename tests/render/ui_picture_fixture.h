#pragma once
// ui_picture_fixture.h: the canvas renderer drawing into an offscreen framebuffer, read back as pixels.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "packages/test_ads_fixture.h"
#include "render/framebuffer.h"
#include "render/gl_context.h"
#include "render/ui_renderer.h"

namespace cm::test {

struct Rgba {
    int r, g, b, a;
};

// Pixels that differ from the background, as a box; empty when none do.
struct PixelBox {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    bool empty() const { return x1 < x0; }
    int width() const { return empty() ? 0 : x1 - x0 + 1; }
    int height() const { return empty() ? 0 : y1 - y0 + 1; }
};

class UiPicture : public AdsWorldTest {
protected:
    static constexpr int kWidth = 640, kHeight = 360;

    static void SetUpTestSuite() {
        gl_ = std::make_unique<render::GlContext>();
        std::string error;
        ASSERT_TRUE(gl_->open("ui test", 64, 64, false, error)) << error;
        ui_ = std::make_unique<render::UiRenderer>();
        ASSERT_TRUE(ui_->init(error)) << error;
        target_ = std::make_unique<render::Framebuffer>();
        ready_ = true;
    }
    static void TearDownTestSuite() {
        // GL objects go before their context.
        ready_ = false;
        target_.reset();
        ui_.reset();
        gl_.reset();
    }
    void SetUp() override {
        AdsWorldTest::SetUp();
        ASSERT_TRUE(ready_) << "no OpenGL context";
    }

    // Draws the canvas and the ads over a black picture and reads it back.
    void draw(const view::UiView& ui, const view::AdsView& ads = {}) {
        target_->bind(kWidth, kHeight);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ui_->begin_frame(kWidth, kHeight, 1.0 / 60);
        ui_->draw_canvas(ui);
        ui_->draw_ads(ads);
        ui_->end_frame();
        target_->read(pixels);
    }
    // x, y: window pixels from the top left.
    Rgba at(int x, int y) const {
        const std::uint8_t* p = pixels.data() + (static_cast<size_t>(y) * kWidth + x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    // Pixels inside [x0, x1) × [y0, y1) brighter than `above` in every channel: white and grey ones.
    PixelBox lit(int x0, int y0, int x1, int y1, int above = 40) const {
        PixelBox box;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Rgba c = at(x, y);
                if (c.r <= above || c.g <= above || c.b <= above) continue;
                box.x0 = std::min(box.x0, x), box.y0 = std::min(box.y0, y);
                box.x1 = std::max(box.x1, x), box.y1 = std::max(box.y1, y);
            }
        return box;
    }
    PixelBox lit_anywhere(int above = 40) const { return lit(0, 0, kWidth, kHeight, above); }
    // Where one white text alone on the picture shows.
    PixelBox drawn_text(const view::Rect& r, std::string_view s, float px) {
        view::UiView ui;
        ui.nodes.push_back(text(r, s, px));
        draw(ui);
        return lit_anywhere();
    }

    static view::UiNode panel(view::Rect r, Color c) {
        view::UiNode n;
        n.rect = r;
        n.has_image = true;
        n.image_color = c;
        n.catches_pointer = true;
        return n;
    }
    static view::UiNode text(view::Rect r, std::string_view s, float px, Color c = {1, 1, 1, 1}) {
        view::UiNode n;
        n.rect = r;
        n.has_text = true;
        n.text = s;
        n.font_px = px;
        n.text_color = c;
        return n;
    }

    std::vector<std::uint8_t> pixels;

    // One context for the suite: opening one per test costs more than the tests.
    static inline std::unique_ptr<render::GlContext> gl_;
    static inline std::unique_ptr<render::UiRenderer> ui_;
    static inline std::unique_ptr<render::Framebuffer> target_;
    static inline bool ready_ = false;
};

inline ::testing::AssertionResult near_rgb(Rgba actual, Rgba expected, int eps = 3) {
    if (std::abs(actual.r - expected.r) <= eps && std::abs(actual.g - expected.g) <= eps &&
        std::abs(actual.b - expected.b) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.r << ", " << actual.g << ", " << actual.b << ") is not ("
                                         << expected.r << ", " << expected.g << ", " << expected.b << ")";
}

}  // namespace cm::test
