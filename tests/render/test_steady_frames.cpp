// Steady frames touch no heap: the capture of a world, the scene renderer's draw and the minimap's.
#include "common/allocation_count.h"
#include "render_fixture.h"
#include "scene_builder.h"
#include "ui_picture_fixture.h"
#include "view/frame_capture.h"

namespace cm::test {
namespace {

// Each test sets up a fixed scene, runs the same frame beforehand so that buffers reach the size
// they keep, then starts an AllocationCount and repeats the frame, expecting zero. The object that
// holds a frame's data lives across the repeats, since a fresh one would have to grow again inside
// the count. Where a test also checks meshes, lamps or draws, it proves that the quiet frames
// still did their work.
TEST_F(FrameCaptureTest, ASteadyCaptureAllocatesNothing) {
    SceneBuilder b(*world);
    Material& m = b.material("M", {1, 0, 0, 1});
    for (int i = 0; i < 100; ++i) b.mesh("Box", PrimitiveMesh::Box, &m, {float(i), 0, 0});
    b.camera({0, 0, -10}, {});
    b.light("Sun", {50, 30, 0});
    // Odd i makes a Spot and even i a Point, ten of each. The Sun is not among the 20 lamps
    // expected below.
    for (int i = 0; i < 20; ++i) b.light("Lamp", {90, 0, 0}).lightType = i % 2 ? LightType::Spot : LightType::Point;
    view::FrameView frame;
    view::capture_frame(*world, 1280, 720, frame);
    AllocationCount count;
    for (int i = 0; i < 3; ++i) view::capture_frame(*world, 1280, 720, frame);
    EXPECT_EQ(count.value(), 0);
    EXPECT_EQ(frame.scene.meshes.size(), 100u);
    EXPECT_EQ(frame.scene.lamps.size(), 20u);
}

#if !defined(__SANITIZE_ADDRESS__)
// (Under ASan the count sees the GL driver's own allocations too.)
TEST_F(RenderTest, ASteadyFrameAllocatesNothing) {
    view::SceneView s = looking_ahead();
    s.has_sun = true;
    s.sun = sun({1, -2, 1});
    s.sun.shadows = true;
    s.sky = {0.05f, 0.05f, 0.15f, 1};  // the night: lamps on
    for (int i = 0; i < 200; ++i)
        s.meshes.push_back(box_at({float(i % 20) - 10, float(i / 20) - 5, 30}, Color{1, 0, 0, 1}));
    // Ten rows of 30 lamps, x from -15 to 14 and y from -5 to 4, at z 28, two units nearer than
    // the boxes.
    for (int i = 0; i < 300; ++i)
        s.lamps.push_back({{float(i % 30) - 15, float(i / 30) - 5, 28}, {0, 0, 1}, {2, 2, 2, 1}, 3, -1});
    target.set_samples(4);
    for (int i = 0; i < 3; ++i) render(s);
    AllocationCount count;
    target.bind(kWidth, kHeight);
    for (int i = 0; i < 3; ++i) renderer.draw(s, kWidth, kHeight);
    // Waits until GL has carried out the queued commands, so the count is read after the frames
    // are really finished.
    glFinish();
    EXPECT_EQ(count.value(), 0);
    EXPECT_EQ(renderer.stats().drawn, 200);
    EXPECT_EQ(renderer.stats().lamps, 300);
    EXPECT_EQ(renderer.stats().cascades, 2);
}

TEST_F(UiPicture, ASteadyMinimapAllocatesNothing) {
    view::MinimapView map;
    map.shown = true;
    map.rect = {20, 20, 170, 170};
    view::SceneView s;
    for (int i = 0; i < 200; ++i) {
        view::MeshDraw& d = s.meshes.emplace_back();
        d.position = {float(i % 20) * 5 - 50, 0, float(i / 20) * 5 - 25};
        d.scale = {3, 3, 3};
        d.shape = i % 2 ? view::Shape::Box : view::Shape::Sphere;
    }
    auto frame = [&] {
        ui_->begin_frame(kWidth, kHeight, 1.0 / 60);
        ui_->draw_minimap(map, s);
        ui_->end_frame();
    };
    target_->bind(kWidth, kHeight);
    for (int i = 0; i < 3; ++i) frame();
    AllocationCount count;
    for (int i = 0; i < 3; ++i) frame();
    glFinish();
    EXPECT_EQ(count.value(), 0);
}
#endif

}  // namespace
}  // namespace cm::test
