#pragma once
// aim_fixture.h: a world with every game type, a camera rig held still and a framework character.
#include <string>

#include "character.h"
#include "character/aim_on_mouse_position.h"
#include "character/aim_on_right_joystick_direction.h"
#include "character_camera.h"
#include "engine/physics.h"
#include "engine/scene_components.h"
#include "game_types.h"
#include "packages/package_types.h"
#include "runtime/world_fixture.h"

namespace cm::test {

class AimWorldTest : public WorldTest {
protected:
    void register_extra(Registry& r) override {
        register_package_types(r);
        register_game_types(r);
    }
    void SetUp() override {
        WorldTest::SetUp();
        AimOnMousePosition::AimPosition = {};
        AimOnRightJoystickDirection::AimPosition = {};
    }

    // A 90-degree camera at `at` turned by `euler`, on a 1280x720 screen. Its controller is
    // disabled so that the camera stays where the test put it.
    CameraController& camera_rig(Vector3 at, Vector3 euler = {}) {
        world->app().set_screen_size(1280, 720);
        GameObject& o = spawn("Rig");
        o.transform().set_position(at);
        o.transform().set_euler_angles(euler);
        Camera& cam = o.add_component<Camera>();
        cam.fieldOfView = 90;
        CameraController& controller = o.add_component<CameraController>();
        controller.camera = &cam;
        controller.set_enabled(false);
        return controller;
    }
    // A character at the origin with its item pivot and spine on its vertical axis.
    PlayerCharacter& character(CameraController* rig) {
        GameObject& o = spawn("Hero");
        PlayerCharacter& c = o.add_component<PlayerCharacter>();
        c.playerControlled = false;
        c.cameraController = rig;
        GameObject& pivot = spawn("Pivot", &o.transform());
        pivot.transform().set_local_position({0, 1.5f, 0});
        c.itemPivot = &pivot;
        GameObject& spine = spawn("Spine", &o.transform());
        spine.transform().set_local_position({0, 1, 0});
        c.spineBone = &spine;
        return c;
    }
    // A solid box on a layer.
    GameObject& box(const std::string& name, Vector3 center, Vector3 size, int layer = 0) {
        GameObject& o = spawn(name);
        o.transform().set_position(center);
        o.set_layer(layer);
        o.add_component<BoxCollider>().size = size;
        return o;
    }
    void step(double dt) { world->step(dt); }
};

}  // namespace cm::test
