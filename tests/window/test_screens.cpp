// Pictures written by `citymission shot`: chosen regions hold what the screen should show there.
#include <filesystem>
#include <string>

#include "window_shots.h"

namespace cm::test {
namespace {

class Screens : public ShotSuite<Screens> {
protected:
    static void SetUpTestSuite() { run("cm_window_regions", std::string(CM_TEST_WINDOW_DIR) + "/regions.scn"); }
    static const view::UiNode& node(const std::string& shot, const std::string& name) {
        static const view::UiNode none{};
        const auto& nodes = sink_->shots[shot].nodes;
        auto it = nodes.find(name);
        EXPECT_NE(it, nodes.end()) << name << " not shown in " << shot;
        return it == nodes.end() ? none : it->second;
    }
};

TEST_F(Screens, TheScenarioRunsAndWritesEveryShotAndTheEnd) {
    EXPECT_EQ(status_, 0);
    for (const char* name : {"consent", "menu", "day", "night", "inspector", "frames", "end"})
        EXPECT_TRUE(std::filesystem::exists(out_ + "/" + name + ".png")) << name;
}

// A button's own colour fills its rectangle away from its label, and the panel behind it shows
// where the button is not.
TEST_F(Screens, ButtonsShowTheirColourInsideTheirRects) {
    struct Case {
        const char* shot;
        const char* button;
    } cases[] = {{"consent", "AcceptButton"}, {"consent", "PrivacyButton"}, {"menu", "PlayButton"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.shot) + " " + c.button);
        const Picture p = picture(c.shot);
        const view::UiNode& n = node(c.shot, c.button);
        ASSERT_TRUE(n.has_image);
        const int x = static_cast<int>(n.rect.x + 8), y = static_cast<int>(n.rect.y + n.rect.h / 2);
        EXPECT_LT(difference(p.at(x, y), n.image_color), 0.08f);
        EXPECT_GT(difference(p.at(static_cast<int>(n.rect.x) - 6, y), n.image_color), 0.08f);
    }
}

// The level's caption is drawn: some pixels inside its rectangle take the text's colour, and the
// box around them lies inside the rectangle.
TEST_F(Screens, TheHudTextHasANonEmptyBoundingBox) {
    const Picture p = picture("day");
    const view::UiNode& n = node("day", "Levelno");
    ASSERT_TRUE(n.has_text);
    ASSERT_FALSE(n.text.empty());
    int x0 = p.width, y0 = p.height, x1 = -1, y1 = -1;
    for (int y = static_cast<int>(n.rect.y); y < static_cast<int>(n.rect.y + n.rect.h); ++y)
        for (int x = static_cast<int>(n.rect.x); x < static_cast<int>(n.rect.x + n.rect.w); ++x)
            if (difference(p.at(x, y), n.text_color) < 0.1f) {
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    ASSERT_GE(x1, x0);
    EXPECT_GT(x1 - x0, 20);
    EXPECT_GT(y1 - y0, 8);
}

// The sky over the city's west side takes the day sky's colour by day and the night sky's at night.
TEST_F(Screens, TheSkyFollowsTheDayAndTheNight) {
    const Color day_sky{0.5f, 0.75f, 1, 1}, night_sky{0.05f, 0.05f, 0.15f, 1};
    const Color day = picture("day").at(420, 110), night = picture("night").at(420, 110);
    EXPECT_LT(difference(day, day_sky), 0.1f);
    EXPECT_LT(difference(night, night_sky), 0.1f);
    EXPECT_GT(difference(day, night), 0.3f);
}

// F1 opens the inspector over the right third of the screen and leaves the rest as it was.
TEST_F(Screens, TheInspectorCoversTheRightThirdOnly) {
    const Picture before = picture("night"), open = picture("inspector");
    int changed_right = 0, changed_left = 0;
    for (int y = 0; y < 720; y += 8) {
        for (int x = 900; x < 1280; x += 8) changed_right += difference(before.at(x, y), open.at(x, y)) > 0.05f;
        for (int x = 0; x < 800; x += 8) changed_left += difference(before.at(x, y), open.at(x, y)) > 0.05f;
    }
    EXPECT_GT(changed_right, 1000);
    EXPECT_EQ(changed_left, 0);
}

// F2 lays the frame counter over the top left corner: over the minimap's top, a dark box with
// light text where the minimap showed.
TEST_F(Screens, TheFrameCounterShowsAtTheTopLeft) {
    const Picture before = picture("night"), counted = picture("frames");
    const auto dark = [](Color c) { return c.r < 0.2f && c.g < 0.2f && c.b < 0.2f; };
    const auto light = [](Color c) { return c.r > 0.7f && c.g > 0.7f && c.b > 0.7f; };
    int dark_before = 0, dark_counted = 0, light_counted = 0, seen = 0;
    for (int y = 24; y < 34; ++y) {
        for (int x = 24; x < 186; x += 2) {
            ++seen;
            dark_before += dark(before.at(x, y));
            dark_counted += dark(counted.at(x, y));
            light_counted += light(counted.at(x, y));
        }
    }
    EXPECT_LT(dark_before, seen / 4) << "the minimap";
    EXPECT_GT(dark_counted, seen / 2) << "the counter's box";
    EXPECT_GT(light_counted, 10) << "the counter's text";
}

// The window's title names what is played: the run ends in level 1.
TEST_F(Screens, TheTitleNamesTheLevel) { EXPECT_EQ(sink_->title(), "City Mission - Level 1"); }

}  // namespace
}  // namespace cm::test
