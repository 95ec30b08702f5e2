// The canvas and the shown ads as pixels: panels, texts, controls and a full-screen ad.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "engine/ui.h"
#include "ui_picture_fixture.h"
#include "view/ads_capture.h"
#include "view/ui_layout.h"

namespace cm::test {
namespace {

::testing::AssertionResult inside(const PixelBox& b, const view::Rect& r) {
    // This has to come first: an empty box has x0 = y0 = 2^30 and x1 = y1 = -1, which would pass
    // the comparisons below and count as inside.
    if (b.empty()) return ::testing::AssertionFailure() << "nothing drawn";
    // The box's x1 and y1 are its last drawn pixels, while the rect's far edge is already outside,
    // hence the strict comparison. For x 170 and width 300 the last column allowed is 469.
    if (b.x0 >= r.x && b.y0 >= r.y && b.x1 < r.x + r.w && b.y1 < r.y + r.h) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "drawn over " << b.x0 << ".." << b.x1 << " × " << b.y0 << ".." << b.y1
                                         << ", outside {" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << "}";
}

TEST_F(UiPicture, APanelFillsItsRectInItsColour) {
    view::UiView ui;
    ui.nodes.push_back(panel({100, 50, 200, 100}, {1, 0, 0, 1}));
    ui.nodes.push_back(panel({350, 50, 200, 100}, {0, 0, 1, 0.5f}));
    ui.nodes.push_back(panel({100, 200, 200, 100}, {0, 1, 0, 1}));
    // A quarter of 200 px is 50, so columns 100 to 149 are lit: the sample at 120 is green and the
    // one at 160 stays black.
    ui.nodes.back().fill = 0.25f;
    draw(ui);
    EXPECT_TRUE(near_rgb(at(150, 80), {255, 0, 0, 255}));
    EXPECT_TRUE(near_rgb(at(100, 50), {255, 0, 0, 255})) << "its first pixel";
    EXPECT_TRUE(near_rgb(at(299, 149), {255, 0, 0, 255})) << "its last pixel";
    EXPECT_TRUE(near_rgb(at(99, 80), {0, 0, 0, 255}));
    EXPECT_TRUE(near_rgb(at(300, 80), {0, 0, 0, 255}));
    EXPECT_TRUE(near_rgb(at(150, 150), {0, 0, 0, 255}));
    // Blue at alpha 0.5 over black gives 0.5 * 255 = 127.5, so 128 within the tolerance of 3.
    EXPECT_TRUE(near_rgb(at(450, 100), {0, 0, 128, 255})) << "half transparent over black";
    EXPECT_TRUE(near_rgb(at(120, 250), {0, 255, 0, 255})) << "filled from the left";
    EXPECT_TRUE(near_rgb(at(160, 250), {0, 0, 0, 255})) << "a quarter filled";
}

TEST_F(UiPicture, AvatarsAreDiscsTellingThemselvesApartByTheirFigure) {
    view::UiView ui;
    for (int i = 0; i < 2; ++i) {
        // The squares start at x 100 and 300 and are 100 px wide, so the discs have a radius of 50
        // around (150, 150) and (350, 150).
        ui.nodes.push_back(panel({100.f + 200 * i, 100, 100, 100}, {1, 1, 1, 1}));
        ui.nodes.back().sprite = i == 0 ? "Avatar0" : "Avatar1";
    }
    draw(ui);
    for (int x : {100, 300}) {
        // This point lies 48 px from the centre both ways, about 68 px in a straight line, which
        // is outside the radius of 50 but inside the square.
        EXPECT_TRUE(near_rgb(at(x + 2, 102), {0, 0, 0, 255})) << "a disc, not its square";
        // 35 px left of the centre: within the disc, yet beside the figure, so the plain image
        // colour shows.
        EXPECT_TRUE(near_rgb(at(x + 15, 150), {255, 255, 255, 255})) << "the disc in the image's colour";
    }
    // The same spot on both avatars, 5 px above the centre, so a difference in colour comes from
    // the figure and not from where it was sampled.
    const Rgba head0 = at(150, 145), head1 = at(350, 145);
    EXPECT_FALSE(near_rgb(head0, {255, 255, 255, 255}, 30)) << "a figure on the disc";
    EXPECT_FALSE(near_rgb(head0, head1, 30)) << "in another colour for another avatar";
    EXPECT_TRUE(near_rgb(at(150, 185), head0)) << "head and shoulders alike";
}

TEST_F(UiPicture, LaterNodesDrawOverEarlierOnes) {
    view::UiView ui;
    ui.nodes.push_back(panel({0, 0, 640, 360}, {1, 1, 1, 1}));
    ui.nodes.push_back(panel({200, 100, 100, 100}, {0, 0, 0, 1}));
    draw(ui);
    EXPECT_TRUE(near_rgb(at(250, 150), {0, 0, 0, 255}));
    // This point is covered by the first panel alone and shows that the second one did not paint
    // beyond its rect.
    EXPECT_TRUE(near_rgb(at(150, 150), {255, 255, 255, 255}));
}

TEST_F(UiPicture, ATextIsDrawnCentredInItsRectAtItsSize) {
    const view::Rect r{170, 100, 300, 80};
    const PixelBox small = drawn_text(r, "Play", 32);
    ASSERT_TRUE(inside(small, r));
    // The rect's centre is 170 + 300 / 2 = 320 across and 100 + 80 / 2 = 140 down. The tolerances
    // are there because the box measures ink, and the letters' ink need not be centred exactly as
    // the line of text is.
    EXPECT_NEAR((small.x0 + small.x1) / 2.0, 320, 6) << "centred across";
    EXPECT_NEAR((small.y0 + small.y1) / 2.0, 140, 8) << "centred down";
    EXPECT_GT(small.height(), 16);

    const PixelBox big = drawn_text(r, "Play", 64);
    // Both sizes are measured from separate pictures, as drawn_text clears and redraws each time.
    // Going from 32 to 64 px must double the ink, give or take an eighth.
    EXPECT_NEAR(static_cast<double>(big.width()) / small.width(), 2, 0.25);
    EXPECT_NEAR(static_cast<double>(big.height()) / small.height(), 2, 0.25);
}

TEST_F(UiPicture, AWideTextWrapsInsideItsRect) {
    const view::Rect r{220, 60, 200, 240};
    const PixelBox box = drawn_text(r, "Reach the marker before the time runs out", 24);
    ASSERT_TRUE(inside(box, r));
    EXPECT_GT(box.height(), 2 * 24) << "three lines";
    EXPECT_LT(box.height(), 4 * 24);
}

TEST_F(UiPicture, ATextTakesItsColour) {
    view::UiView ui;
    ui.nodes.push_back(panel({0, 0, 640, 360}, {1, 1, 1, 1}));
    ui.nodes.push_back(text({0, 0, 640, 360}, "IIIIIIII", 64, {1, 0, 0, 1}));
    draw(ui);
    int red = 0;
    for (int x = 0; x < kWidth; ++x) {
        const Rgba c = at(x, 180);
        // Green and blue must be low as well, because the white background also has a full red
        // channel. Edge pixels blended with white fail this, so what is counted is the solid core
        // of the strokes.
        red += c.r > 200 && c.g < 60 && c.b < 60;
    }
    EXPECT_GT(red, 8 * 3) << "eight red strokes across the middle";
}

struct HandleCase {
    float fraction;
    float centre_x;  // the handle's centre: the track runs inside its radius at both ends
};

TEST_F(UiPicture, ASlidersHandleSitsAtItsValue) {
    // A 400 × 40 slider: the handle's radius is 14, so its centre runs from 114 to 486.
    const HandleCase cases[] = {{0, 114}, {0.25f, 207}, {0.5f, 300}, {1, 486}};
    for (const HandleCase& c : cases) {
        view::UiView ui;
        view::UiNode s;
        s.rect = {100, 200, 400, 40};
        s.is_slider = true;
        s.catches_pointer = true;
        s.slider_fraction = c.fraction;
        ui.nodes.push_back(s);
        draw(ui);
        // A threshold of 200 in every channel is meant to pick out the handle alone. If the track
        // or its fill passed too, the box would stretch and its middle would move away from
        // centre_x.
        const PixelBox handle = lit(0, 200, kWidth, 240, 200);
        ASSERT_FALSE(handle.empty()) << c.fraction;
        EXPECT_NEAR((handle.x0 + handle.x1) / 2.0, c.centre_x, 1.5) << c.fraction;
        EXPECT_NEAR((handle.y0 + handle.y1) / 2.0, 220, 1.5) << c.fraction;
        // The ends are left out because a sample 30 px beside the handle would miss the slider:
        // 114 - 30 = 84 lies before its left edge at 100, and 486 + 30 = 516 beyond its right edge
        // at 500.
        if (c.fraction > 0.1f && c.fraction < 0.9f) {
            // 30 px clears the handle's radius of 14 on both sides. At a quarter the samples are
            // at x 177 and 237, around a centre of 207.
            const Rgba filled = at(static_cast<int>(c.centre_x) - 30, 220),
                       empty = at(static_cast<int>(c.centre_x) + 30, 220);
            EXPECT_GT(filled.b, empty.b + 60) << "the part below the value is filled";
        }
    }
}

TEST_F(UiPicture, AButtonIsLighterHoveredDarkerPressedAndGreyWhenOff) {
    struct State {
        bool hovered, pressed, interactable;
    };
    // The order matters, since the checks below use the index: 0 idle, 1 hovered, 2 pressed, 3 not
    // interactable. A pressed button is also hovered, as it is under a real pointer.
    const State states[] = {{false, false, true}, {true, false, true}, {true, true, true}, {false, false, false}};
    int red[4] = {};
    int grey_gap[4] = {};
    for (int i = 0; i < 4; ++i) {
        view::UiView ui;
        view::UiNode b = panel({200, 100, 240, 80}, {0.8f, 0.2f, 0.2f, 1});
        b.is_button = true;
        b.hovered = states[i].hovered;
        b.pressed = states[i].pressed;
        b.interactable = states[i].interactable;
        ui.nodes.push_back(b);
        draw(ui);
        const Rgba c = at(320, 140);
        red[i] = c.r;
        // Red minus green tells how far the colour is from grey. Idle it is about 204 - 51 = 153,
        // so the disabled button has to come out below about 51.
        grey_gap[i] = c.r - c.g;
    }
    // 0.8 * 255 = 204: an idle button shows the image's colour unchanged, which makes it the
    // baseline for the other three states.
    EXPECT_NEAR(red[0], 204, 3);
    EXPECT_GT(red[1], red[0] + 5) << "hovered";
    EXPECT_LT(red[2], red[0] - 20) << "pressed";
    EXPECT_LT(grey_gap[3], grey_gap[0] / 3) << "not interactable: grey";
}

// The field's box runs from x 170 to 470; its text starts at 178.
class InputPicture : public UiPicture {
protected:
    // A field with black 28 px text: its text, or its placeholder while empty.
    static view::UiView field(std::string_view text, bool focused) {
        // Text and placeholder are both set, and it is the renderer that picks one by whether the
        // text is empty. The tests therefore differ just in the two arguments.
        view::UiNode f;
        f.rect = {170, 150, 300, 60};
        f.is_input = true;
        f.has_text = true;
        f.catches_pointer = true;
        f.text = text;
        f.placeholder = "Your name";
        f.font_px = 28;
        f.text_color = {0, 0, 0, 1};
        f.focused = focused;
        view::UiView ui;
        ui.nodes.push_back(f);
        return ui;
    }
    // Pixels in column x of the field's height that are dark.
    int dark_in_column(int x) const {
        int dark = 0;
        // The text is black, so low red is enough to tell ink and caret from the light box. The
        // caller compares the count with the font's 28 px to tell a caret from a letter.
        for (int y = 150; y < 210; ++y) dark += at(x, y).r < 60;
        return dark;
    }
    int rightmost_dark(int y) const {
        // Starting at 460 keeps the scan clear of the border near x 470, and stopping after 179
        // keeps it off the left one. The result is -1 when the row has no dark pixel there.
        for (int x = 460; x > 178; --x)
            if (at(x, y).r < 60) return x;
        return -1;
    }
};

TEST_F(InputPicture, AnEmptyInputFieldShowsItsPlaceholderAndAFocusedOneACaret) {
    draw(field("", false));
    EXPECT_TRUE(near_rgb(at(172, 152), {247, 247, 247, 255}, 4)) << "the box";
    int grey = 0;
    for (int y = 150; y < 210; ++y)
        for (int x = 170; x < 470; ++x) {
            const Rgba c = at(x, y);
            grey += c.r < 200 && c.r > 60 && std::abs(c.r - c.b) < 20;
        }
    EXPECT_GT(grey, 50) << "the placeholder in grey";

    EXPECT_GT(at(320, 150).r, 100) << "an idle field's border is grey";
    draw(field("Ann", false));
    // The end of the same text without focus, measured first. The second picture adds the caret,
    // so a dark pixel further right in that row must be the caret and not a letter.
    const int ink = rightmost_dark(180);
    draw(field("Ann", true));
    const Rgba border = at(320, 150);
    EXPECT_GT(border.b, border.r + 60) << "a focused field's border is blue";
    const int caret = rightmost_dark(180);
    EXPECT_GT(caret, ink) << "a caret after the text";
    // A caret fills most of a column at a 28 px font, so at least 20 dark pixels are asked for.
    EXPECT_GE(dark_in_column(caret), 20) << "as tall as the text";
}

TEST_F(InputPicture, ALongTextBeingTypedKeepsItsCaretInTheBox) {
    // Forty letters at 28 px are far wider than the 300 px box. Without scrolling, the caret would
    // fall outside the box and the search below would leave -1.
    draw(field("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", true));
    // The caret is as tall as the font; a lower-case glyph is about half that.
    int caret = -1;
    // Later columns overwrite earlier ones, so the rightmost match is kept. The end at 462 mirrors
    // the 8 px by which the text is inset on the left.
    for (int x = 400; x < 462; ++x)
        if (dark_in_column(x) >= 25) caret = x;
    EXPECT_GT(caret, 440) << "the caret at the box's right end";
}

TEST_F(UiPicture, AShownInterstitialCoversTheCanvasWithItsDarkPanel) {
    network->load_interstitial("unit-i", {},
                               [](std::shared_ptr<mobile_ads::InterstitialAd> ad, const mobile_ads::AdError*) {
                                   // The ad is shown from its own load callback, and the pointer
                                   // is checked first because a failed load hands over an error
                                   // instead.
                                   if (ad) ad->show();
                               });
    // World time has to pass before the capture, so that the load can finish and its callback can
    // show the ad.
    seconds(0.6);
    view::AdsView ads;
    view::capture_ads(*world, kWidth, kHeight, ads);
    ASSERT_TRUE(ads.full_screen_shown);
    view::UiView ui;
    ui.nodes.push_back(panel({0, 0, 640, 360}, {1, 0, 0, 1}));
    draw(ui, ads);
    // Two opposite corners, the left edge and a point near the middle. The canvas underneath is
    // full red, so a gap in the cover would show there as red near 255.
    for (const auto& [x, y] : {std::pair{10, 10}, {630, 350}, {320, 300}, {10, 180}}) {
        const Rgba c = at(x, y);
        EXPECT_LT(c.r, 40) << x << ", " << y << ": the red canvas is covered";
        EXPECT_LT(c.g, 40);
    }
    const view::Rect& close = ads.full_screen.close_button;
    // 3 px inside the button's left edge at half its height, to meet its background rather than
    // its label.
    EXPECT_GT(at(static_cast<int>(close.x + 3), static_cast<int>(close.y + close.h / 2)).g, 200)
        << "a light close button";
    const PixelBox title = lit(0, 100, kWidth, 180, 200);
    ASSERT_FALSE(title.empty()) << "its title";
    EXPECT_NEAR((title.x0 + title.x1) / 2.0, 320, 8);
}

TEST_F(UiPicture, ABannerIsALightBarWithItsTexts) {
    auto banner = network->create_banner_view("unit-b", mobile_ads::AdSize::banner(), mobile_ads::AdPosition::Bottom);
    banner->load({});
    // Loading takes world time, so the capture must wait, or the banner would not be there to be
    // captured.
    seconds(0.6);
    view::AdsView ads;
    view::capture_ads(*world, kWidth, kHeight, ads);
    ASSERT_EQ(ads.banners.size(), 1u);
    draw({}, ads);
    const view::Rect& r = ads.banners[0].rect;
    EXPECT_TRUE(near_rgb(at(static_cast<int>(r.x + 4), static_cast<int>(r.y + r.h / 2)), {247, 247, 247, 255}, 4));
    // 2 px left of the bar the picture is still black, so the bar keeps to its own rect and does
    // not run across the whole window.
    EXPECT_TRUE(near_rgb(at(static_cast<int>(r.x) - 2, static_cast<int>(r.y + r.h / 2)), {0, 0, 0, 255}));
    int dark = 0;
    // Walks one row, 35% of the way down the bar, 4 px clear of both ends. The bar is near 247, so
    // pixels below 128 belong to the text.
    for (int x = static_cast<int>(r.x) + 4; x < r.x + r.w - 4; ++x)
        dark += at(x, static_cast<int>(r.y + r.h * 0.35f)).r < 128;
    EXPECT_GT(dark, 10) << "the text on it";
}

TEST_F(UiPicture, TheConsentDialogIsACentredPanelWithAButton) {
    view::AdsView ads;
    ads.consent_shown = true;
    const float s = view::ads_scale(kHeight);
    // The dialog is laid out by hand here, not captured from the world: 560 × 300 units times the
    // scale, centred on (320, 180).
    ads.consent.panel = {320 - 280 * s, 180 - 150 * s, 560 * s, 300 * s};
    // The button's top is the panel's bottom less a 24 unit margin and its own 56 units. With a
    // scale of 0.5, for example, that is 180 + 75 - 12 - 28 = 215.
    ads.consent.accept_button = {320 - 110 * s, 180 + 150 * s - 24 * s - 56 * s, 220 * s, 56 * s};
    view::UiView ui;
    ui.nodes.push_back(panel({0, 0, 640, 360}, {1, 1, 1, 1}));
    draw(ui, ads);
    // White falls from 255 to 115, about 45%, as under a black cover of roughly 55% opacity.
    EXPECT_TRUE(near_rgb(at(5, 5), {115, 115, 115, 255}, 4)) << "the game dimmed behind it";
    EXPECT_GT(at(320 - 130, 120).r, 230) << "a light panel";
    const view::Rect& b = ads.consent.accept_button;
    const Rgba button = at(static_cast<int>(b.x + 4), static_cast<int>(b.y + b.h / 2));
    EXPECT_GT(button.b, button.r + 80) << "a blue button";
}

TEST_F(UiPicture, TheSameFrameDrawsTheSamePixels) {
    view::UiView ui;
    ui.nodes.push_back(panel({50, 50, 300, 100}, {0.2f, 0.5f, 0.9f, 0.8f}));
    ui.nodes.push_back(text({50, 50, 300, 100}, "Level 1", 30));
    draw(ui);
    // A copy is needed because draw reads the next picture back into the same member.
    const std::vector<std::uint8_t> first = pixels;
    draw(ui);
    // Exact equality, with no tolerance: state carried from one frame to the next would show in
    // the half transparent panel or in the smooth edges of the text.
    EXPECT_EQ(first, pixels);
}

// Values an inspector or set-field may put on a canvas at run time: the layout holds them to
// finite, bounded rects and font sizes, and the drawing draws something sane or nothing, never a
// signal or an assertion.
TEST_F(UiPicture, ExtremeCanvasValuesSetAtRunTimeAreHeldBeforeDrawing) {
    constexpr float kInf = std::numeric_limits<float>::infinity(), kNaN = std::numeric_limits<float>::quiet_NaN();
    GameObject& root = world->create_object("Canvas");
    Canvas& canvas = root.add_component<Canvas>();
    auto widget = [&](const char* name) -> GameObject& {
        GameObject& o = world->create_object(name, &root.transform());
        o.add_component<RectTransform>();
        return o;
    };
    // This local name hides the fixture's panel() helper for the rest of the test.
    GameObject& panel = widget("Panel");
    panel.add_component<Image>().color = {1, 1, 1, 1};
    panel.add_component<Button>();
    panel.add_component<Text>().set_text("Play");
    GameObject& slider = widget("Volume");
    slider.add_component<Slider>();
    GameObject& field = widget("Name");
    field.add_component<InputField>().set_text("Ann");
    // Panel, slider and field each become one node, although the panel carries an image, a button
    // and a text. The count of three is asserted after each layout.
    const std::vector<RectTransform*> rects{panel.get_component<RectTransform>(), slider.get_component<RectTransform>(),
                                            field.get_component<RectTransform>()};
    struct Row {
        const char* name;
        std::function<void(Canvas&, RectTransform&)> set;
    };
    // Each setter gets the canvas and one rect and is called once per widget, so the canvas rows
    // simply write the same value three times.
    const Row rows[] = {
        {"Canvas.referenceResolution 1e-10,1e-10",
         [](Canvas& c, RectTransform&) {
             c.referenceResolution = {1e-10f, 1e-10f};
         }},
        {"Canvas.referenceResolution 1e20,1e20",
         [](Canvas& c, RectTransform&) {
             c.referenceResolution = {1e20f, 1e20f};
         }},
        {"Canvas.referenceResolution NaN",
         [&](Canvas& c, RectTransform&) {
             // Covers NaN and infinity in one row, one on each axis.
             c.referenceResolution = {kNaN, kInf};
         }},
        {"Canvas.matchWidthOrHeight NaN", [&](Canvas& c, RectTransform&) { c.matchWidthOrHeight = kNaN; }},
        {"pivot 1e30",
         [](Canvas&, RectTransform& r) {
             r.pivot = {1e30f, 1e30f};
         }},
        {"height 1e-6", [](Canvas&, RectTransform& r) { r.height = 1e-6f; }},
        {"height 1e-11", [](Canvas&, RectTransform& r) { r.height = 1e-11f; }},
        {"width just over 2", [](Canvas&, RectTransform& r) { r.width = 2.0000002f; }},
        {"anchor 3.4e38",
         [](Canvas&, RectTransform& r) {
             // Just under the largest float, about 3.403e38, so multiplying it by a parent's size
             // in pixels overflows to infinity.
             r.anchorMin = r.anchorMax = {3.4e38f, 3.4e38f};
         }},
        {"anchors apart by 3.4e38",
         [](Canvas&, RectTransform& r) {
             // Both anchors are finite, but their distance of 6.8e38 is more than a float can hold
             // and becomes infinite.
             r.anchorMin = {-3.4e38f, 0}, r.anchorMax = {3.4e38f, 1};
         }},
        {"width infinite", [&](Canvas&, RectTransform& r) { r.width = kInf; }},
        {"size NaN", [&](Canvas&, RectTransform& r) { r.width = r.height = kNaN; }},
        {"negative size", [](Canvas&, RectTransform& r) { r.width = r.height = -50; }},
        {"offset 1e30",
         [](Canvas&, RectTransform& r) {
             r.anchoredPosition = {1e30f, -1e30f};
         }},
        {"local position 1e38",
         [](Canvas&, RectTransform& r) {
             r.game_object().transform().set_local_position({1e38f, 1e38f, 0});
         }},
        {"font size at its most",
         [](Canvas&, RectTransform& r) {
             // Widgets without the component are left as they are, hence the null check here and
             // in the rows below.
             if (auto* t = r.game_object().get_component<Text>()) t->fontSize = std::numeric_limits<int>::max();
         }},
        {"colour and fill NaN",
         [&](Canvas&, RectTransform& r) {
             if (auto* i = r.game_object().get_component<Image>())
                 i->color = {kNaN, kNaN, kNaN, kNaN}, i->fillAmount = kNaN;
         }},
        {"slider value infinite",
         [&](Canvas&, RectTransform& r) {
             // With both limits infinite, working out the fraction as (value - min) / (max - min)
             // gives infinity over infinity, which is NaN.
             if (auto* s = r.game_object().get_component<Slider>()) s->minValue = -kInf, s->maxValue = kInf;
         }},
    };
    view::UiView ui;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Puts back what an earlier row changed, so that one extreme is tested at a time. Font
        // size, colour, fill and slider range are not reset, which is why their rows come last; a
        // row that needs them plain belongs above those.
        canvas.referenceResolution = {1280, 720};
        canvas.matchWidthOrHeight = 0.5f;
        for (RectTransform* r : rects) {
            r->width = r->height = 100;
            r->anchoredPosition = {0, 0};
            r->anchorMin = r->anchorMax = r->pivot = {0.5f, 0.5f};
            r->game_object().transform().set_local_position({0, 0, 0});
            row.set(canvas, *r);
        }
        // The same view is filled again for each row, so the layout has to replace the old nodes
        // instead of adding to them.
        view::layout_canvas(*world, kWidth, kHeight, ui);
        ASSERT_EQ(ui.nodes.size(), 3u);
        EXPECT_TRUE(std::isfinite(ui.scale) && ui.scale > 0);
        for (const view::UiNode& n : ui.nodes) {
            // Comparisons with NaN are false, so the range checks here and below fail on NaN as
            // well as on values that are too large.
            for (float v : {n.rect.x, n.rect.y, n.rect.w, n.rect.h})
                EXPECT_TRUE(std::isfinite(v) && std::fabs(v) <= 1e6f) << v;
            EXPECT_TRUE(n.font_px >= 0 && n.font_px <= 1024) << n.font_px;
            EXPECT_TRUE(n.fill >= 0 && n.fill <= 1 && n.slider_fraction >= 0 && n.slider_fraction <= 1);
        }
        // Nothing is compared afterwards: the row passes if drawing gets through without a signal
        // or an assertion.
        draw(ui);
    }
}

// What the renderer is handed, whoever made it: arcs it cannot draw are left out.
TEST_F(UiPicture, RectsTooSmallForTheirRoundingOrCirclesDrawNoArcs) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    enum class Kind { Slider, Input, Button, Avatar, Stick, Hand };
    struct Row {
        const char* name;
        view::Rect rect;
        Kind kind;
    };
    // These rects go straight to the renderer without the layout's limits. 2.0000002f is the next
    // float above 2, so taking 1 px off each side leaves a width that is positive but almost
    // nothing.
    const Row rows[] = {
        {"a slider 1e-11 high", {10, 10, 200, 1e-11f}, Kind::Slider},
        {"a slider of negative height", {10, 10, 200, -30}, Kind::Slider},
        {"an input field just over 2 wide", {10, 10, 2.0000002f, 40}, Kind::Input},
        {"an input field of NaN", {kNaN, kNaN, kNaN, kNaN}, Kind::Input},
        {"a button just over 2 high", {10, 10, 100, 2.0000002f}, Kind::Button},
        {"a round picture 1e-7 across", {10, 10, 1e-7f, 1e-7f}, Kind::Avatar},
        {"a round picture of 1e20", {0, 0, 1e20f, 1e20f}, Kind::Avatar},
        {"a stick 1e-6 across", {10, 10, 1e-6f, 1e-6f}, Kind::Stick},
        {"a stick 3 px across", {10, 10, 3, 3}, Kind::Stick},
        {"a hand icon 1e-5 wide", {10, 10, 1e-5f, 40}, Kind::Hand},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        view::UiView ui;
        // Every row starts as a white image panel, and the flags or the sprite then choose which
        // shape the renderer tries to draw.
        view::UiNode n = panel(row.rect, {1, 1, 1, 1});
        n.is_slider = row.kind == Kind::Slider;
        n.is_input = row.kind == Kind::Input;
        n.is_button = row.kind == Kind::Button;
        n.is_joystick = row.kind == Kind::Stick;
        if (row.kind == Kind::Avatar) n.sprite = "Avatar1";
        if (row.kind == Kind::Hand) n.sprite = "HandIcon";
        ui.nodes.push_back(n);
        draw(ui);
    }
    // One renderer serves the whole suite, so a state left broken by the rows above would spoil
    // later pictures. An ordinary panel drawn last shows that it still works.
    view::UiView sane;
    sane.nodes.push_back(panel({100, 100, 50, 50}, {1, 1, 1, 1}));
    draw(sane);
    EXPECT_TRUE(near_rgb(at(120, 120), {255, 255, 255, 255})) << "drawing goes on afterwards";
}

}  // namespace
}  // namespace cm::test
