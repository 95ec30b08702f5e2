// The inspector drawn over the shipped menu scene: its window fills the right third and each
// of its parts shows what it lists.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "app/game.h"
#include "desktop/inspector.h"
#include "imgui_harness.h"

namespace cm::test {
namespace {

constexpr int kWidth = 960;
constexpr int kHeight = 540;
constexpr int kMenuScene = 1;

struct Region {
    int x0, y0, x1, y1;
};

class InspectorPicture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(harness.open(kWidth, kHeight, error)) << error;
        GameOptions options;
        options.content_dir = CM_TEST_CONTENT_DIR;
        options.save_path = ":memory:";
        ASSERT_TRUE(game.open(options, error)) << error;
        world().load_scene(kMenuScene);
        for (int i = 0; i < 3; ++i) world().step(1.0 / 60);
        ASSERT_EQ(world().active_scene(), kMenuScene);
    }
    World& world() { return game.world(); }

    // Two frames, as ImGui settles a window's layout in its first.
    void draw() {
        for (int i = 0; i < 2; ++i) {
            harness.begin_frame();
            inspector.draw(world());
            harness.end_frame(pixels);
        }
    }
    const std::uint8_t* at(int x, int y) const { return &pixels[(static_cast<size_t>(y) * kWidth + x) * 4]; }
    template <class Test> int count(Region r, Test test) const {
        int n = 0;
        for (int y = r.y0; y < r.y1; ++y)
            for (int x = r.x0; x < r.x1; ++x) n += test(at(x, y));
        return n;
    }
    int drawn(Region r) const {
        return count(r, [](const std::uint8_t* p) {
            for (int c = 0; c < 3; ++c)
                if (std::abs(p[c] - std::lround(ImguiHarness::kClear[c] * 255)) > 1) return true;
            return false;
        });
    }
    // Text is drawn light on the window's dark background.
    int text(Region r) const {
        return count(r, [](const std::uint8_t* p) { return p[0] > 150 && p[1] > 150 && p[2] > 150; });
    }
    static int area(Region r) { return (r.x1 - r.x0) * (r.y1 - r.y0); }

    static constexpr int kLeft = kWidth * 2 / 3 + 1;
    static constexpr Region kGame{0, 0, kWidth * 2 / 3 - 1, kHeight};
    static constexpr Region kWindow{kLeft, 0, kWidth, kHeight};
    static constexpr Region kTree{kLeft, 0, kWidth, kHeight * 34 / 100};
    static constexpr Region kComponents{kLeft, kHeight * 42 / 100, kWidth, kHeight * 72 / 100};
    static constexpr Region kSaved{kLeft, kHeight * 82 / 100, kWidth, kHeight};

    ImguiHarness harness;
    Game game;
    desktop::Inspector inspector;
    std::vector<std::uint8_t> pixels;
};

TEST_F(InspectorPicture, TheWindowCoversTheRightThirdAndLeavesTheGameVisible) {
    draw();
    EXPECT_EQ(drawn(kGame), 0);
    EXPECT_GT(drawn(kWindow), area(kWindow) * 95 / 100);
    // The menu scene's roots are listed.
    EXPECT_GT(text(kTree), 200);
}

TEST_F(InspectorPicture, TheSelectedObjectsFieldsFillTheComponentsPart) {
    draw();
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
    for (int i = 0; i < 4; ++i) world().store().set_string(indexed_key("inspected", i), "a stored value");
    draw();
    EXPECT_GT(text(kSaved), before + 300);
}

}  // namespace
}  // namespace cm::test
