// The HUD's drawn pictures: the held item's icon, the on-screen stick and the crosshair.
#include <gtest/gtest.h>

#include <string_view>

#include "ui_picture_fixture.h"

namespace cm::test {
namespace {

// Each test builds a UiView with one white panel, sets its sprite name and for the stick its axes,
// draws it, then samples single pixels for white where the shape should be and black where it
// should not. Sample points are absolute screen pixels worked out from the panel's rect, so moving
// a rect means moving its points too. The icon cases share one parameterised test, while the stick
// tests go through a common drawing helper.
constexpr Rgba kOffPixel{0, 0, 0, 255};
constexpr Rgba kOnPixel{255, 255, 255, 255};

// Points as fractions of the icon's 100-pixel square.
struct IconCase {
    std::string_view sprite;
    float lit_x, lit_y;      // on the silhouette
    float empty_x, empty_y;  // inside where a disc would be, off the silhouette
};

class ItemIcons : public UiPicture, public ::testing::WithParamInterface<IconCase> {};

// The empty point is what tells an icon from a plain disc: the pistol's (0.2, 0.8) maps to pixel
// (220, 180), about 42 from the rect's centre and so inside a disc of radius 50.
TEST_P(ItemIcons, DrawTheItemsShapeNotADisc) {
    const IconCase& c = GetParam();
    view::UiView ui;
    ui.nodes.push_back(panel({200, 100, 100, 100}, {1, 1, 1, 1}));
    ui.nodes.back().sprite = c.sprite;
    draw(ui);
    auto px = [](float f) { return static_cast<int>(f * 100); };
    EXPECT_TRUE(near_rgb(at(200 + px(c.lit_x), 100 + px(c.lit_y)), kOnPixel)) << "on the shape";
    EXPECT_TRUE(near_rgb(at(200 + px(c.empty_x), 100 + px(c.empty_y)), kOffPixel)) << "beside it";
    const PixelBox box = lit(0, 0, kWidth, kHeight);
    EXPECT_GE(box.x0, 200);
    EXPECT_LT(box.x1, 300) << "within its rect";
}

// The sprite name becomes the test's name, so it must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Sprites, ItemIcons,
                         ::testing::Values(IconCase{"PistolIcon", 0.15f, 0.4f, 0.2f, 0.8f},
                                           IconCase{"RifleIcon", 0.6f, 0.44f, 0.2f, 0.7f},
                                           IconCase{"HandIcon", 0.5f, 0.7f, 0.5f, 0.06f}),
                         [](const auto& info) { return std::string(info.param.sprite); });

// Checks the pixel (220, 180) that the pistol must leave empty; (202, 102) is about 68 from the
// centre, outside the radius of 50.
TEST_F(UiPicture, ACircleIsStillADisc) {
    view::UiView ui;
    ui.nodes.push_back(panel({200, 100, 100, 100}, {1, 1, 1, 1}));
    ui.nodes.back().sprite = "Circle";
    draw(ui);
    EXPECT_TRUE(near_rgb(at(220, 180), kOnPixel));
    EXPECT_TRUE(near_rgb(at(202, 102), kOffPixel));
}

// The stick's rect: 200 pixels square, centre (200, 180); the knob's reach is 60 pixels.
class StickPicture : public UiPicture {
protected:
    void draw_stick(float h, float v) {
        view::UiView ui;
        ui.nodes.push_back(panel({100, 80, 200, 200}, {1, 1, 1, 1}));
        ui.nodes.back().sprite = "Circle";
        ui.nodes.back().is_joystick = true;
        ui.nodes.back().stick_x = h;
        ui.nodes.back().stick_y = v;
        draw(ui);
    }
};

TEST_F(StickPicture, AtRestTheKnobSitsOnTheSeeThroughBasesCentre) {
    draw_stick(0, 0);
    EXPECT_TRUE(near_rgb(at(200, 180), kOnPixel)) << "the knob";
    // 80 pixels above the centre: off the resting knob but inside the base's radius of 100.
    const Rgba base = at(200, 180 - 80);
    EXPECT_GT(base.r, 30) << "the base shows";
    EXPECT_LT(base.r, 140) << "see-through";
    EXPECT_TRUE(near_rgb(at(104, 84), kOffPixel)) << "a disc";
}

TEST_F(StickPicture, TheKnobFollowsTheAxesUpIsUp) {
    struct Case {
        float h, v;
        int x, y;
    };
    // Screen y grows downward, so v = 1 puts the knob at 180 - 60 = 120.
    for (const Case& c : {Case{1, 0, 260, 180}, Case{-1, 0, 140, 180}, Case{0, 1, 200, 120}, Case{0, -1, 200, 240}}) {
        draw_stick(c.h, c.v);
        EXPECT_TRUE(near_rgb(at(c.x, c.y), kOnPixel)) << "knob at " << c.x << ", " << c.y;
        EXPECT_FALSE(near_rgb(at(200, 180), kOnPixel, 60)) << "moved off the centre for " << c.h << ", " << c.v;
    }
}

TEST_F(UiPicture, TheCrosshairIsFourTicksRoundAnOpenCentreWithADot) {
    view::UiView ui;
    ui.nodes.push_back(panel({284, 144, 72, 72}, {1, 1, 1, 1}));
    ui.nodes.back().sprite = "Crosshair";
    draw(ui);
    EXPECT_TRUE(near_rgb(at(320, 180), kOnPixel)) << "the dot";
    for (const auto& [x, y] : {std::pair{345, 180}, {295, 180}, {320, 155}, {320, 205}})
        EXPECT_TRUE(near_rgb(at(x, y), kOnPixel)) << "a tick at " << x << ", " << y;
    // The first two points lie 8 pixels out, between the dot and the ticks 25 pixels out; the
    // others lie on the diagonals.
    for (const auto& [x, y] : {std::pair{328, 180}, {320, 172}, {345, 155}, {290, 210}})
        EXPECT_TRUE(near_rgb(at(x, y), kOffPixel)) << "open at " << x << ", " << y;
}

}  // namespace
}  // namespace cm::test
