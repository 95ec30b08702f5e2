// The minimap as pixels: the scene's meshes from above, north up, around the player's arrow,
// inside the display image's rect and nowhere else.
#include <gtest/gtest.h>

#include "ui_picture_fixture.h"

namespace cm::test {
namespace {

constexpr Color kMapRed{1, 0, 0, 1};
constexpr Color kMapBlue{0, 0, 1, 1};
constexpr Color kMapGreen{0, 1, 0, 1};
constexpr Rgba kMapArrow{255, 219, 26, 255};
constexpr Rgba kMapGround{23, 28, 33, 255};
// The player stands at x 100, z 50; the map shows 60 m each way on 170 × 170 pixels.
constexpr view::Rect kMapRect{100, 60, 170, 170};
// The middle of kMapRect, 100 + 170/2 and 60 + 170/2, and the scale: half the rect, 85 pixels, for
// 60 m. A mesh 20 m east is thus about 28 pixels right of the centre.
constexpr float kCx = 185, kCy = 145, kPxPerM = 85.f / 60;

// Places meshes relative to the player and looks up pixels by the same metres, so a test can state
// where a thing is and ask what the map shows there.
class MinimapPicture : public UiPicture {
protected:
    static view::MinimapView map(float heading = 0, float half_size = 60) {
        view::MinimapView m;
        m.shown = true;
        m.rect = kMapRect;
        m.centre_x = 100;
        m.centre_z = 50;
        m.heading = heading;
        m.half_size = half_size;
        return m;
    }
    // A mesh `east` and `north` metres from the player.
    static view::MeshDraw mesh(view::Shape shape, float east, float north, Vector3 scale, Color c) {
        view::MeshDraw d;
        d.shape = shape;
        d.position = {100 + east, 0, 50 + north};
        d.scale = scale;
        d.color = c;
        return d;
    }
    void draw_map(const view::MinimapView& m, const view::SceneView& scene) {
        target_->bind(kWidth, kHeight);
        // The black around the map is what drawn() measures against, so the target has to be
        // cleared before each map.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ui_->begin_frame(kWidth, kHeight, 1.0 / 60);
        ui_->draw_minimap(m, scene);
        ui_->end_frame();
        target_->read(pixels);
    }
    // The map pixel `east` and `north` metres from the player.
    Rgba on_map(float east, float north, float px_per_m = kPxPerM) const {
        // North is up while rows count down, hence the minus: 20 m north is 145 - 28.3, row 116.
        return at(static_cast<int>(kCx + east * px_per_m), static_cast<int>(kCy - north * px_per_m));
    }
    // Every pixel that is not the black around the map, as a box.
    PixelBox drawn() const {
        PixelBox box;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const Rgba c = at(x, y);
                // The small allowance lets nearly black pixels count as background. The map's
                // ground adds up to 84, so it is well clear of it.
                if (c.r + c.g + c.b <= 6) continue;
                box.x0 = std::min(box.x0, x), box.y0 = std::min(box.y0, y);
                box.x1 = std::max(box.x1, x), box.y1 = std::max(box.y1, y);
            }
        return box;
    }
};

TEST_F(MinimapPicture, ARedBoxEastOfThePlayerShowsInTheMapsEast) {
    view::SceneView scene;
    scene.meshes.push_back(mesh(view::Shape::Box, 20, 0, {6, 3, 6}, kMapRed));
    draw_map(map(), scene);
    EXPECT_TRUE(near_rgb(on_map(20, 0), {255, 0, 0, 255}));
    EXPECT_TRUE(near_rgb(on_map(-20, 0), kMapGround)) << "not west";
    EXPECT_TRUE(near_rgb(on_map(0, 20), kMapGround)) << "not north";
    // The box reaches 3 m north of its centre, so 4 m is just past its edge, by about one pixel.
    EXPECT_TRUE(near_rgb(on_map(20, 4), kMapGround)) << "only its 6 m footprint";
    EXPECT_TRUE(near_rgb(at(static_cast<int>(kCx), static_cast<int>(kCy)), kMapArrow)) << "the arrow at the centre";

    // Half the range doubles the scale: 20 m is now about 57 pixels from the centre. The old
    // place, 28 pixels out, now stands for 10 m, where there is only ground.
    draw_map(map(0, 30), scene);
    EXPECT_TRUE(near_rgb(on_map(20, 0, 85.f / 30), {255, 0, 0, 255})) << "zoomed in, further out";
    EXPECT_TRUE(near_rgb(on_map(20, 0), kMapGround));
}

// Drawn with the canvas, the map lies over its display image and under what the canvas draws
// after it: a full-screen panel's tint covers it, as it covers the rest of the HUD.
TEST_F(MinimapPicture, ThePanelsAboveTheDisplayImageCoverTheMap) {
    view::SceneView scene;
    scene.meshes.push_back(mesh(view::Shape::Box, 20, 0, {8, 8, 8}, {1, 0, 0, 1}));
    view::UiView ui;
    // Has to be filled in before the next emplace_back, which may move the nodes and leave this
    // reference dangling.
    view::UiNode& display = ui.nodes.emplace_back();
    display.rect = kMapRect;
    display.has_image = true;
    view::UiNode& panel = ui.nodes.emplace_back();
    // Covers rows 0 to 99, and the map starts at row 60, so only the map's northern strip lies
    // beneath it.
    panel.rect = {0, 0, static_cast<float>(kWidth), 100};
    panel.has_image = true;
    panel.image_color = {0, 0, 1, 1};
    view::MinimapView m = map();
    // Ties the map to the first node, display, so it is drawn at that node's turn and before the
    // panel that follows.
    m.node = 0;
    target_->bind(kWidth, kHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ui_->begin_frame(kWidth, kHeight, 1.0 / 60);
    ui_->draw_canvas(ui, m, scene);
    ui_->end_frame();
    target_->read(pixels);
    // 40 m north is row 88, under the panel. The box 20 m east is on row 145, below the panel's
    // edge.
    const Rgba under = on_map(0, 40), open = on_map(20, 0);
    EXPECT_GT(under.b, 200) << "the panel over the map's north";
    EXPECT_LT(under.r + under.g, 20);
    EXPECT_GT(open.r, 200) << "the map where no panel lies";
}

TEST_F(MinimapPicture, NothingIsDrawnOutsideTheRect) {
    view::SceneView scene;
    // A plane is 10 m wide at scale 1, so this one is 1000 m wide and would spill over each side
    // of the map if it weren't clipped.
    scene.meshes.push_back(mesh(view::Shape::Plane, 0, 0, {100, 1, 100}, kMapGreen));   // the ground, past every edge
    scene.meshes.push_back(mesh(view::Shape::Box, 58, 58, {20, 5, 20}, kMapRed));       // over the north-east corner
    scene.meshes.push_back(mesh(view::Shape::Sphere, -60, 0, {30, 30, 30}, kMapBlue));  // across the west edge
    draw_map(map(), scene);
    const PixelBox box = drawn();
    ASSERT_FALSE(box.empty());
    EXPECT_EQ(box.x0, 100);
    EXPECT_EQ(box.y0, 60);
    // The last column inside the rect, 100 + 170 - 1; the last row is likewise 60 + 170 - 1.
    EXPECT_EQ(box.x1, 269);
    EXPECT_EQ(box.y1, 229);
    // Column 266 and row 64 are each 81 pixels from the centre, about 57 m, and the box covers 48
    // to 68 m both ways. Column 104 is as far west, within the sphere's 15 m radius around -60.
    EXPECT_TRUE(near_rgb(at(266, 64), {255, 0, 0, 255})) << "the corner box, up to the border";
    EXPECT_TRUE(near_rgb(at(104, 145), {0, 0, 255, 255})) << "the sphere, up to the border";
}

TEST_F(MinimapPicture, TallerThingsCoverTheGroundWhateverTheirOrder) {
    view::SceneView scene;
    view::MeshDraw roof = mesh(view::Shape::Box, 0, 20, {8, 10, 8}, kMapRed);
    roof.position.y = 5;
    // The roof goes in before the ground, so drawing in list order alone would paint it over. What
    // has to decide is height: the roof's top is at 10 m, the ground at 0.
    scene.meshes.push_back(roof);
    scene.meshes.push_back(mesh(view::Shape::Plane, 0, 0, {100, 1, 100}, kMapGreen));
    draw_map(map(), scene);
    EXPECT_TRUE(near_rgb(on_map(0, 20), {255, 0, 0, 255}));
    EXPECT_TRUE(near_rgb(on_map(-20, 0), {0, 255, 0, 255}));
}

TEST_F(MinimapPicture, RoundShapesAreDiscsAndBoxesTurnWithTheirObject) {
    view::SceneView scene;
    scene.meshes.push_back(mesh(view::Shape::Cylinder, 0, 25, {16, 2, 16}, kMapBlue));
    view::MeshDraw turned = mesh(view::Shape::Box, 0, -25, {16, 2, 16}, kMapRed);
    turned.rotation = Quaternion::euler({0, 45, 0});
    scene.meshes.push_back(turned);
    draw_map(map(), scene);
    EXPECT_TRUE(near_rgb(on_map(0, 25), {0, 0, 255, 255}));
    // 7 m both ways is 9.9 m from the middle: outside the disc's radius of 8 m, but inside the
    // square around it.
    EXPECT_TRUE(near_rgb(on_map(7, 25 + 7), kMapGround)) << "the cylinder's square corner is left out";
    // Turned by 45 degrees, the box reaches 8·√2, about 11.3 m, to the north, where unturned it
    // would stop at 8 m. At 7 m both ways the sum of 14 is more than 11.3, so that point falls
    // outside the diamond.
    EXPECT_TRUE(near_rgb(on_map(0, -25 + 10.5f), {255, 0, 0, 255})) << "a diamond reaches further out";
    EXPECT_TRUE(near_rgb(on_map(7, -25 + 7), kMapGround)) << "and misses its unturned corner";
}

TEST_F(MinimapPicture, TinyMeshesAndAHiddenMapLeaveNoMark) {
    view::SceneView scene;
    // 0.5 m is about 0.7 pixels at this scale. White would stand out from the ground if anything
    // were drawn.
    scene.meshes.push_back(mesh(view::Shape::Sphere, 20, 20, {0.5f, 0.5f, 0.5f}, {1, 1, 1, 1}));
    draw_map(map(), scene);
    EXPECT_TRUE(near_rgb(on_map(20, 20), kMapGround)) << "a half-metre ball is under a pixel";
    view::MinimapView hidden = map();
    hidden.shown = false;
    draw_map(hidden, scene);
    // A hidden map leaves out its ground and arrow as well, not just the meshes.
    EXPECT_TRUE(drawn().empty());
}

struct HeadingCase {
    float heading;
    float east, north;  // where the arrow's tip points
};

class MinimapArrow : public MinimapPicture, public ::testing::WithParamInterface<HeadingCase> {};

TEST_P(MinimapArrow, PointsWhereThePlayerFacesWithNorthUp) {
    const HeadingCase& c = GetParam();
    // With an empty scene, only the arrow and the ground are on the map.
    draw_map(map(c.heading), {});
    // Pixels along the heading: inside the tip ahead, past the notch behind.
    auto px = [&](float along) {
        return at(static_cast<int>(kCx + c.east * along), static_cast<int>(kCy - c.north * along));
    };
    EXPECT_TRUE(near_rgb(px(5), kMapArrow, 30)) << "its tip";
    EXPECT_TRUE(near_rgb(px(-9), kMapGround)) << "its notched back";
}

// Headings run clockwise from north, so 90 is east; -90 checks that a negative angle turns west.
INSTANTIATE_TEST_SUITE_P(Headings, MinimapArrow,
                         ::testing::Values(HeadingCase{0, 0, 1}, HeadingCase{90, 1, 0}, HeadingCase{180, 0, -1},
                                           HeadingCase{-90, -1, 0}));

}  // namespace
}  // namespace cm::test
