#pragma once
// drive_fixture.h: a world with every game type, ground on its own layer and framework vehicles.
#include <functional>
#include <string>

#include "character_driving.h"
#include "game_types.h"
#include "packages/package_types.h"
#include "runtime/vector_expect.h"
#include "runtime/world_fixture.h"

namespace cm::test {

// Two rotations that turn forward and up alike (angle() is too coarse near zero for this).
inline void expect_same_turn(Quaternion got, Quaternion want, float tol = 1e-4f) {
    expect_vec(got * Vector3::forward(), want * Vector3::forward(), tol);
    expect_vec(got * Vector3::up(), want * Vector3::up(), tol);
}

// One way to take away what a component needs, for a table of cases led by a control that takes none.
struct Spoil {
    const char* name;
    std::function<void()> apply;
};

class DriveTest : public WorldTest {
protected:
    static constexpr int kGroundLayer = 8;

    void register_extra(Registry& r) override {
        register_package_types(r);
        register_game_types(r);
    }

    GameObject& child(const std::string& name, Transform& parent, Vector3 local, Vector3 euler = {}) {
        GameObject& o = spawn(name, &parent);
        o.transform().set_local_position(local);
        o.transform().set_local_rotation(Quaternion::euler(euler));
        return o;
    }
    // A static slab whose top face passes through at, facing along its up (turned by euler).
    GameObject& ground(Vector3 at, Vector3 euler = {}, int layer = kGroundLayer) {
        GameObject& g = spawn("Ground");
        g.set_layer(layer);
        g.transform().set_position_and_rotation(at, Quaternion::euler(euler));
        auto& box = g.add_component<BoxCollider>();
        box.center = {0, -0.5f, 0};
        box.size = {100, 1, 100};
        return g;
    }
    // A framework vehicle on a kinematic body, so its speed stays as set and it stays in place.
    // Without a car controller its smoothed inputs stay as set too.
    Vehicle& vehicle(const std::string& name, Vector3 at, Vector3 euler = {}) {
        GameObject& o = spawn(name);
        o.set_active(false);
        o.transform().set_position_and_rotation(at, Quaternion::euler(euler));
        auto& body = o.add_component<Rigidbody>();
        body.isKinematic = true;
        body.useGravity = false;
        auto& v = o.add_component<Vehicle>();
        o.set_active(true);
        return v;
    }
    static void set_speed(Vehicle& v, float speed) {
        v.game_object().get_component<Rigidbody>()->velocity = v.transform().forward() * speed;
    }
};

}  // namespace cm::test
