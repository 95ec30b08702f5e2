// The inspector drawn by the canvas renderer over the shipped menu scene into an offscreen
// framebuffer: its window fills the right third and each of its parts shows what it lists.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/game.h"
#include "desktop/inspector.h"
#include "render/framebuffer.h"
#include "render/gl_context.h"
#include "render/ui_renderer.h"

namespace cm::test {
namespace {

// Draws the inspector into an offscreen target, reads the pixels back and judges the picture by
// how many pixels in fixed regions differ from the clear colour or are light enough to be text.
// The context, renderer and target are shared by the suite, while the game, the inspector and the
// pixel buffer are new for each test, so a selection or a stored key does not carry over. Tests
// about added content draw once for a baseline, make their change, draw again and compare the two
// counts.
constexpr int kWidth = 960;
constexpr int kHeight = 540;
constexpr int kMenuScene = 1;
constexpr float kClear[3] = {0.1f, 0.5f, 0.2f};

// The right and bottom edges are exclusive, so area is a plain product and a region ending at
// kHeight takes in the last row.
struct Region {
    int x0, y0, x1, y1;
    int area() const { return (x1 - x0) * (y1 - y0); }
};

class InspectorPicture : public ::testing::Test {
protected:
    // One context for the suite: the renderer keeps its fonts and ImGui its context across tests.
    static void SetUpTestSuite() {
        gl_ = std::make_unique<render::GlContext>();
        std::string error;
        ASSERT_TRUE(gl_->open("inspector test", 64, 64, false, error)) << error;
        ui_ = std::make_unique<render::UiRenderer>();
        ASSERT_TRUE(ui_->init(error)) << error;
        target_ = std::make_unique<render::Framebuffer>();
    }
    static void TearDownTestSuite() {
        // GL objects go before their context.
        target_.reset();
        ui_.reset();
        gl_.reset();
    }
    void SetUp() override {
        // A failed assertion in SetUpTestSuite returns before target_ is made, so a null target_
        // means the shared setup did not finish.
        ASSERT_TRUE(target_) << "no OpenGL context";
        GameOptions options;
        options.content_dir = CM_TEST_CONTENT_DIR;
        options.save_path = ":memory:";
        std::string error;
        ASSERT_TRUE(game.open(options, error)) << error;
        world().load_scene(kMenuScene);
        for (int i = 0; i < 3; ++i) world().step(1.0 / 60);
        ASSERT_EQ(world().active_scene(), kMenuScene);
    }
    HostWorld& world() { return game.world(); }

    // Two frames, as ImGui settles a window's layout in its first.
    void draw() {
        for (int i = 0; i < 2; ++i) {
            target_->bind(kWidth, kHeight);
            glClearColor(kClear[0], kClear[1], kClear[2], 1);
            // Cleared on each pass, so what is read after the loop is the second frame alone.
            glClear(GL_COLOR_BUFFER_BIT);
            ui_->begin_frame(kWidth, kHeight, 1.0 / 60);
            inspector.draw(world());
            ui_->end_frame();
        }
        target_->read(pixels);
    }
    // Pixels are four bytes each, row after row: x 641 in row 0 starts at byte 2564. The test's
    // bool adds 0 or 1 to the count.
    template <class Test> int count(Region r, Test test) const {
        int n = 0;
        for (int y = r.y0; y < r.y1; ++y)
            for (int x = r.x0; x < r.x1; ++x) n += test(&pixels[(static_cast<size_t>(y) * kWidth + x) * 4]);
        return n;
    }
    int drawn(Region r) const {
        return count(r, [](const std::uint8_t* p) {
            // The clear colour scales to 25.5, 127.5 and 51, so a channel may be stored rounded
            // either way; a difference of 1 still counts as undrawn.
            for (int c = 0; c < 3; ++c)
                if (std::abs(p[c] - std::lround(kClear[c] * 255)) > 1) return true;
            return false;
        });
    }
    // Text is drawn light on the window's dark background.
    int text(Region r) const {
        // The brightest channel of the clear colour is about 128, so bare background stays below
        // the threshold of 150.
        return count(r, [](const std::uint8_t* p) { return p[0] > 150 && p[1] > 150 && p[2] > 150; });
    }

    // 641, while kGame stops before 639: columns 639 and 640 belong to neither region, so a window
    // border falling there upsets neither count.
    static constexpr int kLeft = kWidth * 2 / 3 + 1;
    static constexpr Region kGame{0, 0, kWidth * 2 / 3 - 1, kHeight};
    static constexpr Region kWindow{kLeft, 0, kWidth, kHeight};
    // Multiplying before dividing matters in integers, as 34 / 100 alone would be 0. Here 540 * 34
    // / 100 gives row 183.
    static constexpr Region kTree{kLeft, 0, kWidth, kHeight * 34 / 100};
    static constexpr Region kComponents{kLeft, kHeight * 42 / 100, kWidth, kHeight * 72 / 100};
    static constexpr Region kSaved{kLeft, kHeight * 82 / 100, kWidth, kHeight};

    static inline std::unique_ptr<render::GlContext> gl_;
    static inline std::unique_ptr<render::UiRenderer> ui_;
    static inline std::unique_ptr<render::Framebuffer> target_;
    Game game;
    desktop::Inspector inspector;
    std::vector<std::uint8_t> pixels;
};

TEST_F(InspectorPicture, TheWindowCoversTheRightThirdAndLeavesTheGameVisible) {
    draw();
    EXPECT_EQ(drawn(kGame), 0);
    EXPECT_GT(drawn(kWindow), kWindow.area() * 95 / 100);
    // The menu scene's roots are listed.
    EXPECT_GT(text(kTree), 200);
}

TEST_F(InspectorPicture, TheSelectedObjectsFieldsFillTheComponentsPart) {
    draw();
    // This part may show some text with nothing selected, so the selection has to add to this
    // count rather than reach a fixed total.
    const int unselected = text(kComponents);
    GameObject* canvas = world().find("Canvas");
    ASSERT_NE(canvas, nullptr);
    inspector.select(canvas);
    draw();
    EXPECT_EQ(inspector.selected(world()), canvas);
    EXPECT_GT(text(kComponents), unselected + 500);
}

TEST_F(InspectorPicture, TheSavedStateListsTheStoredKeys) {
    draw();
    const int before = text(kSaved);
    // The keys are stored after the baseline was drawn, so the extra light pixels come from these
    // four entries.
    for (int i = 0; i < 4; ++i) world().store().set_string(indexed_key("inspected", i), "a stored value");
    draw();
    EXPECT_GT(text(kSaved), before + 300);
}

}  // namespace
}  // namespace cm::test
