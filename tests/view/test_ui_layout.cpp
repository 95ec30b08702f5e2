// Canvas layout: rect transforms onto windows of several sizes, and what a pointer reaches.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "canvas_fixture.h"
#include "character_controls.h"
#include "engine/reflect.h"
#include "engine/world.h"
#include "view/ui_layout.h"

namespace cm::test {
namespace {

// Checks how view::layout_canvas turns canvases and rect transforms into window rectangles, and
// which object view::node_at then finds under a point. The tests build a small object tree through
// CanvasTest, lay it out into a UiView and look up nodes by object. The view is a snapshot of the
// tree, so a test that changes an object lays out again before looking. A table of single boxes
// covers anchors, pivots and window scaling; the tests after it cover nesting, hiding, drawing
// order, pointer hits, moved transforms, texts and the joystick.
struct LayoutCase {
    const char* name;
    int width, height;
    // 0 scales the canvas by the window's width over the reference width, 1 by the height ratio,
    // and 0.5 by the square root of their product.
    float match;
    Place place;
    view::Rect expected;  // window pixels, y down
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

// sqrt(0.75): a 960 × 720 window halfway between matching width (0.75) and height (1).
constexpr float kHalfway = 0.8660254f;

// A place gives the lower and upper anchor, the pivot, the offset and the size, in canvas units
// with y up; expected is in pixels from the top left. For the bottom right corner, the pivot (1,
// 0) lands at 1280 - 10 = 1270 and 720 - 10 = 710, so a 100 × 40 box starts at 1170, 670. Between
// separate anchors the size is added to the span: -40 on a 1280 span leaves 1240, centred with 20
// on either side.
const LayoutCase kLayoutCases[] = {
    {"centred", 1280, 720, 0.5f, {}, {590, 310, 100, 100}},
    {"top left corner", 1280, 720, 0.5f, {{0, 1}, {0, 1}, {0, 1}, {20, -30}, {100, 50}}, {20, 30, 100, 50}},
    {"bottom right corner", 1280, 720, 0.5f, {{1, 0}, {1, 0}, {1, 0}, {-10, 10}, {100, 40}}, {1170, 670, 100, 40}},
    {"top right pivot at the centre",
     1280,
     720,
     0.5f,
     {{.5f, .5f}, {.5f, .5f}, {1, 1}, {}, {100, 100}},
     {540, 360, 100, 100}},
    {"stretched over the canvas", 1280, 720, 0.5f, {{0, 0}, {1, 1}, {.5f, .5f}, {}, {0, 0}}, {0, 0, 1280, 720}},
    {"stretched with a margin", 1280, 720, 0.5f, {{0, 0}, {1, 1}, {.5f, .5f}, {}, {-40, -20}}, {20, 10, 1240, 700}},
    {"top bar", 1280, 720, 0.5f, {{0, 1}, {1, 1}, {.5f, 1}, {}, {0, 80}}, {0, 0, 1280, 80}},
    {"moved stretch keeps its size",
     1280,
     720,
     0.5f,
     {{0, 0}, {1, 0}, {.5f, 0}, {0, 25}, {-100, 50}},
     {50, 645, 1180, 50}},
    {"twice the reference", 2560, 1440, 0.5f, {{0, 1}, {0, 1}, {0, 1}, {20, -30}, {100, 50}}, {40, 60, 200, 100}},
    {"twice the reference, bottom right",
     2560,
     1440,
     0.5f,
     {{1, 0}, {1, 0}, {1, 0}, {-10, 10}, {100, 40}},
     {2340, 1340, 200, 80}},
    {"narrow window, halfway match",
     960,
     720,
     0.5f,
     {{0, 1}, {0, 1}, {0, 1}, {20, -30}, {100, 50}},
     {20 * kHalfway, 30 * kHalfway, 100 * kHalfway, 50 * kHalfway}},
    {"narrow window, centred",
     960,
     720,
     0.5f,
     {},
     {480 - 50 * kHalfway, 360 - 50 * kHalfway, 100 * kHalfway, 100 * kHalfway}},
    {"narrow window matching width",
     960,
     720,
     0,
     {{1, 1}, {1, 1}, {1, 1}, {-20, -20}, {100, 100}},
     {960 - 15 - 75, 15, 75, 75}},
    {"narrow window matching height",
     960,
     720,
     1,
     {{1, 1}, {1, 1}, {1, 1}, {-20, -20}, {100, 100}},
     {960 - 20 - 100, 20, 100, 100}},
    {"narrow window, stretched", 960, 720, 0.5f, {{0, 0}, {1, 1}, {.5f, .5f}, {}, {0, 0}}, {0, 0, 960, 720}},
};

// CanvasTest is already a GoogleTest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class LayoutCases : public CanvasTest, public ::testing::WithParamInterface<LayoutCase> {};

// Every case keeps the 1280 × 720 reference and varies only the window, the match and the box, so
// a failure points at one rule of the layout.
TEST_P(LayoutCases, PlacesTheRectOnTheWindow) {
    const LayoutCase& c = GetParam();
    GameObject& root = canvas("Canvas", {1280, 720}, c.match);
    GameObject& box = image("Box", root, c.place);
    view::UiView ui;
    view::layout_canvas(*world, c.width, c.height, ui);
    const view::UiNode* n = node_of(ui, box);
    ASSERT_NE(n, nullptr);
    // The looser tolerance, a fiftieth of a pixel, leaves room for rounding in the cases scaled by
    // an irrational factor.
    EXPECT_TRUE(same_rect(n->rect, c.expected, 0.02f));
}

// GoogleTest accepts only letters, digits and underscores in a generated name, and the names must
// be unique. "top left corner" becomes top_left_corner; two names that differ only in punctuation
// would collide.
INSTANTIATE_TEST_SUITE_P(Anchors, LayoutCases, ::testing::ValuesIn(kLayoutCases), [](const auto& info) {
    std::string s = info.param.name;
    // isalnum is undefined for negative values, which a plain char may hold, hence the cast below.
    for (char& ch : s)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return s;
});

// The window is twice the reference, so each canvas unit is two pixels and the panel covers 40,
// 60, 800, 600.
TEST_F(CanvasTest, ChildrenLieInTheirParentsRect) {
    GameObject& root = canvas("Canvas");
    GameObject& panel = image("Panel", root, {{0, 1}, {0, 1}, {0, 1}, {20, -30}, {400, 300}});
    GameObject& inset = image("Inset", panel, {{0, 0}, {1, 1}, {.5f, .5f}, {}, {-20, -20}});
    GameObject& corner = image("Corner", panel, {{1, 0}, {1, 0}, {1, 0}, {}, {50, 50}});
    GameObject& plain = spawn("Plain", &panel.transform());
    plain.add_component<Image>();
    view::UiView ui;
    view::layout_canvas(*world, 2560, 1440, ui);
    ASSERT_NE(node_of(ui, inset), nullptr);
    // The inset is 20 units smaller than the panel each way, so 10 units, or 20 pixels, remain on
    // each side: 40 + 20 = 60 and 800 - 40 = 760.
    EXPECT_TRUE(same_rect(node_of(ui, inset)->rect, {60, 80, 760, 560}));
    // The panel ends at 840, 660; the corner's 100 pixel square ends there too.
    EXPECT_TRUE(same_rect(node_of(ui, corner)->rect, {740, 560, 100, 100}));
    EXPECT_TRUE(same_rect(node_of(ui, plain)->rect, {40, 60, 800, 600})) << "no rect transform: its parent's rect";
    EXPECT_FLOAT_EQ(ui.scale, 2);
}

TEST_F(CanvasTest, ANestedCanvasIsLaidOutInsideItsParent) {
    GameObject& root = canvas("Canvas");
    GameObject& panel = image("Panel", root, {{0, 1}, {0, 1}, {0, 1}, {100, -100}, {400, 200}});
    GameObject& inner = canvas("Inner", {1280, 720}, 0.5f, 0, &panel.transform());
    auto& rt = inner.add_component<RectTransform>();
    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 1};
    // With anchors at opposite corners a zero size means exactly the parent's rect.
    rt.width = rt.height = 0;
    GameObject& dot = image("Dot", inner, {{0, 0}, {0, 0}, {0, 0}, {10, 10}, {20, 20}});
    view::UiView ui;
    view::layout_canvas(*world, 1280, 720, ui);
    const view::UiNode* n = node_of(ui, dot);
    ASSERT_NE(n, nullptr) << "a canvas inside another is drawn with it";
    // The panel's bottom edge is at 100 + 200 = 300; 10 up from it and 20 high puts the dot's top
    // at 270.
    EXPECT_TRUE(same_rect(n->rect, {110, 270, 20, 20}));
    ASSERT_NE(node_of(ui, panel), nullptr);
    // The nodes lie in one array, so the pointer differences are indices, and a lower index is
    // drawn earlier.
    EXPECT_LT(node_of(ui, panel) - ui.nodes.data(), n - ui.nodes.data()) << "parents before children";
}

// Covers three ways to hide: an inactive object with its children, an inactive canvas, and a
// disabled image on an active object.
TEST_F(CanvasTest, HiddenObjectsAndCanvasesAreLeftOut) {
    GameObject& root = canvas("Canvas");
    GameObject& shown = image("Shown", root, {});
    GameObject& hidden = image("Hidden", root, {});
    GameObject& under_hidden = image("UnderHidden", hidden, {});
    GameObject& off_canvas = canvas("OffCanvas");
    GameObject& on_off_canvas = image("OnOffCanvas", off_canvas, {});
    GameObject& disabled = image("Disabled", root, {});
    disabled.get_component<Image>()->set_enabled(false);
    hidden.set_active(false);
    off_canvas.set_active(false);
    view::UiView ui;
    view::layout_canvas(*world, 1280, 720, ui);
    EXPECT_NE(node_of(ui, shown), nullptr);
    EXPECT_EQ(node_of(ui, hidden), nullptr);
    EXPECT_EQ(node_of(ui, under_hidden), nullptr);
    EXPECT_EQ(node_of(ui, on_off_canvas), nullptr);
    // Layout may drop the node or keep it with its flags off; either is accepted.
    const view::UiNode* d = node_of(ui, disabled);
    EXPECT_TRUE(d == nullptr || (!d->has_image && !d->catches_pointer)) << "a disabled image draws and catches nothing";
}

// The front canvas is created first, so creation order alone would put it underneath and fail the
// test.
TEST_F(CanvasTest, CanvasesDrawInSortingOrder) {
    GameObject& front = canvas("Front", {1280, 720}, 0.5f, 5);
    GameObject& back = canvas("Back", {1280, 720}, 0.5f, -1);
    GameObject& a = image("A", front, {});
    GameObject& b = image("B", back, {});
    view::UiView ui;
    view::layout_canvas(*world, 1280, 720, ui);
    ASSERT_NE(node_of(ui, a), nullptr);
    ASSERT_NE(node_of(ui, b), nullptr);
    EXPECT_LT(node_of(ui, b), node_of(ui, a));
    EXPECT_EQ(view::node_at(ui, 640, 360)->object, &a) << "the higher sorting order is on top";
}

TEST_F(CanvasTest, APointerReachesTheTopmostCatchingNode) {
    GameObject& root = canvas("Canvas");
    GameObject& panel = image("Panel", root, {{0, 0}, {1, 1}, {.5f, .5f}, {}, {0, 0}});
    GameObject& button = image("Button", panel, {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {}, {200, 80}});
    button.add_component<Button>();
    GameObject& label = spawn("Label", &button.transform());
    label.add_component<Text>().set_text("Play");
    view::UiView ui;
    view::layout_canvas(*world, 1280, 720, ui);
    struct Hit {
        float x, y;
        const GameObject* expected;
    };
    // The button spans 540 to 740 across and 320 to 400 down. The left and top edges belong to a
    // rect, the right and bottom do not: x 740 already falls to the panel, and 1280, 720 is
    // outside the window.
    const Hit hits[] = {{640, 360, &button}, {541, 321, &button},  {539, 360, &panel}, {740, 360, &panel},
                        {5, 5, &panel},      {1280, 720, nullptr}, {-1, 10, nullptr}};
    for (const Hit& h : hits) {
        const view::UiNode* n = view::node_at(ui, h.x, h.y);
        EXPECT_EQ(n ? n->object : nullptr, h.expected) << h.x << ", " << h.y << ": the text does not catch";
    }
    label.get_component<Text>()->set_enabled(false);
    button.set_active(false);
    // Laying out into the same view replaces its nodes; otherwise the hidden button would still be
    // hit.
    view::layout_canvas(*world, 1280, 720, ui);
    EXPECT_EQ(view::node_at(ui, 640, 360)->object, &panel) << "a hidden button catches nothing";
}

// Game code places a prompt over a world point by its transform: the local position (canvas
// units, y up) moves the rect from where its anchors put it, children along with it.
TEST_F(CanvasTest, ATransformsLocalPositionMovesItsRect) {
    GameObject& root = canvas("Canvas");
    // Puts the canvas's origin at the middle of the screen, so a child's world position reads as a
    // screen point and its local position as the distance from the centre.
    root.transform().set_position({640, 360, 0});
    GameObject& prompt = image("Prompt", root, {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {}, {200, 40}});
    GameObject& label = image("Label", prompt, {{0, 0}, {1, 1}, {.5f, .5f}, {}, {0, 0}});
    GameObject& corner = image("Corner", root, {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 50}});
    view::UiView ui;
    view::layout_canvas(*world, 1280, 720, ui);
    EXPECT_TRUE(same_rect(node_of(ui, prompt)->rect, {540, 340, 200, 40})) << "at rest on its anchors";
    // World 950, 400 is local 310, 40: the rect goes 310 right from 540 and 40 up from 340. The
    // depth of 5 does not affect it.
    prompt.transform().set_position({950, 400, 5});
    corner.transform().set_local_position({-20, 0, 0});
    view::layout_canvas(*world, 1280, 720, ui);
    EXPECT_TRUE(same_rect(node_of(ui, prompt)->rect, {850, 300, 200, 40})) << "its pivot on the screen point";
    EXPECT_TRUE(same_rect(node_of(ui, label)->rect, {850, 300, 200, 40}));
    // The anchors alone give x = 1280 - 10 - 50 = 1220, and the local -20 makes it 1200.
    EXPECT_TRUE(same_rect(node_of(ui, corner)->rect, {1200, 10, 50, 50}));
}

// An image that is no raycast target is drawn but lets the pointer reach what is under it.
TEST_F(CanvasTest, AnImageThatIsNoRaycastTargetLetsThePointerThrough) {
    GameObject& root = canvas("Canvas");
    GameObject& button = image("Button", root, {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {}, {200, 80}});
    button.add_component<Button>();
    // Added after the button and larger than it, so it covers the button completely and is hit
    // first.
    GameObject& backdrop = image("Backdrop", root, {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {}, {300, 100}});
    view::UiView ui;
    view::layout_canvas(*world, 1280, 720, ui);
    EXPECT_EQ(view::node_at(ui, 640, 360)->object, &backdrop);
    backdrop.get_component<Image>()->raycastTarget = false;
    view::layout_canvas(*world, 1280, 720, ui);
    EXPECT_EQ(view::node_at(ui, 640, 360)->object, &button);
    EXPECT_TRUE(node_of(ui, backdrop)->has_image) << "still drawn";
}

TEST_F(CanvasTest, TextsScaleWithTheWindow) {
    GameObject& root = canvas("Canvas");
    GameObject& label = image("Label", root, {});
    label.add_component<Text>().fontSize = 30;
    view::UiView ui;
    view::layout_canvas(*world, 2560, 1440, ui);
    ASSERT_NE(node_of(ui, label), nullptr);
    EXPECT_FLOAT_EQ(node_of(ui, label)->font_px, 60);
    // The same view is laid out for a second window, so the font size must follow the new scale
    // and not keep the 60.
    view::layout_canvas(*world, 960, 720, ui);
    EXPECT_NEAR(node_of(ui, label)->font_px, 30 * kHalfway, 1e-3);
}

class StickLayout : public CanvasTest {
protected:
    // Adds the joystick type to the fixture's registry for this suite alone.
    void register_extra(Registry& r) override { register_type<VirtualJoystick>(r, "VirtualJoystick"); }
};

// The on-screen stick is drawn from its axes, limited to -1..1; other images have none.
TEST_F(StickLayout, AStickNodeCarriesItsAxes) {
    GameObject& c = canvas("Canvas");
    GameObject& stick = image("Stick", c, {});
    stick.add_component<VirtualJoystick>();
    GameObject& plain = image("Plain", c, {});
    world->input().set_axis("Horizontal", 0.5f);
    // Out of range on purpose: the node must show -1.
    world->input().set_axis("Vertical", -3);
    view::UiView ui;
    view::layout_canvas(*world, 1280, 720, ui);
    const view::UiNode* n = node_of(ui, stick);
    ASSERT_NE(n, nullptr);
    EXPECT_TRUE(n->is_joystick);
    EXPECT_FLOAT_EQ(n->stick_x, 0.5f);
    EXPECT_FLOAT_EQ(n->stick_y, -1);
    EXPECT_FALSE(node_of(ui, plain)->is_joystick);
}

}  // namespace
}  // namespace cm::test
