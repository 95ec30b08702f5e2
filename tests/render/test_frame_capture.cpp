// What a frame view copies out of a world: meshes with their world poses and materials, the main
// camera, the sun, the sky; and a captured world drawn where its camera projects.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <memory>
#include <string>

#include "app/game.h"
#include "engine/scene_components.h"
#include "engine/world.h"
#include "render_fixture.h"
#include "runtime/engine_types.h"
#include "scene_builder.h"
#include "view/frame_capture.h"

namespace cm::test {
namespace {

// Compares with a tolerance, since poses that went through quaternions and parent transforms carry
// float rounding.
void expect_near(Vector3 got, Vector3 want) {
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
}

// Six meshes are made and two may come out, Child and Bare. The other four each have a different
// reason to be left out: an inactive object, a disabled renderer, a destroyed object and an
// inactive parent.
TEST_F(FrameCaptureTest, CopiesEveryShownMeshWithItsWorldPoseAndMaterial) {
    SceneBuilder b(*world);
    Material& glow = b.material("Glow", {0.2f, 0.3f, 0.4f, 1}, {1, 0.5f, 0, 1});
    GameObject& parent = world->create_object("Parent");
    parent.transform().set_position({10, 0, 0});
    parent.transform().set_rotation(Quaternion::euler({0, 90, 0}));
    parent.transform().set_local_scale({2, 2, 2});
    b.mesh("Child", PrimitiveMesh::Capsule, &glow, {0, 0, 1}, &parent.transform())
        .transform()
        .set_local_scale({1, 3, 1});
    b.mesh("Bare", PrimitiveMesh::Plane, nullptr, {0, -1, 0});
    b.mesh("Hidden", PrimitiveMesh::Box, &glow, {}).game_object().set_active(false);
    b.mesh("Off", PrimitiveMesh::Sphere, &glow, {}).set_enabled(false);
    // No step runs between this and the capture, so an object marked for destruction must be left
    // out at once, not from the next frame on.
    world->destroy(b.mesh("Going", PrimitiveMesh::Cylinder, &glow, {}).game_object());
    // This object is active itself; only its parent hides it. The lookup also relies on find()
    // returning an inactive object.
    b.mesh("UnderHidden", PrimitiveMesh::Box, &glow, {}, &world->find("Hidden")->transform());

    view::capture_scene(*world, scene);
    ASSERT_EQ(scene.meshes.size(), 2u);
    const view::MeshDraw& child = scene.meshes[0];
    EXPECT_EQ(child.shape, view::Shape::Capsule);
    // One metre ahead of the parent, which faces +x and doubles everything.
    expect_near(child.position, {12, 0, 0});
    // The parent's scale of 2 times the child's own (1, 3, 1).
    expect_near(child.scale, {2, 6, 2});
    // A quarter turn about y takes +z, the forward axis, to +x; the child has no rotation of its
    // own, so this is the parent's.
    expect_near(child.rotation * Vector3::forward(), Vector3::right());
    EXPECT_EQ(child.color, glow.color);
    EXPECT_EQ(child.emission, glow.emissionColor);
    const view::MeshDraw& bare = scene.meshes[1];
    EXPECT_EQ(bare.shape, view::Shape::Plane);
    // Without a material a mesh is drawn white and gives off no light.
    EXPECT_EQ(bare.color, (Color{1, 1, 1, 1}));
    EXPECT_EQ(bare.emission, (Color{0, 0, 0, 1}));
}

TEST_F(FrameCaptureTest, EveryPrimitiveBecomesItsShape) {
    SceneBuilder b(*world);
    const std::pair<PrimitiveMesh, view::Shape> shapes[] = {
        {PrimitiveMesh::Box, view::Shape::Box},         {PrimitiveMesh::Sphere, view::Shape::Sphere},
        {PrimitiveMesh::Capsule, view::Shape::Capsule}, {PrimitiveMesh::Cylinder, view::Shape::Cylinder},
        {PrimitiveMesh::Plane, view::Shape::Plane},
    };
    // The draws are expected in the order the objects were made, which lets the loop below match
    // them to the table by index.
    for (auto [mesh, shape] : shapes) b.mesh("M", mesh, nullptr, {});
    view::capture_scene(*world, scene);
    ASSERT_EQ(scene.meshes.size(), std::size(shapes));
    for (size_t i = 0; i < std::size(shapes); ++i) EXPECT_EQ(scene.meshes[i].shape, shapes[i].second) << i;
}

TEST_F(FrameCaptureTest, TakesTheMainCameraTheFirstShownSunAndTheSky) {
    SceneBuilder b(*world);
    // A world without camera or lights must leave both flags false, so that a reader knows not to
    // use the camera and sun fields.
    view::capture_scene(*world, scene);
    EXPECT_FALSE(scene.has_camera);
    EXPECT_FALSE(scene.has_sun);

    // Made before the real main camera and then stripped of its tag, so a capture that took the
    // first camera it met would fail here.
    Camera& side = b.camera({0, 0, 0}, {});
    side.game_object().set_tag("Untagged");
    Camera& main = b.camera({1, 2, 3}, {0, 90, 0});
    main.fieldOfView = 45;
    main.nearClipPlane = 0.5f;
    main.farClipPlane = 300;
    // Comes before the sun but is disabled, so it must be passed over; the light named Second is
    // enabled but comes too late.
    b.light("Dark", {}).set_enabled(false);
    Light& sun = b.light("Sun", {90, 0, 0});
    sun.intensity = 2.5f;
    sun.color = {1, 0.9f, 0.8f, 1};
    sun.shadows = LightShadows::Soft;
    b.light("Second", {0, 0, 0});
    Material& sky = b.material("Sky", {0.5f, 0.75f, 1, 1});
    RenderSettings& settings = world->create_object("RenderSettings").add_component<RenderSettings>();
    settings.skybox = &sky;
    settings.ambientLight = {0.3f, 0.3f, 0.4f, 1};

    view::capture_scene(*world, scene);
    ASSERT_TRUE(scene.has_camera);
    expect_near(scene.camera.position, {1, 2, 3});
    expect_near(scene.camera.rotation * Vector3::forward(), Vector3::right());
    EXPECT_EQ(scene.camera.field_of_view, 45);
    EXPECT_EQ(scene.camera.near_plane, 0.5f);
    EXPECT_EQ(scene.camera.far_plane, 300);
    ASSERT_TRUE(scene.has_sun);
    // A light shines along its forward axis, and a pitch of 90 degrees turns +z straight down.
    expect_near(scene.sun.direction, {0, -1, 0});
    EXPECT_EQ(scene.sun.intensity, 2.5f);
    EXPECT_EQ(scene.sun.color, sun.color);
    EXPECT_TRUE(scene.sun.shadows);
    EXPECT_EQ(scene.sky, sky.color);
    EXPECT_EQ(scene.ambient, settings.ambientLight);

    // The next capture starts afresh: a sun turned off is gone, and its shadows with it.
    sun.shadows = LightShadows::None;
    sun.game_object().set_active(false);
    view::capture_scene(*world, scene);
    ASSERT_TRUE(scene.has_sun);
    // Second is now the first light shown. Its untouched intensity of 1 tells it from the old
    // sun's 2.5, and so shows that the view was filled anew.
    EXPECT_EQ(scene.sun.intensity, 1);
    EXPECT_FALSE(scene.sun.shadows);
}

// Point and spot lights become lamps (colour times intensity, reach, cone) in any order beside
// the sun, which stays the first directional light.
TEST_F(FrameCaptureTest, PointAndSpotLightsBecomeLampsBesideTheSun) {
    // The point light is made before the sun and the spot after it, so neither may be taken for
    // the sun or upset the order of the lamps.
    SceneBuilder b(*world);
    Light& point = b.light("Point", {});
    point.lightType = LightType::Point;
    point.intensity = 4;
    point.color = {1, 0.5f, 0.25f, 1};
    point.range = 6;
    point.transform().set_position({1, 2, 3});
    b.light("Sun", {90, 0, 0}).intensity = 2;
    Light& spot = b.light("Spot", {90, 0, 0});
    spot.lightType = LightType::Spot;
    spot.spotAngle = 60;
    view::capture_scene(*world, scene);
    ASSERT_TRUE(scene.has_sun);
    EXPECT_EQ(scene.sun.intensity, 2);
    ASSERT_EQ(scene.lamps.size(), 2u);
    expect_near(scene.lamps[0].position, {1, 2, 3});
    // Intensity 4 times (1, 0.5, 0.25) gives (4, 2, 1); the alpha stays 1. Values above 1 are
    // kept, not clamped.
    EXPECT_EQ(scene.lamps[0].color, (Color{4, 2, 1, 1}));
    EXPECT_EQ(scene.lamps[0].range, 6);
    // The cosine of 180 degrees, so no direction falls outside the cone.
    EXPECT_EQ(scene.lamps[0].cone_cos, -1) << "a point shines every way";
    expect_near(scene.lamps[1].direction, {0, -1, 0});
    // The spot angle is the full width of the cone, while the lamp keeps the cosine of half of it:
    // 60 degrees gives cos 30, about 0.866.
    EXPECT_NEAR(scene.lamps[1].cone_cos, std::cos(30 * 3.14159265f / 180), 1e-5f);
}

// Emission shows through a lit "Standard" shader or none; the day's other shader keeps it dark.
TEST_F(FrameCaptureTest, EmissionShowsOnlyThroughTheLitShader) {
    // The materials keep pointers to these two assets, so they must live until the capture is
    // done.
    const Asset standard{"shader", "Standard", {}};
    const Asset day{"shader", "Legacy Shaders/Self-Illumin/VertexLit", {}};
    struct Case {
        const char* what;
        const Asset* shader;
        bool glows;
    } cases[] = {{"no shader", nullptr, true}, {"the lit shader", &standard, true}, {"the day's", &day, false}};
    SceneBuilder b(*world);
    for (const Case& c : cases) {
        Material& m = b.material(c.what, {1, 1, 1, 1}, {0.5f, 0.4f, 0.2f, 1});
        m.shader = c.shader;
        b.mesh(c.what, PrimitiveMesh::Box, &m, {});
    }
    view::capture_scene(*world, scene);
    ASSERT_EQ(scene.meshes.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        // Red stands for the whole colour: 0.5 when the emission comes through, exactly 0 when the
        // shader suppresses it.
        EXPECT_EQ(scene.meshes[i].emission.r, cases[i].glows ? 0.5f : 0.0f);
    }
}

TEST_F(FrameCaptureTest, TheShippedGameplaySceneHasACameraASunAndMeshes) {
    Game game;
    GameOptions options;
    options.content_dir = CM_TEST_CONTENT_DIR;
    options.save_path = ":memory:";
    std::string error;
    ASSERT_TRUE(game.open(options, error)) << error;
    // Stored before the scene is loaded, so that it is already there for whatever reads it as the
    // scene starts.
    game.world().store().set_int("Baloon", 1);
    game.world().load_scene(2);
    // Two seconds of play at 60 frames a second, after which the scene asked for must be the
    // active one.
    for (int i = 0; i < 120; ++i) game.world().step(1.0 / 60);
    ASSERT_EQ(game.world().active_scene(), 2);
    view::capture_scene(game.world(), scene);
    EXPECT_TRUE(scene.has_camera);
    EXPECT_TRUE(scene.has_sun);
    EXPECT_GT(scene.meshes.size(), 0u);
    // The street lamps, the shops' signs, the cars' head and tail lights.
    EXPECT_GT(scene.lamps.size(), 200u);
}

// The runner's world_to_screen_point and the picture agree: a box in a captured world shows
// where the world's own camera projects it.
TEST_F(RenderTest, ACapturedWorldShowsWhereItsCameraProjects) {
    SceneBuilder b(*world);
    Camera& cam = b.camera({3, 2, -4}, {10, -20, 0});
    cam.fieldOfView = 50;
    // Red as emission too: this world has no light, so the box must glow by itself to reach the
    // brightness tested below.
    Material& red = b.material("Red", {1, 0, 0, 1}, {1, 0, 0, 1});
    const Vector3 box{-1, 1, 6};
    b.mesh("Box", PrimitiveMesh::Box, &red, box);
    view::SceneView scene;
    view::capture_scene(*world, scene);
    // The empty picture must come first. It ends in sky_pixels, which expect_sky() compares with,
    // and the full render then fills pixels, which at() reads.
    render_empty(scene);
    render(scene);
    const Rgb glowing = at(scene, box);
    EXPECT_GT(glowing.r, 200);
    EXPECT_LT(glowing.g, 4) << "only a haze of the far fog";
    EXPECT_LT(glowing.b, 4);
    // Two units to the side of the box's centre and 1.2 above it the sky must show unchanged, so
    // the box is neither shifted nor drawn too large.
    expect_sky(scene, box + Vector3{2, 0, 0});
    expect_sky(scene, box + Vector3{0, 1.2f, 0});
}

}  // namespace
}  // namespace cm::test
