/*
 * Puts materials, meshes, cameras and lights into a world as components on new objects, and hands
 * back references so that a test can go on changing them before it captures. The builder only
 * refers to the world, which must outlive it. The fixture beside it supplies such a world, already
 * stepped once, and the view that a capture fills.
 */
#pragma once
// scene_builder.h: scene objects made as a scene file would make them, in a world of the engine's types.
#include <gtest/gtest.h>

#include <memory>

#include "engine/scene_components.h"
#include "engine/world.h"
#include "runtime/engine_types.h"
#include "runtime/host.h"
#include "view/frame_view.h"

namespace cm::test {

// Builds scene objects the way a scene file would.
class SceneBuilder {
public:
    explicit SceneBuilder(World& w) : world(w) {}
    Material& material(const char* name, Color color, Color emission = {0, 0, 0, 1}) {
        Material& m = world.create_object(name).add_component<Material>();
        m.color = color;
        m.emissionColor = emission;
        return m;
    }
    // The position is local to the parent. A null material leaves the renderer's list empty, which
    // is how a test gets a mesh without one.
    MeshRenderer& mesh(const char* name, PrimitiveMesh shape, Material* m, Vector3 at, Transform* parent = nullptr) {
        GameObject& o = world.create_object(name, parent);
        o.transform().set_local_position(at);
        MeshRenderer& r = o.add_component<MeshRenderer>();
        r.mesh = shape;
        if (m) r.materials.push_back(m);
        return r;
    }
    // The tag is what makes this the main camera; a test that wants another kind of camera changes
    // it afterwards.
    Camera& camera(Vector3 at, Vector3 euler) {
        GameObject& o = world.create_object("Main Camera");
        o.set_tag("MainCamera");
        o.transform().set_position_and_rotation(at, Quaternion::euler(euler));
        return o.add_component<Camera>();
    }
    Light& light(const char* name, Vector3 euler) {
        GameObject& o = world.create_object(name);
        o.transform().set_rotation(Quaternion::euler(euler));
        return o.add_component<Light>();
    }
    World& world;
};

// The registry is declared before the world built on it, so it is destroyed after it.
class FrameCaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        register_engine_types(registry);
        world = std::make_unique<HostWorld>(registry);
        world->step(0);
    }
    Registry registry;
    std::unique_ptr<HostWorld> world;
    view::SceneView scene;
};

}  // namespace cm::test
