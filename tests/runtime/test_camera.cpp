// The camera's projection between the world and the screen, and the main camera.
#include <string>

#include "engine/scene_components.h"
#include "vector_expect.h"
#include "world_fixture.h"

namespace cm::test {
namespace {

class CameraTest : public WorldTest {
protected:
    // At (0, 2, -10), looking along +z, 90 degrees high, so depth d spans d up and down.
    Camera& camera(int width = 1280, int height = 720) {
        world->app().set_screen_size(width, height);
        GameObject& o = spawn("Cam");
        o.transform().set_position({0, 2, -10});
        Camera& c = o.add_component<Camera>();
        c.fieldOfView = 90;
        return c;
    }
};

TEST_F(CameraTest, WorldPointsLandOnTheScreenWhereThePerspectiveSays) {
    Camera& c = camera();
    struct Case {
        const char* what;
        Vector3 world;
        Vector3 screen;
    };
    const float aspect = 1280.0f / 720;
    const Case cases[] = {
        {"straight ahead: the centre, at its depth", {0, 2, 0}, {640, 360, 10}},
        {"top edge", {0, 12, 0}, {640, 720, 10}},
        {"bottom left corner", {-10 * aspect, -8, 0}, {0, 0, 10}},
        {"twice as deep: the edge is twice as far out", {10 * aspect, 2, 10}, {960, 360, 20}},
        {"behind the camera: negative depth", {0, 2, -20}, {640, 360, -10}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        expect_vec(c.world_to_screen_point(k.world), k.screen, 1e-3f);
    }
    // Turned a quarter to the right (left-handed, y up), what was to the right is ahead.
    c.transform().set_rotation(Quaternion::euler({0, 90, 0}));
    expect_vec(c.world_to_screen_point({10, 2, -10}), {640, 360, 10}, 1e-3f);
}

TEST_F(CameraTest, AScreenPointsRayPassesThroughWhatProjectsThere) {
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{640, 480}, std::pair{720, 1280}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Camera& c = camera(w, h);
        c.transform().set_rotation(Quaternion::euler({20, 30, 0}));
        for (Vector3 s : {Vector3{0, 0, 0}, Vector3{100, 50, 0}, Vector3{float(w) / 2, float(h) / 2, 0}}) {
            Ray r = c.screen_point_to_ray(s);
            EXPECT_NEAR(r.direction.magnitude(), 1, 1e-5f);
            // The ray starts on the near plane...
            EXPECT_NEAR(c.world_to_screen_point(r.origin).z, c.nearClipPlane, 1e-4f);
            // ...and every point along it projects back onto s.
            Vector3 back = c.world_to_screen_point(r.origin + r.direction * 25);
            EXPECT_NEAR(back.x, s.x, 0.05f);
            EXPECT_NEAR(back.y, s.y, 0.05f);
        }
        world->destroy_immediate(c.game_object());
    }
}

TEST_F(CameraTest, TheMainCameraIsTheFirstShownEnabledOneTaggedSo) {
    EXPECT_EQ(Camera::main(*world), nullptr);
    GameObject& untagged = spawn("Plain");
    untagged.add_component<Camera>();
    GameObject& hidden = spawn("Hidden");
    hidden.set_tag("MainCamera");
    hidden.add_component<Camera>();
    hidden.set_active(false);
    GameObject& off = spawn("Off");
    off.set_tag("MainCamera");
    off.add_component<Camera>().set_enabled(false);
    EXPECT_EQ(Camera::main(*world), nullptr);
    GameObject& main = spawn("Main");
    main.set_tag("MainCamera");
    Camera& c = main.add_component<Camera>();
    EXPECT_EQ(Camera::main(*world), &c);
    hidden.set_active(true);
    EXPECT_EQ(Camera::main(*world), hidden.get_component<Camera>());
}

}  // namespace
}  // namespace cm::test
